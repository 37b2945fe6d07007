#include "export/views/ExportOverlayView.h"

#include "controls/ActivitySpinner.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "export/ExportStrings.h"
#include "export/SocialExportController.h"
#include "platform/MainLoop.h"
#include "platform/views/FileViewer.h"
#include "platform/views/FocusCycle.h"
#include "platform/views/IconProvider.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tess {
namespace {

using Treatment = StudioButtonStyle::Treatment;

constexpr int kPreviewMaxHeight = 240;
constexpr int kSpinnerHeight = 120;
constexpr int kCardWidth = 370;
// Room around the card for its shadow, which must stay visible where the overlay takes clicks.
constexpr int kShadowReach = 32;
const QColor kCardBackground = QColor::fromRgbF(0.2f, 0.17f, 0.22f);
const QColor kSystemGreen = QColor(52, 199, 89);

QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QLabel* label(const char* name, qreal size, QFont::Weight weight, const QColor& color) {
    auto* line = new QLabel;
    line->setObjectName(QString::fromUtf8(name));
    line->setFont(StudioTheme::font(size, weight));
    line->setTextFormat(Qt::PlainText);
    line->setAlignment(Qt::AlignCenter);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, color);
    line->setPalette(palette);
    return line;
}

void setTextColor(QLabel* line, const QColor& color) {
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, color);
    line->setPalette(palette);
}

// The editor dimmed to near black under the progress, and darker still right under the
// progress's own texts, so the editor's texts showing through never run into them.
class DimLayer final : public QWidget {
protected:
    bool event(QEvent* event) override {
        const bool handled = QWidget::event(event);
        // The plate follows the column: where it was and where it goes are repainted, never the
        // whole layer, which is the whole window under it. A text inside the plate that changes
        // its length asks for a new layout too, and repaints only itself.
        if (event->type() == QEvent::LayoutRequest && plate() != painted_) {
            update(QRegion(painted_) + QRegion(plate()));
        }
        return handled;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.82f));
        painter.setRenderHint(QPainter::Antialiasing);
        painted_ = plate();
        QPainterPath path;
        path.addRoundedRect(QRectF(painted_), 18, 18);
        painter.fillPath(path, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.85f));
    }

private:
    QRect plate() const { return childrenRect().adjusted(-20, -14, 20, 14); }

    QRect painted_;
};

// The latest rendered frame, scaled to fit the width offered and at most 240 high, with
// rounded corners.
class FramePreviewImage final : public QWidget {
public:
    FramePreviewImage() {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(kPreviewMaxHeight);
    }
    void setImage(const QImage& image) {
        image_ = image;
        update();
    }
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (image_.isNull()) {
            return;
        }
        // The whole frame, as large as fits, its shape kept.
        const double scale =
            std::min(double(width()) / image_.width(), double(height()) / image_.height());
        const QSizeF fitted = QSizeF(image_.size()) * scale;
        const QRectF target(QPointF((width() - fitted.width()) / 2.0, 0.0), fitted);
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(target, 10, 10);
        painter.setClipPath(clip);
        painter.drawImage(target, image_);
    }

private:
    QImage image_;
};

// The card's plate: the panel colour in a rounded rectangle with a faint white border.
class CardPlate final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        painter.fillPath(plate, kCardBackground);
        painter.setPen(QPen(StudioTheme::white(0.15f), 1));
        painter.drawPath(plate);
    }
};

}  // namespace

ExportOverlayView::ExportOverlayView(SocialExportController& exporter, MainLoop& loop,
                                     FileViewer& files, QWidget* parent)
    : QWidget(parent), exporter_(exporter), files_(files), state_(loop) {
    setObjectName(QStringLiteral("exportOverlay"));
    buildProgressLayer();
    buildSuccessCard();

    connect(&state_, &ExportOverlayState::changed, this, &ExportOverlayView::refresh);
    // A change of stage (an export starting or ending, the saved file) shows at once; the values
    // of the frames, together, a few times a second: drawing them after every frame would take
    // the main thread, which renders the frames, from the export.
    connect(&exporter_, &SocialExportController::shownChanged, this, &ExportOverlayView::observe);
    followParent();
    observe();
}

