// Cost of the dynamics processors per 48 kHz frame: stereo, 512-frame blocks,
// a speech-like signal loud enough to keep the limiter and the compressor at
// work. Counters: ns per frame and the share of the real-time budget
// (1/48000 s per frame) that one processor takes, copy of the block included.
#include "Ostrel/dsp/ProcessorFactory.hpp"
#include "Ostrel/live/LiveParamsSettings.hpp"
#include "Ostrel/realtime/rt.hpp"
#include "bench/BenchSupport.hpp"

#include <benchmark/benchmark.h>

namespace {

using S = ostrel::ProcessorSettings;
using bench::kBlockChannels;
using bench::kBlockFrames;

// A fresh block of the source on every iteration, processed in place;
// BM_CopyOnly measures the copy alone.
void runProcessor(benchmark::State& state, ostrel::DSPProcessor* processor) {
    rt_enable_flush_to_zero();
    static const auto source = bench::envelopedNoise(64 * kBlockFrames, kBlockChannels, 0.4f, 42);
    bench::runBlocks(state, source, [&](float* block, std::size_t) {
        if (processor) processor->process(block, kBlockFrames, kBlockChannels);
    });
}

void runKind(benchmark::State& state, const S& settings) {
    auto live = ostrel::makeLiveParams(settings);
    auto processor = ostrel::makeProcessor(settings, kBlockChannels, bench::kRate, live);
    runProcessor(state, processor.get());
}

void BM_CopyOnly(benchmark::State& state) { runProcessor(state, nullptr); }
void BM_Gain(benchmark::State& state) { runKind(state, S::Gain{-6}); }
void BM_Limiter(benchmark::State& state) { runKind(state, S::Limiter{-6, 80}); }
void BM_Compressor(benchmark::State& state) { runKind(state, S::Compressor{-24, 4, 10, 200, 6}); }
// The usual case of an output limiter: a signal that stays below its ceiling.
void BM_LimiterBelowCeiling(benchmark::State& state) { runKind(state, S::Limiter{6, 80}); }

BENCHMARK(BM_CopyOnly);
BENCHMARK(BM_Gain);
BENCHMARK(BM_Limiter);
BENCHMARK(BM_Compressor);
BENCHMARK(BM_LimiterBelowCeiling);

}  // namespace

BENCHMARK_MAIN();
