#pragma once

#include <cstdint>

namespace tess::bench {

// A size field of /proc/self/status ("VmRSS:", "VmHWM:", ...) in bytes; 0 when it is absent.
std::int64_t procStatusBytes(const char* field);

// User and system CPU time this process has used so far.
double cpuSeconds();

// User and system CPU time of this process's children that have ended and been waited for.
double childCpuSeconds();

// CPU time the calling thread has used so far.
double threadCpuSeconds();

}  // namespace tess::bench
