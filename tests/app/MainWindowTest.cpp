/*
 * Drives the application's main window through real keys, mouse clicks and resizes. It checks the
 * editor's layout, which control takes Space, Return and Tab, how F10 opens the menus, and how
 * Radio, presentations, sheets and an export take turns over the window. Each test uses the
 * window, view, editor and controllers that the MainWindowHarness fixture provides, and shows the
 * window before sending keys. Results are read back from those controllers or from children found
 * by object name. Waits are bounded at thirty seconds, so a slow machine still passes while a hang
 * fails.
 */
#include "app/AppCommands.h"
#include "app/AppLifecycle.h"
#include "app/MainShell.h"
#include "app/views/CanvasArea.h"
#include "app/views/EditorToolbar.h"
#include "app/views/EditorView.h"
#include "app/views/HelpSheet.h"
#include "app/views/MainView.h"
#include "app/views/MainWindow.h"
#include "app/views/ProjectSettingsSheet.h"
#include "app/views/SettingsWindow.h"
#include "app/views/StatusLineView.h"
#include "app/views/VisualizerRow.h"
#include "audio/AudioController.h"
#include "audio/ManualAudioOutput.h"
#include "controls/StudioButton.h"
#include "controls/StudioSwitch.h"
#include "library/ProjectMPresets.h"
#include "library/views/VisualizerBrowser.h"
#include "library/views/VisualizerListModel.h"
#include "library/views/VisualizerPresetStrip.h"
#include "library/views/VisualizerRandomizerPicker.h"
#include "platform/MainLoop.h"
#include "platform/views/SheetHost.h"
#include "radio/views/TessaluvineLibraryView.h"
#include "studio/StudioPresentationController.h"
#include "studio/views/SectionCard.h"
#include "studio/views/StudioPresentationView.h"
#include "studio/views/StudioTimelineView.h"
#include "studio/views/SymbolButton.h"
#include "studio/views/TimelineStrip.h"
#include "studio/views/WidgetPresentationWindow.h"
#include "visuals/RenderState.h"

#include "../studio/FakePresentationWindow.h"
#include "MainWindowHarness.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace tess {
namespace {

// The main window as the application builds it, over real audio, render parameters and Studio,
// fake Radio, export and presentation, and a plain widget in place of the GL canvas.
class MainWindowTest : public ::testing::Test, protected testing::MainWindowHarness {
protected:
    // Waits up to thirty seconds for the window system to expose the window. It then asks for
    // activation from both the window and the application, so keyboard events sent afterwards
    // reach its focus widget.
    void showWindow() {
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_, 30'000));
        window_.activateWindow();
        QApplication::setActiveWindow(&window_);
    }

    // A real key through the window, to whichever widget holds its keyboard. Other test
    // programs' windows on the same display may take the activation meanwhile: it comes back
    // first.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(&window_);
        // Sent to the window handle rather than to a widget, so Qt delivers it as it would a key
        // from the window system: to whatever widget holds the focus, and through the window's
        // shortcuts.
        QTest::keyClick(window_.windowHandle(), key, modifiers);
    }

    // What holds the window's keyboard, for a failure's message.
    std::string focusName() const {
        // Returns "nothing" when no widget has the focus. Otherwise it joins the class name and
        // object name with a space, as in "StudioButton toolbarLibrary".
        const QWidget* focus = window_.focusWidget();
        return focus == nullptr ? std::string("nothing")
                                : std::string(focus->metaObject()->className()) + " " +
                                      focus->objectName().toStdString();
    }

    template <typename T>
    T* find(const char* name) const {
        // Searches all descendants of the window, not just direct children, for an object of type
        // T with this name. It yields null when nothing matches both, so callers assert before
        // using the result.
        return window_.findChild<T*>(QString::fromUtf8(name));
    }

    // Presentations made as the application makes them, over the harness's controllers.
    void makeStudioPresentations() {
        // The lambda captures this, so every presentation it builds sees the same render state,
        // audio, studio, settings and loop the window uses, and what a test changes through them
        // shows there.
        view_->setPresentationMaker([this] {
            // Static, so the list stays alive after the lambda returns even if the view keeps a
            // reference to it; no scene names are given.
            static const std::vector<std::string> kNoSceneNames;
            const StudioPresentationView::Sources sources{.render = render(),
                                                          .audio = audio,
                                                          .studio = *studio,
                                                          .settings = studioHarness.settings(),
                                                          .loop = loop,
                                                          .sceneNames = kNoSceneNames};
            // Built in visualizer mode at the wide aspect, with a fresh bare QWidget passed as its
            // last argument on each call.
            return new StudioPresentationView(sources,
                                              StudioPresentationController::Mode::visualizer,
                                              SocialAspect::wide, new QWidget);
        });
    }
};

TEST_F(MainWindowTest, TheEditorsPartsAreFoundByTheirNames) {
    showWindow();
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Tessaluvine Studio"));
    // Only the width is compared here: the window's height may grow by the menu bar, as the
    // minimum-size test allows.
    EXPECT_EQ(window_.minimumSize().width(), MainWindow::kMinimumSize.width());

    // One row per toolbar button: its object name, the accessible name screen readers get, and
    // whether it should be enabled.
    struct Item {
        const char* name;
        const char* accessibleName;
        bool enabled;
    };
    // The toolbar, left to right.
    const std::vector<Item> items = {
        {"toolbarRandomVisualizer", "Random visualizer", true},
        {"toolbarLibrary", "Library", true},
        {"toolbarRadio", "Radio", true},
        {"toolbarOpenProject", "Open project", true},
        {"toolbarSaveProject", "Save project", true},
        {"toolbarProjectSettings", "Project settings", true},
        {"toolbarSaveVideo", "Save video", true},
        {"toolbarHelp", "Help", true},
    };
    // Each lookup is asserted first, so a renamed button fails with its name instead of crashing
    // on null.
    for (const auto& item : items) {
        auto* button = find<StudioButton>(item.name);
        ASSERT_NE(button, nullptr) << item.name;
        EXPECT_EQ(button->accessibleName(), QString::fromUtf8(item.accessibleName));
        EXPECT_EQ(button->isEnabled(), item.enabled) << item.name;
        EXPECT_TRUE(button->isVisible()) << item.name;
    }
    EXPECT_NE(window_.findChild<VisualizerRandomizerPicker*>(), nullptr);
    // The update button exists but stays hidden until a newer version is known, which nothing in
    // this setup reports.
    auto* update = find<StudioButton>("toolbarUpdate");
    ASSERT_NE(update, nullptr);
    EXPECT_FALSE(update->isVisible()) << "no newer version is known";

    EXPECT_NE(find<VisualizerPresetStrip>("visualizerStrip"), nullptr);
    // After the window is shown, the strip keeps exactly the row's strip height.
    EXPECT_EQ(find<VisualizerPresetStrip>("visualizerStrip")->height(),
              VisualizerRow::kStripHeight);
    EXPECT_NE(find<QWidget>("canvas"), nullptr);
    ASSERT_NE(find<QWidget>("inspectorColumn"), nullptr);
    // The inspector column is laid out at exactly the editor's inspector width, not merely at
    // least that.
    EXPECT_EQ(find<QWidget>("inspectorColumn")->width(), EditorView::kInspectorWidth);
    ASSERT_NE(find<QLabel>("statusMessage"), nullptr);
    // The status line starts with the status the audio controller reports, not a text of its own.
    EXPECT_EQ(find<QLabel>("statusMessage")->text(), audio.status());
    EXPECT_TRUE(
        find<QLabel>("statusVisualizerCount")->text().endsWith(QStringLiteral(" visualizers")));
}

