/*
 * Builds the inspector as a fixed title row, a body rebuilt per scene and strobe state, and a
 * reveal button. The body holds either the palette rows or a notice, then slider rows from
 * LookEditor, then the strobe switch, and strobe rows while it is on. Every control writes through
 * editor_. RenderState's change signals come back into refreshValues, which pushes the current
 * values into labels, sliders and palette checks. rows_ and palettes_ point into the current body
 * and are emptied whenever it is replaced. Export state toggles controls_ as a whole and shows or
 * hides the reveal button.
 */
#include "app/views/LookPanel.h"
#include "app/views/PanelLabel.h"
#include "app/views/ShellText.h"

#include "app/AppStrings.h"
#include "app/ExportPort.h"
#include "app/MainShell.h"
#include "controls/InsetRoundedPath.h"
#include "controls/RoundedFill.h"
#include "controls/StudioButton.h"
#include "controls/StudioSwitch.h"
#include "controls/StudioTheme.h"
#include "controls/ValueSlider.h"
#include "platform/views/FileViewer.h"
#include "platform/views/IconProvider.h"
#include "visuals/RenderState.h"
#include "visuals/VisualPalette.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tess {
namespace {

using Treatment = StudioButtonStyle::Treatment;

// Word wrap lets long text break onto more lines instead of staying on one line.
QLabel* wrappedLabel(const QString& text, qreal size, QFont::Weight weight = QFont::Normal,
                     bool secondary = false) {
    QLabel* label = panelLabel(text, size, weight, secondary);
    label->setWordWrap(true);
    return label;
}

// The halo count is cast to an integer, so 3.0 reads "3". Every other field gets two decimals, so
// 0.5 reads "0.50".
QString valueText(LookField field, double value) {
    if (field == LookField::haloCount) {
        return QString::number(static_cast<long long>(value));
    }
    return QString::asprintf("%.2f", value);
}

// One palette of the list: its five colours as a swatch, its title, and a check mark when it is
// the current one, on a rounded plate that is tinted for the current palette. Like the
// application's buttons it takes the focus from the keyboard only, and rings the plate while it
// has it.
class PaletteRow : public QAbstractButton {
public:
    // The title is copied with its explicit length, because a string_view need not end in a null
    // character.
    explicit PaletteRow(VisualPalette palette) : palette_(palette) {
        setFocusPolicy(Qt::TabFocus);
        const std::string_view title = palette.title();
        setText(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
        setAccessibleName(text());
        setCheckable(true);
        // Checkable but not exclusive among its siblings: refreshValues alone decides which row is
        // checked.
        setAutoExclusive(false);
        setMinimumHeight(44);
        setFont(StudioTheme::font(12));
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override { return {240, 44}; }

protected:
    // A click therefore only emits clicked and leaves the check untouched until refreshValues
    // runs.
    void nextCheckState() override {}  // the render parameters decide which one is current

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor fill = StudioTheme::background();
        // The plate is the background at 40% opacity, or a faint peach tint for the checked row.
        fill.setAlphaF(0.4f);
        fillRounded(painter, rect(), kRadius, isChecked() ? StudioTheme::peach(0.12f) : fill);

        // The swatch is 70 by 18 px, 10 px from the left and centred vertically, so on a 44 px row
        // its top is at 13.
        const QRectF swatch(10, (height() - 18) / 2.0, 70, 18);
        QPainterPath clip;
        clip.addRoundedRect(swatch, 4, 4);
        // Save and restore confine the rounded clip to the swatch, so the text and mark drawn
        // afterwards are not clipped.
        painter.save();
        painter.setClipPath(clip);
        const auto stops = palette_.stops();
        // Each stop gets an equal band; with five stops that is 70 / 5 = 14 px. Each band is drawn
        // 0.5 px wider so fractional edges leave no seam.
        const double band = swatch.width() / static_cast<double>(stops.size());
        for (std::size_t i = 0; i < stops.size(); ++i) {
            painter.fillRect(QRectF(swatch.left() + band * static_cast<double>(i), swatch.top(),
                                    band + 0.5, swatch.height()),
                             QColor::fromRgbF(stops[i].red, stops[i].green, stops[i].blue));
        }
        painter.restore();

        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        // The title starts 10 px after the swatch (x = 90) and ends 36 px before the right edge.
        // That clears the 14 px mark drawn 10 px from the edge.
        const QRectF title(swatch.right() + 10, 0, width() - swatch.right() - 46, height());
        painter.drawText(title, Qt::AlignVCenter | Qt::AlignLeft, text());
        if (isChecked()) {
            const QPixmap mark = IconProvider::pixmap("checkmark", StudioTheme::peach(), 14);
            painter.drawPixmap(QPointF(width() - 10 - 14, (height() - 14) / 2.0), mark);
        }
        if (hasFocus()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(StudioTheme::peach(), kFocusWidth));
            painter.setBrush(Qt::NoBrush);
            // The ring's path is inset by the pen width, so the 2 px stroke stays inside the
            // widget's rounded outline.
            painter.drawPath(insetRoundedPath(QRectF(rect()), kRadius, kFocusWidth));
        }
    }

private:
    static constexpr qreal kRadius = 6.0;
    static constexpr qreal kFocusWidth = 2.0;

