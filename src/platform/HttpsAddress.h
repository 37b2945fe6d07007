#pragma once

#include <string_view>

namespace tess {

// Whether `text`, exactly as written, is an address the application may reach over the network:
// it begins with "https://" (the scheme in any case), names a host, and holds no blank or control
// character anywhere. Judged on the raw text, before any parser could tidy it up; callers add
// the rules of their own on top (a length limit, no credentials, a scheme spelt in lower case).
bool isHttpsAddress(std::string_view text);

}  // namespace tess
