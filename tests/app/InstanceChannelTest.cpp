#include "app/InstanceChannel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <future>

namespace tess {
namespace {

namespace fs = std::filesystem;
using Start = InstanceChannel::Start;

// A guard against a hang only; every wait below ends as soon as what it waits for happens.
constexpr int kHangGuardMs = 60'000;

// A variable of the environment set for as long as this lives, then as it was.
class EnvironmentChange {
public:
    EnvironmentChange(const char* name, const fs::path& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), before_(qgetenv(name)) {
        qputenv(name, QByteArray::fromStdString(value.string()));
    }
    ~EnvironmentChange() {
        if (had_) {
            qputenv(name_, before_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    const char* name_;
    bool had_;
    QByteArray before_;
};

class InstanceChannelTest : public ::testing::Test {
protected:
    fs::path path(const char* name) const { return fs::path(dir_.path().toStdString()) / name; }

    // A later start on a thread of its own, as it would run in a process of its own: it waits for
    // the running instance's answer, which this thread's event loop gives.
    static std::future<Start> startLater(const fs::path& settings, std::vector<fs::path> files,
                                         int timeoutMs = kHangGuardMs) {
        return std::async(std::launch::async, [settings, files = std::move(files), timeoutMs] {
            InstanceChannel later(settings);
            return later.start(files, timeoutMs);
        });
    }

    // Runs the running instance's side until the later start has ended.
    static Start outcome(std::future<Start>& later) {
        (void)QTest::qWaitFor(
            [&later] {
                return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            },
            kHangGuardMs);
        return later.get();
    }

    // Runs the running instance's side until it has taken a hand-off.
    static std::optional<std::vector<fs::path>> received(InstanceChannel& running,
                                                         std::future<Start>* later = nullptr) {
        std::optional<std::vector<fs::path>> files;
        const auto connection =
            QObject::connect(&running, &InstanceChannel::filesReceived,
                             [&files](std::vector<fs::path> got) { files = std::move(got); });
        (void)QTest::qWaitFor([&] { return files.has_value(); }, kHangGuardMs);
        QObject::disconnect(connection);
        if (later != nullptr) {
            EXPECT_EQ(outcome(*later), Start::handedOff);
        }
        return files;
    }

    QTemporaryDir dir_;
};

TEST_F(InstanceChannelTest, ALaterStartHandsItsFilesToTheRunningInstance) {
    const fs::path settings = path("settings");
    InstanceChannel running(settings);
    ASSERT_EQ(running.start({}), Start::first);
    EXPECT_TRUE(running.listening());

    const std::vector<fs::path> files{"/music/a b.tessaluvine", "/music/ü.tessaluvine"};
    auto later = startLater(settings, files);
    EXPECT_EQ(received(running, &later), files);

    // A start without files only brings the window forward.
    auto bare = startLater(settings, {});
    EXPECT_EQ(received(running, &bare), std::vector<fs::path>{});

    // Nothing is written in the settings folder, so a full or read-only disk changes nothing.
    EXPECT_TRUE(fs::is_empty(settings));
}

TEST_F(InstanceChannelTest, NamesTravelWholeWhateverTheyHold) {
    InstanceChannel running(path("settings"));
    ASSERT_EQ(running.start({}), Start::first);
    const std::vector<fs::path> files{
        "/music/line\nbreak.tessaluvine", "/music/line\n/other.tessaluvine",
        "/music/tab\tand\rreturn.tessaluvine",
        std::string("/music/latin-1 \xe9t\xe9.tessaluvine"),  // not UTF-8
    };
    auto later = startLater(path("settings"), files);
    EXPECT_EQ(received(running, &later), files);
}

// A desktop start and a terminal start differ in their runtime and temporary folders, and may
// reach the settings through a link; they are still one instance.
TEST_F(InstanceChannelTest, OneSettingsFolderIsOneInstanceWhateverTheEnvironment) {
    const fs::path settings = path("settings");
    InstanceChannel desktop(settings);
    ASSERT_EQ(desktop.start({}), Start::first);

    fs::create_directory_symlink(settings, path("linked"));
    fs::create_directory(path("elsewhere"));
    {
        const EnvironmentChange runtime("XDG_RUNTIME_DIR", path("elsewhere"));
        const EnvironmentChange temporary("TMPDIR", path("elsewhere"));
        const std::vector<fs::path> files{"/music/b\nc.tessaluvine"};
        auto terminal = startLater(path("linked"), files);
        EXPECT_EQ(received(desktop, &terminal), files);
    }

    // A start on other settings is an instance of its own.
    InstanceChannel other(path("other"));
    EXPECT_EQ(other.start({}), Start::first);
    EXPECT_NE(other.address(), desktop.address());
}

// Whatever takes the place of the old lock file, whatever the folder's mode, and whatever is
// removed while the first window runs, a second start finds the first and no second window
// opens.
TEST_F(InstanceChannelTest, NothingInTheSettingsFolderLetsASecondWindowIn) {
    const fs::path lock = "instance.lock";
    const struct {
        const char* what;
        std::function<void(const fs::path&)> before;  // with the folder, before the first start
        std::function<void(const fs::path&)> during;  // while the first runs
    } cases[] = {
        {"a folder", [&](const fs::path& f) { fs::create_directory(f / lock); }, {}},
        {"a link to a file",
         [&](const fs::path& f) {
             std::ofstream(f / "target") << "x";
             fs::create_symlink(f / "target", f / lock);
         },
         {}},
        {"a dangling link",
         [&](const fs::path& f) { fs::create_symlink(f / "nowhere", f / lock); },
         {}},
        {"a FIFO",
         [&](const fs::path& f) { ASSERT_EQ(::mkfifo((f / lock).c_str(), 0600), 0); },
         {}},
        {"a file nobody may open",
         [&](const fs::path& f) {
             std::ofstream(f / lock) << "x";
             fs::permissions(f / lock, fs::perms::none);
         },
         {}},
        {"a read-only settings folder",
         [](const fs::path& f) {
             fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec);
         },
         {}},
        {"the lock file deleted while the first runs",
         [&](const fs::path& f) { std::ofstream(f / lock) << "x"; },
         [&](const fs::path& f) { fs::remove(f / lock); }},
        {"the settings folder emptied while the first runs",
         [&](const fs::path& f) { std::ofstream(f / "settings.json") << "{}"; },
         [](const fs::path& f) {
             for (const auto& entry : fs::directory_iterator(f)) {
                 fs::remove_all(entry.path());
             }
         }},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path settings = path("case") / std::to_string(row++);
        fs::create_directories(settings);
        c.before(settings);
        InstanceChannel first(settings);
        ASSERT_EQ(first.start({}), Start::first);
        if (c.during) {
            c.during(settings);
        }
        const std::vector<fs::path> files{"/music/" + std::to_string(row) + ".tessaluvine"};
        auto second = startLater(settings, files);
        EXPECT_EQ(received(first, &second), files);
        fs::permissions(settings, fs::perms::owner_all);
    }
}

TEST_F(InstanceChannelTest, AStartThatCannotClaimItsSettingsSaysItCannotTell) {
    std::ofstream(path("file")) << "not a folder";
    InstanceChannel start(path("file") / "settings");
    EXPECT_EQ(start.start({"/music/a.tessaluvine"}, 2'000), Start::undecided);
    EXPECT_EQ(start.problem(), ENOTDIR);
    EXPECT_FALSE(start.listening());
}

TEST_F(InstanceChannelTest, MessagesThatAreTooLargeUnconfirmedOrNotPathsAreIgnored) {
    InstanceChannel running(path("settings"));
    ASSERT_EQ(running.start({}), Start::first);
    int emitted = 0;
    QObject::connect(&running, &InstanceChannel::filesReceived,
                     [&emitted](const std::vector<fs::path>&) { ++emitted; });
    const auto connected = [&running](QLocalSocket& socket) {
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        socket.connectToServer(running.address());
        return QTest::qWaitFor([&socket] { return socket.state() == QLocalSocket::ConnectedState; },
                               kHangGuardMs);
    };
    const auto answer = [](QLocalSocket& socket) {
        (void)QTest::qWaitFor([&socket] { return socket.bytesAvailable() > 0; }, kHangGuardMs);
        return socket.readAll();
    };
    {
        QLocalSocket flood;
        ASSERT_TRUE(connected(flood));
        flood.write(QByteArray(InstanceChannel::kMaxMessageBytes + 10, '/'));
        ASSERT_TRUE(QTest::qWaitFor(
            [&flood] { return flood.state() == QLocalSocket::UnconnectedState; }, kHangGuardMs))
            << "the flood is cut off";
    }
    {
        // A start that gave up waiting before it confirmed.
        QLocalSocket gaveUp;
        ASSERT_TRUE(connected(gaveUp));
        gaveUp.write(QByteArray("/music/late.tessaluvine\0\0", 25));
        EXPECT_EQ(answer(gaveUp), QByteArray("R"));
        gaveUp.abort();
    }
    QLocalSocket relative;
    ASSERT_TRUE(connected(relative));
    relative.write(QByteArray("relative/a.tessaluvine\0/abs/b.tessaluvine\0\0", 43));
    EXPECT_EQ(answer(relative), QByteArray("R"));
    relative.write("C");
    EXPECT_EQ(received(running), std::vector<fs::path>{"/abs/b.tessaluvine"});
    EXPECT_EQ(emitted, 1) << "only the confirmed hand-off is taken";
}

#ifdef TESS_INSTANCE_HOLDER
// A first window in a process of its own.
class Holder {
public:
    explicit Holder(const fs::path& settings) {
        process_.start(QStringLiteral(TESS_INSTANCE_HOLDER),
                       {QString::fromStdString(settings.string())});
    }
    ~Holder() {
        if (process_.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
            process_.kill();
            process_.waitForFinished(kHangGuardMs);
        }
    }
    // The lines it printed up to and including `last`.
    QByteArray linesThrough(const QByteArray& last) {
        while (!output_.contains(last + '\n') && process_.waitForReadyRead(kHangGuardMs)) {
            output_ += process_.readAllStandardOutput();
        }
        output_ += process_.readAllStandardOutput();
        const qsizetype end = output_.indexOf(last + '\n');
        if (end < 0) {
            return output_;
        }
        QByteArray lines = output_.left(end + last.size() + 1);
        output_.remove(0, lines.size());
        return lines;
    }
    void signal(int number) { ::kill(static_cast<pid_t>(process_.processId()), number); }
    bool ended() { return process_.waitForFinished(kHangGuardMs); }

private:
    QProcess process_;
    QByteArray output_;
};

// A stopped window takes nothing: the later start says it does not answer, and the files it gave
// up on are not opened behind its back once the window runs again.
TEST_F(InstanceChannelTest, AStoppedWindowDoesNotSwallowHandOffs) {
    const fs::path settings = path("settings");
    Holder first(settings);
    ASSERT_EQ(first.linesThrough("first"), "first\n");
    first.signal(SIGSTOP);

    InstanceChannel later(settings);
    EXPECT_EQ(later.start({"/music/unanswered.tessaluvine"}, 1'500), Start::unanswered);

    first.signal(SIGCONT);
    EXPECT_EQ(later.start({"/music/answered.tessaluvine"}, kHangGuardMs), Start::handedOff);
    EXPECT_EQ(first.linesThrough("."), "/music/answered.tessaluvine\n.\n");
}

TEST_F(InstanceChannelTest, TheClaimGoesWithTheRunThatHeldItHoweverItEnded) {
    const fs::path settings = path("settings");
    {
        Holder killed(settings);
        ASSERT_EQ(killed.linesThrough("first"), "first\n");
        InstanceChannel blocked(settings);
        EXPECT_EQ(blocked.start({}, kHangGuardMs), Start::handedOff);
        EXPECT_EQ(killed.linesThrough("."), ".\n");
        killed.signal(SIGKILL);
        ASSERT_TRUE(killed.ended());
    }
    InstanceChannel next(settings);
    EXPECT_EQ(next.start({}, 2'000), Start::first);
    EXPECT_TRUE(next.listening()) << "nothing of the killed run is left in the way";
}
#endif

}  // namespace
}  // namespace tess
