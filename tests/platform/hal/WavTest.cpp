// WAV files and the signal generators that feed simulated inputs.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "platform/hal/SignalSource.hpp"
#include "platform/hal/SimulatedSystem.hpp"
#include "platform/hal/WavFile.hpp"
#include "tests/platform/hal/HalTestSupport.hpp"

namespace hal {
namespace {

using testing::manualOptions;
using testing::TempFolder;

// Checks the WAV reader and writer with files made byte by byte, lowest byte first, and with files
// written by the code itself. Then it plays such files through a simulated device whose proc
// copies input to output, so the captured or recorded output shows what the source delivered. The
// device advances only when a test steps it, which makes frame counts exact. The last tests call
// the signal generators directly, with no device in between.
void put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

// A PCM file with the given raw sample words.
std::string pcmFile(std::uint16_t bits, std::uint16_t channels, const std::vector<std::int32_t>& samples,
                    bool extraChunk) {
    std::string data;
    // Only the low bytes of each word are written, so negative samples need no special care:
    // -32768 is 0xFFFF8000 and leaves 00 80 in a 16-bit file.
    for (auto s : samples) put(data, std::uint32_t(s), bits / 8);
    std::string body = "WAVE";
    if (extraChunk) {
        body += "LIST";
        // The size field says 3 although 4 bytes follow: the pad byte is not counted. A reader
        // that skips only 3 bytes would miss the start of the next chunk.
        put(body, 3, 4);
        body += "abc";
        body += '\0';  // pad byte of an odd chunk
    }
    body += "fmt ";
    // The plain format chunk is 16 bytes long, and format tag 1 means integer PCM.
    put(body, 16, 4);
    put(body, 1, 2);
    put(body, channels, 2);
    put(body, 44100, 4);
    // Bytes per second, then bytes per frame. 16-bit stereo gives 44100 * 2 * 16 / 8 = 176400 and
    // 4.
    put(body, 44100u * channels * bits / 8, 4);
    put(body, channels * bits / 8, 2);
    put(body, bits, 2);
    body += "data";
    put(body, std::uint32_t(data.size()), 4);
    body += data;
    std::string file = "RIFF";
    // The RIFF size counts everything after itself, including the word WAVE but not the 8 bytes in
    // front.
    put(file, std::uint32_t(body.size()), 4);
    return file + body;
}

TEST(WavFile, FloatRoundTripKeepsEverySample) {
    TempFolder scratch;
    WavData data;
    data.channels = 2;
    data.sampleRate = 48000;
    for (int i = 0; i < 1000; ++i) data.samples.push_back(std::sin(0.01f * float(i)) * (i % 2 ? -1.0f : 1.0f));
    // Far below the smallest step of any integer format here, so it survives only if samples are
    // stored as floats.
    data.samples.push_back(1.0e-30f);
    data.samples.push_back(-1.0f);
    const auto path = scratch.path() / "round.wav";
    ASSERT_TRUE(writeWavFile(path, data));
    const auto back = readWavFile(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->channels, 2u);
    EXPECT_EQ(back->sampleRate, 48000u);
    EXPECT_EQ(back->samples, data.samples);
    // A 44-byte header and 4 bytes a sample: 1002 samples make 4052 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 4 * data.samples.size());
}

TEST(WavFile, ReadsIntegerFormats) {
    TempFolder scratch;
    struct Case {
        std::uint16_t bits;
        std::vector<std::int32_t> raw;
        std::vector<float> expected;
    };
    // Each format is divided by 2^(bits - 1), so the most negative word is -1.0 and the largest
    // stays just under 1.0. In 24 bits 0xC00000 has its top bit set and must be sign-extended: it
    // is -0x400000, or -0.5.
    const Case cases[] = {
        {16, {0, 16384, -32768, 32767}, {0.0f, 0.5f, -1.0f, 32767.0f / 32768}},
        {24, {0, 0x400000, 0xC00000, 0x7FFFFF}, {0.0f, 0.5f, -0.5f, 8388607.0f / 8388608}},
        {32, {0, 0x40000000, std::int32_t(0x80000000u), 0x20000000}, {0.0f, 0.5f, -1.0f, 0.25f}},
    };
    for (const auto& c : cases) {
        // The second pass puts an unknown chunk of odd length before the format, which the reader
        // must step over, pad byte included.
        for (bool extra : {false, true}) {
            const auto path = scratch.path() / ("pcm" + std::to_string(c.bits) + (extra ? "x" : "") + ".wav");
            // The temporary stream closes at the end of this statement, so the file is complete
            // before it is read.
            std::ofstream(path, std::ios::binary) << pcmFile(c.bits, 2, c.raw, extra);
            const auto data = readWavFile(path);
            ASSERT_TRUE(data.has_value()) << c.bits;
            EXPECT_EQ(data->channels, 2u);
            EXPECT_EQ(data->sampleRate, 44100u);
            ASSERT_EQ(data->samples.size(), c.expected.size());
            for (std::size_t i = 0; i < c.expected.size(); ++i)
                EXPECT_FLOAT_EQ(data->samples[i], c.expected[i]) << c.bits << " bit, sample " << i;
        }
    }
}

TEST(WavFile, RefusesWhatItCannotRead) {
    TempFolder scratch;
    const auto path = scratch.path() / "bad.wav";
    EXPECT_FALSE(readWavFile(path).has_value()) << "missing";
    std::ofstream(path, std::ios::binary) << "RIFF\x04\0\0\0WAVX";
    EXPECT_FALSE(readWavFile(path).has_value()) << "not WAVE";
    // Well formed apart from the 8-bit samples, so the sample size alone is the reason for the
    // refusal.
    std::ofstream(path, std::ios::binary) << pcmFile(8, 1, {1, 2, 3}, false);
    EXPECT_FALSE(readWavFile(path).has_value()) << "8 bit";
    // The writer does not create missing folders; it reports failure.
    EXPECT_FALSE(writeWavFile(scratch.path() / "no" / "folder.wav", WavData{1, 48000, {0.0f}}));
    // This device file opens normally, but every write to it fails for lack of space. The check
    // runs only where the system has one.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(writeWavFile("/dev/full", WavData{1, 48000, std::vector<float>(4096, 0.5f)}))
            << "a full disk is a failure, not a written file";
    }
}

TEST(WavFile, RefusesSampleRatesOutsideTheUsualRangeWithAReason) {
    TempFolder scratch;
    struct Case {
        std::uint32_t rate;
        bool read;
    };
    // Both limits are inclusive, so each is tested together with its neighbour outside: 999 and
    // 1000, 768000 and 768001.
    const Case cases[] = {{0, false},    {999, false},     {1000, true},      {44100, true},
                          {768000, true}, {768001, false}, {4000000000u, false}};
    for (const auto& c : cases) {
        const auto path = scratch.path() / ("rate" + std::to_string(c.rate) + ".wav");
        // Writing succeeds even for a rate of 0. The range is enforced on reading.
        ASSERT_TRUE(writeWavFile(path, WavData{1, c.rate, {0.25f, -0.25f}}));
        std::string why;
        const auto data = readWavFile(path, &why);
        EXPECT_EQ(data.has_value(), c.read) << c.rate;
        if (c.read) {
            EXPECT_EQ(data->sampleRate, c.rate);
        } else {
            EXPECT_NE(why.find(std::to_string(c.rate) + " Hz outside 1000 to 768000 Hz"), std::string::npos) << why;
            std::string sourceWhy;
            // The source gives no object for such a file and passes the reader's reason on
            // unchanged.
            EXPECT_EQ(makeWavFileSource(path, &sourceWhy), nullptr);
            EXPECT_EQ(sourceWhy, why);
        }
    }
    std::string why;
    EXPECT_FALSE(readWavFile(scratch.path() / "missing.wav", &why).has_value());
    EXPECT_NE(why.find("cannot be opened"), std::string::npos) << why;
}

TEST(WavFile, FloatSamplesAreFiniteAndWithinFullScale) {
    TempFolder scratch;
    const float inf = std::numeric_limits<float>::infinity();
    // After the round trip NaN and both infinities are 0, while finite values beyond full scale
    // are clamped: 1.5 and 1e30 become 1, -2 becomes -1. Infinity is therefore silenced, not
    // clamped.
    const std::vector<float> written = {0.5f, std::nanf(""), inf, -inf, 1.5f, -2.0f, 1.0f, -1.0f, 1e30f, -0.75f};
    const std::vector<float> read = {0.5f, 0.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -0.75f};
    const auto path = scratch.path() / "wild.wav";
    ASSERT_TRUE(writeWavFile(path, WavData{2, 48000, written}));
    const auto data = readWavFile(path);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->samples, read);
}

