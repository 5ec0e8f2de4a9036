#include "Ostrel/dsp/filters/NoiseReducer.hpp"

#include "Ostrel/dsp/DSPMath.hpp"
#include "Ostrel/dsp/filters/InputGuard.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace ostrel {

NoiseReducer::NoiseReducer(int channels, LiveParamsRef live, double strength)
    : live_(std::move(live)), states_(static_cast<size_t>(std::max(channels, 1))) {
    for (int k = 0; k < kN; ++k)
        window_[static_cast<size_t>(k)] = static_cast<float>(std::sin(std::numbers::pi * k / kN));
    setStrength(strength);
}

void NoiseReducer::setStrength(double strength) {
    // NaN counts as 0 (no reduction) rather than poisoning every gain.
    strength_ = unitStrength(strength);
    overSubtraction_ = 1.0f + 1.5f * strength_;
    const float g = dbToLinear(-(22.0 * strength_ + 8.0));
    floorPower_ = g * g;
}

void NoiseReducer::process(float* buffer, int frames, int channels) {
    std::array<float, LiveParams::kValueCount> v;
    if (live_.poll(v)) setStrength(v[0]);

    const int processed = std::min(static_cast<int>(states_.size()), channels);
    for (int c = 0; c < processed; ++c) {
        ChannelState& s = states_[static_cast<size_t>(c)];
        float* sample = buffer + c;
        for (int f = 0; f < frames; ++f, sample += channels) {
            s.inRing[static_cast<size_t>(s.writePos)] = analysisSample(*sample);
            s.writePos = (s.writePos + 1) & (kN - 1);
            if (++s.count == kHop) {
                s.count = 0;
                processFrame(s);
            }
            *sample = s.fifo[static_cast<size_t>(s.fifoRead)];
            s.fifoRead = (s.fifoRead + 1) & (2 * kHop - 1);
        }
    }
}

void NoiseReducer::processFrame(ChannelState& s) {
    // A frame of digital silence (a muted microphone, a device that delivers
    // zeros while it starts) says nothing about the noise: it neither counts
    // as warm-up nor feeds the estimate, and its spectrum is zero whatever the
    // gains, so the state stays as it was. Otherwise a silent start would hold
    // the estimate at its floor, and under the slow rise noise would pass for
    // minutes afterwards.
    if (std::all_of(s.inRing.begin(), s.inRing.end(), [](float x) { return x == 0.0f; })) {
        emitHop(s);
        return;
    }

    float* re = re_.data();
    float* im = im_.data();
    const float* window = window_.data();

    // Analysis, oldest sample first.
    for (int j = 0; j < kN; ++j) {
        re[j] = s.inRing[static_cast<size_t>((s.writePos + j) & (kN - 1))] * window[j];
        im[j] = 0.0f;
    }
    fft_.forward(re, im);

    // Noise estimate and target gain per bin.
    const float keep = kPowerSmoothing;
    const float take = 1.0f - kPowerSmoothing;
    const bool warmup = s.frameCount <= kWarmupFrames - 1;
    const float meanCount = static_cast<float>(s.frameCount + 1);
    const float scale = kNoiseBias * overSubtraction_;
    const bool reduce = strength_ > 0.0f;
    for (int k = 0; k < kBins; ++k) {
        const float p = re[k] * re[k] + im[k] * im[k];
        float smoothed;
        float noise;
        if (s.primed) {
            smoothed = keep * s.smooth[static_cast<size_t>(k)] + take * p;
            noise = s.noise[static_cast<size_t>(k)];
            if (warmup) {
                noise += (smoothed - noise) / meanCount;
            } else if (smoothed < 4.0f * noise) {
                noise = 0.98f * noise + 0.02f * smoothed;
            } else {
                noise *= kNoiseRise;
            }
        } else {
            smoothed = p;
            noise = p;
        }
        s.smooth[static_cast<size_t>(k)] = smoothed;
        noise = std::max(noise, 1e-12f);
        s.noise[static_cast<size_t>(k)] = noise;
        float g = 1.0f;
        if (reduce && smoothed > 1e-12f) g = std::max(floorPower_, 1.0f - scale * noise / smoothed);
        gainNew_[static_cast<size_t>(k)] = std::sqrt(g);
    }
    s.primed = true;
    ++s.frameCount;

    // Smoothing over frequency, then over time (fast rise, slow fall).
    const float* gn = gainNew_.data();
    for (int k = 0; k < kBins; ++k) {
        const float t = k == 0 ? 0.75f * gn[0] + 0.25f * gn[1]
                               : 0.25f * gn[k - 1] + 0.5f * gn[k] + 0.25f * gn[std::min(k + 1, kBins - 1)];
        float p = s.prevGain[static_cast<size_t>(k)];
        p = p < t ? 0.5f * p + 0.5f * t : 0.85f * p + 0.15f * t;
        s.prevGain[static_cast<size_t>(k)] = p;
        gainSmooth_[static_cast<size_t>(k)] = p;
    }

    // Apply to both halves of the spectrum and go back.
    for (int k = 0; k < kBins; ++k) {
        re[k] *= gainSmooth_[static_cast<size_t>(k)];
        im[k] *= gainSmooth_[static_cast<size_t>(k)];
    }
    for (int k = 1; k < kBins - 1; ++k) {
        re[kN - k] *= gainSmooth_[static_cast<size_t>(k)];
        im[kN - k] *= gainSmooth_[static_cast<size_t>(k)];
    }
    fft_.inverse(re, im);

    // Overlap-add; the four windowed overlaps sum to 2, hence the 0.5.
    for (int j = 0; j < kN; ++j) s.outAccum[static_cast<size_t>(j)] += re[j] * window[j] * 0.5f;
    emitHop(s);
}

// One hop of finished output into the fifo, then shift.
void NoiseReducer::emitHop(ChannelState& s) {
    for (int j = 0; j < kHop; ++j) {
        s.fifo[static_cast<size_t>(s.fifoWrite)] = s.outAccum[static_cast<size_t>(j)];
        s.fifoWrite = (s.fifoWrite + 1) & (2 * kHop - 1);
    }
    std::copy(s.outAccum.begin() + kHop, s.outAccum.end(), s.outAccum.begin());
    std::fill(s.outAccum.end() - kHop, s.outAccum.end(), 0.0f);
}

}  // namespace ostrel
