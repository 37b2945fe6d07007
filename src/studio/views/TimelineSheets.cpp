/*
 * Coordinates the timeline editor's sheets. attach builds the shared parts from the view's sources
 * and connects the header's signals. Each open call builds a sheet only while its QPointer slot is
 * empty, connects the sheet's signals back here, and hands sheet and slot to the window's
 * SheetHost. Closing uses forgetAndDismiss on that slot, which lets the next open build a fresh
 * sheet. The export flag is cached and pushed to any live sheet, and the common-settings form
 * outlives its sheets.
 */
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

TimelineSheets* TimelineSheets::attach(StudioTimelineView& view,
                                       std::function<void(const QString&)> report) {
    const StudioTimelineView::Sources& sources = view.sources();
    TimelineSheetParts parts{
        .studio = sources.studio,
        .render = sources.render,
        .audio = sources.audio,
        .library = sources.library,
        .closePickers =
            [&view] {
                view.setChoosingSegment(std::nullopt);
                view.setFavoritesSegment(std::nullopt);
            },
        .report = std::move(report),
        .changeAllBars = [&view](std::int64_t bars) { view.changeBars(bars, std::nullopt); }};
    auto* sheets = new TimelineSheets(std::move(parts), &view);
    // Seeds the export state before any signal arrives, so a sheet opened during an export starts
    // disabled.
    sheets->setExporting(view.exporting());
    connect(&view, &StudioTimelineView::randomizeTimelineRequested, sheets,
            &TimelineSheets::openRandomization);
    connect(&view, &StudioTimelineView::applyToAllRequested, sheets,
            &TimelineSheets::openCommonSettings);
    connect(&view, &StudioTimelineView::exportingChanged, sheets, &TimelineSheets::setExporting);
    return sheets;
}

TimelineRandomizationSheet* TimelineSheets::randomizationSheet() const {
    // Null while the sheet is not shown, because the QPointer empties once the sheet is gone.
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
    // Only sheets that are currently up are updated; later ones read exporting_ when built.
    if (randomization_) {
        randomization_->setExporting(exporting);
    }
    if (commonSettings_) {
        commonSettings_->setExporting(exporting);
    }
}

void TimelineSheets::openRandomization() {
    // A second request while the sheet shows changes nothing; the options keep their current
    // states.
    if (randomization_) {
        return;
    }
    auto* sheet = new TimelineRandomizationSheet(parts_, exporting_);
    connect(sheet, &TimelineRandomizationSheet::cancelled, this,
            &TimelineSheets::closeRandomization);
    connect(sheet, &TimelineRandomizationSheet::randomizeRequested, this,
            &TimelineSheets::randomize);
    // A click outside the sheet closes it like Cancel.
    present(randomization_, sheet, [this] { closeRandomization(); });
}

void TimelineSheets::closeRandomization() {
    if (randomization_) {
        SheetHost::of(editor_)->forgetAndDismiss(randomization_);
    }
}

void TimelineSheets::randomize(TimelineRandomization choice) {
    // The sheet closes before anything changes.
    closeRandomization();
    const auto outcome =
        choice.run(parts_.studio, parts_.audio, parts_.render, parts_.closePickers);
    // A shortage of visualizers shows the alert instead of a status line.
    if (outcome == TimelineRandomization::Outcome::notEnoughVisualizers) {
        showCapacityAlert();
        return;
    }
    // shortfall returns null when the run did all that was asked; the report hook may also be
    // empty.
    if (const char* shortfall = choice.shortfall(outcome); shortfall && parts_.report) {
        parts_.report(s::qs(shortfall));
    }
}

void TimelineSheets::showCapacityAlert() {
    if (alert_) {
        return;
    }
    auto* alert = new TimelineCapacityAlert(parts_.studio, parts_.library);
    // OK only dismisses the alert through the same slot, so alert_ empties and a later shortage
    // can show it again.
    connect(alert, &TimelineCapacityAlert::closeRequested, this,
            [this] { SheetHost::of(editor_)->forgetAndDismiss(alert_); });
    // Without an outside-click action, Escape closes the alert like its "OK" and a click beside
    // it does nothing.
    present(alert_, alert, {});
}

void TimelineSheets::report(const char* line) const {
    // The report hook is a std::function that may be empty, so it is checked before use.
    if (parts_.report) {
        parts_.report(s::qs(line));
    }
}

void TimelineSheets::openCommonSettings() {
    if (commonSettings_) {
        return;
    }
    // Each opening refills the form from the store's bars per section and the live render state,
    // while the form object itself persists between openings.
    form_.prefill(parts_.studio.barsPerSection(), parts_.render);
    auto* sheet = new CommonSettingsSheet(parts_, form_, exporting_);
    connect(sheet, &CommonSettingsSheet::cancelled, this, &TimelineSheets::closeCommonSettings);
    connect(sheet, &CommonSettingsSheet::applyRequested, this,
            &TimelineSheets::applyCommonSettings);
    present(commonSettings_, sheet, [this] { closeCommonSettings(); });
}

void TimelineSheets::closeCommonSettings() {
    if (commonSettings_) {
        SheetHost::of(editor_)->forgetAndDismiss(commonSettings_);
    }
}

void TimelineSheets::applyCommonSettings() {
    // The bar change runs before the settings and only when the form includes bars and the editor
    // supplied the hook.
    if (form_.includeBars && parts_.changeAllBars) {
        parts_.changeAllBars(form_.commonBars);
    }
    // Called even with nothing to write: the store then changes nothing.
    parts_.studio.applyCommonSettings(form_.settings(), parts_.render);
    // Closes only after both writes, so the sheet stays up until the change has been applied.
    closeCommonSettings();
}

template <class Sheet>
void TimelineSheets::present(QPointer<Sheet>& slot, Sheet* sheet,
                             std::function<void()> outsideClick) {
    // The editor's window may change while the editor lives, so the host is found on each use.
    // A sheet closed by any means (Escape, its window closing) can be opened again at once.
    SheetHost::of(editor_)->present(this, slot, sheet, std::move(outsideClick));
}

}  // namespace tess
