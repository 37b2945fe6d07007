#include "studio/views/TimelineSheets.h"

#include "platform/views/SheetHost.h"
#include "studio/StudioStore.h"
#include "studio/views/CommonSettingsSheet.h"
#include "studio/views/StudioTimelineView.h"
#include "studio/views/StudioViewStrings.h"
#include "studio/views/TimelineCapacityAlert.h"
#include "studio/views/TimelineRandomizationSheet.h"

namespace tess {
namespace {

namespace s = studio_view_strings;

}  // namespace

TimelineSheets::TimelineSheets(TimelineSheetParts parts, QWidget* editor)
    : QObject(editor), parts_(std::move(parts)), editor_(editor) {}

TimelineSheets* TimelineSheets::attach(StudioTimelineView& view, TimelineSheetParts parts) {
    parts.closePickers = [&view] {
        view.setChoosingSegment(std::nullopt);
        view.setFavoritesSegment(std::nullopt);
    };
    parts.changeAllBars = [&view](std::int64_t bars) { view.changeBars(bars, std::nullopt); };
    auto* sheets = new TimelineSheets(std::move(parts), &view);
    sheets->setExporting(view.exporting());
    connect(&view, &StudioTimelineView::randomizeTimelineRequested, sheets,
            &TimelineSheets::openRandomization);
    connect(&view, &StudioTimelineView::applyToAllRequested, sheets,
            &TimelineSheets::openCommonSettings);
    connect(&view, &StudioTimelineView::exportingChanged, sheets, &TimelineSheets::setExporting);
    return sheets;
}

TimelineRandomizationSheet* TimelineSheets::randomizationSheet() const {
    return randomization_.data();
}

CommonSettingsSheet* TimelineSheets::commonSettingsSheet() const {
    return commonSettings_.data();
}

TimelineCapacityAlert* TimelineSheets::capacityAlert() const {
    return alert_.data();
}

void TimelineSheets::setExporting(bool exporting) {
    exporting_ = exporting;
    if (randomization_) {
        randomization_->setExporting(exporting);
    }
    if (commonSettings_) {
        commonSettings_->setExporting(exporting);
    }
}

void TimelineSheets::openRandomization() {
    if (randomization_) {
        return;
    }
    randomization_ = new TimelineRandomizationSheet(parts_, exporting_);
    connect(randomization_, &TimelineRandomizationSheet::cancelled, this,
            &TimelineSheets::closeRandomization);
    connect(randomization_, &TimelineRandomizationSheet::randomizeRequested, this,
            &TimelineSheets::randomize);
    SheetHost* host = watchedHost();
    host->present(randomization_);
    host->dismissOnOutsideClick(randomization_, [this] { closeRandomization(); });
}

void TimelineSheets::closeRandomization() {
    if (randomization_) {
        SheetHost::of(editor_)->dismiss(randomization_);
        randomization_.clear();
    }
}

void TimelineSheets::randomize(TimelineRandomization choice) {
    // The sheet closes before anything changes.
    closeRandomization();
    switch (choice.run(parts_.studio, parts_.audio, parts_.render, parts_.closePickers)) {
        case TimelineRandomization::Outcome::noBeatGrid:
            parts_.report(s::qs(s::kRandomBarsNeedBeatGrid));
            break;
        case TimelineRandomization::Outcome::barsRefused:
            parts_.report(s::qs(s::kRandomBarsRefused));
            break;
        case TimelineRandomization::Outcome::notEnoughVisualizers:
            showCapacityAlert();
            break;
        case TimelineRandomization::Outcome::nothingToDo:
        case TimelineRandomization::Outcome::done:
            break;
    }
}

void TimelineSheets::showCapacityAlert() {
    if (alert_) {
        return;
    }
    alert_ = new TimelineCapacityAlert(parts_.studio, parts_.library);
    watchedHost()->present(alert_);
    // Without an outside-click action, Escape closes the alert like its "OK" and a click beside
    // it does nothing.
    connect(alert_, &TimelineCapacityAlert::closeRequested, this, [this] {
        SheetHost::of(editor_)->dismiss(alert_);
        alert_.clear();
    });
}

void TimelineSheets::report(const char* line) const {
    if (parts_.report) {
        parts_.report(s::qs(line));
    }
}

void TimelineSheets::openCommonSettings() {
    if (commonSettings_) {
        return;
    }
    form_.prefill(parts_.studio.barsPerSection(), parts_.render);
    commonSettings_ = new CommonSettingsSheet(parts_, form_, exporting_);
    connect(commonSettings_, &CommonSettingsSheet::cancelled, this,
            &TimelineSheets::closeCommonSettings);
    connect(commonSettings_, &CommonSettingsSheet::applyRequested, this,
            &TimelineSheets::applyCommonSettings);
    SheetHost* host = watchedHost();
    host->present(commonSettings_);
    host->dismissOnOutsideClick(commonSettings_, [this] { closeCommonSettings(); });
}

void TimelineSheets::closeCommonSettings() {
    if (commonSettings_) {
        SheetHost::of(editor_)->dismiss(commonSettings_);
        commonSettings_.clear();
    }
}

void TimelineSheets::applyCommonSettings() {
    if (form_.includeBars && parts_.changeAllBars) {
        parts_.changeAllBars(form_.commonBars);
    }
    // Called even with nothing to write: the store then changes nothing.
    parts_.studio.applyCommonSettings(form_.settings(), parts_.render);
    closeCommonSettings();
}

SheetHost* TimelineSheets::watchedHost() {
    // The editor's window may change while the editor lives, so the host is found on each use.
    SheetHost* host = SheetHost::of(editor_);
    connect(host, &SheetHost::sheetDismissed, this, &TimelineSheets::sheetDismissed,
            Qt::UniqueConnection);
    return host;
}

void TimelineSheets::sheetDismissed(QWidget* sheet) {
    // A sheet closed by any means (Escape, its window closing) can be opened again at once.
    if (sheet == randomization_) {
        randomization_.clear();
    } else if (sheet == alert_) {
        alert_.clear();
    } else if (sheet == commonSettings_) {
        commonSettings_.clear();
    }
}

}  // namespace tess
