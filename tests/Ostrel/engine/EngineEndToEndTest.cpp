// The engine on the simulated audio system: real device threads for level,
// latency and a virtual channel; simulated time for clock drift.
#include "tests/platform/hal/HalTestSupport.hpp"
#include "platform/hal/DriverBundle.hpp"
#include "platform/hal/OutsideProgram.hpp"
#include "tests/Ostrel/engine/EngineRig.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace {

using hal::testing::waitForCycles;

using namespace ostrel;
using namespace std::chrono_literals;
using ostrel::testing::cable;
using ostrel::testing::deviceCard;
using ostrel::testing::EngineRig;
using ostrel::testing::processorCard;

// Index of the first sample of channel 0 whose magnitude exceeds `level`.
std::size_t onset(const std::vector<float>& interleaved, std::size_t channels, float level) {
    // Counts whole frames and returns a frame index, so callers multiply by the channel count
    // before indexing samples. The comparison is strict, so a level of 0 finds the first non-zero
    // sample. SIZE_MAX means that nothing was found, also for empty input.
    for (std::size_t i = 0; i < interleaved.size() / channels; ++i) {
        if (std::fabs(interleaved[i * channels]) > level) return i;
    }
    return SIZE_MAX;
}

// Index of the last such sample.
std::size_t lastAbove(const std::vector<float>& interleaved, std::size_t channels, float level) {
    // The test runs before the decrement takes effect in the body, so the loop visits the last
    // frame down to frame 0 without the unsigned index wrapping.
    for (std::size_t i = interleaved.size() / channels; i-- > 0;) {
        if (std::fabs(interleaved[i * channels]) > level) return i;
    }
    return SIZE_MAX;
}

// Here the start is a sample index, not a frame index: frame 100 of a stereo capture is passed as
// 200. All channels count from there on, and a start past the end gives 0.
float peak(const std::vector<float>& interleaved, std::size_t from) {
    float p = 0;
    for (std::size_t i = from; i < interleaved.size(); ++i) p = std::max(p, std::fabs(interleaved[i]));
    return p;
}

// Mic (sine, limiter on its input) → gain card at −6 dB → speakers.
TEST(EngineEndToEnd, SineThroughAGainCardArrivesAtItsLevelAfterTheTapLatency) {
    EngineRig r(hal::Clocking::realTime);
    const auto mic = r.device("mic", "Microphone", {1}, {});
    const auto spk = r.device("spk", "Speakers", {}, {2});
    // Half a second of a 1 kHz tone at 0.5, then silence.
    std::vector<float> tone(24000 + 48000, 0.0f);
    // 24000 frames are half a second at 48 kHz; the remaining 48000 stay zero, so the tone has a
    // clear end to measure at.
    for (std::size_t i = 0; i < 24000; ++i) tone[i] = 0.5f * float(std::sin(2 * M_PI * 1000.0 * double(i) / 48000.0));
    r.sys->setInputSource(mic, hal::makeSampleSource(std::move(tone), 1, false));
    // Both captures are requested before the engine starts, because the latency below is the
    // difference between frame indices of the two recordings.
    r.sys->captureInput(mic, 96000);
    r.sys->captureOutput(spk, 96000);
    // The last argument switches on the input limiter, whose look-ahead is part of the latency
    // checked below.
    r.card(deviceCard("Mic", NodeDirection::input, "mic", true));
    r.card(processorCard("Gain", ProcessorSettings::Gain{-6}));
    r.card(deviceCard("Speakers", NodeDirection::output, "spk"));
    cable(r.graph, r["Mic"], r["Gain"]);
    cable(r.graph, r["Gain"], r["Speakers"]);

    const auto status = r.engine->apply(r.graph);
    // The two device cards count as running; the gain card adds no entry of its own.
    EXPECT_EQ(status.running.size(), 2u);
    EXPECT_TRUE(status.warnings.empty());
    // 90 cycles of 512 frames are 46080 frames, well past the tone's 24000 plus the latency.
    ASSERT_TRUE(waitForCycles(*r.sys, spk, 90));
    EXPECT_GT(r.engine->audioLoad(), 0.0f) << "callbacks report their load";
    r.engine->stop();

    const auto in = r.sys->takeCapturedInput(mic);
    const auto out = r.sys->takeCapturedOutput(spk);
    const std::size_t outOnset = onset(out, 2, 0.01f);
    ASSERT_NE(outOnset, SIZE_MAX) << "the tone reaches the speakers";
    const std::size_t inEnd = lastAbove(in, 1, 0.01f);
    const std::size_t outEnd = lastAbove(out, 2, 0.01f);
    // The tone's last loud sample must lie just before frame 24000; otherwise the input capture
    // missed its end and the latency would mean nothing.
    ASSERT_GT(inEnd, 23000u);
    ASSERT_LT(inEnd, 24000u);
    // At least one quiet frame must follow, or the last loud sample might only mark where the
    // capture stopped.
    ASSERT_LT(outEnd + 1, out.size() / 2) << "the tone's end has come out";
    // Measured at the tone's end, where the tap runs steadily: it holds
    // between one and three 512-frame chunks (it primes at two and the
    // device clocks are out of phase), and the input limiter looks 72
    // frames ahead.
    const double latency = double(outEnd) - double(inEnd);
    // The bounds are one and three chunks plus the look-ahead, with 64 frames of slack: 520 to
    // 1672 frames.
    EXPECT_GE(latency, 512 + 72 - 64);
    EXPECT_LE(latency, 1536 + 72 + 64);

    // −6 dB is a factor of about 0.501, so the peak should be close to 0.251.
    const float expected = 0.5f * std::pow(10.0f, -6.0f / 20.0f);
    // Skips 2048 frames after the onset to leave out the start-up, then doubles the index because
    // the capture is stereo.
    const float measured = peak(out, (outOnset + 2048) * 2);
    EXPECT_NEAR(measured, expected, expected * 0.01f);
    EXPECT_NEAR(peak(std::vector<float>(out.begin() + 1, out.end()), (outOnset + 2048) * 2), expected, 0.01f)
        << "the mono source reaches both speaker channels";
}

