// The device callback of one endpoint, called directly with prepared buffer
// lists: what it feeds, what it renders or zeroes, and the load it offers.
#include "Ostrel/engine/RunningEndpoint.hpp"
#include "tests/Ostrel/engine/EngineFixtures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace ostrel;
using ostrel::testing::StepClock;

// Builds device buffer lists in memory and calls an endpoint's callback on them directly, with no
// audio system or device thread. Buffers owns the samples and the list that points at them, and
// CallbackTest supplies a graph, a tap, a load cell and a clock. A test writes samples into the
// tap's ring or passes input, calls the callback, then checks the output, the frames left in the
// tap and the load cell. Outputs are mostly prefilled with a value the callback would not produce,
// so an untouched sample shows up.
struct Buffers {
    std::vector<std::vector<float>> data;
    std::vector<hal::AudioBuffer> buffers;
    hal::AudioBufferList list;

    // One buffer per entry: (channels, frames), filled with `fill`.
    Buffers(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> layout, float fill) {
        // All sample vectors are made before any pointer into them is taken, so growth of the
        // outer vector cannot disturb the pointers.
        for (auto [channels, frames] : layout) data.emplace_back(std::size_t(channels) * frames, fill);
        std::size_t i = 0;
        for (auto [channels, frames] : layout) {
            // The size is in bytes, four for each float: {2, 300} gives 600 samples and 2400
            // bytes.
            buffers.push_back({channels, channels * frames * 4u, data[i++].data()});
        }
        // Set last, once the buffer vector has stopped growing. The list points into this object,
        // so a copy of it would still refer to the original's storage.
        list = {static_cast<std::uint32_t>(buffers.size()), buffers.data()};
    }
};

class CallbackTest : public ::testing::Test {
protected:
    // The fixture is built anew for each test, so this frees exactly the cell made by the member
    // initializer.
    void TearDown() override { rt_cell_free(load); }

    // A mono microphone card feeding a speaker card of `channels` channels.
    RunningEndpoint sinkEndpoint(int channels) {
        // Some tests call this once per case; the reset keeps cards of an earlier case out of the
        // new graph.
        graph = {};
        const NodeID mic = ostrel::testing::add(graph, ostrel::testing::deviceCard("Mic", NodeDirection::input, "mic"));
        const NodeID spk =
            ostrel::testing::add(graph, ostrel::testing::deviceCard("Speakers", NodeDirection::output, "spk"));
        ostrel::testing::cable(graph, mic, spk);
        RunningEndpoint e;
        e.node = spk;
        e.isSink = true;
        e.outputChannels = channels;
        e.renderer = std::make_shared<SinkRenderer>(graph, spk, channels, 4096, EffectsControlMap{}, 48000,
                                                    LevelMeterMap{}, EchoStatusMap{}, StripControlMap{},
                                                    LinkControlMap{}, LiveParamsMap{});
        // The member always refers to the tap of the latest endpoint. It is mono like the
        // microphone and is keyed by the source card's ID, which is how the endpoint finds the
        // audio for that cable.
        tap = std::make_shared<LinkTap>(1, 512);
        e.taps.emplace(mic, tap);
        return e;
    }

    AudioGraph graph;
    LinkTapRef tap;
    rt_cell* load = rt_cell_create(0);
    // A step of zero makes a call appear to take no time; tests that check the load pass their own
    // clock.
    HostClockRef clock = std::make_shared<StepClock>(0);
};

TEST_F(CallbackTest, SourceFeedsEveryAttachedRingWithTheFirstInputBufferOnly) {
    RunningEndpoint e;
    e.isSource = true;
    e.inputChannels = 2;
    e.feeds = std::make_shared<FeedSlots>();
    auto a = std::make_shared<LinkTap>(2, 512);
    auto b = std::make_shared<LinkTap>(2, 512);
    e.feeds->attach(NodeID(), a);
    e.feeds->attach(NodeID(), b);
    const auto cb = EndpointCallback::make(e, clock, load);

    // 4096 bytes of stereo are 512 frames; the buffer's own channel count is not consulted.
    Buffers in({{1, 1024}, {2, 300}}, 0.25f);
    Buffers out({{2, 16}}, 3.0f);
    cb(in.list, out.list);
    EXPECT_EQ(a->bufferedFrames(), 512u);
    EXPECT_EQ(b->bufferedFrames(), 512u);
    EXPECT_TRUE(std::all_of(out.data[0].begin(), out.data[0].end(), [](float s) { return s == 0.0f; }))
        << "an endpoint without renderer zeroes its output";

    // No buffer, or a null data pointer: nothing fed.
    hal::AudioBufferList none{};
    cb(none, out.list);
    // The second input buffer still has data, so the unchanged count also shows that it is not
    // used in place of the first.
    in.buffers[0].data = nullptr;
    cb(in.list, out.list);
    EXPECT_EQ(a->bufferedFrames(), 512u);
}

TEST_F(CallbackTest, LargeDeviceBufferIsRenderedInChunksOfAtMostMaxFrames) {
    RunningEndpoint e = sinkEndpoint(1);
    std::vector<float> dc(20000, 0.5f);
    // Writes straight into the ring, more than the callback needs: 20000 frames in, 10000
    // rendered, 10000 left.
    rt_ring_write(tap->ring(), dc.data(), 20000);
    const auto cb = EndpointCallback::make(e, clock, load);
    Buffers out({{1, 10000}}, 9.0f);
    hal::AudioBufferList none{};
    cb(none, out.list);
    // Chunks of 4096, 4096 and 1808 each read their share from the tap.
    EXPECT_EQ(tap->bufferedFrames(), 10000u);
    // An exact comparison over the whole buffer: a gap between two chunks would leave a 9, and a
    // short read would leave a zero.
    EXPECT_TRUE(std::all_of(out.data[0].begin(), out.data[0].end(), [](float s) { return s == 0.5f; }));
}

