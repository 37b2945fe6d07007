/*
 * Tests the preset strip, a horizontally scrolling row of pill buttons with one pill per
 * visualizer in the library's current pool. PresetStripLayout is tested alone as pure arithmetic:
 * it turns measured title widths into pill starts and widths, a canvas width, the pills that fall
 * in a span, and scroll offsets that reveal or follow a pill. StripTest then drives
 * VisualizerPresetStrip, whose title measure is replaced by a constant so those numbers are exact,
 * through updateStrip calls, scrolling and keys, and checks which buttons exist, which one is
 * selected and where the strip scrolls.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <random>

#include "../LibraryFixture.h"
#include "library/ProjectMPresets.h"
#include "library/views/PresetStripLayout.h"
#include "library/views/VisualizerPresetStrip.h"
#include "platform/SettingsStore.h"

namespace tess {
namespace {

using testing::CatalogueFixture;
using testing::presetJson;

TEST(PresetStripLayoutTest, MeasuresPillsAndCanvas) {
    struct Case {
        std::vector<double> text;
        std::vector<double> starts;
        std::vector<double> widths;
        double row;
        double viewport;
        double canvas;
    };
    // Each pill is 72 wider than its text, with 100.2 giving 173, and pills sit 6 apart, so the
    // second starts at 179 and the row ends at 301. The expected canvas is the row plus the
    // viewport minus the last pill, never less than the row, and just the viewport when empty: 301
    // + 800 − 122 = 979, while for the lone 82-wide pill 82 + 50 − 82 = 50 gives way to 82.
    const Case cases[] = {
        {{}, {}, {}, 0, 800, 800},                                       // empty: the viewport
        {{100.2, 50}, {0, 179}, {173, 122}, 301, 800, 301 + 800 - 122},  // short row
        {{10}, {0}, {82}, 82, 50, 82},                                   // wider than the viewport
        {{100, 100, 100}, {0, 178, 356}, {172, 172, 172}, 528, 300, 528 + 128},
    };
    for (const Case& c : cases) {
        const auto layout = PresetStripLayout::measure(c.text);
        EXPECT_EQ(layout.starts, c.starts);
        EXPECT_EQ(layout.widths, c.widths);
        EXPECT_DOUBLE_EQ(layout.rowWidth, c.row);
        EXPECT_DOUBLE_EQ(layout.canvasWidth(c.viewport), c.canvas);
    }
}

TEST(PresetStripLayoutTest, VisibleRangeMatchesAScanOfEveryPill) {
    // A fixed seed, so every run checks the same 50 random rows of 0 to 39 pills.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> text(0.0, 200.0);
    for (int round = 0; round < 50; ++round) {
        std::vector<double> widths(size_t(random() % 40));
        for (double& w : widths) {
            w = text(random);
        }
        const auto layout = PresetStripLayout::measure(widths);
        // Spans start anywhere from −300 to 1700 and are up to 1000 wide, so some lie left of the
        // row or past its end.
        const double minX = text(random) * 10 - 300;
        const double maxX = minX + text(random) * 5;
        std::vector<size_t> expected;
        for (size_t i = 0; i < widths.size(); ++i) {
            // The reference rule: a pill counts when its end reaches minX and its start lies left
            // of maxX; visible() must give exactly these pills as the half-open range [first,
            // last).
            if (layout.starts[i] + layout.widths[i] >= minX && layout.starts[i] < maxX) {
                expected.push_back(i);
            }
        }
        const auto [first, last] = layout.visible(minX, maxX);
        std::vector<size_t> found;
        for (size_t i = first; i < last; ++i) {
            found.push_back(i);
        }
        EXPECT_EQ(found, expected) << "round " << round;
    }
}

TEST(PresetStripLayoutTest, RevealClampsToTheLargestOffset) {
    const auto layout = PresetStripLayout::measure({100, 100, 100, 100});  // 172 wide each
    const double canvas = 800.0;
    // Revealing pill 1 puts its start, 178, at the left edge.
    EXPECT_DOUBLE_EQ(layout.revealOffset(1, canvas, 500), 178);
    EXPECT_DOUBLE_EQ(layout.revealOffset(3, canvas, 500), 300);  // 800 - 500
    // A viewport wider than the canvas leaves no room to scroll, so the offset is 0.
    EXPECT_DOUBLE_EQ(layout.revealOffset(3, canvas, 900), 0);
}

TEST(PresetStripLayoutTest, FollowMovesOnlyAsFarAsItTakesToShowThePill) {
    const auto layout = PresetStripLayout::measure({100, 100, 100, 100, 100});  // every 178
    const double canvas = 1200.0;
    struct Case {
        std::size_t position;
        double from;
        double viewport;
        double expected;
    };
    // Pill i starts at 178 × i and is 172 wide, and the largest offset is 1200 − 500 = 700. Pill 4
    // ends at 884, so 884 + 6 − 500 = 390; pill 2 starts at 356, so 356 − 6 = 350.
    const Case cases[] = {
        {1, 0, 500, 0},      // in view: stays
        {3, 0, 500, 212},    // right of the view: its end (706 + 6) at the right edge
        {0, 400, 500, 0},    // left of the view: its start at the left edge, clamped at 0
        {2, 400, 500, 350},  // partly cut on the left: start minus the gap
        {4, 0, 500, 390},    // the last one
        {4, 900, 500, 700},  // never past the largest offset
        {9, 123, 500, 123},  // no such pill: stays
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(layout.followOffset(c.position, c.from, canvas, c.viewport), c.expected)
            << c.position << " from " << c.from;
    }
}

class StripTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<nlohmann::json> presets;
        // 300 presets, the first 150 in Glow and the rest in Waves; only s0 gets the optional
        // fifth argument, which its tooltip later shows as "First original".
        for (int i = 0; i < 300; ++i) {
            presets.push_back(presetJson(
                std::string("s").append(std::to_string(i)),
                std::string("S/").append(std::to_string(i)).append(".milk"),
                std::string("Strip ").append(std::to_string(i)), i < 150 ? "Glow" : "Waves",
                i == 0 ? std::optional<std::string>("First original") : std::nullopt));
        }
        fixture.catalogue(presets);
        store = SettingsStore::inMemory();
        library = std::make_unique<ProjectMPresets>(fixture.options(*store));
        // The pool is set before the strip is built, so the strip starts on the 150 Glow scenes.
        setPool("Glow");
        strip = std::make_unique<VisualizerPresetStrip>(*library);
        // Every title 100 wide: pills of 172 every 178.
        strip->setMeasure([](const QString&) { return 100.0; });
        strip->resize(600, 90);
        strip->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get(), 30'000));
    }

    void setPool(const std::string& category) {
        VisualizerPool pool;
        pool.enabled = true;
        pool.category = category;
        library->setPool(pool);
    }

    // A changed `reveal` value scrolls the selected pill's start to the left edge, as 20 × 178
    // below shows; with the value unchanged, the strip only follows a newly selected pill that is
    // out of view. Chosen scenes are appended to `chosen`.
    void update(int selected, int reveal, bool enabled = true) {
        strip->updateStrip(selected, accent, background, enabled, reveal,
                           [this](int scene) { chosen.push_back(scene); });
    }

    // The scene id at a strip position; at() throws when the position is past the end.
    int sceneAt(size_t position) { return strip->scenes().at(position); }

    // Live buttons lie within the viewport widened by 100 on each side, and cover it.
    void expectOnlyVisibleButtons() {
        const int minX = strip->scrollOffset() - 100;
        const int maxX = strip->scrollOffset() + strip->viewport()->width() + 100;
        const auto buttons = strip->liveButtons();
        ASSERT_FALSE(buttons.empty());
        for (const auto& [position, button] : buttons) {
            // QRect's right() is inclusive, so right() + 1 is the first pixel past the button.
            EXPECT_GE(button->geometry().right() + 1, minX) << position;
            EXPECT_LT(button->geometry().left(), maxX) << position;
        }
        // The count must equal the layout's range over the same span, so no button is missing
        // inside it and none lingers outside.
        const auto [first, last] = strip->layoutInfo().visible(minX, maxX);
        EXPECT_EQ(buttons.size(), last - first);
    }

    CatalogueFixture fixture;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<ProjectMPresets> library;
    std::unique_ptr<VisualizerPresetStrip> strip;
    std::vector<int> chosen;
    // Colours passed to every updateStrip; the selected pill's symbol takes `accent`.
    QColor accent{255, 55, 95};
    QColor background{37, 31, 41};
};

// While its cards take no clicks (a video exports) the strip looks it, as the window's other
// controls do: its cards are drawn dimmed, text and all.
TEST_F(StripTest, DisabledCardsAreDrawnDimmed) {
    // Renders the first live card alone onto black and returns its brightest grey level, so only
    // what the card paints is measured.
    const auto brightest = [this](bool enabled) {
        update(library->eligibleScenes().at(3), 0, enabled);
        // Lets pending updates reach the card before it is rendered.
        QCoreApplication::processEvents();
        // On black, without the window's background: what the card itself draws.
        QWidget* card = strip->liveButtons().begin()->second;
        QImage image(card->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        card->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int most = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                most = std::max(most, qGray(image.pixel(x, y)));
            }
        }
        return most;
    };
    const int enabled = brightest(true);
    const int disabled = brightest(false);
    ASSERT_GT(enabled, 150) << "the card's name is drawn light";
    // Dimmed means under half the enabled brightness, text included.
    EXPECT_LT(disabled, enabled / 2);
    // A third render shows that enabling again undoes the dimming.
    EXPECT_GT(brightest(true), 150) << "enabled again, drawn as before";
}

TEST_F(StripTest, EmptyPoolShowsNoButtons) {
    // No preset has this category, so the pool is empty.
    setPool("No such category");
    update(-1, 0);
    EXPECT_TRUE(strip->liveButtons().empty());
    EXPECT_EQ(strip->layoutInfo().rowWidth, 0.0);
    // With no pills the canvas is just the viewport, as in the layout's empty case.
    EXPECT_EQ(strip->canvas()->width(), strip->viewport()->width());
}

TEST_F(StripTest, RevealScrollsOnceAndSelectionAloneOnlyHighlights) {
    update(-1, 0);
    // Only the 150 Glow presets are in the pool.
    ASSERT_EQ(strip->scenes().size(), 150u);
    EXPECT_EQ(strip->scrollOffset(), 0);
    expectOnlyVisibleButtons();

    update(sceneAt(20), 1);
    EXPECT_EQ(strip->scrollOffset(), 20 * 178);
    const auto buttons = strip->liveButtons();
    ASSERT_TRUE(buttons.count(20));
    EXPECT_TRUE(buttons.at(20)->isSelected);
    EXPECT_EQ(buttons.at(20)->symbolColor(), accent);
    expectOnlyVisibleButtons();

    // Another selection without a new request moves only the highlight.
    update(sceneAt(21), 1);
    EXPECT_EQ(strip->scrollOffset(), 20 * 178);
    EXPECT_FALSE(strip->liveButtons().at(20)->isSelected);
    EXPECT_TRUE(strip->liveButtons().at(21)->isSelected);
    // An unselected pill's symbol gets a fixed colour rather than the accent.
    EXPECT_EQ(strip->liveButtons().at(20)->symbolColor(), QColor::fromRgbF(0.79f, 0.69f, 0.89f));

    // The last pill scrolls only as far as the canvas allows.
    update(sceneAt(149), 2);
    // The largest offset the canvas allows.
    const int largest = strip->canvas()->width() - strip->viewport()->width();
    EXPECT_EQ(strip->scrollOffset(), std::min(149 * 178, largest));

    // A scene outside the pool does not scroll.
    const int before = strip->scrollOffset();
    update(library->catalogue().availableScenes().front(), 3);
    EXPECT_EQ(strip->scrollOffset(), before);
}

TEST_F(StripTest, SameListKeepsButtonsAndScrollNewListRebuilds) {
    update(-1, 0);
    // Scrolls away from the start, so keeping the offset below means something.
    strip->scrollTo(1000);
    const auto before = strip->liveButtons();
    update(-1, 0);
    EXPECT_EQ(strip->scrollOffset(), 1000);
    // The same scene list keeps the very same button objects, compared by pointer.
    EXPECT_EQ(strip->liveButtons(), before);

    setPool("Waves");  // the library announces it; the strip rebuilds and goes back to the start
    EXPECT_EQ(strip->scrollOffset(), 0);
    EXPECT_EQ(strip->scenes(), library->eligibleScenes());
    // The first Waves preset, s150, now leads the strip.
    EXPECT_EQ(strip->liveButtons().begin()->second->text(), QStringLiteral("Strip 150"));
}

TEST_F(StripTest, FastScrollKeepsOnlyTheVisibleButtons) {
    update(-1, 0);
    const int end = strip->horizontalScrollBar()->maximum();
    // Jumps of 997 across the whole range, so each step lands far from the previous one and
    // buttons must be made and dropped in bulk.
    for (int x = 0; x <= end; x += 997) {
        strip->scrollTo(x);
    }
    strip->scrollTo(end);
    // Flushes deferred deletions, so the findChildren count below sees only buttons still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectOnlyVisibleButtons();
    // No button outside the live set is left as a child of the canvas.
    EXPECT_EQ(strip->canvas()->findChildren<PresetStripButton*>().size(),
              strip->liveButtons().size());
}

TEST_F(StripTest, RevealBeforeTheFirstShowWaitsForTheLayout) {
    VisualizerPresetStrip hidden(*library);
    hidden.setMeasure([](const QString&) { return 100.0; });
    // Reveal is requested before the strip has a size or is shown, with no choice callback.
    hidden.updateStrip(library->eligibleScenes().at(10), accent, background, true, 1, {});
    hidden.resize(600, 90);
    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden, 30'000));
    // The request takes effect once the strip is laid out, at pill 10's start.
    EXPECT_EQ(hidden.scrollOffset(), 10 * 178);
}

TEST_F(StripTest, ANewCurrentVisualizerOutOfViewIsScrolledIntoView) {
    const auto eligible = [this](size_t at) { return library->eligibleScenes().at(at); };
    update(eligible(0), 0);
    EXPECT_EQ(strip->scrollOffset(), 0);
    // Steps to the right keep the strip still while the pill is in view, then follow it.
    update(eligible(2), 0);
    EXPECT_EQ(strip->scrollOffset(), 0);
    update(eligible(6), 0);
    // Pill 6 ends at 6 × 178 + 172 = 1240; with the 6 gap the strip scrolls until 1246 meets the
    // viewport's right edge.
    const int end = 6 * 178 + 172 + 6;
    EXPECT_EQ(strip->scrollOffset(), end - strip->viewport()->width());
    EXPECT_TRUE(strip->liveButtons().at(6)->isSelected);
    // A step back from the first pill wraps to the last.
    update(eligible(149), 0);
    EXPECT_EQ(strip->scrollOffset(), 149 * 178 + 172 + 6 - strip->viewport()->width());
}

TEST_F(StripTest, TheStripIsOneFocusStopArrowsMoveTheRingReturnAndSpaceChoose) {
    const auto eligible = [this](size_t at) { return library->eligibleScenes().at(at); };
    // A window with a focusable button on each side of the strip, to check that Tab enters and
    // leaves the strip in one step.
    QWidget window;
    auto* before = new QPushButton(QStringLiteral("before"), &window);
    auto* row = new VisualizerPresetStrip(*library, &window);
    row->setMeasure([](const QString&) { return 100.0; });
    auto* after = new QPushButton(QStringLiteral("after"), &window);
    auto* layout = new QVBoxLayout(&window);
    before->setFocusPolicy(Qt::StrongFocus);
    after->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(before);
    layout->addWidget(row);
    layout->addWidget(after);
    // A fixed size, so the pill positions do not depend on the window's layout.
    row->setFixedSize(600, 90);
    const int current = library->eligibleScenes().at(1);
    row->updateStrip(current, accent, background, true, 0,
                     [this](int scene) { chosen.push_back(scene); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30'000));
    // Key clicks need an active window to reach the focused widget.
    QApplication::setActiveWindow(&window);
    before->setFocus(Qt::TabFocusReason);

    // One Tab into the strip: the ring is on the current visualizer and only there.
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), row);
    // Positions of the live buttons that currently draw the focus ring.
    const auto ringed = [row] {
        std::vector<int> positions;
        for (const auto& [position, button] : row->liveButtons()) {
            if (button->showsFocus) {
                positions.push_back(position);
            }
        }
        return positions;
    };
    EXPECT_EQ(ringed(), std::vector<int>{1});
    // A picture of pill 1 with its ring, to see the ring leave it.
    const QImage withRing = row->liveButtons().at(1)->grab().toImage();

    // Arrows move the ring, scrolling with it; nothing is chosen on the way.
    QTest::keyClick(row, Qt::Key_Right);
    EXPECT_EQ(ringed(), std::vector<int>{2});
    EXPECT_NE(row->liveButtons().at(1)->grab().toImage(), withRing) << "the ring went";
    // Five more steps right reach pill 7, and one step left brings the ring back to 6.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(row, Qt::Key_Right);
    }
    QTest::keyClick(row, Qt::Key_Left);
    EXPECT_EQ(ringed(), std::vector<int>{6});
    // Moving the ring to pill 6 scrolled the strip.
    EXPECT_GT(row->scrollOffset(), 0);
    EXPECT_TRUE(chosen.empty());

    // Return and Space choose the ringed pill; the menus' shortcuts do not get the keys.
    QTest::keyClick(row, Qt::Key_Return);
    // Home sends the ring to the first pill, which Space then chooses.
    QTest::keyClick(row, Qt::Key_Home);
    QTest::keyClick(row, Qt::Key_Space);
    EXPECT_EQ(chosen, (std::vector<int>{eligible(6), eligible(0)}));
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(row, &override);
    // An accepted ShortcutOverride keeps the key from being taken by a shortcut.
    EXPECT_TRUE(override.isAccepted());

    // One Tab leaves, whatever pill the ring is on; the ring goes with the focus.
    QTest::keyClick(row, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_TRUE(ringed().empty());
    // A click on a pill chooses it without taking the focus.
    QTest::mouseClick(row->liveButtons().at(2), Qt::LeftButton);
    // The click chooses the scene while focus stays on `after`.
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(chosen.back(), eligible(2));
}

TEST_F(StripTest, ClicksChooseOnlyWhileEnabled) {
    update(-1, 0);
    PresetStripButton* first = strip->liveButtons().at(0);
    // s0's tooltip shows its extra name instead of its title; other pills show their titles.
    EXPECT_EQ(first->toolTip(), QStringLiteral("First original"));
    EXPECT_EQ(strip->liveButtons().at(1)->toolTip(), QStringLiteral("Strip 1"));
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(chosen, std::vector<int>{sceneAt(0)});

    // The scene list is unchanged, so the buttons are kept and `first` still points at a live
    // button.
    update(-1, 0, false);
    EXPECT_FALSE(first->isEnabled());
    first->click();
    // Clicking a disabled button does nothing, so nothing new is chosen.
    EXPECT_EQ(chosen.size(), 1u);

    update(-1, 0, true);
    EXPECT_TRUE(strip->liveButtons().at(0)->isEnabled());
    strip->liveButtons().at(0)->click();
    EXPECT_EQ(chosen.size(), 2u);
}

}  // namespace
}  // namespace tess
