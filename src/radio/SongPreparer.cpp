#include "radio/SongPreparer.h"

#include "platform/MainLoop.h"
#include "platform/ThreadHandOff.h"

#include <QThread>
#include <QThreadPool>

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
    const bool waiting = priority == Priority::waiting;
    pool_->start(
        new HandedOffRunnable([file, waiting, token, done = std::move(done), alive = alive_,
                               &loop = loop_]() mutable {
            if (token->isCancelled()) {
                return;
            }
            QThread::currentThread()->setPriority(waiting ? QThread::NormalPriority
                                                          : QThread::LowPriority);
            AudioDecoder::Options options;
            options.isCancelled = [token] { return token->isCancelled(); };
            auto result = PreparedSoundtrack::open(file, options);
            // The flag is only read on the main thread, where the preparer is destroyed.
            loop.post([result = std::move(result), token, done = std::move(done), alive]() {
                if (*alive && !token->isCancelled()) {
                    done(result);
                }
            });
        }),
        waiting ? 1 : 0);
    return RadioRequest(token);
}

}  // namespace tess
