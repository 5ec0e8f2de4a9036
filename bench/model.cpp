// Feedback search and document coding on a 500-card patch.

#include <benchmark/benchmark.h>

#include <random>

#include "Ostrel/model/GraphDocument.hpp"

namespace {

using namespace ostrel;

// 60 hardware inputs, 20 virtual inputs, 360 processors in twelve layers,
// 40 hardware and 20 virtual outputs; every card but the sources has one to
// three cables from earlier layers. Ten of the virtual outputs write into
// devices that virtual inputs read, so the search has to cross devices.
struct Patch {
    GraphDocument doc;
    std::vector<NodeID> sources, processors, outputs;
};

Patch makePatch() {
    std::mt19937 rng(500);
    Patch p;
    auto add = [&](NodeKind kind, NodeDirection dir, std::optional<ProcessorSettings> settings,
                   std::optional<std::string> device) {
        AudioNode n(NodeID(), "Karte " + std::to_string(p.doc.graph.nodes.size()), kind, dir, std::nullopt,
                    std::move(settings), std::move(device));
        n.gainDB = std::uniform_real_distribution<double>(-12, 6)(rng);
        p.doc.positions[n.id] = Point{static_cast<double>(p.doc.graph.nodes.size() % 40) * 215.0,
                                      static_cast<double>(p.doc.graph.nodes.size() / 40) * 96.0};
        p.doc.graph.addNode(n);
        return n.id;
    };
    for (int i = 0; i < 60; ++i)
        p.sources.push_back(
            add(NodeKind::hardwareDevice, NodeDirection::input, std::nullopt, "hw-in-" + std::to_string(i)));
    for (int i = 0; i < 20; ++i)
        p.sources.push_back(
            add(NodeKind::virtualChannel, NodeDirection::input, std::nullopt, "vdev-" + std::to_string(i)));
    const ProcessorSettings kinds[] = {ProcessorSettings::defaultCompressor(), ProcessorSettings::defaultLimiter(),
                                       ProcessorSettings::defaultHighPass(), ProcessorSettings::defaultDucking(),
                                       ProcessorSettings(ProcessorSettings::Gain{-3.5})};
    std::vector<NodeID> earlier = p.sources;
    for (int layer = 0; layer < 12; ++layer) {
        std::vector<NodeID> made;
        for (int i = 0; i < 30; ++i)
            made.push_back(add(NodeKind::processor, NodeDirection::both, kinds[(layer + i) % 5], std::nullopt));
        for (const auto& id : made) {
            for (int k = 0, n = 1 + static_cast<int>(rng() % 3); k < n; ++k) {
                const NodeID& from = earlier[rng() % earlier.size()];
                try {
                    p.doc.graph.connect(from, id, 0, false);
                } catch (const GraphError&) {
                }
            }
        }
        earlier.insert(earlier.end(), made.begin(), made.end());
        p.processors.insert(p.processors.end(), made.begin(), made.end());
    }
    for (int i = 0; i < 40; ++i)
        p.outputs.push_back(
            add(NodeKind::hardwareDevice, NodeDirection::output, std::nullopt, "hw-out-" + std::to_string(i)));
    for (int i = 0; i < 20; ++i)
        p.outputs.push_back(add(NodeKind::virtualChannel, NodeDirection::output, std::nullopt,
                                i < 10 ? "vdev-" + std::to_string(i) : "vout-" + std::to_string(i)));
    for (const auto& out : p.outputs) {
        const NodeID& from = p.processors[p.processors.size() - 1 - rng() % 60];
        try {
            p.doc.graph.connect(from, out, 0, false);
        } catch (const GraphError&) {
        }
    }
    p.doc.mixerLayouts.push_back(MixerLayout{UUID::random(), "Alle", p.outputs, false});
    return p;
}

const Patch& patch() {
    static const Patch p = makePatch();
    return p;
}

// From each source towards the last processor: the route back that a new
// cable from that processor into the source would close.
void BM_FindPathFromSource(benchmark::State& state) {
    const auto& p = patch();
    std::size_t i = 0;
    for (auto _ : state) {
        const NodeID& start = p.sources[i++ % p.sources.size()];
        benchmark::DoNotOptimize(p.doc.graph.findPath(start, p.processors.back()));
    }
    state.counters["cards"] = static_cast<double>(p.doc.graph.nodes.size());
    state.counters["cables"] = static_cast<double>(p.doc.graph.connections.size());
}
BENCHMARK(BM_FindPathFromSource);

// No route exists: the search starts at a first-layer processor, reaches
// most of the patch and never meets the goal, a source without inputs.
void BM_WouldCreateLoopNoRoute(benchmark::State& state) {
    const auto& p = patch();
    std::size_t i = 0;
    for (auto _ : state) {
        const NodeID& from = p.processors[i % 30];  // first layer
        const NodeID& to = p.sources[i++ % p.sources.size()];
        benchmark::DoNotOptimize(p.doc.graph.wouldCreateLoop(to, from));
    }
}
BENCHMARK(BM_WouldCreateLoopNoRoute);

// The drag preview's question on every mouse move: would a cable from a
// late processor back into an early one loop? (Mostly yes.)
void BM_WouldCreateLoopPreview(benchmark::State& state) {
    const auto& p = patch();
    std::size_t i = 0;
    for (auto _ : state) {
        const NodeID& from = p.processors[p.processors.size() - 1 - i % 30];
        const NodeID& to = p.processors[i++ % 60];
        benchmark::DoNotOptimize(p.doc.graph.wouldCreateLoop(from, to));
    }
}
BENCHMARK(BM_WouldCreateLoopPreview);

void BM_DocumentEncode(benchmark::State& state) {
    const auto& p = patch();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string data = p.doc.jsonData();
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["docBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DocumentEncode)->Unit(benchmark::kMillisecond);

void BM_DocumentDecode(benchmark::State& state) {
    const std::string data = patch().doc.jsonData();
    for (auto _ : state) {
        GraphDocument doc = GraphDocument::fromJSON(data);
        benchmark::DoNotOptimize(doc.graph.nodes.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_DocumentDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