void ExportOverlayView::buildProgressLayer() {
    progressLayer_ = new DimLayer;
    progressLayer_->setParent(this);
    progressLayer_->setObjectName(QStringLiteral("exportProgress"));
    auto* column = new QVBoxLayout(progressLayer_);
    column->setContentsMargins(60, 32, 60, 32);
    column->setSpacing(22);
    column->addStretch(1);

    QLabel* title = label("exportTitle", 26, QFont::DemiBold, Qt::white);
    title->setText(text(export_strings::kCreatingYourVideo));
    column->addWidget(title);

    auto* preview = new FramePreviewImage;
    preview->setObjectName(QStringLiteral("exportPreview"));
    preview->setAccessibleName(text(export_strings::kCurrentRenderedFrame));
    preview_ = preview;
    column->addWidget(preview_);
    // Until the first frame arrives: the shared spinner, centred in a frame of its own height.
    spinner_ = new QWidget;
    spinner_->setObjectName(QStringLiteral("exportSpinner"));
    spinner_->setFixedHeight(kSpinnerHeight);
    auto* spinnerRow = new QHBoxLayout(spinner_);
    spinnerRow->setContentsMargins(0, 0, 0, 0);
    spinnerRow->addWidget(
        new ActivitySpinner(ActivitySpinner::Size::extraLarge, StudioTheme::white(0.85f)), 0,
        Qt::AlignCenter);
    column->addWidget(spinner_);

    status_ = label("exportStatus", 17, QFont::Medium, Qt::white);
    column->addWidget(status_);

    bar_ = new QProgressBar;
    bar_->setObjectName(QStringLiteral("exportProgressBar"));
    bar_->setAccessibleName(text(export_strings::kVideoExportProgress));
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(8);
    bar_->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; "
                       "border-radius: 4px; }"
                       "QProgressBar::chunk { background: %2; border-radius: 4px; }")
            .arg(StudioTheme::white(0.15f).name(QColor::HexArgb),
                 StudioTheme::peach().name(QColor::HexRgb)));
    column->addWidget(bar_);

    auto* counts = new QHBoxLayout;
    counts_ = label("exportCounts", 13, QFont::Normal, StudioTheme::secondaryText());
    percent_ = label("exportPercent", 13, QFont::Normal, StudioTheme::secondaryText());
    // The counts keep room for their longest text, so they hold to the row's ends.
    counts_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counts->addWidget(counts_);
    counts->addStretch(1);
    counts->addWidget(percent_);
    column->addLayout(counts);

    timeLine_ = label("exportTimeLine", 14, QFont::Normal, StudioTheme::secondaryText());
    column->addWidget(timeLine_);

    cancel_ =
        new StudioButton(text(export_strings::kCancelExport), {Treatment::secondary, true, false});
    cancel_->setObjectName(QStringLiteral("cancelExport"));
    cancel_->setAccessibleName(text(export_strings::kCancelExport));
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        exporter_.cancel();
        // The answer to the user's own click shows at once.
        observe();
    });
    column->addWidget(cancel_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Escape cancels as the button does, wherever the focus is in the window; it answers only
    // while the button shows and can be pressed.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), cancel_);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, cancel_, &QAbstractButton::click);
}

void ExportOverlayView::buildSuccessCard() {
    card_ = new CardPlate;
    card_->setParent(this);
    card_->setObjectName(QStringLiteral("exportSuccessCard"));
    card_->setFixedWidth(kCardWidth);
    auto* shadow = new QGraphicsDropShadowEffect(card_);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.4f));
    card_->setGraphicsEffect(shadow);

    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(14);
    auto* check = new QLabel;
    check->setObjectName(QStringLiteral("exportSavedSymbol"));
    check->setPixmap(IconProvider::pixmap("checkmark.circle.fill", kSystemGreen, 36));
    check->setAlignment(Qt::AlignCenter);
    column->addWidget(check);
    QLabel* title = label("exportSavedTitle", 20, QFont::DemiBold, Qt::white);
    title->setText(text(export_strings::kVideoSaved));
    column->addWidget(title);
    fileName_ = label("exportSavedFile", 12, QFont::Normal, StudioTheme::secondaryText());
    fileName_->setWordWrap(true);
    // At most two lines.
    fileName_->setMaximumHeight(2 * fileName_->fontMetrics().lineSpacing());
    column->addWidget(fileName_);
    reveal_ = new StudioButton(text(export_strings::kShowInFileManager),
                               {Treatment::primary, true, false});
    reveal_->setSymbol("folder");
    reveal_->setObjectName(QStringLiteral("showSavedVideo"));
    reveal_->setAccessibleName(text(export_strings::kShowInFileManager));
    connect(reveal_, &QAbstractButton::clicked, this, [this] {
        if (const auto& file = state_.snapshot().exportedURL) {
            files_.reveal(*file);
        }
    });
    column->addWidget(reveal_, 0, Qt::AlignHCenter);

    dismiss_ = new QToolButton(card_);
    dismiss_->setObjectName(QStringLiteral("dismissExportSuccess"));
    dismiss_->setAccessibleName(text(export_strings::kDismissExportSuccess));
    dismiss_->setAutoRaise(true);
    dismiss_->setFixedSize(44, 44);
    dismiss_->setIcon(IconProvider::icon("xmark", StudioTheme::white(0.7f), 14));
    dismiss_->setCursor(Qt::PointingHandCursor);
    // The keyboard's ring, as the card's other button shows it.
    dismiss_->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 10px; }"
                       "QToolButton:hover { background: %1; }"
                       "QToolButton:focus { border: 2px solid %2; }")
            .arg(StudioTheme::white(0.1f).name(QColor::HexArgb), StudioTheme::peach().name()));
    connect(dismiss_, &QToolButton::clicked, this, [this] { state_.dismiss(); });
}

void ExportOverlayView::present(ExportSnapshot snapshot) {
    state_.update(std::move(snapshot));
}

