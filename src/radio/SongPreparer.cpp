#include "radio/SongPreparer.h"

#include "platform/MainLoop.h"
#include "platform/ThreadHandOff.h"

#include <QThread>
#include <QThreadPool>

#include <optional>

namespace tess {

ThreadPoolSongPreparer::ThreadPoolSongPreparer(MainLoop& loop)
    : loop_(loop), alive_(std::make_shared<bool>(true)), pool_(std::make_unique<QThreadPool>()) {
    pool_->setMaxThreadCount(kThreads);
}

ThreadPoolSongPreparer::~ThreadPoolSongPreparer() {
    *alive_ = false;
    pool_->clear();
    pool_->waitForDone();
}

RadioRequest ThreadPoolSongPreparer::prepare(const std::filesystem::path& file, Priority priority,
                                             Done done) {
    auto token = std::make_shared<CancelToken>();
    RadioRequest request(token);
    const bool waiting = priority == Priority::waiting;
    // Everything the work carries (the callback with its hold on the controller's records, the
    // token) goes back to the main thread with the result and ends there; the worker keeps
    // nothing once it has posted, so no object of the main thread is released on a worker.
    pool_->start(
        new HandedOffRunnable([file, waiting, token = std::move(token), done = std::move(done),
                               alive = alive_, &loop = loop_]() mutable {
            std::optional<PreparedSoundtrack::Result> result;
            if (!token->isCancelled()) {
                QThread::currentThread()->setPriority(waiting ? QThread::NormalPriority
                                                              : QThread::LowPriority);
                AudioDecoder::Options options;
                options.isCancelled = [&token] { return token->isCancelled(); };
                result = PreparedSoundtrack::open(file, options);
            }
            // The flag is only read on the main thread, where the preparer is destroyed.
            loop.post([result = std::move(result), token = std::move(token), done = std::move(done),
                       alive = std::move(alive)]() {
                if (result && *alive && !token->isCancelled()) {
                    done(*result);
                }
            });
        }),
        waiting ? 1 : 0);
    return request;
}

}  // namespace tess
