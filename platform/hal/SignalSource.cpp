/*
 * Generates the test signals that feed simulated devices: silence, a sine, noise, speech-like
 * bursts and recorded samples. Each source fills an interleaved buffer block by block and keeps
 * its phase, random state or read position between calls, so consecutive blocks join without a
 * seam. The generators take the sample rate with each render call, whereas the sample player
 * settles its rate conversion beforehand in prepare(). Callers get the sources through the factory
 * functions at the end.
 */
#include "platform/hal/SignalSource.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Ostrel/dsp/neural/StreamResampler.hpp"
#include "platform/hal/WavFile.hpp"

namespace hal {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// xorshift32: cheap, deterministic, allocation-free.
class Random {
public:
    // The state must not be zero: shifts and XORs of zero give zero, and the generator would stay
    // there. Seed 0 is therefore replaced by a fixed nonzero value.
    explicit Random(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [0, 1).
    double unit() { return double(next() >> 8) / double(1u << 24); }
    double between(double low, double high) { return low + (high - low) * unit(); }

private:
    std::uint32_t state_;
};

class Silence final : public SignalSource {
public:
    void render(float* out, std::uint32_t frames, std::uint32_t channels, double) override {
        std::fill_n(out, std::size_t(frames) * channels, 0.0f);
    }
};

class Sine final : public SignalSource {
public:
    Sine(double frequencyHz, float amplitude) : frequencyHz_(frequencyHz), amplitude_(amplitude) {}
    void render(float* out, std::uint32_t frames, std::uint32_t channels, double sampleRate) override {
        // Phase advance per frame in radians: 1000 Hz at 48000 Hz gives 2 pi / 48, one period in
        // 48 frames.
        const double step = kTwoPi * frequencyHz_ / sampleRate;
        for (std::uint32_t f = 0; f < frames; ++f) {
            const float v = amplitude_ * float(std::sin(phase_));
            for (std::uint32_t c = 0; c < channels; ++c) out[std::size_t(f) * channels + c] = v;
            phase_ += step;
            // Keeps the phase small so that precision does not fade over a long run. One
            // subtraction is enough while the frequency stays below the sample rate.
            if (phase_ >= kTwoPi) phase_ -= kTwoPi;
        }
    }

private:
    double frequencyHz_;
    float amplitude_;
    double phase_ = 0;
};

class Noise final : public SignalSource {
public:
    Noise(float amplitude, std::uint32_t seed) : amplitude_(amplitude), random_(seed) {}
    void render(float* out, std::uint32_t frames, std::uint32_t channels, double) override {
        // Draws a new value per sample, not per frame, so the channels differ from one another.
        // The range is -amplitude up to just under +amplitude.
        for (std::size_t i = 0; i < std::size_t(frames) * channels; ++i)
            out[i] = amplitude_ * float(random_.unit() * 2.0 - 1.0);
    }

private:
    float amplitude_;
    Random random_;
};

// Syllables of a few harmonics under a raised-sine envelope; between them
// short gaps, and after a phrase of two to five syllables a longer pause.
class SpeechBursts final : public SignalSource {
public:
    SpeechBursts(float amplitude, std::uint32_t seed) : amplitude_(amplitude), random_(seed) {}

    void render(float* out, std::uint32_t frames, std::uint32_t channels, double sampleRate) override {
        for (std::uint32_t f = 0; f < frames; ++f) {
            // The count starts at 0, so the first frame already opens a segment.
            if (remaining_ <= 0) nextSegment(sampleRate);
            float v = 0;
            if (voiced_) {
                // Runs from 0 at the segment's first frame towards 1 at its end, driving both the
                // envelope and the pitch glide.
                const double t = 1.0 - remaining_ / length_;
                // Zero at both ends of the syllable, so it fades in and out without a click.
                const double envelope = std::sin(std::numbers::pi * t);
                const double pitch = pitchStart_ + (pitchEnd_ - pitchStart_) * t;
                phase_ += kTwoPi * pitch / sampleRate;
                if (phase_ >= kTwoPi) phase_ -= kTwoPi;
                double sum = 0;
                // The harmonics are whole multiples of the phase, so wrapping it by 2 pi does not
                // show in any of them. Their sum peaks at about 1.53, and dividing by 1.6 keeps
                // the output within the amplitude.
                for (int h = 1; h <= 4; ++h) sum += std::sin(phase_ * h) / h;
                v = float(amplitude_ * envelope * envelope * sum / 1.6);
            }
            for (std::uint32_t c = 0; c < channels; ++c) out[std::size_t(f) * channels + c] = v;
            remaining_ -= 1.0;
        }
    }

private:
    // Alternates syllables and silences. With a phrase of three, the counter falls to 2 and 1
    // after the first two syllables, each followed by a gap of 0.04 to 0.1 s; at 0 comes a pause
    // of 0.3 to 0.8 s, and the next syllable draws a new count.
    void nextSegment(double sampleRate) {
        if (voiced_) {
            voiced_ = false;
            const bool pause = --syllablesLeft_ <= 0;
            length_ = sampleRate * (pause ? random_.between(0.3, 0.8) : random_.between(0.04, 0.1));
        } else {
            if (syllablesLeft_ <= 0) syllablesLeft_ = 2 + int(random_.next() % 4);
            voiced_ = true;
            length_ = sampleRate * random_.between(0.12, 0.28);
            pitchStart_ = random_.between(110, 210);
            pitchEnd_ = pitchStart_ * random_.between(0.8, 1.2);
        }
        // At least one frame, so every segment makes progress.
        remaining_ = std::max(1.0, length_);
    }

