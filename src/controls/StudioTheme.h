#pragma once

#include <QColor>
#include <QFont>

#include "controls/StudioColor.h"

class QApplication;
class QPalette;

namespace tess {

// Qt forms of the controls' colours and fonts, and the application's dark appearance.
class StudioTheme {
public:
    static QColor color(const StudioColor& c);
    static QColor peach(float opacity = 1.0f) { return color(StudioColor::peach(opacity)); }
    static QColor white(float opacity) { return color(StudioColor::white(opacity)); }
    static QColor background() { return color(studio_surface::background); }
    static QColor panel() { return color(studio_surface::panel); }
    // Secondary text on the dark surfaces.
    static QColor secondaryText() { return white(0.55f); }

    // The system font at `pixelSize` logical pixels (sizes are given in points on the desktop
    // the design comes from, where a point is one logical pixel).
    static QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);

    // The dark palette: window and panel surfaces, light text, the accent as highlight.
    static QPalette palette();

    // Thin, rounded scroll bars that sit quietly on the dark surfaces; for a scroll area's
    // style sheet.
    static QString scrollBarStyleSheet();

    // Fusion style with the dark palette, for the application and the developer tools.
    static void apply(QApplication& app);
};

}  // namespace tess
