// A running instance in a process of its own, for the tests that stop or kill one: it claims the
// settings folder its argument names and says "first" (or "not first"), then prints every
// hand-off it takes, one name a line, each hand-off ended by a line ".".

#include "app/InstanceChannel.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        return 2;
    }
    tess::InstanceChannel channel{std::filesystem::path(argv[1])};
    if (channel.start({}, 2'000) != tess::InstanceChannel::Start::first || !channel.listening()) {
        std::puts("not first");
        return 1;
    }
    QObject::connect(&channel, &tess::InstanceChannel::filesReceived,
                     [](const std::vector<std::filesystem::path>& files) {
                         for (const auto& file : files) {
                             std::printf("%s\n", file.c_str());
                         }
                         std::puts(".");
                         std::fflush(stdout);
                     });
    std::puts("first");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
