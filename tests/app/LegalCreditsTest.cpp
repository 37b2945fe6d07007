/*
 * Tests the LegalCredits helpers: how the legal folder is found under a resource root, which files
 * in a preset tree count as shipped textures, whether the shipped provenance file lists exactly
 * those textures, and how the credit paragraphs format their counts in the default locale. Scratch
 * trees are built in a fresh folder under the system temp directory, with one-byte files, so only
 * names, extensions and kinds of entry matter.
 */
#include "app/LegalCredits.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <string>

namespace tess {
namespace {

namespace fs = std::filesystem;

// Owns a folder under the system temp directory for the life of one test and removes it, with
// everything inside, when it goes out of scope.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        // The random suffix keeps the folders of tests that run at the same time apart;
        // create_directories also succeeds if the folder already exists.
        path_ = fs::temp_directory_path() / ("tess-legal-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(path_, error);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Parent folders are made first, so a nested name such as "b/deep/three.png" is written in one
// call.
void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST(LegalCredits, LegalDirectoryFallsBackToTheResourceRoot) {
    TempFolder root;
    // No root gives no folder; a root without a "Legal" subfolder is returned as is, and once
    // "Legal" exists it is preferred.
    EXPECT_EQ(LegalCredits::legalDirectory(std::nullopt), std::nullopt);
    EXPECT_EQ(LegalCredits::legalDirectory(root.path()), root.path());
    fs::create_directories(root.path() / "Legal");
    EXPECT_EQ(LegalCredits::legalDirectory(root.path()), root.path() / "Legal");
}

TEST(LegalCredits, ShippedTexturesAreTheImagesProjectMReads) {
    TempFolder presets;
    // Extensions match in any case ("two.TGA") and at any depth; ".jpeg" and ".gif" are left out.
    for (const char* name :
         {"a/one.jpg", "a/two.TGA", "b/deep/three.png", "four.dds", "five.bmp", "six.dib"}) {
        touch(presets.path() / name);
    }
    for (const char* name : {"a/preset.milk", "notes.txt", "b/picture.jpeg", "b/image.gif"}) {
        touch(presets.path() / name);
    }
    // An entry named like an image is skipped when it is a directory.
    fs::create_directories(presets.path() / "folder.jpg");  // a folder is not an image
    const auto found = LegalCredits::shippedTextures(presets.path());
    // Expected paths are relative to the presets folder and in sorted order, so "five.bmp" comes
    // before "four.dds".
    const std::vector<fs::path> expected = {"a/one.jpg", "a/two.TGA", "b/deep/three.png",
                                            "five.bmp",  "four.dds",  "six.dib"};
    EXPECT_EQ(found, expected);
    // A folder that does not exist gives an empty list instead of an exception.
    EXPECT_TRUE(LegalCredits::shippedTextures(presets.path() / "missing").empty());
}

// The provenance file in the Legal folder lists exactly the textures the presets ship with, so
// the count the window shows and the file agree.
TEST(LegalCredits, TextureProvenanceListsEveryShippedTexture) {
    // Reads the real shipped resources, so this test fails when the build's Legal and preset files
    // cannot be found.
    const auto presets = Resources::find("ProjectM/Presets");
    const auto provenance = Resources::find("Legal/TEXTURE-PROVENANCE.txt");
    ASSERT_TRUE(presets.has_value());
    ASSERT_TRUE(provenance.has_value());
    std::set<std::string> shipped;
    for (const auto& texture : LegalCredits::shippedTextures(*presets)) {
        // generic_string uses "/" on every platform, so the paths match the lines of the file.
        shipped.insert(texture.generic_string());
    }
    std::set<std::string> listed;
    std::ifstream in(*provenance);
    for (std::string line; std::getline(in, line);) {
        // rfind from position 0 is a prefix test: only lines that begin with "presets_" count as
        // entries.
        if (line.rfind("presets_", 0) == 0) {
            listed.insert(line);
        }
    }
    // Keeps the equality below from passing when both sets are empty.
    EXPECT_FALSE(shipped.empty());
    EXPECT_EQ(listed, shipped);
}

TEST(LegalCredits, ParagraphsGroupCountsInTheUsersLocale) {
    // The default locale is process-wide, so it is set back to US English before the curator check
    // and for later tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString presets = LegalCredits::presetParagraph(1832);
    EXPECT_TRUE(
        presets.startsWith(QStringLiteral("1,832 presets are available from the curated "
                                          "library. ")))
        << presets.toStdString();
    EXPECT_TRUE(LegalCredits::textureParagraph(33).startsWith(QStringLiteral("33 images ")));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German groups thousands with a dot: 1832 becomes "1.832".
    EXPECT_TRUE(LegalCredits::presetParagraph(1832).startsWith(QStringLiteral("1.832 presets")));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LegalCredits::curatorLine(QStringLiteral("the projectM Team")),
              QStringLiteral("MilkDrop Classics pack curated by the projectM Team"));
}

}  // namespace
}  // namespace tess
