#pragma once

#include "audio/PreparedSoundtrack.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

namespace tess {

class AudioController;

// Loads the built-in song the first time the main window shows, when no soundtrack is chosen by
// then. The whole-file analysis runs on a worker thread so the window stays responsive; the
// prepared song is installed on the main thread, unless a soundtrack was chosen meanwhile.
// Destroying the loader (or cancel()) waits for the worker and drops its result, so no analysis
// outlives the controllers it would touch.
class BuiltInSongLoader : public QObject {
    Q_OBJECT

public:
    using Locator = std::function<std::optional<std::filesystem::path>()>;

    // `locate` finds the song; the audio controller's locator when empty.
    explicit BuiltInSongLoader(AudioController& audio, Locator locate = {},
                               QObject* parent = nullptr);
    ~BuiltInSongLoader() override;

    // The first call starts the load (if no soundtrack is chosen and the song exists); later calls
    // do nothing.
    void start();
    // Waits for a running analysis and discards it.
    void cancel();
    bool isBusy() const { return busy_; }

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    void finish(unsigned generation, const std::filesystem::path& song,
                const PreparedSoundtrack::Result& prepared);
    void setBusy(bool busy);

    AudioController& audio_;
    Locator locate_;
    bool started_ = false;
    bool busy_ = false;
    unsigned generation_ = 0;
    std::thread worker_;
};

}  // namespace tess
