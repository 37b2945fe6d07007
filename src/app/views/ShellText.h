#pragma once

#include <QString>

namespace tess {

// A text of the shell's strings header as Qt shows it.
inline QString shellText(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace tess