TEST_F(MainWindowTest, NarrowWindowsMakeOnlyTheOrdinaryButtonsCompact) {
    showWindow();
    struct Case {
        int width;
        int height;
        bool compact;
        int toolbarInset;
    };
    // Width alone decides compactness and height alone decides the toolbar's top inset. 1249 wide
    // is compact and 1250 is not, so the threshold lies between them. Heights 940, 800 and 740
    // give insets 14, 10 and 6, whatever the width.
    const std::vector<Case> cases = {{1440, 940, false, 14},
                                     {1249, 940, true, 14},
                                     {1250, 800, false, 10},
                                     {1080, 740, true, 6}};
    EditorToolbar* toolbar = editor_->toolbar();
    for (const auto& c : cases) {
        // The editor's size decides; the window adds its menu bar around it.
        editor_->resize(c.width, c.height);
        // metrics().narrow is the editor's own verdict; every ordinary button's compact style must
        // follow it.
        EXPECT_EQ(editor_->metrics().narrow, c.compact) << c.width;
        for (StudioButton* button : toolbar->ordinaryButtons()) {
            EXPECT_EQ(button->buttonStyle().compact, c.compact) << c.width;
        }
        // The random, Save video and Help buttons keep their full style at every width; only the
        // ordinary set shrinks.
        EXPECT_FALSE(toolbar->randomButton()->buttonStyle().compact);
        EXPECT_FALSE(toolbar->saveVideoButton()->buttonStyle().compact);
        EXPECT_FALSE(toolbar->helpButton()->buttonStyle().compact);
        // The top margin is checked against the height, since the inset follows height and not
        // width.
        EXPECT_EQ(toolbar->layout()->contentsMargins().top(), c.toolbarInset) << c.height;
    }
}

TEST_F(MainWindowTest, AtItsMinimumSizeTheWindowShowsEveryToolbarLabelAndTheStatusLine) {
    showWindow();
    // The window's least size leaves the content its own, whatever the menu bar takes.
    EXPECT_EQ(view_->minimumSize(), MainWindow::kMinimumSize);
    EXPECT_GE(window_.minimumSize().height(), MainWindow::kMinimumSize.height());
    EditorToolbar* toolbar = editor_->toolbar();
    const auto* status = editor_->findChild<StatusLineView*>();
    ASSERT_NE(status, nullptr);
    // Each case pairs a window size with the toolbar spacing it expects.
    struct Case {
        QSize window;
        int spacing;  // 0: whatever closes the row up just enough
    };
    // The first case is the smallest size the window allows, where the spacing shrinks to fit. The
    // second is a roomy size, where the spacing is the full 10.
    for (const Case& c : {Case{window_.minimumSize(), 0}, Case{{1440, 940}, 10}}) {
        window_.resize(c.window);
        // Lets the layouts run for the new size before any geometry is read.
        QApplication::processEvents();
        // Asserted because a window manager may refuse a size, and later failures would then be
        // blamed on the layout.
        ASSERT_EQ(window_.size(), c.window);
        if (c.spacing > 0) {
            EXPECT_EQ(toolbar->layout()->spacing(), c.spacing) << c.window.width();
        } else {
            // At the minimum size, any spacing from 4 up to 9 passes: tighter than the roomy 10,
            // but not below 4.
            EXPECT_GE(toolbar->layout()->spacing(), 4);
            EXPECT_LT(toolbar->layout()->spacing(), 10);
        }
        // Left to right, each at its whole width, none on the next, the last inside the inset.
        std::vector<StudioButton*> buttons = {toolbar->randomButton(), toolbar->randomizerPicker()};
        const auto ordinary = toolbar->ordinaryButtons();
        buttons.insert(buttons.end(), ordinary.begin(), ordinary.end());
        buttons.push_back(toolbar->saveVideoButton());
        buttons.push_back(toolbar->helpButton());
        // right starts at 0, so the first button must begin right of x = 0. Each later button must
        // start past the previous one's right edge, so no two overlap.
        int right = 0;
        for (StudioButton* button : buttons) {
            // A button given less than its size hint's width would have its label cut; this
            // catches that.
            EXPECT_EQ(button->width(), button->sizeHint().width())
                << button->accessibleName().toStdString() << " at " << c.window.width();
            EXPECT_GT(button->x(), right) << button->accessibleName().toStdString();
            right = button->geometry().right();
        }
        EXPECT_LE(right, toolbar->width() - 22) << c.window.width();
        // The status line at its full height, inside the window.
        EXPECT_EQ(status->height(), status->sizeHint().height()) << c.window.height();
        // mapTo gives the status line's bottom edge in window coordinates, which must not fall
        // below the window's bottom.
        EXPECT_LE(status->mapTo(&window_, QPoint(0, status->height())).y(), window_.height());
    }
}

