/*
 * Checks the timeline editor's small parts on their own: the minutes-and-seconds text for section
 * bounds, the strip layout that picks visible cards and the scroll offset that centres one, a
 * section card's progress fill, and the bar-count stepper. Each test runs a table of inputs,
 * including NaN, infinities and 64-bit extremes, against expected outputs. The stepper tests show
 * that it never sets its own value. Its buttons and typed entries only emit valueRequested, and
 * its owner is expected to answer with setValue.
 */
#include "audio/PlaybackTimeText.h"
#include "studio/views/BarStepper.h"
#include "studio/views/SectionProgress.h"
#include "studio/views/SymbolButton.h"
#include "studio/views/TimelineStripLayout.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace tess {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// (2^63 − 1) / 4 floors to 2^61 − 1. The stepper tests use it as the largest bar count, the point
// where the plus button turns off.
constexpr std::int64_t kLargestBars = kMax / 4;  // 2^61 - 1

// Whole seconds are truncated and minutes never fold into hours, so 3725 s gives 62:05. Negative,
// NaN and infinite inputs give 0:00. A huge finite input saturates rather than overflowing: 1e300
// shows as the largest int64 split into minutes, since 9223372036854775807 = 153722867280912930 ×
// 60 + 7.
TEST(SectionBoundsText, TruncateToMinutesAndSecondsWithoutHours) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0:00"},
        {0.999, "0:00"},
        {59.99, "0:59"},
        {75.9, "1:15"},
        {600, "10:00"},
        {3725, "62:05"},
        // Never produced by sections, but never garbage either.
        {-5, "0:00"},
        {std::nan(""), "0:00"},
        {std::numeric_limits<double>::infinity(), "0:00"},
        {1e300, "153722867280912930:07"},
    };
    for (const auto& c : cases) {
        // Streaming the input after the check labels a failing row with it, as every table loop
        // here does.
        EXPECT_EQ(playbackTimeText(c.seconds), c.text) << c.seconds;
    }
}

TEST(TimelineStripLayout, ShowsTheCardsThatReachIntoTheViewport) {
    // Cards are 364 wide with 8 between them: card i spans [372 i, 372 i + 364).
    const TimelineStripLayout layout{.count = 10};
    // visible returns a half-open index range [first, last), and a range that only lies in a gap
    // or ends at a card's start is empty. For 0..800, cards 0, 1 and 2 start at 0, 372 and 744,
    // and card 3 starts at 1116, so the result is {0, 3}.
    const struct {
        double minX, maxX;
        std::pair<int, int> shown;
    } cases[] = {
        {0, 800, {0, 3}},      {364, 372, {0, 0}},  // only the gap between card 0 and card 1
        {363.5, 372, {0, 1}},                       // the last half pixel of card 0
        {364, 372.5, {1, 2}},                       // the first half pixel of card 1
        {3000, 4000, {8, 10}},                      // clipped at the last card
        {5000, 6000, {0, 0}},                       // past the row
        {-500, -1, {0, 0}},    {100, 100, {0, 0}},  // an empty range
    };
    for (const auto& c : cases) {
        const auto [first, last] = layout.visible(c.minX, c.maxX);
        // Empty results are compared only for being empty, so any first == last pair passes for
        // them; the {-500, -1} row needs no particular index.
        const bool empty = first == last;
        const bool expectedEmpty = c.shown.first == c.shown.second;
        EXPECT_EQ(empty, expectedEmpty) << c.minX << "..." << c.maxX;
        if (!expectedEmpty) {
            EXPECT_EQ(std::make_pair(first, last), c.shown) << c.minX << "..." << c.maxX;
        }
    }
    // 3640 + 72 = 3712, because there is no gap after the last card.
    EXPECT_EQ(layout.rowWidth(), 10 * 364 + 9 * 8);
    EXPECT_EQ((TimelineStripLayout{.count = 0}.visible(0, 800)), std::make_pair(0, 0));
}

