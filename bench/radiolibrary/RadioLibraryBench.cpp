// Two figures of the radio library, each beside a reference of the same run:
// - a 50 MB song downloaded from the loopback HTTPS server and verified while it streams
//   (SHA-256 and size), against `sha256sum` of the same file (target: at least 0.8 of its
//   throughput), with the peak memory the download adds (target: under 4 MB); the same song
//   verified and cached from a local library folder shows the verification without the network;
// - importing a folder of 200 small songs, against copying it with `cp -r` (target: at most 3x).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "LoopbackHttpsServer.h"
#include "ProcessUsage.h"
#include "RadioTestSupport.h"
#include "RatioReporter.h"
#include "radiolibrary/PersonalMusicImport.h"
#include "radiolibrary/RadioLibrary.h"
#include "radiolibrary/Sha256.h"

namespace {

namespace fs = std::filesystem;
using tess::testing::LoopbackHttpsServer;

constexpr std::int64_t kSongBytes = 50'000'000;
constexpr int kImportFiles = 200;

fs::path benchFolder() {
    static const fs::path folder = [] {
        const fs::path path = fs::temp_directory_path() / "tess-radiolibrary-bench";
        fs::remove_all(path);
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

struct Song {
    fs::path file;
    tess::RadioTrack track;
};

const Song& song() {
    static const Song made = [] {
        Song s;
        s.file = benchFolder() / "song.m4a";
        std::mt19937_64 random(7);
        std::string bytes(static_cast<std::size_t>(kSongBytes), '\0');
        for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            const std::uint64_t value = random();
            std::memcpy(bytes.data() + i, &value, 8);
        }
        std::ofstream(s.file, std::ios::binary).write(bytes.data(), kSongBytes);
        s.track = tess::testing::trackFor("song.m4a", bytes);
        return s;
    }();
    return made;
}

LoopbackHttpsServer& server() {
    static LoopbackHttpsServer instance;
    static const bool ready = [] {
        LoopbackHttpsServer::Reply reply;
        reply.file = song().file;
        instance.serve("/song.m4a", reply);
        return true;
    }();
    (void)ready;
    return instance;
}

void runQuietly(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    process.waitForFinished(-1);
    if (process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
    }
}

void sha256sumReference(benchmark::State& state) {
    const Song& s = song();
    for (auto _ : state) {
        runQuietly("sha256sum", {QString::fromStdString(s.file.string())});
    }
    state.SetBytesProcessed(state.iterations() * kSongBytes);
}
BENCHMARK(sha256sumReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// One verified caching of the song per iteration, from `catalog`'s folder or server.
void cacheSong(benchmark::State& state, const QUrl& catalog) {
    const Song& s = song();
    const fs::path cache = benchFolder() / "cache";
    tess::RadioLibrary library(tess::testing::libraryOptions(cache));
    std::int64_t peakExtra = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(cache);
        // The peak resident size starts over from what is resident now.
        std::ofstream("/proc/self/clear_refs") << "5";
        const std::int64_t before = tess::bench::procStatusBytes("VmRSS:");
        state.ResumeTiming();
        const auto result = tess::testing::await<QUrl>(
            [&](auto done) { return library.localAudio(s.track, catalog, done); });
        state.PauseTiming();
        peakExtra = std::max(peakExtra, tess::bench::procStatusBytes("VmHWM:") - before);
        if (!result) {
            state.SkipWithError(tess::describe(result.error()).c_str());
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kSongBytes);
    state.counters["peak_extra_MB"] = static_cast<double>(peakExtra) / 1e6;
}

void downloadAndVerify(benchmark::State& state) {
    cacheSong(state, server().url("/catalog.json"));
}
BENCHMARK(downloadAndVerify)->Unit(benchmark::kMillisecond)->UseRealTime();

void verifyLocalSong(benchmark::State& state) {
    cacheSong(state, tess::testing::fileUrl(benchFolder() / "catalog.json"));
}
BENCHMARK(verifyLocalSong)->Unit(benchmark::kMillisecond)->UseRealTime();

fs::path importSource() {
    static const fs::path folder = [] {
        const fs::path path = benchFolder() / "music";
        for (int i = 0; i < kImportFiles; ++i) {
            tess::testing::writeSong(path / ("song " + std::to_string(i) + ".wav"), 0.5, i);
        }
        return path;
    }();
    return folder;
}

void copyFolderReference(benchmark::State& state) {
    const fs::path source = importSource();
    const fs::path target = benchFolder() / "copied";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        state.ResumeTiming();
        runQuietly("cp", {"-r", QString::fromStdString(source.string()),
                          QString::fromStdString(target.string())});
    }
    state.counters["files"] = kImportFiles;
}
BENCHMARK(copyFolderReference)->Unit(benchmark::kMillisecond)->UseRealTime();

void importFolder(benchmark::State& state) {
    const fs::path source = importSource();
    const fs::path root = benchFolder() / "PersonalRadio";
    const tess::CancelToken cancel;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root);
        state.ResumeTiming();
        const auto imported = tess::PersonalMusicImport::importFolder(source, root, cancel);
        if (!imported || imported->skipped != 0) {
            state.SkipWithError("the import failed");
        }
    }
    state.counters["files"] = kImportFiles;
}
BENCHMARK(importFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The loopback server's certificate and the test authority.
    ::setenv("TESS_TEST_FIXTURES", TESS_FIXTURES, 0);
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Times against their references: a throughput of at least 0.8 of sha256sum's is a time of at
    // most 1.25 x its time.
    tess::bench::RatioReporter reporter({
        {"downloadAndVerify/real_time", "sha256sumReference/real_time", "target at most 1.25 x"},
        {"verifyLocalSong/real_time", "sha256sumReference/real_time", "without the network"},
        {"importFolder/real_time", "copyFolderReference/real_time",
         std::to_string(kImportFiles) + " files, target at most 3 x"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(benchFolder());
    return 0;
}
