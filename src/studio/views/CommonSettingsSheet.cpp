/*
 * Builds the apply-to-all settings sheet and keeps every control in step with a CommonSettingsForm
 * it edits in place. Each switch, slider, stepper or strobe button writes straight into the form
 * and then calls refresh(). refresh() redraws every control from the form, the exporting flag, the
 * studio's segments and the selected audio, and also runs when the segments or the selected audio
 * change. settings_ ties each slider row's title to its widgets and to the form field it edits;
 * refresh() and the lookup accessors walk it. Apply only emits applyRequested, and only when not
 * exporting and the form can apply.
 */
#include "studio/views/CommonSettingsSheet.h"

#include "audio/AudioController.h"
#include "controls/RoundedFill.h"
#include "controls/StudioButton.h"
#include "controls/StudioSwitch.h"
#include "controls/StudioTheme.h"
#include "library/ProjectMPresets.h"
#include "studio/StudioStore.h"
#include "studio/StudioTimeline.h"
#include "studio/views/BarStepper.h"
#include "studio/views/SheetBuilding.h"
#include "studio/views/StudioViewStrings.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tess {
namespace {

namespace s = studio_view_strings;
using Treatment = StudioButtonStyle::Treatment;
using StrobeAction = CommonSettingsForm::StrobeAction;

constexpr int kPadding = 28;

// Formats in the current locale with exactly two decimals, so 1.5 shows as "1.50" in an English
// locale and "1,50" in a German one.
QString twoDecimals(float value) {
    return QLocale().toString(static_cast<double>(value), 'f', 2);
}

// Rounds to a whole percent, so 0.1 shows "10%" and 1.0 shows "100%".
QString percent(float value) {
    return QLocale().toString(static_cast<int>(std::lround(value * 100.0f))) + QStringLiteral("%");
}

QLabel* helpLine(const char* text) {
    return sheetLabel(s::qs(text), 11, QFont::Normal, StudioTheme::secondaryText());
}

// Starts empty; refresh() fills in the formatted value.
QLabel* valueText() {
    return sheetLabel({}, 12, QFont::DemiBold, Qt::white, true);
}

// The text colour comes from the palette's WindowText role, so greying a value only swaps that
// role.
void setColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Callers add nested layouts through qobject_cast on block->layout(), which relies on this being a
// QVBoxLayout.
QWidget* column(int spacing) {
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return block;
}

}  // namespace

CommonSettingsSheet::CommonSettingsSheet(const TimelineSheetParts& parts, CommonSettingsForm& form,
                                         bool exporting, QWidget* parent)
    : QWidget(parent), parts_(parts), form_(form), exporting_(exporting) {
    setObjectName(QStringLiteral("commonSettingsSheet"));
    setFixedWidth(kWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The padding sits on body_ and not on this widget, so body_ covers the whole sheet and
    // disabling it reaches every control.
    body_ = new QWidget;
    outer->addWidget(body_);
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(18);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(symbolLabel("slider.horizontal.3", Qt::white, 17));
    heading->addWidget(sheetLabel(s::qs(s::kCommonTitle), 17, QFont::Bold, Qt::white, true), 1);
    layout->addLayout(heading);
    // The scene count is read once here and is not refreshed afterwards.
    layout->addWidget(sheetLabel(s::qs(s::kCommonIntro)
                                     .arg(QString::number(static_cast<qlonglong>(
                                         parts_.library.catalogue().availableScenes().size()))),
                                 13, QFont::Normal, StudioTheme::secondaryText()));
    // All builders must run before refresh(), which dereferences every stored widget pointer,
    // including barsBlock_, stepper_, strobeHelp_, both strobe groups and apply_.
    layout->addWidget(buildScrolled());
    layout->addWidget(buildButtons());

    // Whether bars can change depends on the segments and the selected audio, so a change in
    // either reruns refresh().
    connect(&parts_.studio, &StudioStore::segmentsChanged, this, &CommonSettingsSheet::refresh);
    connect(&parts_.audio, &AudioController::selectedURLChanged, this,
            &CommonSettingsSheet::refresh);
    refresh();
}

QWidget* CommonSettingsSheet::buildScrolled() {
    auto* content = column(18);
    // The right margin of 12 keeps the rows clear of the vertical scroll bar, which is always
    // shown.
    content->layout()->setContentsMargins(0, 0, 12, 0);
    content->layout()->addWidget(buildBars());
    content->layout()->addWidget(sheetDivider(0.08f));
    // Each row's low and high become its slider's range: Chaos 0 to 1, Zoom speed 0 to 3, Motion
    // speed 0.05 to 3.
    content->layout()->addWidget(commonControl(s::kChaos, &form_.includeChaos, &form_.commonChaos,
                                               0.0f, 1.0f, s::kChaosHelp));
    content->layout()->addWidget(commonControl(s::kZoomSpeed, &form_.includeZoomSpeed,
                                               &form_.commonZoomSpeed, 0.0f, 3.0f,
                                               s::kZoomSpeedHelp));
    content->layout()->addWidget(commonControl(s::kMotionSpeed, &form_.includeMotionSpeed,
                                               &form_.commonMotionSpeed, 0.05f, 3.0f,
                                               s::kMotionSpeedHelp));
    content->layout()->addWidget(sheetDivider(0.08f));
    content->layout()->addWidget(buildStrobe());

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("commonSettingsScroll"));
    // The fixed height keeps the sheet the same size whatever the content; taller content scrolls.
    scroll->setFixedHeight(kScrollHeight);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab reaches the settings in it (and scrolls them into view); the area itself is no stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet(StudioTheme::scrollBarStyleSheet());
    scroll->setWidget(content);
    // Both are left unfilled so the rounded surface from paintEvent shows through behind the rows.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return scroll;
}

