/*
 * Tests IconProvider's symbol rendering. Unknown names give null pixmaps and icons. Known symbols
 * are drawn at the requested logical size and device pixel ratio in the requested colour. Results
 * are cached per name, colour and size, and different symbols give different images.
 * strongestPixel supports the colour check by taking the most opaque pixel, which is expected to
 * carry the full fill colour.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/views/IconProvider.h"

namespace tess {
namespace {

// The colour of the most opaque pixel, and whether any pixel is drawn at all.
QColor strongestPixel(const QImage& image) {
    // Starts fully transparent, so an image with nothing drawn returns alpha 0; the strict
    // greater-than keeps the first pixel among equals.
    QColor best(0, 0, 0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > best.alpha()) {
                best = c;
            }
        }
    }
    return best;
}

TEST(IconProviderTest, UnknownNamesGiveNoImage) {
    for (const char* name : {"no.such.symbol", "", "heart.fill.extra"}) {
        EXPECT_FALSE(IconProvider::has(name)) << name;
        EXPECT_TRUE(IconProvider::pixmap(name, Qt::white, 16).isNull()) << name;
        EXPECT_TRUE(IconProvider::icon(name, Qt::white).isNull()) << name;
    }
}

TEST(IconProviderTest, DrawsTheSymbolInTheRequestedColourAndSize) {
    struct Case {
        QColor color;
        int size;
        qreal ratio;
    };
    const Case cases[] = {
        {QColor(242, 173, 140), 18, 1.0},
        {QColor(255, 255, 255, 140), 27, 1.0},
        {QColor(30, 200, 90), 12, 2.0},
    };
    for (const Case& c : cases) {
        const QPixmap pixmap = IconProvider::pixmap("heart.fill", c.color, c.size, c.ratio);
        ASSERT_FALSE(pixmap.isNull());
        // The logical size equals the request while the pixel width scales by the ratio: size 12
        // at ratio 2.0 gives a pixmap 24 pixels wide.
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(c.size, c.size));
        EXPECT_EQ(pixmap.width(), qRound(c.size * c.ratio));
        const QColor strongest = strongestPixel(pixmap.toImage());
        // A tolerance of 2 per channel allows for small rounding; the translucent white case still
        // expects alpha near 140.
        EXPECT_NEAR(strongest.alpha(), c.color.alpha(), 2);
        EXPECT_NEAR(strongest.red(), c.color.red(), 2);
        EXPECT_NEAR(strongest.green(), c.color.green(), 2);
        EXPECT_NEAR(strongest.blue(), c.color.blue(), 2);
    }
}

TEST(IconProviderTest, CachesPerNameSizeAndColour) {
    IconProvider::clearCache();
    EXPECT_EQ(IconProvider::cachedPixmapCount(), 0);
    const QPixmap first = IconProvider::pixmap("shuffle", Qt::white, 16);
    const QPixmap again = IconProvider::pixmap("shuffle", Qt::white, 16);
    // An equal cacheKey means the same pixmap came back, not a fresh drawing.
    EXPECT_EQ(first.cacheKey(), again.cacheKey());
    EXPECT_EQ(IconProvider::cachedPixmapCount(), 1);
    IconProvider::pixmap("shuffle", Qt::red, 16);
    IconProvider::pixmap("shuffle", Qt::white, 20);
    IconProvider::pixmap("heart", Qt::white, 16);
    EXPECT_EQ(IconProvider::cachedPixmapCount(), 4);
    // Unknown names are not cached, so the count stays at the four distinct name, colour and size
    // combinations.
    IconProvider::pixmap("no.such.symbol", Qt::white, 16);
    EXPECT_EQ(IconProvider::cachedPixmapCount(), 4);
}

TEST(IconProviderTest, DifferentSymbolsDrawDifferentShapes) {
    const QImage heart = IconProvider::pixmap("heart.fill", Qt::white, 24).toImage();
    const QImage gear = IconProvider::pixmap("gearshape", Qt::white, 24).toImage();
    EXPECT_NE(heart, gear);
    // A zero size gives a null pixmap rather than an empty drawing.
    EXPECT_TRUE(IconProvider::pixmap("heart.fill", Qt::white, 0).isNull());
}

}  // namespace
}  // namespace tess
