#pragma once

#include "audio/AudioOutput.h"
#include "audio/PreparedSoundtrack.h"
#include "audio/SecurityScopedAccess.h"
#include "audio/SongSegmentation.h"
#include "values/AudioFeatures.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tess {

class LoopTimer;
class MainLoop;

// The one object through which the application plays its soundtrack and learns what the music
// does at the current instant. Lives on the main thread for the whole run.
//
// Slow state is published as properties with change signals. The values that change sixty times
// a second (position, progress, the features of the instant) are plain values; one
// visualizationUpdated() per update tells their readers to look.
class AudioController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString selectedURL READ selectedURLText NOTIFY selectedURLChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QVariant previewSectionStart READ previewSectionStartValue NOTIFY
                   previewSectionStartChanged)
    Q_PROPERTY(bool loopEnabled READ loopEnabled WRITE setLoopEnabled NOTIFY loopEnabledChanged)
    Q_PROPERTY(float volume READ volume WRITE setVolume NOTIFY volumeChanged)

public:
    static constexpr double kTickInterval = 1.0 / 60.0;

    AudioController(MainLoop& loop, std::unique_ptr<AudioOutput> output, QObject* parent = nullptr);
    ~AudioController() override;

    // Published state ---------------------------------------------------------------------------
    const std::optional<std::filesystem::path>& selectedURL() const { return selectedURL_; }
    QString selectedURLText() const;
    QString title() const { return title_; }
    double duration() const { return duration_; }
    bool isPlaying() const { return isPlaying_; }
    QString status() const { return status_; }
    std::optional<double> previewSectionStart() const { return previewSectionStart_; }
    QVariant previewSectionStartValue() const;
    bool loopEnabled() const { return loopEnabled_; }
    void setLoopEnabled(bool enabled);
    float volume() const { return volume_; }
    // Stores the value as given; the output gain is the value limited to 0…1 (NaN gives 0).
    void setVolume(float volume);

    // Per-tick values (plain; read them on visualizationUpdated) --------------------------------
    double progress = 0;
    double playbackSeconds = 0;
    // The music at the playhead: silence while stopped, without a soundtrack or after an analysis
    // failure.
    const AudioFeatures& features() const { return features_; }

    // Called when the whole song ends while playing; while set, the song does not loop.
    std::function<void()> onSoundtrackFinished;
    // Read-only bookmark of the installed soundtrack; none for the built-in song.
    std::optional<Bookmark> soundtrackBookmark;

    // Operations --------------------------------------------------------------------------------
    void stop();
    void clear();
    // The section plan for a section length in beats, which the Studio counts in 64 bits: lengths
    // beyond what the analysis plans with span the whole song anyway, so they are capped there.
    std::optional<SongSegmentation> segmentPlan(std::int64_t beatsPerSection = 16);
    // Resolves the bookmark (else `url`), then opens and analyses the file without installing it.
    // A failure shows in the status as "Cannot open soundtrack: " and the reason, as load()'s does.
    PreparedSoundtrack::Result prepare(const std::filesystem::path& url,
                                       const std::optional<Bookmark>& bookmark);
    std::vector<float> visualizationPCM(double time);

    bool loadDefaultSoundtrackIfNeeded();
    bool load(const std::filesystem::path& url, const std::optional<Bookmark>& bookmark);
    bool install(std::shared_ptr<const PreparedSoundtrack> soundtrack,
                 const std::optional<QString>& title = std::nullopt);
    std::shared_ptr<const PreparedSoundtrack> retainedSoundtrack() const;

    void playPause();
    void pause();
    void playFullSoundtrack();
    void seek(double fraction);
    void playSection(double start, double end, bool restart = false);
    void selectSection(double start, double end);
    void seekToSection(double start);

    // The tick: the timer runs it sixty times a second while the soundtrack plays, and only
    // then; pausing runs it once.
    void updateProgress(bool fromTimer);

    // The frames a Studio section plays, for rate and length of the installed file.
    static std::int64_t sectionStartFrame(double start, double rate, std::int64_t length);
    static std::int64_t sectionEndFrame(double end, double rate, std::int64_t length);

    // Where the built-in song is looked for; tests replace it.
    std::function<std::optional<std::filesystem::path>()> bundledSoundtrackLocator;

Q_SIGNALS:
    void selectedURLChanged();
    void titleChanged();
    void durationChanged();
    void isPlayingChanged();
    void statusChanged();
    void previewSectionStartChanged();
    void loopEnabledChanged();
    void volumeChanged();
    void visualizationUpdated();

private:
    struct CompletionContext {
        std::uint64_t token;
        std::int64_t start;
        std::optional<std::int64_t> end;
    };

    bool startPlaybackEngine();
    void schedule(std::int64_t start, bool playing, std::optional<std::int64_t> end = std::nullopt);
    void segmentFinished(const CompletionContext& context);
    void seekFrame(std::int64_t frame);
    void analyze(std::int64_t frame);
    void silenceFeatures(bool keepMotionClock);
    double rate() const;
    std::int64_t length() const;
    bool validSection(double start, double end) const;

    void setSelectedURL(std::optional<std::filesystem::path> url);
    void setTitle(const QString& title);
    void setDuration(double duration);
    void setIsPlaying(bool playing);
    void setStatus(const QString& status);
    void setPreviewSection(std::optional<double> start, std::optional<double> end);

    MainLoop& loop_;
    std::unique_ptr<AudioOutput> output_;
    std::unique_ptr<LoopTimer> timer_;
    std::shared_ptr<AudioController*> alive_;

    std::optional<std::filesystem::path> selectedURL_;
    QString title_;
    double duration_ = 0;
    bool isPlaying_ = false;
    QString status_;
    std::optional<double> previewSectionStart_;
    std::optional<double> previewSectionEnd_;
    bool loopEnabled_ = true;
    float volume_ = 0.7f;

    std::shared_ptr<const PcmStore> file_;
    std::shared_ptr<SoundtrackAnalyzer> analyzer_;
    AudioFeatures features_;
    std::int64_t segmentStart_ = 0;
    std::uint64_t generation_ = 0;
    bool attemptedDefaultSoundtrack_ = false;
    std::shared_ptr<SecurityScopedAccess> soundtrackAccess_;
};

}  // namespace tess
