// The echo canceller on synthesized speech, side by side with speexdsp's
// echo canceller (256-frame blocks, 12288-tap filters, 48 kHz mono) in one
// run. Two talkers (a male far end, a female near end) are rendered by
// espeak-ng and brought to 48 kHz by the project's resampler. The rooms have
// a bulk delay and a diffuse decaying tail within the filter's 256 ms; the
// microphone carries room noise at -70 dBFS. Each scene lasts 20 s:
//  - far end only, from a fresh start. erle_A_B: microphone / output power
//    from A s to B s.
//  - double talk: the near end talks from 3 s (before the filter has
//    converged; once with the talkers swapped), 4 s or 12 s (converged) to
//    the end, at 0 dB signal-to-echo over that span. snr_A_B: near-end power
//    / power of everything else in the output (residual echo, noise and any
//    damage to the near end); mic_snr_A_B the same for the unprocessed
//    microphone.
//  - path change: far end only; the echo path changes to another room at
//    10 s.
//  - loud path: far end only, the echo 12 dB above the reference.
//  - double talk from 1.5, 2 and 2.5 s, both talker orders: the start of
//    the near end swept across the time the learning filter settles.
//    snr_A_Bds from A to B tenths of a second.
// cpu_ms_per_s: thread CPU time per second of audio over the whole scene.
// Velorin runs at strength 0 (the adaptive filters alone, like the peer's
// linear canceller) and at the card's default 0.7; updates and resets count
// the blocks in which its foreground filter took a new snapshot and in which
// its learning filter was put back to the foreground.
#include "Ostrel/dsp/filters/EchoCanceller.hpp"
#include "Ostrel/dsp/neural/StreamResampler.hpp"
#include "Ostrel/realtime/rt.hpp"
#include "bench/BenchSupport.hpp"
#include "bench/dsp_filters_signals.hpp"
#include "platform/hal/WavFile.hpp"

#include <benchmark/benchmark.h>
#include <speex/speex_echo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using bench::dB;
using bench::kRate;
using bench::power;

constexpr std::size_t kSecond = 48000;
constexpr std::size_t kFrames = 20 * kSecond;
constexpr int kBlock = 256;
constexpr int kTaps = 12288;

// One talker at 48 kHz, repeated to fill the scene, scaled to `rms` over
// the whole length (pauses included). Empty when the file is missing.
std::vector<float> talker(const char* name, float rms) {
    const auto wav = hal::readWavFile(std::string(VELORIN_SPEECH_DIR) + "/" + name);
    if (!wav || wav->channels != 1 || wav->samples.empty()) return {};
    ostrel::StreamResampler resampler(static_cast<int>(wav->sampleRate), static_cast<int>(kRate));
    std::vector<float> out;
    out.reserve(kFrames);
    for (std::size_t i = 0; out.size() < kFrames; i = (i + 1) % wav->samples.size()) {
        resampler.push(wav->samples[i]);
        while (resampler.canPull() && out.size() < kFrames) out.push_back(resampler.pull());
    }
    const float scale = rms / static_cast<float>(std::sqrt(power(out.data(), out.size())));
    for (float& x : out) x *= scale;
    return out;
}

struct Scene {
    std::vector<float> far, echo, nearEnd, mic;
};

enum class SceneKind {
    FarOnly,
    DoubleTalk3,
    DoubleTalk3Swapped,
    DoubleTalk4,
    DoubleTalk12,
    PathChange,
    LoudPath,
    // Double talk that starts while the filter is still learning, around the
    // moment its step settles: 1.5, 2 and 2.5 s, both talker orders.
    DoubleTalk15,
    DoubleTalk2,
    DoubleTalk25,
    DoubleTalk15Swapped,
    DoubleTalk2Swapped,
    DoubleTalk25Swapped,
};
constexpr int kSceneCount = 13;

struct SceneSetup {
    const char* farTalker;
    const char* nearTalker;
    std::size_t nearFrom;  // 0: no near end
    bool pathChange;
    bool loud;
};

SceneSetup setupOf(SceneKind kind) {
    switch (kind) {
    case SceneKind::FarOnly: return {"far.wav", nullptr, 0, false, false};
    case SceneKind::DoubleTalk3: return {"far.wav", "near.wav", 3 * kSecond, false, false};
    case SceneKind::DoubleTalk3Swapped: return {"near.wav", "far.wav", 3 * kSecond, false, false};
    case SceneKind::DoubleTalk4: return {"far.wav", "near.wav", 4 * kSecond, false, false};
    case SceneKind::DoubleTalk12: return {"far.wav", "near.wav", 12 * kSecond, false, false};
    case SceneKind::PathChange: return {"far.wav", nullptr, 0, true, false};
    case SceneKind::LoudPath: return {"far.wav", nullptr, 0, false, true};
    case SceneKind::DoubleTalk15: return {"far.wav", "near.wav", 3 * kSecond / 2, false, false};
    case SceneKind::DoubleTalk2: return {"far.wav", "near.wav", 2 * kSecond, false, false};
    case SceneKind::DoubleTalk25: return {"far.wav", "near.wav", 5 * kSecond / 2, false, false};
    case SceneKind::DoubleTalk15Swapped: return {"near.wav", "far.wav", 3 * kSecond / 2, false, false};
    case SceneKind::DoubleTalk2Swapped: return {"near.wav", "far.wav", 2 * kSecond, false, false};
    case SceneKind::DoubleTalk25Swapped: return {"near.wav", "far.wav", 5 * kSecond / 2, false, false};
    }
    return {};
}

