// Device-callback load of a typical patch, in per mille of the buffer's
// duration, at several device buffer sizes.
//
// The patch: a microphone with its input limiter through a high-pass, a
// noise gate, a compressor and a limiter, mixed with a stereo music channel,
// into stereo speakers. The engine builds the endpoints on a simulated
// system with manual clocking; the benchmark then calls the two endpoint
// callbacks (source feeding, sink rendering) directly, once per buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "Ostrel/engine/AudioEngine.hpp"
#include "bench/BenchSupport.hpp"
#include "tests/Ostrel/engine/EngineRig.hpp"

namespace {

using namespace ostrel;
using testing::cable;
using testing::deviceCard;
using testing::processorCard;

struct Patch {
    testing::EngineRig rig;
    std::vector<std::pair<EndpointCallback, int>> sources;  // callback, input channels
    std::unique_ptr<EndpointCallback> sink;
    rt_cell* load = rt_cell_create(0);

    explicit Patch(std::uint32_t frames) {
        rig.device("mic", "mic", {1}, {}, bench::kRate, frames);
        rig.device("music", "music", {2}, {}, bench::kRate, frames);
        rig.device("spk", "spk", {}, {2}, bench::kRate, frames);

        const NodeID mic = rig.card(deviceCard("Mic", NodeDirection::input, "mic", true));
        const NodeID music = rig.card(deviceCard("Music", NodeDirection::input, "music", true));
        const NodeID hp = rig.card(processorCard("High-pass", ProcessorSettings::defaultHighPass()));
        const NodeID gate = rig.card(processorCard("Gate", ProcessorSettings::defaultNoiseGate()));
        const NodeID comp = rig.card(processorCard("Compressor", ProcessorSettings::defaultCompressor()));
        const NodeID lim = rig.card(processorCard("Limiter", ProcessorSettings::defaultLimiter()));
        const NodeID spk = rig.card(deviceCard("Speakers", NodeDirection::output, "spk", true));
        cable(rig.graph, mic, hp);
        cable(rig.graph, hp, gate);
        cable(rig.graph, gate, comp);
        cable(rig.graph, comp, lim);
        cable(rig.graph, lim, spk);
        cable(rig.graph, music, spk);

        rig.engine->apply(rig.graph);
        for (const char* name : {"Mic", "Music"}) {
            const auto e = rig.endpoint(name);
            sources.emplace_back(EndpointCallback::make(*e, steadyHostClock(), load), e->inputChannels);
        }
        sink = std::make_unique<EndpointCallback>(EndpointCallback::make(*rig.endpoint("Speakers"), steadyHostClock(), load));
    }
    ~Patch() {
        sources.clear();
        sink.reset();
        rig.engine.reset();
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
        busyNs += bench::elapsedNs(t0);
        peakPerMille = std::max(peakPerMille, double(rt_cell_exchange(patch.load, 0)));
    }
    const double bufferNs = double(frames) / bench::kRate * 1e9;
    // Mean cost of one buffer's callbacks (both sources and the sink) against its duration.
    state.counters["load_permille"] = busyNs / double(state.iterations()) / bufferNs * 1000.0;
    // The largest figure one callback offered itself, as the engine's poll sees it.
    state.counters["worst_callback_permille"] = peakPerMille;
    state.counters["frames"] = frames;
}

BENCHMARK(BM_CallbackLoad)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
