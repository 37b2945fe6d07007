#include "platform/Resources.h"

#include <iostream>

// Prints the resource root that a program in this folder finds, so that an installed tree can be
// checked from outside (packaging/check-install). Exits with 1 when there is none.
int main() {
    const auto root = tess::Resources::root();
    if (!root) {
        return 1;
    }
    std::cout << root->string() << '\n';
    return tess::Resources::find("Info.json") ? 0 : 1;
}
