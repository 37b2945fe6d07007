/*
 * Tests CanvasArea together with VisualizerRow's mode tabs. The area lays the live picture out in
 * the export shape and shows a header with the scene name and action buttons, plus a footer with
 * the output format. Both views are built over one MainShell and CanvasActions and react to store,
 * render and exporter changes, so tests change that state and then check geometry, text,
 * visibility and enabled state. A plain widget stands in for the picture, so its geometry can be
 * read directly.
 */
#include "app/CanvasActions.h"
#include "app/MainShell.h"
#include "app/views/CanvasArea.h"
#include "app/views/VisualizerRow.h"
#include "controls/ElidedLabel.h"
#include "controls/StudioButton.h"
#include "controls/StudioTab.h"
#include "studio/StudioStore.h"
#include "visuals/RenderState.h"

#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>

#include <algorithm>

namespace tess {
namespace {

constexpr int kNativeA = 101;

// The canvas area and the mode tabs over the shell's controllers, with a plain widget in place of
// the live picture.
class CanvasAreaTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    // Members are initialized in declaration order, so picture_ exists before area_ receives it,
    // and area_ and row_ get a shell and actions that are already built.
    CanvasAreaTest()
        : shell_(controllers()),
          actions_(shell_),
          picture_(new QWidget),
          area_(shell_, actions_, picture_),
          row_(shell_, actions_) {
        render().setScene(kNativeA);
        // A fixed 1000 × 800 area, which the geometry expectations below depend on.
        area_.resize(1000, 800);
        area_.show();
    }

    // Looks a child up by object name, recording a failure and returning null when it is absent.
    template <typename T>
    T* find(QWidget& parent, const char* name) {
        auto* found = parent.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) { return find<QLabel>(area_, name)->text(); }

