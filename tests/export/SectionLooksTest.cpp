/*
 * Checks SectionLooks, which takes the studio segments and a stored look per scene number, and
 * reports a change only when the scene at a time differs from the one it last applied. A scene
 * without a stored look gets its defaults.
 */
#include "export/SectionLooks.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

// Changes only speed from a default VisualPreset, so the stored look for 101 can be told apart
// from any default.
VisualPreset lookWithSpeed(float speed) {
    VisualPreset look;
    look.speed = speed;
    return look;
}

TEST(SectionLooks, AppliesALookWhenTheVisualizerChanges) {
    const std::vector<StudioSegment> segments{{0.0, 1.0, 101, std::nullopt},
                                              {1.0, 2.0, 101, std::nullopt},
                                              {2.0, 3.0, 102, std::nullopt},
                                              {3.0, 4.0, 101, std::nullopt}};
    // Only scene 101 has a stored look; 102 is expected to get VisualPreset::defaults(102).
    SectionLooks looks(segments, {{101, lookWithSpeed(0.5F)}});
    struct Step {
        double time;
        std::optional<int> applied;
    };
    // The second section shows the same visualizer: nothing is reapplied; past the end the last
    // section stays.
    const Step steps[] = {{0.0, 101},          {0.5, std::nullopt}, {1.0, std::nullopt}, {2.0, 102},
                          {2.9, std::nullopt}, {3.0, 101},          {9.0, std::nullopt}};
    // Times are asked in rising order because at() remembers the last applied scene: 0.0 applies
    // 101, 2.0 applies 102, and 3.0 applies 101 again.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        const auto change = looks.at(step.time);
        ASSERT_EQ(change.has_value(), step.applied.has_value());
        if (change) {
            EXPECT_EQ(change->scene, *step.applied);
            EXPECT_EQ(change->look,
                      *step.applied == 101 ? lookWithSpeed(0.5F) : VisualPreset::defaults(102));
        }
    }
}

TEST(SectionLooks, WithoutSectionsNothingChanges) {
    // With no segments, no time yields a change, not even 0.
    SectionLooks looks({}, {{101, lookWithSpeed(0.5F)}});
    for (const double time : {0.0, 1.0, 100.0}) {
        EXPECT_EQ(looks.at(time), std::nullopt);
    }
}

}  // namespace
}  // namespace tess