    VisualPalette palette_;
};

}  // namespace

LookPanel::LookPanel(MainShell& shell, FileViewer& files, QWidget* parent)
    : QWidget(parent),
      shell_(shell),
      files_(files),
      editor_(shell.controllers().render, shell.controllers().studio) {
    setObjectName(QStringLiteral("inspector"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(19, 19, 19, 19);
    column_->setSpacing(18);

    // The controls sit in their own widget, so refreshExport can disable all of them in one call
    // while the reveal button, outside it, stays usable.
    controls_ = new QWidget;
    auto* controlsLayout = new QVBoxLayout(controls_);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    controlsLayout->setSpacing(18);
    controlsLayout->addWidget(buildTitleRow());
    column_->addWidget(controls_);

    showFile_ =
        new StudioButton(shellText(app_strings::kShowInFileManager), {Treatment::secondary, true});
    showFile_->setObjectName(QStringLiteral("showInFileManager"));
    showFile_->setSymbol("folder");
    showFile_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(showFile_, &QAbstractButton::clicked, this, [this] {
        // Does nothing when there is no exporter or it reports no saved URL.
        const ExportPort* exporter = shell_.controllers().exporter;
        if (const auto saved = exporter != nullptr ? exporter->exportedURL() : std::nullopt) {
            files_.reveal(*saved);
        }
    });
    column_->addWidget(showFile_);
    column_->addStretch(1);

    const AppControllers& c = shell_.controllers();
    RenderState& render = c.render;
    // A scene or strobe change can change which rows exist, so the body is rebuilt; rebuild itself
    // returns early when neither value differs from what it built.
    connect(&render, &RenderState::sceneChanged, this, &LookPanel::rebuild);
    connect(&render, &RenderState::strobeEnabledChanged, this, &LookPanel::rebuild);
    // Value changes keep the widgets and only refresh their text, slider positions and palette
    // checks.
    for (auto changed :
         {&RenderState::speedChanged, &RenderState::zoomSpeedChanged, &RenderState::chaosChanged,
          &RenderState::brightnessChanged, &RenderState::liquidDetailChanged,
          &RenderState::particleSizeChanged, &RenderState::fogChanged, &RenderState::zoomChanged,
          &RenderState::rotationChanged, &RenderState::motionBlurChanged,
          &RenderState::strobeSensitivityChanged, &RenderState::strobeStrengthChanged}) {
        connect(&render, changed, this, &LookPanel::refreshValues);
    }
    connect(&render, &RenderState::haloCountChanged, this, &LookPanel::refreshValues);
    connect(&render, &RenderState::paletteChanged, this, &LookPanel::refreshValues);
    // Without an exporter, only the call below sets the export state: controls enabled, reveal
    // button hidden.
    if (c.exporter != nullptr) {
        connect(c.exporter, &ExportPort::isExportingChanged, this, &LookPanel::refreshExport);
        connect(c.exporter, &ExportPort::exportedURLChanged, this, &LookPanel::refreshExport);
    }
    // body_ is still null here, so this call always builds the first body and fills in its values.
    rebuild();
    refreshExport();
}

QWidget* LookPanel::buildTitleRow() {
    auto* title = new QWidget;
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(wrappedLabel(shellText(app_strings::kVisualStyle), 15, QFont::DemiBold));
    row->addStretch(1);
    auto* reset = new StudioButton(shellText(app_strings::kReset), {Treatment::secondary, true});
    reset->setObjectName(QStringLiteral("resetLook"));
    reset->setToolTip(shellText(app_strings::kResetHelp));
    reset->setAccessibleName(shellText(app_strings::kResetAccessible));
    connect(reset, &QAbstractButton::clicked, this, [this] { editor_.reset(); });
    row->addWidget(reset);
    // The dice has no text, so its tooltip and accessible name are its only label.
    auto* dice = new StudioButton({}, {Treatment::secondary, true});
    dice->setObjectName(QStringLiteral("randomizeLook"));
    dice->setSymbol("dice.fill");
    dice->setLabelFont(StudioTheme::font(20, QFont::Medium));
    dice->setToolTip(shellText(app_strings::kRandomizeVisuals));
    dice->setAccessibleName(shellText(app_strings::kRandomizeVisuals));
    connect(dice, &QAbstractButton::clicked, this, [this] { editor_.randomize(); });
    row->addWidget(dice);
    return title;
}

QWidget* LookPanel::buildPalettes() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(wrappedLabel(shellText(app_strings::kColorPalette), 12, QFont::Medium));
    auto* list = new QVBoxLayout;
    list->setSpacing(4);
    // A row is checked by its position in this list compared with render.palette(), while a click
    // sends the palette's rawValue.
    for (const VisualPalette palette : VisualPalette::allCases()) {
        auto* row = new PaletteRow(palette);
        row->setObjectName(QStringLiteral("palette%1").arg(palette.rawValue()));
        connect(row, &QAbstractButton::clicked, this,
                [this, index = palette.rawValue()] { editor_.setPalette(index); });
        palettes_.push_back(row);
        list->addWidget(row);
    }
    column->addLayout(list);
    return box;
}

QWidget* LookPanel::buildRow(const InspectorRow& setting) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("inspectorRow"));
    const QString label = QString::fromStdString(setting.label);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    // Sliders with whole steps get 4 px between heading and slider; the others get 6 px.
    column->setSpacing(setting.wholeSteps ? 4 : 6);
    auto* heading = new QHBoxLayout;
    heading->addWidget(wrappedLabel(label, 11));
    heading->addStretch(1);
    // Left empty here; refreshValues writes the number.
    auto* value = panelLabel({}, 11, QFont::Normal, true);
    heading->addWidget(value);
    column->addLayout(heading);
    auto* slider = new ValueSlider(setting.minimum, setting.maximum, setting.wholeSteps);
    slider->setAccessibleName(label);
    const LookField field = setting.field;
    // The default is asked of the editor each time it is needed, not captured now.
    slider->setDefaultValue([this, field] { return editor_.defaultValue(field); });
    connect(slider, &ValueSlider::edited, this,
            [this, field](double edited) { editor_.set(field, edited); });
    column->addWidget(slider);
    if (!setting.help.empty()) {
        row->setToolTip(QString::fromStdString(setting.help));
    }
    // Registered so refreshValues and slider() can find it; the entry lives only as long as this
    // body.
    rows_.push_back({field, value, slider});
    return row;
}

