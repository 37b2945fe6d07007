#include <gtest/gtest.h>

#include "controls/InsetRoundedPath.h"

namespace tess {
namespace {

struct Case {
    const char* name;
    QRectF rect;
    qreal radius;
    qreal stroke;
    QRectF bounds;    // the path's bounding box
    QPointF inside;   // a point the shape must cover
    QPointF outside;  // a point of the bounds the rounded corner must leave out
};

TEST(InsetRoundedPath, InsetsByHalfTheStrokeAndKeepsTheCornerRadiusInRange) {
    const Case cases[] = {
        {"fill shape", {0, 0, 100, 40}, 8, 0, {0, 0, 100, 40}, {50, 20}, {0.5, 0.5}},
        {"stroke stays inside the edge",
         {0, 0, 100, 40},
         8,
         4,
         {2, 2, 96, 36},
         {50, 20},
         {2.5, 2.5}},
        // A radius past half the height makes a capsule with round ends, not elliptical
        // corners stretched along the long side.
        {"capsule", {0, 0, 100, 20}, 50, 0, {0, 0, 100, 20}, {10, 1.5}, {1, 1}},
        // A stroke wider than twice the radius leaves square corners.
        {"square corners", {0, 0, 40, 40}, 1, 4, {2, 2, 36, 36}, {2.2, 2.2}, {39, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPainterPath path = insetRoundedPath(c.rect, c.radius, c.stroke);
        const QRectF bounds = path.boundingRect();
        EXPECT_NEAR(bounds.left(), c.bounds.left(), 1e-6);
        EXPECT_NEAR(bounds.top(), c.bounds.top(), 1e-6);
        EXPECT_NEAR(bounds.width(), c.bounds.width(), 1e-6);
        EXPECT_NEAR(bounds.height(), c.bounds.height(), 1e-6);
        EXPECT_TRUE(path.contains(c.inside));
        EXPECT_FALSE(path.contains(c.outside));
    }
}

}  // namespace
}  // namespace tess
