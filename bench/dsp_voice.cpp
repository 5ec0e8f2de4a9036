// Cost of the voice processors per 48 kHz frame (stereo, 512-frame blocks),
// and the streaming resampler against libsamplerate and soxr on the same
// sine, fed in 512-sample pieces as a live stream is: cost per output sample
// and the sine's SNR (delay-independent: the output is fitted with the best
// sine of the output frequency, the remainder counts as noise).
#include "Ostrel/dsp/effects/DuckingProcessor.hpp"
#include "Ostrel/dsp/effects/EffectsProcessor.hpp"
#include "Ostrel/dsp/effects/MonoToStereoProcessor.hpp"
#include "Ostrel/dsp/neural/RNNoiseProcessor.hpp"
#include "Ostrel/dsp/neural/StreamResampler.hpp"
#include "Ostrel/realtime/rt.hpp"
#include "bench/BenchSupport.hpp"

#ifdef VELORIN_BENCH_RNNOISE_STANDIN
#include "rnnoise_standin_control.h"
#endif

#include <benchmark/benchmark.h>
#include <samplerate.h>
#include <soxr.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = bench::kBlockFrames;
constexpr int kChannels = bench::kBlockChannels;
using bench::kRate;

std::vector<float> voiceLike(int blocks) {
    std::mt19937 rng(42);
    std::normal_distribution<float> d(0.0f, 0.2f);
    std::vector<float> out(static_cast<size_t>(blocks) * kFrames * kChannels);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i / kChannels) / static_cast<float>(kRate);
        const float env = 0.5f + 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * 3.0f * t);
        out[i] = env * (0.3f * std::sin(2.0f * std::numbers::pi_v<float> * 220.0f * t) + d(rng));
    }
    return out;
}

// Each iteration processes a fresh block; the copy is part of the figure
// (BM_CopyOnly gives it alone).
template <class Process>
void runBlocks(benchmark::State& state, Process process) {
    rt_enable_flush_to_zero();
    constexpr int kBlocks = 64;
    static const auto source = voiceLike(kBlocks);
    static const auto reference = voiceLike(kBlocks);
    bench::runBlocks(state, source, [&](float* block, std::size_t offset) { process(block, reference.data() + offset); });
}

void BM_CopyOnly(benchmark::State& state) {
    runBlocks(state, [](float*, const float*) {});
}
BENCHMARK(BM_CopyOnly);

// Effect bits: 0 all off (echo and reverb still run), 3 echo+reverb,
// 127 everything at once, 32 chipmunk alone, 24 telephone+megaphone.
void BM_Effects(benchmark::State& state) {
    auto control = std::make_shared<ostrel::EffectsControl>(static_cast<uint32_t>(state.range(0)));
    ostrel::EffectsProcessor p(control, kChannels, kRate);
    runBlocks(state, [&](float* b, const float*) { p.process(b, kFrames, kChannels); });
}
BENCHMARK(BM_Effects)->Arg(0)->Arg(3)->Arg(24)->Arg(32)->Arg(127);

// Mode 0 automatic (detection every call), 1 fixed copy.
void BM_MonoToStereo(benchmark::State& state) {
    ostrel::MonoToStereoProcessor p(static_cast<int>(state.range(0)), nullptr, kRate);
    runBlocks(state, [&](float* b, const float*) { p.process(b, kFrames, kChannels); });
}
BENCHMARK(BM_MonoToStereo)->Arg(0)->Arg(1);

void BM_Ducking(benchmark::State& state) {
    ostrel::DuckingProcessor p(-30, 12, 40, 600, true, kRate);
    runBlocks(state, [&](float* b, const float* r) { p.process(b, r, kFrames, kChannels); });
}
BENCHMARK(BM_Ducking);

