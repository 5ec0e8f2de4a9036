/*
 * Copies what a device callback needs out of the endpoint, then serves each call with it. A call
 * first feeds captured input to the attached slots, then renders the first output buffer, with the
 * renderer pulling its sources through the taps. The gate brackets the whole call, so the releaser
 * can tell when the captured objects are no longer in use.
 */
#include "Ostrel/engine/RunningEndpoint.hpp"

#include <algorithm>
#include <cstring>

namespace ostrel {

namespace {
constexpr double kLoadCeilingPerMille = 100000;
}  // namespace

EndpointCallback EndpointCallback::make(const RunningEndpoint& endpoint, HostClockRef clock, rt_cell* loadFlags) {
    EndpointCallback cb;
    cb.outputRate = endpoint.outputRate;
    cb.clock = clock ? std::move(clock) : steadyHostClock();
    const double tick = cb.clock->nanosecondsPerTick();
    cb.nanosecondsPerTick = tick > 0 ? tick : 1.0;
    cb.loadFlags = loadFlags;
    cb.isSource = endpoint.isSource;
    cb.feeds = endpoint.feeds;
    cb.inputChannels = endpoint.inputChannels;
    cb.renderer = endpoint.renderer;
    cb.outputChannels = endpoint.outputChannels;
    // The raw pointers in taps point into objects this map shares, so they stay valid when the
    // callback is copied.
    cb.tapOwners = endpoint.taps;
    if (cb.renderer) {
        for (const NodeID& source : cb.renderer->sourceNodes()) {
            const auto it = cb.tapOwners.find(source);
            cb.taps.emplace_back(source, it != cb.tapOwners.end() ? it->second.get() : nullptr);
        }
    }
    cb.gate = endpoint.gate;
    return cb;
}

void EndpointCallback::operator()(const hal::AudioBufferList& input, hal::AudioBufferList& output) const {
    if (gate) gate->enter();
    rt_enable_flush_to_zero();
    const std::uint64_t t0 = clock->now();
    std::uint64_t frames = 0;

    if (isSource && feeds && input.count > 0 && input.buffers != nullptr) {
        const hal::AudioBuffer& in = input.buffers[0];
        if (in.data != nullptr && inputChannels > 0) {
            // Samples are 4 bytes each, so 4096 bytes of 2 interleaved channels make 512 frames.
            const auto n = static_cast<std::uint32_t>(in.byteSize / (static_cast<std::uint32_t>(inputChannels) * 4u));
            frames = n;
            feeds->feed(in.data, n);
        }
    }

    for (std::uint32_t k = 0; k < output.count && output.buffers != nullptr; ++k) {
        hal::AudioBuffer& out = output.buffers[k];
        if (out.data == nullptr) continue;
        if (k == 0 && renderer && outputChannels > 0 && out.channels == static_cast<std::uint32_t>(outputChannels)) {
            const int n = static_cast<int>(out.byteSize / (static_cast<std::uint32_t>(outputChannels) * 4u));
            // Input and output of one call cover the same period, so the longer one counts, not
            // their sum.
            frames = std::max<std::uint64_t>(frames, static_cast<std::uint64_t>(n));
            const int outCh = outputChannels;
            auto read = [this, outCh](const NodeID& source, float* buffer, int count) -> bool {
                for (const auto& [id, tap] : taps) {
                    if (id == source) return tap != nullptr && tap->read(buffer, count, outCh);
                }
                // A source that is not in the list, like one without a tap, reads as no data.
                return false;
            };
            renderer->renderChunked(out.data, n, read);
        } else {
            // Also reached when the first buffer's channel count differs from the captured one; it
            // then plays silence.
            std::memset(out.data, 0, out.byteSize);
        }
    }

    if (frames >= 1 && loadFlags != nullptr) {
        const double elapsedNs = static_cast<double>(clock->now() - t0) * nanosecondsPerTick;
        const double durationNs = static_cast<double>(frames) / outputRate * 1e9;
        // For example, 480 frames at 48000 Hz last 10 ms, so a call that took 2.5 ms gives 250.
        double load = elapsedNs / durationNs * 1000.0;
        // The negated comparison also catches NaN, which would otherwise reach the integer
        // conversion below.
        if (!(load <= kLoadCeilingPerMille)) load = kLoadCeilingPerMille;
        if (load < 0) load = 0;
        rt_cell_max(loadFlags, static_cast<std::uint32_t>(load));
    }
    if (gate) gate->leave();
}

}  // namespace ostrel
