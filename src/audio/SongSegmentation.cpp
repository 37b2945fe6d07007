/*
 * Cuts a song into sections. It keeps attacks of strength 0.55 or more and estimates the tempo
 * from them: it autocorrelates a per-hop onset envelope over lags of 0.3–1.0 s, weighted toward a
 * 0.5 s period. It then picks the beat phase from a 64-bin histogram of where attacks fall within
 * that period. plan steps a grid of beats × period from the phase and snaps each grid point to the
 * nearest strong attack within 18% of a period. With too little material, the grid falls back to a
 * 0.5 s period from phase 0 and no bpm is reported.
 */
#include "audio/SongSegmentation.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tess {
namespace {

constexpr float kStrongAttack = 0.55f;

// The defaults stand when estimation gives up: a 0.5 s period, phase 0 and no bpm.
struct Tempo {
    double period = 0.5;
    double phase = 0;
    std::optional<double> bpm;
};

// Puts each attack's strength at its hop index, keeping the larger when two share a hop; negative
// and NaN times are skipped and times past the end land on the last hop. hops must be above 0.
std::vector<float> onsetEnvelope(const std::vector<Attack>& strong, std::size_t hops,
                                 double hopSeconds) {
    std::vector<float> envelope(hops, 0.0f);
    for (const Attack& a : strong) {
        const double position = a.time / hopSeconds;
        if (!(position >= 0)) {
            continue;
        }
        const auto index =
            static_cast<std::size_t>(std::min(position, static_cast<double>(hops - 1)));
        envelope[index] = std::max(envelope[index], a.strength);
    }
    return envelope;
}

// For each onset hop i, multiplies its strength by the strongest onset within two hops of i − lag,
// so slightly early or late beats still match. The sum is weighted by exp(−2·ln²(2·lag·hop)): at
// 10 ms hops, lag 50 gives 1 and lag 100 (1 s) gives about 0.38.
float lagScore(const std::vector<float>& o, std::size_t lag, double hopSeconds) {
    const std::size_t hops = o.size();
    if (lag >= hops) {
        return 0;
    }
    float sum = 0;
    for (std::size_t i = lag; i < hops; ++i) {
        if (!(o[i] > 0)) {
            continue;
        }
        // Clamps at 0 so the unsigned subtraction cannot wrap.
        const std::size_t from = i - lag >= 2 ? i - lag - 2 : 0;
        const std::size_t to = std::min(i - lag + 2, hops - 1);
        float best = 0;
        for (std::size_t k = from; k <= to; ++k) {
            best = std::max(best, o[k]);
        }
        sum += o[i] * best;
    }
    const double logPeriod = std::log(2.0 * static_cast<double>(lag) * hopSeconds);
    const double prior = std::exp(-2.0 * logPeriod * logPeriod);
    return sum * static_cast<float>(prior);
}

std::size_t bestPhaseBin(const std::vector<Attack>& strong, double period) {
    std::array<float, 64> histogram{};
    for (const Attack& a : strong) {
        const double x = a.time / period;
        const int c = static_cast<int>((x - std::floor(x)) * 64.0);
        const std::array<float, 5> weights = {a.strength, 2 * a.strength, 3 * a.strength,
                                              2 * a.strength, a.strength};
        for (int d = -2; d <= 2; ++d) {
            // Wraps neighbours around the period, so bin −1 becomes 63 and 64 becomes 0.
            const int bin = ((c + d) % 64 + 64) % 64;
            histogram[static_cast<std::size_t>(bin)] += weights[static_cast<std::size_t>(d + 2)];
        }
    }
    std::size_t best = 0;
    for (std::size_t b = 1; b < histogram.size(); ++b) {
        if (histogram[b] > histogram[best]) {
            best = b;
        }
    }
    return best;
}

Tempo estimateTempo(const std::vector<Attack>& strong, std::size_t hops, double hopSeconds,
                    double duration) {
    Tempo tempo;
    // Needs four strong attacks, at least 2 s of audio (a NaN duration fails too) and one hop.
    if (strong.size() < 4 || !(duration >= 2.0) || hops == 0) {
        return tempo;
    }
    const auto envelope = onsetEnvelope(strong, hops, hopSeconds);
    // At 10 ms hops this scans lags 30 to 100, periods of 0.3 to 1.0 s.
    const auto shortest = static_cast<std::size_t>(0.3 / hopSeconds);
    const auto longest = static_cast<std::size_t>(1.0 / hopSeconds);
    float bestScore = 0;
    std::size_t bestLag = 0;
    for (std::size_t lag = std::max<std::size_t>(shortest, 1); lag <= longest; ++lag) {
        const float score = lagScore(envelope, lag, hopSeconds);
        if (score > bestScore) {
            bestScore = score;
            bestLag = lag;
        }
    }
    // The best lag sets the period even when its score is too weak for a bpm, so the grid still
    // follows it.
    if (bestLag > 0) {
        tempo.period = static_cast<double>(bestLag) * hopSeconds;
    }
    if (!(bestScore > 1.0f)) {
        return tempo;
    }
    tempo.bpm = 60.0 / tempo.period;
    // Phase is the winning bin's share of a period, for example bin 16 of a 0.5 s period gives
    // 0.125 s.
    tempo.phase = tempo.period * static_cast<double>(bestPhaseBin(strong, tempo.period)) / 64.0;
    return tempo;
}

}  // namespace

SongSegmentation SongSegmentation::plan(const std::vector<Attack>& attacks, std::size_t hops,
                                        double hopSeconds, double duration, int beatsPerSection) {
    const int beats = std::max(1, beatsPerSection);
    std::vector<Attack> strong;
    std::copy_if(attacks.begin(), attacks.end(), std::back_inserter(strong),
                 [](const Attack& a) { return a.strength >= kStrongAttack; });
    const Tempo tempo = estimateTempo(strong, hops, hopSeconds, duration);

    SongSegmentation out;
    out.bpm = tempo.bpm;
    out.boundaries.push_back(0.0);
    // For example a 0.5 s period and 16 beats give 8 s sections and a tolerance of 0.09 s.
    const double section = tempo.period * beats;
    const double tolerance = 0.18 * tempo.period;
    // The first grid point is one section after the phase, and points stop 0.5 s before the end; a
    // NaN duration skips the loop. The search below requires `attacks` to be in ascending time, as
    // lower_bound does.
    for (double grid = tempo.phase + section; grid < duration - 0.5; grid += section) {
        // The nearest strong attack within the tolerance, the earliest of equally near ones.
        auto first = std::lower_bound(strong.begin(), strong.end(), grid - tolerance,
                                      [](const Attack& a, double t) { return a.time <= t; });
        double snapped = grid;
        double nearest = tolerance;
        for (auto it = first; it != strong.end() && it->time < grid + tolerance; ++it) {
            const double distance = std::abs(it->time - grid);
            // The strict comparison keeps the earlier of two equally near attacks and lets only
            // attacks strictly inside the tolerance replace the grid point.
            if (distance < nearest) {
                nearest = distance;
                snapped = it->time;
            }
        }
        // Drops any boundary within 0.5 s after the previous one, which keeps the list ascending.
        if (snapped > out.boundaries.back() + 0.5) {
            out.boundaries.push_back(snapped);
        }
    }
    out.boundaries.push_back(duration);
    return out;
}

}  // namespace tess
