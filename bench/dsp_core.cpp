// Cost of the dynamics processors per 48 kHz frame: stereo, 512-frame blocks,
// a speech-like signal loud enough to keep the limiter and the compressor at
// work. Counters: ns per frame and the share of the real-time budget
// (1/48000 s per frame) that one processor takes, copy of the block included.
#include "Ostrel/dsp/ProcessorFactory.hpp"
#include "Ostrel/live/LiveParamsSettings.hpp"
#include "Ostrel/realtime/rt.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

using S = ostrel::ProcessorSettings;

constexpr int kFrames = 512;
constexpr int kChannels = 2;
constexpr double kRate = 48000.0;

std::vector<float> signal(int blocks) {
    std::mt19937 rng(42);
    std::normal_distribution<float> d(0.0f, 0.4f);
    std::vector<float> out(static_cast<size_t>(blocks) * kFrames * kChannels);
    for (size_t i = 0; i < out.size(); ++i) {
        const float env = 0.6f + 0.5f * std::sin(static_cast<float>(i / kChannels) * 0.0007f);
        out[i] = env * d(rng);
    }
    return out;
}

// Each iteration copies a fresh block of the source (so the processor always
// sees audio, never its own output) and processes it; BM_CopyOnly measures
// the copy alone.
void runProcessor(benchmark::State& state, ostrel::DSPProcessor* processor) {
    rt_enable_flush_to_zero();
    constexpr int kBlocks = 64;
    const auto source = signal(kBlocks);
    // Cache-line aligned and fixed, so the figures don't depend on where the
    // heap happens to place the block (that alone moved the gain's cost
    // four-fold between runs).
    alignas(64) static std::array<float, kFrames * kChannels> block;
    size_t next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(next * block.size()), block.size(), block.begin());
        next = (next + 1) % kBlocks;
        if (processor) processor->process(block.data(), kFrames, kChannels);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    const double elapsedNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    const double nsPerFrame = frames > 0 ? elapsedNs / frames : 0.0;
    state.counters["ns_per_frame"] = nsPerFrame;
    state.counters["budget_pct"] = 100.0 * nsPerFrame / (1e9 / kRate);  // one frame lasts 1/48000 s
}

void runKind(benchmark::State& state, const S& settings) {
    auto live = ostrel::makeLiveParams(settings);
    auto processor = ostrel::makeProcessor(settings, kChannels, kRate, live);
    runProcessor(state, processor.get());
}

void BM_CopyOnly(benchmark::State& state) { runProcessor(state, nullptr); }
void BM_Gain(benchmark::State& state) { runKind(state, S::Gain{-6}); }
void BM_Limiter(benchmark::State& state) { runKind(state, S::Limiter{-6, 80}); }
void BM_Compressor(benchmark::State& state) { runKind(state, S::Compressor{-24, 4, 10, 200, 6}); }

BENCHMARK(BM_CopyOnly);
BENCHMARK(BM_Gain);
BENCHMARK(BM_Limiter);
BENCHMARK(BM_Compressor);

}  // namespace

BENCHMARK_MAIN();
