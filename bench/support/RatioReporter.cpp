#include "RatioReporter.h"

#include <cstdio>
#include <utility>

namespace tess::bench {

RatioReporter::RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const auto& run : runs) {
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        units_[run.benchmark_name()] = benchmark::GetTimeUnitString(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    for (const auto& [name, reference, note] : ratios_) {
        const auto time = times_.find(name);
        const auto base = times_.find(reference);
        if (time == times_.end() || base == times_.end() || base->second <= 0) {
            continue;
        }
        std::printf("%-22s %9.3f %s = %6.2f x %s (%s)\n", name.c_str(), time->second,
                    units_[name].c_str(), time->second / base->second, reference.c_str(),
                    note.c_str());
    }
}

}  // namespace tess::bench
