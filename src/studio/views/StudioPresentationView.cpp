/*
 * Fills the window during a presentation with the canvas and a control bar, and keeps them laid
 * out and in sync. The constructor takes over the canvas, creates the PresentationControls, builds
 * the bar, and routes both pointer moves (through an event filter on the view and its children)
 * and key presses to reveal(); the controls' shownChanged signal then drives showBar, which fades
 * the bar in or out. The bar's texts are refreshed whenever the audio, the scene or the studio's
 * segments change. placeChildren centres the canvas and pins the bar to the bottom, and runs on
 * resize, on show and when the aspect choice changes.
 */
#include "studio/views/StudioPresentationView.h"

#include "audio/AudioController.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "platform/SettingsStore.h"
#include "studio/PresentationCanvas.h"
#include "studio/PresentationControls.h"
#include "studio/StudioStore.h"
#include "studio/StudioStrings.h"
#include "visuals/RenderState.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace tess {
namespace {

namespace s = strings::studio;

// The string constants are UTF-8 C strings; this turns one into a QString.
QString text(const char* value) {
    return QString::fromUtf8(value);
}

// kOuterMargin is the bar's distance from the view's sides and bottom, and kBarPadding is the
// bar's inner margin.
constexpr int kOuterMargin = 24;
constexpr int kBarPadding = 18;
// The bar fades in faster than it fades out.
constexpr int kFadeInMs = 200;
constexpr int kFadeOutMs = 300;

// "Match aspect ratio": a check box in the capsule and the font of the bar's buttons, with a box
// that shows on the dark bar (filled with the accent and ticked when on).
class CapsuleCheckBox : public QCheckBox {
public:
    // Hover events make the capsule repaint as the pointer enters and leaves, since paintEvent
    // reads underMouse(); TabFocus means the box takes focus from the keyboard only.
    CapsuleCheckBox(const QString& title, QWidget* parent) : QCheckBox(title, parent) {
        setFont(StudioTheme::font(12, QFont::DemiBold));
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

    // The width is padding, box, gap, label and padding, so 48 plus the label's advance; the
    // height is fixed at kHeight.
    QSize sizeHint() const override {
        const int label = QFontMetrics(font()).horizontalAdvance(text());
        return {kPadding + kBox + kGap + label + kPadding, kHeight};
    }
    // The minimum equals the preferred size, so a layout never squeezes the label.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The whole capsule toggles on a click, not only the box and label.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool focused = hasFocus();
        // The 1 px inset keeps half of the 2 px focus pen from being clipped at the widget's edge.
        const QRectF capsule = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(
            QPen(focused ? StudioTheme::peach() : StudioTheme::white(0.13f), focused ? 2.0 : 1.0));
        painter.setBrush(StudioTheme::white(underMouse() ? 0.13f : 0.055f));
        painter.drawRoundedRect(capsule, kRadius, kRadius);

        // The box is centred vertically: at height 44 its top is at 14.
        const QRectF box(kPadding, (height() - kBox) / 2.0, kBox, kBox);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(StudioTheme::peach());
            painter.drawRoundedRect(box, 4, 4);
            QPainterPath tick;
            // The tick's points are fractions of kBox, so the tick scales with the box.
            tick.moveTo(box.left() + kBox * 0.24, box.top() + kBox * 0.52);
            tick.lineTo(box.left() + kBox * 0.43, box.top() + kBox * 0.70);
            tick.lineTo(box.left() + kBox * 0.77, box.top() + kBox * 0.32);
            painter.setPen(QPen(QColor::fromRgbF(0.22f, 0.13f, 0.15f), 2.0, Qt::SolidLine,
                                Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        } else {
            painter.setPen(QPen(StudioTheme::white(0.75f), 1.5));
            painter.setBrush(Qt::NoBrush);
            // Insetting by half the 1.5 px pen keeps the unchecked outline inside the same square
            // the checked fill uses.
            painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        }
        painter.setPen(StudioTheme::white(0.92f));
        painter.setFont(font());
        // The label starts kGap after the box and its rectangle ends kPadding short of the right
        // edge.
        const qreal x = box.right() + kGap;
        painter.drawText(QRectF(x, 0, width() - x - kPadding, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    static constexpr int kPadding = 12;
    static constexpr int kBox = 16;
    static constexpr int kGap = 8;
    static constexpr int kHeight = 44;
    static constexpr qreal kRadius = 11;
};

}  // namespace

StudioPresentationView::StudioPresentationView(Sources sources,
                                               StudioPresentationController::Mode mode,
                                               SocialAspect aspect, QWidget* canvas,
                                               QWidget* parent)
    : QWidget(parent), sources_(sources), mode_(mode), aspect_(aspect), canvas_(canvas) {
    setObjectName(QStringLiteral("studioPresentation"));
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);
    // From here the view is the canvas's parent, so the canvas is destroyed with the view.
    canvas_->setParent(this);
    controls_ = new PresentationControls(sources_.loop, sources_.audio, this);
    bar_ = buildBar();
    // This runs after buildBar so the bar and its buttons are watched too; only widgets that exist
    // at this point get the filter.
    watchPointer(this);
    // A key press in the window shows the bar as the pointer does (Tab among its controls
    // included); the key goes on to whatever takes it.
    keys_ = std::make_unique<KeyDownMonitor>([this](const KeyPress&) {
        // Keys only reveal the bar while this view is shown and its window is the active one.
        if (isVisible() && QApplication::activeWindow() == window()) {
            controls_->reveal();
        }
        return KeyVerdict::Pass;
    });
    connect(controls_, &PresentationControls::shownChanged, this, &StudioPresentationView::showBar);
    connect(&sources_.audio, &AudioController::isPlayingChanged, this,
            &StudioPresentationView::refreshTexts);
    connect(&sources_.render, &RenderState::sceneChanged, this,
            &StudioPresentationView::refreshTexts);
    connect(&sources_.studio, &StudioStore::selectedSegmentChanged, this,
            &StudioPresentationView::refreshTexts);
    connect(&sources_.studio, &StudioStore::segmentsChanged, this,
            &StudioPresentationView::refreshTexts);
    // Fills the labels and the play/pause button once, before any signal has fired.
    refreshTexts();
}

StudioPresentationView::~StudioPresentationView() {
    // The key monitor goes first, so its callback, which uses controls_, can no longer run once
    // the controls are stopped.
    keys_.reset();
    controls_->stop();
}

QWidget* StudioPresentationView::buildBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("presentationControls"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral(
        "#presentationControls { background: rgba(40, 40, 44, 200); border-radius: 14px; }"
        "QLabel { color: white; background: transparent; }"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kBarPadding, kBarPadding, kBarPadding, kBarPadding);
    row->setSpacing(16);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    sceneName_ = new QLabel(bar);
    sceneName_->setObjectName(QStringLiteral("presentationSceneName"));
    QFont headline = sceneName_->font();
    headline.setBold(true);
    sceneName_->setFont(headline);
    caption_ = new QLabel(bar);
    caption_->setObjectName(QStringLiteral("presentationCaption"));
    QFont small = caption_->font();
    small.setPointSize(12);
    caption_->setFont(small);
    caption_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 150);"));
    column->addWidget(sceneName_);
    column->addWidget(caption_);
    row->addLayout(column);
    row->addStretch(1);

    matchAspect_ = new CapsuleCheckBox(text(s::kMatchAspect), bar);
    matchAspect_->setObjectName(QStringLiteral("matchAspectRatio"));
    // The tooltip text is completed with the raw value of the project's aspect.
    matchAspect_->setToolTip(text(s::kMatchAspectHelp).arg(QString::fromUtf8(rawValue(aspect_))));
    // The box is set from the stored choice before toggled is connected, so this initial set does
    // not call setMatchAspectRatio.
    matchAspect_->setChecked(matchAspectRatio());
    connect(matchAspect_, &QCheckBox::toggled, this, &StudioPresentationView::setMatchAspectRatio);
    row->addWidget(matchAspect_);

    using Treatment = StudioButtonStyle::Treatment;
    // Created without a title; refreshTexts gives it its text, symbol and accessible name.
    playPause_ = new StudioButton({}, {Treatment::secondary, true}, bar);
    playPause_->setObjectName(QStringLiteral("presentationPlayPause"));
    playPause_->setMinimumWidth(68);
    connect(playPause_, &QAbstractButton::clicked, this, [this] {
        sources_.audio.playPause();
        // Revealing after each click keeps the bar up while it is being used.
        controls_->reveal();
    });
    row->addWidget(playPause_);

    auto* restart = new StudioButton(text(s::kPresentRestart), {Treatment::secondary, true}, bar);
    restart->setObjectName(QStringLiteral("presentationRestart"));
    restart->setSymbol("backward.end.fill");
    restart->setAccessibleName(text(s::kPresentRestartAccessible));
    connect(restart, &QAbstractButton::clicked, this, [this] {
        // Restart goes back to the start and then plays the full soundtrack.
        sources_.audio.seek(0.0);
        sources_.audio.playFullSoundtrack();
        controls_->reveal();
    });
    row->addWidget(restart);

    auto* exit = new StudioButton(text(s::kExitPresentation), {Treatment::secondary, true}, bar);
    exit->setObjectName(QStringLiteral("presentationExit"));
    exit->setSymbol("arrow.down.right.and.arrow.up.left");
    connect(exit, &QAbstractButton::clicked, this, &StudioPresentationView::exitRequested);
    row->addWidget(exit);

    // The bar starts fully opaque; showBar animates this effect's opacity.
    fade_ = new QGraphicsOpacityEffect(bar);
    fade_->setOpacity(1.0);
    bar->setGraphicsEffect(fade_);
    fading_ = new QPropertyAnimation(fade_, "opacity", bar);
    fading_->setEasingCurve(QEasingCurve::OutCubic);
    return bar;
}

bool StudioPresentationView::matchAspectRatio() const {
    // The choice counts as off while the setting has never been stored.
    return sources_.settings.boolValue(s::kMatchAspectKey).value_or(false);
}

void StudioPresentationView::setMatchAspectRatio(bool match) {
    // This return also ends the round trip: setChecked below emits toggled, which calls back here
    // with the value already stored.
    if (match == matchAspectRatio()) {
        return;
    }
    sources_.settings.setBool(s::kMatchAspectKey, match);
    matchAspect_->setChecked(match);
    // The canvas is fitted again to the new choice, and the bar is revealed so the change is seen.
    placeChildren();
    controls_->reveal();
}

void StudioPresentationView::watchPointer(QWidget* widget) {
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
}

bool StudioPresentationView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove) {
        controls_->reveal();
    }
    // Pointer moves only reveal the bar; the event is never consumed.
    return QWidget::eventFilter(watched, event);
}

