#pragma once

// The C interface of libprojectM-4 that the renderer's projectM bridge looks up by name. Our own
// libprojectM-4.so.4 implements it on Debian's projectM 3.1; a real libprojectM 4 dropped into the
// private library folder offers the same entry points.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PROJECTM4_EXPORT __attribute__((visibility("default")))

// One projectM instance. Every call needs the OpenGL context that was current at creation.
typedef struct projectm* projectm_handle;

// Called synchronously inside a load call when the preset cannot be shown. Both texts may be null.
typedef void (*projectm_preset_switch_failed_event)(const char* preset_filename,
                                                    const char* message, void* user_data);

PROJECTM4_EXPORT projectm_handle projectm_create(void);
PROJECTM4_EXPORT void projectm_destroy(projectm_handle instance);
PROJECTM4_EXPORT void projectm_load_preset_file(projectm_handle instance, const char* filename,
                                                bool smooth_transition);
PROJECTM4_EXPORT void projectm_load_preset_data(projectm_handle instance, const char* data,
                                                bool smooth_transition);
PROJECTM4_EXPORT void projectm_set_window_size(projectm_handle instance, size_t width,
                                               size_t height);
// Seconds since the instance's first frame; drives the preset's clock instead of the wall clock.
PROJECTM4_EXPORT void projectm_set_frame_time(projectm_handle instance,
                                              double seconds_since_first_frame);
PROJECTM4_EXPORT void projectm_set_fps(projectm_handle instance, int32_t fps);
PROJECTM4_EXPORT void projectm_set_preset_locked(projectm_handle instance, bool lock);
PROJECTM4_EXPORT void projectm_set_preset_start_clean(projectm_handle instance, bool enabled);
// count is the number of samples per channel; channels is 1 (mono) or 2 (interleaved stereo).
PROJECTM4_EXPORT void projectm_pcm_add_float(projectm_handle instance, const float* samples,
                                             unsigned int count, int channels);
PROJECTM4_EXPORT void projectm_opengl_render_frame_fbo(projectm_handle instance,
                                                       uint32_t framebuffer_object_id);
PROJECTM4_EXPORT void projectm_set_texture_search_paths(projectm_handle instance,
                                                        const char** texture_search_paths,
                                                        size_t count);
PROJECTM4_EXPORT void projectm_set_preset_switch_failed_event_callback(
    projectm_handle instance, projectm_preset_switch_failed_event callback, void* user_data);

#ifdef __cplusplus
}
#endif
