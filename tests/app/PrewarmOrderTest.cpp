/*
 * Table test of prewarmOrder: the section scenes come first in order, each once, then strip scenes
 * around the current one, alternating after and before, nearest first, up to the neighbour count
 * on each side. The current scene itself is left out, and a current scene missing from the strip
 * gives the sections alone.
 */
#include <gtest/gtest.h>

#include "app/PrewarmOrder.h"

namespace tess {
namespace {

// Lays the scenes out as back-to-back 2-second sections, e.g. {30, 31} gives [0, 2) for 30 and [2,
// 4) for 31, with no fourth value.
std::vector<StudioSegment> sectionsOf(std::vector<int> scenes) {
    std::vector<StudioSegment> sections;
    double start = 0.0;
    for (const int scene : scenes) {
        sections.push_back({start, start + 2.0, scene, std::nullopt});
        start += 2.0;
    }
    return sections;
}

TEST(PrewarmOrder, SectionsThenStripNeighboursNearestFirst) {
    const std::vector<int> strip{10, 11, 12, 13, 14, 15, 16, 17};
    const struct {
        const char* name;
        std::vector<int> sections;
        int current;
        int neighbours;
        std::vector<int> expected;
    } cases[] = {
        {"middle of the strip", {}, 13, 2, {14, 12, 15, 11}},
        {"first pill", {}, 10, 3, {11, 12, 13}},
        {"last pill", {}, 17, 2, {16, 15}},
        {"sections first, each scene once", {30, 14, 30, 13}, 13, 2, {30, 14, 12, 15, 11}},
        {"a scene not in the strip has sections only", {30, 31}, 99, 3, {30, 31}},
    };
    // In the fourth case, 30 repeats, 13 is the current scene and 14 is already listed, so each of
    // them appears only once or not at all.
    for (const auto& c : cases) {
        EXPECT_EQ(prewarmOrder(sectionsOf(c.sections), strip, c.current, c.neighbours), c.expected)
            << c.name;
    }
}

}  // namespace
}  // namespace tess