    float amplitude_;
    Random random_;
    bool voiced_ = false;
    int syllablesLeft_ = 0;
    double length_ = 1, remaining_ = 0;
    double pitchStart_ = 150, pitchEnd_ = 150;
    double phase_ = 0;
};

class SampleSource final : public SignalSource {
public:
    // `rate` 0: the frames play at whatever rate the device runs.
    SampleSource(std::vector<float> samples, std::uint32_t channels, bool loop, std::uint32_t rate = 0)
        : samples_(std::move(samples)), channels_(std::max(1u, channels)), loop_(loop), rate_(rate) {
        // Counts whole frames only: 7 samples in 2 channels make 3 frames and the last sample is
        // not played. The lower limit of 1 on the channels prevents a division by zero.
        frames_ = samples_.size() / channels_;
    }

    // Call before render() and again when the device's rate changes; until then a file plays
    // unconverted. The converters are rebuilt from scratch, but the read position stays, so
    // playback goes on from where it was.
    void prepare(double deviceRate) override {
        resamplers_.clear();
        silent_ = false;
        if (rate_ == 0) return;
        // The resampler takes whole rates, so a device at 47999.6 Hz counts as 48000.
        const double device = std::round(deviceRate);
        if (device == double(rate_)) return;
        // Beyond these the resampler's filter would grow huge (or its
        // arithmetic leave its range): silence rather than the wrong speed.
        if (!(device >= kMinDeviceRate && device <= kMaxDeviceRate) || double(rate_) / device > kMaxDownRatio) {
            silent_ = true;
            return;
        }
        for (std::uint32_t c = 0; c < channels_; ++c)
            resamplers_.push_back(std::make_unique<ostrel::StreamResampler>(int(rate_), int(device)));
        fileFrame_.assign(channels_, 0.0f);
    }

    void render(float* out, std::uint32_t frames, std::uint32_t channels, double) override {
        for (std::uint32_t f = 0; f < frames; ++f) {
            // While muted, the file position does not advance.
            const float* frame = silent_ ? nullptr : resamplers_.empty() ? nextFileFrame() : nextResampledFrame();
            for (std::uint32_t c = 0; c < channels; ++c) {
                float v = 0;
                if (frame != nullptr) {
                    // A mono file goes to every device channel. Otherwise channels map one to one:
                    // surplus device channels stay silent and surplus file channels are dropped.
                    if (channels_ == 1)
                        v = frame[0];
                    else if (c < channels_)
                        v = frame[c];
                }
                out[std::size_t(f) * channels + c] = v;
            }
        }
    }

private:
    // The file's next frame, or none once a file that does not loop is over.
    const float* nextFileFrame() {
        if (position_ >= frames_ && loop_) position_ = 0;
        // Tested again after the rewind, so a looping source without frames gives none instead of
        // reading an empty buffer.
        if (position_ >= frames_) return nullptr;
        return samples_.data() + position_++ * channels_;
    }

    // The next frame at the device's rate: file frames (silence once over)
    // go in until every channel's resampler can give one out.
    const float* nextResampledFrame() {
        // The first resampler speaks for all of them: they share the same rates and are pushed and
        // pulled in step. Pushing zeros after the end also lets the last file frames still inside
        // the filters come out.
        while (!resamplers_[0]->canPull()) {
            const float* in = nextFileFrame();
            for (std::uint32_t c = 0; c < channels_; ++c) resamplers_[c]->push(in ? in[c] : 0.0f);
        }
        for (std::uint32_t c = 0; c < channels_; ++c) fileFrame_[c] = resamplers_[c]->pull();
        return fileFrame_.data();
    }

    std::vector<float> samples_;
    std::uint32_t channels_;
    bool loop_;
    std::uint32_t rate_;
    std::size_t frames_ = 0;
    std::size_t position_ = 0;
    static constexpr double kMinDeviceRate = 1000.0;
    static constexpr double kMaxDeviceRate = 4e6;
    static constexpr double kMaxDownRatio = 128.0;

    std::vector<std::unique_ptr<ostrel::StreamResampler>> resamplers_;  // one per file channel
    // Holds the frame that nextResampledFrame() returns a pointer to; the next call overwrites it.
    std::vector<float> fileFrame_;
    bool silent_ = false;
};

}  // namespace

std::unique_ptr<SignalSource> makeSilence() { return std::make_unique<Silence>(); }
std::unique_ptr<SignalSource> makeSine(double frequencyHz, float amplitude) {
    return std::make_unique<Sine>(frequencyHz, amplitude);
}
// The same seed and amplitude repeat the same samples.
std::unique_ptr<SignalSource> makeNoise(float amplitude, std::uint32_t seed) {
    return std::make_unique<Noise>(amplitude, seed);
}
std::unique_ptr<SignalSource> makeSpeechBursts(float amplitude, std::uint32_t seed) {
    return std::make_unique<SpeechBursts>(amplitude, seed);
}
// Returns null on failure, with the reason in whyNot if one is given. The file loops and is
// converted to the device's rate. A file without samples is refused here, since it could only play
// silence.
std::unique_ptr<SignalSource> makeWavFileSource(const std::filesystem::path& path, std::string* whyNot) {
    auto data = readWavFile(path, whyNot);
    if (!data) return nullptr;
    if (data->samples.empty()) {
        if (whyNot) *whyNot = path.string() + ": no complete frame";
        return nullptr;
    }
    return std::make_unique<SampleSource>(std::move(data->samples), data->channels, true, data->sampleRate);
}
// Passes no rate, so the samples are never converted: they sound faster or slower with the
// device's rate.
std::unique_ptr<SignalSource> makeSampleSource(std::vector<float> interleaved, std::uint32_t channels, bool loop) {
    return std::make_unique<SampleSource>(std::move(interleaved), channels, loop);
}

}  // namespace hal
