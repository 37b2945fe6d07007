#pragma once

#include "library/ProjectMPresets.h"
#include "platform/MainLoop.h"
#include "platform/SettingsStore.h"
#include "radio/RadioAudio.h"
#include "radio/RadioController.h"
#include "radio/RadioSongSource.h"
#include "radio/SongPreparer.h"
#include "visuals/RandomSource.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tess::testing {

// The audio controller as Radio sees it, recording what Radio asks of it. Section plans cut the
// installed song into sections of `beatsPerSection` half-second beats.
class FakeRadioAudio final : public RadioAudio {
public:
    bool available = true;
    std::optional<std::filesystem::path> url;
    std::optional<Bookmark> bookmark;
    QString currentTitle = "Add a soundtrack";
    double progressValue = 0;
    double seconds = 0;
    double songDuration = 0;
    bool playing = false;
    bool loop = true;
    float volumeValue = 0.7f;
    std::function<void()> finished;
    std::shared_ptr<const PreparedSoundtrack> installed;
    bool installSucceeds = true;
    bool loadSucceeds = true;
    double installedDuration = 32;
    std::vector<std::string> calls;

    bool isAvailable() const override { return available; }
    std::optional<std::filesystem::path> selectedURL() const override { return url; }
    std::optional<Bookmark> soundtrackBookmark() const override { return bookmark; }
    QString title() const override { return currentTitle; }
    double progress() const override { return progressValue; }
    double playbackSeconds() const override { return seconds; }
    double duration() const override { return songDuration; }
    bool isPlaying() const override { return playing; }
    bool loopEnabled() const override { return loop; }
    void setLoopEnabled(bool enabled) override { loop = enabled; }
    float volume() const override { return volumeValue; }
    void setVolume(float volume) override { volumeValue = volume; }
    void setOnSoundtrackFinished(std::function<void()> handler) override {
        finished = std::move(handler);
    }
    std::shared_ptr<const PreparedSoundtrack> retainedSoundtrack() const override {
        return installed;
    }
    bool install(std::shared_ptr<const PreparedSoundtrack> soundtrack,
                 const QString& newTitle) override {
        calls.push_back("install " + newTitle.toStdString());
        playing = false;
        if (!installSucceeds) {
            return false;
        }
        installed = std::move(soundtrack);
        url = installed->url();
        currentTitle = newTitle;
        songDuration = installedDuration;
        progressValue = 0;
        seconds = 0;
        return true;
    }
    bool load(const std::filesystem::path& file, const std::optional<Bookmark>&) override {
        calls.push_back("load " + file.string());
        if (!loadSucceeds) {
            return false;
        }
        url = file;
        return true;
    }
    void clear() override {
        calls.push_back("clear");
        url.reset();
        installed.reset();
        currentTitle = "Add a soundtrack";
    }
    void pause() override { playing = false; }
    void stop() override {
        calls.push_back("stop");
        playing = false;
    }
    void playFullSoundtrack() override {
        if (url) {
            playing = true;
        }
    }
    void seek(double fraction) override {
        progressValue = std::clamp(fraction, 0.0, 1.0);
        seconds = progressValue * songDuration;
        calls.push_back("seek");
    }
    std::optional<SongSegmentation> segmentPlan(int beatsPerSection) override {
        if (!url || songDuration <= 0) {
            return std::nullopt;
        }
        SongSegmentation plan;
        plan.bpm = 120;
        const double span = beatsPerSection * 0.5;
        for (double t = 0; t < songDuration - 1e-9; t += span) {
            plan.boundaries.push_back(t);
        }
        plan.boundaries.push_back(songDuration);
        return plan;
    }

    // Moves the playhead as playing would.
    void moveTo(double time) {
        seconds = time;
        progressValue = songDuration > 0 ? time / songDuration : 0;
    }
};

// A request the test answers when it chooses.
template <class T>
struct PendingRequest {
    QUrl url;
    std::string track;  // the track id, for audio requests
    RadioLibrary::Done<T> done;
    CancelTokenPtr token;
};

// The radio library with results the test releases in the order it chooses.
class FakeSongSource final : public RadioSongSource {
public:
    std::vector<PendingRequest<RadioCatalog>> catalogues;
    std::vector<PendingRequest<RadioStationDirectory>> directories;
    std::vector<PendingRequest<CompleteCatalog>> completes;
    std::vector<PendingRequest<QUrl>> audio;
    std::vector<PendingRequest<PersonalImport>> imports;
    std::vector<QUrl> removedCopies;