void StudioPresentationView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChildren();
}

void StudioPresentationView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The children are placed before the bar is revealed, so it appears at its final spot.
    placeChildren();
    controls_->reveal();
}

void StudioPresentationView::hideEvent(QHideEvent* event) {
    // The controls stop before the view is hidden.
    controls_->stop();
    QWidget::hideEvent(event);
}

void StudioPresentationView::placeChildren() {
    // A ratio is passed only while the choice is on; otherwise presentationCanvasSize receives
    // none.
    const std::optional<double> ratio =
        matchAspectRatio() ? std::optional<double>(aspectRatio(aspect_)) : std::nullopt;
    const QSizeF fitted = presentationCanvasSize(QSizeF(size()), ratio);
    const QSize canvasSize = fitted.toSize();
    // The canvas is centred: a 1000x562 canvas in a 1000x800 view lands at y = 119.
    canvas_->setGeometry(
        QRect(QPoint((width() - canvasSize.width()) / 2, (height() - canvasSize.height()) / 2),
              canvasSize));
    const int barHeight = bar_->sizeHint().height();
    // The bar spans the width minus both margins at its own preferred height; the width is clamped
    // at 0 for a view narrower than twice the margin.
    bar_->setGeometry(kOuterMargin, height() - kOuterMargin - barHeight,
                      std::max(0, width() - 2 * kOuterMargin), barHeight);
    // Raising keeps the bar drawn above the canvas, which is also a child of the view.
    bar_->raise();
}

