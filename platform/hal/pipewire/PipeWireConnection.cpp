// The PipeWire system's connection to the server and its mirror of the
// server's graph: nodes, ports and the default and settings metadata, kept
// from registry events on the loop thread.

#include <pipewire/extensions/metadata.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/hal/SimulatedSystem.hpp"
#include "platform/hal/pipewire/PipeWireState.hpp"

namespace hal {

namespace {

const char* lookup(const spa_dict* props, const char* key) { return props ? spa_dict_lookup(props, key) : nullptr; }
// A missing property and an empty one both read as "", so callers test only for emptiness.
std::string text(const spa_dict* props, const char* key) {
    const char* v = lookup(props, key);
    return v ? v : "";
}
// Takes the leading decimal digits: "48000" gives 48000, "12ab" gives 12, "ab" and null give 0.
// Callers therefore cannot tell a missing value from a real 0.
std::uint32_t number(const char* value) {
    if (value == nullptr) return 0;
    char* end = nullptr;
    const unsigned long n = std::strtoul(value, &end, 10);
    return end == value ? 0 : std::uint32_t(n);
}

// node.description, else node.nick, else node.name.
std::string displayName(const spa_dict* props) {
    // An empty value is passed over like a missing one, so a node with an empty description still
    // shows its nick.
    for (const char* key : {PW_KEY_NODE_DESCRIPTION, PW_KEY_NODE_NICK, PW_KEY_NODE_NAME})
        if (const char* v = lookup(props, key); v != nullptr && *v != '\0') return v;
    return "";
}

// Info events also come for changes of state or ports; the mask lets through those that bring
// properties. `data` is the NodeWatch given to the listener in watchLocked, so the watch must stay
// at its address while the hook is in place.
void onNodeInfo(void* data, const pw_node_info* info) {
    auto* watch = static_cast<NodeWatch*>(data);
    if (info != nullptr && (info->change_mask & PW_NODE_CHANGE_MASK_PROPS) != 0 && info->props != nullptr)
        watch->owner->onNodeProps(watch->global, info->props);
}

// Zeroed first, so events without a handler here stay null and are passed over. The other event
// tables below are filled the same way.
const pw_node_events kNodeEvents = [] {
    pw_node_events e{};
    e.version = PW_VERSION_NODE_EVENTS;
    e.info = onNodeInfo;
    return e;
}();

// A prefix match, so "Audio/Source/Virtual" counts as a device too, while an application's
// "Stream/Output/Audio" does not.
bool isDeviceClass(const std::string& mediaClass) {
    return mediaClass.rfind("Audio/Sink", 0) == 0 || mediaClass.rfind("Audio/Source", 0) == 0 ||
           mediaClass.rfind("Audio/Duplex", 0) == 0;
}

PropertyAddress global(Selector s) { return {s, scope::global, kElementMain}; }

// Ends the wait in roundTrip. The sequence number must match the latest sync, so the answer to an
// earlier one is ignored. pendingSync is guarded by the loop lock, which is held during callbacks;
// syncDone is guarded by mu, because the waiting thread holds only that.
void onCoreDone(void* data, std::uint32_t id, int seq) {
    auto* impl = static_cast<PipeWireSystem::Impl*>(data);
    if (id == PW_ID_CORE && seq == impl->pendingSync) {
        std::lock_guard lock(impl->mu);
        impl->syncDone = true;
        impl->changed.notify_all();
    }
}

// Sets just the timer: the teardown destroys the core whose event is being handled here, so it is
// left to onRetry in a later turn of the loop. Other errors, such as a failed request on one
// object, leave the connection as it is.
void onCoreError(void* data, std::uint32_t id, int /*seq*/, int res, const char* /*message*/) {
    auto* impl = static_cast<PipeWireSystem::Impl*>(data);
    // The connection itself broke: tear down and try again from the loop.
    if (id == PW_ID_CORE && res == -EPIPE) impl->scheduleRetryLocked(std::chrono::milliseconds(0));
}

const pw_core_events kCoreEvents = [] {
    pw_core_events e{};
    e.version = PW_VERSION_CORE_EVENTS;
    e.done = onCoreDone;
    e.error = onCoreError;
    return e;
}();

void onRegistryGlobal(void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t,
                      const spa_dict* props) {
    static_cast<PipeWireSystem::Impl*>(data)->onGlobal(id, type, props);
}
void onRegistryRemove(void* data, std::uint32_t id) { static_cast<PipeWireSystem::Impl*>(data)->onGlobalRemove(id); }

const pw_registry_events kRegistryEvents = [] {
    pw_registry_events e{};
    e.version = PW_VERSION_REGISTRY_EVENTS;
    e.global = onRegistryGlobal;
    e.global_remove = onRegistryRemove;
    return e;
}();

// Metadata can hold entries about single objects as well; those with subject 0, the core, concern
// the whole graph. The event does not say which metadata it comes from, hence one handler for the
// defaults and one for the settings.
int onDefaultProperty(void* data, std::uint32_t subject, const char* key, const char*, const char* value) {
    if (subject == PW_ID_CORE) static_cast<PipeWireSystem::Impl*>(data)->onMetadata(true, key, value);
    return 0;
}
int onSettingsProperty(void* data, std::uint32_t subject, const char* key, const char*, const char* value) {
    if (subject == PW_ID_CORE) static_cast<PipeWireSystem::Impl*>(data)->onMetadata(false, key, value);
    return 0;
}
const pw_metadata_events kDefaultEvents = [] {
    pw_metadata_events e{};
    e.version = PW_VERSION_METADATA_EVENTS;
    e.property = onDefaultProperty;
    return e;
}();
const pw_metadata_events kSettingsEvents = [] {
    pw_metadata_events e{};
    e.version = PW_VERSION_METADATA_EVENTS;
    e.property = onSettingsProperty;
    return e;
}();

void onRateTick(void* data, std::uint64_t) { static_cast<PipeWireSystem::Impl*>(data)->onRateTimer(); }

// Runs on the loop thread with the loop lock held. A core that is set while isConnected is false
// is a broken connection: it is torn down first, which nulls core, and then a new one is tried. A
// failed try sets the timer for one second later; after a success it stays off.
void onRetry(void* data, std::uint64_t) {
    auto* impl = static_cast<PipeWireSystem::Impl*>(data);
    if (impl->quitting) return;
    if (impl->core != nullptr && !impl->isConnected.load()) impl->disconnectLocked();
    if (impl->core == nullptr && !impl->connectLocked()) impl->scheduleRetryLocked(std::chrono::seconds(1));
}

}  // namespace

namespace pipewire {

// Gives the compact form {"name":"..."}, which nameFromDefaultEntry reads back.
std::string defaultEntryJSON(const std::string& nodeName) {
    // Node names are not always UTF-8: replace what is not rather than throw.
    return nlohmann::json{{"name", nodeName}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Parsing with exceptions off turns malformed text into a value that is not an object, so bad
// JSON, another JSON type, a missing name and a removed entry (null) all read as "", meaning no
// default.
std::string nameFromDefaultEntry(const char* json) {
    if (json == nullptr) return "";
    const auto entry = nlohmann::json::parse(json, nullptr, false);
    if (!entry.is_object()) return "";
    const auto name = entry.find("name");
    return name != entry.end() && name->is_string() ? name->get<std::string>() : "";
}

}  // namespace pipewire

// The PipeWire calls keep a fixed order: pw_init, the loop, a context on that loop, the timers,
// then the thread. The loop lock is taken before the thread starts, so no callback runs until the
// first connection attempt is over. If that attempt fails, the object still comes up and the retry
// timer goes on trying.
PipeWireSystem::Impl::Impl(PipeWireSystemOptions o) : options(std::move(o)) {
    if (options.pluginFolder.empty()) options.pluginFolder = defaultPluginFolder();
    worker = std::thread([this] { workerMain(); });
    pw_init(nullptr, nullptr);
    loop = pw_thread_loop_new("velorin-pipewire", nullptr);
    // The client configuration with the real-time module, as PipeWire's own
    // clients use: the data thread that runs the audio callbacks asks for
    // real-time scheduling (with the user's own limits, or through RTKit)
    // and runs on as it is where neither grants it.
    context = pw_context_new(pw_thread_loop_get_loop(loop),
                             pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
    if (context == nullptr) context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
    pw_thread_loop_lock(loop);
    retryTimer = pw_loop_add_timer(pw_thread_loop_get_loop(loop), onRetry, this);
    rateTimer = pw_loop_add_timer(pw_thread_loop_get_loop(loop), onRateTick, this);
    pw_thread_loop_start(loop);
    if (!connectLocked()) scheduleRetryLocked(std::chrono::seconds(1));
    // Must be released before the round trips: the loop thread needs this lock to deliver the done
    // event that roundTrip waits for.
    pw_thread_loop_unlock(loop);
    // The first round trip brings the globals and binds the metadata; the
    // second, what the metadata holds (the defaults).
    if (core != nullptr && roundTrip(options.connectTimeout)) roundTrip(options.connectTimeout);
    reloadPlugins();
}

// Looks at the policy the data thread runs under now, not at what was asked for; false as well
// when there is no context or no thread yet.
bool PipeWireSystem::Impl::dataThreadRealTime() const {
    pw_data_loop* data = context ? pw_context_get_data_loop(context) : nullptr;
    spa_thread* thread = data ? pw_data_loop_get_thread(data) : nullptr;
    if (thread == nullptr) return false;
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(reinterpret_cast<pthread_t>(thread), &policy, &param) != 0) return false;
    // The kernel can report the reset-on-fork flag as part of the policy. SCHED_RR with that flag
    // set would equal neither constant below, so the flag is masked out first.
    policy &= ~SCHED_RESET_ON_FORK;
    return policy == SCHED_FIFO || policy == SCHED_RR;
}

// The order matters. Procs are taken out of the map under mu but released without it, while loop
// and connection still exist. The worker is joined before the connection goes. The context is
// destroyed once the loop thread has stopped, and the loop last, because the context runs on it.
PipeWireSystem::Impl::~Impl() {
    std::vector<std::shared_ptr<ProcRecord>> all;
    {
        std::lock_guard lock(mu);
        for (auto& [id, proc] : procs) all.push_back(proc);
        procs.clear();
    }
    for (auto& proc : all) releaseProc(proc);
    {
        std::lock_guard lock(workMu);
        workQuit = true;
    }
    workCv.notify_all();
    worker.join();
    pw_thread_loop_lock(loop);
    // Set under the loop lock, so that neither onRetry nor scheduleRetryLocked starts another
    // connection after the teardown below.
    quitting = true;
    disconnectLocked();
    pw_thread_loop_unlock(loop);
    pw_thread_loop_stop(loop);
    pw_context_destroy(context);
    pw_thread_loop_destroy(loop);
}

// Needs the loop lock. That lock also keeps events back until both listeners are in place, so the
// registry's first announcements are not missed. On failure core is left null, which is what
// onRetry and roundTrip test.
bool PipeWireSystem::Impl::connectLocked() {
    pw_properties* props = pw_properties_new(PW_KEY_APP_NAME, options.clientName.c_str(), nullptr);
    // The context takes ownership of props, also when connecting fails, so they are not freed
    // here.
    core = pw_context_connect(context, props, 0);
    if (core == nullptr) return false;
    pw_core_add_listener(core, &coreListener, &kCoreEvents, this);
    registry = pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(registry, &registryListener, &kRegistryEvents, this);
    isConnected.store(true);
    {
        std::lock_guard lock(mu);
        changed.notify_all();
    }
    return true;
}

// Undoes connectLocked and what was built on the connection, with the loop lock held. The core
// goes last, because disconnecting it destroys the proxies it still has, and the pointers kept
// here would then dangle. Pointers are nulled and containers cleared, so another call finds
// nothing left to destroy.
void PipeWireSystem::Impl::disconnectLocked() {
    std::vector<std::pair<ObjectID, PropertyAddress>> changes;
    {
        std::lock_guard lock(mu);
        // Filters and virtual devices die with the connection; their
        // records stay as long as the caller holds the proc IDs.
        for (auto& [id, proc] : procs) {
            proc->running.store(false);
            if (proc->filter != nullptr) {
                spa_hook_remove(&proc->filterListener);
                pw_filter_destroy(proc->filter);
                proc->filter = nullptr;
            }
            for (pw_proxy* link : proc->links) pw_proxy_destroy(link);
            proc->links.clear();
        }
        // A proxy is null here when the server object could not be made and createVirtual has not
        // yet removed the record.
        for (auto& [uid, record] : virtuals)
            if (record.proxy != nullptr) pw_proxy_destroy(record.proxy);
        virtuals.clear();
        dropMirrorLocked(changes);
        haveDefaultMetadata = false;
        // Another server may run at another rate.
        graphRate = 0;
        // Zeroed together with graphRate: the rate tick then finds the two equal and does not take
        // over a rate seen on the old connection.
        clockSeen.store(0, std::memory_order_relaxed);
        isConnected.store(false);
        // Wakes roundTrip, which gives up once isConnected is false, and waitGone, which finds the
        // device gone from the emptied mirror.
        changed.notify_all();
    }
    while (!watches.empty()) unwatchLocked(watches.begin()->first);
    if (defaultMetadata) pw_proxy_destroy(defaultMetadata);
    if (settingsMetadata) pw_proxy_destroy(settingsMetadata);
    defaultMetadata = settingsMetadata = nullptr;
    defaultMetadataGlobal = settingsMetadataGlobal = 0;
    metadataGlobals.clear();
    if (registry) pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
    registry = nullptr;
    if (core) pw_core_disconnect(core);
    core = nullptr;
    // Sent last and without mu, since notify takes that lock itself; listeners then see the state
    // after the teardown.
    notify(changes);
}

// Sets the one-shot retry timer, replacing a time set before. A delay of 0 also means that the
// connection is broken: it clears isConnected, which is how onRetry knows that it must tear down
// before connecting.
void PipeWireSystem::Impl::scheduleRetryLocked(std::chrono::milliseconds after) {
    if (quitting || retryTimer == nullptr) return;
    if (after.count() == 0) isConnected.store(false);
    timespec value{};
    // A timer value of zero would disarm the timer instead of firing at once, hence at least 1 ns.
    // A delay of 0 ms becomes 0 s and 1 ns; 1000 ms becomes 1 s and 0 ns.
    const auto ns = std::max<std::int64_t>(1, std::chrono::nanoseconds(after).count());
    value.tv_sec = time_t(ns / 1000000000);
    value.tv_nsec = long(ns % 1000000000);
    pw_loop_update_timer(pw_thread_loop_get_loop(loop), retryTimer, &value, nullptr, false);
}

// The server answers a sync after it has handled the requests sent before it, so on true their
// events have arrived as well. Must not be called on the loop thread or with the loop lock held,
// as the answer could not come in then. False on timeout, without a connection, or when it breaks
// while waiting.
bool PipeWireSystem::Impl::roundTrip(std::chrono::milliseconds timeout) {
    pw_thread_loop_lock(loop);
    if (core == nullptr) {
        pw_thread_loop_unlock(loop);
        return false;
    }
    {
        std::lock_guard lock(mu);
        syncDone = false;
    }
    // Stored while the loop is still locked, so onCoreDone cannot see the answer before it knows
    // the number. syncDone is cleared earlier for the same reason: clearing it afterwards could
    // wipe out the answer.
    pendingSync = pw_core_sync(core, PW_ID_CORE, 0);
    pw_thread_loop_unlock(loop);
    std::unique_lock lock(mu);
    // A lost connection ends the wait too, so syncDone is asked once more to tell that from an
    // answer.
    return changed.wait_for(lock, timeout, [&] { return syncDone || !isConnected.load(); }) && syncDone;
}

// --- Registry ----------------------------------------------------------------

void PipeWireSystem::Impl::onGlobal(std::uint32_t id, const char* type, const spa_dict* props) {
    // Collected under mu and sent by notify at the end, after the lock's scope has closed.
    std::vector<std::pair<ObjectID, PropertyAddress>> changes;
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0) {
        const std::string mediaClass = text(props, PW_KEY_MEDIA_CLASS);
        // Nodes of applications are not mirrored, though their ports are stored further down
        // without an event.
        if (!isDeviceClass(mediaClass)) return;
        NodeRecord node;
        node.global = id;
        node.uid = text(props, PW_KEY_NODE_NAME);
        node.name = displayName(props);
        node.mediaClass = mediaClass;
        std::lock_guard lock(mu);
        if (node.uid.empty() || deviceByUIDLocked(node.uid) != nullptr) return;  // one device per UID
        // The server reuses its global IDs. Counting here instead gives a device that comes back a
        // new object ID, so an old ID does not point to it by accident.
        node.id = nextObject++;
        order.push_back(node.id);
        changes.push_back({kSystemObject, global(selector::devices)});
        // The metadata may name a default before its node is announced. The default can be
        // resolved from this moment on, so listeners hear of it now.
        if (node.uid == defaultSinkName) changes.push_back({kSystemObject, global(selector::defaultOutputDevice)});
        if (node.uid == defaultSourceName) changes.push_back({kSystemObject, global(selector::defaultInputDevice)});
        nodes[id] = std::move(node);
        changed.notify_all();
        // Can be called with mu held: binding just sends a request, and the node's info arrives in
        // a later turn of the loop, where onNodeProps takes mu itself.
        watchLocked(id);
    } else if (std::strcmp(type, PW_TYPE_INTERFACE_Port) == 0) {
        PortRecord port;
        port.global = id;
        port.node = number(lookup(props, PW_KEY_NODE_ID));
        port.portID = number(lookup(props, PW_KEY_PORT_ID));
        port.isInput = text(props, PW_KEY_PORT_DIRECTION) == "in";
        port.monitor = text(props, PW_KEY_PORT_MONITOR) == "true";
        std::lock_guard lock(mu);
        ports[id] = port;
        if (auto it = nodes.find(port.node); it != nodes.end()) {
            // Port directions are seen from the node: an "in" port takes sound into it and so is
            // an output of the device. An "out" port, of a source or of a sink's monitor, is a
            // device input.
            const bool deviceInput = !port.isInput;
            changes.push_back({it->second.id, {selector::streamConfiguration, deviceInput ? scope::input : scope::output}});
            changes.push_back({kSystemObject, global(selector::devices)});  // a device changed
        }
        changed.notify_all();
    } else if (std::strcmp(type, PW_TYPE_INTERFACE_Metadata) == 0) {
        const std::string name = text(props, PW_KEY_METADATA_NAME);
        const bool isDefault = name == "default";
        // Other metadata objects, such as those made by applications, play no part here.
        if (!isDefault && name != "settings") return;
        // A session manager that restarts may announce its new metadata
        // before the old one's removal arrives: kept, to bind it then.
        metadataGlobals[id] = isDefault;
        bindMetadata(id, isDefault);
        return;
    } else {
        return;
    }
    notify(changes);
}

void PipeWireSystem::Impl::onGlobalRemove(std::uint32_t id) {
    // Done for each kind of global; an ID without a watch is simply not found.
    unwatchLocked(id);
    std::vector<std::pair<ObjectID, PropertyAddress>> changes;
    if (const auto known = metadataGlobals.find(id); known != metadataGlobals.end()) {
        const bool isDefault = known->second;
        metadataGlobals.erase(known);
        // The metadata that went was known but not bound, so forgetting it is enough.
        if (id != (isDefault ? defaultMetadataGlobal : settingsMetadataGlobal)) return;
        dropMetadata(isDefault);
        // Takes over a metadata of the same kind announced meanwhile. Say 30 is bound when 52 is
        // announced: bindMetadata refuses 52 as the slot is taken. When 30 goes, the slot is
        // emptied and 52 is bound here.
        for (const auto& [other, otherIsDefault] : metadataGlobals)
            if (otherIsDefault == isDefault && bindMetadata(other, isDefault)) break;
        return;
    }
    {
        std::lock_guard lock(mu);
        if (auto it = nodes.find(id); it != nodes.end()) {
            const ObjectID device = it->second.id;
            // Both questions must be asked while the node is still in the mirror, because a
            // default is found by looking for its node.
            const bool wasDefaultOut = defaultLocked(false) == device;
            const bool wasDefaultIn = defaultLocked(true) == device;
            nodes.erase(it);
            std::erase(order, device);
            // Takes the node's ports along. Their own removal events, if they come later, find
            // nothing and end in the last branch without an event.
            std::erase_if(ports, [id](const auto& entry) { return entry.second.node == id; });
            orphanProcsLocked(device);
            changes.push_back({kSystemObject, global(selector::devices)});
            if (wasDefaultOut) changes.push_back({kSystemObject, global(selector::defaultOutputDevice)});
            if (wasDefaultIn) changes.push_back({kSystemObject, global(selector::defaultInputDevice)});
        } else if (auto port = ports.find(id); port != ports.end()) {
            if (auto owner = nodes.find(port->second.node); owner != nodes.end()) {
                changes.push_back({owner->second.id,
                                   {selector::streamConfiguration, port->second.isInput ? scope::output : scope::input}});
                changes.push_back({kSystemObject, global(selector::devices)});
            }
            ports.erase(port);
        } else {
            return;
        }
        changed.notify_all();
    }
    notify(changes);
}

// Binds at most one metadata of each kind; false when the slot is taken or the bind fails, which
// lets onGlobalRemove try the next one. The entries arrive later as property events, not within
// this call.
bool PipeWireSystem::Impl::bindMetadata(std::uint32_t id, bool isDefault) {
    pw_proxy*& slot = isDefault ? defaultMetadata : settingsMetadata;
    if (slot != nullptr) return false;
    slot = static_cast<pw_proxy*>(pw_registry_bind(registry, id, PW_TYPE_INTERFACE_Metadata, PW_VERSION_METADATA, 0));
    if (slot == nullptr) return false;
    (isDefault ? defaultMetadataGlobal : settingsMetadataGlobal) = id;
    pw_metadata_add_listener(reinterpret_cast<pw_metadata*>(slot), isDefault ? &defaultListener : &settingsListener,
                             isDefault ? &kDefaultEvents : &kSettingsEvents, this);
    if (isDefault) {
        std::lock_guard lock(mu);
        haveDefaultMetadata = true;
        changed.notify_all();
    }
    return true;
}

// Call only while a metadata of this kind is bound, as onGlobalRemove makes sure by comparing the
// ID: the hook and the proxy are used unchecked. The hook goes first, so that destroying the proxy
// cannot call back into it.
void PipeWireSystem::Impl::dropMetadata(bool isDefault) {
    pw_proxy*& slot = isDefault ? defaultMetadata : settingsMetadata;
    spa_hook_remove(isDefault ? &defaultListener : &settingsListener);
    pw_proxy_destroy(slot);
    slot = nullptr;
    (isDefault ? defaultMetadataGlobal : settingsMetadataGlobal) = 0;
    // Without the settings metadata, the last known clock values stay in use.
    if (!isDefault) return;
    // The session manager quit, its metadata with it: no defaults until one
    // comes back and makes its metadata again.
    std::vector<std::pair<ObjectID, PropertyAddress>> changes;
    {
        std::lock_guard lock(mu);
        haveDefaultMetadata = false;
        if (!defaultSinkName.empty()) changes.push_back({kSystemObject, global(selector::defaultOutputDevice)});
        if (!defaultSourceName.empty()) changes.push_back({kSystemObject, global(selector::defaultInputDevice)});
        defaultSinkName.clear();
        defaultSourceName.clear();
        changed.notify_all();
    }
    notify(changes);
}

// Registry announcements do not follow later property changes, so a rename is seen only through a
// bound node. If binding fails, the device stays in the mirror under the name it was announced
// with.
void PipeWireSystem::Impl::watchLocked(std::uint32_t global) {
    auto watch = std::make_unique<NodeWatch>();
    watch->owner = this;
    watch->global = global;
    watch->proxy = static_cast<pw_proxy*>(pw_registry_bind(registry, global, PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, 0));
    if (watch->proxy == nullptr) return;
    pw_node_add_listener(reinterpret_cast<pw_node*>(watch->proxy), &watch->listener, &kNodeEvents, watch.get());
    // Moving the unique_ptr leaves the watch itself at the same address, which the listener has
    // been given.
    watches[global] = std::move(watch);
}

// The hook lies inside the watch, so it must be unlinked and the proxy destroyed before the erase
// frees that memory.
void PipeWireSystem::Impl::unwatchLocked(std::uint32_t global) {
    auto it = watches.find(global);
    if (it == watches.end()) return;
    spa_hook_remove(&it->second->listener);
    pw_proxy_destroy(it->second->proxy);
    watches.erase(it);
}

void PipeWireSystem::Impl::onNodeProps(std::uint32_t global, const spa_dict* props) {
    std::vector<std::pair<ObjectID, PropertyAddress>> changes;
    {
        std::lock_guard lock(mu);
        auto it = nodes.find(global);
        const std::string name = displayName(props);
        // The first info after binding usually repeats the announced name and ends here. An empty
        // name is ignored as well, so a device keeps the last name it had.
        if (it == nodes.end() || name.empty() || name == it->second.name) return;
        it->second.name = name;
        changes.push_back({it->second.id, PropertyAddress{selector::name, scope::global, kElementMain}});
        changes.push_back({kSystemObject, PropertyAddress{selector::devices, scope::global, kElementMain}});
        changed.notify_all();
    }
    notify(changes);
}

// Takes over one changed entry; a null value means that the entry was removed, which clears the
// name.
void PipeWireSystem::Impl::onMetadata(bool isDefault, const char* key, const char* value) {
    std::vector<std::pair<ObjectID, PropertyAddress>> changes;
    {
        std::lock_guard lock(mu);
        if (isDefault) {
            // A null key clears every entry.
            const bool all = key == nullptr;
            if (all || std::strcmp(key, "default.audio.sink") == 0) {
                defaultSinkName = nameFromDefaultEntry(value);
                // Counted even when the name stays the same, since the event itself shows that the
                // default was set again. Index 0 of choices is the output, 1 the input.
                ++choices[0].defaultEvents;
                changes.push_back({kSystemObject, global(selector::defaultOutputDevice)});
            }
            if (all || std::strcmp(key, "default.audio.source") == 0) {
                defaultSourceName = nameFromDefaultEntry(value);
                ++choices[1].defaultEvents;
                changes.push_back({kSystemObject, global(selector::defaultInputDevice)});
            }
            for (int input = 0; input < 2; ++input) {
                if (!all && std::strcmp(key, input ? "default.configured.audio.source" : "default.configured.audio.sink") != 0)
                    continue;
                DefaultChoice& choice = choices[input];
                choice.configuredName = nameFromDefaultEntry(value);
                ++choice.configuredEvents;
                // Remembers how many default events came before this choice. If the count is 4 now
                // and 5 later, a default was announced after the choice was made, and is not one
                // left from before.
                choice.defaultEventsWhenConfigured = choice.defaultEvents;
            }
        } else if (key != nullptr) {
            // The effective rate and quantum depend on several entries, so they are compared
            // before and after instead of judging by the key that changed.
            const double rateBefore = rateLocked();
            const std::uint32_t quantumBefore = quantumLocked();
            const std::uint32_t n = number(value);
            // A rate or quantum of 0, or one that cannot be read, leaves the last value standing.
            // For the two force keys 0 is a real value: it ends the forcing.
            if (std::strcmp(key, "clock.rate") == 0 && n > 0) clockRate = n;
            if (std::strcmp(key, "clock.quantum") == 0 && n > 0) clockQuantum = n;
            if (std::strcmp(key, "clock.force-rate") == 0) forceRate = n;
            if (std::strcmp(key, "clock.force-quantum") == 0) forceQuantum = n;
            rateChangesLocked(rateBefore, changes);
            // The graph clock is every device's clock.
            if (quantumLocked() != quantumBefore)
                for (const auto& [global, node] : nodes) changes.push_back({node.id, {selector::bufferFrameSize}});
        }
        changed.notify_all();
    }
    notify(changes);
}

// Brings the rate last stored in clockSeen into the mirror, on the loop thread, where taking mu
// and notifying listeners is possible.
void PipeWireSystem::Impl::onRateTimer() {
    std::vector<std::pair<ObjectID, PropertyAddress>> changes;
    {
        std::lock_guard lock(mu);
        const std::uint32_t seen = clockSeen.load(std::memory_order_relaxed);
        if (seen != graphRate && acceptableRate(seen)) {
            const double before = rateLocked();
            graphRate = seen;
            rateChangesLocked(before, changes);
            changed.notify_all();
        }
        const bool anyRunning =
            std::any_of(procs.begin(), procs.end(), [](const auto& entry) { return entry.second->running.load(); });
        // A null time disarms the timer, so an idle system does not keep ticking. From then on it
        // stays off until it is armed again.
        if (!anyRunning) pw_loop_update_timer(pw_thread_loop_get_loop(loop), rateTimer, nullptr, nullptr, false);
    }
    notify(changes);
}

// The caller holds mu and sends `changes` after releasing it. Defaults are reported only if they
// were set, so dropping an already empty mirror adds no events.
void PipeWireSystem::Impl::dropMirrorLocked(std::vector<std::pair<ObjectID, PropertyAddress>>& changes) {
    if (!nodes.empty()) changes.push_back({kSystemObject, global(selector::devices)});
    // Comes before the clear, because the object IDs are read from the nodes.
    for (const auto& [global, node] : nodes) orphanProcsLocked(node.id);
    nodes.clear();
    ports.clear();
    order.clear();
    if (!defaultSinkName.empty()) changes.push_back({kSystemObject, global(selector::defaultOutputDevice)});
    if (!defaultSourceName.empty()) changes.push_back({kSystemObject, global(selector::defaultInputDevice)});
    defaultSinkName.clear();
    defaultSourceName.clear();
}

}  // namespace hal
