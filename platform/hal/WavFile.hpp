#pragma once
// Minimal RIFF/WAVE reading and writing for the simulated devices: PCM 16,
// 24 and 32 bit and IEEE float 32 bit on reading; float 32 bit on writing.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hal {

struct WavData {
    std::uint32_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::vector<float> samples;  // interleaved, [-1, 1]
};

// The sample rates a file may declare.
inline constexpr std::uint32_t kWavMinRate = 1000;
inline constexpr std::uint32_t kWavMaxRate = 768000;

// None when the file is missing, not a WAVE file, in a format not listed,
// without channels or at a rate outside [kWavMinRate, kWavMaxRate]; then
// `whyNot`, when given, says which. Float samples that are not finite read as
// 0, the others are held within [-1, 1].
std::optional<WavData> readWavFile(const std::filesystem::path& path, std::string* whyNot = nullptr);

// Streams float frames into a file; the header's sizes are fixed on close.
class WavWriter {
public:
    WavWriter(const std::filesystem::path& path, std::uint32_t channels, std::uint32_t sampleRate);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // Any thread that owns the writer; a failed write marks the file failed.
    void write(const float* interleaved, std::uint32_t frames);
    // Fixes the header and closes; false when any write failed.
    bool close();
    std::uint64_t framesWritten() const { return frames_; }

private:
    std::FILE* file_ = nullptr;
    std::uint32_t channels_;
    std::uint32_t sampleRate_;
    std::uint64_t frames_ = 0;
    bool failed_ = false;
};

// False when the file cannot be written completely.
bool writeWavFile(const std::filesystem::path& path, const WavData& data);

}  // namespace hal
