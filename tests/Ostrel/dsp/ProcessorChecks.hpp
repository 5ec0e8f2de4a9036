// Runs and checks shared by the processor tests of every family.
#pragma once

#include "Ostrel/dsp/ProcessorFactory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace ostrel::testing {

// Processes `buf` (interleaved, `channels` wide) in place, `chunk` frames a
// call; the last call takes what is left.
inline void processInChunks(DSPProcessor& p, std::vector<float>& buf, int channels, int chunk) {
    const int frames = static_cast<int>(buf.size()) / channels;
    for (int at = 0; at < frames; at += chunk)
        p.process(buf.data() + static_cast<std::size_t>(at) * static_cast<std::size_t>(channels),
                  std::min(chunk, frames - at), channels);
}

// One bad sample in the middle of a signal: the run with it must match the
// run where that sample was 0, except at the bad sample's own position, so
// the processor's state was not poisoned.

struct PoisonCase {
    const char* name;
    ProcessorSettings settings;
};

// Runs `signal` (interleaved, `channels` wide) in 480-frame chunks through
// two processors made from `settings` at 48 kHz, once with sample `badAt`
// at 0 and once at NaN, +inf and -inf in turn.
inline void expectNotPoisoned(const ProcessorSettings& settings, const std::vector<float>& signal, int channels,
                              std::size_t badAt) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        auto reference = makeProcessor(settings, channels, 48000.0);
        auto tested = makeProcessor(settings, channels, 48000.0);
        auto clean = signal;
        clean[badAt] = 0.0f;
        auto dirty = signal;
        dirty[badAt] = bad;
        processInChunks(*reference, clean, channels, 480);
        processInChunks(*tested, dirty, channels, 480);
        for (std::size_t i = 0; i < dirty.size(); ++i) {
            if (i == badAt) continue;
            ASSERT_EQ(dirty[i], clean[i]) << "sample " << i << " after " << bad;
        }
    }
}

}  // namespace ostrel::testing
