#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/MainLoop.h"

namespace tess::fuzz {

// Every reader of outside JSON, fed one document at a time. Besides surviving it (the sanitizers
// watch for faults), each reader is held to what it promises: what it accepted reads back the same
// after it wrote it, and what it refused and kept aside is kept byte for byte.
class ReaderTargets {
public:
    enum class Kind {
        settings,
        catalogue,
        imports,
        naming,
        legacy,
        retired,
        backup,
        looks,
        pool,
        group,
        project,
        radioCatalogue,
        radioDirectory
    };
    static constexpr int kKindCount = 13;

    explicit ReaderTargets(std::filesystem::path folder);

    void feed(Kind kind, const std::string& document);

    std::size_t failures() const { return failures_; }

private:
    void parse(const std::string& text);
    void backup(const std::string& text);
    void storedValues(const std::string& text);
    void settings(const std::string& text);
    void project(const std::string& text);
    void radio(const std::string& text);
    void library(Kind kind, const std::string& text);
    void check(bool holds, const char* what, const std::string& text);
    void reset();

    std::filesystem::path folder_;
    ManualMainLoop loop_;
    std::size_t failures_ = 0;
};

}  // namespace tess::fuzz
