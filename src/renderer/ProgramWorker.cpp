#include "renderer/ProgramWorker.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QThread>

#include <algorithm>

#include "renderer/FrameMemory.h"
#include "renderer/OffscreenGl.h"
#include "renderer/ShaderAssets.h"

namespace tess {

namespace {

// The driver keeps the code of every warm-up draw, a few megabytes each on a software driver,
// until the context that drew is deleted. The worker draws in a new context after this many
// programs, so the first start's memory stays near that of an idle application while it
// builds every scene's program.
constexpr int kProgramsPerContext = 24;

}  // namespace

ProgramWorker::ProgramWorker(std::weak_ptr<ShaderAssets> assets, Options options)
    : assets_(std::move(assets)),
      options_(std::move(options)),
      maker_(options_.folder, options_.cacheFolder) {}

ProgramWorker::~ProgramWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    if (thread_) {
        thread_->wait();
        thread_.reset();
    }
    // Builds that finished after the last look are still programs of the group: keep them.
    collect();
    if (unusable_) {
        // Shader objects of builds made here, in the caller's context.
        if (GlFunctions* gl = currentGl()) {
            maker_.release(*gl);
        }
    }
}

void ProgramWorker::setShareContext(QOpenGLContext* context) {
    if (context != nullptr) {
        share_ = context;
    }
}

bool ProgramWorker::usable() const {
    std::lock_guard lock(mutex_);
    return !unusable_;
}

std::size_t ProgramWorker::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + (building_ ? 1 : 0);
}

int ProgramWorker::linkedCount() const {
    std::lock_guard lock(mutex_);
    return linked_;
}

int ProgramWorker::loadedCount() const {
    std::lock_guard lock(mutex_);
    return loaded_;
}

void ProgramWorker::enqueue(const std::vector<NativeProgramJob>& jobs) {
    bool start = false;
    {
        std::lock_guard lock(mutex_);
        for (const NativeProgramJob& job : jobs) {
            if (known_.insert(job.id()).second) {
                queue_.push_back(job);
            }
        }
        start = !running_ && !queue_.empty() && !unusable_;
    }
    if (start) {
        startThread();
    }
}

void ProgramWorker::prefer(const std::vector<NativeProgramJob>& jobs) {
    bool start = false;
    {
        std::lock_guard lock(mutex_);
        // Backwards, so that the first job ends up in front.
        for (auto job = jobs.rbegin(); job != jobs.rend(); ++job) {
            const auto queued = std::find_if(queue_.begin(), queue_.end(),
                                             [&](const auto& q) { return q.id() == job->id(); });
            if (queued != queue_.end()) {
                const NativeProgramJob moved = *queued;
                queue_.erase(queued);
                queue_.push_front(moved);
            } else if (known_.insert(job->id()).second) {
                queue_.push_front(*job);
            }
        }
        start = !running_ && !queue_.empty() && !unusable_;
    }
    if (start) {
        startThread();
    }
}

void ProgramWorker::forget(const NativeProgramJob& job) {
    std::lock_guard lock(mutex_);
    known_.erase(job.id());
}

std::optional<std::string> ProgramWorker::cacheStopped() const {
    std::lock_guard lock(mutex_);
    return cacheStopped_;
}

bool ProgramWorker::collect() {
    std::vector<NativeProgramBuild> finished;
    {
        std::lock_guard lock(mutex_);
        finished.swap(finished_);
    }
    const auto assets = assets_.lock();
    if (!assets) {
        return false;
    }
    for (NativeProgramBuild& build : finished) {
        if (build.job.spatial) {
            if (build.program != 0) {
                assets->spatialPrograms.emplace(build.job.stem, build.program);
            } else {
                assets->spatialFailures.emplace(build.job.stem, std::move(build.error));
            }
        } else if (build.program != 0) {
            assets->nativePrograms.emplace(build.job.stem, build.program);
        } else if (build.fileFailed) {
            assets->errors.emplace(build.job.file, std::move(build.error));
        } else {
            assets->nativeFailures.emplace(build.job.stem, std::move(build.error));
        }
    }
    return !finished.empty();
}

