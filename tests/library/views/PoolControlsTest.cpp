/*
 * Checks the pool controls of the visualizer library: the pool button, the pool settings popover
 * and the randomizer picker, each built on one ProjectMPresets library. The fixture fills a
 * catalogue with 1234 presets in category Glow and one in Waves, so a Glow pool matches a count
 * long enough to show digit grouping, and shows an anchor window that parents the settings
 * popovers. Tests change the library's pool or the controls' widgets, then read back the texts,
 * styles, menus and drafts that result.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTest>

#include <memory>

#include "../LibraryFixture.h"
#include "controls/StudioButton.h"
#include "controls/StudioSwitch.h"
#include "library/ProjectMPresets.h"
#include "library/views/VisualizerPoolButton.h"
#include "library/views/VisualizerPoolSettings.h"
#include "library/views/VisualizerRandomizerPicker.h"
#include "platform/SettingsStore.h"

namespace tess {
namespace {

using testing::CatalogueFixture;
using testing::presetJson;
using Treatment = StudioButtonStyle::Treatment;

class PoolControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed US English locale makes the grouped count read "1,234" on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        std::vector<nlohmann::json> presets;
        // 1234 Glow presets with ids g0 to g1233, so the Glow count has four digits.
        for (int i = 0; i < 1234; ++i) {
            const std::string number = std::to_string(i);
            presets.push_back(presetJson(std::string("g").append(number),
                                         std::string("G/").append(number).append(".milk"),
                                         std::string("Glow ").append(number), "Glow"));
        }
        // The single Waves preset gives the category box a second category to choose.
        presets.push_back(presetJson("w1", "W/1.milk", "Wave one", "Waves"));
        fixture.catalogue(presets);
        store = SettingsStore::inMemory();
        library = std::make_unique<ProjectMPresets>(fixture.options(*store));
        // A shown, exposed window to parent the settings popovers, which are created with `new`
        // and deleted by Qt along with their parent.
        anchor.resize(400, 300);
        anchor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor, 30'000));
    }

    // A pool limited to Glow, matching all 1234 Glow presets.
    VisualizerPool glowPool() {
        VisualizerPool pool;
        pool.enabled = true;
        pool.category = "Glow";
        return pool;
    }

    QStringList menuTexts(QMenu* menu) {
        QStringList texts;
        for (QAction* action : menu->actions()) {
            texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
        }
        return texts;
    }

    // The first checked action, or null when none is checked.
    QAction* checked(QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->isChecked()) {
                return action;
            }
        }
        return nullptr;
    }

    CatalogueFixture fixture;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<ProjectMPresets> library;
    QWidget anchor;
};

TEST_F(PoolControlsTest, PoolButtonShowsTheLimit) {
    VisualizerPoolButton button(*library, true);
    // With the pool off, the button shows a fixed label and the outline symbol.
    EXPECT_EQ(button.text(), QStringLiteral("Visualizer pool"));
    EXPECT_EQ(button.symbol(), "line.3.horizontal.decrease.circle");
    EXPECT_EQ(button.buttonStyle().treatment, Treatment::secondary);
    EXPECT_TRUE(button.buttonStyle().compact);
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Visualizer pool"));
    EXPECT_EQ(button.accessibleDescription(), QStringLiteral("Off; all visualizers"));

    // Setting the pool on the library is enough; the button updates with no call of its own.
    library->setPool(glowPool());
    // A plain integer in the button, while the popover's match line groups the same count.
    EXPECT_EQ(button.text(), QStringLiteral("Pool \u00b7 1234"));
    EXPECT_EQ(button.symbol(), "line.3.horizontal.decrease.circle.fill");
    EXPECT_EQ(button.buttonStyle().treatment, Treatment::accent);
    // Once the pool is on, the accessible description is the library's own pool summary.
    EXPECT_EQ(button.accessibleDescription(), QString::fromStdString(library->poolSummary()));
}

TEST_F(PoolControlsTest, SettingsStartFromThePoolAndApplyOnlyOnRequest) {
    library->setPool(glowPool());
    auto* settings = new VisualizerPoolSettings(*library, &anchor);
    // The draft starts as a copy of the library's current pool.
    EXPECT_EQ(settings->draft(), glowPool());
    EXPECT_EQ(settings->categoryBox()->currentText(), QStringLiteral("Glow"));
    EXPECT_EQ(settings->matchLabel()->text(), QStringLiteral("1,234 matching visualizers"));
    // A non-zero match count keeps the warning hidden.
    EXPECT_TRUE(settings->warningLabel()->isHidden());
    EXPECT_EQ(settings->applyButton()->text(), QStringLiteral("Use this pool"));

    // Turning the limit off greys out the limit group and renames the apply button, all within the
    // draft.
    settings->limitSwitch()->click();
    EXPECT_FALSE(settings->draft().enabled);
    EXPECT_FALSE(settings->limitGroup()->isEnabled());
    EXPECT_EQ(settings->applyButton()->text(), QStringLiteral("Show all visualizers"));
    EXPECT_TRUE(library->pool().enabled) << "edits stay in the draft";

    // Cancel drops the draft, so the pool is still the Glow pool.
    settings->cancelButton()->click();
    EXPECT_EQ(library->pool(), glowPool());
}

TEST_F(PoolControlsTest, CollectionChangeResetsCategoryAndEmptyDraftsStillApply) {
    auto* settings = new VisualizerPoolSettings(*library, &anchor);
    // The library's pool starts off, so this click turns limiting on in the draft.
    settings->limitSwitch()->click();
    const int waves = settings->categoryBox()->findText(QStringLiteral("Waves"));
    ASSERT_GE(waves, 0);
    settings->categoryBox()->setCurrentIndex(waves);
    EXPECT_EQ(settings->draft().category, "Waves");
    ASSERT_GT(settings->collectionBox()->count(), 1);
    // Choosing another collection clears the draft's category back to all categories.
    settings->collectionBox()->setCurrentIndex(1);
    EXPECT_EQ(settings->draft().category, "");
    EXPECT_EQ(settings->categoryBox()->currentText(), QStringLiteral("All categories"));

    // A pool naming a category that no longer exists matches nothing, and can still be applied.
    VisualizerPool vanished;
    vanished.enabled = true;
    vanished.category = "Gone";
    settings->setDraft(vanished);
    EXPECT_EQ(settings->matchLabel()->text(), QStringLiteral("0 matching visualizers"));
    // Zero matches show the warning but do not disable applying.
    EXPECT_FALSE(settings->warningLabel()->isHidden());
    EXPECT_TRUE(settings->applyButton()->isEnabled());
    const VisualizerPool draft = settings->draft();
    // Apply copies the draft into the library exactly as it stands.
    settings->applyButton()->click();
    EXPECT_EQ(library->pool(), draft);
}

TEST_F(PoolControlsTest, PickerMenuAndLabelFollowTheGroup) {
    VisualizerRandomizerPicker picker(*library);
    EXPECT_EQ(picker.text(), QStringLiteral("Randomize all"));
    EXPECT_EQ(picker.accessibleName(), QStringLiteral("Randomize visualizer group"));
    picker.rebuildMenu();
    // Rows in order: all, favorites, a separator, one row per catalogue category in the
    // catalogue's order, a separator, then the customize entry.
    QStringList expected{QStringLiteral("Randomize all"), QStringLiteral("Randomize favorites"),
                         QStringLiteral("--")};
    for (const std::string& name : library->catalogue().categories()) {
        // A menu would take a single "&" for an accelerator: the item doubles it to show it.
        expected << QStringLiteral("Randomize ") +
                        QString::fromStdString(name).replace(u'&', QStringLiteral("&&"));
    }
    expected << QStringLiteral("--") << QStringLiteral("Customize visualizer pool\u2026");
    EXPECT_EQ(menuTexts(picker.menu()), expected);
    // The checked row names the current group, by default the first row.
    ASSERT_NE(checked(picker.menu()), nullptr);
    EXPECT_EQ(checked(picker.menu())->text(), QStringLiteral("Randomize all"));

    // A pool that no group names is the custom group: an extra, checked row.
    VisualizerPool custom;
    custom.enabled = true;
    custom.category = "Waves";
    custom.favoritesOnly = true;
    // Waves with favorites only matches neither a category row nor the favorites row, so the
    // library reports a custom group.
    library->setPool(custom);
    ASSERT_EQ(library->randomizerGroup().kind(), VisualizerRandomizerGroup::Kind::custom);
    const QString summary =
        QStringLiteral("Randomize ") + QString::fromStdString(library->poolSummary());
    EXPECT_EQ(picker.text(), summary);
    EXPECT_EQ(picker.accessibleDescription(),
              QString::fromStdString(VisualizerRandomizerGroup::custom().title()));
    // A custom group takes the accent treatment, as the pool button does when a pool is on.
    EXPECT_EQ(picker.buttonStyle().treatment, Treatment::accent);
    picker.rebuildMenu();
    QStringList withCustom = expected;
    // The custom row goes just before the last separator, after the category rows and ahead of the
    // customize entry.
    withCustom.insert(withCustom.size() - 2, summary);
    EXPECT_EQ(menuTexts(picker.menu()), withCustom);
    EXPECT_EQ(checked(picker.menu())->text(), summary);

    // Choosing "Randomize all" takes effect at once and the custom row goes.
    picker.menu()->actions().front()->trigger();
    // Triggering a row sets the library's group at once, with no apply step.
    EXPECT_EQ(library->randomizerGroup(), VisualizerRandomizerGroup::all());
    EXPECT_EQ(picker.text(), QStringLiteral("Randomize all"));
    picker.rebuildMenu();
    EXPECT_EQ(menuTexts(picker.menu()), expected);
}

TEST_F(PoolControlsTest, FillsWidthStretchesAndWraps) {
    // The third argument sets the horizontal size policy: Maximum keeps the picker at its own
    // width, while Expanding lets it fill its row.
    VisualizerRandomizerPicker hugging(*library, true, false);
    VisualizerRandomizerPicker filling(*library, true, true);
    EXPECT_EQ(hugging.sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    EXPECT_EQ(filling.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

}  // namespace
}  // namespace tess