// A virtual channel made through the driver carries what an outside program
// plays into it to the speakers.
TEST(EngineEndToEnd, VirtualChannelCarriesAnOutsideProgramToAnOutput) {
    // The process ID keeps test runs going on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("velorin-engine-plugins-" + std::to_string(::getpid()));
    const auto contents = folder / std::string(hal::kDriverBundleFolderName) / "Contents";
    std::filesystem::create_directories(contents);
    std::ofstream(contents / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << "<key>CFBundleIdentifier</key><string>" << hal::driverBundleIdentifier() << "</string>"
        << "<key>CFBundleVersion</key><string>1</string>"
        << "<key>CFBundleShortVersionString</key><string>1.0</string></dict></plist>\n";

    EngineRig r(hal::Clocking::realTime);
    // The folder must be set before the plug-in is looked up by its bundle identifier below.
    r.sys->setPluginFolder(folder);
    const auto spk = r.device("spk", "Speakers", {}, {2});
    AudioNode channel(NodeID(), "Music", NodeKind::virtualChannel, NodeDirection::input);
    r.card(channel);
    r.card(deviceCard("Speakers", NodeDirection::output, "spk"));
    cable(r.graph, r["Music"], r["Speakers"]);
    // The driver is asked to create a device with exactly this UID; that is how the second apply()
    // can match it to the card.
    const std::string uid = *channel.effectiveDeviceUID();

    EXPECT_EQ(r.engine->apply(r.graph).missing, std::vector<std::string>{"Music"}) << "before the driver made it";

    hal::PropertyValue plugin;
    ASSERT_EQ(r.sys->getPropertyData(hal::kSystemObject, {hal::selector::translateBundleIDToPlugIn}, plugin,
                                     std::string(hal::driverBundleIdentifier())),
              hal::status::ok);
    // An ID of 0 means that no plug-in was found, and the command below would have no target.
    const hal::ObjectID pluginID = std::get<std::uint32_t>(plugin);
    ASSERT_NE(pluginID, 0u);
    const hal::CommandDictionary create{
        {"action", std::string("create")}, {"uid", uid}, {"name", std::string("Music")}, {"channels", std::int64_t(2)}};
    ASSERT_EQ(r.sys->setPropertyData(pluginID, {hal::selector::driverCommand}, create), hal::status::ok);

    // The graph is unchanged; applying it again is what makes the engine pick up the device that
    // now exists.
    const auto status = r.engine->apply(r.graph);
    EXPECT_TRUE(status.missing.empty());
    EXPECT_EQ(status.running.size(), 2u);

    r.sys->captureOutput(spk, 48000);
    std::vector<float> tone(2 * 24000);
    for (std::size_t i = 0; i < tone.size() / 2; ++i) {
        // Both channels carry the same sample, so the peak is 0.3 whichever channel it is read
        // from.
        tone[2 * i] = tone[2 * i + 1] = 0.3f * float(std::sin(2 * M_PI * 440.0 * double(i) / 48000.0));
    }
    hal::OutsideProgram program(*r.sys);
    ASSERT_TRUE(program.play(uid, tone));
    // The speakers have been running since apply(), so the target is relative to the cycles
    // already done. A fixed count might have been reached before the program played anything.
    ASSERT_TRUE(waitForCycles(*r.sys, spk, r.sys->cyclesRun(spk) + 40));
    r.engine->stop();

    const auto out = r.sys->takeCapturedOutput(spk);
    const std::size_t start = onset(out, 2, 0.01f);
    ASSERT_NE(start, SIZE_MAX) << "the program's audio reaches the speakers";
    // There is no gain card in this path, so the level must arrive unchanged.
    EXPECT_NEAR(peak(out, start * 2), 0.3f, 0.01f);
    std::filesystem::remove_all(folder);
}

// No rate conversion between devices: a 48 kHz source reaches a 44.1 kHz
// output one frame for one frame. A ramp shows it: any resampling would
// change the step between neighbouring output samples.
TEST(EngineEndToEnd, FramesCrossDevicesOfDifferentRatesUnconverted) {
    EngineRig r(hal::Clocking::manual);
    const auto mic = r.device("mic", "Microphone", {1}, {}, 48000, 512);
    const auto spk = r.device("spk44", "Speakers", {}, {2}, 44100, 512);
    constexpr float kStep = 1e-5f;
    std::vector<float> ramp(16 * 512);
    // The ramp starts at one step instead of zero, so its first frame already counts as an onset
    // at level 0. Its highest value is 8192 steps, about 0.082, far below full scale.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = kStep * float(i + 1);
    r.sys->setInputSource(mic, hal::makeSampleSource(std::move(ramp), 1, false));
    r.sys->captureOutput(spk, 16 * 512);
    r.card(deviceCard("Mic", NodeDirection::input, "mic"));
    r.card(deviceCard("Speakers", NodeDirection::output, "spk44"));
    cable(r.graph, r["Mic"], r["Speakers"]);
    const auto status = r.engine->apply(r.graph);
    // The mismatch is only a warning: the graph still runs, as the steps below rely on.
    ASSERT_EQ(status.warnings, std::vector<AudioEngine::Warning>{AudioEngine::Warning::sampleRateMismatch({44100, 48000})});
    for (int cycle = 0; cycle < 12; ++cycle) {
        // Manual clocking runs one cycle of each device in turn, the source first. Each round puts
        // 512 frames in and takes 512 out whatever the nominal rates are, so the tap neither
        // drifts nor trims.
        ASSERT_EQ(r.sys->step(mic), 1u);
        ASSERT_EQ(r.sys->step(spk), 1u);
    }
    r.engine->stop();

    const auto out = r.sys->takeCapturedOutput(spk);
    const std::size_t first = onset(out, 2, 0.0f);
    ASSERT_NE(first, SIZE_MAX) << "the ramp reaches the output";
    EXPECT_NEAR(out[first * 2], kStep, kStep * 0.01f) << "it starts with the source's first frame";
    const std::size_t frames = out.size() / 2;
    // Requires 2048 frames of ramp, so that the loop below cannot pass on a nearly empty capture.
    ASSERT_GE(frames - first, 4u * 512u);
    for (std::size_t i = first + 1; i < frames; ++i) {
        // Conversion from 48 to 44.1 kHz would make the step about 1.088 times as large, far
        // outside the 2 percent allowed. A dropped or repeated frame would show as a step of
        // double size or of zero.
        ASSERT_NEAR(out[i * 2] - out[(i - 1) * 2], kStep, kStep * 0.02f) << "frame " << i;
        ASSERT_EQ(out[i * 2 + 1], out[i * 2]) << "frame " << i;
    }
}

// Two devices whose clocks differ by 100 ppm, for 20 simulated minutes: the
// tap keeps the delay bounded by trimming (source faster) or by re-priming
// after an underrun (source slower).
TEST(EngineEndToEnd, ClockDriftStaysBoundedForSimulatedMinutes) {
    struct Case {
        const char* what;
        double sourcePPM;
        bool expectTrims;
    };
    const Case cases[] = {{"source 100 ppm fast", 100, true}, {"source 100 ppm slow", -100, false}};
    for (const Case& c : cases) {
        EngineRig r(hal::Clocking::manual);
        const auto mic = r.device("mic", "Microphone", {1}, {}, 48000, 256);
        r.device("spk", "Speakers", {}, {2}, 48000, 256);
        // At +100 ppm the source delivers about 4.8 extra frames per second, at −100 ppm as many
        // too few.
        r.sys->setDriftPPM(mic, c.sourcePPM);
        r.sys->setInputSource(mic, hal::makeSine(500, 0.25f));
        r.card(deviceCard("Mic", NodeDirection::input, "mic"));
        r.card(deviceCard("Speakers", NodeDirection::output, "spk"));
        cable(r.graph, r["Mic"], r["Speakers"]);
        r.engine->apply(r.graph);
        // Looked up after apply(), which builds the endpoint, and under the microphone's ID,
        // because taps are keyed by their source card.
        const auto tap = r.endpoint("Speakers")->taps.at(r["Mic"]);
        // Both limits come from the tap's own functions, so the checks follow the engine's target
        // latency instead of fixed numbers.
        const std::uint32_t threshold = LinkTap::thresholdFor(r.engine->targetLatencyFrames(), 256);
        const std::uint32_t trimAbove = LinkTap::trimAboveFor(r.engine->targetLatencyFrames(), 256);

        std::uint32_t maxBuffered = 0;
        std::uint32_t maxLate = 0;  // over the last five minutes
        const int seconds = 20 * 60;
        for (int s = 0; s < seconds; ++s) {
            // The fill level is sampled once per simulated second, 1200 times in all, with no real
            // waiting.
            r.sys->advance(1s);
            const std::uint32_t buffered = tap->bufferedFrames();
            maxBuffered = std::max(maxBuffered, buffered);
            // True from second 900 on. A delay that creeps up slowly would show in this last
            // stretch.
            if (s >= seconds - 5 * 60) maxLate = std::max(maxLate, buffered);
        }
        // One more device buffer of 256 frames may arrive before a trim takes effect, hence the
        // allowance.
        EXPECT_LE(maxBuffered, trimAbove + 256) << c.what;
        EXPECT_LE(maxLate, trimAbove + 256) << c.what << ": no growth";
        // 48 frames are one millisecond at 48 kHz.
        EXPECT_LE(r.engine->bufferedMs().at(r["Speakers"]), (trimAbove + 256) / 48.0) << c.what;
        // 100 ppm of 20 minutes is 5760 frames of clock difference.
        if (c.expectTrims) {
            // Takes a trim as worth the distance from the trim limit back to the threshold, so the
            // surplus of 5760 frames calls for about this many. Integer division rounds the bound
            // down.
            EXPECT_GE(tap->trimCount(), 5760u / (trimAbove - threshold)) << c.what;
            EXPECT_EQ(tap->underrunCount(), 0u) << c.what;
        } else {
            EXPECT_EQ(tap->trimCount(), 0u) << c.what;
            // After an underrun the tap fills up to the threshold again, so each refill covers
            // about that many frames of the shortfall.
            EXPECT_GE(tap->underrunCount(), 5760u / threshold) << c.what;
        }
    }
}

}  // namespace
