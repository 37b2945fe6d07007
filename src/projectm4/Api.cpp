// The C entry points of libprojectM-4, each forwarding to the Instance behind the handle.

#include <new>

#include "projectm4/Instance.h"
#include "projectm4/projectM4.h"

// The struct that projectm_handle points to. Each handle owns one Instance, from projectm_create
// until projectm_destroy.
struct projectm {
    tess::projectm4::Instance instance;
};

namespace {
// Turning a null handle into a null Instance lets each entry point below do nothing for a null
// handle instead of dereferencing it.
tess::projectm4::Instance* get(projectm_handle handle) {
    return handle != nullptr ? &handle->instance : nullptr;
}
}  // namespace

extern "C" {

projectm_handle projectm_create(void) {
    // The nothrow form returns null when allocation fails instead of throwing an exception through
    // a C caller. The other entry points accept that null handle and do nothing with it.
    return new (std::nothrow) projectm();
}

void projectm_destroy(projectm_handle instance) {
    // Deleting null does nothing, so destroying a null handle is harmless. The handle must not be
    // used after this call.
    delete instance;
}

// The unnamed bool is ignored, so the file is loaded the same way whatever the caller passes.
void projectm_load_preset_file(projectm_handle instance, const char* filename, bool) {
    if (auto* self = get(instance)) {
        self->loadFile(filename);
    }
}

// As with files, the unnamed bool is ignored.
void projectm_load_preset_data(projectm_handle instance, const char* data, bool) {
    if (auto* self = get(instance)) {
        self->loadData(data);
    }
}

void projectm_set_window_size(projectm_handle instance, size_t width, size_t height) {
    if (auto* self = get(instance)) {
        self->setWindowSize(width, height);
    }
}

void projectm_set_frame_time(projectm_handle instance, double seconds_since_first_frame) {
    if (auto* self = get(instance)) {
        self->setFrameTime(seconds_since_first_frame);
    }
}

void projectm_set_fps(projectm_handle instance, int32_t fps) {
    if (auto* self = get(instance)) {
        self->setFps(fps);
    }
}

void projectm_set_preset_locked(projectm_handle instance, bool lock) {
    if (auto* self = get(instance)) {
        self->setLocked(lock);
    }
}

void projectm_set_preset_start_clean(projectm_handle instance, bool enabled) {
    if (auto* self = get(instance)) {
        self->setStartClean(enabled);
    }
}

// count and channels are passed on unchanged; the Instance decides how to read them.
void projectm_pcm_add_float(projectm_handle instance, const float* samples, unsigned int count,
                            int channels) {
    if (auto* self = get(instance)) {
        self->addPcm(samples, count, channels);
    }
}

void projectm_opengl_render_frame_fbo(projectm_handle instance, uint32_t framebuffer_object_id) {
    if (auto* self = get(instance)) {
        self->render(framebuffer_object_id);
    }
}

void projectm_set_texture_search_paths(projectm_handle instance, const char** texture_search_paths,
                                       size_t count) {
    if (auto* self = get(instance)) {
        self->setTextureSearchPaths(texture_search_paths, count);
    }
}

// The callback and user_data are passed on together, so the Instance has the pointer that belongs
// with that callback.
void projectm_set_preset_switch_failed_event_callback(projectm_handle instance,
                                                      projectm_preset_switch_failed_event callback,
                                                      void* user_data) {
    if (auto* self = get(instance)) {
        self->setFailureCallback(callback, user_data);
    }
}

}  // extern "C"
