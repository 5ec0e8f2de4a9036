// The filter family at 48 kHz, and the two processors that have a peer in
// Debian measured side by side with it on the same signals:
//  - Cost/*: ns per frame of each processor, stereo, 512-frame blocks
//    (budget_pct: share of the real-time budget of 1/48000 s per frame).
//  - Echo/*: mono, 256-frame blocks, 12288-tap filters (48 partitions of
//    256), a speech-like far end through a dense synthetic room (200 ms,
//    -6 dB), with and without near-end speech. Counters erle_2s, erle_5s,
//    erle_10s: echo reduction in dB over the half second before that time.
//    Far end only: microphone power / output power. With near-end speech:
//    echo power / power of what is left of it (output minus near end and
//    room noise), which holds for the linear filters compared there.
//  - Denoise/*: a speech-like signal in phrases with stationary noise 20 dB
//    below it. noise_atten_dB: output / input power in the pauses;
//    speech_change_dB: the same during the phrases (0 = speech kept).
#include "Ostrel/dsp/filters/EchoCanceller.hpp"
#include "Ostrel/dsp/filters/FFT.hpp"
#include "Ostrel/dsp/filters/HighPassProcessor.hpp"
#include "Ostrel/dsp/filters/NoiseGateProcessor.hpp"
#include "Ostrel/dsp/filters/NoiseReducer.hpp"
#include "Ostrel/realtime/rt.hpp"
#include "bench/BenchSupport.hpp"
#include "bench/dsp_filters_signals.hpp"

#include <benchmark/benchmark.h>

#ifdef VELORIN_BENCH_SPEEXDSP
#include <speex/speex_echo.h>
#include <speex/speex_preprocess.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

using bench::convolve;
using bench::dB;
using bench::kRate;
using bench::noise;
using bench::power;
constexpr size_t kSecond = 48000;

// --- signals ------------------------------------------------------------------

// Voiced phrases: a harmonic series on a wandering pitch with a syllable
// envelope, plus a little breath noise; silent between phrases.
std::vector<float> speechLike(size_t frames, unsigned seed, double phraseOn, double phraseOff, double startAt, float rms) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> breath(0.0f, 1.0f);
    std::vector<float> out(frames, 0.0f);
    const double period = phraseOn + phraseOff;
    double phase = 0.0;
    float lowpassed = 0.0f;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double local = std::fmod(t - startAt + 100.0 * period, period);
        if (t < startAt || local >= phraseOn) continue;
        const double f0 = 130.0 + 30.0 * std::sin(2.0 * std::numbers::pi * 0.7 * t + seed);
        phase += 2.0 * std::numbers::pi * f0 / kRate;
        double voiced = 0.0;
        for (int h = 1; h <= 24 && h * f0 < 0.45 * kRate; ++h) voiced += std::sin(h * phase) / h;
        lowpassed = 0.9f * lowpassed + 0.1f * breath(rng);
        const double syllable = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * 4.0 * local);
        out[i] = static_cast<float>(syllable * (voiced * 0.5 + 0.3 * lowpassed));
    }
    double sum = 0.0;
    size_t active = 0;
    for (float x : out)
        if (x != 0.0f) {
            sum += static_cast<double>(x) * x;
            ++active;
        }
    const float scale = active ? rms / static_cast<float>(std::sqrt(sum / static_cast<double>(active))) : 1.0f;
    for (float& x : out) x *= scale;
    return out;
}

// The room of the echo scenes: direct sound after 2 ms, a diffuse tail
// decaying by 60 dB in 300 ms, cut at 200 ms; energy gain 0.25 (-6 dB).
std::vector<float> roomResponse() { return bench::roomResponse(0.002, 0.3, 0.2, 0.25, 2024); }

// --- cost per frame ---------------------------------------------------------------

constexpr int kCostFrames = bench::kBlockFrames;
constexpr int kCostChannels = bench::kBlockChannels;

template <class Make>
void costOf(benchmark::State& state, Make make, bool dual) {
    rt_enable_flush_to_zero();
    constexpr int kBlocks = 64;
    const auto speech = speechLike(kBlocks * kCostFrames, 5, 1.5, 0.5, 0.0, 0.1f);
    const auto hiss = noise(speech.size() * kCostChannels, 0.01f, 6);
    std::vector<float> source(speech.size() * kCostChannels);
    for (size_t i = 0; i < source.size(); ++i) source[i] = speech[i / kCostChannels] + hiss[i];
    const auto reference = noise(source.size(), 0.05f, 7);
    auto processor = make();
    auto* dualProcessor = dynamic_cast<ostrel::DualInputProcessor*>(processor.get());
    bench::runBlocks(state, source, [&](float* block, size_t offset) {
        if (dual && dualProcessor)
            dualProcessor->process(block, reference.data() + offset, kCostFrames, kCostChannels);
        else
            processor->process(block, kCostFrames, kCostChannels);
    });
}

