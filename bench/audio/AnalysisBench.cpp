// Decoding and analysis figures, each printed with its ratio to a reference measured in the same
// run: ffmpeg's own decode of the same file, real time, or the stated budget. The main figure is
// CPU time (this process's, and a command's it ran), which another program on the machine does
// not change; wall time is printed beside it.
//
// usage: audio_analysis_bench [--long] [google benchmark options]
//   --long  also decodes and analyses a generated two-hour song (takes a few minutes).

#include "ProcessUsage.h"
#include "audio/AudioDecoder.h"
#include "audio/SoundtrackAnalyzer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// What a call cost: the CPU time of this process and of the commands it ran meanwhile, and the
// wall time.
struct Cost {
    double cpu = 0.0;
    double wall = 0.0;

    Cost per(double amount) const { return {cpu / amount, wall / amount}; }
};

double cpuSoFar() {
    return tess::bench::cpuSeconds() + tess::bench::childCpuSeconds();
}

template <class F>
Cost measure(F&& f) {
    const double cpu = cpuSoFar();
    const auto start = Clock::now();
    f();
    return {cpuSoFar() - cpu, seconds(start)};
}

// The medians of CPU and wall time, each on its own.
template <class F>
Cost medianCost(int runs, F&& f) {
    std::vector<double> cpu;
    std::vector<double> wall;
    for (int i = 0; i < runs; ++i) {
        const Cost cost = measure(f);
        cpu.push_back(cost.cpu);
        wall.push_back(cost.wall);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    return {cpu[cpu.size() / 2], wall[wall.size() / 2]};
}

long rssAnonKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("RssAnon:", 0) == 0) {
            return std::stol(line.substr(8));
        }
    }
    return 0;
}

// Samples RssAnon while it lives and keeps the peak.
class PeakSampler {
public:
    PeakSampler()
        : thread_([this] {
              while (!stop_) {
                  peak_ = std::max(peak_.load(), rssAnonKb());
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          }) {}
    ~PeakSampler() { finish(); }
    long finish() {
        if (thread_.joinable()) {
            stop_ = true;
            thread_.join();
        }
        return std::max(peak_.load(), rssAnonKb());
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<long> peak_{0};
    std::thread thread_;
};

// A stereo MP3 with a beat: bass thumps twice a second, a hi-hat between them, a chord under it.
fs::path makeSong(const fs::path& folder, int minutes) {
    const fs::path path = folder / ("bench-" + std::to_string(minutes) + "min.mp3");
    if (fs::exists(path)) {
        return path;
    }
    const std::string expr =
        "0.6*sin(2*PI*55*t)*exp(-10*mod(t\\,0.5))+0.15*random(0)*exp(-40*mod(t+0.25\\,0.5))"
        "+0.1*sin(2*PI*220*t)+0.08*sin(2*PI*330*t)";
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i \"aevalsrc=" + expr + "|" +
                                expr + ":s=44100:d=" + std::to_string(minutes * 60) +
                                "\" -c:a libmp3lame -b:a 192k \"" + path.string() + "\"";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "could not generate %s with ffmpeg\n", path.c_str());
        std::exit(1);
    }
    return path;
}

Cost ffmpegDecode(const fs::path& file) {
    const std::string command =
        "ffmpeg -nostdin -v quiet -i \"" + file.string() + "\" -f f32le -y /dev/null";
    return medianCost(3, [&] {
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "ffmpeg failed\n");
        }
    });
}

std::shared_ptr<tess::SoundtrackAnalyzer> gAnalyzer;

