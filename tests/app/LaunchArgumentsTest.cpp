#include "app/LaunchArguments.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>

namespace tess {
namespace {

namespace fs = std::filesystem;

class LaunchArgumentsTest : public ::testing::Test {
protected:
    LaunchArgumentsTest() : previous_(fs::current_path()) {
        fs::current_path(dir_.path().toStdString());
        cwd_ = fs::current_path();
    }
    ~LaunchArgumentsTest() override { fs::current_path(previous_); }

    fs::path here(const std::string& name) const { return cwd_ / name; }

    QTemporaryDir dir_;
    fs::path previous_;
    fs::path cwd_;
};

TEST_F(LaunchArgumentsTest, FilesBecomeAbsolutePaths) {
    const auto launch = LaunchArguments::parse(QStringList{
        QStringLiteral("song.tessaluvine"), QStringLiteral("file:///music/a%20b.tessaluvine"),
        QStringLiteral("http://x/y")});
    const std::vector<fs::path> expected{here("song.tessaluvine"), "/music/a b.tessaluvine"};
    EXPECT_EQ(launch.files, expected);
    EXPECT_TRUE(launch.unknownOptions.empty());

    // As the bytes they are: a name that is not UTF-8, or that holds a newline, stays whole.
    const std::string latin1 = "caf\xe9.tessaluvine";
    const auto raw = LaunchArguments::parse(
        std::vector<std::string>{"/music/" + latin1, "file:///music/caf%E9%0Anew.tessaluvine",
                                 "line\nbreak.tessaluvine", "https://example.com/a.tessaluvine"});
    const std::vector<fs::path> whole{"/music/" + latin1, "/music/caf\xe9\nnew.tessaluvine",
                                      here("line\nbreak.tessaluvine")};
    EXPECT_EQ(raw.files, whole);
}

// A name that begins with "-" is a file after "--", and before it when such a file exists;
// anything else that looks like an option is reported, never dropped without a word.
TEST_F(LaunchArgumentsTest, NamesThatLookLikeOptions) {
    std::ofstream(here("-x.tessaluvine")) << "{}";
    fs::create_symlink("nowhere", here("-dangling"));
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        LaunchArguments expected;
    } cases[] = {
        {"an existing file", {"-x.tessaluvine"}, {{here("-x.tessaluvine")}, {}}},
        {"a link, even one that leads nowhere", {"-dangling"}, {{here("-dangling")}, {}}},
        {"no such file", {"--verbose", "-y"}, {{}, {"--verbose", "-y"}}},
        {"a lone dash", {"-"}, {{}, {"-"}}},
        {"after the end of options",
         {"--", "-y.tessaluvine", "--", "-"},
         {{here("-y.tessaluvine"), here("--"), here("-")}, {}}},
        {"options before, files after",
         {"-q", "a.tessaluvine", "--", "--help"},
         {{here("a.tessaluvine"), here("--help")}, {"-q"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LaunchArguments::parse(c.arguments), c.expected);
    }
}

// Qt reads its own options from the command line; what follows "--" must never reach it, so a
// file named like one of them ("-style") opens as a file.
TEST_F(LaunchArgumentsTest, WhatFollowsTheEndOfOptionsIsHeldBackFromQt) {
    const struct {
        std::vector<std::string> line;
        int qtCount;
        std::vector<std::string> heldBack;
    } cases[] = {
        {{"tessaluvine", "-platform", "xcb", "a"}, 4, {}},
        {{"tessaluvine", "a", "--", "-style", "b"}, 2, {"--", "-style", "b"}},
        {{"tessaluvine", "--"}, 1, {"--"}},
        {{"tessaluvine"}, 1, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> storage = c.line;
        std::vector<char*> argv;
        for (std::string& argument : storage) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        int argc = static_cast<int>(storage.size());
        EXPECT_EQ(LaunchArguments::holdBackFromQt(argc, argv.data()), c.heldBack);
        EXPECT_EQ(argc, c.qtCount);
    }
}

}  // namespace
}  // namespace tess