    MainShell shell_;
    CanvasActions actions_;
    QWidget* picture_;
    CanvasArea area_;
    VisualizerRow row_;
};

TEST_F(CanvasAreaTest, ThePictureTakesThePreviewOfTheExportShape) {
    // At 1000 × 800 the 16:9 preview is 956 × 538, leaving 22 px on each side.
    EXPECT_EQ(picture_->geometry(), QRect(22, 147, 956, 538));
    exporter.setAspect(SocialAspect::phone);
    // The phone preview is 671 px tall from y = 80 and stays horizontally centered near x = 500.
    const QRect phone = picture_->geometry();
    EXPECT_EQ(phone.top(), 80);
    EXPECT_EQ(phone.height(), 671);
    EXPECT_NEAR(phone.center().x(), 500, 1);
    EXPECT_FALSE(area_.previewLayout().overlaysChrome);

    // In a short area the header and footer overlay the picture, and the padding drops to 17.
    area_.resize(600, 360);
    EXPECT_TRUE(area_.previewLayout().overlaysChrome);
    EXPECT_DOUBLE_EQ(area_.previewLayout().padding, 17);
}

TEST_F(CanvasAreaTest, TheFooterShowsShapeOutputSizeAndFrameRate) {
    struct Case {
        SocialAspect aspect;
        int resolution, fps;
        const char* shape;
        const char* format;
    };
    // The resolution is the short side of the output: 720 at 3:4 gives 720 × 960, 1080 at 9:16
    // gives 1080 × 1920, and 1080 at 16:9 gives 1920 × 1080.
    const std::vector<Case> cases = {
        {SocialAspect::wide, 1080, 30, "16:9 · Wide", "1920 × 1080  /  30 fps"},
        {SocialAspect::portrait, 720, 24, "3:4 · Portrait", "720 × 960  /  24 fps"},
        {SocialAspect::phone, 1080, 60, "9:16 · Phone", "1080 × 1920  /  60 fps"},
        {SocialAspect::phone, 2160, 120, "9:16 · Phone", "2160 × 3840  /  120 fps"},
    };
    for (const Case& c : cases) {
        exporter.setAspect(c.aspect);
        exporter.setResolution(c.resolution);
        exporter.setFps(c.fps);
        EXPECT_EQ(text("canvasShape"), QString::fromUtf8(c.shape));
        EXPECT_EQ(text("canvasFormat"), QString::fromUtf8(c.format));
    }
}

TEST_F(CanvasAreaTest, ARenderErrorShowsUnderTheFooterUntilCleared) {
    area_.show();
    auto* error = find<QLabel>(area_, "canvasError");
    EXPECT_FALSE(error->isVisible());
    // Setting an error shows the label with that text, and clearing it with nullopt hides the
    // label again.
    render().setErrorMessage(QStringLiteral("Shader failed to compile"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Shader failed to compile"));
    render().setErrorMessage(std::nullopt);
    EXPECT_FALSE(error->isVisible());
}

TEST_F(CanvasAreaTest, HeaderButtonsFollowModeSoundtrackAndExport) {
    area_.show();
    auto* use = find<StudioButton>(area_, "useAtPlayhead");
    auto* present = find<StudioButton>(area_, "presentVisualizer");
    auto* favorite = find<StudioButton>(area_, "favoriteVisualizer");
    EXPECT_EQ(text("visualizerName"), actions_.sceneName());
    EXPECT_TRUE(use->isVisible());
    // The action needs a soundtrack, so the button is shown but disabled until loadSong.
    EXPECT_FALSE(use->isEnabled());  // no soundtrack
    EXPECT_TRUE(present->isEnabled());
    ASSERT_TRUE(loadSong());
    EXPECT_TRUE(use->isEnabled());

    studio->setStudio(true);
    // Studio mode hides the header's playhead and present buttons.
    EXPECT_FALSE(use->isVisible());
    EXPECT_FALSE(present->isVisible());
    studio->setStudio(false);

    exporter.setExporting(true);
    for (QWidget* w : {static_cast<QWidget*>(use), static_cast<QWidget*>(present),
                       static_cast<QWidget*>(favorite)}) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
    // During an export the picture is hidden and the tab row disabled, so only black remains.
    EXPECT_FALSE(picture_->isVisible());  // the area shows black
    EXPECT_FALSE(row_.isEnabled());
    exporter.setExporting(false);
    EXPECT_TRUE(picture_->isVisible());
}

// The name keeps to its row: in a short area, where the header lies over the picture on its
// shadow (Studio mode in a 1080 x 762 window), a long name keeps to the black beside the picture,
// elided, the whole name its tooltip. A picture as wide as the area leaves no such room: the name
// lies over it, within the header. The name is cut where the header has no more room, and never
// runs under the header's buttons.
TEST_F(CanvasAreaTest, TheNameStaysInItsRow) {
    const auto& names = shell_.controllers().library.catalogue().sceneNames();
    const auto longest =
        std::max_element(names.begin(), names.end(),
                         [](const auto& a, const auto& b) { return a.size() < b.size(); });
    ASSERT_NE(longest, names.end());
    // Scene indices match positions in the name list, so this puts the longest name on screen.
    render().setScene(static_cast<int>(longest - names.begin()));
    const QString name = QString::fromStdString(*longest);
    ElidedLabel* label = area_.nameLabel();
    const auto* header = find<QWidget>(area_, "canvasHeader");
    const auto* use = find<QWidget>(area_, "useAtPlayhead");

    struct Case {
        const char* what;
        bool studio;
        QSize area;
        bool besidePicture;
        bool whole;
    };
    const std::vector<Case> cases = {
        {"Studio mode, short and wide", true, {778, 222}, true, false},
        {"Visualizers mode, short and wide", false, {778, 222}, true, false},
        {"short, the picture as wide as the area", true, {400, 260}, false, true},
        {"open", true, {1000, 800}, false, true},
        {"narrower than the name", true, {220, 220}, false, false},
        {"narrow beside the buttons", false, {420, 220}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        studio->setStudio(c.studio);
        area_.resize(c.area);
        QCoreApplication::processEvents();
        // The label's rectangle in the area's coordinates, comparable with the picture and header
        // geometry.
        const QRect shown(label->mapTo(&area_, QPoint(0, 0)), label->size());
        const QRect picture = picture_->geometry();
        EXPECT_TRUE(header->geometry().contains(shown));
        EXPECT_EQ(label->toolTip(), name);
        if (c.besidePicture) {
            // Checks that the label shares rows with the picture, which is what makes beside the
            // picture meaningful.
            ASSERT_TRUE(shown.intersects(QRect(shown.left(), picture.top(), 1, picture.height())))
                << "the header lies over the picture's rows";
            // The label must end at least kNameGap pixels left of the picture.
            EXPECT_LE(shown.right(), picture.left() - CanvasArea::kNameGap)
                << "the name runs over the picture";
        }
        EXPECT_EQ(!label->isElided(), c.whole) << label->text().toStdString();
        // Elision agrees with the font: the label elides exactly when the full name is wider than
        // its content rectangle.
        EXPECT_EQ(label->isElided(),
                  label->fontMetrics().horizontalAdvance(name) > label->contentsRect().width());
        if (!c.studio) {
            // In Visualizers mode the header's buttons are shown, and the name must end before the
            // use-at-playhead button.
            EXPECT_LT(shown.right(), use->mapTo(&area_, QPoint(0, 0)).x())
                << "the name stops short of the buttons";
        }
    }
    // A short name beside the same picture shows whole.
    studio->setStudio(true);
    area_.resize(778, 222);
    // A short name fits whole in the same spot.
    render().setScene(kNativeA);
    QCoreApplication::processEvents();
    EXPECT_FALSE(label->isElided());
    EXPECT_EQ(label->text(), actions_.sceneName());
}

TEST_F(CanvasAreaTest, TheFavoriteButtonShowsTheStateOfTheVisualizer) {
    auto* favorite = find<StudioButton>(area_, "favoriteVisualizer");
    EXPECT_EQ(favorite->symbol(), "heart");
    EXPECT_EQ(favorite->accessibleName(), QStringLiteral("Favorite visualizer"));
    // One click marks the favorite, changing the symbol, accent treatment, accessible name and
    // tooltip together.
    favorite->click();
    EXPECT_EQ(favorite->symbol(), "heart.fill");
    EXPECT_EQ(favorite->buttonStyle().treatment, StudioButtonStyle::Treatment::accent);
    EXPECT_EQ(favorite->accessibleName(), QStringLiteral("Unfavorite visualizer"));
    EXPECT_EQ(favorite->toolTip(), QStringLiteral("Remove this visualizer from Favorites"));
}

TEST_F(CanvasAreaTest, TheTabsSwitchTheModeAndShowWhichIsOn) {
    auto* visualizers = row_.visualizersTab();
    auto* studioTab = row_.studioTab();
    EXPECT_TRUE(visualizers->isSelected());
    EXPECT_FALSE(studioTab->isSelected());
    // Clicking a tab changes the store's mode, and the selection marks follow that mode.
    studioTab->click();
    EXPECT_TRUE(studio->isStudio());
    EXPECT_TRUE(studioTab->isSelected());
    EXPECT_FALSE(visualizers->isSelected());
    visualizers->click();
    EXPECT_FALSE(studio->isStudio());
    EXPECT_TRUE(visualizers->isSelected());
}

}  // namespace
}  // namespace tess
