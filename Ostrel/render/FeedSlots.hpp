// The rings a running source card feeds: 32 pointer slots, each naming the
// ring of one output card's link tap. Attach and detach belong to the main
// thread; the source card's callback calls `feed` on every cycle.
#pragma once

#include "Ostrel/model/AudioNode.hpp"
#include "Ostrel/realtime/rt.hpp"
#include "Ostrel/render/LinkTap.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace ostrel {

class FeedSlots final {
public:
    static constexpr uint32_t kSlotCount = 32;

    struct Assignment {
        uint32_t slot;
        LinkTapRef tap;
    };

    // main thread; allocates the slot table (failure ends the program).
    FeedSlots();
    ~FeedSlots();
    FeedSlots(const FeedSlots&) = delete;
    FeedSlots& operator=(const FeedSlots&) = delete;

    // main thread. Puts the output card's tap into its slot: the card's own
    // slot when it has one (the displaced tap is returned, to be retired),
    // else the lowest free one. With all slots taken nothing changes and the
    // card stays silent for this source. A null tap is ignored.
    LinkTapRef attach(const NodeID& output, LinkTapRef tap);
    // main thread. Clears the card's slot and returns its tap (null when the
    // card had none). The caller keeps the tap alive until no callback can
    // still be writing it.
    LinkTapRef detach(const NodeID& output);

    // source callback; wait-free. Writes the input frames (interleaved, the
    // source device's channel count) into every attached ring; a full ring
    // drops the newest frames of this write.
    void feed(const float* input, uint32_t frames) const;

    // main thread.
    const std::map<NodeID, Assignment>& assignments() const { return assignments_; }
    std::optional<uint32_t> slotOf(const NodeID& output) const;
    const rt_slots* table() const { return slots_; }

private:
    rt_slots* slots_;
    std::map<NodeID, Assignment> assignments_;
};

using FeedSlotsRef = std::shared_ptr<FeedSlots>;

}  // namespace ostrel