QWidget* CommonSettingsSheet::buildBars() {
    // Kept so refresh() can enable or disable the switch, stepper and help line as one block.
    barsBlock_ = column(8);
    barsBlock_->setObjectName(QStringLiteral("commonBarsBlock"));
    auto* row = new QHBoxLayout;
    barsSwitch_ = new StudioSwitch(s::qs(s::kBarsPerSection));
    barsSwitch_->setObjectName(QStringLiteral("commonIncludeBars"));
    barsSwitch_->setAccessibleName(s::qs(s::kBarsPerSectionAccessible));
    // refresh() may set includeBars back to false when bars cannot change, and it resets the
    // switch from the form.
    connect(barsSwitch_, &QAbstractButton::toggled, this, [this](bool on) {
        form_.includeBars = on;
        refresh();
    });
    row->addWidget(barsSwitch_);
    row->addStretch(1);
    stepper_ = new BarStepper(s::qs(s::kBarsForAll));
    stepper_->setObjectName(QStringLiteral("commonBarStepper"));
    connect(stepper_, &BarStepper::valueRequested, this, [this](qint64 bars) {
        // The request is clamped to 1..kMaxBars: a typed 0 becomes 1, and anything above the limit
        // becomes kMaxBars.
        form_.commonBars = std::clamp<std::int64_t>(bars, 1, StudioTimeline::kMaxBars);
        stepper_->setValue(form_.commonBars);
        // setValue keeps a typed entry while the value is unchanged, so typing 0 when the count is
        // already 1 would leave "0" showing; discarding the entry shows "1".
        stepper_->discardEntry();
    });
    row->addWidget(stepper_);
    qobject_cast<QVBoxLayout*>(barsBlock_->layout())->addLayout(row);
    barsBlock_->layout()->addWidget(helpLine(s::kBarsForAllHelp));
    return barsBlock_;
}

ValueSlider* CommonSettingsSheet::makeSlider(Setting& setting, const QString& accessible) {
    auto* slider = new ValueSlider(setting.low, setting.high);
    // The sheet's sliders keep the finest keyboard steps they have always had.
    slider->setSingleStep(1);
    slider->setPageStep(10);
    slider->setAccessibleName(accessible);
    slider->setObjectName(accessible);
    // Moving the slider writes the value; showing a value never does, so a pre-filled value keeps
    // its exact digits until the user moves it.
    connect(slider, &ValueSlider::edited, this, [this, &setting](double value) {
        *setting.target = static_cast<float>(value);
        refresh();
    });
    setting.slider = slider;
    return slider;
}

QWidget* CommonSettingsSheet::commonControl(const char* title, bool* included, float* value,
                                            float low, float high, const char* help) {
    const QString name = s::qs(title);
    // operator[] creates the entry keyed by the shown title, or reuses it if the title repeats, so
    // includeSwitch and valueLabel take the title as displayed.
    Setting& setting = settings_[name];
    setting.low = low;
    setting.high = high;
    setting.target = value;
    setting.included = included;
    setting.format = twoDecimals;

    QWidget* block = column(8);
    auto* row = new QHBoxLayout;
    setting.include = new StudioSwitch(name);
    setting.include->setAccessibleName(s::qs(s::kApplySetting).arg(name));
    // Sets the starting state from the form; from then on refresh() keeps the switch and the form
    // together.
    setting.include->setChecked(*included);
    connect(setting.include, &QAbstractButton::toggled, this, [this, included](bool on) {
        *included = on;
        refresh();
    });
    row->addWidget(setting.include);
    row->addStretch(1);
    setting.value = valueText();
    row->addWidget(setting.value);
    qobject_cast<QVBoxLayout*>(block->layout())->addLayout(row);
    block->layout()->addWidget(makeSlider(setting, s::qs(s::kSettingForAll).arg(name)));
    block->layout()->addWidget(helpLine(help));
    return block;
}

