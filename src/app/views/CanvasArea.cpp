/*
 * Builds the canvas area around a canvas widget it takes over. A frame widget masks the picture's
 * corners, and header and footer widgets carry the controls and the format text. refresh re-reads
 * the render, studio, audio, favorite and export state whenever any of them signals a change, then
 * calls relayout. relayout fits the picture to the export's aspect, places the header and footer
 * inside the padding, limits the name's width and stacks the widgets. resizeEvent runs relayout as
 * well.
 */
#include "app/views/CanvasArea.h"
#include "app/views/PanelLabel.h"
#include "app/views/ShellText.h"

#include "app/AppStrings.h"
#include "app/CanvasActions.h"
#include "app/ExportPort.h"
#include "app/MainShell.h"
#include "audio/AudioController.h"
#include "controls/ElidedLabel.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "studio/ExportShape.h"
#include "studio/StudioStore.h"
#include "visuals/RenderState.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace tess {
namespace {

using Treatment = StudioButtonStyle::Treatment;

// The frame's black corners and its outline both use this radius, so they follow the same curve.
constexpr double kCornerRadius = 3;

// The picture's rounded edge: the corners outside the radius in the area's black, and a faint
// white outline. Drawn over the live picture, which cannot be clipped itself.
class PictureFrame : public QWidget {
public:
    // Mouse events pass through to the canvas underneath, which takes focus on click; with no
    // system background, only the painted corners cover the picture.
    explicit PictureFrame(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        // The full rectangle minus the rounded one leaves only the four corner pieces, which are
        // painted black.
        painter.fillPath(outside.subtracted(rounded), Qt::black);
        painter.setPen(QPen(StudioTheme::white(0.12f), 1));
        // The half-pixel inset puts the 1 px pen on whole pixels inside the widget, so the outline
        // is not cut at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius,
                                kCornerRadius);
    }
};

// The effect becomes the widget's child. relayout later sets its colour and casts graphicsEffect()
// to this type, so every chrome widget must go through here.
void castShadow(QWidget* widget) {
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 1);
    widget->setGraphicsEffect(shadow);
}

// toRect rounds each coordinate to the nearest integer.
QRect pixelRect(const CanvasPreviewLayout::Rect& r) {
    return QRectF(r.x, r.y, r.width, r.height).toRect();
}

}  // namespace

