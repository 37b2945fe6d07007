#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "projectm4/projectM4.h"
#include "renderer/projectm/ProjectMError.h"

namespace tess {

// The projectM 4 library opened by path, with the thirteen entry points the bridge calls. It is
// never closed: projectM keeps threads and GL objects whose code lives in it.
struct ProjectMApi {
    void* library = nullptr;
    decltype(&projectm_create) create = nullptr;
    decltype(&projectm_destroy) destroy = nullptr;
    decltype(&projectm_load_preset_file) load = nullptr;
    decltype(&projectm_load_preset_data) loadData = nullptr;
    decltype(&projectm_set_window_size) size = nullptr;
    decltype(&projectm_set_frame_time) frameTime = nullptr;
    decltype(&projectm_set_fps) fps = nullptr;
    decltype(&projectm_set_preset_locked) lock = nullptr;
    decltype(&projectm_set_preset_start_clean) clean = nullptr;
    decltype(&projectm_pcm_add_float) pcm = nullptr;
    decltype(&projectm_opengl_render_frame_fbo) render = nullptr;
    decltype(&projectm_set_texture_search_paths) texturePaths = nullptr;
    decltype(&projectm_set_preset_switch_failed_event_callback) failure = nullptr;

    // Where the library is looked for, in order: the application's private library folder
    // (<executable folder>/../lib/tessaluvine), then, in development builds, the build tree.
    // Never the working directory.
    static std::vector<std::filesystem::path> libraryCandidates();

    // Opens the first candidate that exists (later ones are not tried even when that fails) and
    // looks up every entry point.
    static ProjectMResult<std::shared_ptr<const ProjectMApi>> open(
        const std::vector<std::filesystem::path>& candidates);
    static ProjectMResult<std::shared_ptr<const ProjectMApi>> open() {
        return open(libraryCandidates());
    }

    // Looks up the entry points in a fixed order; the first missing one is the error.
    static ProjectMResult<ProjectMApi> resolve(void* library,
                                               const std::function<void*(const char*)>& lookup);
};

}  // namespace tess
