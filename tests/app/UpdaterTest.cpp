/*
 * Checks the update machinery against fakes, with no network. AppUpdater runs on a ManualMainLoop
 * against FakeUpdateBackend: time moves only through advance, and queued answers arrive only
 * through settle, so each test controls when probes and signals land. UpdateFeed's parsing and
 * version comparison are checked table by table. FeedUpdateBackend is wired to ScriptedTransport
 * and ScriptedPrompt, so a test sends the network answer, the cancel or the user's choice at the
 * moment it chooses and checks the signals and windows that follow.
 */
#include "app/AppUpdater.h"
#include "app/FeedUpdateBackend.h"
#include "app/UpdateBackend.h"
#include "app/UpdateFeed.h"
#include "app/UpdateTransport.h"
#include "platform/MainLoop.h"
#include "platform/SettingsStore.h"

#include "FakeUpdateBackend.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess {
namespace {

using namespace std::chrono_literals;

struct UpdaterHarness {
    // The fake is set up before the updater is made, because the updater reads these flags at
    // construction. settle then delivers the startup work, so a harness with both flags on begins
    // with one start and one probe.
    explicit UpdaterHarness(bool automatic = true, bool canCheck = true) {
        backend.automatic = automatic;
        backend.canCheck_ = canCheck;
        updater = std::make_unique<AppUpdater>(backend, loop);
        settle();
    }
    // Delivers what was left for later: the service's answers queued to the updater, the
    // updater's own queued work and the loop's tasks.
    void settle() {
        QCoreApplication::sendPostedEvents();
        loop.runPosted();
    }
    // loop and backend are declared before updater, so the updater is destroyed before the objects
    // it was built from.
    ManualMainLoop loop;
    testing::FakeUpdateBackend backend;
    std::unique_ptr<AppUpdater> updater;
};

// The silent probe's rules over time: one step, then how many probes have run in all.
struct ProbeStep {
    const char* what;
    std::chrono::seconds advance;
    std::function<void(UpdaterHarness&)> act;
    int probes;
};

// Each step moves the clock, runs its action if it has one, and delivers queued work. It then
// compares the running total of probes, not the ones added by that step.
void runSteps(UpdaterHarness& h, const std::vector<ProbeStep>& steps) {
    for (const ProbeStep& step : steps) {
        SCOPED_TRACE(step.what);
        h.loop.advance(step.advance);
        if (step.act) {
            step.act(h);
        }
        h.settle();
        EXPECT_EQ(h.backend.probes, step.probes);
    }
}

// Traced: the startup probe at 0 s makes 1. Activations at 100 s and 899 s fall inside 900 s of
// it. The timer at 900 s makes 2, the activation at 901 s is too soon, and the timer at 1800 s
// makes 3. The final step at 2700 s expects exactly one more probe.
TEST(AppUpdaterTest, SilentProbesRunAtStartAndAtMostEvery900Seconds) {
    UpdaterHarness h;
    EXPECT_EQ(h.backend.starts, 1);
    EXPECT_TRUE(h.updater->canCheck());
    EXPECT_TRUE(h.updater->automaticChecks());
    auto active = [](UpdaterHarness& u) { u.updater->applicationBecameActive(); };
    runSteps(h, {
                    {"start", 0s, nullptr, 1},
                    {"active after 100 s", 100s, active, 1},
                    {"active after 899 s", 799s, active, 1},
                    {"the timer at 900 s", 101s, nullptr, 2},
                    {"active right after", 1s, active, 2},
                    {"the timer at 1800 s", 899s, nullptr, 3},
                    {"active 900 s after the last probe", 900s, active, 4},
                });
}

// Each case blocks probes, then runs three rounds of 900 s plus an activation with no probe. It
// then checks how many probes its unblocking gives. The startup probe is zeroed first, so the
// counts start from the block.
TEST(AppUpdaterTest, ProbesWaitForEveryCondition) {
    struct Case {
        const char* what;
        std::function<void(UpdaterHarness&)> block;
        std::function<void(UpdaterHarness&)> unblock;
        int probesAfterUnblock;
    };
    const Case cases[] = {
        {"automatic checks off", [](UpdaterHarness& h) { h.updater->setAutomaticChecks(false); },
         [](UpdaterHarness& h) { h.updater->setAutomaticChecks(true); }, 1},
        {"a check in progress", [](UpdaterHarness& h) { h.backend.session = true; },
         [](UpdaterHarness& h) {
             // This case needs an activation as well as the cleared flag, while the other cases
             // probe from their unblocking call alone.
             h.backend.session = false;
             h.updater->applicationBecameActive();
         },
         1},
        {"no check possible", [](UpdaterHarness& h) { h.backend.setCanCheck(false); },
         [](UpdaterHarness& h) { h.backend.setCanCheck(true); }, 1},
        {"a version already known",
         [](UpdaterHarness& h) { Q_EMIT h.backend.validUpdateFound(QStringLiteral("2.0")); },
         [](UpdaterHarness& h) { Q_EMIT h.backend.noUpdateFound(); },
         // Finding nothing clears the version, but the next probe still waits for its time.
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdaterHarness h(true, true);
        h.backend.probes = 0;
        c.block(h);
        h.settle();
        for (int i = 0; i < 3; ++i) {
            h.loop.advance(900s);
            h.updater->applicationBecameActive();
            h.settle();
        }
        EXPECT_EQ(h.backend.probes, 0);
        c.unblock(h);
        h.settle();
        EXPECT_EQ(h.backend.probes, c.probesAfterUnblock);
    }
}

// No settle follows setAutomaticChecks(true): the probe happens during the call itself. Turning
// checks on again 10 s later probes once more, even though 900 s have not passed.
TEST(AppUpdaterTest, TurningChecksOffStopsProbesAndOnProbesAtOnce) {
    UpdaterHarness h;
    ASSERT_EQ(h.backend.probes, 1);
    h.updater->setAutomaticChecks(false);
    EXPECT_FALSE(h.backend.automatic);
    h.loop.advance(5000s);
    h.settle();
    EXPECT_EQ(h.backend.probes, 1);
    // Within 900 s of the last probe, turning them on still probes at once.
    h.updater->setAutomaticChecks(true);
    EXPECT_EQ(h.backend.probes, 2);
    h.loop.advance(10s);
    h.updater->setAutomaticChecks(true);
    EXPECT_EQ(h.backend.probes, 3);
}

// Starting with checks off reads the setting but never writes it back, and an activation an hour
// later still does not probe.
TEST(AppUpdaterTest, StartingWithChecksOffNeverProbesNorWritesTheSetting) {
    UpdaterHarness h(false);
    h.loop.advance(3600s);
    h.updater->applicationBecameActive();
    h.settle();
    EXPECT_EQ(h.backend.probes, 0);
    EXPECT_EQ(h.backend.settingWrites, 0);
    EXPECT_FALSE(h.updater->automaticChecks());
}

// Each case starts with 1.3 known. Skipping or finding nothing clears the version, and
// willShowUpdate replaces it. Installing or dismissing keeps 1.3 and sends no change signal, which
// is why the expected count depends on whether the version is still 1.3.
TEST(AppUpdaterTest, ReportedVersionsFollowTheServiceAnswers) {
    struct Case {
        const char* what;
        std::function<void(testing::FakeUpdateBackend&)> report;
        std::optional<QString> version;
    };
    const Case cases[] = {
        {"valid update",
         [](testing::FakeUpdateBackend& b) { Q_EMIT b.validUpdateFound(QStringLiteral("1.4")); },
         QStringLiteral("1.4")},
        {"about to show",
         [](testing::FakeUpdateBackend& b) { Q_EMIT b.willShowUpdate(QStringLiteral("1.5")); },
         QStringLiteral("1.5")},
        {"nothing found", [](testing::FakeUpdateBackend& b) { Q_EMIT b.noUpdateFound(); },
         std::nullopt},
        {"skipped",
         [](testing::FakeUpdateBackend& b) { Q_EMIT b.userChoice(UpdateBackend::Choice::skip); },
         std::nullopt},
        {"installed",
         [](testing::FakeUpdateBackend& b) { Q_EMIT b.userChoice(UpdateBackend::Choice::install); },
         QStringLiteral("1.3")},
        {"dismissed",
         [](testing::FakeUpdateBackend& b) { Q_EMIT b.userChoice(UpdateBackend::Choice::dismiss); },
         QStringLiteral("1.3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdaterHarness h;
        Q_EMIT h.backend.validUpdateFound(QStringLiteral("1.3"));
        h.settle();
        ASSERT_EQ(h.updater->availableVersion(), QStringLiteral("1.3"));
        QSignalSpy changed(h.updater.get(), &AppUpdater::availableVersionChanged);
        c.report(h.backend);
        // Answers arrive on the main loop, not during the service's call.
        EXPECT_EQ(h.updater->availableVersion(), QStringLiteral("1.3"));
        h.settle();
        EXPECT_EQ(h.updater->availableVersion(), c.version);
        EXPECT_EQ(changed.size(), c.version == QStringLiteral("1.3") ? 0 : 1);
    }
}

// The user's check is passed on only when no session runs and the service can check. The loss of
// canCheck reaches the updater only after settle.
TEST(AppUpdaterTest, TheUserCheckRunsOnlyWhenTheServiceCanCheck) {
    UpdaterHarness h;
    h.updater->checkForUpdates();
    EXPECT_EQ(h.backend.interactiveChecks, 1);
    h.backend.session = true;
    h.updater->checkForUpdates();
    EXPECT_EQ(h.backend.interactiveChecks, 1);
    h.backend.session = false;
    h.backend.setCanCheck(false);
    h.settle();
    EXPECT_FALSE(h.updater->canCheck());
    h.updater->checkForUpdates();
    EXPECT_EQ(h.backend.interactiveChecks, 1);
}

// The answers emitted before reset are still queued when the updater goes. Neither they nor the
// later noUpdateFound may act, and no timer survives it. After 2000 s the only probe is still the
// one at startup.
TEST(AppUpdaterTest, AnswersAfterTheUpdaterIsGoneAreIgnored) {
    UpdaterHarness h;
    Q_EMIT h.backend.canCheckChanged(true);
    Q_EMIT h.backend.validUpdateFound(QStringLiteral("3.0"));
    h.updater->applicationBecameActive();
    h.updater.reset();
    EXPECT_EQ(h.loop.activeTimers(), 0u);
    Q_EMIT h.backend.noUpdateFound();
    h.settle();
    h.loop.advance(2000s);
    EXPECT_EQ(h.backend.probes, 1);
}

// The updater starts unable to check, so there is no startup probe. Each case queues work that
// would probe when delivered, and the updater is either kept or destroyed before settle.
TEST(AppUpdaterTest, WorkQueuedBeforeTheUpdaterWentIsDropped) {
    struct Case {
        const char* what;
        std::function<void(UpdaterHarness&)> queue;
    };
    const Case cases[] = {
        {"the service became able to check",
         [](UpdaterHarness& h) { h.backend.setCanCheck(true); }},
        {"the application became active",
         [](UpdaterHarness& h) {
             // The flag is set directly, so the activation is the only call that queues work.
             h.backend.canCheck_ = true;
             h.updater->applicationBecameActive();
         }},
    };
    for (const Case& c : cases) {
        for (const bool keep : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.what << (keep ? ", kept" : ", gone"));
            UpdaterHarness h(true, false);
            ASSERT_EQ(h.backend.probes, 0);
            c.queue(h);
            EXPECT_EQ(h.backend.probes, 0) << "nothing runs during the call";
            if (!keep) {
                h.updater.reset();
            }
            h.settle();
            // Delivered, the queued work probes; once the updater is gone it never runs.
            EXPECT_EQ(h.backend.probes, keep ? 1 : 0);
        }
    }
}

// The feed's document rules.
TEST(UpdateFeedTest, FeedsAreCheckedStrictly) {
    // Valid feeds need a dotted-number version string and an https download address with a host.
    // The scheme's case does not matter, notes may be missing or null, and unknown keys are
    // ignored. The last case adds kMaxBytes spaces to a valid document, so only its size can fail
    // it.
    struct Case {
        std::string document;
        bool valid;
        std::string version;
        std::string notes;
    };
    const std::string big(UpdateFeed::kMaxBytes, ' ');
    const Case cases[] = {
        {R"({"version":"1.2.0","notes":"Faster export.","download":"https://example.org/dl"})",
         true, "1.2.0", "Faster export."},
        {R"({"version":"2","download":"https://example.org/"})", true, "2", ""},
        {R"({"version":"2","download":"HTTPS://example.org/","notes":null,"extra":1})", true, "2",
         ""},
        {R"({"version":"1.2.0","download":"http://example.org/dl"})", false, "", ""},
        {R"({"version":"1.2.0","download":"https://exa mple.org/"})", false, "", ""},
        {R"({"version":"1.2.0","download":"ftp://example.org/dl"})", false, "", ""},
        {R"({"version":"1.2.0","download":"https:///dl"})", false, "", ""},
        {R"({"version":"1.2.0"})", false, "", ""},
        {R"({"version":"v1.2","download":"https://example.org/"})", false, "", ""},
        {R"({"version":"1..2","download":"https://example.org/"})", false, "", ""},
        {R"({"version":1.2,"download":"https://example.org/"})", false, "", ""},
        {R"({"version":"1.2","download":"https://example.org/","notes":5})", false, "", ""},
        {R"(["1.2"])", false, "", ""},
        {"not json", false, "", ""},
        {"", false, "", ""},
        {R"({"version":"1.2","download":"https://example.org/"})" + big, false, "", ""},
    };
    for (const Case& c : cases) {
        // The trace keeps 80 characters, so the oversized case does not flood the log.
        SCOPED_TRACE(c.document.substr(0, 80));
        const UpdateFeed::Result result = UpdateFeed::parse(c.document);
        ASSERT_EQ(result.entry.has_value(), c.valid);
        EXPECT_EQ(result.error.empty(), c.valid);
        if (c.valid) {
            EXPECT_EQ(result.entry->version, c.version);
            EXPECT_EQ(result.entry->notes, c.notes);
        } else {
            // rfind with position 0 only matches at the start, so this checks that the error
            // begins with the shared prefix.
            EXPECT_EQ(result.error.rfind("The update feed cannot be used: ", 0), 0u);
        }
    }
}

// Missing parts count as zero, so "1.2" equals "1.2.0", and each part compares as a number, so
// "1.10" beats "1.9". A suffix, an empty string, a trailing dot, seven parts or a ten-digit part
// gives no order. isNewerVersion is then false, as it is for equal or older versions.
TEST(UpdateFeedTest, VersionsCompareByTheirNumbers) {
    struct Case {
        const char* a;
        const char* b;
        std::optional<int> order;
    };
    const Case cases[] = {
        {"1.2.0", "1.2.0", 0},      {"1.2", "1.2.0", 0},     {"1.10", "1.9", 1},
        {"0.1.0", "0.2", -1},       {"2", "1.99.99", 1},     {"1.2.0.1", "1.2", 1},
        {"1.2-beta", "1.2", {}},    {"", "1", {}},           {"1.", "1", {}},
        {"1.2.3.4.5.6.7", "1", {}}, {"1234567890", "1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(compareVersions(c.a, c.b), c.order);
        EXPECT_EQ(isNewerVersion(c.a, c.b), c.order && *c.order > 0);
    }
}

// A transport that answers when the test says so.
class ScriptedTransport : public UpdateTransport {
public:
    // fetch only records the address and holds the completion, so nothing is answered until the
    // test calls answer.
    void fetch(const QUrl& url, Done done) override {
        requests.push_back(url);
        pending.push_back(std::move(done));
    }
    // Answers complete the oldest pending fetch first. ASSERT_FALSE returns early if none is
    // waiting.
    void answer(Outcome outcome) {
        ASSERT_FALSE(pending.empty());
        Done done = std::move(pending.front());
        pending.pop_front();
        done(std::move(outcome));
    }
    std::vector<QUrl> requests;
    std::deque<Done> pending;
};

// Records every window and keeps the latest cancel and decided callbacks, so a test can cancel or
// choose after the check has returned.
class ScriptedPrompt : public UpdatePrompt {
public:
    void offer(const UpdateFeedEntry& entry, const QString& current,
               std::function<void(UpdateBackend::Choice)> decided) override {
        offers.push_back(entry);
        offeredTo = current;
        this->decided = std::move(decided);
    }
    void upToDate(const QString& current) override { upToDates.push_back(current); }
    void failed(const QString& message) override { failures.push_back(message); }
    void checking(std::function<void()> cancel) override {
        ++checkingWindows;
        this->cancel = std::move(cancel);
    }

    int checkingWindows = 0;
    std::function<void()> cancel;
    std::vector<UpdateFeedEntry> offers;
    QString offeredTo;
    std::function<void(UpdateBackend::Choice)> decided;
    std::vector<QString> upToDates;
    std::vector<QString> failures;
};

// settings, transport, prompt and opened are declared before backend. They are therefore built
// before the backend takes references to them and destroyed after it.
struct FeedHarness {
    explicit FeedHarness(std::string address = "https://updates.example.org/feed.json")
        : backend({.feedAddress = std::move(address),
                   .currentVersion = "1.2.0",
                   .settings = *settings,
                   .transport = transport,
                   .prompt = prompt,
                   .openUrl = [this](const QUrl& url) { opened.push_back(url); }}) {}

    std::unique_ptr<SettingsStore> settings = SettingsStore::inMemory();
    ScriptedTransport transport;
    ScriptedPrompt prompt;
    std::vector<QUrl> opened;
    FeedUpdateBackend backend;
};

// A valid feed with the given version, notes "n" and a fixed https download address.
std::string feed(const char* version) {
    return std::string(R"({"version":")") + version +
           R"(","notes":"n","download":"https://example.org/get"})";
}

// Surrounding spaces are ignored, but the address must be https with a host. canCheckChanged fires
// on start only for a usable address. Both calls run, yet a usable address makes one request,
// because the probe's session leaves the backend unable to check.
TEST(FeedUpdateBackendTest, OnlyAnHttpsFeedAddressEverAllowsChecks) {
    struct Case {
        std::string address;
        bool usable;
    };
    const Case cases[] = {
        {"https://updates.example.org/feed.json", true},
        {"  https://updates.example.org/feed.json ", true},
        {"", false},
        {"http://updates.example.org/feed.json", false},
        {"file:///etc/passwd", false},
        {"updates.example.org/feed.json", false},
        {"https://", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        FeedHarness h(c.address);
        EXPECT_FALSE(h.backend.canCheck());  // not before it starts
        QSignalSpy changes(&h.backend, &UpdateBackend::canCheckChanged);
        h.backend.start();
        EXPECT_EQ(h.backend.canCheck(), c.usable);
        EXPECT_EQ(changes.size(), c.usable ? 1 : 0);
        h.backend.probeSilently();
        h.backend.checkInteractively();
        EXPECT_EQ(h.transport.requests.size(), c.usable ? 1u : 0u);
    }
}

// canCheck is false for the whole session and true again after the answer, so it changes twice. A
// stored skipped version hides only that version from silent probes, not newer ones. A bad or
// missing feed ends in noUpdateFound and opens no window.
TEST(FeedUpdateBackendTest, SilentChecksReportWithoutWindows) {
    struct Case {
        const char* what;
        UpdateTransport::Outcome outcome;
        std::optional<std::string> skipped;
        bool found;
    };
    const Case cases[] = {
        {"newer", {feed("1.3"), {}}, {}, true},
        {"same", {feed("1.2"), {}}, {}, false},
        {"older", {feed("1.1.9"), {}}, {}, false},
        {"newer but skipped", {feed("1.3"), {}}, "1.3", false},
        {"newer than the skipped one", {feed("1.4"), {}}, "1.3", true},
        {"malformed", {std::string("{"), {}}, {}, false},
        {"unreachable", {std::nullopt, "Host not found"}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FeedHarness h;
        if (c.skipped) {
            h.settings->setString(FeedUpdateBackend::kSkippedVersionKey, *c.skipped);
        }
        h.backend.start();
        QSignalSpy found(&h.backend, &UpdateBackend::validUpdateFound);
        QSignalSpy none(&h.backend, &UpdateBackend::noUpdateFound);
        QSignalSpy can(&h.backend, &UpdateBackend::canCheckChanged);
        h.backend.probeSilently();
        EXPECT_TRUE(h.backend.sessionInProgress());
        EXPECT_FALSE(h.backend.canCheck());
        h.transport.answer(c.outcome);
        EXPECT_FALSE(h.backend.sessionInProgress());
        EXPECT_TRUE(h.backend.canCheck());
        EXPECT_EQ(can.size(), 2);
        EXPECT_EQ(found.size(), c.found ? 1 : 0);
        EXPECT_EQ(none.size(), c.found ? 0 : 1);
        if (c.found) {
            EXPECT_EQ(found.at(0).at(0).toString().toStdString(),
                      UpdateFeed::parse(*c.outcome.body).entry->version);
        }
        EXPECT_TRUE(h.prompt.offers.empty());
        EXPECT_TRUE(h.prompt.failures.empty());
        EXPECT_TRUE(h.prompt.upToDates.empty());
    }
}

// The checking window is handed a cancel callback. userCheckRunningChanged goes true when the
// check starts and false when it ends.
TEST(FeedUpdateBackendTest, TheUserCheckSaysItIsCheckingUntilItsAnswerOrItsCancel) {
    // Answered: the checking window stands until the answer replaces it.
    {
        FeedHarness h;
        h.backend.start();
        QSignalSpy running(&h.backend, &UpdateBackend::userCheckRunningChanged);
        h.backend.checkInteractively();
        EXPECT_EQ(h.prompt.checkingWindows, 1);
        EXPECT_TRUE(h.backend.userCheckRunning());
        h.transport.answer({feed("1.2"), {}});
        EXPECT_FALSE(h.backend.userCheckRunning());
        EXPECT_EQ(h.prompt.upToDates.size(), 1u);
        ASSERT_EQ(running.size(), 2);
        EXPECT_TRUE(running.at(0).at(0).toBool());
        EXPECT_FALSE(running.at(1).at(0).toBool());
    }
    // Cancelled: a new check can start at once, and the late answer shows no window.
    {
        // Cancelling ends the user's check at once. The answer that arrives later opens no failure
        // or up-to-date window and leaves the backend able to check.
        FeedHarness h;
        h.backend.start();
        h.backend.checkInteractively();
        ASSERT_TRUE(h.prompt.cancel);
        h.prompt.cancel();
        EXPECT_FALSE(h.backend.userCheckRunning());
        EXPECT_TRUE(h.backend.canCheck());
        h.transport.answer({std::nullopt, "Host not found"});
        EXPECT_TRUE(h.prompt.failures.empty());
        EXPECT_TRUE(h.prompt.upToDates.empty());
        EXPECT_TRUE(h.backend.canCheck());
    }
    // A silent probe shows nothing and is not the user's check.
    {
        FeedHarness h;
        h.backend.start();
        h.backend.probeSilently();
        EXPECT_EQ(h.prompt.checkingWindows, 0);
        EXPECT_FALSE(h.backend.userCheckRunning());
    }
}

// With 1.3 stored as skipped, a feed of 1.4 is offered to 1.2.0. The backend cannot check until
// the choice arrives. Install opens the download page, skip stores 1.4, and dismiss leaves 1.3.
TEST(FeedUpdateBackendTest, TheUserCheckOffersANewerVersionAndActsOnTheChoice) {
    struct Case {
        UpdateBackend::Choice choice;
        bool opensPage;
        std::optional<std::string> skipped;
    };
    const Case cases[] = {
        {UpdateBackend::Choice::install, true, "1.3"},
        {UpdateBackend::Choice::skip, false, "1.4"},
        {UpdateBackend::Choice::dismiss, false, "1.3"},
    };
    for (const Case& c : cases) {
        // The choice is traced by its enum value.
        SCOPED_TRACE(int(c.choice));
        FeedHarness h;
        h.settings->setString(FeedUpdateBackend::kSkippedVersionKey, "1.3");
        h.backend.start();
        QSignalSpy shows(&h.backend, &UpdateBackend::willShowUpdate);
        QSignalSpy choices(&h.backend, &UpdateBackend::userChoice);
        h.backend.checkInteractively();
        h.transport.answer({feed("1.4"), {}});
        ASSERT_EQ(h.prompt.offers.size(), 1u);
        EXPECT_EQ(h.prompt.offeredTo, QStringLiteral("1.2.0"));
        EXPECT_EQ(shows.size(), 1);
        // The check lasts while the offer is open.
        EXPECT_FALSE(h.backend.canCheck());
        h.prompt.decided(c.choice);
        EXPECT_TRUE(h.backend.canCheck());
        ASSERT_EQ(choices.size(), 1);
        EXPECT_EQ(choices.at(0).at(0).value<UpdateBackend::Choice>(), c.choice);
        EXPECT_EQ(h.opened.size(), c.opensPage ? 1u : 0u);
        if (c.opensPage) {
            EXPECT_EQ(h.opened[0], QUrl(QStringLiteral("https://example.org/get")));
        }
        EXPECT_EQ(h.backend.skippedVersion(), c.skipped);
        // A second answer from the same window changes nothing.
        h.prompt.decided(UpdateBackend::Choice::install);
        EXPECT_EQ(choices.size(), 1);
    }
}

// Unlike a silent probe, the user's check offers a version even when it equals the skipped one.
TEST(FeedUpdateBackendTest, TheUserCheckStillOffersASkippedVersion) {
    FeedHarness h;
    h.settings->setString(FeedUpdateBackend::kSkippedVersionKey, "1.3");
    h.backend.start();
    h.backend.checkInteractively();
    h.transport.answer({feed("1.3"), {}});
    ASSERT_EQ(h.prompt.offers.size(), 1u);
    EXPECT_EQ(h.prompt.offers[0].version, "1.3");
}

// Up-to-date and failed checks both emit noUpdateFound. A failure's text is "Cannot check for
// updates: " followed by the transport's error or the feed's parse error.
TEST(FeedUpdateBackendTest, TheUserCheckSaysWhenThereIsNothingOrItFailed) {
    struct Case {
        const char* what;
        UpdateTransport::Outcome outcome;
        bool upToDate;
        const char* failure;
    };
    const Case cases[] = {
        {"same version", {feed("1.2.0"), {}}, true, nullptr},
        {"older version", {feed("0.9"), {}}, true, nullptr},
        {"unreachable",
         {std::nullopt, "Connection refused"},
         false,
         "Cannot check for updates: Connection refused"},
        {"malformed",
         {std::string("[]"), {}},
         false,
         "Cannot check for updates: The update feed cannot be used: it is not a JSON object."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FeedHarness h;
        h.backend.start();
        QSignalSpy none(&h.backend, &UpdateBackend::noUpdateFound);
        h.backend.checkInteractively();
        h.transport.answer(c.outcome);
        EXPECT_EQ(none.size(), 1);
        EXPECT_TRUE(h.prompt.offers.empty());
        EXPECT_EQ(h.prompt.upToDates.size(), c.upToDate ? 1u : 0u);
        if (c.failure != nullptr) {
            ASSERT_EQ(h.prompt.failures.size(), 1u);
            EXPECT_EQ(h.prompt.failures[0], QString::fromUtf8(c.failure));
        }
        EXPECT_TRUE(h.backend.canCheck());
    }
}

// With nothing stored, automatic checks are on. Turning them off writes false under
// kAutomaticChecksKey.
TEST(FeedUpdateBackendTest, AutomaticChecksAreOnUntilTurnedOffAndKept) {
    FeedHarness h;
    EXPECT_TRUE(h.backend.automaticChecks());
    h.backend.setAutomaticChecks(false);
    EXPECT_FALSE(h.backend.automaticChecks());
    EXPECT_EQ(h.settings->boolValue(FeedUpdateBackend::kAutomaticChecksKey), false);
}

// The transport keeps the completion alive after the backend is destroyed. Running it afterwards
// must show no offer.
TEST(FeedUpdateBackendTest, AnAnswerAfterTheServiceIsGoneIsDropped) {
    auto settings = SettingsStore::inMemory();
    ScriptedTransport transport;
    ScriptedPrompt prompt;
    auto backend = std::make_unique<FeedUpdateBackend>(
        FeedUpdateBackend::Parts{.feedAddress = "https://u.example.org/f.json",
                                 .currentVersion = "1.0",
                                 .settings = *settings,
                                 .transport = transport,
                                 .prompt = prompt,
                                 .openUrl = {}});
    backend->start();
    backend->checkInteractively();
    backend.reset();
    transport.answer({feed("2.0"), {}});
    EXPECT_TRUE(prompt.offers.empty());
}

}  // namespace
}  // namespace tess
