/*
 * Builds the user-facing sentences about bad document fields. Each factory capitalises the field's
 * plain-words name, joins it with a fixed phrase from the platform strings, and hands the text to
 * the private constructor, which passes it on to the JSON exception with id 302.
 */
#include "platform/DocumentFieldError.h"

#include "platform/PlatformStrings.h"

#include <cctype>

namespace tess {
namespace {

namespace strings = platform_strings;

// "the frame rate" → "The frame rate".
std::string capitalised(std::string text) {
    // An empty name stays empty rather than having its first byte touched.
    if (!text.empty()) {
        text.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
    }
    return text;
}

}  // namespace

DocumentFieldError DocumentFieldError::wrongKind(const std::string& field,
                                                 const std::string& expected) {
    return DocumentFieldError(capitalised(field) + strings::kFieldMustBe + expected + ".");
}

DocumentFieldError DocumentFieldError::missing(const std::string& field) {
    return DocumentFieldError(capitalised(field) + strings::kFieldMissing);
}

DocumentFieldError DocumentFieldError::sentence(const std::string& text) {
    return DocumentFieldError(text);
}

}  // namespace tess
