// The update feed over HTTPS against a loopback server: a good feed, an older version, a
// malformed one, one too large, a plain-HTTP address and a redirect to one.

#include "app/FeedUpdateBackend.h"
#include "app/UpdateTransport.h"
#include "platform/MainLoop.h"
#include "platform/SettingsStore.h"

#include "LoopbackHttpsServer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace tess {
namespace {

using testing::LoopbackHttpsServer;
using Reply = LoopbackHttpsServer::Reply;

// Stands in for the update windows. It keeps the offered entry and answers install at once, so a
// newer feed ends with its download address passed to openUrl. It counts up-to-date reports and
// keeps only the last failure text.
class PromptLog : public UpdatePrompt {
public:
    void offer(const UpdateFeedEntry& entry, const QString&,
               std::function<void(UpdateBackend::Choice)> decided) override {
        offered = entry;
        decided(UpdateBackend::Choice::install);
    }
    void upToDate(const QString&) override { ++upToDates; }
    void failed(const QString& message) override { failure = message; }
    void checking(std::function<void()>) override {}

    std::optional<UpdateFeedEntry> offered;
    int upToDates = 0;
    QString failure;
};

// What one interactive check left behind, copied out of the prompt and the openUrl callback before
// either goes out of scope.
struct Outcome {
    std::optional<UpdateFeedEntry> offered;
    int upToDate = 0;
    QString failure;
    std::vector<QUrl> opened;
};

// Runs one interactive check of feed and returns what the prompt and openUrl saw. It uses a fresh
// in-memory settings store, an HTTPS transport that trusts the loopback server's authority, and a
// backend at version 1.2.0. deadline bounds the whole request, while the 5 s idle time-out bounds
// each silence.
Outcome checkAgainst(const QUrl& feed,
                     std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
    auto settings = SettingsStore::inMemory();
    HttpsUpdateTransport transport(MainLoop::qt(),
                                   {.trustedAuthorities = LoopbackHttpsServer::authority(),
                                    .idleTimeout = std::chrono::milliseconds(5000),
                                    .deadline = deadline});
    PromptLog prompt;
    Outcome outcome;
    FeedUpdateBackend backend({.feedAddress = feed.toString().toStdString(),
                               .currentVersion = "1.2.0",
                               .settings = *settings,
                               .transport = transport,
                               .prompt = prompt,
                               .openUrl = [&](const QUrl& url) { outcome.opened.push_back(url); }});
    // start comes first: before it the backend reports it cannot check, as the FeedUpdateBackend
    // tests show.
    backend.start();
    // The spies exist before the check, so an answer given during checkInteractively is still
    // counted. Up-to-date and failed checks both end in noUpdateFound; an offer ends in userChoice
    // once the prompt answers install.
    QSignalSpy ended(&backend, &UpdateBackend::noUpdateFound);
    QSignalSpy chosen(&backend, &UpdateBackend::userChoice);
    backend.checkInteractively();
    // The wait is capped at 15 s, which is less than the default 30 s deadline, so a check that
    // never ends fails here. The outcome is still read either way.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty() || !chosen.isEmpty(); }, 15000));
    outcome.offered = prompt.offered;
    outcome.upToDate = prompt.upToDates;
    outcome.failure = prompt.failure;
    return outcome;
}

TEST(UpdateFeedNetworkTest, TheFeedIsFetchedCheckedAndActedOn) {
    LoopbackHttpsServer server;
    const QByteArray good =
        R"({"version":"1.3.0","notes":"New scenes.","download":"https://example.org/get"})";
    server.serve("/good.json", Reply::of(good));
    server.serve("/older.json",
                 Reply::of(R"({"version":"1.1","download":"https://example.org/get"})"));
    server.serve("/malformed.json", Reply::of(R"({"version":"1.3",)"));
    // Spaces after the closing brace keep the body valid JSON. The 200 KiB of them take it well
    // past the 64 KB limit, so only the size can fail it.
    QByteArray huge = good;
    huge.append(QByteArray(200 * 1024, ' '));
    server.serve("/huge.json", Reply::of(huge));
    // The same body with its length not announced, so the limit has to be caught from the bytes
    // received. Both cases expect the same message.
    server.serve("/huge-unannounced.json", Reply::of(huge).withoutLength());
    server.serve("/missing.json", Reply::of("{}", 404));
    // A redirect from HTTPS to the plain-HTTP address of the good feed on the same port. It must
    // end in the generic "did not answer" failure, not in the good feed.
    server.serve("/downgrade.json",
                 Reply::redirect(
                     302, "http://127.0.0.1:" + QByteArray::number(server.port()) + "/good.json"));

    {
        SCOPED_TRACE("good");
        const Outcome o = checkAgainst(server.url("/good.json"));
        ASSERT_TRUE(o.offered);
        EXPECT_EQ(o.offered->version, "1.3.0");
        EXPECT_EQ(o.offered->notes, "New scenes.");
        ASSERT_EQ(o.opened.size(), 1u);
        EXPECT_EQ(o.opened[0], QUrl(QStringLiteral("https://example.org/get")));
    }
    {
        SCOPED_TRACE("older");
        // Version 1.1 is older than the current 1.2.0. The check therefore reports up to date
        // once, with no failure and no offer.
        const Outcome o = checkAgainst(server.url("/older.json"));
        EXPECT_FALSE(o.offered);
        EXPECT_EQ(o.upToDate, 1);
        EXPECT_TRUE(o.failure.isEmpty());
    }
    struct Failure {
        const char* path;
        const char* message;
    };
    const Failure failures[] = {
        {"/malformed.json",
         "Cannot check for updates: The update feed cannot be used: it is not a JSON object."},
        {"/huge.json", "Cannot check for updates: The update feed is larger than 64 KB."},
        {"/huge-unannounced.json",
         "Cannot check for updates: The update feed is larger than 64 KB."},
        {"/missing.json",
         "Cannot check for updates: The update server did not answer with the update feed."},
        {"/downgrade.json",
         "Cannot check for updates: The update server did not answer with the update feed."},
    };
    // Each failure must leave no offer, no up-to-date report, the exact message and no opened
    // page.
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.path);
        const Outcome o = checkAgainst(server.url(QString::fromLatin1(f.path)));
        EXPECT_FALSE(o.offered);
        EXPECT_EQ(o.upToDate, 0);
        EXPECT_EQ(o.failure, QString::fromUtf8(f.message));
        EXPECT_TRUE(o.opened.empty());
    }
    // Only the good case reached /good.json; the redirect to its plain-HTTP address added no
    // request.
    EXPECT_EQ(server.requests("/good.json"), 1);
}

// A byte every 100 ms never lets the idle time-out strike; the check's deadline ends it (30 s in
// the application, shorter here).
TEST(UpdateFeedNetworkTest, ATricklingServerFailsTheCheckAtItsDeadline) {
    LoopbackHttpsServer server;
    const QByteArray good =
        R"({"version":"1.3.0","notes":"New scenes.","download":"https://example.org/get"})";
    // At 100 ms per byte against an 800 ms deadline, only about 8 of the feed's 78 bytes leave
    // before the check ends.
    server.serve("/slow.json", Reply::of(good).trickled(std::chrono::milliseconds(100)));
    const Outcome o = checkAgainst(server.url("/slow.json"), std::chrono::milliseconds(800));
    EXPECT_FALSE(o.offered);
    EXPECT_EQ(o.failure, QStringLiteral("Cannot check for updates: The request timed out."));
    EXPECT_GT(server.bytesSent("/slow.json"), 2);  // it did trickle
    // The deadline ended it, not the end of the feed (a busy machine only trickles slower).
    EXPECT_LT(server.bytesSent("/slow.json"), good.size() / 2);
}

// The address differs from the served one only in its http scheme. After start the backend reports
// it cannot check, and neither the interactive check nor the silent probe sends anything.
TEST(UpdateFeedNetworkTest, APlainHttpFeedAddressIsNeverRequested) {
    LoopbackHttpsServer server;
    server.serve("/good.json", Reply::of("{}"));
    QUrl plain = server.url("/good.json");
    plain.setScheme(QStringLiteral("http"));
    auto settings = SettingsStore::inMemory();
    HttpsUpdateTransport transport(MainLoop::qt());
    PromptLog prompt;
    FeedUpdateBackend backend({.feedAddress = plain.toString().toStdString(),
                               .currentVersion = "1.0",
                               .settings = *settings,
                               .transport = transport,
                               .prompt = prompt,
                               .openUrl = {}});
    backend.start();
    EXPECT_FALSE(backend.canCheck());
    backend.checkInteractively();
    backend.probeSilently();
    // The short wait gives any queued request time to reach the server before it is counted.
    QTest::qWait(50);
    EXPECT_EQ(server.requests("/good.json"), 0);
}

}  // namespace
}  // namespace tess
