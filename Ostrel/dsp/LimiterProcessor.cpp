#include "Ostrel/dsp/LimiterProcessor.hpp"

#include "Ostrel/dsp/DSPMath.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ostrel {

int LimiterProcessor::lookAheadFrames(double sampleRate) {
    const double frames = 0.0015 * sampleRate;
    // Also keeps a nonsensical rate (NaN, negative, absurdly high) from
    // sizing the delay line.
    if (!(frames > 8.0)) return 8;
    return static_cast<int>(std::min(frames, 1.0e6));
}

float LimiterProcessor::releaseStepFor(double releaseMs, double sampleRate) {
    // Shorter releases (and nonsense) count as 1 ms: even then the gain
    // recovers over a few dozen frames instead of jumping back at once.
    const double r = releaseMs > 1.0 ? releaseMs : 1.0;
    const double t = sampleRate * r * 0.001;
    if (!(t > 0.0)) return 1.0f;
    return static_cast<float>(1.0 - std::exp(-1.0 / t));
}

LimiterProcessor::LimiterProcessor(double ceilingDB, double releaseMs, int channels, double sampleRate,
                                   LiveParamsRef live)
    : ceiling_(dbToLinear(ceilingDB)),
      releaseStep_(releaseStepFor(releaseMs, sampleRate)),
      sampleRate_(sampleRate),
      live_(std::move(live)),
      look_(lookAheadFrames(sampleRate)),
      window_(look_ + 1),
      delay_(static_cast<size_t>(look_) * static_cast<size_t>(std::max(channels, 1)), 0.0f),
      minValues_(static_cast<size_t>(window_), 1.0f),
      minFrames_(static_cast<size_t>(window_), 0),
      smoothed_(static_cast<size_t>(window_), 1.0f),
      sum_(static_cast<float>(window_)) {}

void LimiterProcessor::process(float* buffer, int frames, int channels) {
    std::array<float, LiveParams::kValueCount> v;
    if (live_.poll(v)) {
        ceiling_ = dbToLinear(v[0]);
        releaseStep_ = releaseStepFor(v[1], sampleRate_);
    }

    const int processed = std::min(delayChannels(), channels);
    const float ceiling = ceiling_;
    const float keep = 1.0f - releaseStep_;  // share of the deficit kept per frame
    const float windowF = static_cast<float>(window_);
    const uint32_t span = static_cast<uint32_t>(window_);
    float* minValues = minValues_.data();
    uint32_t* minFrames = minFrames_.data();
    float* smoothed = smoothed_.data();
    float* delay = delay_.data();

    for (int f = 0; f < frames; ++f) {
        float* frame = buffer + static_cast<std::ptrdiff_t>(f) * channels;

        // Non-finite input counts as silence: it must neither reach the gain
        // computation nor sit in the delay line.
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c) {
            if (!isFiniteSample(frame[c])) frame[c] = 0.0f;
            const float a = std::fabs(frame[c]);
            if (a > peak) peak = a;
        }
        const float target = peak > ceiling ? ceiling / peak : 1.0f;

        // Minimum of the last `window_` targets: the oldest candidate leaves
        // once it is out of the window (at most one a frame), and those that
        // came in before and are not smaller than this one can never be the
        // minimum again. At most `window_` candidates remain.
        if (minCount_ > 0 && frame_ - minFrames[minHead_] >= span) {
            minHead_ = minHead_ + 1 == window_ ? 0 : minHead_ + 1;
            --minCount_;
        }
        while (minCount_ > 0) {
            const int last = (minHead_ + minCount_ - 1) % window_;
            if (minValues[last] < target) break;
            --minCount_;
        }
        const int slotIndex = (minHead_ + minCount_) % window_;
        minValues[slotIndex] = target;
        minFrames[slotIndex] = frame_;
        ++minCount_;
        ++frame_;
        const float m = minValues[minHead_];

        const float old = smoothed[windowPos_];
        reduced_ += (m < 1.0f ? 1 : 0) - (old < 1.0f ? 1 : 0);
        sum_ += m - old;
        smoothed[windowPos_] = m;
        if (reduced_ == 0) sum_ = windowF;

        // gain + (1 - gain) * step, kept as the deficit 1 - gain: near 1 the
        // float spacing would stall the gain a little short of unity for good
        // (about -0.0003 dB), while the deficit decays all the way to 0.
        // Far below the float spacing at 1 the deficit is dropped, so it
        // never lingers as a denormal on a thread without flush-to-zero.
        float released = deficit_ * keep;
        if (released < 1.0e-9f) released = 0.0f;
        const float limit = sum_ / windowF;
        if (1.0f - released <= limit) {
            deficit_ = released;
            gain_ = 1.0f - released;
        } else {
            deficit_ = 1.0f - limit;
            gain_ = limit;
        }

        float* slot = delay + static_cast<std::ptrdiff_t>(delayPos_) * processed;
        for (int c = 0; c < processed; ++c) {
            const float d = slot[c];
            slot[c] = frame[c];
            float out = d * gain_;
            if (out <= -ceiling) out = -ceiling;
            if (out > ceiling) out = ceiling;
            frame[c] = out;
        }
        for (int c = processed; c < channels; ++c) frame[c] = 0.0f;

        if (++delayPos_ == look_) delayPos_ = 0;
        if (++windowPos_ == window_) windowPos_ = 0;
    }
}

}  // namespace ostrel
