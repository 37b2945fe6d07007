/*
 * Tests the PCM sample store made by PcmStoreBuilder. The store keeps interleaved float frames in
 * fixed-size chunks, either in memory or, past its memory limit, in a file inside the given
 * folder. Each parameterised test runs twice: once with a 1 GiB limit that stays in memory, and
 * once with 4096 bytes, which forces the spill. A stereo ramp makes every sample equal to its
 * frame index, so any read can be checked exactly.
 */
#include "audio/PcmStore.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace tess {
namespace {

// A stereo ramp: left holds the frame index, right its negative.
std::vector<float> ramp(std::int64_t frames) {
    std::vector<float> v;
    for (std::int64_t i = 0; i < frames; ++i) {
        v.push_back(static_cast<float>(i));
        v.push_back(-static_cast<float>(i));
    }
    return v;
}

struct StoreCase {
    const char* name;
    std::size_t memoryLimit;
    bool diskBacked;
};

class PcmStoreForms : public ::testing::TestWithParam<StoreCase> {};

TEST_P(PcmStoreForms, ReadsAnyRangeExactlyAcrossAppendsAndChunks) {
    // Stereo chunks hold kChunkBytes ÷ 8 frames.
    const std::int64_t chunkFrames = static_cast<std::int64_t>(PcmStore::kChunkBytes / 8);
    // Two full chunks and 1234 frames more, so the last chunk is partial.
    const std::int64_t frames = chunkFrames * 2 + 1234;
    const auto data = ramp(frames);
    PcmStoreBuilder builder(48000, 2, GetParam().memoryLimit, testing::scratchFolder());
    // Uneven appends cross chunk boundaries and the spill point.
    std::int64_t at = 0;
    // Appends 1000 frames, then a whole chunk, then 77 frames. The final append adds the rest,
    // which comes to chunkFrames + 157 frames.
    for (const std::int64_t step : {std::int64_t{1000}, chunkFrames, std::int64_t{77}}) {
        builder.append(data.data() + at * 2, step);
        at += step;
    }
    builder.append(data.data() + at * 2, frames - at);
    const auto store = builder.finish();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->isDiskBacked(), GetParam().diskBacked);
    EXPECT_EQ(store->frames(), frames);
    EXPECT_EQ(store->channels(), 2);
    EXPECT_DOUBLE_EQ(store->sampleRate(), 48000);
    EXPECT_EQ(store->chunkFrames(), chunkFrames);

    struct Range {
        std::int64_t start, count, expected;
    };
    // Reads are clipped to the stored frames. Starting 5 frames before the end returns 5 of the
    // 100 asked for. Starting at the end, before zero, or with a count of zero returns 0. The
    // chunkFrames − 3 case crosses a chunk boundary.
    for (const Range r : {Range{0, 10, 10}, Range{chunkFrames - 3, 6, 6}, Range{frames - 5, 100, 5},
                          Range{frames, 10, 0}, Range{-4, 10, 0}, Range{5, 0, 0}}) {
        // Sized for at least one frame, so the pointer is valid even when the count is 0.
        std::vector<float> out(static_cast<std::size_t>(std::max<std::int64_t>(r.count, 1)) * 2,
                               99.0f);
        ASSERT_EQ(store->read(r.start, r.count, out.data()), r.expected) << r.start;
        for (std::int64_t i = 0; i < r.expected; ++i) {
            EXPECT_EQ(out[static_cast<std::size_t>(i) * 2], static_cast<float>(r.start + i));
            EXPECT_EQ(out[static_cast<std::size_t>(i) * 2 + 1], -static_cast<float>(r.start + i));
        }
    }
}

TEST_P(PcmStoreForms, ContiguousSpansOnlyWithinOnePieceOfStorage) {
    const std::int64_t chunkFrames = static_cast<std::int64_t>(PcmStore::kChunkBytes / 8);
    const std::int64_t frames = chunkFrames + 100;
    const auto data = ramp(frames);
    PcmStoreBuilder builder(48000, 2, GetParam().memoryLimit, testing::scratchFolder());
    builder.append(data.data(), frames);
    const auto store = builder.finish();
    ASSERT_TRUE(store);
    const float* inside = store->contiguous(10, 20);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside[0], 10.0f);
    // Index 2 × 19 + 1 is the right sample of the span's 20th frame, which is frame 29, so its
    // value is −29.
    EXPECT_EQ(inside[2 * 19 + 1], -29.0f);
    // Across the chunk boundary only the file mapping is one piece.
    EXPECT_EQ(store->contiguous(chunkFrames - 3, 6) != nullptr, GetParam().diskBacked);
    // A span running past the end, starting below zero, or of zero frames gets no pointer.
    EXPECT_EQ(store->contiguous(frames - 5, 6), nullptr);
    EXPECT_EQ(store->contiguous(-1, 6), nullptr);
    EXPECT_EQ(store->contiguous(0, 0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Forms, PcmStoreForms,
                         ::testing::Values(StoreCase{"memory", std::size_t{1} << 30, false},
                                           StoreCase{"spilled", 4096, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PcmStore, SpillToUnwritableFolderReportsError) {
    // The first 64 mono samples (256 bytes) pass the 16-byte limit and force a spill into a folder
    // under /proc that cannot be created. As a result append fails, an error message is kept, and
    // finish gives no store.
    PcmStoreBuilder builder(44100, 1, 16, std::filesystem::path("/proc/no-such-folder"));
    const std::vector<float> samples(64, 0.5f);
    EXPECT_FALSE(builder.append(samples.data(), 64));
    EXPECT_FALSE(builder.error().empty());
    EXPECT_EQ(builder.finish(), nullptr);
}

TEST(PcmStore, EmptyStoreReadsNothing) {
    // Built with only a rate and a channel count, and nothing is appended. Finish still returns a
    // store, with zero frames.
    PcmStoreBuilder builder(44100, 2);
    const auto store = builder.finish();
    ASSERT_TRUE(store);
    float out[4] = {};
    EXPECT_EQ(store->frames(), 0);
    EXPECT_EQ(store->read(0, 2, out), 0);
}

}  // namespace
}  // namespace tess
