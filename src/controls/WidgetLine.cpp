/*
 * Builds plain holder widgets that lay out the given widgets in a row or a column, with no
 * margins. Both functions share fill, which adds each part with its own stretch and alignment; the
 * only difference between them is the direction of the box layout.
 */
#include "controls/WidgetLine.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tess {
namespace {

void fill(QBoxLayout& layout, std::initializer_list<LinePart> parts, int spacing) {
    layout.setContentsMargins(0, 0, 0, 0);
    layout.setSpacing(spacing);
    for (const LinePart& part : parts) {
        // addWidget reparents each widget to the holder, in the order the parts are listed.
        layout.addWidget(part.widget, part.stretch, part.alignment);
    }
}

}  // namespace

QWidget* widgetRow(std::initializer_list<LinePart> parts, int spacing) {
    auto* holder = new QWidget;
    // Giving the layout the holder as its parent installs it on the holder, which owns it; the
    // caller owns the returned holder.
    fill(*new QHBoxLayout(holder), parts, spacing);
    return holder;
}

QWidget* widgetColumn(std::initializer_list<LinePart> parts, int spacing) {
    auto* holder = new QWidget;
    fill(*new QVBoxLayout(holder), parts, spacing);
    return holder;
}

}  // namespace tess