// Zero crossings going up per second of a mono signal at `rate`.
double frequencyOf(const std::vector<float>& x, double rate) {
    int ups = 0;
    for (std::size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) ++ups;
    // Crossings divided by the length in seconds. 96000 samples at 96 kHz are one second, so 1000
    // crossings give 1000 Hz. A crossing lost at either end shifts the result by 1 Hz, which the
    // tolerance of 2 Hz allows for.
    return double(ups) * rate / double(x.size());
}

// A 24 kHz file of a 1 kHz tone on a 48 kHz device plays at 1 kHz, not
// 2 kHz; after the device switches to 96 kHz it still does.
TEST(WavFile, AFileAtAnotherRatePlaysAtItsOwnSpeed) {
    TempFolder scratch;
    WavData tone{2, 24000, {}};
    // One second is 1000 whole periods of 24 samples, so the tone has no jump where the file
    // starts over.
    for (int i = 0; i < 24000; ++i) {
        const float v = 0.5f * float(std::sin(2.0 * M_PI * 1000.0 * i / 24000.0));
        tone.samples.push_back(v);
        tone.samples.push_back(-v);
    }
    ASSERT_TRUE(writeWavFile(scratch.path() / "tone.wav", tone));

    SimulatedSystem sim(manualOptions());
    SimulatedDeviceSpec spec;
    spec.uid = "d";
    spec.inputStreams = {2};
    spec.outputStreams = {2};
    spec.sampleRate = 48000;
    spec.bufferFrames = 480;
    const ObjectID device = sim.addDevice(spec);
    sim.setInputSource(device, makeWavFileSource(scratch.path() / "tone.wav"));
    IOProcID proc = 0;
    sim.createIOProc(device, [](const IOTimeStamp&, const AudioBufferList& in, AudioBufferList& out) {
        std::copy_n(in.buffers[0].data, in.buffers[0].byteSize / 4, out.buffers[0].data);
    }, proc);
    sim.startDevice(device, proc);

    // Without rate conversion the tone would come out at 2000 Hz in the first pass and at 4000 Hz
    // in the second. The device keeps running between them, so the source has to follow the change
    // while playing.
    for (double rate : {48000.0, 96000.0}) {
        SCOPED_TRACE(rate);
        sim.setNominalSampleRate(device, rate);
        // Room for one second at the higher rate: 96000 frames, or 192000 stereo samples.
        sim.captureOutput(device, 2 * 48000);
        // 100 buffers of 480 frames at 48 kHz, 200 at 96 kHz.
        const int cycles = int(rate / 480);  // one second
        sim.step(device, cycles);
        const auto out = sim.takeCapturedOutput(device);
        ASSERT_EQ(out.size(), std::size_t(cycles) * 480 * 2);
        std::vector<float> left, right;
        for (std::size_t f = 0; f < out.size() / 2; ++f) {
            left.push_back(out[2 * f]);
            right.push_back(out[2 * f + 1]);
        }
        EXPECT_NEAR(frequencyOf(left, rate), 1000.0, 2.0);
        EXPECT_NEAR(frequencyOf(right, rate), 1000.0, 2.0);
        float peak = 0.0f;
        // The first buffer is left out, so the level is measured away from the start and the rate
        // switch. Conversion must keep the tone's amplitude of 0.5.
        for (std::size_t f = 480; f < left.size(); ++f) peak = std::max(peak, std::fabs(left[f]));
        EXPECT_NEAR(peak, 0.5f, 0.02f);
    }
}