    RadioRequest catalog(const QUrl& url, Done<RadioCatalog> done) override {
        return add(catalogues, url, {}, std::move(done));
    }
    RadioRequest stations(const QUrl& url, Done<RadioStationDirectory> done) override {
        return add(directories, url, {}, std::move(done));
    }
    RadioRequest completeCatalog(const QUrl& url, Done<CompleteCatalog> done) override {
        return add(completes, url, {}, std::move(done));
    }
    RadioRequest localAudio(const RadioTrack& track, const QUrl& catalogURL,
                            Done<QUrl> done) override {
        return add(audio, catalogURL, track.id, std::move(done));
    }
    RadioRequest importMusicFolder(const std::filesystem::path& folder,
                                   const std::filesystem::path&,
                                   Done<PersonalImport> done) override {
        return add(imports, QUrl::fromLocalFile(QString::fromStdString(folder.string())), {},
                   std::move(done));
    }
    void removePersonalCopy(const std::optional<QUrl>& catalog,
                            const std::filesystem::path&) override {
        if (catalog) {
            removedCopies.push_back(*catalog);
        }
    }

    // Answers the request at `index` of `list` (taken out first, so the answer may add more).
    template <class T>
    static void answer(std::vector<PendingRequest<T>>& list, std::size_t index,
                       RadioResult<T> result) {
        ASSERT_LT(index, list.size());
        auto request = std::move(list[index]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        request.done(std::move(result));
    }

private:
    template <class T>
    static RadioRequest add(std::vector<PendingRequest<T>>& list, const QUrl& url,
                            std::string track, Done<T> done) {
        auto token = std::make_shared<CancelToken>();
        list.push_back({url, std::move(track), std::move(done), token});
        return RadioRequest(token);
    }
};

// Analyses that finish when the test says.
class FakePreparer final : public SongPreparer {
public:
    struct Pending {
        std::filesystem::path file;
        Priority priority;
        Done done;
        CancelTokenPtr token;
    };
    std::vector<Pending> pending;

    RadioRequest prepare(const std::filesystem::path& file, Priority priority, Done done) override {
        auto token = std::make_shared<CancelToken>();
        pending.push_back({file, priority, std::move(done), token});
        return RadioRequest(token);
    }

    void finish(std::size_t index, bool succeeds = true) {
        ASSERT_LT(index, pending.size());
        auto job = std::move(pending[index]);
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(index));
        if (succeeds) {
            job.done(
                std::make_shared<const PreparedSoundtrack>(job.file, nullptr, nullptr, nullptr));
        } else {
            job.done(PreparedSoundtrack::Result(
                Unexpected(SoundtrackError{"This file has no audio samples."})));
        }
    }
};

// `count` native scenes that are not retired, from the `skip`-th on.
std::vector<int> activeScenes(int count, int skip = 0);

// A catalogue of `count` songs "Song 1"… at an HTTPS address.
RadioCatalog makeCatalogue(int count, const std::string& title = "Test Radio");
// The local file the fake library hands out for a track.
QUrl localFileFor(const std::string& trackId);

// Everything a controller needs, faked, with the controller built on demand.
class RadioHarness {
public:
    RadioHarness();
    ~RadioHarness();

    RadioController& make(std::optional<std::string> info = std::nullopt);
    RadioController& radio() { return *radio_; }
    FakeRadioAudio& audio() { return *audio_; }

    // Runs the loop's posted tasks and Qt's queued calls.
    void settle();
    // Loads `catalog` as a bare catalogue at kCatalogURL and answers the request.
    void loadBare(const RadioCatalog& catalog);
    // Answers every audio request and analysis that is waiting for `trackId`.
    void deliver(const std::string& trackId);
    // Answers the first waiting audio request and its analysis.
    void deliverFirst();
    // Limits the visualizer pool to exactly these scenes, made the favorites.
    void limitVisualizers(const std::vector<int>& scenes);

    static QUrl catalogURL() { return QUrl("https://radio.test/library/catalog.json"); }
    static QUrl stationsURL() { return QUrl("https://radio.test/library/stations.json"); }

    std::unique_ptr<SettingsStore> store = SettingsStore::inMemory();
    ManualMainLoop loop;
    FakeSongSource library;
    FakePreparer preparer;
    SystemRandomSource random{42};

private:
    struct Presets;
    std::unique_ptr<Presets> presets_;
    FakeRadioAudio* audio_ = nullptr;
    std::unique_ptr<RadioController> radio_;

public:
    ProjectMPresets& presets();
};

}  // namespace tess::testing
