// Device-callback load of a typical patch, in per mille of the buffer's
// duration, at several device buffer sizes.
//
// The patch: a microphone with its input limiter through a high-pass, a
// noise gate, a compressor and a limiter, mixed with a stereo music channel,
// into stereo speakers. The engine builds the endpoints on a simulated
// system with manual clocking; the benchmark then calls the two endpoint
// callbacks (source feeding, sink rendering) directly, once per buffer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Ostrel/engine/AudioEngine.hpp"
#include "platform/hal/SimulatedSystem.hpp"

namespace {

using namespace ostrel;

AudioNode card(const std::string& name, NodeKind kind, NodeDirection direction, std::optional<std::string> uid,
               std::optional<ProcessorSettings> settings = std::nullopt) {
    AudioNode n(NodeID(), name, kind, direction);
    n.deviceUID = std::move(uid);
    n.processor = std::move(settings);
    n.inputLimiter = kind != NodeKind::processor;
    return n;
}

struct Patch {
    std::shared_ptr<hal::SimulatedSystem> sys;
    std::unique_ptr<hal::ScopedSystem> installed;
    std::unique_ptr<AudioEngine> engine;
    std::vector<std::pair<EndpointCallback, int>> sources;  // callback, input channels
    std::unique_ptr<EndpointCallback> sink;
    rt_cell* load = rt_cell_create(0);

    explicit Patch(std::uint32_t frames) {
        hal::SimulatedSystemOptions options;
        options.clocking = hal::Clocking::manual;
        options.pluginFolder = "/nonexistent";
        sys = std::make_shared<hal::SimulatedSystem>(options);
        installed = std::make_unique<hal::ScopedSystem>(sys);
        auto device = [&](const char* uid, std::vector<std::uint32_t> in, std::vector<std::uint32_t> out) {
            hal::SimulatedDeviceSpec spec;
            spec.uid = uid;
            spec.name = uid;
            spec.inputStreams = std::move(in);
            spec.outputStreams = std::move(out);
            spec.bufferFrames = frames;
            sys->addDevice(spec);
        };
        device("mic", {1}, {});
        device("music", {2}, {});
        device("spk", {}, {2});

        AudioGraph g;
        const auto add = [&g](const AudioNode& n) {
            g.addNode(n);
            return n.id;
        };
        const NodeID mic = add(card("Mic", NodeKind::hardwareDevice, NodeDirection::input, "mic"));
        const NodeID music = add(card("Music", NodeKind::hardwareDevice, NodeDirection::input, "music"));
        const NodeID hp = add(card("High-pass", NodeKind::processor, NodeDirection::both, std::nullopt,
                                   ProcessorSettings::defaultHighPass()));
        const NodeID gate = add(card("Gate", NodeKind::processor, NodeDirection::both, std::nullopt,
                                     ProcessorSettings::defaultNoiseGate()));
        const NodeID comp = add(card("Compressor", NodeKind::processor, NodeDirection::both, std::nullopt,
                                     ProcessorSettings::defaultCompressor()));
        const NodeID lim = add(card("Limiter", NodeKind::processor, NodeDirection::both, std::nullopt,
                                    ProcessorSettings::defaultLimiter()));
        const NodeID spk = add(card("Speakers", NodeKind::hardwareDevice, NodeDirection::output, "spk"));
        g.connect(mic, hp, 0, false);
        g.connect(hp, gate, 0, false);
        g.connect(gate, comp, 0, false);
        g.connect(comp, lim, 0, false);
        g.connect(lim, spk, 0, false);
        g.connect(music, spk, 0, false);

        engine = std::make_unique<AudioEngine>();
        engine->apply(g);
        for (const NodeID& id : {mic, music}) {
            const auto& e = engine->endpoints().at(id);
            sources.emplace_back(EndpointCallback::make(*e, steadyHostClock(), load), e->inputChannels);
        }
        sink = std::make_unique<EndpointCallback>(
            EndpointCallback::make(*engine->endpoints().at(spk), steadyHostClock(), load));
    }
    ~Patch() {
        sources.clear();
        sink.reset();
        engine.reset();
        rt_cell_free(load);
    }
};

void BM_CallbackLoad(benchmark::State& state) {
    const auto frames = static_cast<std::uint32_t>(state.range(0));
    Patch patch(frames);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    std::vector<std::vector<float>> inputs;
    for (const auto& [cb, channels] : patch.sources) {
        inputs.emplace_back(std::size_t(frames) * std::size_t(channels));
        for (float& s : inputs.back()) s = noise(random);
    }
    std::vector<float> output(std::size_t(frames) * 2);
    hal::AudioBufferList empty{};
    double peakPerMille = 0;
    double busyNs = 0;

    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < patch.sources.size(); ++i) {
            hal::AudioBuffer in{std::uint32_t(patch.sources[i].second),
                                std::uint32_t(inputs[i].size() * sizeof(float)), inputs[i].data()};
            hal::AudioBufferList inList{1, &in};
            hal::AudioBufferList outList{};
            patch.sources[i].first(inList, outList);
        }
        hal::AudioBuffer out{2, std::uint32_t(output.size() * sizeof(float)), output.data()};
        hal::AudioBufferList outList{1, &out};
        (*patch.sink)(empty, outList);
        benchmark::DoNotOptimize(output.data());
        busyNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        peakPerMille = std::max(peakPerMille, double(rt_cell_exchange(patch.load, 0)));
    }
    const double bufferNs = double(frames) / 48000.0 * 1e9;
    // Mean cost of one buffer's callbacks (both sources and the sink) against its duration.
    state.counters["load_permille"] = busyNs / double(state.iterations()) / bufferNs * 1000.0;
    // The largest figure one callback offered itself, as the engine's poll sees it.
    state.counters["worst_callback_permille"] = peakPerMille;
    state.counters["frames"] = frames;
}

BENCHMARK(BM_CallbackLoad)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
