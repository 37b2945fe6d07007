/*
 * Declares the audio surface Radio uses as an abstract interface, so RadioController can drive
 * either the real adapter or a test fake, plus one implementation over the application's
 * AudioController. The interface covers the user's selected soundtrack and its bookmark, the
 * transport (play, pause, stop, seek, loop, volume), installing or loading a song, and the section
 * plan of the installed song. The adapter holds its controller through a QPointer, so callers
 * check isAvailable() before the other calls.
 */
#pragma once

#include "audio/AudioController.h"
#include "audio/PreparedSoundtrack.h"
#include "audio/SecurityScopedAccess.h"
#include "audio/SongSegmentation.h"

#include <QPointer>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace tess {

// What Radio asks of the shared audio controller: reading and setting aside the user's
// soundtrack, installing songs, the transport and the section plan of the installed song.
// Tests drive Radio through a fake of it.
class RadioAudio {
public:
    // Virtual so that RadioController's std::unique_ptr<RadioAudio> destroys the concrete adapter
    // or fake it was given through attach().
    virtual ~RadioAudio() = default;

    // Whether the audio controller still exists; every other call needs it.
    virtual bool isAvailable() const = 0;

    virtual std::optional<std::filesystem::path> selectedURL() const = 0;
    virtual std::optional<Bookmark> soundtrackBookmark() const = 0;
    virtual QString title() const = 0;
    virtual double progress() const = 0;
    virtual double playbackSeconds() const = 0;
    virtual double duration() const = 0;
    virtual bool isPlaying() const = 0;
    virtual bool loopEnabled() const = 0;
    virtual void setLoopEnabled(bool enabled) = 0;
    virtual float volume() const = 0;
    virtual void setVolume(float volume) = 0;
    virtual void setOnSoundtrackFinished(std::function<void()> handler) = 0;

    virtual std::shared_ptr<const PreparedSoundtrack> retainedSoundtrack() const = 0;
    virtual bool install(std::shared_ptr<const PreparedSoundtrack> soundtrack,
                         const QString& title) = 0;
    virtual bool load(const std::filesystem::path& url,
                      const std::optional<Bookmark>& bookmark) = 0;
    virtual void clear() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void playFullSoundtrack() = 0;
    virtual void seek(double fraction) = 0;
    virtual std::optional<SongSegmentation> segmentPlan(int beatsPerSection) = 0;
};

// The application's audio controller, held weakly.
class AudioControllerRadioAudio final : public RadioAudio {
public:
    // Keeps only a guarded pointer to `audio`; the controller's lifetime stays with its owner.
    explicit AudioControllerRadioAudio(AudioController& audio);

    bool isAvailable() const override;
    std::optional<std::filesystem::path> selectedURL() const override;
    std::optional<Bookmark> soundtrackBookmark() const override;
    QString title() const override;
    double progress() const override;
    double playbackSeconds() const override;
    double duration() const override;
    bool isPlaying() const override;
    bool loopEnabled() const override;
    void setLoopEnabled(bool enabled) override;
    float volume() const override;
    void setVolume(float volume) override;
    void setOnSoundtrackFinished(std::function<void()> handler) override;
    std::shared_ptr<const PreparedSoundtrack> retainedSoundtrack() const override;
    bool install(std::shared_ptr<const PreparedSoundtrack> soundtrack,
                 const QString& title) override;
    bool load(const std::filesystem::path& url, const std::optional<Bookmark>& bookmark) override;
    void clear() override;
    void pause() override;
    void stop() override;
    void playFullSoundtrack() override;
    void seek(double fraction) override;
    std::optional<SongSegmentation> segmentPlan(int beatsPerSection) override;

    // Raw access to the wrapped controller; this returns null once the AudioController has been
    // destroyed.
    AudioController* controller() const { return audio_.data(); }

private:
    // QPointer resets itself to null when the AudioController QObject is destroyed, so this
    // adapter never dangles and never keeps the controller alive.
    QPointer<AudioController> audio_;
};

}  // namespace tess
