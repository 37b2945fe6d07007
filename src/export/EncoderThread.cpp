/*
 * Runs the sink on a worker thread that starts in the constructor and is fed through a
 * mutex-guarded queue. The caller takes a buffer (reused from free_, or newly allocated up to the
 * capacity), fills it and submits it. run() encodes the jobs in order and puts each buffer back in
 * free_. Once finish() has been called and the queue is empty, it calls the sink's finish.
 * failure_ keeps the first error, and takeBuffer() gives none once it is set.
 */
#include "export/EncoderThread.h"

#include "export/ExportStrings.h"

#include <new>

namespace tess {

EncoderThread::EncoderThread(std::unique_ptr<FrameSink> sink, int width, int height,
                             std::size_t buffers)
    : sink_(std::move(sink)), width_(width), height_(height), capacity_(buffers) {
    // Started in the body, after every member is initialised, because run() reads them at once.
    thread_ = std::thread([this] { run(); });
}

EncoderThread::~EncoderThread() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock so run()'s wait predicate sees it; run() then returns without
        // encoding the rest of the queue, and join waits only for a sink call in progress.
        abandoned_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::optional<BgraFrame> EncoderThread::takeBuffer() {
    const std::lock_guard lock(mutex_);
    if (failure_) {
        return std::nullopt;
    }
    if (!free_.empty()) {
        BgraFrame frame = std::move(free_.back());
        free_.pop_back();
        return frame;
    }
    if (allocated_ >= capacity_) {
        return std::nullopt;
    }
    try {
        BgraFrame frame(width_, height_);
        ++allocated_;
        return frame;
    } catch (const std::bad_alloc&) {
        failure_ = ExportError(export_strings::kCannotAllocateFrame);
        return std::nullopt;
    }
}

void EncoderThread::submit(BgraFrame frame, std::int64_t index) {
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(Job{std::move(frame), index});
    }
    wake_.notify_all();
}

void EncoderThread::finish() {
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    wake_.notify_all();
}

ExportStatus EncoderThread::failure() const {
    const std::lock_guard lock(mutex_);
    return failure_;
}

bool EncoderThread::finished() const {
    const std::lock_guard lock(mutex_);
    return finished_;
}

void EncoderThread::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        // finishing_ alone wakes the loop, but queued jobs are still drained first; the sink
        // finishes only when the queue is empty.
        wake_.wait(lock, [this] { return abandoned_ || finishing_ || !queue_.empty(); });
        if (abandoned_) {
            return;
        }
        if (queue_.empty()) {
            // Finishing with nothing left to encode.
            lock.unlock();
            ExportStatus done = sink_->finish();
            lock.lock();
            if (done && !failure_) {
                failure_ = std::move(done);
            }
            finished_ = true;
            return;
        }
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Released for the sink call so takeBuffer() and submit() are not held up while a frame
        // encodes.
        lock.unlock();
        ExportStatus appended = sink_->append(job.frame, job.index);
        lock.lock();
        free_.push_back(std::move(job.frame));
        if (appended) {
            failure_ = std::move(appended);
            return;
        }
    }
}

}  // namespace tess