void ProgramWorker::waitFor(const NativeProgramJob& job) {
    prefer({job});
    {
        std::unique_lock lock(mutex_);
        const auto arrived = [&] {
            return std::any_of(finished_.begin(), finished_.end(),
                               [&](const auto& build) { return build.job.id() == job.id(); });
        };
        const auto queued = [&] {
            return building_ == job.id() ||
                   std::any_of(queue_.begin(), queue_.end(),
                               [&](const auto& q) { return q.id() == job.id(); });
        };
        finishedChanged_.wait(lock, [&] { return arrived() || !queued() || stop_ || unusable_; });
        if (unusable_ && !arrived()) {
            // No worker context: build it here, in the caller's context.
            const auto mine = std::find_if(queue_.begin(), queue_.end(),
                                           [&](const auto& q) { return q.id() == job.id(); });
            if (mine != queue_.end()) {
                queue_.erase(mine);
            }
            lock.unlock();
            GlFunctions* gl = currentGl();
            if (gl != nullptr) {
                NativeProgramBuild build = maker_.build(*gl, job);
                lock.lock();
                (build.loaded ? loaded_ : linked_) += build.program != 0 ? 1 : 0;
                if (build.cacheStopped) {
                    cacheStopped_ = build.cacheStopped;
                }
                finished_.push_back(std::move(build));
            }
        }
    }
    collect();
}

bool ProgramWorker::startThread() {
    if (thread_) {
        // The last run has left its loop; its clean-up is short.
        thread_->wait();
        thread_.reset();
    }
    QOpenGLContext* share = share_ ? share_.data() : QOpenGLContext::globalShareContext();
    if (!surface_) {
        surface_ = std::make_unique<QOffscreenSurface>();
        surface_->setFormat(rendererSurfaceFormat());
        surface_->create();
    }
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(rendererSurfaceFormat());
    context->setShareContext(share);
    if (share == nullptr || !surface_->isValid() || !context->create() ||
        context->shareGroup() != share->shareGroup()) {
        std::lock_guard lock(mutex_);
        unusable_ = true;
        finishedChanged_.notify_all();
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        running_ = true;
    }
    QOpenGLContext* owned = context.release();
    thread_.reset(QThread::create([this, owned] { run(owned); }));
    owned->moveToThread(thread_.get());
    thread_->setObjectName(QStringLiteral("Program worker"));
    thread_->start();
    return true;
}

void ProgramWorker::run(QOpenGLContext* context) {
    // The context lives on this thread now and is deleted here, where it is current.
    std::unique_ptr<QOpenGLContext> own(context);
    GlFunctions* gl = own->makeCurrent(surface_.get()) ? currentGl() : nullptr;
    int drawnHere = 0;  // warm-up draws in this context
    while (true) {
        NativeProgramJob job;
        {
            std::lock_guard lock(mutex_);
            if (stop_ || queue_.empty() || gl == nullptr) {
                unusable_ = unusable_ || gl == nullptr;
                running_ = false;
                building_.reset();
                finishedChanged_.notify_all();
                break;
            }
            job = queue_.front();
            queue_.pop_front();
            building_ = job.id();
        }
        NativeProgramBuild build = maker_.build(*gl, job);
        drawnHere += build.program != 0 ? 1 : 0;
        {
            std::lock_guard lock(mutex_);
            building_.reset();
            if (build.program != 0) {
                ++(build.loaded ? loaded_ : linked_);
            }
            if (build.cacheStopped) {
                cacheStopped_ = build.cacheStopped;
            }
            finished_.push_back(std::move(build));
        }
        finishedChanged_.notify_all();
        if (drawnHere == kProgramsPerContext) {
            drawnHere = 0;
            own = renewed(std::move(own));
            gl = currentGl();
        }
    }
    if (gl != nullptr) {
        // Nothing left to link: the shader objects and the warm-up target only cost memory.
        maker_.release(*gl);
        own->doneCurrent();
    }
    // Deleting the context frees the driver's code for the warm-up draws, which only this
    // context could use; the memory of all the builds goes back to the system with it.
    own.reset();
    returnFreedMemory();
}

std::unique_ptr<QOpenGLContext> ProgramWorker::renewed(std::unique_ptr<QOpenGLContext> used) {
    // The new context joins the group through the old one, which keeps the group alive until
    // then; the programs and shader objects belong to the group and stay.
    auto fresh = std::make_unique<QOpenGLContext>();
    fresh->setFormat(rendererSurfaceFormat());
    fresh->setShareContext(used.get());
    if (!fresh->create() || fresh->shareGroup() != used->shareGroup()) {
        return used;
    }
    maker_.releaseWarmUp();
    used->doneCurrent();
    used.reset();
    returnFreedMemory();
    // Should it not become current, there are no functions to build with: the loop ends.
    fresh->makeCurrent(surface_.get());
    return fresh;
}

std::shared_ptr<ProgramWorker> programWorkerFor(const std::shared_ptr<ShaderAssets>& assets,
                                                QOpenGLContext* share) {
    auto worker = assets->worker.lock();
    if (!worker) {
        worker = std::make_shared<ProgramWorker>(
            assets, ProgramWorker::Options{assets->folder, ProgramBinaryCache::defaultFolder()});
        assets->worker = worker;
    }
    worker->setShareContext(share);
    return worker;
}

}  // namespace tess
