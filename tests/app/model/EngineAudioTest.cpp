// The model drives real device threads of the simulated audio system: the
// virtual channel it announces carries a program's audio, the meters follow
// it, and a device that is unplugged and plugged back is followed while the
// other devices play on.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "tests/platform/hal/HalTestSupport.hpp"
#include "platform/hal/OutsideProgram.hpp"
#include "tests/app/model/ModelRig.hpp"

using namespace velorin;
using namespace velorin::test;
using ostrel::NodeDirection;

namespace {

using hal::testing::waitForCycles;

// Works on absolute values, so a negative swing counts as much as a positive one. Empty input
// gives 0, which fails the level checks below.
float peak(const std::vector<float>& samples) {
    float p = 0;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

// Interleaved samples, two per frame with the same value left and right. At 48000 Hz, 24000 frames
// are half a second of a 440 Hz tone.
std::vector<float> stereoTone(std::size_t frames, float level) {
    std::vector<float> tone(2 * frames);
    for (std::size_t i = 0; i < frames; ++i)
        tone[2 * i] = tone[2 * i + 1] = level * float(std::sin(2 * M_PI * 440.0 * double(i) / 48000.0));
    return tone;
}

// Lets the simulated devices run on their own threads in real time, which these tests need for
// audio to flow.
ModelRigOptions realTime() {
    ModelRigOptions o;
    o.clocking = hal::Clocking::realTime;
    return o;
}

TEST(ModelAudio, AnnouncedChannelCarriesAProgramToTheSpeakersAndTheMeters) {
    ModelRig rig(realTime());
    const auto spk = rig.device("spk", "Lautsprecher", {}, {2});
    ostrel::GraphDocument doc;
    const auto music = add(doc.graph, virtualCard("Musik", NodeDirection::input));
    const auto speakers = add(doc.graph, deviceCard("Boxen", NodeDirection::output, "spk"));
    doc.graph.connect(music, speakers, 0, false);
    rig.writeDocument(doc);
    GraphModel& m = rig.make();

    m.start();
    const std::string uid = "cable-" + music.raw.text();
    // Checked right after start(), before any time has run, because announcing the channel must
    // not wait for the delayed start of the engine.
    EXPECT_NE(rig.sys->findDevice(uid), hal::kUnknownObject) << "the driver published the channel at once";
    rig.run(400ms);
    ASSERT_EQ(m.engineReport(), QString::fromUtf8("Läuft: Boxen, Musik"));

    rig.sys->captureOutput(spk, 48000);
    hal::OutsideProgram program(*rig.sys);
    ASSERT_TRUE(program.play(uid, stereoTone(24000, 0.3f)));
    // Thirty further cycles on the speaker device give the tone time to pass through the engine
    // before levels are read.
    ASSERT_TRUE(waitForCycles(*rig.sys, spk, rig.sys->cyclesRun(spk) + 30));
    float level = ballistics::kFloorDB;
    // Keeps the highest of ten readings, so a single reading taken before the meter has risen does
    // not decide the result.
    for (int i = 0; i < 10; ++i) {
        rig.run(GraphModel::kMeterInterval);  // the meter timer
        level = std::max(level, m.levels().level(music).left);
        // run() drives the model's timers, while the sleep gives the device threads real time to
        // deliver more audio. The meter needs both.
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_NEAR(peak(rig.sys->takeCapturedOutput(spk)), 0.3f, 0.01f) << "the program's audio reaches the speakers";
    // 20 · log10(0.3) is about -10.5 dB, so a reading between -11.5 and -9.5 dB passes.
    EXPECT_NEAR(level, 20 * std::log10(0.3f), 1.0f) << "the card's meter shows it";
}

TEST(ModelAudio, UnpluggedDeviceIsFollowedWhileTheOthersPlayOn) {
    ModelRig rig(realTime());
    const auto mic = rig.device("mic", "Mikrofon", {1}, {});
    const auto spk = rig.device("spk", "Lautsprecher", {}, {2});
    rig.device("usb", "Headset", {}, {2});
    rig.sys->setInputSource(mic, hal::makeSine(440, 0.25f));
    ostrel::GraphDocument doc;
    const auto micCard = add(doc.graph, deviceCard("Mikro", NodeDirection::input, "mic"));
    const auto spkCard = add(doc.graph, deviceCard("Boxen", NodeDirection::output, "spk"));
    const auto usbCard = add(doc.graph, deviceCard("Headset", NodeDirection::output, "usb"));
    doc.graph.connect(micCard, spkCard, 0, false);
    doc.graph.connect(micCard, usbCard, 0, false);
    rig.writeDocument(doc);
    GraphModel& m = rig.make();
    m.start();
    rig.run(400ms);
    ASSERT_EQ(m.engineReport(), QString::fromUtf8("Läuft: Boxen, Headset, Mikro"));
    // Holding the endpoints themselves keeps them alive, so a rebuilt one cannot turn up at the
    // same address and pass as the old one.
    const auto micEndpoint = m.engine().endpoints().at(micCard);
    const auto spkEndpoint = m.engine().endpoints().at(spkCard);

    ASSERT_TRUE(rig.sys->removeDevice(rig.sys->findDevice("usb")));
    // One millisecond short of the 1.5 s delay, so this run and the next pin down the moment at
    // which the change is applied.
    rig.run(1499ms);
    EXPECT_EQ(m.engineReport(), QString::fromUtf8("Starte …")) << "restarting, not applied before 1.5 s";
    rig.run(1ms);
    EXPECT_EQ(m.engineReport(), QString::fromUtf8("Läuft: Boxen, Mikro\nGerät fehlt: Headset"));
    EXPECT_EQ(m.engine().endpoints().at(micCard), micEndpoint) << "the other endpoints keep running";
    EXPECT_EQ(m.engine().endpoints().at(spkCard), spkEndpoint);
    // The unchanged endpoint alone does not show that audio still runs, so the speakers must
    // complete five more cycles.
    EXPECT_TRUE(waitForCycles(*rig.sys, spk, rig.sys->cyclesRun(spk) + 5));

    // The device returns under the same uid but with a new object ID, so capturing has to be set
    // up on this one.
    const auto usb = rig.device("usb", "Headset", {}, {2});
    rig.sys->captureOutput(usb, 48000);
    rig.run(1500ms);
    EXPECT_EQ(m.engineReport(), QString::fromUtf8("Läuft: Boxen, Headset, Mikro"));
    EXPECT_EQ(m.engine().endpoints().at(micCard), micEndpoint);
    EXPECT_EQ(m.engine().endpoints().at(spkCard), spkEndpoint);
    // The target is a total and not an increase, which suits a device that has just been created.
    ASSERT_TRUE(waitForCycles(*rig.sys, usb, 40));
    EXPECT_NEAR(peak(rig.sys->takeCapturedOutput(usb)), 0.25f, 0.02f) << "the microphone reaches the plugged-in headset";
    m.stop();
}

}  // namespace
