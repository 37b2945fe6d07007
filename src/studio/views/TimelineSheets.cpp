#include "studio/views/TimelineSheets.h"

#include "platform/views/SheetHost.h"
#include "studio/views/StudioSheetStrings.h"
#include "studio/views/TimelineCapacityAlert.h"
#include "studio/views/TimelineRandomizationSheet.h"

namespace tess {
namespace {

namespace s = studio_sheet_strings;

}  // namespace

TimelineSheets::TimelineSheets(TimelineSheetParts parts, QWidget* editor)
    : QObject(editor), parts_(std::move(parts)), editor_(editor) {}

void TimelineSheets::setExporting(bool exporting) {
    exporting_ = exporting;
    if (randomization_) {
        randomization_->setExporting(exporting);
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
    }
}

}  // namespace tess
