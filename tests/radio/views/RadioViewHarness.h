#pragma once

#include "RadioFakes.h"

#include "radio/RadioScreenAudio.h"
#include "radio/views/RadioViewServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace tess::testing {

// Widgets by what assistive technology reads: the accessible name, or a label's text.
template <class T = QWidget>
T* named(const QWidget* root, const QString& name) {
    for (T* widget : root->findChildren<T*>()) {
        if (widget->accessibleName() == name) {
            return widget;
        }
    }
    return nullptr;
}

// Whether `root` shows a widget named `name` (by accessible name or label text).
inline bool shows(const QWidget* root, const QString& name) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root)) {
            continue;
        }
        if (widget->accessibleName() == name) {
            return true;
        }
        if (auto* label = qobject_cast<QLabel*>(widget);
            label != nullptr && label->text() == name) {
            return true;
        }
    }
    return false;
}

inline QString text(const char* value) {
    return QString::fromUtf8(value);
}

// A controller over fake audio, library and analysis, with the desktop answered by the test: a
// scripted folder panel and a developer switch.
class RadioViewHarness : public RadioHarness {
public:
    RadioViewHarness() {
        make();
        limitVisualizers(activeScenes(3));
        services.chooseFolder = [this](QWidget*, const RadioViewServices::FolderRequest& request) {
            panelRequests.push_back(request);
            return panelAnswer;
        };
        services.developerMode = [this] { return developer; };
    }

    // Answers the song Radio waits for: its download, then its analysis.
    void deliverSong() {
        deliverFirst();
        while (!preparer.pending.empty()) {
            preparer.finish(0);
            settle();
        }
    }

    RadioViewServices services;
    bool developer = false;
    std::optional<std::filesystem::path> panelAnswer;
    std::vector<RadioViewServices::FolderRequest> panelRequests;
};

// The Radio screen's view of the fake audio controller Radio plays through. The fake has no
// signals: tests announce its changes.
class FakeScreenAudio : public RadioScreenAudio {
public:
    explicit FakeScreenAudio(FakeRadioAudio& audio) : audio_(audio) {}

    bool isPlaying() const override { return audio_.playing; }
    double progress() const override { return audio_.progressValue; }
    double playbackSeconds() const override { return audio_.seconds; }
    double duration() const override { return audio_.songDuration; }

    // The play state may have changed.
    void announcePlayState() { Q_EMIT isPlayingChanged(); }
    // One tick of the audio clock.
    void tick() { Q_EMIT visualizationUpdated(); }

private:
    FakeRadioAudio& audio_;
};

// A catalogue whose songs have these titles and lengths, ids unique.
inline RadioCatalog catalogueOf(const std::vector<std::pair<std::string, double>>& songs) {
    RadioCatalog catalog = makeCatalogue(static_cast<int>(songs.size()));
    for (std::size_t i = 0; i < songs.size(); ++i) {
        char id[64];
        std::snprintf(id, sizeof id, "%08u-1111-4222-8333-444444444444",
                      static_cast<unsigned>(i + 1) % 100000000u);
        catalog.tracks[i].id = id;
        catalog.tracks[i].title = songs[i].first;
        catalog.tracks[i].duration = songs[i].second;
    }
    return catalog;
}

}  // namespace tess::testing
