/*
 * Implements the send effects and the chorus as single passes over a whole buffer, built from
 * small per-sample stages that each keep their own state. A circular DelayLine underlies Comb,
 * Allpass, the ping-pong echo and the chorus. ReverbChannel sums eight Comb outputs into a chain
 * of four Allpass stages. Every stage is constructed inside the call from zeros, so nothing
 * carries over between calls.
 */
#include "Effects.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "Score.h"
#include "StateVariableFilter.h"

namespace tess::songgen {
namespace {

constexpr double kRate = Score::kSampleRate;

class DelayLine {
public:
    // Length is the delay in samples: read() returns what write() stored that many writes earlier,
    // so in each step read must come before write.
    explicit DelayLine(std::size_t length) : buffer_(length, 0.0) {}

    double read() const { return buffer_[index_]; }
    void write(double x) {
        buffer_[index_] = x;
        index_ = (index_ + 1) % buffer_.size();
    }

    // A read `delay` samples behind the write position, linearly interpolated.
    double readAt(double delay) const {
        // Adding the buffer size keeps the position non-negative for any delay up to that size;
        // for example size 2048, index 10 and delay 529.2 give position 1528.8, so samples 1528
        // and 1529 are mixed 0.2 to 0.8.
        const double position =
            static_cast<double>(index_) - delay + static_cast<double>(buffer_.size());
        const double whole = std::floor(position);
        const double frac = position - whole;
        const auto i0 = static_cast<std::size_t>(whole) % buffer_.size();
        const auto i1 = (i0 + 1) % buffer_.size();
        return buffer_[i0] * (1.0 - frac) + buffer_[i1] * frac;
    }

private:
    std::vector<double> buffer_;
    std::size_t index_ = 0;
};

class OnePoleLowpass {
public:
    // The pole a = exp(-2π·cutoff/rate) is how much of the previous output survives each sample; a
    // higher cutoff gives a smaller a and a faster response.
    explicit OnePoleLowpass(double cutoffHz)
        : a_(std::exp(-2.0 * std::numbers::pi * cutoffHz / kRate)) {}
    double process(double x) {
        state_ = x * (1.0 - a_) + state_ * a_;
        return state_;
    }

private:
    double a_;
    double state_ = 0.0;
};

class Comb {
public:
    Comb(std::size_t length, double feedback, double damping)
        : line_(length), feedback_(feedback), damping_(damping) {}

    double process(double x) {
        const double out = line_.read();
        // The fed-back signal passes a one-pole low-pass with coefficient damping, so higher
        // damping darkens each repeat more, while feedback sets how slowly the comb rings out.
        store_ = out * (1.0 - damping_) + store_ * damping_;
        line_.write(x + store_ * feedback_);
        return out;
    }

private:
    DelayLine line_;
    double feedback_;
    double damping_;
    double store_ = 0.0;
};

class Allpass {
public:
    explicit Allpass(std::size_t length) : line_(length) {}

    double process(double x) {
        const double delayed = line_.read();
        // Feeds back half the delayed signal and returns delayed minus input, which smears the
        // echoes in time.
        line_.write(x + delayed * 0.5);
        return delayed - x;
    }

private:
    DelayLine line_;
};

// One side of the room; the right side's delays are a little longer so the two decorrelate.
class ReverbChannel {
public:
    ReverbChannel(std::size_t spread, double roomSize, double damping) {
        static constexpr std::array<std::size_t, 8> combLengths = {1116, 1188, 1277, 1356,
                                                                   1422, 1491, 1557, 1617};
        static constexpr std::array<std::size_t, 4> allpassLengths = {556, 441, 341, 225};
        // spread is added to every comb and all-pass length, so the right side's 23 shifts its
        // whole set of delays.
        for (std::size_t length : combLengths)
            combs_.emplace_back(length + spread, roomSize, damping);
        for (std::size_t length : allpassLengths)
            allpasses_.emplace_back(length + spread);
    }

    double process(double x) {
        double sum = 0.0;
        // The combs run in parallel on the same input; their sum then passes the all-passes in
        // series.
        for (Comb& c : combs_)
            sum += c.process(x);
        for (Allpass& a : allpasses_)
            sum = a.process(sum);
        return sum;
    }

private:
    std::vector<Comb> combs_;
    std::vector<Allpass> allpasses_;
};

}  // namespace

StereoBuffer pingPongDelay(const StereoBuffer& send, double delaySeconds, double feedback) {
    const auto length = static_cast<std::size_t>(std::llround(delaySeconds * kRate));
    DelayLine left(length);
    DelayLine right(length);
    StateVariableFilter lowCut;
    lowCut.setup(250.0, 0.7, kRate);
    OnePoleLowpass darkenL(4500.0);
    OnePoleLowpass darkenR(4500.0);
    StereoBuffer out(send.frames());
    for (std::size_t i = 0; i < send.frames(); ++i) {
        // Both sides take one high-passed mono sum. The left line gets the input plus the darkened
        // right output times feedback, the right line only the darkened left output, so echoes
        // alternate: left after one delay, right after two, left again after three.
        const double in = lowCut.highpass(0.5 * (send.left[i] + send.right[i]));
        const double outL = left.read();
        const double outR = right.read();
        left.write(in + feedback * darkenR.process(outR));
        right.write(darkenL.process(outL));
        out.left[i] = static_cast<float>(outL);
        out.right[i] = static_cast<float>(outR);
    }
    return out;
}

StereoBuffer reverb(const StereoBuffer& send, double roomSize, double damping) {
    ReverbChannel left(0, roomSize, damping);
    ReverbChannel right(23, roomSize, damping);
    StateVariableFilter lowCutL;
    StateVariableFilter lowCutR;
    lowCutL.setup(200.0, 0.7, kRate);
    lowCutR.setup(200.0, 0.7, kRate);
    StereoBuffer out(send.frames());
    for (std::size_t i = 0; i < send.frames(); ++i) {
        // The mono sum is scaled to 0.015 before eight combs add up; both sides share it and
        // differ only by spread.
        const double in = 0.015 * (send.left[i] + send.right[i]);
        out.left[i] = static_cast<float>(lowCutL.highpass(left.process(in)));
        out.right[i] = static_cast<float>(lowCutR.highpass(right.process(in)));
    }
    return out;
}

void chorus(StereoBuffer& buffer, double mix) {
    DelayLine left(2048);
    DelayLine right(2048);
    // Delays in samples: a 12 ms centre swung ±3 ms at 0.35 Hz, so the deepest read, 15 ms, must
    // stay below the 2048-sample line.
    const double base = 0.012 * kRate;
    const double depth = 0.003 * kRate;
    const double rate = 0.35 / kRate;
    for (std::size_t i = 0; i < buffer.frames(); ++i) {
        const double phase = 2.0 * std::numbers::pi * rate * static_cast<double>(i);
        const double inL = buffer.left[i];
        const double inR = buffer.right[i];
        // Writing first means readAt counts the current input as one sample back.
        left.write(inL);
        right.write(inR);
        const double wetL = left.readAt(base + depth * std::sin(phase));
        // Offsetting the right modulation by π makes one delay lengthen while the other shortens.
        const double wetR = right.readAt(base + depth * std::sin(phase + std::numbers::pi));
        // Each side adds its own wet signal and subtracts half of the other's, which widens the
        // image.
        buffer.left[i] = static_cast<float>(inL + mix * (wetL - 0.5 * wetR));
        buffer.right[i] = static_cast<float>(inR + mix * (wetR - 0.5 * wetL));
    }
}

}  // namespace tess::songgen