void Cost_HighPass(benchmark::State& state) {
    costOf(state, [] { return std::make_unique<ostrel::HighPassProcessor>(80.0, kCostChannels, kRate); }, false);
}
void Cost_NoiseGate(benchmark::State& state) {
    costOf(state, [] { return std::make_unique<ostrel::NoiseGateProcessor>(-50.0, 150.0, kRate); }, false);
}
void Cost_NoiseReducer(benchmark::State& state) {
    costOf(state, [] { return std::make_unique<ostrel::NoiseReducer>(kCostChannels, nullptr, 0.6); }, false);
}
void Cost_EchoCanceller(benchmark::State& state) {
    costOf(state, [] { return std::make_unique<ostrel::EchoCanceller>(nullptr, 0.7, kRate); }, true);
}
// One 512-point forward and inverse transform pair (the reducer runs one pair
// per channel every 128 frames; the canceller five transforms per 256).
void Cost_FFT512Pair(benchmark::State& state) {
    ostrel::FFT fft(512);
    auto re = noise(512, 0.1f, 8);
    auto im = noise(512, 0.1f, 9);
    for (auto _ : state) {
        fft.forward(re.data(), im.data());
        fft.inverse(re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Cost_FFT512Pair);
BENCHMARK(Cost_HighPass);
BENCHMARK(Cost_NoiseGate);
BENCHMARK(Cost_NoiseReducer);
BENCHMARK(Cost_EchoCanceller);

// --- echo cancellation ------------------------------------------------------------

constexpr int kEchoBlock = 256;
constexpr int kEchoTaps = 12288;
constexpr size_t kEchoFrames = 10 * kSecond;

struct EchoScene {
    std::vector<float> far, echo, nearEnd, roomNoise, mic;
};

// Far end talks in long phrases; the near end, when present, talks in
// shorter ones that overlap them (double talk) from 1 s on.
const EchoScene& echoScene(bool withNearEnd) {
    static const auto build = [](bool nearEnd) {
        EchoScene s;
        s.far = speechLike(kEchoFrames, 11, 2.5, 0.5, 0.0, 0.1f);
        s.echo = convolve(s.far, roomResponse());
        s.nearEnd = nearEnd ? speechLike(kEchoFrames, 12, 1.0, 1.3, 1.0, 0.05f) : std::vector<float>(kEchoFrames, 0.0f);
        s.roomNoise = noise(kEchoFrames, 1e-4f, 13);  // -80 dBFS
        s.mic.resize(kEchoFrames);
        for (size_t i = 0; i < kEchoFrames; ++i) s.mic[i] = s.echo[i] + s.nearEnd[i] + s.roomNoise[i];
        return s;
    };
    static const EchoScene without = build(false);
    static const EchoScene with = build(true);
    return withNearEnd ? with : without;
}

// ERLE over the half second before `second`; out[i] belongs to mic[i - lag].
double erleAt(const EchoScene& s, const std::vector<float>& out, size_t lag, bool withNearEnd, double second) {
    const size_t to = static_cast<size_t>(second * kRate);
    const size_t from = to - kSecond / 2;
    if (!withNearEnd) return dB(power(s.mic.data() + from, to - from) / power(out.data() + from + lag, to - from));
    std::vector<float> left(to - from);
    for (size_t i = from; i < to; ++i) left[i - from] = out[i + lag] - s.nearEnd[i] - s.roomNoise[i];
    return dB(power(s.echo.data() + from, to - from) / power(left.data(), left.size()));
}

void reportErle(benchmark::State& state, const EchoScene& s, const std::vector<float>& out, size_t lag, bool withNearEnd) {
    state.counters["erle_2s"] = erleAt(s, out, lag, withNearEnd, 2.0);
    state.counters["erle_5s"] = erleAt(s, out, lag, withNearEnd, 5.0);
    state.counters["erle_10s"] = erleAt(s, out, lag, withNearEnd, 10.0 - 256.0 / kRate);
}

void Echo_Velorin(benchmark::State& state, double strength) {
    rt_enable_flush_to_zero();
    const bool withNearEnd = state.range(0) != 0;
    const EchoScene& s = echoScene(withNearEnd);
    std::vector<float> out(kEchoFrames);
    double ns = 0.0;
    for (auto _ : state) {
        ostrel::EchoCanceller aec(nullptr, strength, kRate);
        std::copy(s.mic.begin(), s.mic.end(), out.begin());
        const auto start = std::chrono::steady_clock::now();
        for (size_t at = 0; at + kEchoBlock <= kEchoFrames; at += kEchoBlock)
            aec.process(out.data() + at, s.far.data() + at, kEchoBlock, 1);
        ns += bench::elapsedNs(start);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ns_per_frame"] = ns / (static_cast<double>(state.iterations()) * kEchoFrames);
    reportErle(state, s, out, static_cast<size_t>(ostrel::EchoCanceller::kLatency), withNearEnd);
}

// The adaptive filter alone (strength 0: the residual gain stays 1), the
// like of the peer's linear canceller; and the card's default strength.
void Echo_Velorin_Linear(benchmark::State& state) { Echo_Velorin(state, 0.0); }
void Echo_Velorin_Default(benchmark::State& state) { Echo_Velorin(state, 0.7); }
BENCHMARK(Echo_Velorin_Linear)->ArgName("near_end")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Echo_Velorin_Default)->ArgName("near_end")->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef VELORIN_BENCH_SPEEXDSP
std::vector<int16_t> toPCM(const std::vector<float>& x) {
    std::vector<int16_t> out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = static_cast<int16_t>(std::lrint(std::clamp(x[i], -1.0f, 32767.0f / 32768.0f) * 32768.0f));
    return out;
}

void Echo_Speexdsp(benchmark::State& state) {
    const bool withNearEnd = state.range(0) != 0;
    const EchoScene& s = echoScene(withNearEnd);
    const auto mic = toPCM(s.mic);
    const auto far = toPCM(s.far);
    std::vector<int16_t> pcmOut(kEchoFrames);
    double ns = 0.0;
    for (auto _ : state) {
        SpeexEchoState* st = speex_echo_state_init(kEchoBlock, kEchoTaps);
        int rate = static_cast<int>(kRate);
        speex_echo_ctl(st, SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
        const auto start = std::chrono::steady_clock::now();
        for (size_t at = 0; at + kEchoBlock <= kEchoFrames; at += kEchoBlock)
            speex_echo_cancellation(st, mic.data() + at, far.data() + at, pcmOut.data() + at);
        ns += bench::elapsedNs(start);
        speex_echo_state_destroy(st);
        benchmark::DoNotOptimize(pcmOut.data());
    }
    std::vector<float> out(kEchoFrames);
    for (size_t i = 0; i < kEchoFrames; ++i) out[i] = static_cast<float>(pcmOut[i]) / 32768.0f;
    state.counters["ns_per_frame"] = ns / (static_cast<double>(state.iterations()) * kEchoFrames);
    reportErle(state, s, out, 0, withNearEnd);
}
BENCHMARK(Echo_Speexdsp)->ArgName("near_end")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

// --- noise reduction --------------------------------------------------------------

constexpr size_t kDenoiseFrames = 12 * kSecond;
constexpr double kPhraseOn = 1.2, kPhraseOff = 0.8, kPhraseStart = 1.0;

struct DenoiseScene {
    std::vector<float> speech, hiss, input;
};

const DenoiseScene& denoiseScene() {
    static const DenoiseScene scene = [] {
        DenoiseScene s;
        s.speech = speechLike(kDenoiseFrames, 21, kPhraseOn, kPhraseOff, kPhraseStart, 0.1f);  // -20 dBFS
        s.hiss = noise(kDenoiseFrames, 0.01f, 22);                                          // -40 dBFS
        s.input.resize(kDenoiseFrames);
        for (size_t i = 0; i < kDenoiseFrames; ++i) s.input[i] = s.speech[i] + s.hiss[i];
        return s;
    }();
    return scene;
}

// Pauses and phrases from 3 s on, each trimmed by 0.2 s at both ends so the
// measure does not depend on the processors' delays and onsets.
void reportDenoise(benchmark::State& state, const std::vector<float>& out, size_t lag) {
    const DenoiseScene& s = denoiseScene();
    double pauseIn = 0.0, pauseOut = 0.0, phraseIn = 0.0, phraseOut = 0.0;
    const double period = kPhraseOn + kPhraseOff;
    for (double t = kPhraseStart + 2.0 * period; t + period <= 12.0; t += period) {
        const auto window = [&](double from, double to, double& in, double& outSum) {
            const size_t a = static_cast<size_t>(from * kRate), b = static_cast<size_t>(to * kRate);
            in += power(s.input.data() + a, b - a);
            outSum += power(out.data() + a + lag, b - a);
        };
        window(t + 0.2, t + kPhraseOn - 0.2, phraseIn, phraseOut);
        window(t + kPhraseOn + 0.2, t + period - 0.2, pauseIn, pauseOut);
    }
    state.counters["noise_atten_dB"] = dB(pauseOut / pauseIn);
    state.counters["speech_change_dB"] = dB(phraseOut / phraseIn);
}

// The lag (0 … 2048 frames) at which the output best matches the input.
size_t measuredLag(const std::vector<float>& out) {
    const DenoiseScene& s = denoiseScene();
    const size_t from = static_cast<size_t>((kPhraseStart + 2.0 * (kPhraseOn + kPhraseOff) + 0.2) * kRate);
    const size_t count = kSecond / 2;
    size_t best = 0;
    double bestCorrelation = -1.0;
    for (size_t lag = 0; lag <= 2048; ++lag) {
        double c = 0.0;
        for (size_t i = from; i < from + count; ++i) c += static_cast<double>(s.input[i]) * out[i + lag];
        if (c > bestCorrelation) {
            bestCorrelation = c;
            best = lag;
        }
    }
    return best;
}

void Denoise_Velorin(benchmark::State& state) {
    rt_enable_flush_to_zero();
    const double strength = static_cast<double>(state.range(0)) / 100.0;
    const DenoiseScene& s = denoiseScene();
    std::vector<float> out(kDenoiseFrames);
    constexpr int kBlock = 480;
    double ns = 0.0;
    for (auto _ : state) {
        ostrel::NoiseReducer reducer(1, nullptr, strength);
        std::copy(s.input.begin(), s.input.end(), out.begin());
        const auto start = std::chrono::steady_clock::now();
        for (size_t at = 0; at + kBlock <= kDenoiseFrames; at += kBlock) reducer.process(out.data() + at, kBlock, 1);
        ns += bench::elapsedNs(start);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["ns_per_frame"] = ns / (static_cast<double>(state.iterations()) * kDenoiseFrames);
    state.counters["floor_dB"] = -(22.0 * strength + 8.0);
    state.counters["lag"] = static_cast<double>(measuredLag(out));
    reportDenoise(state, out, static_cast<size_t>(ostrel::NoiseReducer::kLatency));
}
// Strength 0.6 is the card's default (floor -21.2 dB), 1.0 the strongest (-30 dB).
BENCHMARK(Denoise_Velorin)->ArgName("strength_pct")->Arg(60)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef VELORIN_BENCH_SPEEXDSP
void Denoise_Speexdsp(benchmark::State& state) {
    const int suppressDB = -static_cast<int>(state.range(0));
    const DenoiseScene& s = denoiseScene();
    const auto input = toPCM(s.input);
    std::vector<int16_t> pcm(kDenoiseFrames);
    constexpr int kBlock = 480;
    double ns = 0.0;
    for (auto _ : state) {
        SpeexPreprocessState* st = speex_preprocess_state_init(kBlock, static_cast<int>(kRate));
        int on = 1, off = 0, level = suppressDB;
        speex_preprocess_ctl(st, SPEEX_PREPROCESS_SET_DENOISE, &on);
        speex_preprocess_ctl(st, SPEEX_PREPROCESS_SET_AGC, &off);
        speex_preprocess_ctl(st, SPEEX_PREPROCESS_SET_DEREVERB, &off);
        speex_preprocess_ctl(st, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &level);
        std::copy(input.begin(), input.end(), pcm.begin());
        const auto start = std::chrono::steady_clock::now();
        for (size_t at = 0; at + kBlock <= kDenoiseFrames; at += kBlock) speex_preprocess_run(st, pcm.data() + at);
        ns += bench::elapsedNs(start);
        speex_preprocess_state_destroy(st);
        benchmark::DoNotOptimize(pcm.data());
    }
    std::vector<float> out(kDenoiseFrames + 4096, 0.0f);
    for (size_t i = 0; i < kDenoiseFrames; ++i) out[i] = static_cast<float>(pcm[i]) / 32768.0f;
    state.counters["ns_per_frame"] = ns / (static_cast<double>(state.iterations()) * kDenoiseFrames);
    state.counters["floor_dB"] = suppressDB;
    const size_t lag = measuredLag(out);
    state.counters["lag"] = static_cast<double>(lag);
    reportDenoise(state, out, lag);
}
// The same floors as the reducer's two strengths.
BENCHMARK(Denoise_Speexdsp)->ArgName("suppress_dB")->Arg(21)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace

BENCHMARK_MAIN();