TEST(WavFile, DeviceOutputRecordsToAFileAndAFileFeedsAnInput) {
    TempFolder scratch;
    SimulatedSystem sim(manualOptions());
    SimulatedDeviceSpec spec;
    spec.uid = "d";
    spec.inputStreams = {2};
    spec.outputStreams = {2};
    // Three steps of 100 frames are exactly two rounds of the 150-frame file, and the wrap falls
    // in the middle of the second buffer.
    spec.bufferFrames = 100;
    const ObjectID device = sim.addDevice(spec);

    // The exact comparison at the end holds only if nothing is resampled, so this rate must equal
    // the one the device has by default.
    WavData source{1, 48000, {}};
    // Multiples of 1/256 are exact in a float and stay below full scale, so they come back bit for
    // bit.
    for (int i = 0; i < 150; ++i) source.samples.push_back(float(i) / 256.0f);
    ASSERT_TRUE(writeWavFile(scratch.path() / "in.wav", source));
    auto wavSource = makeWavFileSource(scratch.path() / "in.wav");
    ASSERT_NE(wavSource, nullptr);
    sim.setInputSource(device, std::move(wavSource));
    EXPECT_EQ(makeWavFileSource(scratch.path() / "missing.wav"), nullptr);

    // The proc copies its input to its output: a file played through the device.
    IOProcID proc = 0;
    sim.createIOProc(device, [](const IOTimeStamp&, const AudioBufferList& in, AudioBufferList& out) {
        std::copy_n(in.buffers[0].data, in.buffers[0].byteSize / 4, out.buffers[0].data);
    }, proc);
    sim.startDevice(device, proc);
    // Recording starts before the first step, so recorded frame 0 is file frame 0.
    ASSERT_TRUE(sim.recordOutputToWav(device, scratch.path() / "out.wav"));
    sim.step(device, 3);
    sim.stopRecordingOutput(device);
    // A step after the recording has stopped must add nothing: the file is expected to hold 300
    // frames, not 400.
    sim.step(device, 1);

    const auto recorded = readWavFile(scratch.path() / "out.wav");
    ASSERT_TRUE(recorded.has_value());
    EXPECT_EQ(recorded->channels, 2u);
    ASSERT_EQ(recorded->samples.size(), 300u * 2);
    for (std::size_t f = 0; f < 300; ++f) {
        // The mono file loops and feeds both channels.
        ASSERT_EQ(recorded->samples[2 * f], source.samples[f % 150]) << f;
        ASSERT_EQ(recorded->samples[2 * f + 1], source.samples[f % 150]) << f;
    }
}

