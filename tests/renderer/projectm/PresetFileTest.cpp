#include "renderer/projectm/PresetFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tess {
namespace {

namespace fs = std::filesystem;

TEST(PresetFile, TellsPresetsFromFilesThatHoldNone) {
    const struct {
        std::string bytes;
        bool preset;
    } cases[] = {
        {"[preset00]\nfRating=3.000000\nzoom=1.01\n", true},
        {"  per_frame_1 = zoom = zoom + 0.01;\r\n", true},
        {"[preset00]", true},
        {"\xEF\xBB\xBFname=Caf\xC3\xA9\n", true},        // a byte-order mark and UTF-8
        {"name=Caf\xE9\x1A", true},                      // Windows-1252 and a DOS end-of-file mark
        {"", false},                                     // empty
        {"\n\n  \t\n", false},                           // blank lines only
        {"Dear diary,\nno such line here.\n", false},    // prose
        {"= value without a name\n[]\n", false},         // neither a name nor a section
        {std::string("zoom=1\n\0\x01\x02", 10), false},  // binary bytes after a preset line
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PresetFile::looksLikePreset(c.bytes), c.preset) << c.bytes;
    }
}

// Every preset Debian ships passes: the check refuses nothing projectM draws.
TEST(PresetFile, EveryShippedPresetIsOne) {
    const fs::path root = "/usr/share/projectM/presets";
    if (!fs::is_directory(root)) {
        GTEST_SKIP() << "projectm-data is not installed";
    }
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".milk" && extension != ".prjm")) {
            continue;
        }
        ++count;
        const auto read = PresetFile::read(entry.path());
        EXPECT_TRUE(read.has_value()) << (read ? std::string() : read.error());
    }
    EXPECT_GT(count, 1000);
}

}  // namespace
}  // namespace tess