std::vector<float> roomA(double energyGain) { return bench::roomResponse(0.010, 0.25, 0.2, energyGain, 31); }
std::vector<float> roomB() { return bench::roomResponse(0.004, 0.35, 0.22, 0.4, 32); }

std::optional<Scene> makeScene(SceneKind kind) {
    const SceneSetup setup = setupOf(kind);
    Scene s;
    // The loud scene's far end is quieter so that its echo stays within the
    // peer's 16-bit range.
    s.far = talker(setup.farTalker, setup.loud ? 0.02f : 0.08f);
    if (s.far.empty()) return std::nullopt;
    s.echo = bench::convolve(s.far, roomA(setup.loud ? 16.0 : 0.25));
    if (setup.pathChange) {
        const auto other = bench::convolve(s.far, roomB());
        std::copy(other.begin() + 10 * kSecond, other.end(), s.echo.begin() + 10 * kSecond);
    }
    s.nearEnd.assign(kFrames, 0.0f);
    if (setup.nearFrom > 0) {
        const std::size_t from = setup.nearFrom;
        auto voice = talker(setup.nearTalker, 1.0f);
        if (voice.empty()) return std::nullopt;
        const double echoPower = power(s.echo.data() + from, kFrames - from);
        const float scale = static_cast<float>(std::sqrt(echoPower / power(voice.data(), kFrames - from)));
        for (std::size_t i = from; i < kFrames; ++i) s.nearEnd[i] = scale * voice[i - from];
    }
    const auto roomNoise = bench::noise(kFrames, 3.16e-4f, 33);  // -70 dBFS
    s.mic.resize(kFrames);
    for (std::size_t i = 0; i < kFrames; ++i) s.mic[i] = s.echo[i] + s.nearEnd[i] + roomNoise[i];
    return s;
}

