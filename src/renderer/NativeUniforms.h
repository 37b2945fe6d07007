#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "renderer/FrameInputs.h"
#include "visuals/NativeEffect.h"

namespace tess {

// The values of the uniform block every native and spatial scene receives (GLSL `NativeBlock`,
// std140, 176 bytes). The field order is the byte order of the block.
struct NativeBlockValues {
    std::array<float, 2> resolution{};  // @0
    float phase = 0.0F;                 // @8: phase (native) or animation time (spatial)
    std::int32_t scene = 0;             // @12
    std::array<float, 4> audio{};       // @16
    std::array<float, 4> look0{};       // @32: brightness, particleSize, fog, zoom
    std::array<float, 4> look1{};       // @48: rotation, response, detail or halo count, zoom speed
    std::array<std::array<float, 4>, 5> palette{};  // @64…@128
    std::array<float, 4> levels{};                  // @144
    std::array<float, 4> motion{};                  // @160: travel, beat clock, phase, momentum

    bool operator==(const NativeBlockValues&) const = default;
};

inline constexpr std::size_t kNativeBlockSize = 176;
using NativeBlockBytes = std::array<std::byte, kNativeBlockSize>;

// Lays the block out exactly as std140 does: little-endian, every vec4 on a 16-byte boundary.
NativeBlockBytes packNativeBlock(const NativeBlockValues& values);

// Phase, travel and beat clock of a native frame (see NativeMotion).
struct NativeTimes {
    float phase = 0.0F;
    float travel = 0.0F;
    float beatClock = 0.0F;
};

using PaletteStops = std::array<std::array<float, 3>, 5>;

// The block of a native scene. `expansion` is true for scenes of the expansion files, whose
// first and third audio lanes carry pulse and swell.
NativeBlockValues nativeBlock(const FrameInputs& inputs, const PaletteStops& palette, int width,
                              int height, const NativeTimes& times, bool expansion);

// The block of a spatial scene: the animation time in the phase slot, no levels and no motion;
// `lane` says which look value the detail lane carries.
NativeBlockValues spatialBlock(const FrameInputs& inputs, const PaletteStops& palette, int width,
                               int height, float animationTime, DetailLane lane);

}  // namespace tess
