/*
 * Reads each of the four addresses from Resources::info only on its first use and keeps it in a
 * function-local static for the rest of the run; a key that is absent yields an empty string.
 */
#include "onboarding/TessaluvineCommunity.h"

#include "platform/Resources.h"

namespace tess {
namespace {

std::string setting(const char* key) {
    return Resources::info(key).value_or(std::string());
}

}  // namespace

const std::string& TessaluvineCommunity::website() {
    static const std::string value = setting(kWebsiteKey);
    return value;
}

const std::string& TessaluvineCommunity::tips() {
    static const std::string value = setting(kTipsKey);
    return value;
}

const std::string& TessaluvineCommunity::feedback() {
    static const std::string value = setting(kFeedbackKey);
    return value;
}

const std::string& TessaluvineCommunity::review() {
    static const std::string value = setting(kReviewKey);
    return value;
}

}  // namespace tess
