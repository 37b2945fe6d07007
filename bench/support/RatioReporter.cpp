/*
 * Records each reported run's time, time unit and counters under its result name while the console
 * output goes on as usual. At the end it prints each configured pair as a ratio of result to
 * reference.
 */
#include "RatioReporter.h"

#include <cstdio>
#include <utility>

namespace tess::bench {

RatioReporter::RatioReporter(std::vector<Ratio> ratios, std::vector<CounterRatio> counterRatios)
    : ratios_(std::move(ratios)), counterRatios_(std::move(counterRatios)) {}

namespace {

// With --benchmark_repetitions a result is its median, which the library reports after the
// repetitions themselves; without them, the one run.
std::string resultName(const benchmark::BenchmarkReporter::Run& run) {
    if (run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate &&
        run.aggregate_name == "median") {
        return run.run_name.str();
    }
    return run.benchmark_name();
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const auto& run : runs) {
        const std::string name = resultName(run);
        // A later run with the same name overwrites an earlier one. The adjusted time is in the
        // run's own unit, so a pair divides correctly only when both results use the same unit.
        times_[name] = run.GetAdjustedRealTime();
        units_[name] = benchmark::GetTimeUnitString(run.time_unit);
        for (const auto& [counter, value] : run.counters) {
            counters_[name][counter] = value.value;
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize() {
    // Runs the console's own closing first, so the ratio lines come after the full table.
    ConsoleReporter::Finalize();
    for (const auto& [name, reference, note] : ratios_) {
        const auto time = times_.find(name);
        const auto base = times_.find(reference);
        // Pairs with a missing side or a non-positive reference are skipped rather than divided.
        if (time == times_.end() || base == times_.end() || base->second <= 0) {
            continue;
        }
        // For example, 0.300 µs against a 1.500 µs reference prints as 0.20 x.
        std::printf("%-22s %9.3f %s = %6.2f x %s (%s)\n", name.c_str(), time->second,
                    units_[name].c_str(), time->second / base->second, reference.c_str(),
                    note.c_str());
    }
    for (const auto& [name, reference, counter, note] : counterRatios_) {
        const auto value = counterOf(name, counter);
        const auto base = counterOf(reference, counter);
        if (!value || !base || *base <= 0) {
            continue;
        }
        std::printf("%-22s %9.3f %s = %6.2f x %s (%s)\n", name.c_str(), *value, counter.c_str(),
                    *value / *base, reference.c_str(), note.c_str());
    }
}

// Returns nothing when either the result or its counter was never reported.
std::optional<double> RatioReporter::counterOf(const std::string& name,
                                               const std::string& counter) const {
    const auto run = counters_.find(name);
    if (run == counters_.end()) {
        return std::nullopt;
    }
    const auto value = run->second.find(counter);
    if (value == run->second.end()) {
        return std::nullopt;
    }
    return value->second;
}

}  // namespace tess::bench