const std::optional<Scene>& scene(SceneKind kind) {
    static std::optional<Scene> scenes[kSceneCount];
    static bool made[kSceneCount] = {};
    const auto i = static_cast<std::size_t>(kind);
    if (!made[i]) {
        scenes[i] = makeScene(kind);
        made[i] = true;
    }
    return scenes[i];
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// out[i + lag] belongs to mic[i].
struct Measure {
    const Scene& s;
    const std::vector<float>& out;
    std::size_t lag;

    std::size_t at(double second) const { return std::min(static_cast<std::size_t>(second * kRate), kFrames - lag); }
    double erle(double from, double to) const {
        const std::size_t a = at(from), b = at(to);
        return dB(power(s.mic.data() + a, b - a) / power(out.data() + a + lag, b - a));
    }
    double snr(double from, double to) const {
        const std::size_t a = at(from), b = at(to);
        std::vector<float> rest(b - a);
        for (std::size_t i = a; i < b; ++i) rest[i - a] = out[i + lag] - s.nearEnd[i];
        return dB(power(s.nearEnd.data() + a, b - a) / power(rest.data(), rest.size()));
    }
    double micSnr(double from, double to) const {
        const std::size_t a = at(from), b = at(to);
        std::vector<float> rest(b - a);
        for (std::size_t i = a; i < b; ++i) rest[i - a] = s.mic[i] - s.nearEnd[i];
        return dB(power(s.nearEnd.data() + a, b - a) / power(rest.data(), rest.size()));
    }
};

std::string window(const char* what, double from, double to) {
    return std::string(what) + "_" + std::to_string(static_cast<int>(from)) + "_" + std::to_string(static_cast<int>(to));
}

void report(benchmark::State& state, SceneKind kind, const Measure& m) {
    const auto erle = [&](double a, double b) { state.counters[window("erle", a, b)] = m.erle(a, b); };
    const auto snr = [&](double a, double b) {
        state.counters[window("snr", a, b)] = m.snr(a, b);
        state.counters[window("mic_snr", a, b)] = m.micSnr(a, b);
    };
    switch (kind) {
    case SceneKind::FarOnly:
        erle(0, 2), erle(2, 5), erle(5, 10), erle(10, 20);
        break;
    case SceneKind::DoubleTalk3:
    case SceneKind::DoubleTalk3Swapped:
        erle(0, 3), snr(3, 5), snr(5, 10), snr(10, 20);
        break;
    case SceneKind::DoubleTalk4:
        erle(2, 4), snr(4, 6), snr(6, 10), snr(10, 20);
        break;
    case SceneKind::DoubleTalk12:
        erle(10, 12), snr(12, 14), snr(14, 20);
        break;
    case SceneKind::PathChange:
        erle(5, 10), erle(10, 12), erle(12, 20);
        break;
    case SceneKind::LoudPath:
        erle(0, 2), erle(2, 4), erle(4, 10), erle(10, 20);
        break;
    case SceneKind::DoubleTalk15:
    case SceneKind::DoubleTalk2:
    case SceneKind::DoubleTalk25:
    case SceneKind::DoubleTalk15Swapped:
    case SceneKind::DoubleTalk2Swapped:
    case SceneKind::DoubleTalk25Swapped: {
        // From the start of the double talk; named in tenths of a second.
        const double from = static_cast<double>(setupOf(kind).nearFrom) / kRate;
        const auto sweep = [&](double a, double b) {
            const auto name = [&](const char* what) {
                return std::string(what) + "_" + std::to_string(std::lround(a * 10)) + "_" + std::to_string(std::lround(b * 10)) + "ds";
            };
            state.counters[name("snr")] = m.snr(a, b);
            state.counters[name("mic_snr")] = m.micSnr(a, b);
        };
        sweep(from, from + 3.0), sweep(from, 10.0), sweep(from, 20.0);
        break;
    }
    }
}

// Runs `process(mic block, far block, output block)` over the scene once per
// iteration and reports the windows of the last run.
void runScene(benchmark::State& state, std::size_t lag, const std::function<void()>& reset,
              const std::function<void(const float*, const float*, float*)>& process) {
    const auto kind = static_cast<SceneKind>(state.range(0));
    const auto& s = scene(kind);
    if (!s) {
        state.SkipWithError("speech files missing");
        return;
    }
    std::vector<float> out(kFrames);
    double cpuMs = 0.0;
    for (auto _ : state) {
        reset();
        const double start = threadCpuMs();
        for (std::size_t at = 0; at + kBlock <= kFrames; at += kBlock)
            process(s->mic.data() + at, s->far.data() + at, out.data() + at);
        cpuMs += threadCpuMs() - start;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["cpu_ms_per_s"] = cpuMs / (static_cast<double>(state.iterations()) * (kFrames / kRate));
    report(state, kind, Measure{*s, out, lag});
}

void Speech_Velorin(benchmark::State& state, double strength) {
    rt_enable_flush_to_zero();
    std::optional<ostrel::EchoCanceller> aec;
    runScene(
        state, static_cast<std::size_t>(ostrel::EchoCanceller::kLatency), [&] { aec.emplace(nullptr, strength, kRate); },
        [&](const float* mic, const float* far, float* out) {
            std::copy_n(mic, kBlock, out);
            aec->process(out, far, kBlock, 1);
        });
    state.counters["updates"] = aec->foregroundUpdates();
    state.counters["resets"] = aec->backgroundResets();
}
void Speech_Velorin_Linear(benchmark::State& state) { Speech_Velorin(state, 0.0); }
void Speech_Velorin_Default(benchmark::State& state) { Speech_Velorin(state, 0.7); }

std::int16_t toPCM(float x) { return static_cast<std::int16_t>(std::lrint(std::clamp(x, -1.0f, 32767.0f / 32768.0f) * 32768.0f)); }

void Speech_Speexdsp(benchmark::State& state) {
    SpeexEchoState* st = nullptr;
    std::int16_t mic[kBlock], far[kBlock], out[kBlock];
    runScene(
        state, 0,
        [&] {
            if (st) speex_echo_state_destroy(st);
            st = speex_echo_state_init(kBlock, kTaps);
            int rate = static_cast<int>(kRate);
            speex_echo_ctl(st, SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
        },
        // The conversion to and from 16 bits is part of the peer's figure.
        [&](const float* m, const float* f, float* o) {
            for (int i = 0; i < kBlock; ++i) {
                mic[i] = toPCM(m[i]);
                far[i] = toPCM(f[i]);
            }
            speex_echo_cancellation(st, mic, far, out);
            for (int i = 0; i < kBlock; ++i) o[i] = static_cast<float>(out[i]) / 32768.0f;
        });
    if (st) speex_echo_state_destroy(st);
}

#define SPEECH_SCENES ArgName("scene")->DenseRange(0, kSceneCount - 1)->Unit(benchmark::kMillisecond)->Iterations(1)
BENCHMARK(Speech_Velorin_Linear)->SPEECH_SCENES;
BENCHMARK(Speech_Velorin_Default)->SPEECH_SCENES;
BENCHMARK(Speech_Speexdsp)->SPEECH_SCENES;

}  // namespace

BENCHMARK_MAIN();
