#include "projectm4/TextureFolder.h"
#include "projectm4/TextureImages.h"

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

TEST(TextureImages, TheWalkKeepsImagesOfAnyCaseAndStopsAtItsBounds) {
    TempFolder root;
    for (const char* file :
         {"top.PNG", "1/one.jpg", "1/2/two.Tga", "1/2/3/three.bmp", "notes.txt", "1/milk.milk"}) {
        fs::create_directories((root.path() / file).parent_path());
        writeText(root.path() / file, "x");
    }
    struct Case {
        const char* what;
        WalkBounds bounds;
        std::set<std::string> names;
    };
    const Case cases[] = {
        {"deep enough",
         {.maxDepth = 6, .maxEntries = 100},
         {"top.PNG", "one.jpg", "two.Tga", "three.bmp"}},
        {"two folders down", {.maxDepth = 2, .maxEntries = 100}, {"top.PNG", "one.jpg", "two.Tga"}},
        {"the top folder only", {.maxDepth = 0, .maxEntries = 100}, {"top.PNG"}},
        {"no entries", {.maxDepth = 6, .maxEntries = 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<std::string> names;
        for (const fs::path& file : textureImagesBelow(root.path(), c.bounds)) {
            EXPECT_TRUE(fs::is_regular_file(file)) << file;
            names.insert(file.filename().string());
        }
        EXPECT_EQ(names, c.names);
    }
    EXPECT_TRUE(textureImagesBelow(root.path() / "missing", {6, 100}).empty());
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
