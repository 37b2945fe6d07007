#pragma once

#include <gtest/gtest.h>

#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

namespace tess::testing {

// A widget's rectangle in its window's coordinates.
inline QRect inWindow(const QWidget& widget) {
    return {widget.mapTo(widget.window(), QPoint(0, 0)), widget.size()};
}

// A named part of a view whose place is checked.
using NamedWidget = std::pair<const char*, const QWidget*>;

// Every part lies wholly inside `room` (window coordinates).
inline void expectInside(const QRect& room, const std::vector<NamedWidget>& parts) {
    for (const auto& [name, part] : parts) {
        ASSERT_NE(part, nullptr) << name;
        const QRect rect = inWindow(*part);
        EXPECT_TRUE(room.contains(rect))
            << name << " at (" << rect.x() << ", " << rect.y() << ") " << rect.width() << "×"
            << rect.height() << " leaves (" << room.x() << ", " << room.y() << ") " << room.width()
            << "×" << room.height();
    }
}

// No two of the visible parts cover the same pixels.
inline void expectNoOverlap(const std::vector<NamedWidget>& parts) {
    for (std::size_t a = 0; a < parts.size(); ++a) {
        for (std::size_t b = a + 1; b < parts.size(); ++b) {
            const QWidget* first = parts[a].second;
            const QWidget* second = parts[b].second;
            if (first == nullptr || second == nullptr || !first->isVisible() ||
                !second->isVisible()) {
                continue;
            }
            EXPECT_FALSE(inWindow(*first).intersects(inWindow(*second)))
                << parts[a].first << " overlaps " << parts[b].first;
        }
    }
}

}  // namespace tess::testing