QWidget* CommonSettingsSheet::buildStrobe() {
    QWidget* block = column(12);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(symbolLabel("bolt.fill", Qt::white, 14));
    heading->addWidget(sheetLabel(s::qs(s::kStrobeTitle), 14, QFont::DemiBold, Qt::white, true), 1);
    qobject_cast<QVBoxLayout*>(block->layout())->addLayout(heading);

    auto* choices = new QHBoxLayout;
    choices->setSpacing(6);
    // One checkable button per action, in kStrobeActions order, labelled with the action's raw
    // value.
    for (const StrobeAction action : CommonSettingsForm::kStrobeActions) {
        const QString raw = QString::fromUtf8(CommonSettingsForm::rawValue(action));
        auto* button = new StudioButton(raw, {Treatment::secondary, true, false});
        button->setAccessibleName(s::qs(s::kStrobeChoice).arg(raw));
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The button reacts to clicked, not toggled. Clicking the selected button unchecks it as a
        // checkable button, but refresh() checks it again.
        connect(button, &QAbstractButton::clicked, this, [this, action] {
            form_.strobeAction = action;
            refresh();
        });
        strobeButtons_[action] = button;
        choices->addWidget(button, 1);
    }
    qobject_cast<QVBoxLayout*>(block->layout())->addLayout(choices);
    strobeHelp_ = helpLine(s::kStrobeApplyHelp);
    strobeHelp_->setObjectName(QStringLiteral("strobeHelp"));
    block->layout()->addWidget(strobeHelp_);
    // Sensitivity runs 0.25 to 4 with two decimals; strength runs 0.1 to 1 shown as a percent.
    sensitivityGroup_ = strobeGroup(s::kStrobeSensitivity, s::kStrobeSensitivityAccessible,
                                    &form_.commonStrobeSensitivity, 0.25f, 4.0f, twoDecimals,
                                    s::kStrobeSensitivityHelp);
    block->layout()->addWidget(sensitivityGroup_);
    strengthGroup_ = strobeGroup(s::kFlashStrength, s::kFlashStrengthAccessible,
                                 &form_.commonStrobeStrength, 0.1f, 1.0f, percent, nullptr);
    block->layout()->addWidget(strengthGroup_);
    block->layout()->addWidget(helpLine(s::kStrobeFootnote));
    return block;
}

// Unlike commonControl, this leaves include and included null, so refresh() treats the row as
// always on. Only the whole group is enabled or dimmed, and only by the strobe action.
QWidget* CommonSettingsSheet::strobeGroup(const char* title, const char* accessible, float* value,
                                          float low, float high,
                                          std::function<QString(float)> format, const char* help) {
    const QString name = s::qs(title);
    Setting& setting = settings_[name];
    setting.low = low;
    setting.high = high;
    setting.target = value;
    setting.format = std::move(format);

    QWidget* group = column(8);
    auto* row = new QHBoxLayout;
    row->addWidget(sheetLabel(name, 12, QFont::Normal, Qt::white, true));
    row->addStretch(1);
    setting.value = valueText();
    row->addWidget(setting.value);
    qobject_cast<QVBoxLayout*>(group->layout())->addLayout(row);
    group->layout()->addWidget(makeSlider(setting, s::qs(accessible)));
    // Help is optional; the strength group passes none.
    if (help != nullptr) {
        group->layout()->addWidget(helpLine(help));
    }
    // refresh() casts graphicsEffect() back to QGraphicsOpacityEffect, so this effect must stay
    // the group's effect.
    group->setGraphicsEffect(new QGraphicsOpacityEffect(group));
    return group;
}

QWidget* CommonSettingsSheet::buildButtons() {
    const SheetFootButtons buttons =
        sheetFootButtons(s::qs(s::kApplySelected), QStringLiteral("commonSettingsCancel"),
                         QStringLiteral("commonSettingsApply"));
    cancel_ = buttons.cancel;
    apply_ = buttons.action;
    connect(cancel_, &QAbstractButton::clicked, this, &CommonSettingsSheet::cancelled);
    connect(apply_, &QAbstractButton::clicked, this, [this] {
        // A bar count still being typed counts as entered.
        if (QWidget* focused = focusWidget()) {
            focused->clearFocus();
        }
        // The check comes after focus leaves the field, so canApply() sees a bar count that was
        // still being typed.
        if (!exporting_ && form_.canApply()) {
            Q_EMIT applyRequested();
        }
    });
    // Return and keypad Enter act only within this sheet and its children. They go through
    // apply_->click(), so the same exporting and canApply checks hold.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Using apply_ as the context object ties each connection's lifetime to the button.
        connect(shortcut, &QShortcut::activated, apply_, [this] {
            if (apply_->isEnabled()) {
                apply_->click();
            }
        });
    }
    return buttons.row;
}

