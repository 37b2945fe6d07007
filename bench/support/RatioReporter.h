#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace tess::bench {

// The console report, followed by each named result's time against its reference from the
// same run, so a figure means the same on a fast and a slow machine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        std::string name;
        std::string reference;
        std::string note;  // the target, in words
    };

    explicit RatioReporter(std::vector<Ratio> ratios);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::vector<Ratio> ratios_;
    std::map<std::string, double> times_;
    std::map<std::string, std::string> units_;
};

}  // namespace tess::bench
