/*
 * Builds the randomization sheet from three pieces (header, options box, foot buttons) and keeps
 * pointers to the switches and labels that later change. refresh is the one place that derives the
 * texts and enabled states, using the two switches, the store's segments, the selected audio and
 * the library pool. It reruns on each switch toggle and on each model change signal. confirm
 * repeats the export and empty-timeline checks before emitting randomizeRequested with the current
 * choice; the sheet itself changes no model.
 */
#include "studio/views/TimelineRandomizationSheet.h"

#include "audio/AudioController.h"
#include "controls/RoundedFill.h"
#include "controls/StudioButton.h"
#include "controls/StudioSwitch.h"
#include "controls/StudioTheme.h"
#include "controls/WidgetLine.h"
#include "library/ProjectMPresets.h"
#include "studio/StudioStore.h"
#include "studio/views/SheetBuilding.h"
#include "studio/views/StudioViewStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tess {
namespace {

namespace s = studio_view_strings;

constexpr int kPadding = 28;

// A switch with its help line under it.
QWidget* option(StudioSwitch* toggle, QLabel* help) {
    // Stacks the switch above its help label with a 6 px gap.
    return widgetColumn({toggle, help}, 6);
}

// A summary line: a symbol and a text.
QWidget* summaryLine(const char* symbol, const QColor& color, QLabel* text) {
    // The symbol takes no stretch and sits at the top, so it stays beside the first line when the
    // text wraps; the text takes the rest of the row.
    return widgetRow({{symbolLabel(symbol, color, 12), 0, Qt::AlignTop}, {text, 1}}, 8);
}

}  // namespace

TimelineRandomizationSheet::TimelineRandomizationSheet(const TimelineSheetParts& parts,
                                                       bool exporting, QWidget* parent)
    : QWidget(parent), parts_(parts), exporting_(exporting) {
    setObjectName(QStringLiteral("timelineRandomizationSheet"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(22);
    // Build order matters: refresh, called at the end, needs the switches and labels from
    // buildOptions and randomize_ from buildButtons.
    column->addWidget(buildHeader());
    column->addWidget(buildOptions());
    column->addWidget(buildButtons());

    // These connections come after the build calls because the switch pointers are null until
    // buildOptions runs.
    connect(visualizers_, &QAbstractButton::toggled, this, &TimelineRandomizationSheet::refresh);
    connect(barLengths_, &QAbstractButton::toggled, this, &TimelineRandomizationSheet::refresh);
    connect(&parts_.studio, &StudioStore::segmentsChanged, this,
            &TimelineRandomizationSheet::refresh);
    connect(&parts_.audio, &AudioController::selectedURLChanged, this,
            &TimelineRandomizationSheet::refresh);
    connect(&parts_.library, &ProjectMPresets::poolChanged, this,
            &TimelineRandomizationSheet::refresh);
    // Fills every derived text and enabled state before the sheet is first shown.
    refresh();
}

QWidget* TimelineRandomizationSheet::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // A 56 px tile with 16 px rounding holds the shuffle symbol centred.
    auto* tile = new RoundedSurface(StudioTheme::peach(0.12f), Qt::transparent, 16);
    tile->setFixedSize(56, 56);
    auto* tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(symbolLabel("shuffle", StudioTheme::peach(), 24), 0, Qt::AlignCenter);
    row->addWidget(tile, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(sheetLabel(s::qs(s::kRandomizeTitle), 21, QFont::DemiBold, Qt::white));
    texts->addWidget(
        sheetLabel(s::qs(s::kRandomizeSubtitle), 13, QFont::Normal, StudioTheme::secondaryText()));
    row->addLayout(texts, 1);
    return header;
}

QWidget* TimelineRandomizationSheet::buildOptions() {
    auto* box = new RoundedSurface(StudioTheme::white(0.045f), StudioTheme::white(0.08f), 14);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    auto* timeline = new QHBoxLayout;
    timeline->setSpacing(8);
    timeline->addWidget(symbolLabel("rectangle.split.3x1", Qt::white, 13));
    timeline->addWidget(
        sheetLabel(s::qs(s::kEntireTimeline), 13, QFont::DemiBold, Qt::white, true));
    timeline->addStretch(1);
    // count_ becomes a rounded pill through the style sheet below; refresh writes its text.
    count_ = sheetLabel({}, 12, QFont::Medium, StudioTheme::peach(), true);
    count_->setObjectName(QStringLiteral("randomizeSectionCount"));
    count_->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(242, 173, 140, 26);"
                       " border-radius: 11px; padding: 5px 10px; }"));
    timeline->addWidget(count_);
    column->addLayout(timeline);
    column->addWidget(sheetDivider(0.05f));

    visualizers_ = new StudioSwitch(s::qs(s::kVisualizersOption));
    visualizers_->setObjectName(QStringLiteral("randomizeVisualizers"));
    visualizers_->setAccessibleName(s::qs(s::kVisualizersAccessible));
    // Visualizers starts on and bar lengths off in each new sheet.
    visualizers_->setChecked(true);
    // Left empty here because its wording depends on the pool; refresh picks it.
    visualizersHelp_ = sheetLabel({}, 11, QFont::Normal, StudioTheme::secondaryText());
    visualizersHelp_->setObjectName(QStringLiteral("randomizeVisualizersHelp"));
    column->addWidget(option(visualizers_, visualizersHelp_));

    barLengths_ = new StudioSwitch(s::qs(s::kBarLengthsOption));
    barLengths_->setObjectName(QStringLiteral("randomizeBarLengths"));
    barLengths_->setAccessibleName(s::qs(s::kBarLengthsAccessible));
    // The bar-lengths help text is fixed, so its label is not kept.
    column->addWidget(option(barLengths_, sheetLabel(s::qs(s::kBarLengthsHelp), 11, QFont::Normal,
                                                     StudioTheme::secondaryText())));
    column->addWidget(sheetDivider(0.05f));

    // change_ and keep_ start empty and are written by refresh from the current switch states.
    change_ = sheetLabel({}, 12, QFont::Normal, StudioTheme::white(0.85f));
    change_->setObjectName(QStringLiteral("randomizeChangeLine"));
    column->addWidget(
        summaryLine("arrow.triangle.2.circlepath", StudioTheme::white(0.85f), change_));
    keep_ = sheetLabel({}, 12, QFont::Normal, StudioTheme::secondaryText());
    keep_->setObjectName(QStringLiteral("randomizeKeepLine"));
    column->addWidget(summaryLine("checkmark.circle", StudioTheme::secondaryText(), keep_));
    return box;
}

