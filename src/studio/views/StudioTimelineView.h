#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "studio/views/SectionCard.h"

class QLabel;
class QVBoxLayout;

namespace tess {

class AudioController;
class MainLoop;
class Popover;
class ProjectMPresets;
class RenderState;
class ScenePickerSheet;
class StudioButton;
class StudioFavoritesPicker;
class StudioStore;
class TimelineStrip;
class UpdateThrottle;

// The Studio timeline editor, the band under the canvas while Studio mode is on: a header with
// the section count, the tempo and the timeline's buttons, and the strip of section cards. It
// owns no timeline data: every edit is an operation of the Studio store, followed, where playback
// matters, by one of the audio controller.
//
// Its own state is which section's scene picker sheet and which section's favorites popover are
// open; opening one closes the other, and a change of the selected section closes the popover
// and a picker opened for another section. The randomization and apply-to-all sheets belong to
// whoever answers randomizeTimelineRequested() and applyToAllRequested().
class StudioTimelineView : public QWidget {
    Q_OBJECT
public:
    struct Sources {
        StudioStore& studio;
        RenderState& render;
        AudioController& audio;
        ProjectMPresets& library;
        // The clock of the progress bar's bounded redraw.
        MainLoop& loop;
    };

    // The progress of the selected card redraws at most once per interval.
    static constexpr auto kProgressInterval = std::chrono::milliseconds(33);

    // `present` starts the full-screen presentation of the timeline.
    StudioTimelineView(Sources sources, std::function<void()> present, QWidget* parent = nullptr);
    ~StudioTimelineView() override;

    // The models the editor works on.
    const Sources& sources() const { return sources_; }

    // While a video exports every control of the editor and its sheets is disabled.
    bool exporting() const { return exporting_; }
    void setExporting(bool exporting);
    // 0 with room to spare, up to 1 when the window is short: tightens vertical spacing.
    double compactness() const { return compactness_; }
    void setCompactness(double compactness);

    // Seconds as "m:ss" (see playbackTimeText).
    static QString time(double seconds);

    // The editor's one way to change section lengths: one section (`index`) or every section
    // (none). The count is clamped to 1...the largest bar count; asking a section for the length
    // it has changes nothing. Otherwise playback pauses (a looping section keeps its place),
    // open pickers close and the store re-cuts the timeline on the one-bar beat grid, then the
    // section under the playhead goes live. A change that cannot be made says so in notice().
    void changeBars(std::int64_t bars, std::optional<int> index);

    std::optional<int> choosingSegment() const { return choosingSegment_; }
    void setChoosingSegment(std::optional<int> index);
    std::optional<int> favoritesSegment() const { return favoritesSegment_; }
    void setFavoritesSegment(std::optional<int> index);

    // Parts, for the main window and tests.
    QLabel* countLabel() const { return count_; }
    QLabel* tempoLabel() const { return tempo_; }
    QLabel* emptyHint() const { return hint_; }
    StudioButton* randomizeTimelineButton() const { return randomizeTimeline_; }
    StudioButton* applyToAllButton() const { return applyToAll_; }
    StudioButton* presentButton() const { return present_; }
    TimelineStrip* strip() const { return strip_; }
    ScenePickerSheet* scenePicker() const;
    StudioFavoritesPicker* favoritesPicker() const;
    Popover* favoritesPopover() const;

    // What the card of section `index` shows.
    SectionCardState cardState(int index) const;

Q_SIGNALS:
    // "Randomize timeline" asks for the randomization sheet.
    void randomizeTimelineRequested();
    // "Apply to all" asks for the apply-to-all sheet.
    void applyToAllRequested();
    // A message for the status line: an edit that could not be made.
    void notice(const QString& message);
    void exportingChanged(bool exporting);
    void choosingSegmentChanged();
    void favoritesSegmentChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    void connectCard(SectionCard* card);
    void refreshHeader();
    void refreshTimeline();
    void refreshCards();
    void selectionChanged();
    void centreSelection();
    void progressTick();

    // Card actions.
    void select(int index);
    void step(int step);
    void loop(int index);
    void chooseVisualizer(int index);
    void randomizeSection(int index, bool lookOnly);
    void toggleFavorites(int index);

    // Pickers.
    void syncScenePicker();
    void syncFavoritesPopover();
    void chooseScene(int scene, int index);
    void chooseFavorite(int scene, int index);

    Sources sources_;
    std::function<void()> presentAction_;
    bool exporting_ = false;
    double compactness_ = 0;
    std::optional<int> choosingSegment_;
    std::optional<int> favoritesSegment_;

    QVBoxLayout* column_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* tempo_ = nullptr;
    StudioButton* randomizeTimeline_ = nullptr;
    StudioButton* applyToAll_ = nullptr;
    StudioButton* present_ = nullptr;
    QLabel* hint_ = nullptr;
    TimelineStrip* strip_ = nullptr;
    QPointer<ScenePickerSheet> scenePicker_;
    QPointer<Popover> favoritesPopover_;
    QPointer<StudioFavoritesPicker> favoritesPicker_;
    std::unique_ptr<UpdateThrottle> progressThrottle_;
};

}  // namespace tess
