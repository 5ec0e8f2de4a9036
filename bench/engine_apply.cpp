// The cost of an apply on the main thread as the patch grows: a chain of
// gain cards between a microphone and a speaker (500 and 5 000 cards, whose
// ratio shows how the cost grows) and 500 gain cards side by side. "First"
// builds every endpoint and renderer in a fresh engine; "again" applies the
// same patch to a running engine, which only checks what it can keep.
#include <benchmark/benchmark.h>

#include <memory>

#include "tests/Ostrel/engine/LargePatches.hpp"

namespace {

using namespace ostrel;
using testing::EngineRig;

using Builder = testing::LargePatch (*)(EngineRig&, std::size_t);

void applyFirst(benchmark::State& state, Builder build) {
    EngineRig rig;
    build(rig, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        rig.engine = std::make_unique<AudioEngine>(AudioEngine::Options{nullptr, nullptr, {}});
        state.ResumeTiming();
        benchmark::DoNotOptimize(rig.engine->apply(rig.graph));
        state.PauseTiming();
        rig.engine.reset();
        state.ResumeTiming();
    }
    state.counters["cards"] = static_cast<double>(rig.graph.nodes.size());
    state.counters["cables"] = static_cast<double>(rig.graph.connections.size());
}

void applyAgain(benchmark::State& state, Builder build) {
    EngineRig rig;
    build(rig, static_cast<std::size_t>(state.range(0)));
    rig.engine->apply(rig.graph);
    for (auto _ : state) benchmark::DoNotOptimize(rig.engine->apply(rig.graph));
    state.counters["cards"] = static_cast<double>(rig.graph.nodes.size());
}

void BM_ApplyChainFirst(benchmark::State& state) { applyFirst(state, testing::addChain); }
void BM_ApplyWideFirst(benchmark::State& state) { applyFirst(state, testing::addWide); }
void BM_ApplyChainAgain(benchmark::State& state) { applyAgain(state, testing::addChain); }
void BM_ApplyWideAgain(benchmark::State& state) { applyAgain(state, testing::addWide); }

}  // namespace

BENCHMARK(BM_ApplyChainFirst)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyWideFirst)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyChainAgain)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyWideAgain)->Arg(500)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