QWidget* TimelineRandomizationSheet::buildButtons() {
    const SheetFootButtons buttons =
        sheetFootButtons(s::qs(s::kRandomizeTimeline), QStringLiteral("randomizeCancel"),
                         QStringLiteral("randomizeTimeline"));
    cancel_ = buttons.cancel;
    randomize_ = buttons.action;
    randomize_->setSymbol("shuffle");
    connect(cancel_, &QAbstractButton::clicked, this, &TimelineRandomizationSheet::cancelled);
    // The primary button goes through confirm rather than straight to the signal, so the guards
    // there apply.
    connect(randomize_, &QAbstractButton::clicked, this, &TimelineRandomizationSheet::confirm);
    return buttons.row;
}

void TimelineRandomizationSheet::setExporting(bool exporting) {
    exporting_ = exporting;
    // Reruns refresh so the primary button's enabled state follows the export state.
    refresh();
}

TimelineRandomization TimelineRandomizationSheet::choice() const {
    // Reads the switches live, so the result always matches what is shown.
    return {.visualizers = visualizers_->isChecked(), .barLengths = barLengths_->isChecked()};
}

QString TimelineRandomizationSheet::sectionCountText() const {
    return count_->text();
}

QString TimelineRandomizationSheet::visualizersHelpText() const {
    return visualizersHelp_->text();
}

QString TimelineRandomizationSheet::changeText() const {
    return change_->text();
}

QString TimelineRandomizationSheet::keepText() const {
    return keep_->text();
}

void TimelineRandomizationSheet::confirm() {
    // Emits nothing during an export or on a timeline with no sections.
    if (exporting_ || parts_.studio.segments().empty()) {
        return;
    }
    Q_EMIT randomizeRequested(choice());
}

void TimelineRandomizationSheet::refresh() {
    const bool hasSections = !parts_.studio.segments().empty();
    count_->setText(
        s::qs(s::kSectionCount)
            .arg(QString::number(static_cast<qlonglong>(parts_.studio.segments().size()))));
    // The help line depends on whether the library's pool is enabled.
    visualizersHelp_->setText(s::qs(parts_.library.pool().enabled ? s::kVisualizersPoolHelp
                                                                  : s::kVisualizersLibraryHelp));
    // With no selected audio, bar lengths cannot be toggled. Disabling does not uncheck the
    // switch, though, so choice() still reports its current state.
    barLengths_->setEnabled(parts_.audio.selectedURL().has_value());
    const TimelineRandomization chosen = choice();
    // Bar lengths decide first: any choice with bar lengths uses the trimmed wording, visualizers
    // alone use the visualizers wording, and neither uses the nothing wording.
    const char* change = chosen.barLengths    ? s::kChangeTrimmed
                         : chosen.visualizers ? s::kChangeVisualizers
                                              : s::kChangeNothing;
    // Without bar lengths the timing is kept; with both options the soundtrack is kept; with bar
    // lengths alone the order is kept.
    const char* keep = !chosen.barLengths   ? s::kKeepTiming
                       : chosen.visualizers ? s::kKeepSoundtrack
                                            : s::kKeepOrder;
    change_->setText(s::qs(change));
    keep_->setText(s::qs(keep));
    // The run needs all three conditions: no export, at least one section and at least one option
    // chosen.
    randomize_->setEnabled(!exporting_ && hasSections && chosen.anyChosen());
}

void TimelineRandomizationSheet::paintEvent(QPaintEvent*) {
    // Paints the sheet's rounded background with an 11 px radius and no border.
    paintRoundedSurface(*this, sheetBackground(), Qt::transparent, 11);
}

}  // namespace tess
