#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "controls/ValueSlider.h"

namespace tess {
namespace {

TEST(ValueSliderTest, ShownValuesAreLimitedToTheRangeAndNeverAnnounced) {
    ValueSlider slider(-3.14, 3.14);
    QSignalSpy edited(&slider, &ValueSlider::edited);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, double>> cases = {{0, 0},      {-3.14, -3.14}, {3.14, 3.14},
                                                          {9, 3.14},   {-9, -3.14},    {nan, -3.14},
                                                          {inf, 3.14}, {-inf, -3.14}};
    for (const auto& [shown, reads] : cases) {
        slider.showValue(shown);
        EXPECT_NEAR(slider.currentValue(), reads, 1e-9) << shown;
    }
    EXPECT_EQ(edited.count(), 0);
}

TEST(ValueSliderTest, KeyboardAndWheelStepThroughTheRange) {
    ValueSlider continuous(0, 2);
    QSignalSpy edited(&continuous, &ValueSlider::edited);
    QTest::keyClick(&continuous, Qt::Key_Right);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_NEAR(edited.last().at(0).toDouble(), 0.02, 1e-9);  // a hundredth of the range
    QTest::keyClick(&continuous, Qt::Key_PageUp);
    EXPECT_NEAR(edited.last().at(0).toDouble(), 0.22, 1e-9);  // and a tenth
    QTest::keyClick(&continuous, Qt::Key_End);
    EXPECT_NEAR(edited.last().at(0).toDouble(), 2.0, 1e-9);

    ValueSlider whole(1, 12, true);
    QSignalSpy steps(&whole, &ValueSlider::edited);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&whole, &wheel);
    // One notch moves as many whole steps as the desktop scrolls lines, at most a page.
    ASSERT_GE(steps.count(), 1);
    EXPECT_DOUBLE_EQ(steps.last().at(0).toDouble(),
                     1 + std::min(QApplication::wheelScrollLines(), whole.pageStep()));
}

}  // namespace
}  // namespace tess
