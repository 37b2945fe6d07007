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

// projectM makes textures of these names itself after loading the folder and drops an image
// of the same name without freeing it: such images are never linked, whatever the preset says.
// Names that only differ in case are other textures to projectM and are linked.
TEST(TextureFolder, ImagesNamedLikeProjectMsOwnTexturesAreNotLinked) {
    TempFolder images;
    for (const char* file : {"M.tga", "headphones.tga", "main.png", "noise_lq.jpg", "blur2.bmp",
                             "blur1doNOTuseME.png", "m.jpg", "clouds.jpg"}) {
        writeText(images.path() / file, "x");
    }
    TextureFolder folder;
    ASSERT_TRUE(folder.valid());
    const std::string preset =
        "shapecode_0_ImageURL=M.tga\nshapecode_1_ImageURL=headphones.tga\n"
        "ret = tex2D(sampler_main, uv) + tex2D(sampler_noise_lq, uv) + GetBlur2(uv) + "
        "tex2D(sampler_blur1doNOTuseME, uv) + tex2D(sampler_clouds, uv);";
    EXPECT_TRUE(folder.update({images.path().string()}, preset));
    EXPECT_EQ(linkedNames(folder), (std::set<std::string>{"m.jpg", "clouds.jpg"}));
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

std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The folder is there only while its instance is: closing (the engine parked) removes it with
// its links, reopening makes it again under the name projectM was given, and the object's end
// removes it.
TEST(TextureFolder, PrivateFolderLivesOnlyWhileItsInstanceDoes) {
    TempFolder base;
    TempFolder images;
    writeText(images.path() / "stars.png", "x");
    fs::path root;
    {
        TextureFolder folder(base.path());
        ASSERT_TRUE(folder.valid());
        root = folder.imagesPath().parent_path();
        EXPECT_EQ(root.parent_path(), base.path());
        EXPECT_TRUE(root.filename().string().starts_with("tessaluvine-projectm-"));
        EXPECT_EQ(fs::status(root).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(entries(root), (std::set<std::string>{"data", "textures"}));
        EXPECT_TRUE(folder.update({images.path().string()}, "stars"));

        folder.close();
        EXPECT_FALSE(folder.valid());
        EXPECT_TRUE(entries(base.path()).empty());
        // The linked image itself is untouched.
        EXPECT_TRUE(fs::exists(images.path() / "stars.png"));

        ASSERT_TRUE(folder.reopen());
        EXPECT_EQ(folder.imagesPath().parent_path(), root);
        EXPECT_EQ(entries(base.path()), (std::set<std::string>{root.filename().string()}));
        // The links are made again for the next preset.
        EXPECT_TRUE(folder.update({images.path().string()}, "stars"));
        EXPECT_EQ(linkedNames(folder), (std::set<std::string>{"stars.png"}));
    }
    EXPECT_TRUE(entries(base.path()).empty());
}

// The sweep at start takes only folders of ours that no running process holds: never a link
// (nor what it points to), a file, another name, or a folder an instance is using.
TEST(TextureFolder, SweepTakesOnlyOurAbandonedFolders) {
    TempFolder base;
    TempFolder outside;
    writeText(outside.path() / "keep.txt", "precious");
    const fs::path abandoned = base.path() / "tessaluvine-projectm-Ab12Cd";
    fs::create_directories(abandoned / "textures");
    fs::create_directories(abandoned / "data");
    // A link inside an abandoned folder goes, its target stays.
    fs::create_directory_symlink(outside.path(), abandoned / "textures" / "linked");
    writeText(abandoned / "preset.milk", "x");
    fs::create_directory_symlink(outside.path(), base.path() / "tessaluvine-projectm-Link01");
    writeText(base.path() / "tessaluvine-projectm-File01", "a file");
    fs::create_directories(base.path() / "tessaluvine-projectm-toolong");
    fs::create_directories(base.path() / "tessaluvine-projectm-a.b_c-");
    fs::create_directories(base.path() / "other-folder");

    const TextureFolder inUse(base.path());
    ASSERT_TRUE(inUse.valid());
    const std::string inUseName = inUse.imagesPath().parent_path().filename().string();

    TextureFolder::sweepStale(base.path());
    EXPECT_EQ(entries(base.path()),
              (std::set<std::string>{"tessaluvine-projectm-Link01", "tessaluvine-projectm-File01",
                                     "tessaluvine-projectm-toolong", "tessaluvine-projectm-a.b_c-",
                                     "other-folder", inUseName}));
    EXPECT_EQ(entries(inUse.imagesPath().parent_path()),
              (std::set<std::string>{"data", "textures"}));
    EXPECT_EQ(entries(outside.path()), (std::set<std::string>{"keep.txt"}));
}

}  // namespace
}  // namespace tess::projectm4
