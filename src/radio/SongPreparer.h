#pragma once

#include "audio/PreparedSoundtrack.h"
#include "radiolibrary/CancelToken.h"
#include "radiolibrary/RadioLibrary.h"

#include <filesystem>
#include <functional>
#include <memory>

class QThreadPool;

namespace tess {

class MainLoop;

// Opens and analyses a whole song off the main thread. The result comes back on the main loop;
// a cancelled request stops its decoding and analysis at the next block and never reports.
class SongPreparer {
public:
    // `waiting`: the song the listener waits for; `ahead`: the next song, prepared while the
    // current one plays.
    enum class Priority { waiting, ahead };
    using Done = std::function<void(PreparedSoundtrack::Result)>;

    virtual ~SongPreparer() = default;
    virtual RadioRequest prepare(const std::filesystem::path& file, Priority priority,
                                 Done done) = 0;
};

// Analyses on a small pool of worker threads, so that fast skipping queues analyses instead of
// running them all at once; the song waited for is taken before songs prepared ahead.
class ThreadPoolSongPreparer final : public SongPreparer {
public:
    static constexpr int kThreads = 2;

    explicit ThreadPoolSongPreparer(MainLoop& loop);
    ~ThreadPoolSongPreparer() override;

    RadioRequest prepare(const std::filesystem::path& file, Priority priority, Done done) override;

private:
    MainLoop& loop_;
    std::shared_ptr<bool> alive_;
    std::unique_ptr<QThreadPool> pool_;
};

}  // namespace tess