const ostrel::RNNoiseModel* benchModel() {
#ifdef VELORIN_BENCH_RNNOISE_STANDIN
    static const std::unique_ptr<ostrel::RNNoiseModel> model = [] {
        const auto path = std::filesystem::temp_directory_path() / "velorin-bench-rnnoise-weights.bin";
        {
            std::ofstream out(path, std::ios::binary);
            std::string blob(RNNOISE_STANDIN_MAGIC);
            blob.resize(4096, 'w');
            out << blob;
        }
        auto m = ostrel::RNNoiseModel::load(path.string());
        std::filesystem::remove(path);
        return m;
    }();
    return model.get();
#else
    return ostrel::RNNoiseModel::shared();
#endif
}

// The suppressor's wrapper at the device rate given: resampling to and from
// 48 kHz (none at 48 kHz), framing and the dry/wet mix, plus the network
// (the stand-in's copy when the library is absent).
void BM_RNNoiseWrapper(benchmark::State& state) {
    const ostrel::RNNoiseModel* model = benchModel();
    if (!model) {
        state.SkipWithError("no model");
        return;
    }
    auto p = ostrel::RNNoiseProcessor::make(*model, kChannels, nullptr, 0.8, static_cast<double>(state.range(0)));
    if (!p) {
        state.SkipWithError("rate refused");
        return;
    }
    runBlocks(state, [&](float* b, const float*) { p->process(b, kFrames, kChannels); });
#ifdef VELORIN_BENCH_RNNOISE_STANDIN
    state.SetLabel("stand-in network");
#endif
}
BENCHMARK(BM_RNNoiseWrapper)->Arg(48000)->Arg(44100)->Arg(16000);

// ---- resamplers ------------------------------------------------------------

constexpr int kChunk = 512;

std::vector<float> tone(int rate, int seconds, double hz) {
    std::vector<float> x(static_cast<size_t>(rate) * static_cast<size_t>(seconds));
    const double w = 2 * std::numbers::pi * hz / rate;
    for (size_t n = 0; n < x.size(); ++n) x[n] = static_cast<float>(0.5 * std::sin(w * static_cast<double>(n)));
    return x;
}

