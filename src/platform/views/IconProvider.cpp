/*
 * Renders bundled SVG icons as recoloured pixmaps, sharing two process-wide caches: one parsed
 * renderer per resource path, and a byte-limited cache of finished pixmaps. pixmap looks up its
 * key first, only then asks rendererFor, draws the SVG into a square image and tints it; icon
 * builds on pixmap at ratios 1 and 2. clearCache empties both, so later calls parse and render
 * again.
 */
#include "platform/views/IconProvider.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <memory>

#include "platform/Resources.h"
#include "platform/views/SymbolMap.h"

namespace tess {
namespace {

// Icons are small; 24 MB of pixels holds thousands of them.
constexpr int kCacheBytes = 24 * 1024 * 1024;

struct Caches {
    // One parsed renderer per SVG file; a null entry remembers a missing or broken file.
    QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    QCache<QString, QPixmap> pixmaps{kCacheBytes};
};

Caches& caches() {
    static Caches instance;
    return instance;
}

std::shared_ptr<QSvgRenderer> rendererFor(std::string_view symbol) {
    const auto relative = SymbolMap::resourcePath(symbol);
    if (!relative) {
        return nullptr;
    }
    const QString key = QString::fromStdString(*relative);
    auto& renderers = caches().renderers;
    // A cached entry is returned even when null, so a missing or broken file is searched for and
    // parsed only once until clearCache.
    if (const auto it = renderers.constFind(key); it != renderers.constEnd()) {
        return *it;
    }
    std::shared_ptr<QSvgRenderer> renderer;
    if (const auto file = Resources::find(*relative)) {
        auto loaded = std::make_shared<QSvgRenderer>(QString::fromStdString(file->string()));
        if (loaded->isValid()) {
            renderer = std::move(loaded);
        }
    }
    renderers.insert(key, renderer);
    return renderer;
}

}  // namespace

bool IconProvider::has(std::string_view symbol) {
    return rendererFor(symbol) != nullptr;
}

QPixmap IconProvider::pixmap(std::string_view symbol, const QColor& color, int size,
                             qreal devicePixelRatio) {
    // The negated comparison also turns away a NaN ratio; such calls, like sizes of 0 or less,
    // give a null pixmap and touch no cache.
    if (size <= 0 || !(devicePixelRatio > 0.0)) {
        return {};
    }
    // The key holds all four inputs, the colour as eight hex digits of ARGB, so the same symbol in
    // two colours or at two ratios is two entries.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(QString::fromUtf8(symbol.data(), qsizetype(symbol.size())))
                            .arg(size)
                            .arg(color.rgba64().toArgb32(), 8, 16)
                            .arg(devicePixelRatio);
    auto& cache = caches().pixmaps;
    if (const QPixmap* cached = cache.object(key)) {
        return *cached;
    }
    const auto renderer = rendererFor(symbol);
    if (!renderer) {
        return {};
    }
    // Example: size 16 at ratio 1.5 gives 24 device pixels; qMax keeps a vanishing result at one
    // pixel.
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Keep the drawing's aspect ratio, centred in the square.
        QSizeF drawn = renderer->defaultSize();
        // A drawing with no default size fills the whole square.
        if (drawn.isEmpty()) {
            drawn = QSizeF(pixels, pixels);
        }
        drawn.scale(pixels, pixels, Qt::KeepAspectRatio);
        const QRectF target((pixels - drawn.width()) / 2.0, (pixels - drawn.height()) / 2.0,
                            drawn.width(), drawn.height());
        renderer->render(&painter, target);
        // Recolour: keep the drawing's coverage, take the colour (and its alpha) from `color`.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(std::move(image));
    result.setDevicePixelRatio(devicePixelRatio);
    // The cost is four bytes per device pixel, so a 24-pixel icon costs 2304 of the 24 MB; the
    // cache owns the new copy and may evict older ones.
    cache.insert(key, new QPixmap(result), pixels * pixels * 4);
    return result;
}

QIcon IconProvider::icon(std::string_view symbol, const QColor& color, int size) {
    const QPixmap base = pixmap(symbol, color, size);
    if (base.isNull()) {
        return {};
    }
    QIcon result(base);
    // A second copy at ratio 2 lets QIcon pick sharp pixels on high-density screens; both copies
    // land in the pixmap cache.
    result.addPixmap(pixmap(symbol, color, size, 2.0));
    return result;
}

int IconProvider::cachedPixmapCount() {
    return int(caches().pixmaps.count());
}

void IconProvider::clearCache() {
    caches().pixmaps.clear();
    caches().renderers.clear();
}

}  // namespace tess
