// What the simulated audio system itself costs: a device cycle with two
// procs (input copied to output, outputs summed), in per mille of the
// buffer's duration, and the property reads a device listing makes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/BenchSupport.hpp"
#include "platform/hal/SimulatedSystem.hpp"

namespace {

// Measures the simulated system on the calling thread, without a real-time clock. One benchmark
// builds a duplex device, starts its procs and then advances it buffer by buffer with explicit
// steps. The other asks the system object for its device IDs and reads five properties from each.
// Both build their system before the timed loop, so setup stays out of the figures.
hal::SimulatedSystemOptions manual() {
    hal::SimulatedSystemOptions options;
    options.clocking = hal::Clocking::manual;
    options.pluginFolder = "";
    return options;
}

void BM_DeviceCycle(benchmark::State& state) {
    const auto frames = std::uint32_t(state.range(0));
    hal::SimulatedSystem sim(manual());
    hal::SimulatedDeviceSpec spec;
    spec.uid = "duplex";
    spec.inputStreams = {2};
    spec.outputStreams = {2};
    spec.bufferFrames = frames;
    const hal::ObjectID device = sim.addDevice(spec);
    sim.setInputSource(device, hal::makeSine(440, 0.5f));
    auto copy = [](const hal::IOTimeStamp&, const hal::AudioBufferList& in, hal::AudioBufferList& out) {
        // The count is in samples: 64 stereo frames are 512 bytes, so 128 floats. It comes from
        // the input, so the output must be at least as large, which the matching two-channel
        // streams provide.
        std::copy_n(in.buffers[0].data, in.buffers[0].byteSize / 4, out.buffers[0].data);
    };
    for (int i = 0; i < 2; ++i) {
        hal::IOProcID proc = 0;
        sim.createIOProc(device, copy, proc);
        sim.startDevice(device, proc);
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(sim.step(device, 1));
    const double periodNs = double(frames) * 1e9 / bench::kRate;
    // Mean step time against one buffer's duration: 10 µs per step with a 5 ms buffer gives 2.
    state.counters["per_mille_of_buffer"] = 1000.0 * bench::elapsedNs(start) / (double(state.iterations()) * periodNs);
}
BENCHMARK(BM_DeviceCycle)->Arg(64)->Arg(256)->Arg(1024);

void BM_ListDevices(benchmark::State& state) {
    hal::SimulatedSystem sim(manual());
    sim.addDefaultDevices();
    for (auto _ : state) {
        hal::PropertyValue ids;
        sim.getPropertyData(hal::kSystemObject, {hal::selector::devices}, ids);
        // std::get throws if the read left anything but an ID list.
        for (hal::ObjectID id : std::get<hal::ObjectIDList>(ids)) {
            hal::PropertyValue value;
            sim.getPropertyData(id, {hal::selector::deviceUID}, value);
            sim.getPropertyData(id, {hal::selector::name}, value);
            sim.getPropertyData(id, {hal::selector::streamConfiguration, hal::scope::input}, value);
            sim.getPropertyData(id, {hal::selector::streamConfiguration, hal::scope::output}, value);
            sim.getPropertyData(id, {hal::selector::nominalSampleRate}, value);
            benchmark::DoNotOptimize(value);
        }
    }
}
BENCHMARK(BM_ListDevices);

}  // namespace

BENCHMARK_MAIN();