void StudioPresentationView::refreshTexts() {
    const auto& names = sources_.sceneNames;
    const int scene = sources_.render.scene();
    // A scene index outside the names list gives an empty name.
    sceneName_->setText(scene >= 0 && scene < static_cast<int>(names.size())
                            ? QString::fromStdString(names[static_cast<std::size_t>(scene)])
                            : QString());
    if (mode_ == StudioPresentationController::Mode::visualizer) {
        caption_->setText(text(s::kPresentVisualizerCaption));
    } else {
        const StudioStore& studio = sources_.studio;
        caption_->setText(
            text(s::kPresentStudioCaption)
                .arg(QString::number(studio.selectedSegment() + 1),
                     QString::number(static_cast<qlonglong>(studio.segments().size()))));
    }
    const bool playing = sources_.audio.isPlaying();
    playPause_->setText(text(playing ? s::kPresentPause : s::kPresentPlay));
    playPause_->setSymbol(playing ? "pause.fill" : "play.fill");
    playPause_->setAccessibleName(
        text(playing ? s::kPresentPauseAccessible : s::kPresentPlayAccessible));
}

void StudioPresentationView::showBar(bool shown) {
    // Stopping and restarting from the current opacity lets a reversal midway through a fade
    // continue from where it was, without a jump.
    fading_->stop();
    fading_->setDuration(shown ? kFadeInMs : kFadeOutMs);
    fading_->setStartValue(fade_->opacity());
    fading_->setEndValue(shown ? 1.0 : 0.0);
    fading_->start();
    // A hidden bar takes no clicks, nor keys: the focus leaves it for the view, where Space and
    // Escape go to the presentation and Tab enters the bar again once the press has shown it.
    bar_->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    // The focus moves to the view only when the bar is hiding and the window's focused widget lies
    // inside it.
    if (QWidget* focused = window()->focusWidget(); !shown && bar_->isAncestorOf(focused)) {
        setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace tess
