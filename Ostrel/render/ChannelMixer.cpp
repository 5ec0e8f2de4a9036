/*
 * Rewrites interleaved frames from one channel count to another, choosing one of four paths by the
 * two counts. Only the equal-count path copes with overlapping buffers; the others write while
 * still reading and need separate ones.
 */
#include "Ostrel/render/ChannelMixer.hpp"

#include <algorithm>
#include <cstring>

namespace ostrel {

void ChannelMixer::convert(const float* src, int srcChannels, float* dst, int dstChannels, int frames) {
    if (frames <= 0 || srcChannels <= 0 || dstChannels <= 0) return;
    if (srcChannels == dstChannels) {
        const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(srcChannels);
        if (src != dst) std::memmove(dst, src, count * sizeof(float));
        return;
    }
    if (srcChannels == 1) {
        for (int i = 0; i < frames; ++i) {
            const float s = src[i];
            // Widened before multiplying, so that large offsets do not overflow int.
            float* out = dst + static_cast<size_t>(i) * static_cast<size_t>(dstChannels);
            for (int c = 0; c < dstChannels; ++c) out[c] = s;
        }
        return;
    }
    if (dstChannels == 1) {
        // Averaging keeps the mix within the range of its inputs: 0.5 and -0.25 give 0.125.
        const float scale = 1.0f / static_cast<float>(srcChannels);
        for (int i = 0; i < frames; ++i) {
            const float* in = src + static_cast<size_t>(i) * static_cast<size_t>(srcChannels);
            float sum = 0.0f;
            for (int c = 0; c < srcChannels; ++c) sum += in[c];
            dst[i] = sum * scale;
        }
        return;
    }
    // From 2 to 4 channels, outputs 0 and 1 are copied and 2 and 3 are zeroed.
    const int common = std::min(srcChannels, dstChannels);
    for (int i = 0; i < frames; ++i) {
        const float* in = src + static_cast<size_t>(i) * static_cast<size_t>(srcChannels);
        float* out = dst + static_cast<size_t>(i) * static_cast<size_t>(dstChannels);
        for (int c = 0; c < common; ++c) out[c] = in[c];
        for (int c = common; c < dstChannels; ++c) out[c] = 0.0f;
    }
}

}  // namespace ostrel
