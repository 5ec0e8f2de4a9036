#include "Ostrel/render/LinkTap.hpp"

#include "Ostrel/render/ChannelMixer.hpp"
#include "Ostrel/render/SampleGuard.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace ostrel {

namespace {

int64_t chunkFrames(int frames) { return std::clamp<int64_t>(frames, 0, LinkTap::kTempFrames); }

// Room the ring must keep above any threshold: two chunks, so that the
// producer can go on writing while the consumer waits to prime or to trim.
int64_t ceilingFor(int frames) { return static_cast<int64_t>(LinkTap::kRingFrames) - 2 * chunkFrames(frames); }

}  // namespace

LinkTap::LinkTap(int sourceChannels, int targetFrames) : sourceChannels_(sourceChannels), targetFrames_(targetFrames) {
    // A tap without channels could never carry a frame; the engine only
    // makes taps for recording devices, so this is a programming error.
    if (sourceChannels < 1) std::abort();
    ring_ = rt_ring_create(kRingFrames, static_cast<uint32_t>(sourceChannels));
    if (!ring_) std::abort();
    temp_.assign(static_cast<size_t>(kTempFrames) * static_cast<size_t>(sourceChannels), 0.0f);
}

LinkTap::~LinkTap() { rt_ring_free(ring_); }

uint32_t LinkTap::thresholdFor(int targetFrames, int frames) {
    const int64_t wanted = std::max<int64_t>({targetFrames, 2 * static_cast<int64_t>(frames), 0});
    return static_cast<uint32_t>(std::min(wanted, ceilingFor(frames)));
}

uint32_t LinkTap::trimAboveFor(int targetFrames, int frames) {
    // Four times the threshold, but never at the capacity itself: with
    // chunks of 4096 frames that would be the whole ring, the trim would
    // never fire and the delay would climb until the ring overflowed.
    const int64_t fourfold = 4 * static_cast<int64_t>(thresholdFor(targetFrames, frames));
    return static_cast<uint32_t>(std::min(fourfold, ceilingFor(frames)));
}

bool LinkTap::read(float* dst, int frames, int channels) {
    if (channels < 1) return false;
    if (frames < 0) frames = 0;
    const uint32_t threshold = thresholdFor(targetFrames_, frames);
    const uint32_t available = rt_ring_readable(ring_);

    if (!primed_) {
        if (available < threshold) return false;
        primed_ = true;
    }
    if (available > trimAboveFor(targetFrames_, frames)) {
        rt_ring_discard_to(ring_, threshold);
        trims_.fetch_add(1, std::memory_order_relaxed);
    }

    const int n = std::min(frames, kTempFrames);
    // With matching layouts the ring copies straight into dst; the
    // conversion buffer is only needed to change the channel count.
    const bool direct = channels == sourceChannels_;
    float* landing = direct ? dst : temp_.data();
    const uint32_t got = rt_ring_read(ring_, landing, static_cast<uint32_t>(n));
    if (got < static_cast<uint32_t>(n)) {
        std::fill(landing + static_cast<std::ptrdiff_t>(got) * sourceChannels_,
                  landing + static_cast<std::ptrdiff_t>(n) * sourceChannels_, 0.0f);
        primed_ = false;
        underruns_.fetch_add(1, std::memory_order_relaxed);
    }
    if (!direct) ChannelMixer::convert(temp_.data(), sourceChannels_, dst, channels, n);
    replaceNonFinite(dst, n * channels);
    return true;
}

}  // namespace ostrel
