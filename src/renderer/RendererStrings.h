#pragma once

#include <string>
#include <string_view>

// Every text the renderer shows to users, in one place. The window shows them under the canvas;
// the export shows them in its failure alert.
namespace tess::renderer_strings {

inline constexpr std::string_view kGraphicsUnavailable = "OpenGL is unavailable";
// The status line at start, when the shader caches on disk are off for the run.
inline constexpr std::string_view kShaderCachesOff =
    "The shader cache is off for this run, so visualizers take longer to appear the first time: ";
// The status line at start, when only the driver's shader cache is off for the run.
inline constexpr std::string_view kDriverShaderCacheOff =
    "The graphics driver\u2019s shader cache is off for this run, so visualizers take longer to "
    "appear: ";
inline constexpr std::string_view kDriverCacheFileSystemUnsafe =
    "the cache folder\u2019s file system can\u2019t keep it safely when its disk fills.";
// Followed by the path and the reason.
inline constexpr std::string_view kDriverCacheNotPrepared = "its index couldn\u2019t be made: ";
// The log, once, when the program cache could not keep a program: what it could not write and why.
inline constexpr std::string_view kProgramCacheStopped =
    "Shader cache: %1 Built visualizers are not kept for the next start in this run.";
// The status line, once, when the program cache stopped during the run; %1 is the system's reason.
inline constexpr std::string_view kProgramCacheStoppedNotice =
    "The shader cache stopped keeping visualizers (%1), so the next start builds them again.";
inline constexpr std::string_view kCacheDiskNearlyFull =
    "the cache folder\u2019s disk has less than 64 MB free.";
inline constexpr std::string_view kCacheDiskNotWritable = "the cache folder can\u2019t be written.";
inline constexpr std::string_view kGpuRenderFailedPrefix = "GPU render failed: ";
inline constexpr std::string_view kWhiteFlashShaderMissing = "White flash shader is missing";
inline constexpr std::string_view kGraphicsDeviceUnavailable = "OpenGL device is unavailable";
inline constexpr std::string_view kProjectMCompositorUnavailable =
    "ProjectM compositor is unavailable";
inline constexpr std::string_view kSpatialShaderUnavailable =
    "Spatial visual shader is unavailable";
inline constexpr std::string_view kCouldNotEncodeSpatial = "Could not encode spatial visual";
inline constexpr std::string_view kCanvasShadersUnavailable = "Canvas shaders are unavailable";
inline constexpr std::string_view kSceneGeometryEmpty = "Scene geometry is empty";
inline constexpr std::string_view kCannotAllocateDepth = "Cannot allocate surface depth buffer";
inline constexpr std::string_view kCouldNotCreateEncoder = "Could not create OpenGL render encoder";
inline constexpr std::string_view kCouldNotPrepareForwardZoom = "Could not prepare forward zoom";
inline constexpr std::string_view kCouldNotEncodeForwardZoom = "Could not encode forward zoom";
inline constexpr std::string_view kContentBlurUnavailable = "Content blur is unavailable";
inline constexpr std::string_view kCannotAllocateBlurTexture = "Cannot allocate blur texture";
inline constexpr std::string_view kCouldNotEncodeContentBlur = "Could not encode content blur";
inline constexpr std::string_view kCouldNotEncodeWhiteFlash = "Could not encode white flash";
inline constexpr std::string_view kExportDimensions =
    "Export dimensions must be between 1 and 8192 pixels";
inline constexpr std::string_view kCouldNotAllocateOfflineTarget =
    "Could not allocate offline render target";
inline constexpr std::string_view kInvalidExportTimestamp = "Invalid export timestamp";
inline constexpr std::string_view kOfflineRendererUnavailable =
    "Offline renderer is unavailable or the frame format is invalid";
inline constexpr std::string_view kOfflineGpuRenderFailedPrefix = "Offline GPU render failed: ";

inline std::string gpuRenderFailed(std::string_view description) {
    return std::string(kGpuRenderFailedPrefix) + std::string(description);
}
inline std::string offlineGpuRenderFailed(std::string_view description) {
    return std::string(kOfflineGpuRenderFailedPrefix) + std::string(description);
}
inline std::string nativeShaderFailedToCompile(std::string_view file, std::string_view log) {
    return "Native shader " + std::string(file) + " failed to compile: " + std::string(log);
}
inline std::string nativeShaderMissing(std::string_view stem) {
    return "Native shader " + std::string(stem) + " is missing";
}
inline std::string sceneNotInCatalogue(int scene) {
    return "Scene " + std::to_string(scene) + " is not in the catalogue";
}
inline std::string sceneRetired(int scene) {
    return "Scene " + std::to_string(scene) + " is retired";
}
inline std::string couldNotEncode(std::string_view sceneName) {
    return "Could not encode " + std::string(sceneName);
}

}  // namespace tess::renderer_strings
