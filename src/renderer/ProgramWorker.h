#pragma once

#include <QPointer>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "renderer/NativeProgramMaker.h"

class QOffscreenSurface;
class QOpenGLContext;
class QThread;

namespace tess {

struct ShaderAssets;

// Builds the programs of native scenes on a thread of its own, with an OpenGL context of its own
// in the renderers' share group, so that compiling, linking and the driver's warm-up never hold
// up the main thread. Jobs run one at a time, front of the queue first; a renderer moves the
// scene it needs now to the front. The main thread only takes the finished program names into
// the share group's assets (collect()).
//
// The thread runs while there is work and ends when the queue is empty, deleting its shader
// objects and its context on its own thread; more work starts it again. Destroying the worker
// lets the build in progress finish, then waits for the thread. Made, used and destroyed on the
// main thread; one per share group, held by the renderers that use it.
class ProgramWorker {
public:
    struct Options {
        std::filesystem::path folder;                      // the shader sources
        std::optional<std::filesystem::path> cacheFolder;  // program binaries; none: no disk cache
    };

    ProgramWorker(std::weak_ptr<ShaderAssets> assets, Options options);
    ~ProgramWorker();
    ProgramWorker(const ProgramWorker&) = delete;
    ProgramWorker& operator=(const ProgramWorker&) = delete;

    // The context whose share group the worker's context joins; the latest given that still
    // exists is used whenever the thread starts.
    void setShareContext(QOpenGLContext* context);

    // Queues the jobs not queued or built yet, in order, behind those waiting.
    void enqueue(const std::vector<NativeProgramJob>& jobs);
    // Moves the jobs to the front of the queue, in this order, queueing those not known yet.
    void prefer(const std::vector<NativeProgramJob>& jobs);
    // Forgets that `job` was built: the group has let its program go. It is built again when it
    // is next preferred or waited for (or queued by a prewarm).
    void forget(const NativeProgramJob& job);
    // Hands every finished build to the assets. True when something arrived.
    bool collect();
    // Builds `job` before anything else, waits for it, and collects. When no worker context can
    // be made, builds it here, in the current context.
    void waitFor(const NativeProgramJob& job);

    // Whether the worker can build at all; when not, renderers build through waitFor().
    bool usable() const;
    // Jobs waiting or in progress.
    std::size_t pending() const;
    // How many programs were linked, and how many loaded from the disk cache, so far.
    int linkedCount() const;
    int loadedCount() const;
    // Why the disk cache stopped keeping programs in this run (a full disk); nothing while it
    // keeps them. Known as soon as the build it failed at is done, collected or not.
    std::optional<std::string> cacheStopped() const;

private:
    bool startThread();  // main thread, with the lock not held
    void run(QOpenGLContext* context);
    // A new context of the group in place of `used`, made current; `used` itself when none can
    // be made. Worker thread.
    std::unique_ptr<QOpenGLContext> renewed(std::unique_ptr<QOpenGLContext> used);

    std::weak_ptr<ShaderAssets> assets_;
    Options options_;
    QPointer<QOpenGLContext> share_;
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QThread> thread_;
    NativeProgramMaker maker_;  // used by one thread at a time: the worker's, or ours without one

    mutable std::mutex mutex_;
    std::condition_variable finishedChanged_;
    std::deque<NativeProgramJob> queue_;
    std::set<std::string> known_;  // stems queued, in progress or built
    std::optional<std::string> building_;
    std::vector<NativeProgramBuild> finished_;
    bool running_ = false;  // the thread takes jobs
    bool stop_ = false;
    bool unusable_ = false;  // no worker context can be made here
    int linked_ = 0;
    int loaded_ = 0;
    std::optional<std::string> cacheStopped_;
};

// The share group's worker, made when the first renderer asks for it.
std::shared_ptr<ProgramWorker> programWorkerFor(const std::shared_ptr<ShaderAssets>& assets,
                                                QOpenGLContext* share);

}  // namespace tess