// A focused button, switch, tab or card button keeps Space, Return and Enter: each presses it once
// and the soundtrack stays as it was. Space plays and pauses whenever the focus is on something
// that does not take it (the canvas, a slider, nothing); the strip chooses with it and a text
// field types it.
TEST_F(MainWindowTest, TheFocusedControlTakesSpaceAndReturnElseSpacePlays) {
    // A loaded soundtrack gives Space something to play and pause; otherwise a consumed key could
    // not be told from an ignored one.
    ASSERT_TRUE(loadSong());
    showWindow();
    // Used for controls that are always on screen or whose press leaves nothing to undo.
    const auto nothing = [] {};
    // Opens help only when it is not already up, because open runs before every key and the sheet
    // may remain from the previous key.
    const auto openHelp = [this] {
        if (editor_->helpSheet() == nullptr) {
            editor_->toolbar()->helpButton()->click();
        }
    };
    // Only the selected card's controls are Tab stops.
    const auto firstCard = [this]() -> SectionCard* {
        // Returns the first visible, selected card in findChildren order, or null when none is
        // selected.
        for (SectionCard* card : editor_->findChildren<SectionCard*>()) {
            if (card->isVisible() && card->state().selected) {
                return card;
            }
        }
        return nullptr;
    };
    // One entry per control: a name for messages, how to bring it on screen, how to reach it, and
    // how to undo what its press opened.
    struct Control {
        const char* name;
        std::function<void()> open;  // brings the control on screen
        std::function<QAbstractButton*()> control;
        std::function<void()> close;  // takes away what its press brought
    };
    // Pressing the help sheet's Done closes the sheet, and openHelp brings it back for the next
    // key. Privacy only toggles its text, so its sheet stays open.
    const std::vector<Control> controls = {
        {"Library", nothing, [this] { return editor_->toolbar()->libraryButton(); },
         [this] {
             // Library's press opened the sheet; Done takes it away, so the next key starts from
             // the editor again.
             if (editor_->librarySheet() != nullptr) {
                 editor_->librarySheet()->doneButton()->click();
             }
         }},
        {"Project settings", nothing,
         [this] { return editor_->toolbar()->projectSettingsButton(); },
         [this] {
             if (editor_->projectSettingsSheet() != nullptr) {
                 editor_->projectSettingsSheet()->doneButton()->click();
             }
         }},
        {"Loop", nothing, [this] { return find<QAbstractButton>("loopSwitch"); }, nothing},
        {"Studio tab", nothing, [this] { return find<QAbstractButton>("studioTab"); }, nothing},
        {"a Studio card's favorites", nothing,
         [&firstCard]() -> QAbstractButton* {
             SectionCard* card = firstCard();
             return card != nullptr ? card->favoritesButton() : nullptr;
         },
         [] {
             // The favorites press opens a popup; closing the active popup gives keys back to the
             // window.
             if (QWidget* popover = QApplication::activePopupWidget()) {
                 popover->close();
             }
         }},
        {"the help sheet's Privacy", openHelp,
         [this] { return editor_->helpSheet()->privacyToggle(); }, nothing},
        {"the help sheet's Done", openHelp, [this] { return editor_->helpSheet()->doneButton(); },
         nothing},
    };
    // Seven controls times three keys makes 21 presses, and each must click its control exactly
    // once.
    for (const Control& c : controls) {
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            // Puts the control and the key into any failure, since the loop body is shared.
            SCOPED_TRACE(::testing::Message() << c.name << " key " << key);
            c.open();
            // Other test programs' windows on the same display may have taken the activation.
            QApplication::setActiveWindow(&window_);
            ASSERT_TRUE(window_.isActiveWindow());
            QAbstractButton* control = c.control();
            ASSERT_NE(control, nullptr);
            ASSERT_TRUE(control->isVisible());
            // A bitwise test, because StrongFocus also includes TabFocus.
            EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << "the keyboard cannot reach it";
            // TabFocusReason, as if the keyboard user had reached the control by Tab.
            control->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(control->hasFocus());
            QSignalSpy clicked(control, &QAbstractButton::clicked);
            const bool playing = audio.isPlaying();
            // Enter is the keypad key, so it is sent with KeypadModifier, as the keyboard reports
            // it.
            QTest::keyClick(control, key,
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_EQ(clicked.count(), 1);
            EXPECT_EQ(audio.isPlaying(), playing) << "the key played or paused too";
            c.close();
            // Lets deferred closes and deletions finish before the next control is tried.
            QApplication::processEvents();
        }
    }
    // After every close, no sheet may remain on the window's host.
    EXPECT_FALSE(SheetHost::of(&window_)->hasSheet());

    // Nothing that takes Space has the focus: Space plays and pauses.
    std::vector<QWidget*> targets = {editor_->canvas(), find<QWidget>("previewVolume"), view_};
    for (QWidget* target : targets) {
        ASSERT_NE(target, nullptr);
        // StrongFocus lets setFocus succeed on widgets that would otherwise refuse the focus.
        target->setFocusPolicy(Qt::StrongFocus);
        target->setFocus();
        const bool before = audio.isPlaying();
        QTest::keyClick(target, Qt::Key_Space);
        // Each press must flip the play state, so the three presses alternate play, pause, play or
        // the reverse.
        EXPECT_NE(audio.isPlaying(), before) << target->metaObject()->className();
    }

    // The focused strip keeps Space for choosing the card its ring is on.
    VisualizerPresetStrip* strip = editor_->visualizerRow()->strip();
    strip->setFocus(Qt::TabFocusReason);
    const bool playing = audio.isPlaying();
    QTest::keyClick(strip, Qt::Key_Space);
    EXPECT_EQ(audio.isPlaying(), playing);

    // A text field keeps the keys it types: Space in the library's search adds a space.
    editor_->toolbar()->libraryButton()->click();
    QLineEdit* search = editor_->librarySheet()->browser()->searchField();
    search->setFocus();
    const bool before = audio.isPlaying();
    QTest::keyClick(search, Qt::Key_Space);
    // The field started empty, so one Space makes its text exactly one space.
    EXPECT_EQ(search->text(), QStringLiteral(" "));
    EXPECT_EQ(audio.isPlaying(), before);
}

// The keyboard starts on the canvas, where nothing keeps Space: the first Space plays. A click on
// the canvas or on an empty part of the editor takes the keyboard from a focused button, and
// leaving a presentation gives it back to the control that had it.
TEST_F(MainWindowTest, SpacePlaysAtStartAndAfterAClickAndTheFocusOutlivesAPresentation) {
    // Set before the window shows, so Return on the present button builds a real
    // StudioPresentationView.
    makeStudioPresentations();
    ASSERT_TRUE(loadSong());
    showWindow();
    press(Qt::Key_Space);
    // press goes through the window, so this Space reaches whatever holds the focus at start.
    EXPECT_TRUE(audio.isPlaying()) << "the first Space went to " << focusName();
    press(Qt::Key_Space);
    EXPECT_FALSE(audio.isPlaying());

    struct Click {
        const char* name;
        QWidget* target;
        QPoint at;
    };
    StatusLineView* status = editor_->statusLine();
    // Each click lands where no button sits: a target's centre, or 4, 4 into the soundtrack row.
    const std::vector<Click> clicks = {
        {"the canvas", editor_->canvas(), editor_->canvas()->rect().center()},
        {"the status line's empty middle", status, status->rect().center()},
        {"the soundtrack row's margin", find<QWidget>("soundtrackRow"), QPoint(4, 4)},
    };
    QWidget* loop = find<QWidget>("loopSwitch");
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.name);
        // The loop switch keeps Space for itself, so it takes the focus again before each click;
        // the click must then take that focus away.
        loop->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(window_.focusWidget(), loop);
        QTest::mouseClick(c.target, Qt::LeftButton, Qt::NoModifier, c.at);
        EXPECT_NE(window_.focusWidget(), loop);
        const bool playing = audio.isPlaying();
        press(Qt::Key_Space);
        // Compared with the state just before, since the previous iteration may have left the
        // soundtrack playing or paused.
        EXPECT_NE(audio.isPlaying(), playing) << "Space went to " << focusName();
    }

    QWidget* present = find<QWidget>("presentVisualizer");
    present->setFocus(Qt::TabFocusReason);
    // Return on the focused present button starts the presentation. Dismissing it must give that
    // same button its focus back.
    press(Qt::Key_Return);
    ASSERT_TRUE(presentation.presented);
    presentation.dismiss();
    ASSERT_TRUE(editor_->isVisible());
    EXPECT_EQ(window_.focusWidget(), present);
}

