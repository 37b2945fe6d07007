#pragma once

#include <compare>

namespace tess {

// The settings keys and failures of the personal music copy that Radio can play.
struct PersonalRadioMusic {
    // The "catalog.json" of the current personal copy, as a URL.
    static constexpr const char* catalogKey = "Tessaluvine.radio.personalCatalog.v1";
    // Whether Radio plays the personal music rather than a station.
    static constexpr const char* activeKey = "Tessaluvine.radio.personalActive.v1";

    struct FolderError {
        enum class Code { unreadable, empty, tooMany };

        Code code = Code::unreadable;

        static FolderError unreadable() { return {Code::unreadable}; }
        static FolderError empty() { return {Code::empty}; }
        static FolderError tooMany() { return {Code::tooMany}; }

        const char* description() const;
        auto operator<=>(const FolderError&) const = default;
    };
};

}  // namespace tess