CanvasArea::CanvasArea(MainShell& shell, CanvasActions& actions, QWidget* canvas, QWidget* parent)
    : QWidget(parent), shell_(shell), actions_(actions), canvas_(canvas) {
    setObjectName(QStringLiteral("canvasArea"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    // The area may shrink almost to nothing; relayout fits the picture to whatever size remains.
    setMinimumSize(1, 1);

    // Once reparented here, the canvas is deleted along with the area.
    canvas_->setParent(this);
    canvas_->setObjectName(QStringLiteral("canvas"));
    // A click on the picture takes the keyboard from whatever had it: Space then plays, as it
    // does at start. No Tab stop: it would show no ring.
    canvas_->setFocusPolicy(Qt::ClickFocus);
    // The frame is created after the canvas, so it lies above it; relayout raises it again on
    // every pass anyway.
    frame_ = new PictureFrame(this);
    header_ = buildHeader();
    footer_ = buildFooter();

    const AppControllers& c = shell_.controllers();
    connect(&c.render, &RenderState::sceneChanged, this, &CanvasArea::refresh);
    connect(&c.render, &RenderState::errorMessageChanged, this, &CanvasArea::refresh);
    connect(&c.studio, &StudioStore::isStudioChanged, this, &CanvasArea::refresh);
    connect(&c.audio, &AudioController::selectedURLChanged, this, &CanvasArea::refresh);
    connect(&actions_, &CanvasActions::favoriteChanged, this, &CanvasArea::refresh);
    // An export service is optional; without one, refresh and relayout use a wide 1080 shape at 30
    // frames per second.
    if (c.exporter != nullptr) {
        connect(c.exporter, &ExportPort::isExportingChanged, this, &CanvasArea::refresh);
        connect(c.exporter, &ExportPort::formatChanged, this, &CanvasArea::refresh);
    }
    refresh();
}

QWidget* CanvasArea::buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("canvasHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    // The button gets no text here; refresh sets its symbol, treatment, tooltip and name from the
    // favorite state.
    favorite_ = new StudioButton({}, {Treatment::quiet, true, true});
    favorite_->setObjectName(QStringLiteral("favoriteVisualizer"));
    connect(favorite_, &QAbstractButton::clicked, &actions_, &CanvasActions::toggleFavorite);
    row->addWidget(favorite_);

    name_ = new ElidedLabel;
    name_->setFont(StudioTheme::font(18, QFont::Medium));
    name_->setObjectName(QStringLiteral("visualizerName"));
    // The name keeps its own width and the stretch takes the spare room, which pushes the two
    // buttons to the right edge.
    row->addWidget(name_, 0);
    row->addStretch(1);

    useAtPlayhead_ =
        new StudioButton(shellText(app_strings::kUseAtPlayhead), {Treatment::secondary, true});
    useAtPlayhead_->setObjectName(QStringLiteral("useAtPlayhead"));
    useAtPlayhead_->setSymbol("timeline.selection");
    useAtPlayhead_->setToolTip(shellText(app_strings::kUseAtPlayheadHelp));
    connect(useAtPlayhead_, &QAbstractButton::clicked, &actions_, &CanvasActions::useAtPlayhead);
    row->addWidget(useAtPlayhead_);

    present_ = new StudioButton(shellText(app_strings::kPresent), {Treatment::primary, true});
    present_->setObjectName(QStringLiteral("presentVisualizer"));
    present_->setSymbol("play.rectangle.fill");
    present_->setAccessibleName(shellText(app_strings::kPresentAccessible));
    present_->setToolTip(shellText(app_strings::kPresentHelp));
    connect(present_, &QAbstractButton::clicked, &actions_, &CanvasActions::presentVisualizer);
    row->addWidget(present_);

    // The shadow's colour is set in relayout, which refresh calls right after.
    castShadow(header);
    return header;
}

QWidget* CanvasArea::buildFooter() {
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("canvasFooter"));
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    shape_ = panelLabel({}, 11, QFont::Normal, true);
    shape_->setObjectName(QStringLiteral("canvasShape"));
    row->addWidget(shape_);
    row->addStretch(1);
    format_ = panelLabel({}, 11, QFont::Normal, true);
    format_->setObjectName(QStringLiteral("canvasFormat"));
    row->addWidget(format_);
    column->addLayout(row);

    error_ = panelLabel({}, 10);
    error_->setObjectName(QStringLiteral("canvasError"));
    error_->setWordWrap(true);
    QPalette palette = error_->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 69, 58));
    error_->setPalette(palette);
    column->addWidget(error_);

    castShadow(footer);
    return footer;
}

void CanvasArea::refresh() {
    const AppControllers& c = shell_.controllers();
    const bool exporting = c.exporting();
    // While a video exports it is drawn off screen; the canvas stays black meanwhile.
    canvas_->setVisible(!exporting);
    frame_->setVisible(!exporting);

    const bool favorite = actions_.isFavorite();
    favorite_->setTreatment(favorite ? Treatment::accent : Treatment::quiet);
    favorite_->setSymbol(favorite ? "heart.fill" : "heart");
    favorite_->setToolTip(shellText(favorite ? app_strings::kUnfavoriteVisualizerHelp
                                             : app_strings::kFavoriteVisualizerHelp));
    favorite_->setAccessibleName(shellText(favorite ? app_strings::kUnfavoriteVisualizer
                                                    : app_strings::kFavoriteVisualizer));
    // While a video exports, the favorite and Present buttons are disabled; Use at playhead
    // follows only canUseAtPlayhead.
    favorite_->setEnabled(!exporting);
    name_->setFullText(actions_.sceneName());

    const bool studio = c.studio.isStudio();
    // In the studio, both header buttons are hidden.
    useAtPlayhead_->setVisible(!studio);
    useAtPlayhead_->setEnabled(actions_.canUseAtPlayhead());
    present_->setVisible(!studio);
    present_->setEnabled(!exporting);

    const SocialAspect aspect = c.exporter != nullptr ? c.exporter->aspect() : SocialAspect::wide;
    const int resolution = c.exporter != nullptr ? c.exporter->resolution() : 1080;
    const int fps = c.exporter != nullptr ? c.exporter->fps() : 30;
    const PixelSize size = dimensions(aspect, resolution);
    // The shape label shows the aspect's raw value as UTF-8.
    const std::string_view shape = rawValue(aspect);
    shape_->setText(QString::fromUtf8(shape.data(), static_cast<qsizetype>(shape.size())));
    format_->setText(
        shellText(app_strings::kCanvasFormat)
            .arg(QString::number(size.width), QString::number(size.height), QString::number(fps)));
    const auto& error = c.render.errorMessage();
    error_->setVisible(error.has_value());
    error_->setText(error.value_or(QString()));
    // The aspect may have changed, and new texts can change the header's and footer's size hints,
    // so the geometry is redone.
    relayout();
}

void CanvasArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

int CanvasArea::nameRoom(const QRect& header, const QRect& picture) const {
    // Over the picture the name would be hard to read on a bright frame and would hide a part of
    // it: where the header lies over the picture, the name stays beside it, in the black, elided
    // to that room (the whole name its tooltip), as long as the room takes a few letters. A
    // picture as wide as the area leaves none; the name lies over it then, on its shadow.
    if (picture.isEmpty() || picture.top() > header.bottom()) {
        return QWIDGETSIZE_MAX;
    }
    const int nameLeft =
        header.left() + favorite_->sizeHint().width() + header_->layout()->spacing();
    // Example: header at x 20, favorite 28 wide, spacing 8 gives nameLeft 56; a picture at x 200
    // leaves 200 − 12 − 56 = 132 ≥ 96, so the name may be 132 wide. A picture at x 150 leaves 82,
    // which is too little, so the name lies over the picture instead.
    const int beside = picture.left() - kNameGap - nameLeft;
    return beside >= kLeastNameRoom ? beside : QWIDGETSIZE_MAX;
}

void CanvasArea::relayout() {
    const AppControllers& c = shell_.controllers();
    const SocialAspect aspect = c.exporter != nullptr ? c.exporter->aspect() : SocialAspect::wide;
    // The layout is rebuilt from the area's size and the export's aspect ratio on every pass.
    layout_ = CanvasPreviewLayout(width(), height(), aspectRatio(aspect));
    const QRect picture = pixelRect(layout_.preview);
    canvas_->setGeometry(picture);
    frame_->setGeometry(picture);

    const int padding = static_cast<int>(std::lround(layout_.padding));
    const QRect inner = rect().adjusted(padding, padding, -padding, -padding);
    const int headerHeight = header_->sizeHint().height();
    const QRect header(inner.left(), inner.top(), inner.width(), headerHeight);
    name_->setMaximumWidth(nameRoom(header, picture));
    header_->setGeometry(header);
    const int footerHeight = footer_->sizeHint().height();
    // inner.bottom() is the last pixel inside the padding, so the +1 puts the footer's bottom edge
    // flush with it.
    footer_->setGeometry(inner.left(), inner.bottom() + 1 - footerHeight, inner.width(),
                         footerHeight);
    // The shadow (alpha 204 of 255) appears only when the header and footer lie over the picture;
    // otherwise it is fully transparent, but the effect stays installed for the cast below.
    const QColor shadow = layout_.overlaysChrome ? QColor(0, 0, 0, 204) : QColor(0, 0, 0, 0);
    // Stacking order: canvas, then frame, then header and footer on top, so the chrome is never
    // hidden by the picture or its corners.
    frame_->raise();
    for (QWidget* chrome : {header_, footer_}) {
        static_cast<QGraphicsDropShadowEffect*>(chrome->graphicsEffect())->setColor(shadow);
        chrome->raise();
    }
}

}  // namespace tess