void ExportOverlayView::observe() {
    present(ExportSnapshot::of(exporter_));
}

bool ExportOverlayView::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        followParent();
    }
    return QWidget::event(event);
}

bool ExportOverlayView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedParent_ && event->type() == QEvent::Resize) {
        setGeometry(watchedParent_->rect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void ExportOverlayView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    progressLayer_->setGeometry(rect());
    placeCard();
}

void ExportOverlayView::followParent() {
    if (watchedParent_ != nullptr) {
        watchedParent_->removeEventFilter(this);
    }
    watchedParent_ = parentWidget();
    if (watchedParent_ != nullptr) {
        watchedParent_->installEventFilter(this);
        setGeometry(watchedParent_->rect());
        raise();
    }
}

void ExportOverlayView::refresh() {
    ++refreshCount_;
    const auto shown = state_.shown();
    using Shown = ExportOverlayState::Shown;
    // Read before the layers change: a focused control that hides hands the focus on. The
    // window's own focus, which it keeps while another window is active.
    const bool keyboardHere = isAncestorOf(window()->focusWidget());
    progressLayer_->setVisible(shown == Shown::progress);
    card_->setVisible(shown == Shown::successCard);
    if (shown == Shown::progress) {
        refreshProgress();
        clearMask();
    } else if (shown == Shown::successCard) {
        refreshCard();
        placeCard();
    }
    setVisible(shown != Shown::nothing);
    if (shown != Shown::nothing) {
        raise();
    }
    followKeyboard(keyboardHere);
}

void ExportOverlayView::followKeyboard(bool keyboardHere) {
    // A focused control that hid while its window was not active keeps the window's focus.
    const QWidget* focus = window()->focusWidget();
    if (!keyboardHere || (isAncestorOf(focus) && focus->isVisible())) {
        return;
    }
    // The keyboard was on "Cancel export" as the export ended: it goes on to the card, whose
    // buttons would otherwise be out of its reach in their ten seconds; when the overlay goes,
    // back to the editor under it rather than to the window's first control.
    if (card_->isVisible()) {
        reveal_->setFocus(Qt::TabFocusReason);
    } else if (!isVisible() && parentWidget() != nullptr) {
        parentWidget()->setFocus(Qt::OtherFocusReason);
    }
}

bool ExportOverlayView::focusNextPrevChild(bool next) {
    // While the overlay shows, the editor under it is out of Tab's reach.
    return cycleFocusWithin(this, next) || QWidget::focusNextPrevChild(next);
}

void ExportOverlayView::refreshProgress() {
    const ExportSnapshot& s = state_.snapshot();
    const bool hasPreview = !s.framePreview.isNull();
    static_cast<FramePreviewImage*>(preview_)->setImage(s.framePreview);
    preview_->setVisible(hasPreview);
    spinner_->setVisible(!hasPreview);
    status_->setText(s.status);
    bar_->setValue(static_cast<int>(std::clamp(s.progress, 0.0, 1.0) * bar_->maximum()));
    const auto counts = text_.counts(s.renderedFrames, s.totalFrames);
    counts_->setVisible(counts.has_value());
    counts_->setText(counts.value_or(QString()));
    // Room for the longest count from the start: a label that grows only when a digit is
    // added would be drawn cut off until the layout caught up.
    const auto longest = text_.counts(s.totalFrames, s.totalFrames);
    counts_->setMinimumWidth(longest ? counts_->fontMetrics().horizontalAdvance(*longest) : 0);
    percent_->setText(ExportOverlayText::percent(s.progress));
    const ExportTimeLine line = text_.timeLine(s.renderedFrames, s.totalFrames,
                                               s.estimatedSecondsRemaining, s.framesPerSecond);
    timeLine_->setVisible(line.kind != ExportTimeLine::Kind::none);
    timeLine_->setText(line.text);
    const bool estimate = line.kind == ExportTimeLine::Kind::estimate;
    timeLine_->setFont(StudioTheme::font(14, estimate ? QFont::Medium : QFont::Normal));
    setTextColor(timeLine_, estimate ? StudioTheme::peach() : StudioTheme::secondaryText());
    cancel_->setEnabled(s.status != text(export_strings::kCancelling));
}

void ExportOverlayView::refreshCard() {
    const auto& file = state_.snapshot().exportedURL;
    fileName_->setText(file ? QString::fromStdString(file->filename().string()) : QString());
}

void ExportOverlayView::placeCard() {
    const QLayout* column = card_->layout();
    card_->resize(kCardWidth, column->hasHeightForWidth() ? column->heightForWidth(kCardWidth)
                                                          : column->sizeHint().height());
    card_->move((width() - card_->width()) / 2, (height() - card_->height()) / 2);
    dismiss_->move(card_->width() - dismiss_->width(), 0);
    dismiss_->raise();
    if (card_->isVisibleTo(this)) {
        // Only the card and its shadow take clicks; the editor around it stays usable.
        setMask(
            card_->geometry().adjusted(-kShadowReach, -kShadowReach, kShadowReach, kShadowReach));
    }
}

}  // namespace tess
