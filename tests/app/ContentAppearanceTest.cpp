/*
 * Tests contentAppeared with the harness's fake Radio, real audio and Studio store, a loader of a
 * fixture song and a life cycle whose end callback is counted. One call must put the stored look
 * of the current scene on screen, attach Radio to the audio, refresh favorites once, load the song
 * and leave the life cycle ready to shut things down. A second call must reapply the look and
 * attach Radio again, but load nothing.
 */
#include "app/ContentAppearance.h"

#include "app/AppLifecycle.h"
#include "app/BuiltInSongLoader.h"

#include "ShellHarness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

namespace tess {
namespace {

class ContentAppearanceTest : public ::testing::Test, protected testing::ShellHarness {
protected:
    // The end callback only counts calls, so the first test can expect exactly one end after the
    // last tracked window closes.
    ContentAppearanceTest()
        : loader_(audio, [] { return testing::audioFixture("sine-44k-stereo.mp3"); }),
          lifecycle_([this] { ++ended_; }) {}

    BuiltInSongLoader loader_;
    int ended_ = 0;
    AppLifecycle lifecycle_;
};

TEST_F(ContentAppearanceTest, LookSongRadioAndLifeCycleInOrder) {
    VisualPreset stored = VisualPreset::defaults(101);
    stored.palette = 2;
    // The stored palette 2 must win over the palette 4 set on the renderer afterwards, showing the
    // look comes from the store.
    studio->setPreset(101, stored);
    render().setScene(101);
    render().setPalette(4);

    contentAppeared(controllers(), loader_, lifecycle_);
    EXPECT_EQ(render().look(), stored) << "the stored look of the visualizer on screen";
    EXPECT_EQ(radio.attachedAudio, &audio);
    EXPECT_EQ(radio.count("radio.refreshFavoriteSongs"), 1) << "favorites follow their libraries";
    // The song loads asynchronously; qWaitFor keeps running events for up to 10 seconds until a
    // URL is selected.
    ASSERT_TRUE(QTest::qWaitFor([this] { return audio.selectedURL().has_value(); }, 10000))
        << "the built-in song loads";

    // The life cycle now shuts Radio and the sound down when the last main window closes.
    QObject window;
    lifecycle_.track(&window);
    lifecycle_.windowWillClose(&window);
    // Shutdown and the end callback are checked only after pending events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(radio.count("radio.shutdown"), 1);
    EXPECT_EQ(ended_, 1);
}

TEST_F(ContentAppearanceTest, ASecondAppearanceLoadsNothingAgain) {
    contentAppeared(controllers(), loader_, lifecycle_);
    ASSERT_TRUE(QTest::qWaitFor([this] { return audio.selectedURL().has_value(); }, 10000));
    // Clearing the audio first means any URL selected afterwards could only come from a second
    // load.
    audio.clear();
    render().setScene(425);
    contentAppeared(controllers(), loader_, lifecycle_);
    EXPECT_FALSE(loader_.isBusy());
    EXPECT_FALSE(audio.selectedURL().has_value());
    EXPECT_EQ(render().look(), VisualPreset::defaults(425)) << "the look is applied every time";
    EXPECT_EQ(radio.count("radio.attach"), 2);
}

}  // namespace
}  // namespace tess
