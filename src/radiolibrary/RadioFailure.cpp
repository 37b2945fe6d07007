/*
 * Turns each RadioFailure alternative into the text shown to the user. The radio's own errors and
 * folder errors map their codes to fixed strings. Platform errors pass their message through, and
 * a cancellation gets its own string.
 */
#include "radiolibrary/RadioFailure.h"

#include "radiolibrary/RadioStrings.h"

namespace tess {

const char* RadioError::description() const {
    switch (code) {
        case Code::invalidCatalog:
            return radio_strings::kInvalidCatalog;
        case Code::download:
            return radio_strings::kDownload;
        case Code::integrity:
            return radio_strings::kIntegrity;
        case Code::allUnavailable:
            return radio_strings::kAllUnavailable;
    }
    // Reached only when code holds a value outside the enumerators, for example from a cast; the
    // invalid-catalogue text is the fallback.
    return radio_strings::kInvalidCatalog;
}

const char* PersonalRadioMusic::FolderError::description() const {
    switch (code) {
        case Code::unreadable:
            return radio_strings::kFolderUnreadable;
        case Code::empty:
            return radio_strings::kFolderEmpty;
        case Code::tooMany:
            return radio_strings::kFolderTooMany;
    }
    // Same fallback for a folder error code outside its enumerators.
    return radio_strings::kFolderUnreadable;
}

std::string describe(const RadioFailure& failure) {
    // One call operator per variant alternative; std::visit does not compile if an alternative
    // lacks one, so a new failure type must be given a text here.
    struct Describe {
        std::string operator()(const RadioError& e) const { return e.description(); }
        std::string operator()(const PersonalRadioMusic::FolderError& e) const {
            return e.description();
        }
        std::string operator()(const DecodingError& e) const { return e.message; }
        std::string operator()(const FileError& e) const { return e.message; }
        std::string operator()(const NetworkError& e) const { return e.message; }
        std::string operator()(const Cancellation&) const { return radio_strings::kCancelled; }
    };
    return std::visit(Describe{}, failure);
}

bool isCancellation(const RadioFailure& failure) {
    return std::holds_alternative<Cancellation>(failure);
}

}  // namespace tess
