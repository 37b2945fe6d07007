#pragma once

#include "export/BgraFrame.h"
#include "export/ExportError.h"
#include "export/FrameSink.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tess {

// Converts and encodes frames on a thread of its own, so that the next frame renders while the
// previous one is encoded. Frames travel in a small set of reused buffers: the renderer takes a
// free buffer, fills it and submits it; the thread hands it to the sink and frees it again. When
// every buffer is taken the renderer waits: the queue is bounded and no frame is ever dropped.
//
// All calls come from one thread (the export's). Destroying the object without finishing stops
// after the frame being encoded and leaves the sink unfinished.
class EncoderThread {
public:
    static constexpr std::size_t kDefaultBuffers = 3;

    EncoderThread(std::unique_ptr<FrameSink> sink, int width, int height,
                  std::size_t buffers = kDefaultBuffers);
    ~EncoderThread();
    EncoderThread(const EncoderThread&) = delete;
    EncoderThread& operator=(const EncoderThread&) = delete;

    // A buffer for the next frame; none while every buffer is queued or being encoded.
    std::optional<BgraFrame> takeBuffer();
    // Queues a filled buffer as frame `index`.
    void submit(BgraFrame frame, std::int64_t index);
    // Finishes the file once the queued frames are encoded.
    void finish();

    // The first error of the sink; none while all is well.
    ExportStatus failure() const;
    // Whether the finish has completed (successfully or not, see failure()).
    bool finished() const;

private:
    struct Job {
        BgraFrame frame;
        std::int64_t index = 0;
    };

    void run();

    std::unique_ptr<FrameSink> sink_;
    int width_;
    int height_;
    std::size_t capacity_;
    std::size_t allocated_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<BgraFrame> free_;
    std::deque<Job> queue_;
    bool finishing_ = false;
    bool finished_ = false;
    bool abandoned_ = false;
    ExportStatus failure_;
    std::thread thread_;
};

}  // namespace tess
