/*
 * Builds and paints one song row of the picker. The constructor lays out the song's symbol, its
 * title over a detail line, and a plus with a hidden spinner in the same slot; setAdding swaps
 * which of those two is visible, and showsProgress reports the swap. Painting draws a rounded
 * translucent fill whose strength follows the pressed, hovered and resting states, with hovering_
 * kept by the enter and leave handlers, and adds an outline while the row has focus.
 */
#include "studio/views/StudioMusicRow.h"

#include "controls/ActivitySpinner.h"
#include "controls/StudioTheme.h"
#include "studio/views/SheetBuilding.h"
#include "studio/views/StudioViewStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tess {
namespace {

namespace s = studio_view_strings;

constexpr int kMinimumHeight = 64;
constexpr qreal kRadius = 12;
// Songs are at most two hours long; the cap only keeps the conversion defined.
constexpr double kLongestSeconds = 1e9;

QColor orange() {
    return QColor::fromRgbF(1.0f, 0.584f, 0.0f);
}

}  // namespace

StudioMusicRow::StudioMusicRow(RadioTrack track, bool favorite, QWidget* parent)
    : QAbstractButton(parent), track_(std::move(track)) {
    const QString title = QString::fromStdString(track_.title);
    // The object name ends in the song's id, so each row of the list carries a distinct name.
    setObjectName(QStringLiteral("studioMusicSong-") + QString::fromStdString(track_.id));
    setAccessibleName(s::qs(s::kUseSong).arg(title));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    auto* symbol = symbolLabel(favorite ? "heart.fill" : "music.note", orange(), 18);
    symbol->setObjectName(QStringLiteral("songSymbol"));
    // The chosen symbol name is also stored as a property, so which symbol the label shows can be
    // read back without looking at its picture.
    symbol->setProperty("symbol", favorite ? "heart.fill" : "music.note");
    symbol->setFixedWidth(24);
    symbol->setAlignment(Qt::AlignCenter);
    row->addWidget(symbol);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* name = sheetLabel(title, 14, QFont::DemiBold, Qt::white, true);
    name->setObjectName(QStringLiteral("songTitle"));
    texts->addWidget(name);
    detail_ =
        sheetLabel(s::qs(s::kSongDetails)
                       .arg(QString::fromStdString(track_.genre), durationText(track_.duration)),
                   11, QFont::Normal, StudioTheme::secondaryText(), true);
    texts->addWidget(detail_);
    // The stretch factor lets the texts take all the width left over, which pushes the plus and
    // spinner to the row's right edge.
    row->addLayout(texts, 1);
    row->addSpacing(8);

    plus_ = symbolLabel("plus.circle.fill", orange(), 22);
    row->addWidget(plus_);
    // The spinner starts hidden so a new row shows the plus; addWidget gives it the row as parent.
    spinner_ = new ActivitySpinner(ActivitySpinner::Size::small, StudioTheme::white(0.8f));
    spinner_->setObjectName(QStringLiteral("songProgress"));
    spinner_->hide();
    row->addWidget(spinner_);
}

void StudioMusicRow::setAdding(bool adding) {
    plus_->setVisible(!adding);
    spinner_->setVisible(adding);
}

// isHidden reports the state setAdding set even while the row itself is off screen, where
// isVisible would be false.
bool StudioMusicRow::showsProgress() const {
    return !spinner_->isHidden();
}

QString StudioMusicRow::detailText() const {
    return detail_->text();
}

QString StudioMusicRow::durationText(double seconds) {
    // Infinite and NaN become 0, negatives clamp to 0 and the fraction is truncated: 125.7 gives
    // whole 125, so "2:05"; 3725 gives "62:05".
    const double bounded = std::isfinite(seconds) ? std::clamp(seconds, 0.0, kLongestSeconds) : 0.0;
    const auto whole = static_cast<std::int64_t>(bounded);
    return QString::asprintf("%lld:%02lld", static_cast<long long>(whole / 60),
                             static_cast<long long>(whole % 60));
}

QSize StudioMusicRow::sizeHint() const {
    const QSize laidOut = layout()->sizeHint();
    // The row is never shorter than kMinimumHeight, even when its layout asks for less.
    return {laidOut.width(), std::max(kMinimumHeight, laidOut.height())};
}

void StudioMusicRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    // Pressed wins over hovered, and hovered over resting.
    const float opacity = isDown() ? 0.12f : hovering_ ? 0.09f : 0.06f;
    painter.fillPath(shape, StudioTheme::white(opacity));
    if (hasFocus()) {
        painter.setPen(QPen(StudioTheme::peach(0.8f), 1.5));
        painter.drawPath(shape);
    }
}

// The flag feeds paintEvent's fill; update() schedules the repaint that shows the change.
void StudioMusicRow::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void StudioMusicRow::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace tess