// The Studio strip is one Tab stop right after the timeline's header: its ring sits on the
// selected card, the arrows select the neighbouring cards, and Tab goes on into the selected
// card's controls and then out of the strip, never into another card.
TEST_F(MainWindowTest, TheTimelineStripIsOneTabStopWhoseArrowsSelectCards) {
    // Segments and the selection are set before showing, so the strip builds its cards from them
    // with card 0 selected.
    studio->setSegments(testing::sectionsAt({0, 4, 8, 12, 16, 20}, 0, 2));
    studio->setSelectedSegment(0);
    showWindow();
    // Clicking the Studio tab switches the editor to Studio mode, which brings up the timeline.
    QTest::mouseClick(find<QWidget>("studioTab"), Qt::LeftButton);
    ASSERT_TRUE(studio->isStudio());
    QApplication::processEvents();
    StudioTimelineView* timeline = editor_->studioTimeline();
    TimelineStrip* strip = timeline->strip();
    // The ring's stroke on the card's left edge, drawn while the window is active.
    const auto edge = [this](SectionCard* card) {
        QApplication::setActiveWindow(&window_);
        return card->grab().toImage().pixelColor(1, card->height() / 2);
    };
    SectionCard* first = strip->cardAt(0);
    ASSERT_NE(first, nullptr);
    // The colour of the unfocused strip is the baseline; a ring shows as any other colour.
    const QColor plain = edge(first);

    timeline->applyToAllButton()->setFocus(Qt::TabFocusReason);
    // With no soundtrack the present button is disabled and takes no Tab, so one Tab from Apply to
    // all lands on the strip.
    ASSERT_FALSE(timeline->presentButton()->isEnabled()) << "no soundtrack";
    press(Qt::Key_Tab);
    ASSERT_EQ(window_.focusWidget(), strip);
    EXPECT_NE(edge(first), plain) << "no ring on the selected card";

    // Traced from card 0: Right, Right gives 2; Left gives 1; two Lefts stop at 0; End gives 4;
    // then Left gives 3.
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(studio->selectedSegment(), 2);
    press(Qt::Key_Left);
    EXPECT_EQ(studio->selectedSegment(), 1);
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    EXPECT_EQ(studio->selectedSegment(), 0) << "the first card is as far as Left goes";
    press(Qt::Key_End);
    EXPECT_EQ(studio->selectedSegment(), 4);
    press(Qt::Key_Left);
    ASSERT_EQ(window_.focusWidget(), strip) << "the arrows keep the focus on the strip";
    // Card 3 is the selection after the last Left, so its edge must show the ring.
    SectionCard* selected = strip->cardAt(3);
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->state().selected);
    EXPECT_NE(edge(selected), plain) << "the ring follows the selection";

    // Tab walks the selected card's controls, then leaves the strip.
    std::vector<QWidget*> walked;
    // At most 20 Tabs: more than any card's controls need, and a bound in case focus never leaves
    // the strip.
    for (int i = 0; i < 20; ++i) {
        press(Qt::Key_Tab);
        QWidget* focus = window_.focusWidget();
        // The first stop outside the strip ends the walk and is not recorded.
        if (!strip->isAncestorOf(focus)) {
            break;
        }
        EXPECT_TRUE(selected->isAncestorOf(focus)) << "Tab went into another card";
        walked.push_back(focus);
    }
    EXPECT_GE(walked.size(), 6u) << "the stepper, loop and the four visualizer buttons";
    ASSERT_FALSE(walked.empty());
    // Backtab from the stop after the strip must return to the card's last control. The selection
    // stays on segment 3 the whole time.
    press(Qt::Key_Backtab);
    EXPECT_EQ(window_.focusWidget(), walked.back());
    EXPECT_EQ(studio->selectedSegment(), 3);
}

// Tab from the library's search reaches its list, whose current row is ringed; the arrows move
// it, the favorite key toggles its heart and Return chooses it.
TEST_F(MainWindowTest, TheLibraryListIsWorkedFromTheKeyboard) {
    showWindow();
    editor_->toolbar()->libraryButton()->click();
    ASSERT_NE(editor_->librarySheet(), nullptr);
    VisualizerBrowser* browser = editor_->librarySheet()->browser();
    QListView* list = browser->list();
    // At least three rows, so Down from the current row has somewhere to go.
    ASSERT_GE(list->model()->rowCount(), 3);
    // The sheet opens with the focus in the search field.
    ASSERT_EQ(window_.focusWidget(), browser->searchField());
    // Up to 12 Tabs to reach the list, whatever lies between it and the search.
    for (int i = 0; i < 12 && window_.focusWidget() != list; ++i) {
        press(Qt::Key_Tab);
    }
    ASSERT_EQ(window_.focusWidget(), list);
    ASSERT_TRUE(list->currentIndex().isValid()) << "no current row";
    const int start = list->currentIndex().row();
    const QRect first = list->visualRect(list->currentIndex());
    // A picture of the current row while it holds the ring; after Down, the same area must look
    // different.
    const QImage ringed = list->viewport()->grab(first).toImage();

    press(Qt::Key_Down);
    const QModelIndex current = list->currentIndex();
    EXPECT_EQ(current.row(), start + 1);
    // The new current row has been scrolled inside the viewport.
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(current)));
    EXPECT_NE(list->viewport()->grab(first).toImage(), ringed) << "no ring on the current row";

    ProjectMPresets& library = studioHarness.library();
    // SceneRole gives the scene number behind the row, and favorites are kept by that number.
    const int scene = current.data(VisualizerListModel::SceneRole).toInt();
    const bool favorite = library.isFavorite(scene);
    // Pressed twice, the favorite key must flip the heart and then restore it.
    press(VisualizerBrowser::kFavoriteKey);
    EXPECT_NE(library.isFavorite(scene), favorite);
    press(VisualizerBrowser::kFavoriteKey);
    EXPECT_EQ(library.isFavorite(scene), favorite);
    EXPECT_EQ(list->currentIndex().row(), start + 1) << "the heart moved the row";

    press(Qt::Key_Return);
    // Return applies the row's scene to the render state and closes the browser.
    EXPECT_EQ(render().scene(), scene);
    EXPECT_FALSE(shell_.showVisualizerBrowser());
}

