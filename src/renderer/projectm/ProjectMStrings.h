#pragma once

#include <string>
#include <string_view>

// Every text the projectM bridge shows to users. The renderer shows them as its own failure.
namespace tess::projectm_strings {

inline constexpr std::string_view kEngineMissing =
    "ProjectM engine is missing. Build with scripts/build.";
inline constexpr std::string_view kApiMissingPrefix = "ProjectM API is missing ";
inline constexpr std::string_view kAccelerationUnavailable = "OpenGL acceleration is unavailable";
inline constexpr std::string_view kCannotCreateContext = "Cannot create ProjectM graphics context";
inline constexpr std::string_view kCannotStart = "Cannot start ProjectM";
inline constexpr std::string_view kPresetCouldNotLoad = "Preset could not load";
inline constexpr std::string_view kCannotAllocateSurface = "Cannot allocate ProjectM surface";
inline constexpr std::string_view kCannotShareSurface = "Cannot share ProjectM surface with OpenGL";
inline constexpr std::string_view kFramebufferIncomplete = "ProjectM framebuffer is incomplete";
inline constexpr std::string_view kDidNotInitialize = "ProjectM did not initialize";
// Why a preset file was not read, in the file system's own style of message.
inline constexpr std::string_view kNotRegularFile = "Not a regular file";
// A file that holds no preset: binary, or without one line a preset has.
inline constexpr std::string_view kNotAPreset = "Not a MilkDrop preset";

inline std::string apiMissing(std::string_view entryPoint) {
    return std::string(kApiMissingPrefix) + std::string(entryPoint);
}

// "<preset file name>: <projectM's message>"
inline std::string presetFailed(std::string_view fileName, std::string_view message) {
    return std::string(fileName) + ": " + std::string(message);
}

}  // namespace tess::projectm_strings