// Fits a·sin + b·cos + c at the tone's output frequency over the middle of
// the output; the remainder is the noise.
double snrDB(const std::vector<float>& y, int outRate, double hz) {
    const size_t from = y.size() / 4, to = y.size() * 3 / 4;
    const double w = 2 * std::numbers::pi * hz / outRate;
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (size_t n = from; n < to; ++n) {
        const double s = std::sin(w * static_cast<double>(n)), c = std::cos(w * static_cast<double>(n));
        ss += s * s, cc += c * c, sc += s * c, ys += y[n] * s, yc += y[n] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    double sig = 0, err = 0;
    for (size_t n = from; n < to; ++n) {
        const double fit = a * std::sin(w * static_cast<double>(n)) + b * std::cos(w * static_cast<double>(n));
        sig += fit * fit;
        err += (y[n] - fit) * (y[n] - fit);
    }
    return 10 * std::log10(sig / err);
}

enum class Peer { stream, srcFastest, srcMedium, soxrLow, soxrHigh };

const char* peerName(Peer p) {
    switch (p) {
        case Peer::stream: return "StreamResampler";
        case Peer::srcFastest: return "libsamplerate SINC_FASTEST";
        case Peer::srcMedium: return "libsamplerate SINC_MEDIUM";
        case Peer::soxrLow: return "soxr LQ";
        case Peer::soxrHigh: return "soxr HQ";
    }
    return "";
}

// One streaming converter behind a common face: feed a chunk, get what it
// has ready.
class Converter {
public:
    Converter(Peer peer, int inRate, int outRate) : peer_(peer), ratio_(static_cast<double>(outRate) / inRate) {
        out_.resize(static_cast<size_t>(kChunk * ratio_) + 64);
        if (peer == Peer::stream) {
            stream_ = std::make_unique<ostrel::StreamResampler>(inRate, outRate);
        } else if (peer == Peer::srcFastest || peer == Peer::srcMedium) {
            int err = 0;
            src_ = src_new(peer == Peer::srcFastest ? SRC_SINC_FASTEST : SRC_SINC_MEDIUM_QUALITY, 1, &err);
        } else {
            soxr_error_t err = nullptr;
            const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
            const soxr_quality_spec_t q = soxr_quality_spec(peer == Peer::soxrLow ? SOXR_LQ : SOXR_HQ, 0);
            soxr_ = soxr_create(inRate, outRate, 1, &err, &io, &q, nullptr);
        }
    }
    ~Converter() {
        if (src_) src_delete(src_);
        if (soxr_) soxr_delete(soxr_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Appends the outputs for `n` inputs to `sink` (when given); returns the count.
    size_t feed(const float* in, int n, std::vector<float>* sink) {
        size_t produced = 0;
        if (stream_) {
            for (int i = 0; i < n; ++i) {
                stream_->push(in[i]);
                while (stream_->canPull()) out_[produced++] = stream_->pull();
            }
        } else if (src_) {
            SRC_DATA d{};
            d.data_in = in;
            d.input_frames = n;
            d.data_out = out_.data();
            d.output_frames = static_cast<long>(out_.size());
            d.src_ratio = ratio_;
            d.end_of_input = 0;
            src_process(src_, &d);
            produced = static_cast<size_t>(d.output_frames_gen);
        } else {
            size_t done = 0;
            soxr_process(soxr_, in, static_cast<size_t>(n), &done, out_.data(), out_.size(), &produced);
        }
        if (sink) sink->insert(sink->end(), out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(produced));
        return produced;
    }
    bool ok() const { return stream_ || src_ || soxr_; }

private:
    Peer peer_;
    double ratio_;
    std::vector<float> out_;
    std::unique_ptr<ostrel::StreamResampler> stream_;
    SRC_STATE* src_ = nullptr;
    soxr_t soxr_ = nullptr;
};

void BM_Resample(benchmark::State& state) {
    const auto peer = static_cast<Peer>(state.range(0));
    const int inRate = static_cast<int>(state.range(1)), outRate = static_cast<int>(state.range(2));
    // A tone well inside the band, or one at 0.4 of the lower rate, close
    // to the band edge where filters differ most.
    const double hz = state.range(3) ? 0.4 * std::min(inRate, outRate) : 997.0;
    state.SetLabel(std::string(peerName(peer)) + (state.range(3) ? ", tone at 0.4 fs" : ", 997 Hz"));

    // Quality, once, on three seconds of tone.
    {
        Converter c(peer, inRate, outRate);
        if (!c.ok()) {
            state.SkipWithError("peer could not be created");
            return;
        }
        const auto x = tone(inRate, 3, hz);
        std::vector<float> y;
        for (size_t at = 0; at + kChunk <= x.size(); at += kChunk) c.feed(x.data() + at, kChunk, &y);
        state.counters["snr_dB"] = snrDB(y, outRate, hz);
    }

    Converter c(peer, inRate, outRate);
    const auto x = tone(inRate, 1, hz);
    size_t at = 0, produced = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        produced += c.feed(x.data() + at, kChunk, nullptr);
        at = at + 2 * kChunk <= x.size() ? at + kChunk : 0;
        benchmark::ClobberMemory();
    }
    const double ns = bench::elapsedNs(start);
    state.counters["ns_per_out"] = produced ? ns / static_cast<double>(produced) : 0.0;
    // Share of one real-time channel at the output rate.
    state.counters["budget_pct"] = produced ? 100.0 * (ns / static_cast<double>(produced)) / (1e9 / outRate) : 0.0;
}

void resampleArgs(benchmark::internal::Benchmark* b) {
    const std::array<std::array<int, 2>, 3> pairs{{{44100, 48000}, {48000, 44100}, {16000, 48000}}};
    for (const int edge : {0, 1})
        for (const auto& pr : pairs)
            for (int peer = 0; peer <= static_cast<int>(Peer::soxrHigh); ++peer) b->Args({peer, pr[0], pr[1], edge});
}
BENCHMARK(BM_Resample)->Apply(resampleArgs);

}  // namespace

BENCHMARK_MAIN();
