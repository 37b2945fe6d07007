#pragma once

#include <string>

namespace tess {

// The four web addresses the support actions open. Each is a setting (an Info key, overridable
// by the environment variable of the same name), read once on first use.
class TessaluvineCommunity {
public:
    // The maker's website; the address the share action shares.
    static const std::string& website();
    // The maker's page on the Buy Me a Coffee tip service.
    static const std::string& tips();
    // The support page of the maker's website.
    static const std::string& feedback();
    // The page where the application is rated.
    static const std::string& review();

    // The Info keys of the four addresses.
    static constexpr const char* kWebsiteKey = "TessaluvineCommunityWebsiteURL";
    static constexpr const char* kTipsKey = "TessaluvineCommunityTipsURL";
    static constexpr const char* kFeedbackKey = "TessaluvineCommunityFeedbackURL";
    static constexpr const char* kReviewKey = "TessaluvineCommunityReviewURL";
};

}  // namespace tess
