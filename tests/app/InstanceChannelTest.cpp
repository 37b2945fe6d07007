#include "app/InstanceChannel.h"

#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace tess {
namespace {

namespace fs = std::filesystem;

class InstanceChannelTest : public ::testing::Test {
protected:
    QString socketPath() const { return dir_.filePath(QStringLiteral("instance.socket")); }

    // Runs the running instance's side until it has received a message.
    std::optional<std::vector<fs::path>> received(InstanceChannel& running) {
        std::optional<std::vector<fs::path>> files;
        const auto connection =
            QObject::connect(&running, &InstanceChannel::filesReceived,
                             [&files](std::vector<fs::path> got) { files = std::move(got); });
        (void)QTest::qWaitFor([&] { return files.has_value(); }, 30'000);
        QObject::disconnect(connection);
        return files;
    }

    QTemporaryDir dir_;
};

TEST_F(InstanceChannelTest, ALaterLaunchHandsItsFilesToTheRunningInstance) {
    InstanceChannel later(socketPath());
    EXPECT_FALSE(later.handOff({"/music/a.tessaluvine"}, 200)) << "nobody runs yet";

    InstanceChannel running(socketPath());
    ASSERT_TRUE(running.listen());
    const std::vector<fs::path> files{"/music/a b.tessaluvine", "/music/ü.tessaluvine"};
    ASSERT_TRUE(later.handOff(files));
    EXPECT_EQ(received(running), files);

    // A launch without files only brings the window forward.
    ASSERT_TRUE(later.handOff({}));
    EXPECT_EQ(received(running), std::vector<fs::path>{});
}

TEST_F(InstanceChannelTest, ASocketLeftByAnAbruptEndIsTakenOver) {
    {
        InstanceChannel crashed(socketPath());
        ASSERT_TRUE(crashed.listen());
    }
    // A file where the socket was, as a run that was killed leaves it.
    QFile leftover(socketPath());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    InstanceChannel running(socketPath());
    EXPECT_TRUE(running.listen());
}

TEST_F(InstanceChannelTest, MessagesThatAreTooLargeOrNotPathsAreIgnored) {
    InstanceChannel running(socketPath());
    ASSERT_TRUE(running.listen());
    bool emitted = false;
    QObject::connect(&running, &InstanceChannel::filesReceived,
                     [&emitted](std::vector<fs::path>) { emitted = true; });
    {
        QLocalSocket flood;
        flood.connectToServer(socketPath());
        ASSERT_TRUE(flood.waitForConnected(2'000));
        flood.write(QByteArray(InstanceChannel::kMaxMessageBytes + 10, '/'));
        flood.waitForBytesWritten(2'000);
        flood.disconnectFromServer();
    }
    QTest::qWait(200);
    EXPECT_FALSE(emitted);

    QLocalSocket relative;
    relative.connectToServer(socketPath());
    ASSERT_TRUE(relative.waitForConnected(2'000));
    relative.write(QByteArray("relative/a.tessaluvine\0/abs/b.tessaluvine\0", 42));
    relative.disconnectFromServer();
    EXPECT_EQ(received(running), std::vector<fs::path>{"/abs/b.tessaluvine"});
}

TEST_F(InstanceChannelTest, NamesTravelWholeWhateverTheyHold) {
    InstanceChannel running(socketPath());
    ASSERT_TRUE(running.listen());
    InstanceChannel later(socketPath());
    const std::vector<fs::path> files{
        "/music/line\nbreak.tessaluvine", "/music/line\n/other.tessaluvine",
        "/music/tab\tand\rreturn.tessaluvine",
        std::string("/music/latin-1 \xe9t\xe9.tessaluvine"),  // not UTF-8
    };
    ASSERT_TRUE(later.handOff(files));
    EXPECT_EQ(received(running), files);
}

// Two starts on one settings folder whose runtime folders differ, as a desktop start and a
// terminal start without XDG_RUNTIME_DIR do.
TEST_F(InstanceChannelTest, OneSettingsFolderIsOneInstanceWhateverTheRuntimeFolder) {
    const fs::path settings = dir_.filePath(QStringLiteral("settings")).toStdString();
    InstanceChannel desktop(dir_.filePath(QStringLiteral("desktop.socket")), settings);
    ASSERT_EQ(desktop.start({}), InstanceChannel::Start::first);

    InstanceChannel terminal(dir_.filePath(QStringLiteral("terminal.socket")), settings);
    const std::vector<fs::path> files{"/music/b\nc.tessaluvine"};
    EXPECT_EQ(terminal.start(files), InstanceChannel::Start::handedOff);
    EXPECT_EQ(received(desktop), files);

    // A start on other settings is an instance of its own.
    InstanceChannel other(dir_.filePath(QStringLiteral("other.socket")),
                          dir_.filePath(QStringLiteral("other")).toStdString());
    EXPECT_EQ(other.start({}), InstanceChannel::Start::first);
}

TEST_F(InstanceChannelTest, TheLockGoesWithTheRunThatHeldItHoweverItEnded) {
    const fs::path settings = dir_.filePath(QStringLiteral("settings")).toStdString();
    fs::create_directories(settings);
    const fs::path lock = settings / InstanceChannel::kLockName;
    {
        InstanceChannel ended(dir_.filePath(QStringLiteral("ended.socket")), settings);
        ASSERT_EQ(ended.start({}), InstanceChannel::Start::first);
    }
    // The lock file stays and names a socket nobody listens on any more.
    ASSERT_TRUE(fs::is_regular_file(lock));
    {
        InstanceChannel next(dir_.filePath(QStringLiteral("next.socket")), settings);
        EXPECT_EQ(next.start({}, 2'000), InstanceChannel::Start::first);
        EXPECT_TRUE(next.handOff({}));
    }

    // A run that holds the lock and answers nothing is not joined by a second window; once it
    // is killed outright, the system lets its lock go.
    QProcess holder;
    holder.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("exec 9>>\"$0\" && flock -n 9 && echo locked && exec sleep 600"),
                  QString::fromStdString(lock.string())});
    ASSERT_TRUE(holder.waitForStarted(10'000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&holder] { return holder.readAllStandardOutput().contains("locked"); }, 30'000));
    InstanceChannel blocked(dir_.filePath(QStringLiteral("blocked.socket")), settings);
    EXPECT_EQ(blocked.start({"/music/a.tessaluvine"}, 300), InstanceChannel::Start::unanswered);
    // A holder that could not record its address (a full disk) is still found where a start
    // with the same runtime folder would listen.
    {
        InstanceChannel listening(dir_.filePath(QStringLiteral("shared.socket")), settings);
        ASSERT_TRUE(listening.listen());
        InstanceChannel sameRuntime(dir_.filePath(QStringLiteral("shared.socket")), settings);
        const std::vector<fs::path> files{"/music/c.tessaluvine"};
        EXPECT_EQ(sameRuntime.start(files, 2'000), InstanceChannel::Start::handedOff);
        EXPECT_EQ(received(listening), files);
    }
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10'000));
    EXPECT_EQ(blocked.start({}, 2'000), InstanceChannel::Start::first);
}

TEST_F(InstanceChannelTest, CommandLineFilesBecomeAbsolutePaths) {
    const QString cwd = QDir::currentPath();
    const auto files = InstanceChannel::filesFromArguments(
        {QStringLiteral("--verbose"), QStringLiteral("song.tessaluvine"),
         QStringLiteral("file:///music/a%20b.tessaluvine"), QStringLiteral("http://x/y")});
    const std::vector<fs::path> expected{(cwd + QStringLiteral("/song.tessaluvine")).toStdString(),
                                         "/music/a b.tessaluvine"};
    EXPECT_EQ(files, expected);

    // As the bytes they are: a name that is not UTF-8, or that holds a newline, stays whole.
    const std::string latin1 = "caf\xe9.tessaluvine";
    const auto raw = InstanceChannel::filesFromArguments(std::vector<std::string>{
        "/music/" + latin1, "file:///music/caf%E9%0Anew.tessaluvine", "line\nbreak.tessaluvine",
        "-x", "https://example.com/a.tessaluvine"});
    const std::vector<fs::path> whole{
        "/music/" + latin1, "/music/caf\xe9\nnew.tessaluvine",
        (cwd + QStringLiteral("/line\nbreak.tessaluvine")).toStdString()};
    EXPECT_EQ(raw, whole);
}

}  // namespace
}  // namespace tess
