#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tess::bench {

// The console report, followed by each named result's time — or one of its counters — against its
// reference from the same run, so a figure means the same on a fast and a slow machine. Repeated
// runs (--benchmark_repetitions) are compared by their medians.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        std::string name;
        std::string reference;
        std::string note;  // the target, in words
    };

    // A counter the benchmarks set (CPU seconds, memory, ...) compared instead of the time.
    struct CounterRatio {
        std::string name;
        std::string reference;
        std::string counter;
        std::string note;  // the target, in words
    };

    explicit RatioReporter(std::vector<Ratio> ratios, std::vector<CounterRatio> counterRatios = {});

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::optional<double> counterOf(const std::string& name, const std::string& counter) const;

    std::vector<Ratio> ratios_;
    std::vector<CounterRatio> counterRatios_;
    std::map<std::string, double> times_;
    std::map<std::string, std::string> units_;
    std::map<std::string, std::map<std::string, double>> counters_;
};

}  // namespace tess::bench