TEST_F(CallbackTest, OnlyAFirstBufferWithThePlannedChannelsIsRendered) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> layout;
        std::vector<bool> rendered;  // per buffer: rendered (true) or zeroed
    };
    const Case cases[] = {
        {"two output buffers", {{2, 256}, {2, 256}}, {true, false}},
        {"six channels for a stereo plan", {{6, 256}}, {false}},
        {"planned layout", {{2, 256}}, {true}},
    };
    for (const Case& c : cases) {
        RunningEndpoint e = sinkEndpoint(2);
        // Mono frames at a constant level, so both speaker channels of a rendered buffer hold
        // exactly 0.5.
        std::vector<float> dc(2048, 0.5f);
        rt_ring_write(tap->ring(), dc.data(), 2048);
        const auto cb = EndpointCallback::make(e, clock, load);
        Buffers out(c.layout, 7.0f);
        hal::AudioBufferList none{};
        cb(none, out.list);
        for (std::size_t i = 0; i < c.rendered.size(); ++i) {
            const float expected = c.rendered[i] ? 0.5f : 0.0f;
            EXPECT_TRUE(std::all_of(out.data[i].begin(), out.data[i].end(), [&](float s) { return s == expected; }))
                << c.what << ", buffer " << i;
        }
        // Rendering takes 256 frames from the tap and leaves 1792. A layout that is only zeroed
        // must consume nothing, so all 2048 remain.
        EXPECT_EQ(tap->bufferedFrames(), c.rendered[0] ? 2048u - 256u : 2048u) << c.what;
    }
}

TEST_F(CallbackTest, NullOutputBuffersAreSkipped) {
    RunningEndpoint e = sinkEndpoint(2);
    const auto cb = EndpointCallback::make(e, clock, load);
    Buffers out({{2, 64}, {2, 64}}, 7.0f);
    // Only the pointer in the list is cleared. The vector keeps its samples, so the test can check
    // below that they were not written.
    out.buffers[0].data = nullptr;
    hal::AudioBufferList none{};
    cb(none, out.list);
    EXPECT_TRUE(std::all_of(out.data[1].begin(), out.data[1].end(), [](float s) { return s == 0.0f; }));
    EXPECT_TRUE(std::all_of(out.data[0].begin(), out.data[0].end(), [](float s) { return s == 7.0f; }));
}

// Load in per mille of the buffer's duration, offered as a maximum.
TEST_F(CallbackTest, LoadIsOfferedInPerMilleOfTheBufferDuration) {
    struct Case {
        const char* what;
        std::uint64_t stepNs;
        std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> layout;
        bool sink;
        // 512 frames at 48 kHz last 10.667 ms, so 2.133 ms is 200 per mille. The step is rounded
        // up from 2133333.33 ns, so the result stays at 200 even when fractions are cut off. 1.6 s
        // would be 150000 per mille, but the offered value stops at 100000.
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"2.133 ms for 512 frames at 48 kHz", 2133334, {{2, 512}}, true, 200},
        {"150 times the buffer's duration", 1600000000, {{2, 512}}, true, 100000},
        {"mismatched layout and no input", 2133334, {{6, 512}}, true, 0},
        {"no roles", 2133334, {{2, 512}}, false, 0},
    };
    for (const Case& c : cases) {
        RunningEndpoint e = c.sink ? sinkEndpoint(2) : RunningEndpoint{};
        e.outputRate = 48000;
        // The cell keeps a maximum, so without this reset the 100000 of one case would hide the
        // zero expected in the next.
        rt_cell_store(load, 0);
        const auto cb = EndpointCallback::make(e, std::make_shared<StepClock>(c.stepNs), load);
        Buffers out(c.layout, 1.0f);
        hal::AudioBufferList none{};
        cb(none, out.list);
        EXPECT_EQ(rt_cell_load(load), c.expected) << c.what;
        if (!c.sink) {
            EXPECT_TRUE(std::all_of(out.data[0].begin(), out.data[0].end(), [](float s) { return s == 0.0f; }));
        }
    }
}

TEST_F(CallbackTest, LoadUsesTheClockTickLengthAndKeepsTheMaximum) {
    RunningEndpoint e = sinkEndpoint(2);
    rt_cell_store(load, 500);
    // 1066667 ticks of 2 ns = 2.133 ms over 10.667 ms: 200, below the 500 already there.
    const auto cb = EndpointCallback::make(e, std::make_shared<StepClock>(1066667, 2.0), load);
    Buffers out({{2, 512}}, 0.0f);
    hal::AudioBufferList none{};
    cb(none, out.list);
    EXPECT_EQ(rt_cell_load(load), 500u);
    // The first call only shows that a lower load does not replace 500. From zero, the same
    // callback reveals the value it really offers.
    rt_cell_store(load, 0);
    cb(none, out.list);
    EXPECT_EQ(rt_cell_load(load), 200u);
}

TEST_F(CallbackTest, CallbackEntersAndLeavesItsGate) {
    RunningEndpoint e = sinkEndpoint(2);
    const auto cb = EndpointCallback::make(e, clock, load);
    const std::uint64_t before = e.gate->snapshot();
    Buffers out({{2, 64}}, 0.0f);
    hal::AudioBufferList none{};
    cb(none, out.list);
    // One complete call moves the snapshot by two, so a missing leave or a second pass through the
    // gate would show here.
    EXPECT_EQ(e.gate->snapshot(), before + 2);
    EXPECT_TRUE(e.gate->hasPassed(before));
}

}  // namespace