void LookPanel::rebuild() {
    const RenderState& render = shell_.controllers().render;
    const int scene = render.scene();
    const bool strobe = render.strobeEnabled();
    // For example, toggling the strobe flips strobe, so the body is rebuilt; a repeated
    // sceneChanged for the same scene returns here.
    if (body_ != nullptr && scene == builtScene_ && strobe == builtStrobe_) {
        return;
    }
    builtScene_ = scene;
    builtStrobe_ = strobe;
    // Both lists point into the old body, so they are cleared before that body goes.
    rows_.clear();
    palettes_.clear();
    if (body_ != nullptr) {
        // Its switch may be the sender of the change that got us here; it goes once that is over.
        controls_->layout()->removeWidget(body_);
        body_->hide();
        // Detached at once so it leaves the controls' tree now, while the object itself waits for
        // the event loop.
        body_->setParent(nullptr);
        body_->deleteLater();
    }

    body_ = new QWidget;
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    // Native scenes get the palette list, preset scenes a notice instead.
    if (LookEditor::isNative(scene)) {
        column->addWidget(buildPalettes());
    } else {
        auto* notice = wrappedLabel(shellText(app_strings::kPresetNotice), 12, QFont::Normal, true);
        notice->setObjectName(QStringLiteral("presetNotice"));
        column->addWidget(notice);
    }
    column->addWidget(panelDivider(Qt::Horizontal));
    column->addWidget(wrappedLabel(shellText(app_strings::kMotionAndDepth), 12, QFont::Medium));
    for (const InspectorRow& row : LookEditor::motionRows(scene)) {
        column->addWidget(buildRow(row));
    }
    strobe_ = new StudioSwitch(shellText(app_strings::kHiHatStrobe));
    strobe_->setObjectName(QStringLiteral("strobeSwitch"));
    // The state is set before toggled is connected, so building the switch does not write back to
    // the editor.
    strobe_->setChecked(strobe);
    connect(strobe_, &QAbstractButton::toggled, this,
            [this](bool on) { editor_.setStrobeEnabled(on); });
    column->addWidget(strobe_);
    if (strobe) {
        for (const InspectorRow& row : LookEditor::strobeRows()) {
            column->addWidget(buildRow(row));
        }
        auto* note = wrappedLabel(shellText(app_strings::kStrobeNote), 10, QFont::Normal, true);
        note->setObjectName(QStringLiteral("strobeNote"));
        column->addWidget(note);
    }
    // controls_ holds the QVBoxLayout made in the constructor; the body lands below the title row.
    static_cast<QVBoxLayout*>(controls_->layout())->addWidget(body_);
    // The new labels start empty and the sliders unset until this fills them.
    refreshValues();
}

void LookPanel::refreshValues() {
    for (const Row& row : rows_) {
        const double value = editor_.value(row.field);
        row.value->setText(valueText(row.field, value));
        row.slider->showValue(value);
    }
    const int current = shell_.controllers().render.palette();
    for (std::size_t i = 0; i < palettes_.size(); ++i) {
        // Only the row at the current palette's index is checked; an index outside the list leaves
        // every row unchecked.
        palettes_[i]->setChecked(static_cast<int>(i) == current);
        palettes_[i]->update();
    }
}

void LookPanel::refreshExport() {
    const ExportPort* exporter = shell_.controllers().exporter;
    // With no exporter the controls are always enabled; otherwise they are disabled only while an
    // export runs.
    controls_->setEnabled(exporter == nullptr || !exporter->isExporting());
    showFile_->setVisible(exporter != nullptr && exporter->exportedURL().has_value());
}

// A linear search over the current rows. A slider returned here belongs to the current body and is
// deleted after the next rebuild.
ValueSlider* LookPanel::slider(LookField field) const {
    for (const Row& row : rows_) {
        if (row.field == field) {
            return row.slider;
        }
    }
    return nullptr;
}

}  // namespace tess
