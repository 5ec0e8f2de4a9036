// I/O procs on the simulated system in manual clocking: lifecycle, buffer
// lists, shared input, summed output, injected failures and the simulated
// clock with drift.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/hal/OutsideProgram.hpp"
#include "platform/hal/SimulatedSystem.hpp"
#include "tests/platform/hal/HalTestSupport.hpp"

namespace hal {
namespace {

using testing::manualOptions;

// Gives neighbouring samples different values, so a shifted, repeated or dropped buffer shows up
// in a comparison. The default step is a power of two, which floats hold exactly.
std::vector<float> ramp(std::size_t count, float start = 0.0f, float step = 1.0f / 4096) {
    std::vector<float> v(count);
    for (std::size_t i = 0; i < count; ++i) v[i] = start + step * float(i);
    return v;
}

// Offers one device with two streams in each direction. Their channel counts differ, so a proc
// handed the wrong stream or direction sees the wrong buffer size. Time passes only when a test
// steps the device, which makes cycle counts exact.
class IOProcTest : public ::testing::Test {
protected:
    IOProcTest() : sim(manualOptions()) {
        SimulatedDeviceSpec spec;
        spec.uid = "duplex";
        spec.name = "Duplex";
        spec.inputStreams = {2, 1};
        spec.outputStreams = {2, 4};
        spec.bufferFrames = 64;
        device = sim.addDevice(spec);
    }

    // Registers a proc without starting it; the test calls startDevice() itself. Tests that expect
    // creation to fail call the system directly, because this helper reports a failure for any
    // status but ok and for an ID of 0.
    IOProcID create(IOProc proc) {
        IOProcID id = 0;
        EXPECT_EQ(sim.createIOProc(device, std::move(proc), id), status::ok);
        EXPECT_NE(id, 0u);
        return id;
    }

    // Outlives the locals of a test body, which many procs capture by reference, so the device
    // must not be stepped once the body has ended.
    SimulatedSystem sim;
    ObjectID device = 0;
};

TEST_F(IOProcTest, ProcRunsOnlyWhileStarted) {
    std::vector<double> sampleTimes;
    const IOProcID proc = create([&](const IOTimeStamp& now, const AudioBufferList&, AudioBufferList&) {
        sampleTimes.push_back(now.sampleTime);
    });
    EXPECT_FALSE(sim.isRunning(device));
    EXPECT_EQ(sim.step(device, 3), 0u) << "a created proc does not run until started";

    ASSERT_EQ(sim.startDevice(device, proc), status::ok);
    EXPECT_TRUE(sim.isRunning(device));
    EXPECT_EQ(sim.step(device, 3), 3u);
    // Sample time moves on by the buffer size each cycle: 0, 64, 128 for three cycles of 64
    // frames.
    EXPECT_EQ(sampleTimes, (std::vector<double>{0, 64, 128}));

    ASSERT_EQ(sim.stopDevice(device, proc), status::ok);
    EXPECT_FALSE(sim.isRunning(device));
    EXPECT_EQ(sim.step(device, 3), 0u);
    // Cycles asked for while the device was stopped are not counted, so the total stays at the
    // three that ran.
    EXPECT_EQ(sim.cyclesRun(device), 3u);

    ASSERT_EQ(sim.startDevice(device, proc), status::ok);
    sim.step(device);
    EXPECT_EQ(sampleTimes.back(), 0.0) << "a restarted device counts from zero";
    EXPECT_EQ(sim.procCount(device), 1u);
    // Destroyed while still started: no stop is needed first, and with its last proc gone the
    // device runs no further cycles.
    ASSERT_EQ(sim.destroyIOProc(device, proc), status::ok);
    EXPECT_EQ(sim.procCount(device), 0u);
    EXPECT_EQ(sim.step(device), 0u);
}

TEST_F(IOProcTest, DestroyReleasesTheProcFunction) {
    auto token = std::make_shared<int>(0);
    const IOProcID proc = create([token](const IOTimeStamp&, const AudioBufferList&, AudioBufferList&) {});
    sim.startDevice(device, proc);
    sim.step(device);
    // One reference is the local one, the other sits in the stored proc. Exactly 2 also means that
    // the system keeps no second copy of the function.
    EXPECT_EQ(token.use_count(), 2);
    sim.destroyIOProc(device, proc);
    EXPECT_EQ(token.use_count(), 1);
}

TEST_F(IOProcTest, BufferListsFollowTheStreams) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> in, out;
    // Gathers over both cycles, whereas the two lists are cleared on each call and show the latest
    // cycle only.
    bool outputZeroed = true;
    const IOProcID proc = create([&](const IOTimeStamp&, const AudioBufferList& input, AudioBufferList& output) {
        in.clear();
        out.clear();
        for (const AudioBuffer& b : input.span()) in.emplace_back(b.channels, b.byteSize);
        for (AudioBuffer& b : output.span()) {
            out.emplace_back(b.channels, b.byteSize);
            for (std::uint32_t i = 0; i < b.byteSize / 4; ++i) {
                outputZeroed = outputZeroed && b.data[i] == 0.0f;
                b.data[i] = 0.5f;  // left behind; the next cycle must not see it
            }
        }
    });
    sim.startDevice(device, proc);
    sim.step(device, 2);
    using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // Sizes are frames times channels times 4 bytes: the stereo stream has 64 * 2 * 4 = 512 bytes
    // and the mono stream 64 * 4 = 256.
    EXPECT_EQ(in, (Pairs{{2, 64 * 2 * 4}, {1, 64 * 4}}));
    EXPECT_EQ(out, (Pairs{{2, 64 * 2 * 4}, {4, 64 * 4 * 4}}));
    EXPECT_TRUE(outputZeroed);

