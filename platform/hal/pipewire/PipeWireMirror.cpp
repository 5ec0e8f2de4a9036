// The PipeWire system's reads of its mirror of the server (under its lock)
// and the delivery of changes to listeners.

#include <algorithm>

#include "platform/hal/pipewire/PipeWireState.hpp"

namespace hal {

// --- Mirror reads (mu held) ----------------------------------------------------

const NodeRecord* PipeWireSystem::Impl::deviceLocked(ObjectID id) const {
    // The map is keyed by the server's global id, not by ObjectID, so this is a scan. The pointer
    // leads into `nodes` and must not be used after `mu` is released, since the entry may then be
    // erased.
    for (const auto& [global, node] : nodes)
        if (node.id == id) return &node;
    return nullptr;
}

// Should two nodes carry the same UID, the one with the lower global id is found, as the map is
// walked in key order.
const NodeRecord* PipeWireSystem::Impl::deviceByUIDLocked(std::string_view uid) const {
    for (const auto& [global, node] : nodes)
        if (node.uid == uid) return &node;
    return nullptr;
}

// Directions turn around here: a port's direction is seen from its node, so what a device records
// comes from ports that are not inputs, and what it plays goes into ports that are. An unknown
// node gives an empty list.
std::vector<const PortRecord*> PipeWireSystem::Impl::devicePortsLocked(std::uint32_t nodeGlobal, bool deviceInput) const {
    auto it = nodes.find(nodeGlobal);
    std::vector<const PortRecord*> found;
    if (it == nodes.end()) return found;
    const NodeRecord& node = it->second;
    // A prefix test: rfind from position 0 can match only at the start, so longer classes that
    // begin this way count too.
    const bool isSource = node.mediaClass.rfind("Audio/Source", 0) == 0;
    // A sink's monitor carries what it plays: the input of a virtual device
    // of ours, not of a sink standing for speakers. (A null node marks its
    // capture ports as monitors too.)
    const bool monitorIsInput = node.mediaClass.rfind("Audio/Sink", 0) != 0 || virtuals.count(node.uid) > 0;
    for (const auto& [global, port] : ports) {
        if (port.node != nodeGlobal) continue;
        if (deviceInput) {
            // For example, a speaker sink with two playback and two monitor ports has 0 input
            // channels and 2 output channels; the same ports on a device listed in `virtuals` give
            // 2 and 2.
            if (!port.isInput && (!port.monitor || monitorIsInput)) found.push_back(&port);
        } else if (port.isInput && !isSource) {
            found.push_back(&port);  // what the device plays
        }
    }
    // The map's order is that of global ids, which says nothing of channels. startProc pairs these
    // ports with a filter's by index, so both lists must be sorted by port id for channel c to
    // meet channel c.
    std::sort(found.begin(), found.end(), [](const PortRecord* a, const PortRecord* b) { return a->portID < b->portID; });
    return found;
}

// One port is one channel. createProc sizes a proc's ports and scratch buffers from this count.
std::uint32_t PipeWireSystem::Impl::channelsLocked(const NodeRecord& node, bool deviceInput) const {
    return std::uint32_t(devicePortsLocked(node.global, deviceInput).size());
}

// The ports of one of our own filter nodes, by plain direction with no monitor or class rule.
// createProc waits until their number matches the proc's channels before it reports success.
std::vector<const PortRecord*> PipeWireSystem::Impl::filterPortsLocked(std::uint32_t nodeGlobal, bool isInput) const {
    std::vector<const PortRecord*> found;
    for (const auto& [global, port] : ports)
        if (port.node == nodeGlobal && port.isInput == isInput) found.push_back(&port);
    std::sort(found.begin(), found.end(), [](const PortRecord* a, const PortRecord* b) { return a->portID < b->portID; });
    return found;
}

// The metadata names the default by node name, which is looked up here as a UID. The result is 0
// when no such device is in the mirror.
ObjectID PipeWireSystem::Impl::defaultLocked(bool input) const {
    const NodeRecord* node = deviceByUIDLocked(input ? defaultSourceName : defaultSinkName);
    // The session manager may pick a virtual device of ours when nothing
    // else is there; for Velorin it is never a default.
    if (node == nullptr || virtuals.count(node->uid) > 0) return 0;
    return node->id;
}

std::string PipeWireSystem::Impl::displayNameLocked(const NodeRecord& node) const {
    if (auto it = virtuals.find(node.uid); it != virtuals.end() && !it->second.name.empty()) return it->second.name;
    return node.name;
}

double PipeWireSystem::Impl::rateLocked() const {
    // The measured rate wins over both settings. With graphRate 0, forceRate 0 and clockRate 44100
    // the answer is 44100, because a forceRate of 0 lies below the accepted range.
    if (graphRate > 0) return double(graphRate);
    // Until a filter of ours has run, what the settings say, when a device
    // could run at it: clock.rate is only the configured default.
    if (acceptableRate(forceRate)) return double(forceRate);
    if (acceptableRate(clockRate)) return double(clockRate);
    return 48000.0;
}

void PipeWireSystem::Impl::rateChangesLocked(double before,
                                             std::vector<std::pair<ObjectID, PropertyAddress>>& changes) const {
    // `before` has to be read with rateLocked ahead of the change, under the same hold of `mu`. An
    // update that leaves the resulting rate as it was announces nothing.
    if (rateLocked() == before || nodes.empty()) return;
    // The graph clock is every device's clock; the device list changes
    // with it, which is what makes an engine build itself anew.
    for (const auto& [global, node] : nodes)
        changes.push_back({node.id, PropertyAddress{selector::nominalSampleRate, scope::global, kElementMain}});
    changes.push_back({kSystemObject, PropertyAddress{selector::devices, scope::global, kElementMain}});
}
// Zero means that no quantum is forced.
std::uint32_t PipeWireSystem::Impl::quantumLocked() const { return forceQuantum > 0 ? forceQuantum : clockQuantum; }

const PluginRecord* PipeWireSystem::Impl::pluginLocked(ObjectID id) const {
    for (const auto& plugin : plugins)
        if (plugin.id == id) return &plugin;
    return nullptr;
}

bool PipeWireSystem::Impl::objectExistsLocked(ObjectID object) const {
    return object == kSystemObject || deviceLocked(object) != nullptr || pluginLocked(object) != nullptr;
}

// `out` is written only when the status is ok. The qualifier matters only to the two translate
// selectors.
Status PipeWireSystem::Impl::readLocked(ObjectID object, const PropertyAddress& address, const PropertyValue& qualifier,
                                        PropertyValue& out) const {
    if (address.element != kElementMain) return status::unknownProperty;
    if (object == kSystemObject) {
        switch (address.selector) {
        // Order of appearance, which the map of nodes does not keep.
        case selector::devices: out = ObjectIDList(order); return status::ok;
        case selector::defaultOutputDevice: out = std::uint32_t(defaultLocked(false)); return status::ok;
        case selector::defaultInputDevice: out = std::uint32_t(defaultLocked(true)); return status::ok;
        case selector::translateUIDToDevice: {
            const auto* uid = std::get_if<std::string>(&qualifier);
            if (uid == nullptr) return status::badPropertySize;
            const NodeRecord* node = deviceByUIDLocked(*uid);
            // An unknown UID is not an error: the status is ok and the id is 0, so callers must
            // look at the value.
            out = std::uint32_t(node ? node->id : 0);
            return status::ok;
        }
        case selector::translateBundleIDToPlugIn: {
            const auto* bundleID = std::get_if<std::string>(&qualifier);
            if (bundleID == nullptr) return status::badPropertySize;
            out = std::uint32_t(support::pluginForBundleID(plugins, *bundleID));
            return status::ok;
        }
        default: return status::unknownProperty;
        }
    }
    if (const NodeRecord* node = deviceLocked(object)) {
        switch (address.selector) {
        case selector::deviceUID: out = node->uid; return status::ok;
        case selector::name: out = displayNameLocked(*node); return status::ok;
        case selector::nominalSampleRate: out = rateLocked(); return status::ok;
        case selector::bufferFrameSize: out = quantumLocked(); return status::ok;
        case selector::streamConfiguration: {
            // The channel count depends on the direction, so the global scope has no answer.
            if (address.scope != scope::input && address.scope != scope::output) return status::unknownProperty;
            const std::uint32_t channels = channelsLocked(*node, address.scope == scope::input);
            // All channels sit in one interleaved buffer, as procs receive them. A direction
            // without channels gives an empty configuration, not a buffer of zero channels.
            out = channels > 0 ? StreamConfiguration{{channels}} : StreamConfiguration{};
            return status::ok;
        }
        default: return status::unknownProperty;
        }
    }
    if (const PluginRecord* plugin = pluginLocked(object)) {
        switch (address.selector) {
        case selector::name: out = plugin->bundle.stem().string(); return status::ok;
        case selector::driverCommand: return status::illegalOperation;  // write-only
        default: return status::unknownProperty;
        }
    }
    return status::badObject;
}

// --- Listeners -----------------------------------------------------------------

void PipeWireSystem::Impl::notify(const std::vector<std::pair<ObjectID, PropertyAddress>>& changes) {
    if (changes.empty()) return;
    // Targets are gathered under `mu` and served after it is released, as a listener that reads a
    // property would otherwise block on it. For the same reason the caller must not hold `mu`.
    std::map<ListenerToken, std::pair<ListenerEntry, std::vector<PropertyAddress>>> targets;
    {
        std::lock_guard lock(mu);
        for (const auto& [token, entry] : listeners.entries()) {
            for (const auto& [object, a] : changes) {
                if (entry.object != object) continue;
                if (!support::hears(entry.address, a)) continue;
                auto& target = targets[token];
                // A copy, because the table may change once the lock is gone.
                target.first = entry;
                // Each listener gets one call with all its changes, and an address that occurs
                // twice in the batch is passed once.
                if (std::find(target.second.begin(), target.second.end(), a) == target.second.end())
                    target.second.push_back(a);
            }
        }
    }
    for (auto& [token, target] : targets) {
        auto state = target.first.state;
        auto task = [state, addresses = std::move(target.second)] {
            // Looked at when the task runs, not when it is queued, so a listener switched off in
            // between is not called.
            if (state->alive.load(std::memory_order_acquire)) state->fn(addresses);
        };
        // Never on the loop thread itself: a listener may call back into
        // the system, which waits for that loop.
        if (target.first.queue) {
            target.first.queue(std::move(task));
        } else {
            post(std::move(task));
        }
    }
}

void PipeWireSystem::Impl::post(std::function<void()> task) {
    {
        std::lock_guard lock(workMu);
        work.push_back(std::move(task));
    }
    workCv.notify_all();
}

void PipeWireSystem::Impl::workerMain() {
    std::unique_lock lock(workMu);
    for (;;) {
        // An empty queue after this wait means that quitting was asked for. Work still queued at
        // that point is run first, so deferred releases of procs are not lost.
        workCv.wait(lock, [&] { return workQuit || !work.empty(); });
        if (work.empty()) return;
        auto task = std::move(work.front());
        work.pop_front();
        // Tasks run unlocked, since they may post further work or wait for the loop. There is one
        // worker, so they run one at a time in the order posted.
        lock.unlock();
        task();
        lock.lock();
    }
}

}  // namespace hal