// Sums in double to keep precision over long buffers. The vector must not be empty, as the sum is
// divided by its size.
double rms(const std::vector<float>& v) {
    double sum = 0;
    for (float x : v) sum += double(x) * x;
    return std::sqrt(sum / double(v.size()));
}

TEST(SignalSources, GeneratorsProduceTheirSignal) {
    constexpr std::uint32_t frames = 48000;
    std::vector<float> buffer(frames * 2);
    auto render = [&](SignalSource& source) {
        // In uneven pieces, as device buffers come.
        for (std::uint32_t done = 0; done < frames;) {
            // 333 does not divide 48000, so the second is rendered in 144 full pieces and a last
            // one of 48 frames.
            const std::uint32_t n = std::min<std::uint32_t>(333, frames - done);
            source.render(buffer.data() + done * 2, n, 2, 48000);
            done += n;
        }
    };

    auto silence = makeSilence();
    // Filled with ones first, so a source that writes nothing would not pass as silence.
    std::fill(buffer.begin(), buffer.end(), 1.0f);
    render(*silence);
    EXPECT_EQ(rms(buffer), 0.0);

    auto sine = makeSine(1000, 0.5f);
    render(*sine);
    // A sine's RMS is its amplitude over the square root of 2, here about 0.354.
    EXPECT_NEAR(rms(buffer), 0.5 / std::sqrt(2.0), 1e-3);
    // At 48 frames a period, frame 12 is a quarter of the way through, where the sine stands at
    // its peak of 0.5.
    EXPECT_NEAR(buffer[2 * 12], 0.5 * std::sin(2 * M_PI * 1000 * 12 / 48000.0), 1e-5) << "continuous phase";
    EXPECT_EQ(buffer[2 * 12], buffer[2 * 12 + 1]);

    auto noise = makeNoise(0.5f, 3);
    render(*noise);
    // Evenly distributed noise has an RMS of its amplitude over the square root of 3, here about
    // 0.289.
    EXPECT_NEAR(rms(buffer), 0.5 / std::sqrt(3.0), 0.01);
    EXPECT_LE(*std::max_element(buffer.begin(), buffer.end()), 0.5f);
    EXPECT_NE(buffer[0], buffer[1]) << "channels are independent";

    // Speech: bursts of sound separated by silence, peak about the amplitude.
    auto speech = makeSpeechBursts(0.4f, 5);
    std::vector<float> levels;
    std::vector<float> seconds;
    // The same source renders six times and carries its state on, giving six seconds of one
    // signal.
    for (int second = 0; second < 6; ++second) {
        render(*speech);
        seconds.insert(seconds.end(), buffer.begin(), buffer.end());
    }
    int silentBlocks = 0, loudBlocks = 0;
    // 960 floats are 480 stereo frames, so six seconds make 600 blocks. Blocks between the two
    // thresholds count as neither silent nor loud.
    for (std::size_t block = 0; block + 960 <= seconds.size(); block += 960) {  // 10 ms blocks
        std::vector<float> piece(seconds.begin() + long(block), seconds.begin() + long(block + 960));
        const double level = rms(piece);
        if (level < 1e-4) ++silentBlocks;
        if (level > 0.05) ++loudBlocks;
    }
    EXPECT_GT(silentBlocks, 60);
    EXPECT_GT(loudBlocks, 150);
    const float peak = *std::max_element(seconds.begin(), seconds.end());
    EXPECT_GT(peak, 0.2f);
    // The peak may pass the requested 0.4 slightly, but not 0.45.
    EXPECT_LE(peak, 0.45f);
}

TEST(SignalSources, SampleSourceLoopsOrStops) {
    std::vector<float> out(10);
    auto once = makeSampleSource({1, 2, 3}, 1, false);
    once->render(out.data(), 5, 2, 48000);
    // One mono sample fills both channels of a frame, and after the third the source gives
    // silence.
    EXPECT_EQ(out, (std::vector<float>{1, 1, 2, 2, 3, 3, 0, 0, 0, 0}));
    auto looped = makeSampleSource({1, 2, 3, 4}, 2, true);  // two stereo frames
    looped->render(out.data(), 5, 2, 48000);
    // Five frames of a two-frame loop end after its first frame. The next render carries on from
    // the second, which is why the mono result below starts with 3.
    EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2}));
    std::vector<float> mono(3);
    looped->render(mono.data(), 3, 1, 48000);  // fewer device channels: the rest are dropped
    EXPECT_EQ(mono, (std::vector<float>{3, 1, 3}));
}

}  // namespace
}  // namespace hal
