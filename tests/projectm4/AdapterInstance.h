#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "projectm4/GlTarget.h"
#include "projectm4/PresetFiles.h"
#include "projectm4/projectM4.h"

namespace tess::testing {

// Every projectM folder of this process goes into a temporary folder of its own, so that the
// tests see exactly what the instances leave behind.
class PrivateTemporaryFolder : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tess-pm-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        ::setenv("TMPDIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
};

// The projectM folders in the temporary folder.
inline std::vector<std::string> projectMFolders() {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(std::getenv("TMPDIR"))) {
        if (entry.path().filename().string().starts_with("tessaluvine-projectm-")) {
            found.push_back(entry.path().filename().string());
        }
    }
    return found;
}

struct Failure {
    std::string file;
    std::string message;
    bool messageWasNull = false;
};

inline void recordFailure(const char* file, const char* message, void* user) {
    auto* failures = static_cast<std::vector<Failure>*>(user);
    failures->push_back({file ? file : "", message ? message : "", message == nullptr});
}

// One projectM instance set up the way the renderer's bridge sets it up.
class Instance {
public:
    Instance(int width, int height) : handle_(projectm_create()) {
        projectm_set_preset_switch_failed_event_callback(handle_, &recordFailure, &failures_);
        projectm_set_frame_time(handle_, 0);
        projectm_set_fps(handle_, 60);
        projectm_set_preset_locked(handle_, true);
        projectm_set_preset_start_clean(handle_, true);
        projectm_set_window_size(handle_, width, height);
    }
    ~Instance() {
        if (handle_ != nullptr) {
            projectm_destroy(handle_);
        }
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    void destroy() {
        projectm_destroy(handle_);
        handle_ = nullptr;
    }
    projectm_handle handle() const { return handle_; }
    const std::vector<Failure>& failures() const { return failures_; }

    void load(const std::string& path) { projectm_load_preset_file(handle_, path.c_str(), false); }

    // Renders frames at 60 per second from `first`, each with a fresh window of the same tone.
    void render(GlTarget& target, int first, int count) {
        for (int frame = first; frame < first + count; ++frame) {
            const std::vector<float> pcm = stereoTone(735, frame * 735);
            projectm_set_frame_time(handle_, frame / 60.0);
            projectm_pcm_add_float(handle_, pcm.data(), 735, 2);
            projectm_opengl_render_frame_fbo(handle_, target.framebuffer());
        }
    }

private:
    projectm_handle handle_;
    std::vector<Failure> failures_;
};

}  // namespace tess::testing