TEST(TimelineStripLayout, CentresACardAsFarAsTheRowScrolls) {
    const TimelineStripLayout ten{.count = 10};  // 3712 wide
    const TimelineStripLayout one{.count = 1};
    // centredOffset places the card's centre (cardStart + 182) at half the viewport, then clamps
    // to 0..rowWidth − viewport. Card 5 in 1000 gives 1860 + 182 − 500 = 1542. Card 9 would need
    // 3030 but stops at 3712 − 1000 = 2712. Indices outside 0..count − 1 give 0.
    const struct {
        const TimelineStripLayout* layout;
        int index;
        double viewport;
        double offset;
    } cases[] = {
        {&ten, 5, 1000, 5 * 372 + 182 - 500},  // in the middle: centred exactly
        {&ten, 0, 1000, 0},                    // the first card cannot move right of the edge
        {&ten, 1, 1000, 372 + 182 - 500},
        {&ten, 9, 1000, 3712 - 1000},         // the last one stops at the row's end
        {&ten, 4, 300, 4 * 372 + 182 - 150},  // a viewport narrower than a card
        {&one, 0, 1000, 0},                   // a row narrower than the viewport never scrolls
        {&ten, -1, 1000, 0},
        {&ten, 10, 1000, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.layout->centredOffset(c.index, c.viewport), c.offset)
            << c.index << " in " << c.viewport;
    }
    // 500 sections: any card can be brought to the middle.
    const TimelineStripLayout many{.count = 500};
    // Card 250 starts at 93000, so the offset is 93000 + 182 − 600 = 92582. The viewport
    // 92582..93782 reaches from card 248 (92256..92620) to card 252 (starting at 93744), hence
    // [248, 253).
    const double offset = many.centredOffset(250, 1200);
    EXPECT_DOUBLE_EQ(offset + 600, TimelineStripLayout::cardStart(250) + 182);
    EXPECT_EQ(many.visible(offset, offset + 1200), std::make_pair(248, 253));
}

TEST(SectionProgress, FillsTheSelectedCardByPlaybackAndTheOthersWhole) {
    // fraction is (playback − start) / (end − start) clamped to 0..1. A zero-length section, NaN
    // and −infinity all give 0 rather than a non-number.
    const struct {
        double playback, start, end;
        double fraction;
    } fractions[] = {
        {5, 0, 10, 0.5},          {0, 10, 20, 0},   // before the section
        {25, 10, 20, 1},          {20, 10, 20, 1},  // after it
        {10, 10, 10, 0},                            // an empty section: not a number
        {std::nan(""), 0, 10, 0}, {-std::numeric_limits<double>::infinity(), 0, 10, 0},
    };
    for (const auto& c : fractions) {
        EXPECT_DOUBLE_EQ(SectionProgress::fraction(c.playback, c.start, c.end), c.fraction)
            << c.playback << " in " << c.start << "..." << c.end;
    }
    // Only the selected card fills by progress, and never below 3: 0.005 × 340 = 1.7 still draws
    // 3. Other cards always draw at full width.
    const struct {
        double fraction, width;
        bool selected;
        double filled;
    } widths[] = {
        {0, 340, true, 3},   {0.005, 340, true, 3}, {0.5, 340, true, 170},
        {1, 340, true, 340}, {0, 340, false, 340},  {0.5, 340, false, 340},
    };
    for (const auto& c : widths) {
        EXPECT_DOUBLE_EQ(SectionProgress::filledWidth(c.fraction, c.width, c.selected), c.filled)
            << c.fraction << (c.selected ? " selected" : " other");
    }
}

TEST(BarStepper, ReadsTypedWholeNumbersOfAnySize) {
    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German, QLocale::Germany);
    // parse trims spaces and accepts one leading sign and the locale's group separators. Decimals,
    // trailing letters and a doubled sign give nullopt. Values beyond int64 clamp to kMax or kMin
    // instead of failing, so one past the maximum reads as kMax.
    const struct {
        QLocale locale;
        const char* text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {c, "12", 12},
        {c, "  7 ", 7},
        {c, "0", 0},
        {c, "-3", -3},
        {c, "+5", 5},
        {c, "9223372036854775807", kMax},
        {c, "9223372036854775808", kMax},  // one past: the largest stands for it
        {c, "99999999999999999999999", kMax},
        {c, "-99999999999999999999999", kMin},
        {c, "2305843009213693951", kLargestBars},
        {german, "1.000", 1000},  // the locale's group separator
        {german, "42", 42},
        {c, "", std::nullopt},
        {c, "   ", std::nullopt},
        {c, "abc", std::nullopt},
        {c, "2.5", std::nullopt},
        {c, "12abc", std::nullopt},
        {c, "--3", std::nullopt},
    };
    for (const auto& x : cases) {
        EXPECT_EQ(BarStepper::parse(QString::fromUtf8(x.text), x.locale), x.value)
            << x.text << " in " << x.locale.name().toStdString();
    }
    // format prints plain digits without group separators, even in German where parse accepts
    // them; "12345" still reads back as 12345 there.
    EXPECT_EQ(BarStepper::format(kLargestBars, c), "2305843009213693951");
    EXPECT_EQ(BarStepper::format(12345, german), "12345") << "no group separator";
}

