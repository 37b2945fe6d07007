#include "app/InstanceChannel.h"

#include <gtest/gtest.h>

#include <QLocalSocket>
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
    relative.write("relative/a.tessaluvine\n/abs/b.tessaluvine\n");
    relative.disconnectFromServer();
    EXPECT_EQ(received(running), std::vector<fs::path>{"/abs/b.tessaluvine"});
}

TEST_F(InstanceChannelTest, CommandLineFilesBecomeAbsolutePaths) {
    const QString cwd = QDir::currentPath();
    const auto files = InstanceChannel::filesFromArguments(
        {QStringLiteral("--verbose"), QStringLiteral("song.tessaluvine"),
         QStringLiteral("file:///music/a%20b.tessaluvine"), QStringLiteral("http://x/y")});
    const std::vector<fs::path> expected{(cwd + QStringLiteral("/song.tessaluvine")).toStdString(),
                                         "/music/a b.tessaluvine"};
    EXPECT_EQ(files, expected);
}

}  // namespace
}  // namespace tess
