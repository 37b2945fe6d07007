#include "renderer/ShaderCachePolicy.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace tess {
namespace {

TEST(ShaderCachePolicy, CachesAreOffOnANearlyFullOrUnwritableDisk) {
    using Space = ShaderCachePolicy::Space;
    const std::uintmax_t limit = ShaderCachePolicy::kMinFreeBytes;
    EXPECT_FALSE(ShaderCachePolicy::reasonOff(Space{limit, true}).has_value());
    EXPECT_FALSE(ShaderCachePolicy::reasonOff(Space{100 * limit, true}).has_value());
    const auto full = ShaderCachePolicy::reasonOff(Space{limit - 1, true});
    ASSERT_TRUE(full.has_value());
    EXPECT_NE(full->find("less than 64 MB free"), std::string::npos);
    const auto readOnly = ShaderCachePolicy::reasonOff(Space{100 * limit, false});
    ASSERT_TRUE(readOnly.has_value());
    EXPECT_NE(readOnly->find("can\u2019t be written"), std::string::npos);
}

TEST(ShaderCachePolicy, AFolderNotMadeYetIsJudgedByItsNearestParent) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    const auto here = ShaderCachePolicy::spaceOf(root);
    const auto later = ShaderCachePolicy::spaceOf(root / "not" / "yet");
    ASSERT_TRUE(here.has_value());
    ASSERT_TRUE(later.has_value());
    EXPECT_TRUE(later->writable);
    EXPECT_GT(later->available, 0U);
    EXPECT_FALSE(ShaderCachePolicy::spaceOf("relative/folder").has_value());
}

}  // namespace
}  // namespace tess
