/*
 * Keeps two views of the attached taps: a map owned by the main thread and a table of ring
 * pointers read by the callback. Attach and detach change both, while feed touches only the table
 * and so needs no lock.
 */
#include "Ostrel/render/FeedSlots.hpp"

#include <cstdlib>
#include <utility>

namespace ostrel {

FeedSlots::FeedSlots() : slots_(rt_slots_create(kSlotCount)) {
    if (!slots_) std::abort();
}

FeedSlots::~FeedSlots() { rt_slots_free(slots_); }

LinkTapRef FeedSlots::attach(const NodeID& output, LinkTapRef tap) {
    if (!tap) return nullptr;
    if (auto it = assignments_.find(output); it != assignments_.end()) {
        rt_slots_store(slots_, it->second.slot, tap->ring());
        // The old tap is handed back, not dropped, because a callback may have loaded its ring
        // just before the store.
        return std::exchange(it->second.tap, std::move(tap));
    }
    bool used[kSlotCount] = {};
    for (const auto& [node, assignment] : assignments_) used[assignment.slot] = true;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
        if (used[slot]) continue;
        // The ring pointer is read before the tap is moved into the map on the next line.
        rt_slots_store(slots_, slot, tap->ring());
        assignments_.emplace(output, Assignment{slot, std::move(tap)});
        return nullptr;
    }
    // Every slot taken: this output stays silent for this source.
    return nullptr;
}

LinkTapRef FeedSlots::detach(const NodeID& output) {
    auto it = assignments_.find(output);
    if (it == assignments_.end()) return nullptr;
    // Cleared first, so later cycles no longer find the ring.
    rt_slots_store(slots_, it->second.slot, nullptr);
    LinkTapRef tap = std::move(it->second.tap);
    assignments_.erase(it);
    return tap;
}

void FeedSlots::feed(const float* input, uint32_t frames) const {
    for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
        // Loaded afresh on every cycle; empty slots give null and are skipped.
        if (auto* ring = static_cast<rt_ring*>(rt_slots_load(slots_, slot))) rt_ring_write(ring, input, frames);
    }
}

std::optional<uint32_t> FeedSlots::slotOf(const NodeID& output) const {
    if (auto it = assignments_.find(output); it != assignments_.end()) return it->second.slot;
    return std::nullopt;
}

}  // namespace ostrel
