// Per-frame costs of the visual model: building each procedural geometry mesh (against a memcpy
// of the same bytes, measured in the same run) and the catalogue lookups the renderer and the
// library call per frame or per listed scene, which must not allocate.

#include "visuals/NativeEffects.h"
#include "visuals/OriginalGeometry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {
// Process-wide count of allocations, read before and after a measured stretch; only the difference
// between two readings means anything.
std::atomic<long long> allocations{0};
}  // namespace

// Counts every allocation of the process, so a benchmark can show that a call allocates nothing.
void* operator new(std::size_t size) {
    // Relaxed ordering is enough, because the counter is only summed and never used to order other
    // memory.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would throw here; asking for one byte keeps new's promise
    // of a distinct pointer for a zero size.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    // Throwing keeps the standard contract, so callers that catch bad_alloc still see it.
    throw std::bad_alloc();
}
// Both deletes free, pairing with the malloc above, and the sized form ignores its size. Array new
// and delete are not replaced, but their default versions go through these, so they are counted
// too.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using tess::NativeEffects;
using tess::OriginalGeometry;

// Fixed input, so every run builds the same meshes: 32 bands in [0, 1]. Band 0 is 0.5, and band 2
// is 0.5 + 0.5·sin(1.4) ≈ 0.99.
std::vector<float> spectrum() {
    std::vector<float> bands(32);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        bands[i] = 0.5f + 0.5f * std::sin(static_cast<float>(i) * 0.7f);
    }
    return bands;
}

// Vertices times the vertex size plus 32-bit indices. If a vertex took 32 bytes, 1000 vertices and
// 3000 indices would give 32000 + 12000 = 44000 bytes.
std::size_t meshBytes(OriginalGeometry::Scene scene) {
    const auto shape = OriginalGeometry::shape(scene);
    return shape.vertexCount * sizeof(tess::OriginalVertex) +
           shape.indexCount * sizeof(std::uint32_t);
}

void BM_Geometry(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const auto bands = spectrum();
    OriginalGeometry::Builder builder;
    float t = 0;
    builder.make(scene, t, bands);  // warm the buffers
    // Counting starts only after the warm-up, so buffers sized on the first call do not show as
    // per-frame allocations.
    const long long before = allocations.load();
    for (auto _ : state) {
        // Each iteration advances one frame at 60 fps, so the mesh changes from call to call the
        // way a playing scene does.
        t += 1.0f / 60.0f;
        benchmark::DoNotOptimize(builder.make(scene, t, bands).vertices.data());
    }
    // kAvgIterations divides the count by the iterations, which gives allocations per built mesh.
    state.counters["allocs/call"] = benchmark::Counter(
        static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
    state.SetLabel(
        std::string(OriginalGeometry::title(static_cast<OriginalGeometry::Scene>(scene))));
}
// Scenes 15 to 21, seven runs. BM_MemcpyReference uses the same range, so each build time has a
// copy time of the same mesh beside it.
BENCHMARK(BM_Geometry)->DenseRange(15, 21)->Unit(benchmark::kMicrosecond);

void BM_MemcpyReference(benchmark::State& state) {
    const std::size_t bytes = meshBytes(static_cast<OriginalGeometry::Scene>(state.range(0)));
    std::vector<char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        // ClobberMemory keeps the optimizer from dropping a copy whose result is never read.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * bytes));
}
BENCHMARK(BM_MemcpyReference)->DenseRange(15, 21)->Unit(benchmark::kMicrosecond);

template <typename Lookup>
void lookupLoop(benchmark::State& state, Lookup lookup) {
    const long long before = allocations.load();
    long long calls = 0;
    for (auto _ : state) {
        // Indices from -2 to count + 3 take in two below and four above the catalogue, so each
        // pass makes count + 6 calls and out-of-range lookups are measured and checked for
        // allocations too.
        for (int i = -2; i < NativeEffects::count + 4; ++i) {
            benchmark::DoNotOptimize(lookup(i));
            ++calls;
        }
    }
    // Divided by the calls rather than the iterations, since each iteration makes count + 6
    // lookups.
    state.counters["allocs/call"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(calls);
}

void BM_Effect(benchmark::State& state) {
    lookupLoop(state, NativeEffects::effect);
}
void BM_Resolved(benchmark::State& state) {
    lookupLoop(state, NativeEffects::resolved);
}
void BM_Category(benchmark::State& state) {
    lookupLoop(state, NativeEffects::category);
}
BENCHMARK(BM_Effect);
BENCHMARK(BM_Resolved);
BENCHMARK(BM_Category);

// Median of `runs` timings of `work`, in microseconds.
template <typename Work>
double medianMicroseconds(int runs, Work work) {
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(runs));
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        work(r);
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    // nth_element places only the middle element. With 301 runs that is index 150, the exact
    // median of an odd count; runs must be at least 1, or the index reads past an empty vector.
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[static_cast<std::size_t>(runs / 2)];
}

void summary() {
    const auto bands = spectrum();
    std::printf("\nMedian per call over 301 calls (reference: memcpy of the mesh's bytes)\n");
    std::printf("%-18s %10s %12s %8s %12s\n", "scene", "build us", "memcpy us", "ratio",
                "allocs/100");
    for (const auto scene : OriginalGeometry::allScenes()) {
        OriginalGeometry::Builder builder;
        // Warms this scene's own builder, so the counted calls below reuse its buffers.
        builder.make(static_cast<int>(scene), 0, bands);
        const long long before = allocations.load();
        // A hundred counted calls, which is the figure the allocs/100 column prints.
        for (int r = 0; r < 100; ++r) {
            builder.make(static_cast<int>(scene), static_cast<float>(r) / 60.0f, bands);
        }
        const long long allocs = allocations.load() - before;
        const double build = medianMicroseconds(301, [&](int r) {
            benchmark::DoNotOptimize(
                builder.make(static_cast<int>(scene), static_cast<float>(r) / 60.0f, bands)
                    .vertices.data());
        });
        const std::size_t bytes = meshBytes(scene);
        std::vector<char> from(bytes, 1), to(bytes);
        const double copy = medianMicroseconds(301, [&](int) {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::ClobberMemory();
        });
        // The ratio is build time over copy time, so 12.0 means building a mesh costs as much as
        // twelve copies of its bytes.
        std::printf("%-18s %10.1f %12.2f %8.1f %12lld\n",
                    std::string(OriginalGeometry::title(scene)).c_str(), build, copy, build / copy,
                    allocs);
    }
    long long before = allocations.load();
    // Summing every result into sink and passing it to DoNotOptimize keeps the lookups from being
    // removed.
    long long sink = 0;
    for (int i = -2; i < NativeEffects::count + 4; ++i) {
        sink += NativeEffects::effect(i) ? 1 : 0;
        sink += NativeEffects::resolved(i);
        sink += static_cast<long long>(NativeEffects::category(i).size());
    }
    benchmark::DoNotOptimize(sink);
    std::printf("\nAllocations in %d calls each of effect, resolved and category: %lld\n",
                NativeEffects::count + 6, allocations.load() - before);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after the library's report, so its table prints below the benchmark results.
    summary();
    return 0;
}