    // Changed while the proc is running. The next cycle must already hand over the new layout, one
    // buffer of 64 * 6 * 4 = 1536 bytes.
    sim.setStreams(device, scope::output, {6});
    sim.step(device);
    EXPECT_EQ(out, (Pairs{{6, 64 * 6 * 4}}));
}

TEST_F(IOProcTest, ProcsShareTheInputAndTheirOutputsAreSummed) {
    // Covers four cycles: 64 frames of 2 channels, 4 times over, are 512 samples. The 4 counts
    // cycles here, not bytes per sample.
    const auto signal = ramp(64 * 2 * 4);
    sim.setInputSource(device, makeSampleSource(signal, 2, false));
    sim.captureOutput(device, 64 * 4);
    std::vector<float> seenByFirst, seenBySecond;
    // Makes a proc that records its input and plays it back scaled. It keeps a reference to the
    // vector, which therefore has to live as long as the proc is run.
    auto proc = [](std::vector<float>& seen, float gain) {
        return [&seen, gain](const IOTimeStamp&, const AudioBufferList& input, AudioBufferList& output) {
            AudioBuffer& in = input.buffers[0];
            seen.insert(seen.end(), in.data, in.data + in.byteSize / 4);
            for (std::uint32_t i = 0; i < output.buffers[0].byteSize / 4; ++i) {
                // Has to come before the input sample is overwritten; in the other order the
                // output would be -gain throughout.
                output.buffers[0].data[i] = gain * in.data[i];
                in.data[i] = -1.0f;  // scribbling on the input must not reach the other proc
            }
        };
    };
    const IOProcID first = create(proc(seenByFirst, 0.25f));
    const IOProcID second = create(proc(seenBySecond, 0.5f));
    sim.startDevice(device, first);
    sim.startDevice(device, second);
    EXPECT_EQ(sim.step(device, 4), 4u);
    EXPECT_EQ(seenByFirst, signal);
    EXPECT_EQ(seenBySecond, signal);
    const auto captured = sim.takeCapturedOutput(device);
    ASSERT_EQ(captured.size(), signal.size());
    // The gains add up, 0.25 + 0.5 = 0.75. A proc whose output replaced the other's would leave
    // 0.25 or 0.5 of the signal.
    for (std::size_t i = 0; i < signal.size(); ++i) ASSERT_FLOAT_EQ(captured[i], 0.75f * signal[i]) << i;

    // One proc stopped: the other keeps the device running alone.
    sim.stopDevice(device, first);
    EXPECT_TRUE(sim.isRunning(device));
    sim.step(device);
    EXPECT_EQ(seenByFirst.size(), signal.size());
    // One more cycle brings 64 * 2 = 128 samples. The four cycles before have used up the signal,
    // so only the size is compared.
    EXPECT_EQ(seenBySecond.size(), signal.size() + 128);
}

TEST_F(IOProcTest, OutsideProgramPlaysIntoAnOutputAndItIsMixed) {
    sim.captureOutput(device, 1024);
    const IOProcID proc = create([](const IOTimeStamp&, const AudioBufferList&, AudioBufferList& output) {
        for (std::uint32_t i = 0; i < output.buffers[0].byteSize / 4; ++i) output.buffers[0].data[i] = 0.125f;
    });
    sim.startDevice(device, proc);
    OutsideProgram program(sim);
    const std::vector<float> played(100 * 2, 0.25f);  // 100 frames: one buffer and a bit
    EXPECT_TRUE(program.play("duplex", played));
    EXPECT_FALSE(program.play("nobody", played));
    // Counted in frames, not samples: the 200 floats are 100 stereo frames. The first cycle takes
    // 64 of them and the second the remaining 36.
    EXPECT_EQ(sim.queuedPlayFrames(device), 100u);
    sim.step(device, 2);
    EXPECT_EQ(sim.queuedPlayFrames(device), 0u);
    const auto captured = sim.takeCapturedOutput(device);
    ASSERT_EQ(captured.size(), 2u * 64 * 2);
    // While the program plays, its 0.25 is added to the proc's 0.125. The 100 frames end at sample
    // 199, so from sample 200 on the proc is heard alone.
    EXPECT_FLOAT_EQ(captured[0], 0.375f);
    EXPECT_FLOAT_EQ(captured[199], 0.375f);
    EXPECT_FLOAT_EQ(captured[200], 0.125f);
}

TEST_F(IOProcTest, CaptureKeepsAtMostItsCapacityUntilTaken) {
    sim.setInputSource(device, makeSine(1000, 0.5f));
    sim.captureInput(device, 100);
    const IOProcID proc = create([](const IOTimeStamp&, const AudioBufferList&, AudioBufferList&) {});
    sim.startDevice(device, proc);
    sim.step(device, 4);
    // Four cycles bring 256 frames, of which the capture keeps 100 with 2 channels each. Taking
    // them makes room again, so the 64 frames of the next cycle fit in full.
    EXPECT_EQ(sim.takeCapturedInput(device).size(), 100u * 2);
    sim.step(device, 1);
    EXPECT_EQ(sim.takeCapturedInput(device).size(), 64u * 2);
}

TEST_F(IOProcTest, InjectedCreateAndStartFailures) {
    // Starts at a value other than 0, so the 0 expected below must have been written by the call.
    IOProcID id = 99;
    sim.failCreateIOProc(device, status::unspecified);
    EXPECT_EQ(sim.createIOProc(device, [](auto&, auto&, auto&) {}, id), status::unspecified);
    // Injecting ok makes creation report success yet deliver no proc. Code that calls
    // createIOProc() can meet this case only by checking the ID as well as the status.
    sim.failCreateIOProc(device, status::ok);
    EXPECT_EQ(sim.createIOProc(device, [](auto&, auto&, auto&) {}, id), status::ok);
    EXPECT_EQ(id, 0u) << "success without a proc";
    EXPECT_EQ(sim.procCount(device), 0u);
    sim.clearFailures();

    const IOProcID proc = create([](auto&, auto&, auto&) {});
    sim.failStart(device, Status(fourCC("!hog")));
    EXPECT_EQ(sim.startDevice(device, proc), Status(fourCC("!hog")));
    EXPECT_FALSE(sim.isRunning(device));
    sim.clearFailures();
    // The proc survives the failed start and can be started again without being created anew.
    EXPECT_EQ(sim.startDevice(device, proc), status::ok);
}

TEST_F(IOProcTest, UnknownDevicesAndProcsAreRefused) {
    IOProcID id = 0;
    EXPECT_EQ(sim.createIOProc(999, [](auto&, auto&, auto&) {}, id), status::badDevice);
    EXPECT_EQ(sim.startDevice(999, 1), status::badDevice);
    EXPECT_EQ(sim.stopDevice(999, 1), status::badDevice);
    EXPECT_EQ(sim.destroyIOProc(999, 1), status::badDevice);
    // From here on the device exists and the proc does not. The test asks only for some error, not
    // for a particular code.
    EXPECT_NE(sim.startDevice(device, 12345), status::ok);
    EXPECT_NE(sim.stopDevice(device, 12345), status::ok);
    EXPECT_NE(sim.destroyIOProc(device, 12345), status::ok);
    EXPECT_NE(sim.createIOProc(device, IOProc{}, id), status::ok);

    const IOProcID proc = create([](auto&, auto&, auto&) {});
    sim.destroyIOProc(device, proc);
    EXPECT_NE(sim.startDevice(device, proc), status::ok) << "a destroyed proc is gone";
}

TEST_F(IOProcTest, ProcMayStopAndDestroyItselfFromInside) {
    int calls = 0;
    // Captured by reference because the ID is known only after create() returns; a copy taken in
    // the lambda would still be 0.
    IOProcID self = 0;
    self = create([&](const IOTimeStamp&, const AudioBufferList&, AudioBufferList&) {
        if (++calls == 2) {
            // Destroys the function that is executing at this moment, so the call has to finish
            // normally and the rest of the cycle must go on for the other proc.
            EXPECT_EQ(sim.destroyIOProc(device, self), status::ok);
        }
    });
    int otherCalls = 0;
    const IOProcID other = create([&](auto&, auto&, auto&) { ++otherCalls; });
    sim.startDevice(device, self);
    sim.startDevice(device, other);
    sim.step(device, 5);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(otherCalls, 5);
    EXPECT_EQ(sim.procCount(device), 1u);
}

TEST_F(IOProcTest, ProcCannotRemoveItsOwnDevice) {
    bool refused = false;
    // Asked from within the device's own cycle, so removal is refused; the next test removes the
    // same device from outside, which works even with a started proc.
    const IOProcID proc = create([&](auto&, auto&, auto&) { refused = !sim.removeDevice(device); });
    sim.startDevice(device, proc);
    EXPECT_EQ(sim.step(device), 1u) << "no deadlock";
    EXPECT_TRUE(refused);
    EXPECT_EQ(sim.findDevice("duplex"), device);
}

TEST_F(IOProcTest, RemovedDeviceStopsAndRefusesItsProcs) {
    auto token = std::make_shared<int>(0);
    const IOProcID proc = create([token](auto&, auto&, auto&) {});
    sim.startDevice(device, proc);
    ASSERT_TRUE(sim.removeDevice(device));
    EXPECT_EQ(token.use_count(), 1) << "the removed device let go of its procs";
    // The device is what is missing now, so the answer is badDevice even though the proc ID was
    // once valid.
    EXPECT_EQ(sim.stopDevice(device, proc), status::badDevice);
    EXPECT_EQ(sim.destroyIOProc(device, proc), status::badDevice);
}

// --- Simulated time ----------------------------------------------------------------

TEST(SimulatedClock, DevicesRunTheirDueCyclesInTimeOrderWithDrift) {
    SimulatedSystem sim(manualOptions());
    SimulatedDeviceSpec spec;
    spec.outputStreams = {2};
    spec.bufferFrames = 512;
    spec.uid = "steady";
    const ObjectID steady = sim.addDevice(spec);
    spec.uid = "fast";
    spec.driftPPM = 100;
    const ObjectID fast = sim.addDevice(spec);

    std::vector<std::uint64_t> hostTimes;
    bool ordered = true;
    auto proc = [&](const IOTimeStamp& now, const AudioBufferList&, AudioBufferList&) {
        // Equal times are allowed, since cycles of both devices may fall due at the same moment;
        // only a step backwards breaks the order.
        if (!hostTimes.empty() && now.hostTimeNs < hostTimes.back()) ordered = false;
        hostTimes.push_back(now.hostTimeNs);
    };
    IOProcID a = 0, b = 0;
    sim.createIOProc(steady, proc, a);
    sim.createIOProc(fast, proc, b);
    sim.startDevice(steady, a);
    sim.startDevice(fast, b);

    // The steady device's last expected cycle falls due at exactly 10 minutes. The extra
    // millisecond puts it inside the span, and is too short to bring another cycle on either
    // device.
    const auto span = std::chrono::minutes(10) + std::chrono::milliseconds(1);
    sim.advance(span);
    EXPECT_EQ(sim.simulatedTime(), span);
    // 600 s at 48000 Hz in 512-frame buffers; the fast clock gains 100 ppm.
    EXPECT_EQ(sim.cyclesRun(steady), 56250u);
    // At 48004.8 Hz, 600 s hold 28802880 frames, or 56255.6 buffers of 512, and only whole buffers
    // run.
    EXPECT_EQ(sim.cyclesRun(fast), 56255u);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(hostTimes.size(), 56250u + 56255u);
}

TEST(SimulatedClock, LaterStartCountsFromItsOwnStartAndRateChangesKeepTime) {
    SimulatedSystem sim(manualOptions());
    SimulatedDeviceSpec spec;
    spec.uid = "out";
    spec.outputStreams = {2};
    spec.bufferFrames = 480;  // 10 ms at 48 kHz
    const ObjectID device = sim.addDevice(spec);
    IOProcID proc = 0;
    std::vector<std::uint64_t> times;
    sim.createIOProc(device, [&](const IOTimeStamp& now, auto&, auto&) { times.push_back(now.hostTimeNs); }, proc);

    sim.advance(std::chrono::milliseconds(25));
    EXPECT_TRUE(times.empty());
    sim.startDevice(device, proc);
    sim.advance(std::chrono::milliseconds(30));
    // The first cycle comes one buffer after the start: started at 25 ms, it runs at 35. A cycle
    // due exactly when the advance ends, at 55, is still included.
    EXPECT_EQ(times, (std::vector<std::uint64_t>{35'000'000, 45'000'000, 55'000'000}));

    sim.setNominalSampleRate(device, 96000);  // now 5 ms per buffer
    sim.advance(std::chrono::milliseconds(10));
    ASSERT_EQ(times.size(), 5u);
    // The new length counts from the last cycle at 55 ms: 480 frames at 96000 Hz take 5 ms, giving
    // 60 and 65.
    EXPECT_EQ(times[3], 60'000'000u);
    EXPECT_EQ(times[4], 65'000'000u);

    EXPECT_EQ(sim.step(device, 2), 2u) << "stepping runs at once, outside the clock";
    // Five cycles came from the clock and two from stepping by hand.
    EXPECT_EQ(times.size(), 7u);
}

// Keeps the default clocking instead of the manual one. Advancing by a second then leaves the
// simulated time at zero, so tests that rely on advance() or step() have to choose manual
// clocking.
TEST(SimulatedClock, RealTimeSystemDoesNotStepByHand) {
    SimulatedSystemOptions options;
    options.pluginFolder = "";
    SimulatedSystem sim(options);
    SimulatedDeviceSpec spec;
    spec.uid = "out";
    spec.outputStreams = {2};
    const ObjectID device = sim.addDevice(spec);
    EXPECT_EQ(sim.step(device, 1), 0u);
    sim.advance(std::chrono::seconds(1));
    EXPECT_EQ(sim.simulatedTime(), std::chrono::nanoseconds(0));
}

}  // namespace
}  // namespace hal
