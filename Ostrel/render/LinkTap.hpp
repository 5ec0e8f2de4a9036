// One source card's audio on its way into one output card's renderer.
//
// How it is used:
// - main thread (engine apply): `LinkTap(sourceChannels, targetFrames)` for
//   each source card of a new renderer whose device records, then
//   `FeedSlots::attach(outputCard, tap)` on that source's feed slots. The
//   tap lives with the output's endpoint and can move to the slot table of a
//   replacement source endpoint with its buffered audio.
// - source card's callback (the ring's only producer): `FeedSlots::feed`,
//   which writes the input frames into `ring()`.
// - output card's callback (the only consumer): `read`, from the renderer's
//   source reader, with the renderer's chunk size and channel count.
// - main thread polls: `bufferedFrames()` for the buffering figure.
// The tap keeps the delay between the two device clocks bounded: it waits
// until it holds a threshold of frames (priming), trims back to the
// threshold when too much piles up, and fills with silence when it runs dry.
#pragma once

#include "Ostrel/realtime/rt.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel {

class LinkTap final {
public:
    static constexpr uint32_t kRingFrames = 32768;
    // Largest number of frames one read delivers.
    static constexpr int kTempFrames = 8192;

    // main thread; allocates the ring and the conversion buffer. A source
    // channel count below 1 or a failed allocation ends the program.
    LinkTap(int sourceChannels, int targetFrames);
    ~LinkTap();
    LinkTap(const LinkTap&) = delete;
    LinkTap& operator=(const LinkTap&) = delete;

    // output callback only; wait-free. Fills frames (at most kTempFrames)
    // frames of `channels` interleaved samples into dst and returns true, or
    // returns false while priming (dst untouched, nothing consumed). NaN and
    // infinities arriving from the source are delivered as 0.
    bool read(float* dst, int frames, int channels);

    // The frames a read of `frames` frames waits for before it delivers, and
    // the buffered amount above which it trims back to that. Both stay below
    // the ring's capacity for every chunk size, so trimming always acts
    // before the ring fills.
    static uint32_t thresholdFor(int targetFrames, int frames);
    static uint32_t trimAboveFor(int targetFrames, int frames);

    // The ring that the source's callback writes (its only producer).
    rt_ring* ring() const { return ring_; }
    // any thread; wait-free. Frames buffered right now.
    uint32_t bufferedFrames() const { return rt_ring_readable(ring_); }
    int sourceChannels() const { return sourceChannels_; }
    int targetFrames() const { return targetFrames_; }
    // Consumer state; read it on the output callback, or once that has stopped.
    bool primed() const { return primed_; }
    // any thread; relaxed counters of trims and underruns since creation.
    uint64_t trimCount() const { return trims_.load(std::memory_order_relaxed); }
    uint64_t underrunCount() const { return underruns_.load(std::memory_order_relaxed); }

private:
    rt_ring* ring_ = nullptr;
    int sourceChannels_;
    std::vector<float> temp_;
    int targetFrames_;
    bool primed_ = false;
    std::atomic<uint64_t> trims_{0};
    std::atomic<uint64_t> underruns_{0};
};

using LinkTapRef = std::shared_ptr<LinkTap>;

}  // namespace ostrel
