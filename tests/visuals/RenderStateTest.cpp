/*
 * Checks RenderState, a Qt object holding the renderer's current settings, through its getters,
 * setters and change signals, which QSignalSpy observes. The tests cover the starting values and
 * how setScene replaces a retired native scene index before it stores and announces the value.
 * They also check that each published setter signals once even when it is given the current value,
 * and that the plain public fields (audio, audioPCM, playbackTime, projectMFramesPerSecond) signal
 * nothing. The rest cover the order in which apply spreads a VisualPreset over its signals and the
 * one shared table of native scene names.
 */
#include "visuals/NativeEffects.h"
#include "visuals/RenderState.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

#include <functional>
#include <limits>
#include <vector>

namespace tess {
namespace {

// The scene starts at 101 rather than 0. The look still equals a default-constructed VisualPreset,
// so the single fields below match VisualPreset's own defaults, such as chaos 0.5, liquidDetail
// 0.6, zoomSpeed 1.5 and haloCount 6.
TEST(RenderState, FreshInstanceHoldsTheInitialValues) {
    const RenderState state;
    EXPECT_EQ(state.scene(), 101);
    EXPECT_EQ(state.look(), VisualPreset{});
    EXPECT_EQ(state.speed(), 1.0f);
    EXPECT_EQ(state.brightness(), 1.0f);
    EXPECT_EQ(state.particleSize(), 1.0f);
    EXPECT_EQ(state.palette(), 0);
    EXPECT_EQ(state.fog(), 0.5f);
    EXPECT_EQ(state.rotation(), 0.0f);
    EXPECT_EQ(state.zoom(), 1.0f);
    EXPECT_EQ(state.motionBlur(), 0.0f);
    EXPECT_FALSE(state.strobeEnabled());
    EXPECT_EQ(state.strobeSensitivity(), 1.0f);
    EXPECT_EQ(state.strobeStrength(), 1.0f);
    EXPECT_EQ(state.chaos(), 0.5f);
    EXPECT_EQ(state.liquidDetail(), 0.6f);
    EXPECT_EQ(state.zoomSpeed(), 1.5f);
    EXPECT_EQ(state.haloCount(), 6);
    EXPECT_FALSE(state.audio) << "no soundtrack, no music";
    EXPECT_TRUE(state.audioPCM.empty());
    EXPECT_EQ(state.projectMFramesPerSecond, 60);
    // playbackTime, like audio, tests as a bool and stays empty until something assigns it.
    EXPECT_FALSE(state.playbackTime);
    EXPECT_FALSE(state.paused());
    EXPECT_FALSE(state.errorMessage());
}

// Retired indices such as 0, 4, 30, 324 and 277 are replaced before they are stored: 0 becomes 20
// and 324 becomes 320. Live indices, indices from 456 up (the size of the native name table) and
// negative ones are stored unchanged.
TEST(RenderState, SceneRedirectsRetiredIndices) {
    struct Case {
        int assigned;
        int stored;
    };
    for (const Case& c : std::vector<Case>{{0, 20},
                                           {4, 101},
                                           {30, 22},
                                           {324, 320},
                                           {277, 270},
                                           {20, 20},
                                           {455, 455},
                                           {456, 456},
                                           {5000, 5000},
                                           {-1, -1},
                                           {-42, -42}}) {
        RenderState state;
        QSignalSpy spy(&state, &RenderState::sceneChanged);
        state.setScene(c.assigned);
        EXPECT_EQ(state.scene(), c.stored) << c.assigned;
        // Each assignment yields exactly one sceneChanged, and its argument is the redirected
        // value, not the one the caller passed.
        ASSERT_EQ(spy.count(), 1) << c.assigned;
        EXPECT_EQ(spy.at(0).at(0).toInt(), c.stored) << "observers never see a retired scene";
    }
    // Sweeping every native index shows that no redirect lands on another retired scene, so a
    // single redirection step is enough.
    for (int i = 0; i < NativeEffects::count; ++i) {
        RenderState state;
        state.setScene(i);
        EXPECT_FALSE(NativeEffects::isRetired(state.scene())) << i;
    }
}

// Setters do not skip a signal when the value is unchanged. Each field below is given the value it
// already holds (false for strobe and paused, nullopt for the error message) and must still signal
// once.
TEST(RenderState, PublishedFieldsAnnounceEveryAssignment) {
    RenderState state;
    struct Published {
        const char* name;
        std::function<void()> assignCurrentValue;
        std::function<int()> count;
    };
    QSignalSpy speed(&state, &RenderState::speedChanged);
    QSignalSpy chaos(&state, &RenderState::chaosChanged);
    QSignalSpy halo(&state, &RenderState::haloCountChanged);
    QSignalSpy strobe(&state, &RenderState::strobeEnabledChanged);
    QSignalSpy paused(&state, &RenderState::pausedChanged);
    QSignalSpy error(&state, &RenderState::errorMessageChanged);
    QSignalSpy scene(&state, &RenderState::sceneChanged);
    const std::vector<Published> fields = {
        {"speed", [&] { state.setSpeed(state.speed()); }, [&] { return speed.count(); }},
        {"chaos", [&] { state.setChaos(state.chaos()); }, [&] { return chaos.count(); }},
        {"haloCount", [&] { state.setHaloCount(state.haloCount()); }, [&] { return halo.count(); }},
        {"strobeEnabled", [&] { state.setStrobeEnabled(false); }, [&] { return strobe.count(); }},
        {"paused", [&] { state.setPaused(false); }, [&] { return paused.count(); }},
        {"errorMessage", [&] { state.setErrorMessage(std::nullopt); },
         [&] { return error.count(); }},
        {"scene", [&] { state.setScene(state.scene()); }, [&] { return scene.count(); }},
    };
    // The fields run in sequence on one state. If an earlier setter also fired a later field's
    // signal, that later count would reach 2 and fail.
    for (const Published& field : fields) {
        field.assignCurrentValue();
        EXPECT_EQ(field.count(), 1) << field.name;
    }
    // A non-empty message is stored and returned exactly as given.
    state.setErrorMessage(QStringLiteral("Shader failed"));
    EXPECT_EQ(state.errorMessage(), QStringLiteral("Shader failed"));
}

// The meta-object loop starts at methodOffset, so it spies only on the signals RenderState
// declares itself and not on those inherited from QObject. Adding or removing a signal changes the
// count of 19.
TEST(RenderState, PlainFieldsNotifyNobody) {
    RenderState state;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject* meta = state.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal) {
            spies.push_back(std::make_unique<QSignalSpy>(&state, method));
        }
    }
    ASSERT_EQ(spies.size(), 19u);
    // The audio features get arbitrary non-default values so that the write below is a real
    // change.
    AudioFeatures music;
    music.bands[3] = 0.7f;
    music.pulse = 1;
    music.treblePulse = 0.2f;
    music.trebleAttackTime = 3.0;
    // These are plain public members written directly, with no setter, so no spy may count
    // anything for them.
    state.audio = music;
    state.audioPCM.assign(512, 0.1f);
    state.playbackTime = 42.0;
    state.projectMFramesPerSecond = 30;
    for (const auto& spy : spies) {
        EXPECT_EQ(spy->count(), 0) << spy->signal().constData();
    }
    // Exactly one signal across all spies shows that the spies are live, so the zero counts above
    // mean something.
    state.setFog(0.1f);  // the spies do see published changes
    int total = 0;
    for (const auto& spy : spies) {
        total += static_cast<int>(spy->count());
    }
    EXPECT_EQ(total, 1);
    // The writers' word that they wrote is one signal of its own, which no published field
    // shares.
    QSignalSpy written(&state, &RenderState::audioChanged);
    // audioWritten emits audioChanged, which is one of the 19 spied signals, so the total over all
    // spies rises to 2.
    state.audioWritten();
    EXPECT_EQ(written.count(), 1);
    total = 0;
    for (const auto& spy : spies) {
        total += static_cast<int>(spy->count());
    }
    EXPECT_EQ(total, 2);
}

