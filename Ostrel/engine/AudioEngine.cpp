/*
 * Turns a graph of cards and cables into running device callbacks, and changes that set while
 * other callbacks keep playing. apply plans the device cards, keeps the endpoints whose plan is
 * unchanged, stops the others, then builds, wires and starts new ones. Audio passes from a source
 * endpoint through the taps in its FeedSlots to the renderer of a sink endpoint. Renderers are
 * built with the control maps that syncControls maintains, so gains, effects and live parameters
 * can change between applies. Detached objects go through retire, which hands them to a delayed
 * releaser together with the gates of the running callbacks.
 */
#include "Ostrel/engine/AudioEngine.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>

#include "Ostrel/live/LiveParamsSettings.hpp"

namespace ostrel {

namespace {

// Zero, negative and NaN rates all fail the comparison and take the default. apply uses this both
// when it stores an endpoint's rate and when it compares it later, so a device that reports 0
// still matches itself.
double rateOrDefault(double rate) { return rate > 0 ? rate : AudioEngine::kDefaultRate; }

}  // namespace

AudioEngine::AudioEngine() : AudioEngine(Options{}) {}

AudioEngine::AudioEngine(Options options)
    : backend_(options.backend ? std::move(options.backend) : std::make_shared<SystemAudioBackend>()),
      loadFlags_(rt_cell_create(0)),
      clock_(options.clock ? std::move(options.clock) : steadyHostClock()),
      releaser_(std::make_unique<DelayedReleaser>(options.releaseDelay)),
      maxFrames_(std::max(options.maxFrames, 1)) {
    // The callbacks are handed this cell and audioLoad uses it without a check, so construction
    // cannot go on without it.
    if (!loadFlags_) std::abort();
}

AudioEngine::~AudioEngine() {
    stop();
    releaser_.reset();  // every callback is gone, so this drops what is left
    // Freed last, because the endpoint callbacks made in startEndpoint were given this cell.
    rt_cell_free(loadFlags_);
}

// Tries the card's own device first. Only a hardware card with an explicit deviceUID goes on to
// its fallbacks, in list order, and the first one present wins: with the primary and the first
// fallback unplugged, the second fallback is returned, marked as a fallback so that apply can
// report it.
DeviceResolution AudioEngine::resolveDevice(const AudioNode& card) {
    const auto uid = card.effectiveDeviceUID();
    if (!uid) return DeviceResolution::unresolved();
    if (const auto id = backend_->deviceID(*uid)) return DeviceResolution::primary(*id);
    if (card.kind == NodeKind::hardwareDevice && card.deviceUID) {
        for (const DeviceRef& fallback : card.fallbackDevices) {
            if (const auto id = backend_->deviceID(fallback.uid)) return DeviceResolution::fallback(*id);
        }
    }
    return DeviceResolution::unresolved();
}

// Brings the control maps in line with the graph: entries of removed cards and cables go, new ones
// are made, and existing objects are updated in place. They must not be replaced needlessly, since
// a kept endpoint goes on using the renderer that was built with the earlier objects. Runs before
// new renderers are constructed, because those take these maps.
void AudioEngine::syncControls(const AudioGraph& graph) {
    const auto dropGone = [&graph](auto& map) {
        std::erase_if(map, [&graph](const auto& entry) { return graph.nodes.count(entry.first) == 0; });
    };
    dropGone(meters_);
    for (const auto& [id, card] : graph.nodes) {
        if (!meters_.count(id)) meters_.emplace(id, std::make_shared<LevelMeter>());
    }
    dropGone(strips_);
    for (const auto& [id, card] : graph.nodes) {
        if (auto it = strips_.find(id); it != strips_.end()) {
            it->second->set(card.gainDB, card.muted);
        } else {
            strips_.emplace(id, std::make_shared<StripControl>(card.gainDB, card.muted));
        }
    }
    // Keyed by cable and not by card, so dropGone does not fit here.
    std::erase_if(links_, [&graph](const auto& entry) { return graph.connections.count(entry.first) == 0; });
    for (const Connection& cable : graph.connections) {
        if (auto it = links_.find(cable); it != links_.end()) {
            it->second->set(cable.gainDB, cable.muted);
        } else {
            links_.emplace(cable, std::make_shared<StripControl>(cable.gainDB, cable.muted));
        }
    }
    dropGone(effectControls_);
    dropGone(effectApplied_);
    dropGone(echoStatuses_);

    // Built afresh and moved over liveParams_ at the end, so a card that lost its processor, or
    // now has an effects or echo processor, drops its entry without a separate pass.
    std::map<NodeID, LiveParamsRef> live;
    for (const auto& [id, card] : graph.nodes) {
        if (!card.processor) continue;
        const ProcessorSettings& settings = *card.processor;
        switch (settings.kind()) {
            case ProcessorSettings::Kind::echoCancellation:
                if (!echoStatuses_.count(id)) echoStatuses_.emplace(id, std::make_shared<EchoStatus>());
                break;
            case ProcessorSettings::Kind::effects: {
                const EffectSet bits = settings.get<ProcessorSettings::Effects>()->set;
                if (auto it = effectControls_.find(id); it != effectControls_.end()) {
                    const auto applied = effectApplied_.find(id);
                    // The control is written only when the graph's set differs from the last one
                    // recorded, so an apply that changes something else leaves it untouched.
                    if (applied == effectApplied_.end() || applied->second != bits) it->second->setEffects(bits);
                } else {
                    effectControls_.emplace(id, std::make_shared<EffectsControl>(bits));
                }
                effectApplied_[id] = bits;
                break;
            }
            default: {
                const auto current = liveParams_.find(id);
                const auto recorded = liveParamsKind_.find(id);
                // The object is carried over only while the processor kind stays the same; a card
                // switched to another kind gets a new one made from its settings.
                if (current != liveParams_.end() && recorded != liveParamsKind_.end() &&
                    isSameKind(recorded->second, settings)) {
                    ostrel::updateLiveParams(*current->second, settings);
                    live.emplace(id, current->second);
                } else {
                    live.emplace(id, makeLiveParams(settings));
                }
                // Records the latest settings, which the next sync compares against to detect a
                // change of kind.
                liveParamsKind_.insert_or_assign(id, settings);
                break;
            }
        }
    }
    liveParams_ = std::move(live);
    std::erase_if(liveParamsKind_, [this](const auto& entry) { return liveParams_.count(entry.first) == 0; });
}

// Call this only once endpoints_ holds the set that goes on running, because liveGates reads that
// map. apply moves the new set in first; stop has already stopped and cleared its endpoints, so
// there the gate list is empty.
void AudioEngine::retire(std::vector<std::shared_ptr<void>> objects) {
    if (objects.empty()) return;
    // Orders the detaching slot stores before the gate snapshots, so a
    // callback that enters after a snapshot finds the slots already cleared.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    releaser_->release(std::move(objects), liveGates());
}

std::vector<CallbackGateRef> AudioEngine::liveGates() const {
    std::vector<CallbackGateRef> gates;
    gates.reserve(endpoints_.size());
    for (const auto& [id, endpoint] : endpoints_) gates.push_back(endpoint->gate);
    return gates;
}

// Needs the handle that a successful startEndpoint stored. By the AudioBackend contract no call of
// the callback is in flight once this returns.
void AudioEngine::stopEndpoint(RunningEndpoint& endpoint) {
    backend_->stop(endpoint.deviceID, endpoint.handle);
    backend_->destroyIOProc(endpoint.deviceID, endpoint.handle);
}

hal::ProcLabel endpointLabel(const RunningEndpoint& endpoint) {
    return {endpoint.name, "card-" + endpoint.node.raw.text()};
}

// Creates the callback and starts it. The handle is stored in the endpoint only when both steps
// succeed; if the start fails, the new proc is destroyed here, so the caller has no callback to
// stop and only needs to detach and retire the endpoint. Each failure adds its own warning with
// the system's status.
bool AudioEngine::startEndpoint(RunningEndpoint& endpoint, std::vector<Warning>& warnings) {
    EndpointCallback callback = EndpointCallback::make(endpoint, clock_, loadFlags_);
    auto [handle, status] = backend_->createIOProc(
        endpoint.deviceID,
        [callback = std::move(callback)](const hal::IOTimeStamp&, const hal::AudioBufferList& input,
                                         hal::AudioBufferList& output) { callback(input, output); },
        endpointLabel(endpoint));
    if (!handle) {
        warnings.push_back(Warning::ioProcFailed(endpoint.name, status));
        return false;
    }
    const std::int32_t started = backend_->start(endpoint.deviceID, *handle);
    if (started == 0) {
        endpoint.handle = *handle;
        return true;
    }
    backend_->destroyIOProc(endpoint.deviceID, *handle);
    warnings.push_back(Warning::startFailed(endpoint.name, started));
    return false;
}

// The order of the steps matters. Plans for all cards come first because signatures and taps look
// at other cards' plans, and controls come before the renderers that take them. New endpoints are
// wired before they start, so their callbacks begin with their taps in place. endpoints_ keeps the
// old set until the end, and what is detached on the way is held in retireList, so nothing is
// released while a callback may still be using it.
AudioEngine::Status AudioEngine::apply(const AudioGraph& graph) {
    Status status;
    std::map<NodeID, Plan> plans;
    std::map<NodeID, RunningEndpointRef> kept;
    std::map<NodeID, RunningEndpointRef> fresh;
    std::vector<std::shared_ptr<void>> retireList;
    // Every walk below goes through this index, so planning costs cards
    // plus cables.
    const CableIndex cables(graph);

    // 1. Plans.
    for (const auto& [id, card] : graph.nodes) {
        if (card.kind == NodeKind::processor) continue;
        const bool source = cables.hasOutgoing(id);
        const bool sink = cables.hasIncoming(id);
        // A card without cables opens no device and is not reported as missing.
        if (!source && !sink) continue;
        const DeviceResolution r = resolveDevice(card);
        std::optional<AudioDeviceInfo> info;
        if (r.kind != DeviceResolution::Kind::unresolved) info = backend_->deviceInfo(r.deviceID);
        // Empty for an unresolved card, and also when the device was found but its query returned
        // nothing; both count as missing.
        if (!info) {
            status.missing.push_back(card.name);
            continue;
        }
        if (r.kind == DeviceResolution::Kind::fallback) status.fallbacks.push_back(card.name + " → " + info->name);
        if (source && info->inputChannels == 0) status.warnings.push_back(Warning::noInput(card.name));
        if (sink && info->outputChannels == 0) status.warnings.push_back(Warning::noOutput(card.name));
        if (backend_->streamCount(info->deviceID, hal::scope::input) > 1 ||
            backend_->streamCount(info->deviceID, hal::scope::output) > 1)
            status.warnings.push_back(Warning::multipleStreams(card.name));
        // A role needs both a cable in that direction and channels on the device. A card cabled
        // both ways on a device with 2 inputs and 0 outputs runs as a source only, with the
        // noOutput warning added above.
        const bool isSource = source && info->inputChannels > 0;
        const bool isSink = sink && info->outputChannels > 0;
        // The last field is the signature, which stays 0 until step 4 and is filled in for sinks
        // only.
        plans.emplace(id, Plan{card, *info, isSource, isSink, 0});
    }

    // 2. Rates.
    std::set<double> rates;
    for (const auto& [id, plan] : plans) rates.insert(plan.info.sampleRate);
    // The set holds distinct rates, so three devices at 48000 count once and give no warning,
    // while 44100 beside 48000 does.
    if (rates.size() >= 2) {
        std::vector<int> whole;
        for (double r : rates) whole.push_back(static_cast<int>(std::trunc(r)));
        status.warnings.push_back(Warning::sampleRateMismatch(std::move(whole)));
    }

    // 3. Controls.
    syncControls(graph);

    // 4. Signatures.
    for (auto& [id, plan] : plans) {
        if (plan.isSink) plan.sinkSignature = sinkSignature(id, graph, cables, plans);
    }

    // 5. Reuse.
    std::vector<RunningEndpointRef> retiring;
    for (const auto& [id, endpoint] : endpoints_) {
        const auto it = plans.find(id);
        bool reuse = it != plans.end();
        if (reuse) {
            const Plan& plan = it->second;
            // These values were fixed when the endpoint, its renderer and its taps were built, so
            // a difference in one of them means a rebuild. A device that moves from 44100 to 48000
            // is replaced even if its cables are unchanged. The signature matters only for sinks;
            // the outputs of a kept source are changed through its feed slots instead.
            reuse = endpoint->deviceID == plan.info.deviceID && endpoint->deviceUID == plan.info.uid &&
                    endpoint->isSource == plan.isSource && endpoint->isSink == plan.isSink &&
                    endpoint->inputChannels == plan.info.inputChannels &&
                    endpoint->outputChannels == plan.info.outputChannels &&
                    endpoint->outputRate == rateOrDefault(plan.info.sampleRate) &&
                    (!plan.isSink || endpoint->signature == plan.sinkSignature);
        }
        if (reuse) kept.emplace(id, endpoint);
        else retiring.push_back(endpoint);
    }

    // 6. Retire, each callback stopped and destroyed before any new one starts.
    for (const RunningEndpointRef& endpoint : retiring) {
        // Sources that go on running may still be writing into this endpoint's taps. Their slots
        // for it are emptied, and the detached taps are kept in retireList, because a callback may
        // have picked one up just before.
        for (const auto& [id, other] : endpoints_) {
            if (!other->feeds) continue;
            if (auto tap = other->feeds->detach(endpoint->node)) retireList.push_back(std::move(tap));
        }
        stopEndpoint(*endpoint);
        retireList.push_back(endpoint);
    }

    // 7. New endpoints.
    for (const auto& [id, plan] : plans) {
        if (kept.count(id)) continue;
        const double rate = rateOrDefault(plan.info.sampleRate);
        auto endpoint = std::make_shared<RunningEndpoint>();
        endpoint->node = id;
        endpoint->name = plan.node.name;
        endpoint->deviceID = plan.info.deviceID;
        endpoint->deviceUID = plan.info.uid;
        endpoint->isSource = plan.isSource;
        endpoint->isSink = plan.isSink;
        endpoint->inputChannels = plan.info.inputChannels;
        endpoint->outputChannels = plan.info.outputChannels;
        endpoint->signature = plan.sinkSignature;
        endpoint->outputRate = rate;
        if (plan.isSink) {
            endpoint->renderer = std::make_shared<SinkRenderer>(graph, id, plan.info.outputChannels, maxFrames_,
                                                                effectControls_, rate, meters_, echoStatuses_,
                                                                strips_, links_, liveParams_, nullptr, &cables);
            // One tap for each source whose plan has the input role, with the channel count of
            // that source's device. Sources that are missing or have no input channels get no tap.
            for (const NodeID& source : endpoint->renderer->sourceNodes()) {
                const auto sp = plans.find(source);
                if (sp == plans.end() || !sp->second.isSource) continue;
                endpoint->taps.emplace(source,
                                       std::make_shared<LinkTap>(sp->second.info.inputChannels, targetLatencyFrames_));
            }
        }
        if (plan.isSource) endpoint->feeds = std::make_shared<FeedSlots>();
        fresh.emplace(id, std::move(endpoint));
    }

    // 8. Wire the new outputs.
    for (const auto& [id, endpoint] : fresh) {
        for (const auto& [source, tap] : endpoint->taps) {
            FeedSlots* table = nullptr;
            // A source is looked up among the kept endpoints first, then among the new ones; an id
            // is in only one of the two maps at this point.
            if (auto k = kept.find(source); k != kept.end()) table = k->second->feeds.get();
            else if (auto f = fresh.find(source); f != fresh.end()) table = f->second->feeds.get();
            if (!table) continue;
            if (auto displaced = table->attach(id, tap)) retireList.push_back(std::move(displaced));
        }
    }

    // 9. Rewire the kept outputs to replaced sources; the taps carry their buffered audio.
    for (const auto& [id, endpoint] : kept) {
        if (!endpoint->isSink) continue;
        for (const auto& [source, tap] : endpoint->taps) {
            const auto f = fresh.find(source);
            // Only sources built in this apply need this. Where both ends were kept, the tap is
            // still in its slot from an earlier apply.
            if (f == fresh.end() || !f->second->feeds) continue;
            if (auto displaced = f->second->feeds->attach(id, tap)) retireList.push_back(std::move(displaced));
        }
    }

    // 10. Prune outputs that are gone from kept sources.
    for (const auto& [id, endpoint] : kept) {
        if (!endpoint->feeds) continue;
        // Collected first, so that detach does not change the slots during the walk over their
        // assignments.
        std::vector<NodeID> gone;
        for (const auto& [output, assignment] : endpoint->feeds->assignments()) {
            const auto p = plans.find(output);
            // An output that was merely replaced still has a sink plan, so the tap attached in
            // step 8 stays.
            if (p == plans.end() || !p->second.isSink) gone.push_back(output);
        }
        for (const NodeID& output : gone) {
            if (auto tap = endpoint->feeds->detach(output)) retireList.push_back(std::move(tap));
        }
    }

    // 11. Start.
    for (const auto& [id, endpoint] : fresh) {
        if (startEndpoint(*endpoint, status.warnings)) {
            kept.emplace(id, endpoint);
            continue;
        }
        // Takes a failed endpoint's taps out of the sources that feed it. Both maps are walked:
        // kept holds the old endpoints and those started so far, while fresh also holds the ones
        // still to be started. A source found in both is visited twice, and the second detach has
        // nothing left to remove.
        const auto detachFrom = [&](const std::map<NodeID, RunningEndpointRef>& map) {
            for (const auto& [otherID, other] : map) {
                if (!other->feeds) continue;
                if (auto tap = other->feeds->detach(id)) retireList.push_back(std::move(tap));
            }
        };
        detachFrom(kept);
        detachFrom(fresh);
        retireList.push_back(endpoint);
    }

    // 12. Finish.
    endpoints_ = std::move(kept);
    retire(std::move(retireList));
    for (const auto& [id, endpoint] : endpoints_) status.running.push_back(endpoint->name);
    isRunning_ = !endpoints_.empty();
    return status;
}

// Stops each callback before the maps are cleared, with collected holding the endpoints until the
// releaser takes them. A second call, such as the destructor's after an explicit stop, finds no
// endpoints, and retire returns at once.
void AudioEngine::stop() {
    std::vector<std::shared_ptr<void>> collected;
    for (const auto& [id, endpoint] : endpoints_) {
        stopEndpoint(*endpoint);
        collected.push_back(endpoint);
    }
    endpoints_.clear();
    meters_.clear();
    effectControls_.clear();
    effectApplied_.clear();
    echoStatuses_.clear();
    strips_.clear();
    links_.clear();
    liveParams_.clear();
    isRunning_ = false;
    retire(std::move(collected));
}

std::map<NodeID, std::pair<float, float>> AudioEngine::meterLevels() {
    std::map<NodeID, std::pair<float, float>> levels;
    for (const auto& [id, meter] : meters_) levels.emplace(id, meter->take());
    return levels;
}

// Reports the fullest tap of each sink, not the sum. At an output rate of 48000, taps with 480 and
// 960 readable give 10 and 20 ms, so the result is 20. A sink without taps reports 0, and
// endpoints that are only sources have no entry.
std::map<NodeID, double> AudioEngine::bufferedMs() const {
    std::map<NodeID, double> buffered;
    for (const auto& [id, endpoint] : endpoints_) {
        if (!endpoint->isSink) continue;
        double ms = 0;
        for (const auto& [source, tap] : endpoint->taps) {
            ms = std::max(ms, static_cast<double>(rt_ring_readable(tap->ring())) / endpoint->outputRate * 1000.0);
        }
        buffered.emplace(id, ms);
    }
    return buffered;
}

// The cell holds tenths, so 425 reads as 42.5. Reading also resets it to 0, so each call covers
// only the time since the previous one, and two independent readers would take values from each
// other.
float AudioEngine::audioLoad() { return static_cast<float>(rt_cell_exchange(loadFlags_, 0)) / 10.0f; }

std::map<NodeID, float> AudioEngine::echoReductions() const {
    std::map<NodeID, float> values;
    for (const auto& [id, echo] : echoStatuses_) values.emplace(id, echo->reduction());
    return values;
}

std::map<NodeID, float> AudioEngine::echoReferences() const {
    std::map<NodeID, float> values;
    for (const auto& [id, echo] : echoStatuses_) values.emplace(id, echo->reference());
    return values;
}

// Changes the running parameters without an apply. Returns false when the card has no entry, as
// with effects and echo cards, which syncControls handles separately. The settings are recorded as
// well, so that the next sync compares against the newest ones.
bool AudioEngine::updateLiveParams(const NodeID& node, const ProcessorSettings& settings) {
    const auto it = liveParams_.find(node);
    if (it == liveParams_.end()) return false;
    ostrel::updateLiveParams(*it->second, settings);
    liveParamsKind_.insert_or_assign(node, settings);
    return true;
}

// Takes effect without an apply, and an unknown cable is ignored. The graph itself is not changed,
// so the next apply sets the gain and mute found in its own graph again.
void AudioEngine::setLinkGain(const Connection& cable, double gainDB, bool muted) {
    if (auto it = links_.find(cable); it != links_.end()) it->second->set(gainDB, muted);
}

void AudioEngine::setStripGain(const NodeID& node, double gainDB, bool muted) {
    if (auto it = strips_.find(node); it != strips_.end()) it->second->set(gainDB, muted);
}

void AudioEngine::setEffects(EffectSet effects, const NodeID& node) {
    if (auto it = effectControls_.find(node); it != effectControls_.end()) it->second->setEffects(effects);
    // The next syncControls compares the graph with this record: equal bits leave the control
    // alone, different ones overwrite it.
    effectApplied_[node] = effects;
}

}  // namespace ostrel
