#pragma once

#include <memory>
#include <string>

class QCollator;

namespace tess {

// The ordering and matching of names that a file browser uses: case and accents do not matter,
// and numbers inside names compare by value ("Track 2" before "Track 10"). Follows the user's
// locale; a system without one (the C locale) gets English ordering rather than raw code points.
class LocalizedText {
public:
    LocalizedText();
    ~LocalizedText();
    LocalizedText(const LocalizedText&) = delete;
    LocalizedText& operator=(const LocalizedText&) = delete;

    // Whether `a` sorts before `b`.
    bool less(const std::string& a, const std::string& b) const;

    // Whether `text` contains `query`, ignoring case and accents.
    static bool contains(const std::string& text, const std::string& query);

private:
    std::unique_ptr<QCollator> collator_;
};

}  // namespace tess
