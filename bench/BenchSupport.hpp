// What the benchmarks share: the 48 kHz real-time budget and its counters,
// a speech-like noise source, and the block loop that hands a processor a
// fresh block of audio on every iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <random>
#include <vector>

namespace bench {

inline constexpr double kRate = 48000.0;

// The block the processor benchmarks run: 512 frames of stereo.
inline constexpr int kBlockFrames = 512;
inline constexpr int kBlockChannels = 2;

inline double elapsedNs(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

// Plain counters (no rate flags, so the console shows the bare number):
// ns_per_frame, and budget_pct, the share of the real-time budget (one
// frame lasts 1/rate s) that `elapsedNs` over `frames` frames took.
inline void reportPerFrame(benchmark::State& state, double elapsedNs, double frames, double rate = kRate) {
    const double nsPerFrame = frames > 0 ? elapsedNs / frames : 0.0;
    state.counters["ns_per_frame"] = nsPerFrame;
    state.counters["budget_pct"] = 100.0 * nsPerFrame / (1e9 / rate);
}

// Interleaved normal noise of deviation `sigma` under a slow swell
// (0.6 + 0.5·sin), the swell shared by the channels of a frame.
inline std::vector<float> envelopedNoise(std::size_t frames, int channels, float sigma, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> d(0.0f, sigma);
    std::vector<float> out(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float env = 0.6f + 0.5f * std::sin(static_cast<float>(i / static_cast<std::size_t>(channels)) * 0.0007f);
        out[i] = env * d(rng);
    }
    return out;
}

// Each iteration copies the next block of `source` (whole blocks of
// kBlockFrames × kBlockChannels samples, cycling) into a fixed buffer and
// calls process(block, offset of that block in the source), so the
// processor always sees audio, never its own output. The copy is part of
// the figure. Reports the per-frame counters.
template <class Process>
void runBlocks(benchmark::State& state, const std::vector<float>& source, Process&& process) {
    // Source and block both start on a page boundary (a block is one page),
    // so where the heap happens to place them no longer moves the copy's
    // cost between runs (that alone moved a gain's figure four-fold).
    constexpr std::size_t kPageBytes = 4096;
    struct PageDelete {
        void operator()(float* p) const { ::operator delete[](p, std::align_val_t{kPageBytes}); }
    };
    alignas(kPageBytes) static std::array<float, kBlockFrames * kBlockChannels> block;
    static_assert(sizeof block == kPageBytes);
    const std::size_t blocks = std::max<std::size_t>(source.size() / block.size(), 1);
    const std::unique_ptr<float[], PageDelete> pages(
        static_cast<float*>(::operator new[](blocks * block.size() * sizeof(float), std::align_val_t{kPageBytes})));
    std::copy_n(source.begin(), std::min(source.size(), blocks * block.size()), pages.get());
    std::size_t next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::size_t offset = next * block.size();
        std::copy_n(pages.get() + offset, block.size(), block.begin());
        process(block.data(), offset);
        if (++next == blocks) next = 0;  // no division in the timed loop
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    reportPerFrame(state, elapsedNs(start), static_cast<double>(state.iterations()) * kBlockFrames);
}

}  // namespace bench
