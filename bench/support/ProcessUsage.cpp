/*
 * Reads memory figures from the Linux /proc status file, and CPU times from getrusage and the
 * per-thread CPU clock. Each result is in bytes or seconds.
 */
#include "ProcessUsage.h"

#include <sys/resource.h>
#include <time.h>

#include <cstring>
#include <fstream>
#include <string>

namespace tess::bench {

std::int64_t procStatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            // The field is matched as a line prefix, including its colon. stoll skips the padding
            // and stops at " kB". For example, "VmRSS:   2048 kB" gives 2048 * 1024 = 2097152
            // bytes.
            return std::stoll(line.substr(std::strlen(field))) * 1024;
        }
    }
    return 0;
}

namespace {

// Adds user and system time, turning microseconds into seconds: 1 s plus 500000 µs gives 1.5.
double usageSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

double cpuSeconds() {
    return usageSeconds(RUSAGE_SELF);
}

double childCpuSeconds() {
    return usageSeconds(RUSAGE_CHILDREN);
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace tess::bench