// F10 opens the application menu with its first item lit; the arrows walk the menus.
TEST_F(MainWindowTest, F10OpensTheApplicationMenu) {
    showWindow();
    // Sent to the window widget; F10 opens the menu bar's first menu with its first item active.
    QTest::keyClick(&window_, Qt::Key_F10);
    QMenuBar* bar = window_.menuBar();
    ASSERT_NE(bar->activeAction(), nullptr);
    QMenu* application = bar->actions().front()->menu();
    EXPECT_EQ(bar->activeAction(), bar->actions().front());
    // A menu shows asynchronously, so the test waits for it to become visible.
    ASSERT_TRUE(QTest::qWaitFor([application] { return application->isVisible(); }, 30'000));
    ASSERT_NE(application->activeAction(), nullptr);
    EXPECT_EQ(application->activeAction(), application->actions().front());
    QTest::keyClick(application, Qt::Key_Down);
    EXPECT_EQ(application->activeAction(), window_.action(AppCommand::legalCredits))
        << "past the disabled Welcome";
    // Right moves from the application menu to the next menu on the bar, Preview, closing the
    // first.
    QTest::keyClick(application, Qt::Key_Right);
    QMenu* preview = bar->actions().at(1)->menu();
    ASSERT_TRUE(QTest::qWaitFor([preview] { return preview->isVisible(); }, 30'000));
    EXPECT_FALSE(application->isVisible());
    // Escape closes the open menu.
    QTest::keyClick(preview, Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
}

// In full screen, where the menu bar is hidden, F10 brings the bar's menus up at the window's
// corner with the application menu open, its first item lit; Left goes back to the list of menus,
// where the arrows reach the Preview menu.
TEST_F(MainWindowTest, F10InFullScreenOpensTheMenusAtTheWindowsCorner) {
    showWindow();
    window_.showFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_.isFullScreen(); }, 30'000));
    // In full screen the bar is hidden, so F10 cannot open its menus in place.
    ASSERT_FALSE(window_.menuBar()->isVisible());
    press(Qt::Key_F10);
    QMenu* application = window_.menuBar()->actions().front()->menu();
    ASSERT_TRUE(QTest::qWaitFor([application] { return application->isVisible(); }, 30'000));
    EXPECT_EQ(application->activeAction(), application->actions().front());
    // fullScreenMenus is a separate popup that lists the bar's menus.
    auto* menus = find<QMenu>("fullScreenMenus");
    ASSERT_NE(menus, nullptr);
    EXPECT_TRUE(menus->isVisible());
    // Its top left must be exactly the window's origin in screen coordinates.
    EXPECT_EQ(menus->geometry().topLeft(), window_.mapToGlobal(QPoint(0, 0)));

    // Left from the application menu closes it and returns to the list.
    QTest::keyClick(application, Qt::Key_Left);
    EXPECT_FALSE(application->isVisible());
    // Down moves to the list's second entry, Preview, and Right opens it.
    QTest::keyClick(menus, Qt::Key_Down);
    QTest::keyClick(menus, Qt::Key_Right);
    QMenu* preview = window_.menuBar()->actions().at(1)->menu();
    ASSERT_TRUE(QTest::qWaitFor([preview] { return preview->isVisible(); }, 30'000));
    QTest::keyClick(preview, Qt::Key_Escape);
    // After Preview closes, a second Escape closes the list itself.
    QTest::keyClick(menus, Qt::Key_Escape);
    EXPECT_FALSE(menus->isVisible());
    window_.showNormal();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_.isFullScreen(); }, 30'000));
}

// Over a presentation the menus F10 brings up take Escape first, one menu at a time, as over
// Radio's full screen; only then does Escape end the presentation and leave full screen.
TEST_F(MainWindowTest, EscapeClosesTheF10MenusOverAPresentationBeforeEndingIt) {
    ASSERT_TRUE(loadSong());
    showWindow();
    // Attached to the window's own presentation surface, so presenting takes the window into full
    // screen.
    StudioPresentationController presenter(&FocusedControlKeys::keptByFocus);
    presenter.attach(&WidgetPresentationWindow::of(window_));
    ASSERT_TRUE(presenter.present(audio, StudioPresentationController::Mode::visualizer));
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_.isFullScreen(); }, 30'000));
    press(Qt::Key_F10);
    QMenu* application = window_.menuBar()->actions().front()->menu();
    ASSERT_TRUE(QTest::qWaitFor([application] { return application->isVisible(); }, 30'000));
    auto* menus = find<QMenu>("fullScreenMenus");
    ASSERT_NE(menus, nullptr);

    // The keys go where the window system sends them while a menu is open: to its window.
    const auto escapeInMenu = [] {
        QWidget* open = QApplication::activePopupWidget();
        ASSERT_NE(open, nullptr);
        QTest::keyClick(open->windowHandle(), Qt::Key_Escape);
    };
    escapeInMenu();
    EXPECT_FALSE(application->isVisible());
    EXPECT_TRUE(menus->isVisible()) << "one menu at a time";
    EXPECT_TRUE(presenter.isPresented());
    escapeInMenu();
    EXPECT_FALSE(menus->isVisible());
    // Lets anything the closed menus posted run before the presentation's state is checked.
    QApplication::processEvents();
    EXPECT_TRUE(presenter.isPresented());
    EXPECT_TRUE(window_.isFullScreen()) << "the menus did not stay behind at the corner";

    // With no popup open, Escape reaches the presentation and ends it. Leaving full screen may
    // follow on a later turn, hence the wait.
    press(Qt::Key_Escape);
    EXPECT_FALSE(presenter.isPresented());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window_.isFullScreen(); }, 30'000));
}

// During a presentation a focused button of the Settings window takes Space and Return; with
// nothing there that takes it, Space plays and pauses as the presentation says.
TEST_F(MainWindowTest, DuringAPresentationTheSettingsWindowsFocusedButtonTakesSpace) {
    ASSERT_TRUE(loadSong());
    // A presentation surface that arrives at once; the presentation runs in Studio mode without
    // the main window.
    testing::FakePresentationWindow surface(testing::FakePresentationWindow::Arrival::atOnce,
                                            false);
    StudioPresentationController presenter(&FocusedControlKeys::keptByFocus);
    presenter.attach(&surface);
    ASSERT_TRUE(presenter.present(audio, StudioPresentationController::Mode::studio));
    // Onboarding is made available, so the Settings window's welcome button is enabled and can
    // take keys.
    commands_.setOnboardingAvailable(true);
    QSignalSpy requested(&commands_, &AppCommands::onboardingRequested);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        // A fresh Settings window for each key, since pressing welcome closes the window, as
        // SettingsWindowByAvailability shows for a click.
        SettingsWindow settings(commands_, {.checkedByApp = true, .site = {}});
        settings.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings, 30'000));
        QApplication::setActiveWindow(&settings);
        settings.welcomeButton()->setFocus(Qt::TabFocusReason);
        const int before = requested.count();
        QTest::keyClick(settings.welcomeButton(), key);
        EXPECT_EQ(requested.count(), before + 1) << key;
        // The press went to the button and did not end the presentation.
        EXPECT_TRUE(presenter.isPresented());
    }
    SettingsWindow settings(commands_, {.checkedByApp = true, .site = {}});
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings, 30'000));
    QApplication::setActiveWindow(&settings);
    // Focus on the Settings window itself, which takes no Space, so the key falls through to the
    // presentation's play and pause.
    settings.setFocus();
    const bool playing = audio.isPlaying();
    QTest::keyClick(&settings, Qt::Key_Space);
    EXPECT_NE(audio.isPlaying(), playing);
    // Still two: the Space on the window did not press the welcome button.
    EXPECT_EQ(requested.count(), 2);
}

TEST_F(MainWindowTest, FullScreenHidesTheMenuBarAndKeepsItsShortcuts) {
    ASSERT_TRUE(loadSong());
    showWindow();
    ASSERT_TRUE(window_.menuBar()->isVisible());
    window_.showFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_.isFullScreen(); }, 30'000));
    EXPECT_FALSE(window_.menuBar()->isVisible());
    QApplication::setActiveWindow(&window_);
    // Space reaches the play action through its shortcut even though the bar is hidden.
    QTest::keyClick(&window_, Qt::Key_Space);
    EXPECT_TRUE(audio.isPlaying()) << "the hidden menu's shortcut still works";
    window_.showNormal();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_.isFullScreen(); }, 30'000));
    // Leaving full screen brings the bar back.
    EXPECT_TRUE(window_.menuBar()->isVisible());
}

TEST_F(MainWindowTest, ArrowKeysStepTheVisualizerAndTheMenuFollowsTheState) {
    showWindow();
    // The pool is limited to presets matching Glow, so the visualizer that Right steps to is
    // known.
    studioHarness.limitPool("Glow");
    render().setScene(101);
    // Right from this scene steps to the pool's first preset, testing::kFirstPreset.
    QTest::keyClick(&window_, Qt::Key_Right);
    EXPECT_EQ(render().scene(), testing::kFirstPreset);

    QAction* play = window_.action(AppCommand::playPause);
    ASSERT_NE(play, nullptr);
    // With nothing playing, the play/pause action offers to play.
    EXPECT_EQ(play->text(), QStringLiteral("Play soundtrack"));
    EXPECT_FALSE(window_.action(AppCommand::welcome)->isEnabled());
    EXPECT_TRUE(window_.action(AppCommand::legalCredits)->isEnabled());
    EXPECT_EQ(window_.action(AppCommand::legalCredits)->text(), QStringLiteral("Legal && Credits"))
        << "the ampersand is shown, not taken as an accelerator";
    EXPECT_EQ(window_.settingsAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
    EXPECT_FALSE(window_.action(AppCommand::checkForUpdates)->isEnabled());

    // While Radio is active, next-radio-song replaces next-visualizer, so Right goes to the radio
    // and the scene stays.
    radio.setActive(true);
    EXPECT_TRUE(window_.action(AppCommand::nextRadioSong)->isVisible());
    EXPECT_FALSE(window_.action(AppCommand::nextVisualizer)->isVisible());
    QTest::keyClick(&window_, Qt::Key_Right);
    EXPECT_EQ(radio.count("radio.next"), 1);
    EXPECT_EQ(render().scene(), testing::kFirstPreset);

    // A running presentation shows the exit-presentation action in place of play/pause.
    presentation.setPresented(true);
    EXPECT_TRUE(window_.action(AppCommand::exitPresentation)->isVisible());
    EXPECT_FALSE(window_.action(AppCommand::playPause)->isVisible());
}

TEST_F(MainWindowTest, TheLibrarySheetChoosesAndCloses) {
    showWindow();
    editor_->toolbar()->libraryButton()->click();
    ASSERT_TRUE(shell_.showVisualizerBrowser());
    TessaluvineLibraryView* sheet = editor_->librarySheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(SheetHost::of(&window_)->topSheet(), sheet);
    EXPECT_FALSE(sheet->favoriteSongsTab()->isEnabled()) << "a stand-in Radio has no favorites";

    const int before = render().scene();
    // The random source always returns 0, so surpriseMe takes the first match for Alpha, which
    // must be kFirstPreset.
    sheet->browser()->setRandom([](int) { return 0; });
    sheet->browser()->setQuery(QStringLiteral("Alpha"));
    sheet->browser()->surpriseMe();
    EXPECT_EQ(render().scene(), testing::kFirstPreset);
    EXPECT_NE(render().scene(), before);
    EXPECT_FALSE(shell_.showVisualizerBrowser());
    // The sheet goes on a later turn of the loop; processEvents lets it go before hasSheet is
    // read.
    QApplication::processEvents();
    EXPECT_FALSE(SheetHost::of(&window_)->hasSheet());

    // Closed by "Done": the visualizer stays, and the next click opens the sheet again.
    editor_->toolbar()->libraryButton()->click();
    ASSERT_NE(editor_->librarySheet(), nullptr);
    editor_->librarySheet()->doneButton()->click();
    EXPECT_FALSE(shell_.showVisualizerBrowser());
    EXPECT_EQ(render().scene(), testing::kFirstPreset);
    // Forgotten as it went, so the click shows a new sheet even before the old one is deleted.
    editor_->toolbar()->libraryButton()->click();
    ASSERT_NE(editor_->librarySheet(), nullptr);
    EXPECT_EQ(SheetHost::of(&window_)->topSheet(), editor_->librarySheet());
}

TEST_F(MainWindowTest, TheStudioSlotSitsBetweenCanvasAndSoundtrackOnlyInStudioMode) {
    showWindow();
    QWidget* slot = editor_->studioTimelineSlot();
    QWidget* soundtrack = find<QWidget>("soundtrackControls");
    ASSERT_NE(soundtrack, nullptr);
    EXPECT_FALSE(slot->isVisible());
    QTest::mouseClick(find<QWidget>("studioTab"), Qt::LeftButton);
    EXPECT_TRUE(studio->isStudio());
    EXPECT_TRUE(slot->isVisible());
    ASSERT_NE(editor_->studioTimeline(), nullptr);
    EXPECT_TRUE(editor_->studioTimeline()->isVisible()) << "the slot holds the timeline editor";
    const QPoint slotTop = slot->mapTo(&window_, QPoint(0, 0));
    // The slot's top must be at or below the canvas area's bottom, both in window coordinates.
    EXPECT_GE(slotTop.y(), editor_->canvasArea()->mapTo(&window_, QPoint(0, 0)).y() +
                               editor_->canvasArea()->height());
    // The slot's bottom must be at or above the soundtrack controls' top.
    EXPECT_LE(slotTop.y() + slot->height(), soundtrack->mapTo(&window_, QPoint(0, 0)).y());
    QTest::mouseClick(find<QWidget>("visualizersTab"), Qt::LeftButton);
    EXPECT_FALSE(slot->isVisible());
}

TEST_F(MainWindowTest, ThePresentationTakesThePlaceOfTheEditorWhileItRuns) {
    makeStudioPresentations();
    ASSERT_TRUE(loadSong());
    showWindow();
    QTest::mouseClick(find<QWidget>("presentVisualizer"), Qt::LeftButton);
    ASSERT_TRUE(presentation.presented);
    ASSERT_NE(view_->presentation(), nullptr);
    EXPECT_TRUE(view_->presentation()->isVisible());
    EXPECT_FALSE(editor_->isVisible());

    // A QPointer clears itself when its widget is deleted, so it can show that the presentation
    // was destroyed, not merely hidden.
    QPointer<QWidget> shown = view_->presentation();
    QTest::mouseClick(shown->findChild<QWidget*>(QStringLiteral("presentationExit")),
                      Qt::LeftButton);
    EXPECT_FALSE(presentation.presented);
    EXPECT_EQ(view_->presentation(), nullptr);
    EXPECT_TRUE(editor_->isVisible());
    // Runs pending deleteLater calls now, instead of waiting for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
}

TEST_F(MainWindowTest, RadioTakesThePlaceOfTheEditorAndOfAPresentationWhileItRuns) {
    int made = 0;
    // Each screen gets a numbered name, so the second Radio run can be told from the first.
    view_->setRadioScreenMaker([&] {
        auto* screen = new QWidget;
        screen->setObjectName(QStringLiteral("radioScreen") + QString::number(++made));
        return screen;
    });
    makeStudioPresentations();
    showWindow();
    radio.setActive(true);
    auto* first = find<QWidget>("radioScreen1");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(editor_->isVisible());

    // A presentation starting meanwhile waits behind Radio, and shows when Radio ends.
    presentation.setPresented(true);
    EXPECT_TRUE(first->isVisible()) << "Radio wins";
    radio.setActive(false);
    // Radio ending reveals the presentation that started behind it, not the editor.
    ASSERT_NE(view_->presentation(), nullptr);
    EXPECT_TRUE(view_->presentation()->isVisible());
    EXPECT_FALSE(editor_->isVisible());
    presentation.setPresented(false);
    EXPECT_TRUE(editor_->isVisible());

    // Each run of Radio gets a fresh screen; the last one goes when Radio ends.
    radio.setActive(true);
    ASSERT_NE(find<QWidget>("radioScreen2"), nullptr);
    radio.setActive(false);
    // Runs pending deletions, so that screens given up with deleteLater are gone before the
    // lookups.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(find<QWidget>("radioScreen1"), nullptr);
    EXPECT_EQ(find<QWidget>("radioScreen2"), nullptr);
    EXPECT_TRUE(editor_->isVisible());
}

// Content made while Radio or a presentation runs (after the onboarding stood in for it) shows
// that screen as it comes, not the editor.
TEST_F(MainWindowTest, ContentMadeWhileRadioRunsShowsRadioAsItAppears) {
    view_->setRadioScreenMaker([] {
        auto* screen = new QWidget;
        screen->setObjectName(QStringLiteral("radioScreen"));
        return screen;
    });
    radio.active = true;  // already running when the content was made: no change to hear of
    // Showing the window is where the content must read Radio's state, since no change will
    // arrive.
    showWindow();
    auto* screen = find<QWidget>("radioScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_FALSE(editor_->isVisible());
}

TEST_F(MainWindowTest, TheToolbarsRadioOpensTheRadioSheetOverTheWindow) {
    std::function<void()> dismiss;
    // The maker keeps the close callback it is handed, so the test can dismiss the sheet as the
    // sheet itself would.
    view_->setRadioSheetMaker([&](std::function<void()> close) {
        dismiss = std::move(close);
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("radioSheet"));
        sheet->resize(300, 200);
        return sheet;
    });
    showWindow();
    editor_->toolbar()->radioButton()->click();
    EXPECT_TRUE(shell_.showRadio());
    ASSERT_NE(view_->radioSheet(), nullptr);
    EXPECT_EQ(SheetHost::of(&window_)->topSheet(), view_->radioSheet());

    // The sheet's own dismissal and the window's outside click both clear the flag.
    dismiss();
    EXPECT_FALSE(shell_.showRadio());
    QApplication::processEvents();
    EXPECT_FALSE(SheetHost::of(&window_)->hasSheet());
    editor_->toolbar()->radioButton()->click();
    ASSERT_TRUE(SheetHost::of(&window_)->hasSheet());
    // dismissAll removes every sheet from the host, as a click outside them does.
    SheetHost::of(&window_)->dismissAll();
    EXPECT_FALSE(shell_.showRadio()) << "a sheet that goes by any means clears its flag";
    editor_->toolbar()->radioButton()->click();
    EXPECT_TRUE(SheetHost::of(&window_)->hasSheet()) << "and opens again on the next click";
}

TEST_F(MainWindowTest, TheProjectSettingsSheetTakesTheHeightItsNoticeNeeds) {
    showWindow();
    find<StudioButton>("toolbarProjectSettings")->click();
    ProjectSettingsSheet* sheet = editor_->projectSettingsSheet();
    ASSERT_NE(sheet, nullptr);
    QApplication::processEvents();
    // Every part at least at the height it asks for, none over another.
    auto laidOutWhole = [sheet] {
        std::vector<QWidget*> parts = {sheet->canvasPicker(), sheet->resolutionPicker(),
                                       sheet->frameRatePicker(), sheet->doneButton()};
        for (QLabel* label : sheet->findChildren<QLabel*>()) {
            if (label->isVisibleTo(sheet) && !label->text().isEmpty()) {
                parts.push_back(label);
            }
        }
        for (QWidget* part : parts) {
            const int needed = part->hasHeightForWidth() ? part->heightForWidth(part->width())
                                                         : part->minimumSizeHint().height();
            if (part->height() < needed) {
                return false;
            }
        }
        return sheet->doneButton()->mapTo(sheet, QPoint(0, sheet->doneButton()->height())).y() <=
               sheet->height();
    };
    // setCurrentIndex alone does not emit activated, the signal of a user's pick, so the test
    // emits it by hand.
    auto pick = [this, sheet](QComboBox* box, const QString& text) {
        const int index = box->findText(text);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
        // The sheet lays itself out, then its panel follows on a later turn of the loop: wait
        // until the sheet has kept its place and size for several turns, however long a busy
        // machine takes over them. The deadline only guards a layout that never settles.
        QRect last;
        int still = 0;
        const QDeadlineTimer guard(30'000);
        while (still < 5 && !guard.hasExpired()) {
            QTest::qWait(10);
            const QRect now(sheet->mapTo(&window_, QPoint(0, 0)), sheet->size());
            // The first sample always differs from the empty rect, so at least six waits of 10 ms
            // pass; any move resets the count to zero.
            still = now == last ? still + 1 : 0;
            last = now;
        }
    };
    // The height and picker geometry without the notice, to compare once the notice has gone
    // again.
    const int without = sheet->height();
    const QRect pickersBefore = sheet->frameRatePicker()->geometry();
    EXPECT_TRUE(laidOutWhole());

    pick(sheet->frameRatePicker(), QStringLiteral("120 fps (Experimental)"));
    QWidget* notice = sheet->experimentalNotice();
    ASSERT_TRUE(notice->isVisibleTo(sheet));
    EXPECT_GT(sheet->height(), without) << "the sheet grew with the notice";
    EXPECT_GE(notice->height(), notice->heightForWidth(notice->width()))
        << "the notice's texts are cut";
    EXPECT_GE(sheet->frameRatePicker()->height(), pickersBefore.height());
    EXPECT_TRUE(laidOutWhole()) << "a part was squeezed below its height";
    // The sheet stays centred in the window's content.
    const QRect onWindow(sheet->mapTo(&window_, QPoint(0, 0)), sheet->size());
    const int menuBottom = window_.menuWidget()->geometry().bottom() + 1;
    // Compares the gap above the sheet, measured from the menu bar's bottom, with the gap below.
    // For example, a top of 200 under a menu bottom of 24 gives 176, and a 900-high window with
    // the sheet's bottom at 723 gives 900 - 723 - 1 = 176, a difference of 0; up to 4 pixels
    // passes.
    EXPECT_LE(std::abs((onWindow.top() - menuBottom) - (window_.height() - onWindow.bottom() - 1)),
              4);

    pick(sheet->frameRatePicker(), QStringLiteral("60 fps"));
    // Back at 60 fps, the sheet returns to exactly its first height and the picker to its first
    // place.
    EXPECT_EQ(sheet->height(), without) << "back to its first height, no gaps left";
    EXPECT_EQ(sheet->frameRatePicker()->geometry(), pickersBefore);
    EXPECT_TRUE(laidOutWhole());
}

TEST_F(MainWindowTest, ProjectSettingsPicksChangeTheCanvasAtOnceAndOutliveTheSheet) {
    showWindow();
    // Asserts that the text exists, since findText returns -1 when no item has it.
    auto pick = [](QComboBox* box, const QString& text) {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    };
    auto* format = find<QLabel>("canvasFormat");
    find<StudioButton>("toolbarProjectSettings")->click();
    ProjectSettingsSheet* sheet = editor_->projectSettingsSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(SheetHost::of(&window_)->topSheet(), sheet);

    pick(sheet->canvasPicker(), QStringLiteral("9:16 · Phone"));
    // A 9:16 canvas at the starting resolution reads 1080 × 1920 at 30 fps.
    EXPECT_EQ(format->text(), QStringLiteral("1080 × 1920  /  30 fps"));
    pick(sheet->resolutionPicker(), QStringLiteral("4K"));
    // 4K puts 2160 on the short side, so the phone canvas becomes 2160 × 3840.
    EXPECT_EQ(format->text(), QStringLiteral("2160 × 3840  /  30 fps"));
    EXPECT_FALSE(sheet->experimentalNotice()->isVisibleTo(sheet));
    pick(sheet->frameRatePicker(), QStringLiteral("120 fps (Experimental)"));
    EXPECT_TRUE(sheet->experimentalNotice()->isVisibleTo(sheet));
    pick(sheet->frameRatePicker(), QStringLiteral("60 fps"));
    EXPECT_FALSE(sheet->experimentalNotice()->isVisibleTo(sheet));

    // Closed from outside: every pick stays.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(shell_.showProjectSettings());
    EXPECT_EQ(exporter.aspect(), SocialAspect::phone);
    // The exporter keeps the short side, 2160, as the label showed.
    EXPECT_EQ(exporter.resolution(), 2160);
    EXPECT_EQ(exporter.fps(), 60);
    QApplication::processEvents();

    // Reopened, it shows what the export holds now, also when set elsewhere.
    exporter.setAspect(SocialAspect::portrait);
    exporter.setResolution(720);
    find<StudioButton>("toolbarProjectSettings")->click();
    sheet = editor_->projectSettingsSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->canvasPicker()->currentText(), QStringLiteral("3:4 · Portrait"));
    EXPECT_EQ(sheet->resolutionPicker()->currentText(), QStringLiteral("720p"));
    EXPECT_EQ(sheet->frameRatePicker()->currentText(), QStringLiteral("60 fps"));
    sheet->doneButton()->click();
    EXPECT_FALSE(shell_.showProjectSettings());
}

TEST_F(MainWindowTest, TheHelpSheetLeadsToLegalAndCloses) {
    showWindow();
    QSignalSpy legal(&commands_, &AppCommands::legalCreditsRequested);
    editor_->toolbar()->helpButton()->click();
    HelpSheet* help = editor_->helpSheet();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->welcomeButton()->isEnabled()) << "no onboarding screens in this build";
    EXPECT_FALSE(help->privacyText()->isVisibleTo(help)) << "the privacy note starts closed";
    // The toggle reveals the privacy text that starts hidden.
    help->privacyToggle()->click();
    EXPECT_TRUE(help->privacyText()->isVisibleTo(help));
    // Legal & Credits emits its request once through the app commands.
    help->legalButton()->click();
    EXPECT_EQ(legal.count(), 1);
    EXPECT_TRUE(shell_.showHelp()) << "Legal & Credits leaves the sheet open";
    help->doneButton()->click();
    EXPECT_FALSE(shell_.showHelp());
}

// Tab walks the help sheet's buttons round, each showing its ring, and nothing between them.
TEST_F(MainWindowTest, TabCyclesThroughTheHelpSheetsButtonsOnly) {
    showWindow();
    editor_->toolbar()->helpButton()->click();
    HelpSheet* help = editor_->helpSheet();
    ASSERT_NE(help, nullptr);
    std::vector<QAbstractButton*> buttons;
    // The expected Tab stops are the sheet's visible, enabled buttons.
    for (QAbstractButton* button : help->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->isEnabled()) {
            buttons.push_back(button);
        }
    }
    ASSERT_GE(buttons.size(), 3u);
    std::set<QWidget*> reached;
    // 2n + 2 presses, for example 8 for three buttons, go round at least twice. A stop reached
    // only once, or Tab leaving after a full round, both show.
    for (std::size_t i = 0; i < 2 * buttons.size() + 2; ++i) {
        press(Qt::Key_Tab);
        QWidget* focus = window_.focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_NE(qobject_cast<QAbstractButton*>(focus), nullptr)
            << "a stop without a ring: " << focus->metaObject()->className() << " "
            << focus->objectName().toStdString();
        EXPECT_TRUE(help->isAncestorOf(focus)) << "Tab left the sheet";
        reached.insert(focus);
    }
    // Every visible enabled button was reached, and nothing beyond them.
    EXPECT_EQ(reached.size(), buttons.size());
}

TEST_F(MainWindowTest, AnExportDisablesTheToolbarAndTheRowAndBlanksTheCanvas) {
    showWindow();
    // The status text is set and its signal emitted by hand, so the status line reads a failure
    // text while exporting.
    exporter.statusText = QStringLiteral("Export failed: the disk is full");
    exporter.setExporting(true);
    Q_EMIT exporter.statusChanged();
    EXPECT_FALSE(editor_->toolbar()->isEnabled());
    EXPECT_FALSE(editor_->visualizerRow()->isEnabled());
    EXPECT_FALSE(editor_->canvas()->isVisible());
    QLabel* status = editor_->statusLine()->exportLabel();
    EXPECT_TRUE(status->isVisible());
    // The failure text is drawn in plain red.
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(Qt::red));

    exporter.setExporting(false);
    EXPECT_TRUE(editor_->toolbar()->isEnabled());
    EXPECT_TRUE(editor_->canvas()->isVisible());
    // The radio button comes back enabled along with the rest of the toolbar.
    EXPECT_TRUE(editor_->toolbar()->radioButton()->isEnabled());
}

// The export's status in the status line has its whole width as soon as its text grows (a frame
// count gains a digit), before the window paints again: never a last digit cut.
TEST_F(MainWindowTest, TheExportStatusIsNeverCutWhenItsTextGrows) {
    showWindow();
    exporter.setExporting(true);
    QLabel* status = editor_->statusLine()->exportLabel();
    // Each step adds digits: 9 becomes 10, then 100 of 1800, then 1000 of 1800, and last a
    // different text.
    const char* texts[] = {"Rendering frame 9 of 18", "Rendering frame 10 of 18",
                           "Rendering frame 100 of 1800", "Rendering frame 1000 of 1800",
                           "Finishing video"};
    for (const char* text : texts) {
        exporter.statusText = QString::fromUtf8(text);
        Q_EMIT exporter.statusChanged();
        // Checked straight after the signal and before processEvents, so the label must be widened
        // as the signal is handled.
        EXPECT_GE(status->width(), status->sizeHint().width()) << text;
        // Lets the layout settle before the next, longer text arrives.
        QApplication::processEvents();
    }
    exporter.setExporting(false);
}

TEST_F(MainWindowTest, ClosingTheWindowTellsTheLifeCycle) {
    int ended = 0;
    // The callback counts how many times the life cycle ends.
    AppLifecycle lifecycle([&] { ++ended; });
    // A separate window and life cycle built here, apart from the fixture's window.
    MainWindow window(commands_, lifecycle);
    auto* editor = new EditorView(shell_, commands_, new QWidget);
    window.setContent(new MainView(shell_, lifecycle, editor));
    window.show();
    EXPECT_EQ(lifecycle.trackedWindowCount(), 1) << "the content tracked its window";
    // Giving the window content attaches the presentation surface to this window.
    EXPECT_EQ(presentation.attached, &window);
    window.close();
    // The end may arrive on a later turn of the loop, so pending events run before the count is
    // read.
    QApplication::processEvents();
    // Closing one window ends the life cycle exactly once.
    EXPECT_EQ(ended, 1);
}

TEST_F(MainWindowTest, SettingsWindowByAvailability) {
    SettingsWindow settings(commands_,
                            {.checkedByApp = true, .site = QStringLiteral("https://example.org")});
    EXPECT_EQ(settings.size(), SettingsWindow::kSize);
    EXPECT_EQ(settings.welcomeButton()->objectName(), QStringLiteral("settingsWelcomeTessaluvine"));
    // Onboarding is not yet available, so the welcome button starts disabled.
    EXPECT_FALSE(settings.welcomeButton()->isEnabled());
    // No updater in this build: the section says where updates come from and offers nothing.
    EXPECT_FALSE(settings.offersUpdateChecks());
    EXPECT_FALSE(settings.automaticChecksSwitch()->isVisibleTo(&settings));
    EXPECT_FALSE(settings.checkForUpdatesButton()->isVisibleTo(&settings));
    EXPECT_EQ(settings.updatesCaption()->text(),
              QStringLiteral("Updates to Tessaluvine Studio come with your system's packages. "
                             "Your package manager installs them."));

    ASSERT_TRUE(loadSong());
    // Started playing, so the test can see that welcome pauses the soundtrack.
    audio.playPause();
    commands_.setOnboardingAvailable(true);
    // The button enables as soon as availability changes, without the window being rebuilt.
    EXPECT_TRUE(settings.welcomeButton()->isEnabled());
    QSignalSpy requested(&commands_, &AppCommands::onboardingRequested);
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings, 30'000));
    QApplication::setActiveWindow(&settings);
    settings.welcomeButton()->click();
    // The click closes Settings before the onboarding request goes out, and the soundtrack stops
    // playing.
    EXPECT_FALSE(settings.isVisible()) << "the Settings window closes first";
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_EQ(requested.count(), 1);
}

}  // namespace
}  // namespace tess
