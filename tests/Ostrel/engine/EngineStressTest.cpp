// Hundreds of applies of varying graphs while the device callbacks run on
// their own threads, then stop: nothing crashes, races or stays behind.
#include "tests/Ostrel/engine/EngineRig.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

namespace {

using namespace ostrel;
using namespace std::chrono_literals;
using ostrel::testing::cable;
using ostrel::testing::deviceCard;
using ostrel::testing::EngineRig;
using ostrel::testing::processorCard;

// Runs the engine on devices whose callbacks tick in real time and judges it by proc counts, cycle
// counts and weak pointers. The first test draws a new wiring per round from a seeded generator,
// applies it over the previous one, then stops the engine and waits for the releaser before
// counting survivors. The second takes a device away beneath the running engine and expects the
// next apply to move the card to its fallback.
const ProcessorSettings kKinds[] = {
    ProcessorSettings::Gain{-3},  ProcessorSettings::defaultLimiter(),  ProcessorSettings::defaultCompressor(),
    ProcessorSettings::defaultNoiseGate(), ProcessorSettings::Effects{EffectSet::robot},
    ProcessorSettings::defaultHighPass(),
};

TEST(EngineStress, ManyAppliesWhileCallbacksRunThenStop) {
    // Short release delay, so that retired objects are freed while the
    // remaining callbacks keep running.
    EngineRig r(hal::Clocking::realTime, 3ms);
    const auto mic = r.device("mic", "Microphone", {1}, {}, 48000, 64);
    r.device("mic2", "Second Mic", {2}, {}, 48000, 64);
    r.device("spk", "Speakers", {}, {2}, 48000, 64);
    // One device serves both an input and an output card here. Its 128-frame buffer against 64
    // elsewhere, and the 44100 Hz speakers below, make cables cross differing block sizes and
    // rates.
    r.device("headset", "Headset", {1}, {2}, 48000, 128);
    r.device("spk44", "Speakers 44k", {}, {2}, 44100, 64);
    r.sys->setInputSource(mic, hal::makeNoise(0.3f));

    const NodeID micCard = r.card(deviceCard("Mic", NodeDirection::input, "mic", true));
    const NodeID mic2Card = r.card(deviceCard("Mic 2", NodeDirection::input, "mic2"));
    const NodeID headIn = r.card(deviceCard("Headset In", NodeDirection::input, "headset"));
    const NodeID proc = r.card(processorCard("Proc", kKinds[0]));
    const NodeID mixer = r.card(processorCard("Mixer", std::nullopt));
    const NodeID spk = r.card(deviceCard("Speakers", NodeDirection::output, "spk"));
    const NodeID head = r.card(deviceCard("Headset", NodeDirection::output, "headset"));
    const NodeID slow = r.card(deviceCard("Slow", NodeDirection::output, "spk44"));
    const NodeID sources[] = {micCard, mic2Card, headIn};
    const NodeID sinks[] = {spk, head, slow};

    // The fixed seed repeats the same sequence of graphs on each run; what still varies is how the
    // callbacks interleave with the applies.
    std::mt19937 random(7);
    // Weak references, since strong ones would keep the endpoints alive and defeat the final
    // count. An endpoint that survives several rounds is simply listed several times.
    std::vector<std::weak_ptr<RunningEndpoint>> seen;
    for (int i = 0; i < 300; ++i) {
        // Each round edits a copy, so the cards keep their identities from round to round while
        // settings and cables change.
        AudioGraph g = r.graph;
        g.connections.clear();
        g.updateNode(proc, [&](AudioNode& n) { n.processor = kKinds[random() % std::size(kKinds)]; });
        g.updateNode(micCard, [&](AudioNode& n) { n.gainDB = -double(random() % 20); });
        // A draw of 0 out of 0 to 3 points this card at the speakers' device, so two output cards
        // then share one device.
        g.updateNode(head, [&](AudioNode& n) { n.deviceUID = random() % 4 == 0 ? "spk" : "headset"; });
        for (const NodeID& source : sources) {
            switch (random() % 3) {
                case 0: cable(g, source, proc); break;
                case 1: cable(g, source, mixer); break;
                default: cable(g, source, sinks[random() % 3]); break;
            }
        }
        // Laid in every round, so a graph without cables comes solely from the clearing below.
        cable(g, proc, mixer);
        for (const NodeID& sink : sinks) {
            if (random() % 3 != 0) cable(g, random() % 2 ? mixer : proc, sink);
        }
        // Hits rounds 25, 75 and so on up to 275. The last round, 299, keeps its cables, which the
        // check after the loop that the engine runs depends on.
        if (i % 50 == 25) g.connections.clear();  // now and then nothing to run
        const auto status = r.engine->apply(g);
        EXPECT_TRUE(status.missing.empty());
        EXPECT_EQ(r.engine->isRunning(), !g.connections.empty());
        for (const auto& [id, e] : r.engine->endpoints()) seen.push_back(e);
        // Every tenth round mixes in the control and polling calls from this thread while
        // callbacks run; the flag is true on rounds 0, 20, 40 and false on 10, 30, 50.
        if (i % 10 == 0) {
            r.engine->setStripGain(micCard, -6, i % 20 == 0);
            (void)r.engine->meterLevels();
            (void)r.engine->bufferedMs();
            (void)r.engine->audioLoad();
            std::this_thread::sleep_for(2ms);
        }
    }
    EXPECT_TRUE(r.engine->isRunning());
    std::uint64_t cycles = 0;
    for (const auto& [uid, id] : r.ids) cycles += r.sys->cyclesRun(id);
    EXPECT_GT(cycles, 100u) << "the callbacks ran during the applies";
    r.engine->stop();
    EXPECT_FALSE(r.engine->isRunning());
    for (const auto& [uid, id] : r.ids) EXPECT_EQ(r.sys->procCount(id), 0u) << uid;
    // Retired endpoints are freed after the delay, not inside `stop`, so counting without this
    // wait could find some still alive.
    r.engine->releaser().waitUntilIdle();
    std::size_t alive = 0;
    for (const auto& w : seen) alive += w.expired() ? 0 : 1;
    EXPECT_EQ(alive, 0u) << "every endpoint is released after stop";
}

TEST(EngineStress, DeviceUnpluggedWhileRunningThenApplied) {
    EngineRig r(hal::Clocking::realTime, 3ms);
    const auto mic = r.device("mic", "Microphone", {1}, {}, 48000, 64);
    const auto usb = r.device("usb", "USB Speakers", {}, {2}, 48000, 64);
    r.device("spk", "Speakers", {}, {2}, 48000, 64);
    r.sys->setInputSource(mic, hal::makeNoise(0.3f));
    r.card(deviceCard("Mic", NodeDirection::input, "mic"));
    AudioNode out = deviceCard("Out", NodeDirection::output, "usb");
    out.fallbackDevices = {{"spk", "Speakers"}};
    r.card(out);
    cable(r.graph, r["Mic"], r["Out"]);
    // The card's own device is present, so no fallback may be reported yet.
    EXPECT_TRUE(r.engine->apply(r.graph).fallbacks.empty());
    std::this_thread::sleep_for(20ms);

    // The system drops the device and its callback under the running engine.
    ASSERT_TRUE(r.sys->removeDevice(usb));
    std::this_thread::sleep_for(10ms);
    // The graph is the same as before and just the set of devices differs, so an apply that
    // skipped unchanged graphs would fail here.
    const auto status = r.engine->apply(r.graph);
    EXPECT_EQ(status.fallbacks, std::vector<std::string>{"Out → Speakers"});
    EXPECT_EQ(r.endpoint("Out")->deviceUID, "spk");
    const auto spk = r.ids["spk"];
    const auto cycles = r.sys->cyclesRun(spk);
    // Waits for ten more cycles instead of a fixed time. Ten buffers of 64 frames at 48000 Hz take
    // about 13 ms, while 500 sleeps of 2 ms allow at least a second on a busy machine.
    for (int i = 0; i < 500 && r.sys->cyclesRun(spk) < cycles + 10; ++i) std::this_thread::sleep_for(2ms);
    EXPECT_GE(r.sys->cyclesRun(spk), cycles + 10) << "the fallback device runs";
    r.engine->stop();
    EXPECT_EQ(r.sys->procCount(spk), 0u);
    EXPECT_EQ(r.sys->procCount(mic), 0u);
}

}  // namespace
