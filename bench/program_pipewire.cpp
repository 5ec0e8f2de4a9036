// The whole program, as a person runs it all day: the built "velorin" on a
// private PipeWire server, routing a test source to a test sink, beside
// PipeWire's own pw-loopback on a twin route, both for 20 s in one run. The
// CPU of each process (all its threads) and of velorin's main thread comes
// from /proc. Cases: in the tray ("--autostart", window hidden) at quantum
// 256 and 1024, the same with the window shown, and the engine stopped with
// the window shown and nothing happening.
#include <benchmark/benchmark.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Ostrel/model/GraphDocument.hpp"
#include "platform/hal/DriverBundle.hpp"
#include "tests/platform/hal/HalTestSupport.hpp"
#include "tests/platform/hal/PrivatePipeWireServer.hpp"

namespace {

using namespace std::chrono_literals;
namespace probe = hal::testing;

constexpr double kSeconds = 20;

// Nanoseconds on the CPU from a schedstat file (its first field).
double schedNs(const std::filesystem::path& file) {
    std::ifstream in(file);
    double ns = 0;
    in >> ns;
    return ns;
}

// All threads of a process, in seconds.
double processCPU(pid_t pid) {
    double ns = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
        ns += schedNs(task.path() / "schedstat");
    return ns * 1e-9;
}

// The main thread (its id is the process's).
double mainThreadCPU(pid_t pid) {
    const std::string id = std::to_string(pid);
    return schedNs("/proc/" + id + "/task/" + id + "/schedstat") * 1e-9;
}

enum class Mode { tray, windowShown, stoppedWindow };

void BM_ProgramBesideLoopback(benchmark::State& state) {
    const unsigned quantum = unsigned(state.range(0));
    const Mode mode = Mode(state.range(1));
    probe::PrivatePipeWireServer server;
    if (!server.ready()) {
        state.SkipWithError(("the private PipeWire server could not start: " + server.error()).c_str());
        return;
    }
    server.setSetting("clock.force-quantum", std::to_string(quantum));
    for (const char* name : {"lb-in", "vl-in"}) server.createNode(name, name, "Audio/Source/Virtual", 2);
    for (const char* name : {"lb-out", "vl-out"}) server.createNode(name, name, "Audio/Sink", 2);

    // The program's own world: its data folder with the patch, its settings
    // (the engine was running, so it starts it), the driver's bundle.
    const auto home = server.folder() / "velorin";
    const auto data = home / "data", config = home / "config", plugins = home / "plugins";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(config / "Velorin");
    probe::writeBundle(plugins, std::string(hal::driverBundleIdentifier()));
    ostrel::GraphDocument doc;
    ostrel::AudioNode in(ostrel::NodeID(), "Testquelle", ostrel::NodeKind::hardwareDevice,
                         ostrel::NodeDirection::input, std::nullopt, std::nullopt, "vl-in");
    ostrel::AudioNode out(ostrel::NodeID(), "Testsenke", ostrel::NodeKind::hardwareDevice,
                          ostrel::NodeDirection::output, std::nullopt, std::nullopt, "vl-out");
    doc.graph.addNode(in);
    doc.graph.addNode(out);
    doc.graph.connect(in.id, out.id, 0, false);
    doc.positions[in.id] = {100, 100};
    doc.positions[out.id] = {500, 100};
    std::ofstream(data / "graph.json") << doc.jsonData();
    std::ofstream(config / "Velorin" / "Velorin.conf")
        << "[General]\nengineWasRunning=" << (mode == Mode::stoppedWindow ? "false" : "true") << "\n";
    ::setenv("VELORIN_DATA_DIR", data.c_str(), 1);
    ::setenv("VELORIN_HAL_PLUGIN_DIR", plugins.c_str(), 1);
    ::setenv("VELORIN_AUDIO_SYSTEM", "pipewire", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt's settings live under the configuration folder; PipeWire's client
    // configuration is found in its system folder all the same.
    const std::string serverConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // VELORIN_BENCH_PREFIX (words split at spaces) runs the program under a
    // tool, e.g. "valgrind --tool=callgrind --separate-threads=yes" for a
    // profile of the measured 20 s that the machine's load does not skew.
    std::vector<std::string> argv;
    if (const char* prefix = std::getenv("VELORIN_BENCH_PREFIX")) {
        std::istringstream words(prefix);
        for (std::string word; words >> word;) argv.push_back(word);
    }
    // VELORIN_BENCH_PROGRAM: another build of the program (an older one, for
    // before/after figures against the same peer).
    const char* program = std::getenv("VELORIN_BENCH_PROGRAM");
    argv.push_back(program ? program : VELORIN_PROGRAM);
    if (mode == Mode::tray) argv.push_back("--autostart");
    const pid_t velorin = server.spawn(argv, server.folder() / "velorin.log");
    ::setenv("XDG_CONFIG_HOME", serverConfig.c_str(), 1);
    const std::string latency = "{ node.latency=" + std::to_string(quantum) + "/48000 }";
    const pid_t loopback = server.spawn({"pw-loopback", "-n", "bench-loopback", "-C", "lb-in", "-P", "lb-out",
                                         "--capture-props", latency, "--playback-props", latency},
                                        server.folder() / "loopback.log");
    if (velorin <= 0 || loopback <= 0) {
        state.SkipWithError("the programs could not start");
        return;
    }
    // Until both routes are linked (the program's filter nodes appear once
    // its engine runs).
    const auto linked = [&] {
        const std::string links = server.run({"pw-link", "-l"}).output;
        return links.find("bench-loopback") != std::string::npos &&
               (mode == Mode::stoppedWindow || links.find("vl-out") != std::string::npos);
    };
    const auto spawned = std::chrono::steady_clock::now();
    probe::eventually(linked, 20s);
    // Past both starts and past the program's one update check 4 s after its
    // launch: the 20 s are the steady cost of running all day.
    std::this_thread::sleep_until(std::max(std::chrono::steady_clock::now() + 2s, spawned + 6s));

    const char* prefix = std::getenv("VELORIN_BENCH_PREFIX");
    const bool profiled = prefix && std::string(prefix).find("callgrind") != std::string::npos;
    const auto profile = [&](const char* what) {
        if (profiled) server.run({"callgrind_control", what, std::to_string(velorin)});
    };
    double oursCPU = 0, oursMain = 0, loopbackCPU = 0;
    profile("--zero");
    for (auto _ : state) {
        const double p0 = processCPU(velorin), m0 = mainThreadCPU(velorin), l0 = processCPU(loopback);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        oursCPU = (processCPU(velorin) - p0) / wall;
        oursMain = (mainThreadCPU(velorin) - m0) / wall;
        loopbackCPU = (processCPU(loopback) - l0) / wall;
    }
    profile("--dump");
    const bool ran = mode == Mode::stoppedWindow || linked();
    const std::string links = server.run({"pw-link", "-l"}).output;
    probe::PrivatePipeWireServer::stop(velorin);
    probe::PrivatePipeWireServer::stop(loopback);
    if (!ran) {
        const std::string log = probe::PrivatePipeWireServer::readFile(server.folder() / "velorin.log");
        state.SkipWithError(("the route did not run; links:\n" + links + "velorin:\n" + log).c_str());
        return;
    }

    state.counters["quantum"] = quantum;
    state.counters["velorin_cpu_ms_per_s"] = oursCPU * 1000;
    state.counters["velorin_main_ms_per_s"] = oursMain * 1000;
    state.counters["loopback_cpu_ms_per_s"] = loopbackCPU * 1000;
    state.counters["cpu_ratio"] = loopbackCPU > 0 ? oursCPU / loopbackCPU : 0.0;
}
// (quantum, mode): in the tray at 256 and 1024, window shown at 256 and
// 1024, engine stopped with the window shown.
BENCHMARK(BM_ProgramBesideLoopback)
    ->ArgNames({"quantum", "mode"})
    ->Args({256, int(Mode::tray)})
    ->Args({1024, int(Mode::tray)})
    ->Args({256, int(Mode::windowShown)})
    ->Args({1024, int(Mode::windowShown)})
    ->Args({256, int(Mode::stoppedWindow)})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
