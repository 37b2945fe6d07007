/*
 * Checks how SocialExportController restores and stores the export format (aspect, resolution,
 * frame rate) as one JSON record under a single settings key. The first test builds a controller
 * over an in-memory store seeded with each record, then compares the restored values and what is
 * still stored. The second test drives the setters and cancel, reading the stored bytes after each
 * call.
 */
#include "export/FormatSettings.h"
#include "export/SocialExportController.h"
#include "platform/MainLoop.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

constexpr const char* kKey = "Tessaluvine.videoFormat.v1";

std::string stored(const SettingsStore& settings) {
    const auto bytes = settings.bytesValue(kKey);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

// Stored data either restores all three values or none of them; a bad record stays in the store
// untouched until the user changes the format.
TEST(FormatSettings, RestoresAllOrNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> data;
        FormatSettings restored;
    };
    const FormatSettings defaults{};
    // Each rejected record differs from a valid one in one way: a rate or resolution the
    // controller does not take, an unknown or differently written aspect, a missing key, a wrong
    // JSON type, a non-integer, text that is not JSON, or JSON that is not an object.
    const Case cases[] = {
        {"nothing stored", std::nullopt, defaults},
        {"valid",
         R"({"aspect":"9:16 · Phone","resolution":720,"fps":60})",
         {SocialAspect::phone, 720, 60}},
        {"other key order and extra keys",
         R"({"fps":120,"extra":[1,2],"resolution":2160,"aspect":"1:1 · Square"})",
         {SocialAspect::square, 2160, 120}},
        {"fps 25", R"({"aspect":"9:16 · Phone","resolution":720,"fps":25})", defaults},
        {"resolution 1440", R"({"aspect":"9:16 · Phone","resolution":1440,"fps":60})", defaults},
        {"unknown shape", R"({"aspect":"21:9 · Cinema","resolution":720,"fps":60})", defaults},
        {"hyphen for the dot", R"({"aspect":"16:9 - Wide","resolution":720,"fps":60})", defaults},
        {"missing fps", R"({"aspect":"9:16 · Phone","resolution":720})", defaults},
        {"resolution as text", R"({"aspect":"9:16 · Phone","resolution":"720","fps":60})",
         defaults},
        {"aspect as number", R"({"aspect":3,"resolution":720,"fps":60})", defaults},
        {"fraction", R"({"aspect":"9:16 · Phone","resolution":720.5,"fps":60})", defaults},
        {"not JSON", "16:9 · Wide", defaults},
        {"an array", "[1080, 30]", defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = SettingsStore::inMemory();
        if (c.data) {
            settings->setBytes(kKey, *c.data);
        }
        // The controller reads the record while it is constructed, so each case gets a fresh store
        // and a fresh controller.
        SocialExportController controller(MainLoop::qt(), *settings);
        EXPECT_EQ(controller.aspect(), c.restored.aspect);
        EXPECT_EQ(controller.resolution(), c.restored.resolution);
        EXPECT_EQ(controller.fps(), c.restored.fps);
        // A record counts as accepted only when it restores something other than the defaults; a
        // valid record spelling out exactly the defaults would be expected to stay byte for byte
        // as given.
        const bool accepted = c.data && c.restored != defaults;
        // Accepted data is written back as it reads; anything else stays as it was.
        EXPECT_EQ(stored(*settings),
                  accepted ? c.restored.encode() : c.data.value_or(std::string("<none>")));
    }
}

// Every change of the format stores all three values, also an unchanged one; other state stores
// nothing.
TEST(FormatSettings, EveryChangeStoresTheWholeFormat) {
    auto settings = SettingsStore::inMemory();
    SocialExportController controller(MainLoop::qt(), *settings);
    EXPECT_EQ(controller.status(), "Ready to export");
    EXPECT_EQ(stored(*settings), "<none>");

    controller.setFps(60);
    // The first write shows the default aspect and resolution (16:9 · Wide, 1080) stored alongside
    // the new rate.
    EXPECT_EQ(stored(*settings), R"({"aspect":"16:9 · Wide","resolution":1080,"fps":60})");
    // Removing the key and setting the same rate again shows that a setter writes even when the
    // value does not change.
    settings->remove(kKey);
    controller.setFps(60);
    EXPECT_EQ(stored(*settings), R"({"aspect":"16:9 · Wide","resolution":1080,"fps":60})");
    controller.setAspect(SocialAspect::portrait);
    controller.setResolution(2160);
    // The rate of 60 set earlier is kept alongside the new aspect and resolution.
    EXPECT_EQ(stored(*settings), R"({"aspect":"3:4 · Portrait","resolution":2160,"fps":60})");
    EXPECT_EQ(controller.aspectText(), QString::fromUtf8("3:4 · Portrait"));

    settings->remove(kKey);
    // cancel is not a format change, so it must not recreate the removed record.
    controller.cancel();
    EXPECT_EQ(stored(*settings), "<none>");

    // A new run finds what the last one stored.
    settings->setBytes(kKey, FormatSettings{SocialAspect::landscape, 720, 24}.encode());
    // The record is written with encode, so this checks that a new controller reads encode's own
    // output.
    SocialExportController next(MainLoop::qt(), *settings);
    EXPECT_EQ(next.aspect(), SocialAspect::landscape);
    EXPECT_EQ(next.resolution(), 720);
    EXPECT_EQ(next.fps(), 24);
}

}  // namespace
}  // namespace tess
