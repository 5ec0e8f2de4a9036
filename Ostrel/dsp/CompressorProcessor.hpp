// A feed-forward peak compressor working in dB: a one-pole envelope of the
// frame peak (separate attack and release), a hard knee at the threshold
// and a make-up gain.
#pragma once

#include "Ostrel/dsp/DSPProcessor.hpp"
#include "Ostrel/live/LiveParams.hpp"

namespace ostrel {

class CompressorProcessor final : public DSPProcessor {
public:
    // main thread. A ratio at or below 1 compresses nothing; an attack or
    // release at or below 0 ms follows the level at once.
    CompressorProcessor(double thresholdDB, double ratio, double attackMs, double releaseMs, double makeupDB,
                        double sampleRate, LiveParamsRef live = nullptr);

    // audio thread; no allocation, no locks. Live values: threshold dB,
    // ratio, attack ms, release ms, make-up dB.
    void process(float* buffer, int frames, int channels) override;

    // The gain reduction in dB that the static curve gives for an envelope
    // level in dB (before the make-up gain).
    float reductionFor(float levelDB) const;

    float threshold() const { return threshold_; }
    float slope() const { return slope_; }
    float attack() const { return attack_; }
    float release() const { return release_; }
    float makeup() const { return makeup_; }
    float envelopeDB() const { return envelopeDB_; }
    uint32_t seen() const { return live_.seen(); }

private:
    void configure(double thresholdDB, double ratio, double attackMs, double releaseMs, double makeupDB);

    float threshold_ = 0.0f;
    float slope_ = 0.0f;
    float attack_ = 0.0f;
    float release_ = 0.0f;
    float makeup_ = 1.0f;
    float envelopeDB_ = -120.0f;
    double sampleRate_;
    LiveReader live_;
};

}  // namespace ostrel