TEST(BarStepper, StepsWithinTheBarRangeAndNeverOverflows) {
    // Minus is off at 1 and below, and plus is off at kLargestBars and above. So neither kMin − 1
    // nor kMax + 1 is ever requested.
    const struct {
        std::int64_t value;
        bool minus, plus;
    } cases[] = {
        {kMin, false, true},
        {0, false, true},
        {1, false, true},
        {2, true, true},
        {BarStepper::kPlusLimit, true, true},
        {kLargestBars, true, false},
        {kMax, true, false},
    };
    for (const auto& c : cases) {
        BarStepper stepper(QStringLiteral("Bars for section 3"));
        stepper.setValue(c.value);
        EXPECT_EQ(stepper.minusButton()->isEnabled(), c.minus) << c.value;
        EXPECT_EQ(stepper.plusButton()->isEnabled(), c.plus) << c.value;
        QSignalSpy requests(&stepper, &BarStepper::valueRequested);
        // click() on a disabled button does nothing, so only the enabled buttons add a request,
        // each asking value − 1 or value + 1.
        stepper.minusButton()->click();
        stepper.plusButton()->click();
        std::vector<qint64> asked;
        for (const auto& request : requests) {
            asked.push_back(request.at(0).toLongLong());
        }
        std::vector<qint64> expected;
        if (c.minus) {
            expected.push_back(c.value - 1);
        }
        if (c.plus) {
            expected.push_back(c.value + 1);
        }
        EXPECT_EQ(asked, expected) << c.value;
        EXPECT_EQ(stepper.value(), c.value) << "the owner decides the value";
    }
}

TEST(BarStepper, CommitsTypedEntriesThatDifferAndShowsTheValueAgain) {
    // Setting the C locale as default keeps the field's parsing independent of the machine's
    // locale.
    QLocale::setDefault(QLocale::c());
    const struct {
        const char* typed;
        std::optional<qint64> requested;
    } cases[] = {
        {"9", 9},     {"4", std::nullopt},  // the value it has
        {"0", 0},                           // the owner clamps
        {"-12", -12}, {"junk", std::nullopt}, {"", std::nullopt}, {"99999999999999999999", kMax},
    };
    // An entry is requested only when it parses and differs from the current 4. "0" and "-12" are
    // still requested, because keeping bars valid is the owner's job, and an over-long number
    // arrives clamped to kMax. In every case the field shows 4 again afterwards, since no owner
    // applied anything.
    for (const auto& c : cases) {
        BarStepper stepper(QStringLiteral("Bars for section 1"));
        stepper.setValue(4);
        QSignalSpy requests(&stepper, &BarStepper::valueRequested);
        stepper.field()->setText(QString::fromUtf8(c.typed));
        // Emitting editingFinished directly runs the commit path without any focus change or key
        // event.
        Q_EMIT stepper.field()->editingFinished();
        ASSERT_EQ(requests.count(), c.requested ? 1 : 0) << c.typed;
        if (c.requested) {
            EXPECT_EQ(requests.at(0).at(0).toLongLong(), *c.requested) << c.typed;
        }
        EXPECT_EQ(stepper.field()->text(), QStringLiteral("4")) << c.typed;
    }
}

TEST(BarStepper, NamesItsControlsAfterWhatItCounts) {
    // Button names come from the label: "Bars for section 3" gives "Fewer bars for section 3" and
    // "More bars for section 3". setLabel renames the controls, checked here on plus.
    BarStepper stepper(QStringLiteral("Bars for section 3"));
    EXPECT_EQ(stepper.field()->accessibleName(), QStringLiteral("Bars for section 3"));
    EXPECT_EQ(stepper.minusButton()->accessibleName(), QStringLiteral("Fewer bars for section 3"));
    EXPECT_EQ(stepper.plusButton()->accessibleName(), QStringLiteral("More bars for section 3"));
    stepper.setLabel(QStringLiteral("Bars"));
    EXPECT_EQ(stepper.plusButton()->accessibleName(), QStringLiteral("More bars"));
}

TEST(BarStepper, KeepsAnEntryBeingTypedUntilTheValueChanges) {
    // setValue with the value already shown leaves a half-typed "1" alone. A different value
    // replaces it, and discardEntry puts the current value's text back.
    BarStepper stepper(QStringLiteral("Bars"));
    stepper.setValue(4);
    stepper.field()->setText(QStringLiteral("1"));
    stepper.setValue(4);
    EXPECT_EQ(stepper.field()->text(), QStringLiteral("1"));
    stepper.setValue(6);
    EXPECT_EQ(stepper.field()->text(), QStringLiteral("6"));
    stepper.field()->setText(QStringLiteral("1"));
    stepper.discardEntry();
    EXPECT_EQ(stepper.field()->text(), QStringLiteral("6"));
}

}  // namespace
}  // namespace tess
