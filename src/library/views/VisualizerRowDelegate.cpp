/*
 * Paints a library row from its model roles and answers tooltips for it. `rowRect` and `heartRect`
 * split each item rectangle into a pick area and a heart area. `paint` draws inside those
 * rectangles, and `helpEvent` uses the same split to choose the tooltip text. `kRowSpacing` is
 * claimed in `sizeHint` but left unpainted, which gives the gap between rows.
 */
#include "library/views/VisualizerRowDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "controls/StudioTheme.h"
#include "library/views/LibraryViewStrings.h"
#include "library/views/VisualizerListModel.h"
#include "platform/views/IconProvider.h"

namespace tess {

namespace vs = library_view_strings;

namespace {

// The desktop's orange, which marks the scene in use and favorites.
QColor systemOrange(float opacity = 1.0f) {
    QColor c(255, 159, 10);
    c.setAlphaF(opacity);
    return c;
}

}  // namespace

VisualizerRowDelegate::VisualizerRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QRect VisualizerRowDelegate::rowRect(const QRect& item) {
    // For an item 56 px high, the drawn row is the top 52 px, and the bottom 4 px stay empty.
    return item.adjusted(0, 0, 0, -kRowSpacing);
}

QRect VisualizerRowDelegate::heartRect(const QRect& row) {
    // The heart hugs the row's right edge. For a row from x 0 to 299, the heart spans x 256 to
    // 299, 44 px wide and the full row height.
    return {row.right() + 1 - kHeartWidth, row.top(), kHeartWidth, kRowHeight};
}

QSize VisualizerRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex&) const {
    // Every row is 52 + 4 = 56 px high and as wide as the view offers.
    return {option.rect.width(), kRowHeight + kRowSpacing};
}

void VisualizerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const QRect row = rowRect(option.rect);
    const bool selected = index.data(VisualizerListModel::SelectedRole).toBool();
    const bool favorite = index.data(VisualizerListModel::FavoriteRole).toBool();
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    // Icons are rendered at the device's pixel ratio so they stay sharp; without a device the
    // ratio falls back to 1.
    const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(row), 8, 8);
    QColor fill = selected ? systemOrange(0.12f) : StudioTheme::white(0.04f);
    // Hover and focus lighten the fill only on unselected rows, so the orange tint of the selected
    // row is kept.
    if ((hovered || option.state.testFlag(QStyle::State_HasFocus)) && !selected) {
        fill = StudioTheme::white(0.07f);
    }
    painter->fillPath(shape, fill);
    // The list's current row while the list has the keyboard.
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        painter->setPen(QPen(StudioTheme::peach(), 2.0));
        // The 2 px pen is inset by 1 px so the whole ring falls inside the filled shape.
        painter->drawRoundedRect(QRectF(row).adjusted(1, 1, -1, -1), 7, 7);
        painter->setPen(Qt::NoPen);
    }

    // Pick area: icon, name over subtitle, check mark.
    int x = row.left() + 12;
    const QString icon = index.data(VisualizerListModel::IconRole).toString();
    const QPixmap image = IconProvider::pixmap(icon.toStdString(), systemOrange(0.85f), 18, dpr);
    // A 28 × 32 frame is centred vertically: (52 − 32) / 2 = 10 px from the row's top.
    const QRect iconFrame(x, row.top() + (kRowHeight - 32) / 2, 28, 32);
    if (!image.isNull()) {
        // The 18 px image is centred in the frame, offset 5 px across and 7 px down.
        painter->drawPixmap(iconFrame.left() + (28 - 18) / 2, iconFrame.top() + (32 - 18) / 2,
                            image);
    }
    // Text starts at the row's left + 12 + 28 + 10, which is left + 50.
    x = iconFrame.right() + 1 + 10;
    const QRect heart = heartRect(row);
    int textRight = heart.left() - 10;
    if (selected) {
        const QPixmap check = IconProvider::pixmap("checkmark", systemOrange(), 13, dpr);
        // The 13 px check sits 12 px left of the heart, and the text is then cut off 10 px before
        // the check.
        const int cx = heart.left() - 12 - 13;
        painter->drawPixmap(cx, row.top() + (kRowHeight - 13) / 2, check);
        textRight = cx - 10;
    }
    const QFont nameFont = StudioTheme::font(12, QFont::Medium);
    const QFont subtitleFont = StudioTheme::font(10);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // Clamped at zero so a very narrow row elides to nothing instead of getting a negative width.
    const int width = qMax(0, textRight - x);
    const int textHeight = nameMetrics.height() + 3 + subtitleMetrics.height();
    // The name, a 3 px gap and the subtitle form one block, centred vertically in the row.
    const int top = row.top() + (kRowHeight - textHeight) / 2;
    painter->setFont(nameFont);
    painter->setPen(StudioTheme::white(0.92f));
    painter->drawText(QRect(x, top, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(index.data(VisualizerListModel::NameRole).toString(),
                                             Qt::ElideRight, width));
    painter->setFont(subtitleFont);
    painter->setPen(StudioTheme::secondaryText());
    painter->drawText(
        QRect(x, top + nameMetrics.height() + 3, width, subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        subtitleMetrics.elidedText(index.data(VisualizerListModel::SubtitleRole).toString(),
                                   Qt::ElideRight, width));

    const QPixmap heartImage =
        favorite ? IconProvider::pixmap("heart.fill", systemOrange(), 15, dpr)
                 : IconProvider::pixmap("heart", StudioTheme::secondaryText(), 15, dpr);
    painter->drawPixmap(heart.left() + (heart.width() - 15) / 2,
                        heart.top() + (heart.height() - 15) / 2, heartImage);
    painter->restore();
}

bool VisualizerRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                      const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    // Only tooltips on valid rows are handled here; every other help event goes to the base class.
    if (event->type() != QEvent::ToolTip || !index.isValid()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QRect row = rowRect(option.rect);
    // A hover over the heart shows the row's own help text; anywhere else shows the generic text
    // for selecting a visualizer.
    const QString text = heartRect(row).contains(event->pos())
                             ? index.data(VisualizerListModel::RowHelpRole).toString()
                             : QString::fromUtf8(vs::kSelectVisualizer);
    QToolTip::showText(event->globalPos(), text, view);
    return true;
}

}  // namespace tess
