/*
 * Finds and opens the projectM 4 shared library at run time and binds its entry points into a
 * ProjectMApi. libraryCandidates builds a list of paths with duplicates removed, from the
 * executable's folder and from build-time folders. open dlopens the first candidate that exists,
 * and resolve fills each function pointer through a lookup callback, so a caller can supply its
 * own symbol table in place of dlsym. The result is handed out as a shared const object.
 */
#include "renderer/projectm/ProjectMApi.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <system_error>

#include "renderer/projectm/ProjectMStrings.h"

namespace tess {
namespace {

constexpr const char* kLibraryName = "libprojectM-4.so.4";

std::filesystem::path executableFolder() {
    std::array<char, 4096> buffer{};
    // readlink writes no terminator, so the string is built from the returned length; a failure
    // gives an empty path, which the caller takes as no executable folder.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return {};
    }
    return std::filesystem::path(std::string(buffer.data(), static_cast<std::size_t>(length)))
        .parent_path();
}

template <typename Function>
bool bindEntryPoint(Function& slot, const char* name,
                    const std::function<void*(const char*)>& lookup) {
    void* symbol = lookup(name);
    // The slot is written even when the symbol is null, so a failed lookup leaves that pointer
    // null.
    slot = reinterpret_cast<Function>(symbol);
    return symbol != nullptr;
}

}  // namespace

std::vector<std::filesystem::path> ProjectMApi::libraryCandidates() {
    std::vector<std::filesystem::path> candidates;
    const auto add = [&candidates](const std::filesystem::path& path) {
        // Normalizing makes "/usr/bin/../lib/tessaluvine/x" and "/usr/lib/tessaluvine/x" compare
        // equal, so two macros that point to the same place add only one candidate.
        const auto normal = path.lexically_normal();
        if (std::find(candidates.begin(), candidates.end(), normal) == candidates.end()) {
            candidates.push_back(normal);
        }
    };
    const std::filesystem::path folder = executableFolder();
    if (!folder.empty()) {
        // An executable in /usr/bin gives /usr/bin/../lib/tessaluvine/libprojectM-4.so.4,
        // normalized to /usr/lib/tessaluvine/libprojectM-4.so.4.
        add(folder.parent_path() / "lib" / "tessaluvine" / kLibraryName);
#ifdef TESS_PRIVATE_LIBDIR_FROM_BINDIR
        // Where the installation put it when the library folder is not plain "lib" (for example
        // lib/x86_64-linux-gnu under /usr).
        add(folder / TESS_PRIVATE_LIBDIR_FROM_BINDIR / kLibraryName);
#endif
    }
#ifdef TESS_BUILD_PRIVATE_LIBDIR
    add(std::filesystem::path(TESS_BUILD_PRIVATE_LIBDIR) / kLibraryName);
#endif
    return candidates;
}

ProjectMResult<ProjectMApi> ProjectMApi::resolve(void* library,
                                                 const std::function<void*(const char*)>& lookup) {
    ProjectMApi api;
    api.library = library;
    const char* missing = nullptr;
    // Once a name is missing, later steps skip their lookup. `missing` therefore names the first
    // gap in the order below, and the slots after it stay null.
    const auto step = [&](auto& slot, const char* name) {
        if (missing == nullptr && !bindEntryPoint(slot, name, lookup)) {
            missing = name;
        }
    };
    step(api.create, "projectm_create");
    step(api.destroy, "projectm_destroy");
    step(api.load, "projectm_load_preset_file");
    step(api.loadData, "projectm_load_preset_data");
    step(api.size, "projectm_set_window_size");
    step(api.frameTime, "projectm_set_frame_time");
    step(api.fps, "projectm_set_fps");
    step(api.lock, "projectm_set_preset_locked");
    step(api.clean, "projectm_set_preset_start_clean");
    step(api.pcm, "projectm_pcm_add_float");
    step(api.render, "projectm_opengl_render_frame_fbo");
    step(api.texturePaths, "projectm_set_texture_search_paths");
    step(api.failure, "projectm_set_preset_switch_failed_event_callback");
    if (missing != nullptr) {
        return Unexpected(ProjectMError{projectm_strings::apiMissing(missing)});
    }
    return api;
}

ProjectMResult<std::shared_ptr<const ProjectMApi>> ProjectMApi::open(
    const std::vector<std::filesystem::path>& candidates) {
    const ProjectMError missing{std::string(projectm_strings::kEngineMissing)};
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        // The error_code overload does not throw; a path that cannot be checked counts as absent
        // and the next candidate is tried.
        if (!std::filesystem::exists(candidate, error)) {
            continue;
        }
        // RTLD_NOW resolves all of the library's symbols at load, so an unresolvable dependency
        // fails here rather than at a first call; RTLD_LOCAL keeps its symbols out of the global
        // namespace.
        void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            // A candidate that exists but will not load ends the search with the same error as
            // finding none.
            return Unexpected(missing);
        }
        auto resolved =
            resolve(library, [library](const char* name) { return dlsym(library, name); });
        if (!resolved) {
            return Unexpected(resolved.error());
        }
        return std::make_shared<const ProjectMApi>(std::move(resolved).value());
    }
    return Unexpected(missing);
}

}  // namespace tess
