#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace tess {

// Draws one row of the library browser (icon, name over subtitle, check mark, heart, and a ring
// on the list's current row while the list has the focus). Its row and heart rectangles tell the
// list whether a click picks the row or toggles its heart.
class VisualizerRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 52;
    static constexpr int kRowSpacing = 4;
    static constexpr int kHeartWidth = 44;

    explicit VisualizerRowDelegate(QObject* parent = nullptr);

    // The heart's rectangle in a row's rectangle; the rest is the pick area.
    static QRect heartRect(const QRect& row);
    static QRect rowRect(const QRect& item);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace tess
