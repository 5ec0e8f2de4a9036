// One running device card: its device, roles, renderer, link taps and feed
// slots, and the audio callback that serves it on its device.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Ostrel/engine/DelayedReleaser.hpp"
#include "Ostrel/engine/HostClock.hpp"
#include "Ostrel/model/AudioNode.hpp"
#include "Ostrel/realtime/rt.hpp"
#include "Ostrel/render/FeedSlots.hpp"
#include "Ostrel/render/LinkTap.hpp"
#include "Ostrel/render/SinkRenderer.hpp"
#include "platform/hal/Types.hpp"

namespace ostrel {

using SinkRendererRef = std::shared_ptr<SinkRenderer>;

// Built by the engine on the main thread; owns what its callback uses.
struct RunningEndpoint {
    NodeID node;
    std::string name;
    std::uint32_t deviceID = 0;
    std::string deviceUID;
    std::uint64_t handle = 0;  // the backend's handle of the callback; 0 until started
    bool isSource = false;
    bool isSink = false;
    int inputChannels = 0;
    int outputChannels = 0;
    std::int64_t signature = 0;  // sink signature the renderer was built for; 0 when no sink
    double outputRate = 48000;
    SinkRendererRef renderer;              // sinks only
    std::map<NodeID, LinkTapRef> taps;     // sinks only: one per source card read through a tap
    FeedSlotsRef feeds;                    // sources only
    CallbackGateRef gate = std::make_shared<CallbackGate>();  // tells when a callback call has ended
};

using RunningEndpointRef = std::shared_ptr<RunningEndpoint>;

// How the endpoint's callback is shown to programs that list the system's
// audio objects: the card's name, keyed by the card's id, so the same card
// is found under the same name after a restart and two cards on one device
// stay apart.
hal::ProcLabel endpointLabel(const RunningEndpoint& endpoint);

// What one audio callback works with, captured when the endpoint starts.
// The callback never looks at the endpoint object itself.
struct EndpointCallback {
    double outputRate = 48000;
    double nanosecondsPerTick = 1;
    HostClockRef clock;
    rt_cell* loadFlags = nullptr;  // the engine's, which outlives every callback
    bool isSource = false;
    FeedSlotsRef feeds;
    int inputChannels = 0;
    SinkRendererRef renderer;
    int outputChannels = 0;
    // The renderer's source cards with their taps (null without one), in the
    // renderer's source order.
    std::vector<std::pair<NodeID, LinkTap*>> taps;
    std::map<NodeID, LinkTapRef> tapOwners;  // keeps the taps above alive
    CallbackGateRef gate;

    // main thread; allocates.
    static EndpointCallback make(const RunningEndpoint& endpoint, HostClockRef clock, rt_cell* loadFlags);

    // audio thread; wait-free apart from the renderer's own work. Feeds the
    // input into the attached rings, renders the first output buffer,
    // zeroes every other and offers the call's load in per mille.
    void operator()(const hal::AudioBufferList& input, hal::AudioBufferList& output) const;
};

}  // namespace ostrel
