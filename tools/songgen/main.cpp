// songgen: renders the built-in song to a WAVE file (see README.md).

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "Master.h"
#include "PcmOutput.h"
#include "Score.h"
#include "SongRenderer.h"

namespace {

using namespace tess::songgen;

// Command-line settings. Without `--bars` the whole song is rendered, `seed` starts at
// kDefaultSeed, and `master` keeps MasterSettings' defaults unless `--target-lufs` or
// `--ceiling-dbtp` replace a field.
struct Options {
    std::string output;
    SampleFormat format = SampleFormat::Float32;
    std::optional<BarRange> bars;
    std::uint64_t seed = kDefaultSeed;
    MasterSettings master;
    bool unmastered = false;
    bool printSections = false;
};

constexpr const char* kUsage =
    "usage: songgen --output FILE.wav [--format f32|s16] [--bars FIRST:END] [--seed N]\n"
    "               [--target-lufs X] [--ceiling-dbtp X] [--unmastered]\n"
    "       songgen --sections\n";

// Succeeds only when from_chars reads the whole text without error. For example, "12x" stops at
// 'x' and fails, and an empty string fails too.
template <class T>
bool parseNumber(std::string_view text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Splits "FIRST:END" at the first colon. The end bar must be greater than the first bar, and the
// first bar must not be negative. "16:18" gives bars 16 and 17, while "3:3", "-1:4" and "1:2:3"
// (the right side "2:3" is not read whole) are all rejected.
bool parseBars(std::string_view text, BarRange& range) {
    const auto colon = text.find(':');
    return colon != std::string_view::npos && parseNumber(text.substr(0, colon), range.firstBar) &&
           parseNumber(text.substr(colon + 1), range.endBar) && range.firstBar >= 0 &&
           range.endBar > range.firstBar;
}

// Returns nullopt on an unknown flag, a flag missing its value, or a value that does not parse;
// main then prints the usage. A repeated flag simply overwrites the earlier value.
std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const std::string_view value = hasValue ? argv[i + 1] : "";
        bool ok = true;
        if (arg == "--unmastered") {
            options.unmastered = true;
            continue;
        }
        if (arg == "--sections") {
            options.printSections = true;
            continue;
        }
        // Every remaining flag takes the next argument as its value, even if that argument starts
        // with "--"; a value flag given last fails here.
        if (!hasValue)
            return std::nullopt;
        // Skips the value so the loop does not read it as a flag.
        ++i;
        if (arg == "--output") {
            options.output = value;
        } else if (arg == "--format") {
            ok = value == "f32" || value == "s16";
            // Any value other than "s16" maps to Float32, but an unrecognised value has already
            // set `ok` to false above.
            options.format = value == "s16" ? SampleFormat::Int16 : SampleFormat::Float32;
        } else if (arg == "--bars") {
            BarRange range{};
            ok = parseBars(value, range);
            options.bars = range;
        } else if (arg == "--seed") {
            ok = parseNumber(value, options.seed);
        } else if (arg == "--target-lufs") {
            ok = parseNumber(value, options.master.targetLufs);
        } else if (arg == "--ceiling-dbtp") {
            ok = parseNumber(value, options.master.ceilingDbtp);
        } else {
            ok = false;
        }
        if (!ok)
            return std::nullopt;
    }
    // An output path is required unless only the section listing is asked for.
    if (options.output.empty() && !options.printSections)
        return std::nullopt;
    return options;
}

// Prints the tempo line, then one line per section. The end bar is shown inclusively (firstBar +
// bars - 1), and the start is shown both in seconds and as the frame from frameOfBeat.
void printSections(const Score& score) {
    std::printf("tempo %.1f BPM, bar %.3f s, %d bars, %.3f s, %" PRId64 " frames at %d Hz\n",
                score.bpm, score.secondsPerBeat() * Score::kBeatsPerBar, score.totalBars(),
                score.durationSeconds(), score.totalFrames(), Score::kSampleRate);
    for (const Section& s : score.sections) {
        const double start = s.firstBar * Score::kBeatsPerBar * score.secondsPerBeat();
        std::printf("%-12s bars %2d-%2d  %7.3f s  frame %" PRId64 "\n", s.name.c_str(), s.firstBar,
                    s.firstBar + s.bars - 1, start,
                    score.frameOfBeat(s.firstBar * Score::kBeatsPerBar));
    }
}

}  // namespace

// Exit codes: 2 for bad arguments, 1 when the file cannot be written, 0 otherwise. Steps run in
// order: compose, optionally list sections, render, master, write.
int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const Score score = composeScore();
    if (options->printSections) {
        printSections(score);
        // `--sections` on its own stops after the listing; given together with `--output`, the
        // song is still rendered.
        if (options->output.empty())
            return 0;
    }
    const BarRange range = options->bars.value_or(BarRange{0, score.totalBars()});
    StereoBuffer mix = renderMix(score, range, options->seed);
    if (!options->unmastered) {
        // Mastering changes `mix` in place before it is written. The report goes to stderr, so
        // stdout holds only the section listing.
        const MasterReport report = master(mix, options->master);
        std::fprintf(stderr,
                     "master gain %+.2f dB, loudness %.2f LUFS, true peak %.2f dBTP, "
                     "limiter up to %.2f dB\n",
                     report.gainDb, report.integratedLufs, report.truePeakDbtp,
                     report.maxGainReductionDb);
    }
    // writeWav returns an error message on failure and an empty optional on success.
    if (const auto error = writeWav(options->output, mix, options->format)) {
        std::fprintf(stderr, "songgen: %s\n", error->c_str());
        return 1;
    }
    return 0;
}
