#pragma once
// Input signals for simulated devices: silence, a sine, white noise,
// speech-like bursts, or a WAV file played in a loop.
//
// A source renders interleaved frames for the device's first input stream.
// render() runs on the device's I/O thread and must not allocate; everything
// is prepared at construction, or in prepare() when the source is set and
// whenever the device's rate changes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hal {

class SignalSource {
public:
    virtual ~SignalSource() = default;
    // I/O thread; allocates nothing.
    virtual void render(float* interleaved, std::uint32_t frames, std::uint32_t channels, double sampleRate) = 0;
    // Whoever sets the source or changes the device's rate, while no render
    // runs; may allocate. The rate the device will render at.
    virtual void prepare(double /*deviceRate*/) {}
};

std::unique_ptr<SignalSource> makeSilence();
// Every channel carries the same sine.
std::unique_ptr<SignalSource> makeSine(double frequencyHz, float amplitude);
// Independent uniform white noise per channel in [-amplitude, amplitude].
std::unique_ptr<SignalSource> makeNoise(float amplitude, std::uint32_t seed = 1);
// Voiced syllables (a few harmonics of a drifting pitch under a syllable
// envelope) separated by short gaps and longer pauses, peak about amplitude.
std::unique_ptr<SignalSource> makeSpeechBursts(float amplitude, std::uint32_t seed = 1);
// Plays the file in a loop at its own speed: a file whose rate differs from
// the device's goes through the stream resampler. A mono file feeds every
// channel, further file channels beyond the device's are dropped, missing
// ones are silent. None when unreadable, and then `whyNot`, when given,
// says why.
std::unique_ptr<SignalSource> makeWavFileSource(const std::filesystem::path& path, std::string* whyNot = nullptr);
// Plays prepared interleaved frames in a loop (or once, then silence).
std::unique_ptr<SignalSource> makeSampleSource(std::vector<float> interleaved, std::uint32_t channels, bool loop);

}  // namespace hal