void CommonSettingsSheet::setExporting(bool exporting) {
    exporting_ = exporting;
    refresh();
}

// Only rows from commonControl have a switch: strobe titles yield null, and unknown titles do too.
StudioSwitch* CommonSettingsSheet::includeSwitch(const QString& title) const {
    const auto found = settings_.find(title);
    return found == settings_.end() ? nullptr : found->second.include;
}

// A linear search by accessible name, the name makeSlider also uses as object name; null if no
// slider matches.
ValueSlider* CommonSettingsSheet::slider(const QString& accessibleName) const {
    for (const auto& [title, setting] : settings_) {
        if (setting.slider->accessibleName() == accessibleName) {
            return setting.slider;
        }
    }
    return nullptr;
}

QLabel* CommonSettingsSheet::valueLabel(const QString& title) const {
    const auto found = settings_.find(title);
    return found == settings_.end() ? nullptr : found->second.value;
}

StudioButton* CommonSettingsSheet::strobeButton(StrobeAction action) const {
    // at() throws std::out_of_range for an action that got no button in buildStrobe.
    return strobeButtons_.at(action);
}

QString CommonSettingsSheet::strobeHelpText() const {
    return strobeHelp_->text();
}

void CommonSettingsSheet::refresh() {
    // While exporting, body_ is disabled, and with it every control it holds, Cancel included.
    body_->setEnabled(!exporting_);
    // Bar lengths can change only with at least one segment and a selected audio URL.
    const bool canChangeBars =
        !parts_.studio.segments().empty() && parts_.audio.selectedURL().has_value();
    barsBlock_->setEnabled(canChangeBars);
    if (!canChangeBars && form_.includeBars) {
        // A disabled block never applies bar lengths.
        form_.includeBars = false;
    }
    {
        // Blocking signals stops setChecked from emitting toggled, which would call back into
        // refresh().
        const QSignalBlocker blocker(barsSwitch_);
        barsSwitch_->setChecked(form_.includeBars);
    }
    stepper_->setValue(form_.commonBars);
    stepper_->setEnabled(form_.includeBars);

    for (auto& [title, setting] : settings_) {
        // Rows without an include pointer count as on.
        const bool on = setting.included == nullptr || *setting.included;
        setting.value->setText(setting.format(*setting.target));
        // Only switched rows are enabled or greyed here; strobe rows follow their group's state
        // below.
        if (setting.include != nullptr) {
            const QSignalBlocker blocker(setting.include);
            setting.include->setChecked(on);
            setting.slider->setEnabled(on);
            setColor(setting.value, on ? QColor(Qt::white) : StudioTheme::secondaryText());
        }
        // showValue only moves the slider, so a pre-filled value keeps its exact digits in the
        // form.
        setting.slider->showValue(*setting.target);
    }

    // The selected action gets the accent look and a checkmark; the others go back to secondary
    // with no symbol.
    for (const auto& [action, button] : strobeButtons_) {
        const bool selected = action == form_.strobeAction;
        button->setChecked(selected);
        button->setTreatment(selected ? Treatment::accent : Treatment::secondary);
        button->setSymbol(selected ? "checkmark" : "");
    }
    strobeHelp_->setText(s::qs(form_.strobeAction == StrobeAction::remove ? s::kStrobeRemoveHelp
                                                                          : s::kStrobeApplyHelp));
    const bool adding = form_.strobeAction == StrobeAction::add;
    // The two strobe sliders matter only when adding, so for other actions the groups are disabled
    // and drawn at half opacity.
    for (QWidget* group : {sensitivityGroup_, strengthGroup_}) {
        group->setEnabled(adding);
        static_cast<QGraphicsOpacityEffect*>(group->graphicsEffect())
            ->setOpacity(adding ? 1.0 : 0.5);
    }
    // The same condition as in the Apply click handler, so the button is never enabled when a
    // click would do nothing.
    apply_->setEnabled(!exporting_ && form_.canApply());
}

void CommonSettingsSheet::paintEvent(QPaintEvent*) {
    paintRoundedSurface(*this, sheetBackground(), Qt::transparent, 11);
}

}  // namespace tess
