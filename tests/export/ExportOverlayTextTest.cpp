/*
 * Checks the text and the visibility logic of the export progress overlay. ExportOverlayText turns
 * numbers into strings for a given QLocale: a time left that rounds up, a truncated percent,
 * grouped frame counts, a rate with one decimal, and a time line that chooses between nothing, an
 * estimating message and an estimate. The fixture feeds ExportOverlayState a sequence of
 * ExportSnapshot values on a ManualMainLoop whose clock moves only when advance is called, so the
 * success card's timeout can be checked to the millisecond. A success shows as exportedURL being
 * set while isExporting is still true, and a file already present at the first idle update shows
 * no card.
 */
#include "export/ExportOverlayState.h"
#include "export/ExportOverlayText.h"
#include "platform/MainLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tess {
namespace {

using namespace std::chrono_literals;
using Kind = ExportTimeLine::Kind;
using Shown = ExportOverlayState::Shown;

// Fixed locales, so the expected strings do not depend on the machine's locale.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// Zero, negative and sub-second values read 1s. Seconds round up, so 59.2 reads 1m 0s, and from an
// hour on only hours and minutes show: 86399.5 rounds to 86400, which is 24h 0m, and 100000 reads
// 27h 46m with its last 40 seconds dropped.
TEST(ExportOverlayText, TimeLeftRoundsUpAndDropsSecondsFromAnHourOn) {
    const struct {
        double seconds;
        const char* shown;
    } cases[] = {
        {0.4, "1s"},           {0.0, "1s"},       {-3.0, "1s"},        {1.0, "1s"},
        {1.01, "2s"},          {42.0, "42s"},     {59.0, "59s"},       {59.2, "1m 0s"},
        {60.0, "1m 0s"},       {245.0, "4m 5s"},  {3599.0, "59m 59s"}, {3599.2, "1h 0m"},
        {3600.0, "1h 0m"},     {3900.0, "1h 5m"}, {7200.0, "2h 0m"},   {86399.5, "24h 0m"},
        {100000.0, "27h 46m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExportOverlayText::duration(c.seconds), QString::fromUtf8(c.shown)) << c.seconds;
    }
}

// NaN and negative progress read 0%, and 0.999 reads 99% rather than rounding up to 100%.
TEST(ExportOverlayText, PercentIsTheTruncatedWholePart) {
    const struct {
        double progress;
        const char* shown;
    } cases[] = {
        {0.0, "0%"},    {0.004, "0%"}, {0.5, "50%"},         {0.85, "85%"},
        {0.999, "99%"}, {1.0, "100%"}, {std::nan(""), "0%"}, {-0.2, "0%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExportOverlayText::percent(c.progress), QString::fromUtf8(c.shown)) << c.progress;
    }
}

TEST(ExportOverlayText, CountsAndRateFollowTheLocale) {
    const struct {
        const char* name;
        QLocale locale;
        const char* counts;
        const char* rate;
    } cases[] = {
        {"English", kEnglish, "5,400 / 10,800 frames", "23.4"},
        {"German", kGerman, "5.400 / 10.800 frames", "23,4"},
        // The C locale leaves grouping out by default; counts are grouped all the same.
        {"C", QLocale::c(), "5,400 / 10,800 frames", "23.4"},
    };
    for (const auto& c : cases) {
        const ExportOverlayText text(c.locale);
        EXPECT_EQ(text.counts(5400, 10800), QString::fromUtf8(c.counts)) << c.name;
        // 23.44 shows one decimal in the locale's separator, for example 23,4 in German.
        EXPECT_EQ(text.rate(23.44), QString::fromUtf8(c.rate)) << c.name;
    }
    const ExportOverlayText english(kEnglish);
    EXPECT_EQ(english.counts(0, 1), QStringLiteral("0 / 1 frames"));
    EXPECT_EQ(english.counts(1'036'800, 10'368'000),
              QStringLiteral("1,036,800 / 10,368,000 frames"));
    // A total of zero gives no counts string at all, rather than 0 / 0.
    EXPECT_EQ(english.counts(0, 0), std::nullopt) << "no total yet: no counts";
    EXPECT_EQ(english.rate(0.0), QStringLiteral("0.0"));
    EXPECT_EQ(english.rate(120.0), QStringLiteral("120.0"));
}

TEST(ExportOverlayText, TimeLineDependsOnTheEstimateAndTheFramesLeft) {
    // A zero total (still preparing) and rendered equal to total (only muxing left) both give an
    // empty line. An estimate that is absent or NaN gives the estimating text, and a rate of 14.96
    // rounds to 15,0 in German.
    const struct {
        const char* name;
        QLocale locale;
        std::int64_t rendered;
        std::int64_t total;
        std::optional<double> estimate;
        double rate;
        ExportTimeLine expected;
    } cases[] = {
        {"preparing", kEnglish, 0, 0, std::nullopt, 0.0, {}},
        {"rate not measured",
         kEnglish,
         3,
         450,
         std::nullopt,
         0.0,
         {Kind::estimating, QString::fromUtf8("Estimating time remaining…")}},
        {"estimate",
         kEnglish,
         100,
         450,
         245.0,
         23.44,
         {Kind::estimate, QString::fromUtf8("About 4m 5s remaining · 23.4 frames/s")}},
        {"estimate in hours, German",
         kGerman,
         100,
         108000,
         7250.0,
         14.96,
         {Kind::estimate, QString::fromUtf8("About 2h 0m remaining · 15,0 frames/s")}},
        {"all frames rendered (mux)", kEnglish, 450, 450, std::nullopt, 30.0, {}},
        {"estimate that is not a number",
         kEnglish,
         3,
         450,
         std::nan(""),
         1.0,
         {Kind::estimating, QString::fromUtf8("Estimating time remaining…")}},
    };
    for (const auto& c : cases) {
        const ExportOverlayText text(c.locale);
        EXPECT_EQ(text.timeLine(c.rendered, c.total, c.estimate, c.rate), c.expected) << c.name;
    }
}

// What the overlay shows over a sequence of the controller's states, on a hand-driven clock.
class ExportOverlayStateTest : public ::testing::Test {
protected:
    // The snapshot of an idle controller, with the file of the last save when one is given.
    static ExportSnapshot idle(std::optional<std::filesystem::path> saved = std::nullopt) {
        ExportSnapshot s;
        s.exportedURL = std::move(saved);
        return s;
    }
    static ExportSnapshot exporting() {
        ExportSnapshot s;
        s.isExporting = true;
        return s;
    }
    // An export runs: it starts (the saved file is cleared) and goes on.
    void start() {
        // The first running snapshot still carries the previous saved file and the second has
        // none, so the state must not read that old file as a new success.
        ExportSnapshot s = exporting();
        s.exportedURL = state.snapshot().exportedURL;
        state.update(s);
        state.update(exporting());
    }
    // The running export succeeds: the file is set while it still runs, then it ends.
    void succeed(const std::filesystem::path& file) {
        // The file appears while isExporting is still true, which marks the success, before the
        // idle snapshot that follows.
        ExportSnapshot s = exporting();
        s.exportedURL = file;
        state.update(s);
        state.update(idle(file));
    }
    void fail() { state.update(idle()); }

    // Declared before state, which is built from it, so the loop is created first and destroyed
    // last.
    ManualMainLoop loop;
    ExportOverlayState state{loop};
    const std::filesystem::path video = "/videos/Tessaluvine-Halo-Engine.mp4";
};

TEST_F(ExportOverlayStateTest, AFileFoundAtFirstLookNeverShowsTheCard) {
    state.update(idle(video));
    EXPECT_EQ(state.shown(), Shown::nothing);
    state.update(idle(video));
    EXPECT_EQ(state.shown(), Shown::nothing);
    // A file seen at the first look starts no timer at all.
    EXPECT_EQ(loop.activeTimers(), 0u);
}

TEST_F(ExportOverlayStateTest, ASuccessShowsTheCardForTenSeconds) {
    state.update(idle());
    start();
    EXPECT_EQ(state.shown(), Shown::progress);
    succeed(video);
    EXPECT_EQ(state.shown(), Shown::successCard);
    // The card lasts ten seconds: still up at 9999 ms and gone at 10000 ms.
    loop.advance(9999ms);
    EXPECT_EQ(state.shown(), Shown::successCard);
    loop.advance(1ms);
    EXPECT_EQ(state.shown(), Shown::nothing);
    loop.advance(60s);
    EXPECT_EQ(state.shown(), Shown::nothing) << "the card does not come back";
}

TEST_F(ExportOverlayStateTest, DismissingHidesTheCardForGood) {
    state.update(idle());
    start();
    succeed(video);
    loop.advance(2s);
    state.dismiss();
    EXPECT_EQ(state.shown(), Shown::nothing);
    // A later idle update with the same file does not bring back a dismissed card.
    state.update(idle(video));
    loop.advance(20s);
    EXPECT_EQ(state.shown(), Shown::nothing);
}

TEST_F(ExportOverlayStateTest, FailureOrCancelShowsNothingAfterwards) {
    state.update(idle());
    start();
    fail();
    EXPECT_EQ(state.shown(), Shown::nothing);
    // A failure after an earlier success: the card of that success went when the export began.
    start();
    succeed(video);
    start();
    EXPECT_EQ(state.shown(), Shown::progress);
    fail();
    EXPECT_EQ(state.shown(), Shown::nothing);
}

TEST_F(ExportOverlayStateTest, ANewExportReplacesTheCardAndItsSuccessStartsAFreshTenSeconds) {
    state.update(idle());
    start();
    succeed(video);
    loop.advance(6s);
    start();
    EXPECT_EQ(state.shown(), Shown::progress) << "progress replaces the card at once";
    loop.advance(2s);
    succeed(video);  // the same file again
    EXPECT_EQ(state.shown(), Shown::successCard);
    // The second success came at 8 s, so the first card's ten seconds ended at 10 s; at 13 s the
    // fresh card still shows, and it ends at 18 s.
    loop.advance(5s);  // past the first card's ten seconds
    EXPECT_EQ(state.shown(), Shown::successCard);
    loop.advance(5s);
    EXPECT_EQ(state.shown(), Shown::nothing);
}

TEST_F(ExportOverlayStateTest, WhileExportingTheProgressWinsOverTheCard) {
    state.update(idle());
    start();
    ExportSnapshot s = exporting();
    s.exportedURL = video;
    state.update(s);
    // showSuccess already reports the success, yet shown stays progress while the export still
    // runs.
    EXPECT_TRUE(state.showSuccess());
    EXPECT_EQ(state.shown(), Shown::progress);
}

}  // namespace
}  // namespace tess
