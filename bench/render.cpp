// Render cost of whole patches, per 512-frame chunk of stereo at 48 kHz, and
// the ring's throughput. Counters: ns_per_frame, and budget_pct, the share
// of the real-time budget (1/48000 s per frame) that rendering takes. The
// sources are read from prepared audio (what a primed link tap delivers),
// so the figures are the renderer's own cost.
#include "Ostrel/live/LiveParamsSettings.hpp"
#include "Ostrel/realtime/rt.hpp"
#include "Ostrel/render/LinkTap.hpp"
#include "Ostrel/render/SinkRenderer.hpp"
#include "bench/BenchSupport.hpp"
#include "tests/Ostrel/render/RenderHarness.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ostrel;

constexpr int kFrames = bench::kBlockFrames;
constexpr int kChannels = bench::kBlockChannels;
using bench::kRate;
constexpr int kSignalBlocks = 64;

std::vector<float> speechLike(unsigned seed) {
    return bench::envelopedNoise(static_cast<size_t>(kSignalBlocks) * kFrames, kChannels, 0.3f, seed);
}

// The render tests' offline patch; cards get ids in the order they are made.
struct BenchPatch : ostrel::testing::Patch {
    int made = 0;
    NodeID sink;

    NodeID source() { return Patch::source(made++, false, -1); }  // -1 dB: a strip that multiplies
    NodeID processor(std::optional<ProcessorSettings> settings) { return Patch::processor(made++, settings); }
    NodeID output() { return sink = Patch::output(made++); }
    void cable(const NodeID& from, const NodeID& to, double gainDB = 0) { Patch::cable(from, to, 0, gainDB); }
    std::unique_ptr<SinkRenderer> renderer() const {
        return render(sink, kChannels, SinkRenderer::kDefaultMaxFrames, kRate);
    }
};

void run(benchmark::State& state, const BenchPatch& patch) {
    rt_enable_flush_to_zero();
    auto renderer = patch.renderer();
    std::vector<std::vector<float>> signals;
    for (size_t i = 0; i < renderer->sourceNodes().size(); ++i) signals.push_back(speechLike(17 + static_cast<unsigned>(i)));
    std::vector<float> output(kFrames * kChannels);
    size_t block = 0;
    auto reader = [&](const NodeID& node, float* buffer, int frames) {
        for (size_t i = 0; i < renderer->sourceNodes().size(); ++i) {
            if (renderer->sourceNodes()[i] == node) {
                std::memcpy(buffer, signals[i].data() + block * kFrames * kChannels,
                            static_cast<size_t>(frames) * kChannels * sizeof(float));
                return true;
            }
        }
        return false;
    };
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        renderer->render(output.data(), kFrames, reader);
        benchmark::DoNotOptimize(output.data());
        block = (block + 1) % kSignalBlocks;
    }
    bench::reportPerFrame(state, bench::elapsedNs(start), static_cast<double>(state.iterations()) * kFrames);
}

void BM_StereoSourceToOutput(benchmark::State& state) {
    BenchPatch p;
    auto s = p.source();
    auto out = p.output();
    p.cable(s, out, -3);
    run(state, p);
}
BENCHMARK(BM_StereoSourceToOutput);

void BM_EightSourcesMixerLimiter(benchmark::State& state) {
    BenchPatch p;
    auto mixer = p.processor(std::nullopt);
    auto limiter = p.processor(ProcessorSettings::defaultLimiter());
    auto out = p.output();
    for (int i = 0; i < 8; ++i) p.cable(p.source(), mixer, -9);
    p.cable(mixer, limiter);
    p.cable(limiter, out);
    run(state, p);
}
BENCHMARK(BM_EightSourcesMixerLimiter);

void BM_SourceLimiterCompressor(benchmark::State& state) {
    BenchPatch p;
    auto s = p.source();
    auto limiter = p.processor(ProcessorSettings::defaultLimiter());
    auto compressor = p.processor(ProcessorSettings::defaultCompressor());
    auto out = p.output();
    p.cable(s, limiter), p.cable(limiter, compressor), p.cable(compressor, out);
    run(state, p);
}
BENCHMARK(BM_SourceLimiterCompressor);

// One chunk through a link tap's ring and back out, on one thread: the
// copy cost of the transport between two device callbacks.
void BM_RingThroughput(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    rt_ring* ring = rt_ring_create(LinkTap::kRingFrames, kChannels);
    std::vector<float> in = speechLike(3), out(static_cast<size_t>(frames) * kChannels);
    for (auto _ : state) {
        rt_ring_write(ring, in.data(), static_cast<uint32_t>(frames));
        rt_ring_read(ring, out.data(), static_cast<uint32_t>(frames));
        benchmark::DoNotOptimize(out.data());
    }
    rt_ring_free(ring);
    const double total = static_cast<double>(state.iterations()) * frames;
    state.SetItemsProcessed(static_cast<int64_t>(total));
    state.SetBytesProcessed(static_cast<int64_t>(total * kChannels * sizeof(float)));
}
BENCHMARK(BM_RingThroughput)->Arg(512)->Arg(4096);

// The same through a whole tap: priming state, trimming check and the
// channel conversion of a stereo source into a stereo output.
void BM_TapReadStereo(benchmark::State& state) {
    LinkTap tap(kChannels, 512);
    std::vector<float> in = speechLike(5), out(kFrames * kChannels);
    rt_ring_write(tap.ring(), in.data(), 1024);
    for (auto _ : state) {
        rt_ring_write(tap.ring(), in.data(), kFrames);
        tap.read(out.data(), kFrames, kChannels);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFrames);
}
BENCHMARK(BM_TapReadStereo);

}  // namespace

BENCHMARK_MAIN();
