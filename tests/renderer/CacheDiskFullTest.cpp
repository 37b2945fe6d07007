// A process whose cache folder's disk fills while it builds shader programs keeps building them:
// the driver keeps its own cache on that disk all the same (its index, which it writes through a
// memory mapping, had every block allocated before the driver started, so no write into the
// mapping needs space the full disk cannot give: that would be SIGBUS), and our program cache
// stops writing after its first failure and says what it could not write.
//
// The child process starts as the application does (the shader cache policy first, then
// OpenGL) with its cache folder on a small file system of its own, which the test fills once
// the driver has kept the child's first programs. Mounting needs root; elsewhere the tests are
// skipped.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "renderer/DriverShaderCache.h"
#include "renderer/OffscreenGl.h"
#include "renderer/ProgramBinaryCache.h"
#include "renderer/ShaderCachePolicy.h"

namespace tess {
namespace {

namespace fs = std::filesystem;

// Programs the child builds once the disk is full: each has sources of its own, so the driver
// would store each anew.
constexpr int kBuildsAfterFill = 150;
// Programs the child may build before the driver has kept one (on its own thread): a guard
// against a driver that keeps nothing, counted in builds.
constexpr int kBuildsUntilKept = 500;
// Above the policy's floor, so that the caches stay on at start.
constexpr const char* kFileSystemSize = "size=80m";
// Too small for the driver's index.
constexpr const char* kTinyFileSystemSize = "size=1m";

// ---- The child --------------------------------------------------------------------------------

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Whether the parent has said the disk is full (a line on standard input).
bool told() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

// Entries the driver's cache holds in `folder` (its index and unfinished files aside).
int driverEntries(const fs::path& folder) {
    std::error_code error;
    int count = 0;
    for (fs::recursive_directory_iterator it(folder / DriverShaderCache::kLayoutFolder, error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        count += it->is_regular_file(error) && name != DriverShaderCache::kIndexName &&
                         !name.ends_with(".tmp")
                     ? 1
                     : 0;
    }
    return count;
}

GLuint compiled(QOpenGLExtraFunctions& gl, GLenum stage, const std::string& source) {
    const GLuint shader = gl.glCreateShader(stage);
    const char* text = source.c_str();
    gl.glShaderSource(shader, 1, &text, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

// Builds a program of its own sources and keeps its binary in the program cache.
bool buildAndKeep(QOpenGLExtraFunctions& gl, ProgramBinaryCache& cache, int n) {
    const std::string vertex = "#version 330 core\nvoid main() { gl_Position = vec4(" +
                               std::to_string(n) + ".0 * 1e-9); }\n";
    const std::string fragment =
        "#version 330 core\nout vec4 colour;\nuniform float t;\nvoid main() {\n  float x = t * " +
        std::to_string(n) + ".0;\n  for (int i = 0; i < 8; ++i) x = sin(x) + cos(1.1 * x);\n" +
        "  colour = vec4(x);\n}\n";
    const GLuint program = gl.glCreateProgram();
    const GLuint shaders[] = {compiled(gl, GL_VERTEX_SHADER, vertex),
                              compiled(gl, GL_FRAGMENT_SHADER, fragment)};
    gl.glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    for (const GLuint shader : shaders) {
        gl.glAttachShader(program, shader);
    }
    gl.glLinkProgram(program);
    GLint linked = GL_FALSE;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    GLint length = 0;
    gl.glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    ProgramBinaryCache::Binary binary;
    binary.bytes.resize(static_cast<std::size_t>(std::max(length, 0)));
    GLenum format = 0;
    if (length > 0) {
        gl.glGetProgramBinary(program, length, nullptr, &format, binary.bytes.data());
        binary.format = format;
        cache.store(cache.key({vertex, fragment}), binary);
    }
    for (const GLuint shader : shaders) {
        gl.glDeleteShader(shader);
    }
    gl.glDeleteProgram(program);
    return linked == GL_TRUE;
}

int runChild(int argc, char** argv) {
    // As the application's entry does, before anything else.
    ShaderCachePolicy::applyAtStart();
    QGuiApplication app(argc, argv);
    QOpenGLContext context;
    context.setFormat(rendererSurfaceFormat());
    QOffscreenSurface surface;
    surface.setFormat(rendererSurfaceFormat());
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface)) {
        say("no context");
        return 2;
    }
    QOpenGLExtraFunctions& gl = *context.extraFunctions();
    GLint formats = 0;
    gl.glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    say("binary formats " + std::to_string(formats));
    const auto folder = ProgramBinaryCache::defaultFolder();
    if (!folder) {
        say("program cache off");
        return 2;
    }
    ProgramBinaryCache cache(*folder, reinterpret_cast<const char*>(gl.glGetString(GL_RENDERER)));
    const char* driverFolder = std::getenv(DriverShaderCache::kFolderVariable);
    say(std::string("driver cache ") + (driverFolder != nullptr ? driverFolder : "unset"));
    int builds = 0;
    std::optional<int> filledAt;
    bool kept = false;
    bool reported = false;
    while (!filledAt || builds < *filledAt + kBuildsAfterFill) {
        if (!buildAndKeep(gl, cache, builds)) {
            say("link failed");
            return 2;
        }
        ++builds;
        if (!kept && driverFolder != nullptr && driverEntries(driverFolder) > 0) {
            kept = true;
            say("built, the driver kept " + std::to_string(driverEntries(driverFolder)));
        }
        if (!kept && builds == kBuildsUntilKept) {
            say("the driver kept nothing on disk");
            return 2;
        }
        if (!filledAt && told()) {
            filledAt = builds;
        }
        if (!reported && cache.writeFailure()) {
            reported = true;
            say("could not write: " + cache.writeFailure()->message);
        }
    }
    say("built after the disk filled: " + std::to_string(builds - *filledAt));
    return 0;
}

// ---- The test ---------------------------------------------------------------------------------

// A small file system of its own at `folder`, unmounted when this goes.
class SmallFileSystem {
public:
    SmallFileSystem(const fs::path& folder, const char* size) : folder_(folder) {
        fs::create_directories(folder_);
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size) != 0) {
            error_ = std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallFileSystem() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }

    // Writes a file until the disk is full; true when it filled.
    bool fill() const {
        const int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            return false;
        }
        const std::vector<char> block(1 << 20, 'x');
        ssize_t put = 0;
        do {
            put = ::write(fd, block.data(), block.size());
        } while (put > 0 || (put < 0 && errno == EINTR));
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }

private:
    fs::path folder_;
    bool mounted_ = false;
    std::string error_;
};

// Reads the child's lines until one starts with `prefix` (or the child ends).
std::optional<QString> lineStarting(QProcess& child, const QString& prefix, QString& seen) {
    while (true) {
        while (child.canReadLine()) {
            const QString line = QString::fromUtf8(child.readLine()).trimmed();
            seen += line + QLatin1Char('\n');
            if (line.startsWith(prefix)) {
                return line;
            }
        }
        // A deadline only against a hang; progress is counted in lines.
        if (child.state() == QProcess::NotRunning || !child.waitForReadyRead(300000)) {
            return std::nullopt;
        }
    }
}

TEST(CacheDiskFull, AProcessWhoseCacheDiskFillsKeepsBuildingAndSaysWhatItCouldNotWrite) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const fs::path cacheFolder = fs::path(home.path().toStdString()) / "cache";
    const SmallFileSystem disk(cacheFolder, kFileSystemSize);
    if (!disk.mounted()) {
        GTEST_SKIP() << "A small file system cannot be mounted here (" << disk.error()
                     << "); mounting one needs root.";
    }

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), QString::fromStdString(cacheFolder));
    // Whatever the environment says of the driver's cache, the policy decides where it lives.
    environment.insert(
        QString::fromLatin1(DriverShaderCache::kFolderVariable),
        QString::fromStdString(home.path().toStdString() + "/not-on-the-small-disk"));
    for (const char* name : {"MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.remove(QString::fromLatin1(ProgramBinaryCache::kOffVariable));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
    ASSERT_TRUE(child.waitForStarted());

    QString seen;
    const auto formats = lineStarting(child, QStringLiteral("binary formats "), seen);
    ASSERT_TRUE(formats) << seen.toStdString();
    EXPECT_NE(*formats, QStringLiteral("binary formats 0"))
        << "without program binaries our own cache cannot keep a program";
    const auto driver = lineStarting(child, QStringLiteral("driver cache "), seen);
    ASSERT_TRUE(driver) << seen.toStdString();
    EXPECT_EQ(driver->mid(13).toStdString(), (cacheFolder / "Tessaluvine" / "driver").string());
    ASSERT_TRUE(lineStarting(child, QStringLiteral("built, the driver kept "), seen))
        << seen.toStdString();

    ASSERT_TRUE(disk.fill());
    child.write("filled\n");
    const auto failure = lineStarting(child, QStringLiteral("could not write: "), seen);
    const auto after = lineStarting(child, QStringLiteral("built after the disk filled: "), seen);
    child.waitForFinished(300000);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << seen.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << seen.toStdString();
    ASSERT_TRUE(after) << seen.toStdString();
    ASSERT_TRUE(failure) << seen.toStdString();
    EXPECT_TRUE(failure->contains(QStringLiteral(".bin\u201D: ") +
                                  QString::fromUtf8(std::strerror(ENOSPC))))
        << failure->toStdString();
}

TEST(CacheDiskFull, TheDriversIndexIsNotMadeOnADiskWithoutRoomForIt) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const fs::path cacheFolder = fs::path(home.path().toStdString()) / "cache";
    const SmallFileSystem disk(cacheFolder, kTinyFileSystemSize);
    if (!disk.mounted()) {
        GTEST_SKIP() << "A small file system cannot be mounted here (" << disk.error()
                     << "); mounting one needs root.";
    }
    const fs::path folder = cacheFolder / "Tessaluvine" / "driver";
    const auto failure = DriverShaderCache::prepare(folder);
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find(std::strerror(ENOSPC)), std::string::npos) << *failure;
}

}  // namespace
}  // namespace tess

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0) {
        return tess::runChild(1, argv);
    }
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