void BM_Frame(benchmark::State& state) {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> time(0.0, gAnalyzer->duration());
    for (auto _ : state) {
        auto f = gAnalyzer->frame(time(random), 0, gAnalyzer->duration());
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_Frame)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_Pcm1024(benchmark::State& state) {
    std::mt19937 random(2);
    std::uniform_real_distribution<double> time(0.1, gAnalyzer->duration());
    for (auto _ : state) {
        auto w = gAnalyzer->pcm(time(random), 1024);
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_Pcm1024)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void report(const char* what, double value, const char* unit, double reference,
            const char* against) {
    std::printf("%-48s %10.3f %-4s  ratio %.3f (%s)\n", what, value, unit, value / reference,
                against);
}

// A time: CPU seconds and their ratio first, wall seconds and theirs beside.
void report(const char* what, Cost value, Cost reference, const char* against) {
    std::printf("%-48s %10.3f s CPU  ratio %.3f (%s)   wall %8.3f s  ratio %.3f\n", what, value.cpu,
                value.cpu / reference.cpu, against, value.wall, value.wall / reference.wall);
}

}  // namespace

int main(int argc, char** argv) {
    bool longSong = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--long") {
            longSong = true;
        } else {
            rest.push_back(argv[i]);
        }
    }
    const fs::path folder = fs::temp_directory_path() / "tess-audio-bench";
    fs::create_directories(folder);

    // Decode plus analysis against ffmpeg's decode of the same five-minute MP3.
    const fs::path song = makeSong(folder, 5);
    const Cost reference = ffmpegDecode(song);
    const Cost decodeOnly = medianCost(3, [&] { (void)tess::AudioDecoder::decode(song); });
    const Cost decodeAndAnalyse =
        medianCost(3, [&] { (void)tess::SoundtrackAnalyzer::open(song); });
    std::printf("five-minute 44.1 kHz stereo MP3 (%s), medians of 3\n", song.c_str());
    report("ffmpeg -f f32le /dev/null (reference)", reference, reference, "ffmpeg");
    report("our decode alone", decodeOnly, reference, "ffmpeg");
    report("our decode + analysis (budget 1.5)", decodeAndAnalyse, reference, "ffmpeg");

    // Analysis of samples already decoded, per minute of stereo audio.
    auto store = *tess::AudioDecoder::decode(song);
    const Cost analyse = medianCost(5, [&] { (void)tess::SoundtrackAnalyzer::analyze(store); });
    const double minutes = static_cast<double>(store->frames()) / store->sampleRate() / 60.0;
    report("analysis per minute of stereo (budget 0.1 s)", analyse.per(minutes), Cost{0.1, 0.1},
           "budget");
    gAnalyzer = *tess::SoundtrackAnalyzer::analyze(store);
    store.reset();

    // Private memory of an open ten-minute song.
    {
        const fs::path ten = makeSong(folder, 10);
        const long before = rssAnonKb();
        PeakSampler sampler;
        auto analyzer = tess::SoundtrackAnalyzer::open(ten);
        const long peak = sampler.finish();
        const long held = rssAnonKb();
        report("10-minute song: RssAnon held (budget 120 MB)", (held - before) / 1024.0, "MB",
               120.0, "budget");
        report("10-minute song: RssAnon peak while opening", (peak - before) / 1024.0, "MB", 120.0,
               "budget");
        std::printf("  (store %s)\n",
                    analyzer && (*analyzer)->store()->isDiskBacked() ? "disk-backed" : "in memory");
    }
    if (longSong) {
        const fs::path twoHours = makeSong(folder, 120);
        const long before = rssAnonKb();
        PeakSampler sampler;
        std::optional<tess::SoundtrackAnalyzer::Result> analyzer;
        // The CPU time includes the sampler's wakes, every 5 ms: little beside the analysis.
        const Cost took =
            measure([&] { analyzer.emplace(tess::SoundtrackAnalyzer::open(twoHours)); });
        const long peak = sampler.finish();
        report("2-hour song: RssAnon peak (budget 300 MB)", (peak - before) / 1024.0, "MB", 300.0,
               "budget");
        report("2-hour song: open + analysis time", took, Cost{7200.0, 7200.0}, "real time");
    }

    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    std::printf(
        "\nframe(at:) budget 20 us median, pcm 1024 frames budget 5 us (CPU: this "
        "thread's time):\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gAnalyzer.reset();
    return 0;
}
