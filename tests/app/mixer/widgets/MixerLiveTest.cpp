// The mixer's meters on the simulated audio system: a program plays a tone
// into a virtual channel of a running patch; the channel's strip rises
// within one meter tick and, once the tone stops, falls at 28 dB per second
// while its hold stays put.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "tests/platform/hal/HalTestSupport.hpp"
#include "app/model/levels/LevelBallistics.hpp"
#include "app/mixer/widgets/ChannelStrip.hpp"
#include "app/mixer/widgets/LevelMeters.hpp"
#include "app/mixer/widgets/MixerView.hpp"
#include "platform/hal/OutsideProgram.hpp"
#include "tests/app/model/ModelRig.hpp"

using namespace velorin;
using namespace velorin::test;

namespace {

using hal::testing::waitForCycles;

std::uint32_t bufferFrames(hal::System& system, hal::ObjectID device) {
    hal::PropertyValue value;
    if (system.getPropertyData(device, {hal::selector::bufferFrameSize, hal::scope::global, hal::kElementMain}, value) !=
        hal::status::ok)
        return 0;
    const auto* frames = std::get_if<std::uint32_t>(&value);
    return frames ? *frames : 0;
}

std::vector<float> stereoTone(std::size_t frames, float level) {
    std::vector<float> tone(2 * frames);
    for (std::size_t i = 0; i < frames; ++i)
        tone[2 * i] = tone[2 * i + 1] = level * float(std::sin(2 * M_PI * 440.0 * double(i) / 48000.0));
    return tone;
}

}  // namespace

TEST(MixerLive, StripMeterFollowsAToneSwitchedOnAndOff) {
    ModelRigOptions options;
    options.clocking = hal::Clocking::realTime;
    ModelRig rig(options);
    const auto spk = rig.device("spk", "Lautsprecher", {}, {2});
    ostrel::GraphDocument doc;
    const auto music = add(doc.graph, virtualCard("Musik", ostrel::NodeDirection::input));
    const auto speakers = add(doc.graph, deviceCard("Boxen", ostrel::NodeDirection::output, "spk"));
    doc.graph.connect(music, speakers, 0, false);
    rig.writeDocument(doc);
    GraphModel& m = rig.make();
    m.start();
    rig.run(GraphModel::kApplyDelay);
    ASSERT_TRUE(m.engineRunning());

    MixerView view(m);
    view.resize(900, 700);
    view.show();
    ChannelStrip* strip = view.strip(music);
    ASSERT_NE(strip, nullptr);
    const VerticalMeter& meter = strip->meter();
    rig.run(GraphModel::kMeterInterval);
    EXPECT_EQ(meter.shownLevel().left, ballistics::kFloorDB) << "silence before the tone";

    // The tone: 0.3 of full scale for 0.2 s. The channel's own device and
    // the speakers run on threads of their own; on a busy machine either may
    // lag, so both are waited for, by their cycles.
    const hal::ObjectID cable = rig.sys->findDevice("cable-" + music.raw.text());
    const std::uint64_t toneCycles = 9600 / std::max<std::uint32_t>(1, bufferFrames(*rig.sys, cable)) + 8;
    auto bothRun = [&](std::uint64_t cycles) {
        return waitForCycles(*rig.sys, cable, rig.sys->cyclesRun(cable) + cycles) &&
               waitForCycles(*rig.sys, spk, rig.sys->cyclesRun(spk) + cycles);
    };
    hal::OutsideProgram program(*rig.sys);
    ASSERT_TRUE(program.play("cable-" + music.raw.text(), stereoTone(9600, 0.3f)));
    ASSERT_TRUE(bothRun(8));
    const int paintsBefore = meter.paintCount();
    rig.run(GraphModel::kMeterInterval);
    const float toneDB = 20 * std::log10(0.3f);
    EXPECT_NEAR(meter.shownLevel().left, toneDB, 1.0f) << "up within one tick";
    EXPECT_NEAR(meter.shownLevel().right, toneDB, 1.0f);
    QCoreApplication::processEvents();
    EXPECT_GT(meter.paintCount(), paintsBefore) << "the meter on screen repaints";

    // Off: once the tone has played out, one tick takes its last peaks and
    // every later tick is silent.
    ASSERT_TRUE(bothRun(toneCycles));
    rig.run(GraphModel::kMeterInterval);
    float previous = meter.shownLevel().left;
    const float hold = meter.shownLevel().holdLeft;
    for (int tick = 0; tick < 10; ++tick) {
        rig.run(GraphModel::kMeterInterval);
        const float now = meter.shownLevel().left;
        EXPECT_NEAR(previous - now, 28.0f / 30.0f, 0.01f) << "tick " << tick;
        previous = now;
    }
    EXPECT_EQ(meter.shownLevel().holdLeft, hold) << "the hold stays for 1.2 s";
    m.stop();
}
