// A WAV file handed to the simulated system as a device's input. What the
// reader accepts is whole frames of finite samples within [-1, 1] at a rate
// of 1 000 to 768 000 Hz; written back and read again it gives the same file
// bytes.
#include "platform/hal/WavFile.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::scratch() / "input.wav";
    fuzz::writeFile(input, fuzz::text(data, size));
    const auto wav = hal::readWavFile(input);
    if (!wav) return 0;
    fuzz::check(wav->channels > 0, "an accepted file has channels");
    fuzz::check(wav->samples.size() % wav->channels == 0, "whole frames");
    fuzz::check(wav->sampleRate >= 1000 && wav->sampleRate <= 768000, "an accepted rate lies in 1 000 to 768 000 Hz");
    for (const float x : wav->samples) fuzz::check(std::isfinite(x) && x >= -1.0f && x <= 1.0f, "samples are finite, within [-1, 1]");

    const auto written = fuzz::scratch() / "written.wav";
    fuzz::check(hal::writeWavFile(written, *wav), "an accepted file writes");
    const std::string first = fuzz::readFile(written);
    const auto again = hal::readWavFile(written);
    fuzz::check(again && again->channels == wav->channels && again->sampleRate == wav->sampleRate &&
                    again->samples.size() == wav->samples.size(),
                "the written file reads back");
    fuzz::check(hal::writeWavFile(written, *again), "a file read back writes");
    fuzz::check(fuzz::readFile(written) == first, "write, read, write gives the same bytes");
    return 0;
}
