/*
 * Converts between WAV files and interleaved float samples. Reading loads the whole file, walks
 * its chunks, checks the format and decodes each sample into the range -1 to 1. Writing produces
 * 32-bit float: first a header with zero frames, then the samples as they come, then the header
 * again once close knows the frame count. The byte helpers fix little-endian order whatever the
 * host uses.
 */
#include "platform/hal/WavFile.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace hal {

namespace {

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void put16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

constexpr std::uint16_t kFormatPCM = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kHeaderSize = 44;

// The canonical 44-byte header of a float file.
void header(unsigned char* h, std::uint32_t channels, std::uint32_t rate, std::uint64_t frames) {
    // For 2 channels at 48000 Hz and 100 frames this gives 800 data bytes, a RIFF size of 836 and
    // 384000 bytes per second.
    const std::uint32_t dataBytes = std::uint32_t(frames * channels * 4);
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file, hence 44 - 8 = 36.
    put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, kFormatFloat);
    put16(h + 22, std::uint16_t(channels));
    put32(h + 24, rate);
    put32(h + 28, rate * channels * 4);
    put16(h + 32, std::uint16_t(channels * 4));
    put16(h + 34, 32);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

}  // namespace

std::optional<WavData> readWavFile(const std::filesystem::path& path, std::string* whyNot) {
    const auto refuse = [&](std::string reason) -> std::optional<WavData> {
        if (whyNot) *whyNot = path.string() + ": " + std::move(reason);
        return std::nullopt;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse("cannot be opened");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return refuse("not a RIFF/WAVE file");

    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    bool haveFormat = false;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    for (std::size_t pos = 12; pos + 8 <= bytes.size();) {
        const unsigned char* chunk = bytes.data() + pos;
        const std::size_t size = le32(chunk + 4);
        const std::size_t body = pos + 8;
        // The loop condition keeps body within the file, so the subtraction cannot wrap; a size
        // field larger than what is left is cut down.
        const std::size_t available = std::min(size, bytes.size() - body);
        // The offsets below count from the chunk's start, 8 bytes before its body. A format chunk
        // with fewer than 16 bytes counts as none.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            format = le16(chunk + 8);
            channels = le16(chunk + 10);
            rate = le32(chunk + 12);
            bits = le16(chunk + 22);
            // Extensible files carry the real format code in the first two bytes of the
            // sub-format, 24 bytes into the body.
            if (format == kFormatExtensible && available >= 26) format = le16(chunk + 32);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes.data() + body;
            dataSize = available;  // a truncated file keeps what it has
        }
        // Chunks are padded to even length: a 5-byte body at 20 puts the next chunk at 26.
        pos = body + size + (size & 1);
    }
    if (!haveFormat) return refuse("no format chunk");
    if (data == nullptr) return refuse("no data chunk");
    if (channels == 0) return refuse("0 channels");
    if (rate < kWavMinRate || rate > kWavMaxRate)
        return refuse("sample rate " + std::to_string(rate) + " Hz outside " + std::to_string(kWavMinRate) + " to " +
                      std::to_string(kWavMaxRate) + " Hz");
    const bool pcm = format == kFormatPCM && (bits == 16 || bits == 24 || bits == 32);
    const bool floats = format == kFormatFloat && bits == 32;
    if (!pcm && !floats)
        return refuse("format " + std::to_string(format) + " with " + std::to_string(bits) +
                      " bits (PCM 16, 24, 32 or float 32 are read)");

    const std::size_t width = bits / 8;
    // Drops a partial sample, then a partial frame: 11 bytes of 16-bit stereo hold 5 samples, so 2
    // frames, and count is 4.
    const std::size_t count = dataSize / width / channels * channels;
    WavData result;
    result.channels = channels;
    result.sampleRate = rate;
    result.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = data + i * width;
        float value = 0;
        if (floats) {
            const std::uint32_t raw = le32(p);
            std::memcpy(&value, &raw, 4);
            // clamp would let NaN through, so non-finite values are turned into silence.
            value = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
        } else if (bits == 16) {
            value = float(std::int16_t(le16(p))) / 32768.0f;
        } else if (bits == 24) {
            // The bytes go to the top of the word so that shifting back copies the sign: FF FF FF
            // becomes -256, then -1.
            const std::int32_t raw = std::int32_t((std::uint32_t(p[0]) << 8) | (std::uint32_t(p[1]) << 16) |
                                                  (std::uint32_t(p[2]) << 24)) >> 8;
            value = float(raw) / 8388608.0f;
        } else {
            value = float(double(std::int32_t(le32(p))) / 2147483648.0);
        }
        result.samples[i] = value;
    }
    return result;
}

// With zero channels, or after a failed open or header write, file_ is null, which makes write do
// nothing and close return false.
WavWriter::WavWriter(const std::filesystem::path& path, std::uint32_t channels, std::uint32_t sampleRate)
    : channels_(channels), sampleRate_(sampleRate) {
    if (channels == 0) return;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) return;
    unsigned char h[kHeaderSize];
    header(h, channels_, sampleRate_, 0);
    if (std::fwrite(h, 1, kHeaderSize, file_) != kHeaderSize) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

WavWriter::~WavWriter() { close(); }

void WavWriter::write(const float* interleaved, std::uint32_t frames) {
    if (file_ == nullptr || frames == 0) return;
    unsigned char buffer[4 * 256];
    const std::size_t total = std::size_t(frames) * channels_;
    for (std::size_t done = 0; done < total;) {
        const std::size_t n = std::min<std::size_t>(256, total - done);
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t raw;
            std::memcpy(&raw, interleaved + done + i, 4);
            put32(buffer + 4 * i, raw);
        }
        // A failure is only remembered here; the caller learns of it from close.
        if (std::fwrite(buffer, 4, n, file_) != n) failed_ = true;
        done += n;
    }
    frames_ += frames;
}

bool WavWriter::close() {
    // A second close ends here too, so only the first result tells whether the file was written.
    // The destructor's call after an explicit close has no effect.
    if (file_ == nullptr) return false;
    unsigned char h[kHeaderSize];
    header(h, channels_, sampleRate_, frames_);
    // The seek is tested first, because after a failed one the header could land behind the
    // samples.
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, kHeaderSize, file_) != kHeaderSize) failed_ = true;
    // Buffered data may be written out only now, so a full disk can first show up here.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

bool writeWavFile(const std::filesystem::path& path, const WavData& data) {
    if (data.channels == 0) return false;
    WavWriter writer(path, data.channels, data.sampleRate);
    if (!writer.isOpen()) return false;
    // Samples beyond the last whole frame are left out: 5 samples in stereo write 2 frames.
    writer.write(data.samples.data(), std::uint32_t(data.samples.size() / data.channels));
    return writer.close();
}

}  // namespace hal
