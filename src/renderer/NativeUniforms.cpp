/*
 * Fills the uniform-block values of a native or spatial scene from the frame inputs and packs them
 * into bytes at fixed offsets. nativeBlock and spatialBlock take resolution, scene, the first look
 * lane and the palette from one shared helper. They differ in the audio lane, the second look lane
 * and the lanes that only native scenes fill. packNativeBlock then copies each field to its offset
 * with memcpy.
 */
#include "renderer/NativeUniforms.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "renderer/RenderMath.h"

namespace tess {

namespace {

static_assert(std::endian::native == std::endian::little,
              "the uniform block is written in the byte order of the GPU (little-endian)");

// Copies raw values to a byte offset; the offsets it is given must leave room for the value inside
// the block, because copy checks nothing.
class BlockWriter {
public:
    explicit BlockWriter(NativeBlockBytes& bytes) : bytes_(bytes) {}

    void put(std::size_t offset, float value) { copy(offset, &value, sizeof value); }
    void put(std::size_t offset, std::int32_t value) { copy(offset, &value, sizeof value); }
    template <std::size_t N>
    void put(std::size_t offset, const std::array<float, N>& values) {
        copy(offset, values.data(), sizeof(float) * N);
    }

private:
    void copy(std::size_t offset, const void* source, std::size_t size) {
        std::memcpy(bytes_.data() + offset, source, size);
    }
    NativeBlockBytes& bytes_;
};

// Each palette stop becomes an RGBA lane with alpha 1; lanes past the last stop stay all zero.
std::array<std::array<float, 4>, 5> paletteLanes(const PaletteStops& stops) {
    std::array<std::array<float, 4>, 5> lanes{};
    for (std::size_t i = 0; i < stops.size(); ++i) {
        lanes[i] = {stops[i][0], stops[i][1], stops[i][2], 1.0F};
    }
    return lanes;
}

// A non-finite zoom speed becomes zero, and any other value is clamped to 0..3, the same range
// NativeMotion::advance applies.
float clampedZoomSpeed(float zoomSpeed) {
    if (!std::isfinite(zoomSpeed)) {
        return 0.0F;
    }
    return std::clamp(zoomSpeed, 0.0F, 3.0F);
}

NativeBlockValues commonBlock(const FrameInputs& inputs, const PaletteStops& palette, int width,
                              int height) {
    NativeBlockValues block;
    block.resolution = {static_cast<float>(width), static_cast<float>(height)};
    block.scene = inputs.scene;
    block.look0 = {inputs.look.brightness, inputs.look.particleSize, inputs.look.fog,
                   inputs.look.zoom};
    block.palette = paletteLanes(palette);
    return block;
}

}  // namespace

NativeBlockBytes packNativeBlock(const NativeBlockValues& values) {
    NativeBlockBytes bytes{};
    BlockWriter writer(bytes);
    // Resolution takes two floats at 0, phase sits at 8 and scene at 12, then four-float lanes
    // follow at 16, 32 and 48. Palette lane i sits at 64 + 16 * i, so the five lanes end at 144,
    // where levels begin.
    writer.put(0, values.resolution);
    writer.put(8, values.phase);
    writer.put(12, values.scene);
    writer.put(16, values.audio);
    writer.put(32, values.look0);
    writer.put(48, values.look1);
    for (std::size_t i = 0; i < values.palette.size(); ++i) {
        writer.put(64 + 16 * i, values.palette[i]);
    }
    writer.put(144, values.levels);
    writer.put(160, values.motion);
    return bytes;
}

NativeBlockValues nativeBlock(const FrameInputs& inputs, const PaletteStops& palette, int width,
                              int height, const NativeTimes& times, bool expansion) {
    using namespace render_math;
    const float c = chaosAmount(inputs.look.chaos);
    const auto levels = visualLevels(inputs.music().envelopes, c);
    const float pulse = unitClamp(inputs.music().pulse);
    const float momentum = unitClamp(inputs.music().momentum);
    const float swell = unitClamp(inputs.music().swell);

    NativeBlockValues block = commonBlock(inputs, palette, width, height);
    block.phase = times.phase;
    // In an expansion scene the first audio lane follows the pulse and the third the swell;
    // otherwise the first follows the swell and the third the first level, each scaled by chaos.
    block.audio = {expansion ? pulse * c : swell * c, 2.0F * c * momentum,
                   expansion ? swell * c : levels[0], levels[3]};
    block.look1 = {inputs.look.rotation, c, inputs.look.liquidDetail,
                   clampedZoomSpeed(inputs.look.zoomSpeed)};
    block.levels = levels;
    block.motion = {times.travel, times.beatClock, times.phase, momentum * c};
    return block;
}

NativeBlockValues spatialBlock(const FrameInputs& inputs, const PaletteStops& palette, int width,
                               int height, float animationTime, DetailLane lane) {
    using namespace render_math;
    const float c = chaosAmount(inputs.look.chaos);
    const auto levels = visualLevels(inputs.music().envelopes, c);

    NativeBlockValues block = commonBlock(inputs, palette, width, height);
    block.phase = animationTime;
    block.audio = {unitClamp(inputs.music().swell) * c,
                   2.0F * c * unitClamp(inputs.music().momentum), levels[0], levels[3]};
    // The third look lane carries either the halo count, converted to float, or the liquid detail,
    // depending on the lane the caller picks.
    const float detailLane = lane == DetailLane::haloCount
                                 ? static_cast<float>(inputs.look.haloCount)
                                 : inputs.look.liquidDetail;
    block.look1 = {inputs.look.rotation, c, detailLane, inputs.look.zoomSpeed};
    return block;
}

}  // namespace tess