// apply stores every field of the preset and signals each one once. The four scene-tuning fields
// come first, then the eleven others in their JSON key order. Values outside isValid's ranges
// (haloCount 40, chaos 7) are stored as given.
TEST(RenderState, LookCapturedAndAppliedInOrder) {
    RenderState state;
    // The fixed seed makes the drawn look the same on every run. The true flag becomes the look's
    // strobeEnabled, as the preset tests show.
    SystemRandomSource random(3);
    VisualPreset look = VisualPreset::randomized(true, random);
    look.haloCount = 40;  // nothing is clamped on the way in
    look.chaos = 7;

    std::vector<QByteArray> order;
    QObject::connect(&state, &RenderState::chaosChanged, [&] { order.push_back("chaos"); });
    QObject::connect(&state, &RenderState::liquidDetailChanged,
                     [&] { order.push_back("liquidDetail"); });
    QObject::connect(&state, &RenderState::zoomSpeedChanged, [&] { order.push_back("zoomSpeed"); });
    QObject::connect(&state, &RenderState::haloCountChanged, [&] { order.push_back("haloCount"); });
    QObject::connect(&state, &RenderState::speedChanged, [&] { order.push_back("speed"); });
    QObject::connect(&state, &RenderState::brightnessChanged,
                     [&] { order.push_back("brightness"); });
    QObject::connect(&state, &RenderState::particleSizeChanged,
                     [&] { order.push_back("particleSize"); });
    QObject::connect(&state, &RenderState::paletteChanged, [&] { order.push_back("palette"); });
    QObject::connect(&state, &RenderState::fogChanged, [&] { order.push_back("fog"); });
    QObject::connect(&state, &RenderState::rotationChanged, [&] { order.push_back("rotation"); });
    QObject::connect(&state, &RenderState::zoomChanged, [&] { order.push_back("zoom"); });
    QObject::connect(&state, &RenderState::motionBlurChanged,
                     [&] { order.push_back("motionBlur"); });
    QObject::connect(&state, &RenderState::strobeEnabledChanged,
                     [&] { order.push_back("strobeEnabled"); });
    QObject::connect(&state, &RenderState::strobeSensitivityChanged,
                     [&] { order.push_back("strobeSensitivity"); });
    QObject::connect(&state, &RenderState::strobeStrengthChanged,
                     [&] { order.push_back("strobeStrength"); });

    // Only the fifteen connected signals record into order, and look() afterwards reads back the
    // applied preset unchanged.
    state.apply(look);
    EXPECT_EQ(state.look(), look);
    const std::vector<QByteArray> expected = {
        "chaos",         "liquidDetail",      "zoomSpeed",     "haloCount", "speed", "brightness",
        "particleSize",  "palette",           "fog",           "rotation",  "zoom",  "motionBlur",
        "strobeEnabled", "strobeSensitivity", "strobeStrength"};
    EXPECT_EQ(order, expected);
}

TEST(RenderState, NativeSceneNames) {
    // The result is a reference to one table of 456 names indexed by native scene number. The
    // address check across two calls shows it is built only once.
    const std::vector<std::string>& native = RenderState::nativeSceneNames();
    ASSERT_EQ(native.size(), 456u);
    EXPECT_EQ(native[101], "LED Corridor");
    EXPECT_EQ(&native, &RenderState::nativeSceneNames()) << "built once";
}

}  // namespace
}  // namespace tess
