#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include <string_view>

namespace tess {

// Draws the application's icons by symbol name (see SymbolMap) from the bundled SVGs, in one
// colour, at a given size. Rendered pixmaps are cached per name, size, colour and pixel ratio,
// so views can ask for an icon on every paint. Unknown names and missing files give a null
// pixmap, and views then show no image. Main thread only, like every QPixmap.
class IconProvider {
public:
    // Whether the name maps to an icon whose SVG is present in the resources.
    static bool has(std::string_view symbol);

    // The icon as a `size` × `size` logical-pixel pixmap in `color` (its alpha included).
    static QPixmap pixmap(std::string_view symbol, const QColor& color, int size,
                          qreal devicePixelRatio = 1.0);

    // The same as a QIcon with the one colour for every mode, for Qt's own widgets.
    static QIcon icon(std::string_view symbol, const QColor& color, int size = 16);

    // Number of rendered pixmaps held; for tests and the gallery.
    static int cachedPixmapCount();
    static void clearCache();
};

}  // namespace tess
