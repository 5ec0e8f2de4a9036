// A plain route through Velorin's engine on the PipeWire system beside
// PipeWire's own pw-loopback on a twin route, in one run on one private
// server: one pw-cat feeds both source nodes in the same graph cycle, one
// pw-record records both routes' inputs and outputs side by side.
//
// Counters: the latency each route adds (frames, by cross-correlation), how
// far ours lies above the loopback's in quanta, and the CPU time per second
// of audio of this process and of the pw-loopback process, with the ratios.
// The argument is the engine's link-buffer target in frames.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Ostrel/engine/AudioEngine.hpp"
#include "platform/hal/WavFile.hpp"
#include "platform/hal/pipewire/PipeWireSystem.hpp"
#include "tests/Ostrel/engine/EngineFixtures.hpp"
#include "tests/platform/hal/PipeWireProbe.hpp"

namespace {

using namespace std::chrono_literals;
namespace probe = hal::testing;

constexpr unsigned kQuantum = 256;
constexpr double kRate = 48000;
constexpr double kSeconds = 8;

// CPU time of every thread of a process, in seconds, from the nanosecond
// counters in /proc/<pid>/task/*/schedstat.
double cpuSecondsOf(const std::string& pid) {
    double ns = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + pid + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        double onCPU = 0;
        if (in >> onCPU) ns += onCPU;
    }
    return ns * 1e-9;
}

void BM_PlainRouteBesideLoopback(benchmark::State& state) {
    probe::PrivatePipeWireServer server;
    if (!server.ready()) {
        state.SkipWithError(("the private PipeWire server could not start: " + server.error()).c_str());
        return;
    }
    server.setSetting("clock.force-quantum", std::to_string(kQuantum));
    for (const char* name : {"lb-in", "vl-in"}) server.createNode(name, name, "Audio/Source/Virtual", 2);
    for (const char* name : {"lb-out", "vl-out"}) server.createNode(name, name, "Audio/Sink", 2);

    auto pw = std::make_shared<hal::PipeWireSystem>();
    hal::ScopedSystem installed(pw);
    if (pw->waitForDevice("vl-in", 2, 0) == 0 || pw->waitForDevice("vl-out", 0, 2) == 0 ||
        pw->waitForDevice("lb-in", 2, 0) == 0 || pw->waitForDevice("lb-out", 0, 2) == 0) {
        state.SkipWithError("the stand-in nodes did not appear");
        return;
    }
    ostrel::AudioEngine engine(ostrel::AudioEngine::Options{nullptr, nullptr, 0ms});
    ostrel::AudioGraph graph;
    const auto& in = ostrel::testing::add(graph, ostrel::testing::deviceCard("In", ostrel::NodeDirection::input, "vl-in"));
    const auto& out = ostrel::testing::add(graph, ostrel::testing::deviceCard("Out", ostrel::NodeDirection::output, "vl-out"));
    ostrel::testing::cable(graph, in, out);
    engine.setTargetLatencyFrames(int(state.range(0)));
    engine.apply(graph);

    const pid_t loopback = server.spawn({"pw-loopback", "-n", "bench-loopback", "-C", "lb-in", "-P", "lb-out",
                                         "--capture-props", "{ node.latency=256/48000 }", "--playback-props",
                                         "{ node.latency=256/48000 }"},
                                        server.folder() / "loopback.log");

    hal::WavData noise;
    noise.channels = 2;
    noise.sampleRate = std::uint32_t(kRate);
    noise.samples = probe::whiteNoise(std::size_t((kSeconds + 1) * kRate), 2, 0.25f);
    const auto noiseFile = server.folder() / "noise.wav";
    hal::writeWavFile(noiseFile, noise);
    const auto recording = server.folder() / "routes.wav";
    auto recorder = probe::OutsideClient::recorder(server, "bench-recorder", recording, 4, kQuantum);
    recorder.waitForPort("input_RR", false);
    probe::link(server, "lb-in:capture_FL", "bench-recorder:input_FL");
    probe::link(server, "lb-out:monitor_FL", "bench-recorder:input_FR");
    probe::link(server, "vl-in:capture_FL", "bench-recorder:input_RL");
    probe::link(server, "vl-out:monitor_FL", "bench-recorder:input_RR");
    // Until WirePlumber has linked the loopback's streams.
    for (int i = 0; i < 200 && server.run({"pw-link", "-l"}).output.find("bench-loopback") == std::string::npos; ++i)
        std::this_thread::sleep_for(10ms);

    auto player = probe::OutsideClient::player(server, "bench-player", noiseFile, kQuantum);
    player.waitForPort("output_FR", true);
    std::this_thread::sleep_for(300ms);  // both routes idle-running before the feed
    for (const char* node : {"lb-in", "vl-in"}) {
        probe::link(server, "bench-player:output_FL", std::string(node) + ":input_FL");
        probe::link(server, "bench-player:output_FR", std::string(node) + ":input_FR");
    }

    double oursCPU = 0, loopbackCPU = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(500ms);  // past the start
        const double self0 = cpuSecondsOf("self"), other0 = cpuSecondsOf(std::to_string(loopback));
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds - 1.5));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        oursCPU = (cpuSecondsOf("self") - self0) / wall;
        loopbackCPU = (cpuSecondsOf(std::to_string(loopback)) - other0) / wall;
    }
    player.waitForEnd(5s);
    recorder.finish();
    engine.stop();
    probe::PrivatePipeWireServer::stop(loopback);

    const auto samples = probe::readFloatWav(recording);
    const auto lbIn = probe::channel(samples, 4, 0), lbOut = probe::channel(samples, 4, 1);
    const auto vlIn = probe::channel(samples, 4, 2), vlOut = probe::channel(samples, 4, 3);
    std::size_t first = 0;
    while (first < lbIn.size() && std::fabs(lbIn[first]) < 1e-4f) ++first;
    const std::size_t from = first + std::size_t(kRate);
    const long lbLag = probe::bestLag(lbIn, lbOut, from, 24000, 4096);
    const long vlLag = probe::bestLag(vlIn, vlOut, from, 24000, 4096);

    state.counters["quantum"] = kQuantum;
    state.counters["loopback_latency_frames"] = double(lbLag);
    state.counters["velorin_latency_frames"] = double(vlLag);
    state.counters["latency_excess_quanta"] = double(vlLag - lbLag) / kQuantum;
    state.counters["latency_ratio"] = lbLag > 0 ? double(vlLag) / double(lbLag) : 0.0;
    state.counters["loopback_cpu_ms_per_s"] = loopbackCPU * 1000;
    state.counters["velorin_cpu_ms_per_s"] = oursCPU * 1000;
    state.counters["cpu_ratio"] = loopbackCPU > 0 ? oursCPU / loopbackCPU : 0.0;
}
// The engine's link buffer at its default target (512 frames) and at one quantum.
BENCHMARK(BM_PlainRouteBesideLoopback)->ArgName("tap_target")->Arg(512)->Arg(256)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
