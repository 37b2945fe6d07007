/*
 * Converts the controls' StudioColor values and font sizes into Qt colours and fonts, and builds
 * the application's dark look. That look has three parts: a palette derived from the background
 * and panel surfaces, a scroll-bar style sheet, and apply(), which installs the Fusion style and
 * that palette. Most palette roles are lightened or darkened from those two surfaces, so changing
 * a surface colour moves the roles derived from it as well.
 */
#include "controls/StudioTheme.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

#include <cmath>

namespace tess {

QColor StudioTheme::color(const StudioColor& c) {
    // The components are floats from 0 to 1, the range QColor::fromRgbF expects.
    return QColor::fromRgbF(c.r, c.g, c.b, c.a);
}

QFont StudioTheme::font(qreal pixelSize, QFont::Weight weight) {
    // Starting from the application font keeps the system's family; only the size and the weight
    // change.
    QFont f = QApplication::font();
    // QFont takes whole pixels; round half sizes up so text never shrinks below its size.
    f.setPixelSize(int(std::ceil(pixelSize)));
    f.setWeight(weight);
    return f;
}

QPalette StudioTheme::palette() {
    QPalette p;
    const QColor window = background();
    const QColor base = panel();
    const QColor text = white(0.92f);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    // lighter(110) gives a colour 10% brighter than the panel, so alternating rows differ only
    // slightly.
    p.setColor(QPalette::AlternateBase, base.lighter(110));
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, white(0.4f));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, base);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, peach());
    p.setColor(QPalette::Highlight, peach());
    p.setColor(QPalette::HighlightedText, color(StudioColor::rgb(0.22f, 0.13f, 0.15f)));
    p.setColor(QPalette::Link, peach());
    // Shades from Light down to Dark: the panel at 130% and 115%, the panel darkened by 120, and
    // the window darkened by 130.
    p.setColor(QPalette::Light, base.lighter(130));
    p.setColor(QPalette::Midlight, base.lighter(115));
    p.setColor(QPalette::Mid, base.darker(120));
    p.setColor(QPalette::Dark, window.darker(130));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    // setColor without a group sets every group, so only these three text roles get a separate
    // disabled colour; all other roles look the same when disabled.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, white(0.35f));
    }
    return p;
}

QString StudioTheme::scrollBarStyleSheet() {
    // Zero-sized add and sub lines remove the arrow buttons, so the handle uses the whole track;
    // its alpha is 56 of 255 at rest and 96 under the pointer.
    return QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
        "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }"
        "QScrollBar::handle { background: rgba(255, 255, 255, 56); border-radius: 3px; }"
        "QScrollBar::handle:hover { background: rgba(255, 255, 255, 96); }"
        "QScrollBar::handle:vertical { min-height: 28px; }"
        "QScrollBar::handle:horizontal { min-width: 28px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }");
}

void StudioTheme::apply(QApplication& app) {
    // QStyleFactory returns nullptr when Fusion is not available; the palette is still applied on
    // top of the current style.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        app.setStyle(fusion);
    }
    app.setPalette(palette());
}

}  // namespace tess
