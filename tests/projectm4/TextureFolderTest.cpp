#include "projectm4/TextureFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "projectm4/PresetFiles.h"

namespace tess::projectm4 {
namespace {

namespace fs = std::filesystem;
using tess::testing::TempFolder;
using tess::testing::writeText;

std::set<std::string> linkedNames(const TextureFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.imagesPath())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(TextureFolder, LinksOnlyNamedImagesAndTheFirstPathWins) {
    TempFolder first;
    TempFolder second;
    writeText(first.path() / "clouds.jpg", "first");
    writeText(second.path() / "Clouds.png", "second");
    writeText(second.path() / "worms.tga", "worms");
    writeText(second.path() / "unused.png", "unused");
    writeText(second.path() / "notes.txt", "worms clouds");
    fs::create_directories(second.path() / "sub");
    writeText(second.path() / "sub" / "deep.bmp", "deep");

    TextureFolder folder;
    ASSERT_TRUE(folder.valid());
    const std::string preset =
        "shader_body: ret = tex2D(sampler_clouds, uv) + "
        "tex2D(sampler_WORMS, uv) + tex2D(sampler_deep, uv);";
    EXPECT_TRUE(folder.update({first.path().string(), second.path().string()}, preset));
    EXPECT_EQ(linkedNames(folder), (std::set<std::string>{"clouds.jpg", "worms.tga", "deep.bmp"}));
    EXPECT_EQ(fs::read_symlink(folder.imagesPath() / "clouds.jpg"), first.path() / "clouds.jpg");

    // The same request changes nothing; another preset replaces the links.
    EXPECT_FALSE(folder.update({first.path().string(), second.path().string()}, preset));
    EXPECT_TRUE(folder.update({second.path().string()}, "sampler_clouds"));
    EXPECT_EQ(linkedNames(folder), (std::set<std::string>{"Clouds.png"}));
    EXPECT_TRUE(folder.update({}, "sampler_clouds"));
    EXPECT_TRUE(linkedNames(folder).empty());
}

TEST(TextureFolder, MissingSearchPathsAreSkipped) {
    TempFolder images;
    writeText(images.path() / "stars.png", "x");
    TextureFolder folder;
    EXPECT_TRUE(folder.update({"", "/nonexistent/textures", images.path().string()}, "stars"));
    EXPECT_EQ(linkedNames(folder), (std::set<std::string>{"stars.png"}));
}

TEST(TextureFolder, PrivateFolderIsRemovedWithTheObject) {
    fs::path root;
    {
        TextureFolder folder;
        root = folder.imagesPath().parent_path();
        EXPECT_TRUE(fs::exists(root));
        EXPECT_EQ(fs::status(root).permissions() & fs::perms::all, fs::perms::owner_all);
    }
    EXPECT_FALSE(fs::exists(root));
}

}  // namespace
}  // namespace tess::projectm4
