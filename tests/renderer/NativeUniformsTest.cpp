/*
 * Checks the uniform block that native and spatial scenes read. packNativeBlock lays
 * NativeBlockValues out as 176 bytes of std140, and nativeBlock and spatialBlock fill those values
 * from FrameInputs, palette stops, canvas size and either the motion times or a single time. The
 * tests pin each lane's byte offset, the byte order, which input lands in which lane, the music
 * response scaling, and how out-of-range and NaN inputs are clamped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "renderer/NativeUniforms.h"

namespace tess {
namespace {

// Copies the four bytes out rather than casting the pointer, so no alignment or aliasing rule is
// broken; the value is read in host byte order.
float floatAt(const NativeBlockBytes& bytes, std::size_t offset) {
    float value = 0.0F;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

std::int32_t intAt(const NativeBlockBytes& bytes, std::size_t offset) {
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

NativeBlockValues numberedBlock() {
    // Every lane holds a distinct value so that a lane written to the wrong offset shows.
    NativeBlockValues v;
    v.resolution = {1.0F, 2.0F};
    v.phase = 3.0F;
    v.scene = -7;
    v.audio = {16, 17, 18, 19};
    v.look0 = {32, 33, 34, 35};
    v.look1 = {48, 49, 50, 51};
    for (int i = 0; i < 5; ++i) {
        // Palette entry i starts at byte 64 + 16·i, so entry 2 holds 96 to 99.
        const auto base = static_cast<float>(64 + 16 * i);
        v.palette[i] = {base, base + 1, base + 2, base + 3};
    }
    v.levels = {144, 145, 146, 147};
    v.motion = {160, 161, 162, 163};
    return v;
}

TEST(NativeBlockPacking, EveryLaneLandsAtItsStd140Offset) {
    const auto bytes = packNativeBlock(numberedBlock());
    // Resolution, phase and scene fill the first 16 bytes. Audio, look0, look1, five palette
    // entries, levels and motion then take 16 bytes each: 16 + 10 × 16 = 176.
    ASSERT_EQ(bytes.size(), 176U);
    EXPECT_EQ(floatAt(bytes, 0), 1.0F);
    EXPECT_EQ(floatAt(bytes, 4), 2.0F);
    EXPECT_EQ(floatAt(bytes, 8), 3.0F);
    EXPECT_EQ(intAt(bytes, 12), -7);
    // From offset 16 on, every float lane holds its own byte offset.
    for (std::size_t offset = 16; offset < 176; offset += 4) {
        // For offset 100, (100 − 16) / 16 = 5 gives 16 + 80 = 96, and (100 % 16) / 4 = 1 gives 97,
        // the second lane of palette entry 2.
        const float expected = static_cast<float>(16 + ((offset - 16) / 16) * 16) +
                               static_cast<float>((offset % 16) / 4);
        EXPECT_EQ(floatAt(bytes, offset), expected) << "offset " << offset;
    }
}

TEST(NativeBlockPacking, BytesAreLittleEndianIeee) {
    NativeBlockValues v;
    v.resolution = {1.0F, -2.0F};  // 0x3F800000, 0xC0000000
    v.scene = 0x01020304;
    const auto bytes = packNativeBlock(v);
    const unsigned char expected[16] = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0,
                                        0x00, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01};
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(static_cast<unsigned char>(bytes[i]), expected[i]) << "byte " << i;
    }
    // Every other lane of a default-constructed block is zero here; the palette's fourth lanes at
    // 76, 92, 108, 124 and 140 are skipped.
    for (std::size_t i = 16; i < 176; ++i) {
        if (i % 16 == 12 && i >= 64 && i < 144) {
            continue;  // palette alpha lanes
        }
        EXPECT_EQ(static_cast<unsigned char>(bytes[i]), 0) << "byte " << i;
    }
}

const PaletteStops kStops = {{{0.1F, 0.2F, 0.3F},
                              {0.4F, 0.5F, 0.6F},
                              {0.7F, 0.8F, 0.9F},
                              {1.0F, 0.0F, 0.5F},
                              {0.25F, 0.75F, 0.125F}}};

FrameInputs musicalInputs() {
    FrameInputs in;
    in.scene = 101;
    in.look.chaos = 0.5F;
    in.audio.emplace();
    in.audio->pulse = 0.8F;
    in.audio->momentum = 0.4F;
    in.audio->swell = 0.6F;
    in.audio->envelopes = {0.2F, 0.4F, 0.6F, 1.6F};
    in.look.brightness = 1.15F;
    in.look.particleSize = 1.1F;
    in.look.fog = 0.4F;
    in.look.zoom = 0.9F;
    in.look.rotation = 0.5F;
    in.look.liquidDetail = 0.6F;
    in.look.zoomSpeed = 1.4F;
    in.look.haloCount = 6;
    return in;
}

TEST(NativeBlock, FirstGenerationAndExpansionLanes) {
    const FrameInputs in = musicalInputs();
    // The phase is 10; 14 and 3 reappear as motion lanes 0 and 1, and the phase again in motion
    // lane 2.
    const NativeTimes times{10.0F, 14.0F, 3.0F};
    struct Case {
        bool expansion;
        std::array<float, 4> audio;
    };
    // c = 0.5: lanes are [swell|pulse, 2·c·momentum, level0|swell, level3 (clamped 1 × c)].
    const Case cases[] = {
        {false, {0.3F, 0.4F, 0.1F, 0.5F}},
        {true, {0.4F, 0.4F, 0.3F, 0.5F}},
    };
    // With chaos 0.5, first-generation lane 0 is swell 0.6 × 0.5 = 0.3, while expansion uses pulse
    // 0.8 × 0.5 = 0.4. Lane 1 is 2 × 0.5 × 0.4 = 0.4. Lane 2 is envelope 0.2 × 0.5 = 0.1, or swell
    // 0.3 for expansion. Lane 3 clamps envelope 1.6 to 1 before × 0.5.
    for (const auto& c : cases) {
        const auto block = nativeBlock(in, kStops, 640, 360, times, c.expansion);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(block.audio[i], c.audio[i]) << "lane " << i << " x " << c.expansion;
        }
        EXPECT_EQ(block.resolution, (std::array<float, 2>{640.0F, 360.0F}));
        EXPECT_EQ(block.phase, 10.0F);
        EXPECT_EQ(block.scene, 101);
        EXPECT_EQ(block.look0, (std::array<float, 4>{1.15F, 1.1F, 0.4F, 0.9F}));
        EXPECT_EQ(block.look1, (std::array<float, 4>{0.5F, 0.5F, 0.6F, 1.4F}));
        // Each palette entry is a stop's RGB with a fourth lane of 1.
        EXPECT_EQ(block.palette[3], (std::array<float, 4>{1.0F, 0.0F, 0.5F, 1.0F}));
        EXPECT_FLOAT_EQ(block.levels[0], 0.1F);
        EXPECT_FLOAT_EQ(block.levels[3], 0.5F);
        EXPECT_EQ(block.motion[0], 14.0F);
        EXPECT_EQ(block.motion[1], 3.0F);
        EXPECT_EQ(block.motion[2], 10.0F);
        EXPECT_FLOAT_EQ(block.motion[3], 0.2F);
    }
}

TEST(NativeBlock, ZoomSpeedIsClampedForNativeAndStoredForSpatial) {
    struct Case {
        float zoomSpeed;
        float native;
        float spatial;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Native scenes clamp zoom speed to 0 to 3 (5 → 3, −1 → 0), while spatial scenes get it as
    // set.
    const Case cases[] = {{5.0F, 3.0F, 5.0F}, {-1.0F, 0.0F, -1.0F}, {1.5F, 1.5F, 1.5F}};
    for (const auto& c : cases) {
        FrameInputs in = musicalInputs();
        in.look.zoomSpeed = c.zoomSpeed;
        EXPECT_EQ(nativeBlock(in, kStops, 8, 8, {}, false).look1[3], c.native);
        EXPECT_EQ(spatialBlock(in, kStops, 8, 8, 0.0F, DetailLane::liquidDetail).look1[3],
                  c.spatial);
    }
    FrameInputs in = musicalInputs();
    in.look.zoomSpeed = nan;
    // A NaN zoom speed lands at 0 for native scenes.
    EXPECT_EQ(nativeBlock(in, kStops, 8, 8, {}, false).look1[3], 0.0F);
}

TEST(NativeBlock, SpatialFormCarriesTimeAndHaloCountAndNoMotion) {
    FrameInputs in = musicalInputs();
    struct Case {
        int scene;
        DetailLane lane;
        float detailLane;
    };
    const Case cases[] = {{28, DetailLane::haloCount, 6.0F},
                          {23, DetailLane::liquidDetail, 0.6F},
                          {10, DetailLane::liquidDetail, 0.6F}};
    // spatialBlock puts the given time in phase and the halo count or liquid detail in look1[2],
    // as the lane argument picks. It also fills the same first-generation audio lanes 0 and 2 and
    // zeroes levels and motion.
    for (const auto& c : cases) {
        in.scene = c.scene;
        const auto block = spatialBlock(in, kStops, 64, 64, 7.5F, c.lane);
        EXPECT_EQ(block.phase, 7.5F);
        EXPECT_EQ(block.scene, c.scene);
        EXPECT_FLOAT_EQ(block.look1[2], c.detailLane) << c.scene;
        EXPECT_FLOAT_EQ(block.audio[0], 0.3F);
        EXPECT_FLOAT_EQ(block.audio[2], 0.1F);
        EXPECT_EQ(block.levels, (std::array<float, 4>{}));
        EXPECT_EQ(block.motion, (std::array<float, 4>{}));
    }
}

TEST(NativeBlock, NanChaosMeansHalfResponseEverywhere) {
    FrameInputs in = musicalInputs();
    // A NaN chaos is read as 0.5, so these lanes match the chaos 0.5 values of the
    // first-generation case.
    in.look.chaos = std::numeric_limits<float>::quiet_NaN();
    const auto block = nativeBlock(in, kStops, 8, 8, {}, false);
    EXPECT_EQ(block.look1[1], 0.5F);
    EXPECT_FLOAT_EQ(block.audio[0], 0.3F);
    EXPECT_FLOAT_EQ(block.audio[1], 0.4F);
    EXPECT_FLOAT_EQ(block.motion[3], 0.2F);
    for (float lane : block.levels) {
        EXPECT_FALSE(std::isnan(lane));
    }
}

TEST(NativeBlock, AudioOutOfRangeIsUnitClamped) {
    FrameInputs in = musicalInputs();
    in.look.chaos = 1.0F;
    in.audio->swell = 1.7F;
    in.audio->momentum = -0.2F;
    in.audio->envelopes = {std::numeric_limits<float>::quiet_NaN(), 0, 0, -3};
    const auto block = nativeBlock(in, kStops, 8, 8, {}, false);
    // With chaos 1, every lane still lies in 0 to 1: swell 1.7 gives 1, momentum −0.2 gives 0, and
    // the NaN and −3 envelopes give 0.
    EXPECT_EQ(block.audio, (std::array<float, 4>{1.0F, 0.0F, 0.0F, 0.0F}));
}

}  // namespace
}  // namespace tess
