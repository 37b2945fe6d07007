#pragma once

#include <string>

namespace tess {

// A new random (version 4) UUID in its standard text form: 36 characters, upper-case
// hexadecimal, hyphenated 8-4-4-4-12.
std::string newUuidText();

}  // namespace tess
