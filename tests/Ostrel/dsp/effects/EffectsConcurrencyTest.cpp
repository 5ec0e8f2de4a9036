// The effects, mono-to-stereo and ducking processors on their own audio
// thread while the main thread switches effects and retunes live values.
#include "Ostrel/dsp/effects/DuckingProcessor.hpp"
#include "Ostrel/dsp/effects/EffectsProcessor.hpp"
#include "Ostrel/dsp/effects/MonoToStereoProcessor.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace ostrel {
namespace {

// One NaN or infinity is enough to fail the block.
bool allFinite(const std::vector<float>& v) {
    for (const float x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

TEST(EffectsConcurrency, ControlsChangeWhileTheCallbackRuns) {
    auto effects = std::make_shared<EffectsControl>(0u);
    auto monoLive = std::make_shared<LiveParams>(std::array<float, 1>{0});
    auto duckLive = std::make_shared<LiveParams>(std::array<float, 5>{-40, 12, 40, 600, 0});
    EffectsProcessor fx(effects, 2, 48000);
    MonoToStereoProcessor mono(0, monoLive, 48000);
    DuckingProcessor duck(-40, 12, 40, 600, false, 48000, duckLive);

    // Set by the audio thread when its calls are done, so the edits below go on for as long as it
    // is processing.
    std::atomic<bool> done{false};
    std::atomic<bool> bad{false};
    // After construction the processors are used on this thread only; the main thread reaches them
    // through the shared control and live params.
    std::thread audio([&] {
        std::vector<float> buf(2 * 256), ref(2 * 256);
        long n = 0;
        for (int call = 0; call < 600; ++call) {
            for (size_t i = 0; i < buf.size(); ++i) {
                buf[i] = 0.4f * std::sin(0.03f * static_cast<float>(n));
                // The priority signal switches between silence and 0.3 every 50 calls, about 267
                // ms of audio. 0.3 lies above every threshold set below (-40 to -21 dB, at most
                // 0.09), so the ducking both engages and releases.
                ref[i] = (call / 50) % 2 ? 0.3f : 0.0f;
                ++n;
            }
            fx.process(buf.data(), 256, 2);
            mono.process(buf.data(), 256, 2);
            duck.process(buf.data(), ref.data(), 256, 2);
            if (!allFinite(buf)) bad = true;
        }
        done = true;
    });
    for (uint32_t i = 0; !done.load(); ++i) {
        // Runs through all 128 combinations of the lowest seven bits.
        effects->setEffectBits(i % 128);
        monoLive->update(std::array<float, 1>{static_cast<float>(i % 3)});
        duckLive->update(std::array<float, 5>{-40.0f + static_cast<float>(i % 20), 12, 40, 600, static_cast<float>(i % 2)});
        std::this_thread::yield();
    }
    // Joining first makes the result final and keeps the captured locals alive until the thread
    // has ended.
    audio.join();
    EXPECT_FALSE(bad.load());
}

}  // namespace
}  // namespace ostrel
