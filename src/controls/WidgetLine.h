#pragma once

#include <QWidget>

#include <initializer_list>

namespace tess {

// One widget of a row or a column: its share of the room left over and its place in its cell.
struct LinePart {
    LinePart(QWidget* widget, int stretch = 0, Qt::Alignment alignment = {})
        : widget(widget), stretch(stretch), alignment(alignment) {}
    QWidget* widget;
    int stretch;
    Qt::Alignment alignment;
};

// A widget holding `parts` side by side, `spacing` apart, without margins.
QWidget* widgetRow(std::initializer_list<LinePart> parts, int spacing);
// A widget holding `parts` one under another, `spacing` apart, without margins.
QWidget* widgetColumn(std::initializer_list<LinePart> parts, int spacing);

}  // namespace tess
