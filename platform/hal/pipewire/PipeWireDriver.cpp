// The companion driver on the PipeWire system: the plug-in object that
// exists while a driver bundle lies in the plug-in folder, and the virtual
// devices its commands make in the server as null-audio-sink nodes.

#include <algorithm>

#include "platform/hal/pipewire/PipeWireState.hpp"

namespace hal {

namespace {
PropertyAddress global(Selector s) { return {s, scope::global, kElementMain}; }

// One and two channels get their usual positions, more are just numbered: 3 gives "[ AUX0 AUX1
// AUX2 ]".
std::string positions(std::uint32_t channels) {
    if (channels == 1) return "[ MONO ]";
    if (channels == 2) return "[ FL FR ]";
    std::string list = "[";
    for (std::uint32_t c = 0; c < channels; ++c) list += " AUX" + std::to_string(c);
    return list + " ]";
}
}  // namespace

// The folder is scanned before mu is taken, so slow file access does not hold up the loop thread.
void PipeWireSystem::Impl::reloadPlugins() {
    const auto found = support::scanDriverBundles(options.pluginFolder);
    std::vector<std::string> orphaned;
    {
        std::lock_guard lock(mu);
        plugins = support::reconcilePlugins(plugins, found, nextObject, [&](const PluginRecord& plugin) {
            // An unloaded driver takes its devices with it.
            for (const auto& [uid, record] : virtuals)
                if (record.plugin == plugin.id) orphaned.push_back(uid);
        });
    }
    // Left until mu is released, since removeVirtual takes that lock itself and waits for the loop
    // thread to see the node go.
    for (const auto& uid : orphaned) removeVirtual(uid);
}

Status PipeWireSystem::Impl::command(ObjectID plugin, const CommandDictionary& dictionary) {
    // Null both for a missing key and for a value of another type, so a uid sent as a number is
    // refused like none at all.
    auto text = [&](const char* key) -> const std::string* {
        auto it = dictionary.find(key);
        return it == dictionary.end() ? nullptr : std::get_if<std::string>(&it->second);
    };
    const std::string* action = text("action");
    const std::string* uid = text("uid");
    if (action == nullptr || uid == nullptr || uid->empty()) return status::illegalOperation;
    if (*action == "create") {
        const std::string* name = text("name");
        auto channelsIt = dictionary.find("channels");
        const auto* channels = channelsIt == dictionary.end() ? nullptr : std::get_if<std::int64_t>(&channelsIt->second);
        // Checked while still a signed 64-bit value, so neither a negative nor a huge count can
        // wrap in the cast below.
        if (name == nullptr || channels == nullptr || *channels < 1 || *channels > 64) return status::illegalOperation;
        return createVirtual(plugin, *uid, *name, std::uint32_t(*channels));
    }
    if (*action == "remove") {
        {
            std::lock_guard lock(mu);
            auto it = virtuals.find(*uid);
            if (it == virtuals.end() || it->second.plugin != plugin) return status::ok;  // nothing of ours
        }
        return removeVirtual(*uid);
    }
    return status::illegalOperation;
}

// Makes the device, renames it if it exists with the same channel count, or replaces it if the
// count differs. A UID held by another plug-in or by a node that is not virtual is refused. It
// waits for registry events, so it must not run on the loop thread.
Status PipeWireSystem::Impl::createVirtual(ObjectID plugin, const std::string& uid, const std::string& name,
                                           std::uint32_t channels) {
    bool reshape = false;
    {
        std::lock_guard lock(mu);
        auto existing = virtuals.find(uid);
        if (existing == virtuals.end() && deviceByUIDLocked(uid) != nullptr) return status::illegalOperation;
        if (existing != virtuals.end()) {
            if (existing->second.plugin != plugin) return status::illegalOperation;
            if (existing->second.channels == channels) {
                // Announced again: the same device, under the new name.
                const bool renamed = existing->second.name != name;
                existing->second.name = name;
                const NodeRecord* node = deviceByUIDLocked(uid);
                if (renamed && node != nullptr) {
                    // Copied out, because the node pointer is valid only while mu is held and the
                    // posted job runs later.
                    const ObjectID device = node->id;
                    // notify takes the lock itself
                    post([this, device] { notify({{device, global(selector::name)}}); });
                }
                return status::ok;
            }
            reshape = true;
        }
    }
    // Another channel count needs another node.
    if (reshape) removeVirtual(uid);

    pw_thread_loop_lock(loop);
    if (core == nullptr) {
        pw_thread_loop_unlock(loop);
        return status::notRunning;
    }
    // Linger off ties the node to this client, which removeVirtual relies on. Pausing and
    // suspending are off, so the node keeps running when idle. Priorities of 0 rank it low when a
    // default or a graph driver is picked.
    pw_properties* props = pw_properties_new(
        "factory.name", "support.null-audio-sink", PW_KEY_MEDIA_CLASS, "Audio/Sink", PW_KEY_OBJECT_LINGER, "false",
        "node.pause-on-idle", "false", "session.suspend-timeout-seconds", "0", "monitor.channel-volumes", "false",
        PW_KEY_NODE_VIRTUAL, "true", PW_KEY_PRIORITY_SESSION, "0", PW_KEY_PRIORITY_DRIVER, "0", nullptr);
    pw_properties_set(props, PW_KEY_NODE_NAME, uid.c_str());
    pw_properties_set(props, PW_KEY_NODE_DESCRIPTION, name.c_str());
    pw_properties_setf(props, PW_KEY_AUDIO_CHANNELS, "%u", channels);
    pw_properties_set(props, "audio.position", positions(channels).c_str());
    {
        std::lock_guard lock(mu);
        // Entered before the node is requested. As the loop is locked, no registry event comes in
        // between, and the node cannot reach the mirror before its record exists.
        virtuals[uid] = VirtualRecord{uid, plugin, channels, name, nullptr};
    }
    auto* proxy = static_cast<pw_proxy*>(
        pw_core_create_object(core, "adapter", PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, &props->dict, 0));
    // Creating the object only reads the dictionary, so the properties still belong to this
    // function.
    pw_properties_free(props);
    {
        std::lock_guard lock(mu);
        if (auto it = virtuals.find(uid); it != virtuals.end()) it->second.proxy = proxy;
    }
    pw_thread_loop_unlock(loop);
    // A node is announced before its ports, so its presence alone is not enough. With 2 channels
    // this waits for 2 outputs and the 2 inputs that the sink's monitor provides; on timeout the
    // half-made device is removed again.
    if (proxy != nullptr && waitDevice(uid, channels, channels, kServerWait) != 0) return status::ok;
    removeVirtual(uid);
    return status::unspecified;
}

// An unknown UID counts as removed. The record is erased even without a connection, when there is
// no node left to destroy.
Status PipeWireSystem::Impl::removeVirtual(const std::string& uid) {
    pw_proxy* proxy = nullptr;
    {
        std::lock_guard lock(mu);
        auto it = virtuals.find(uid);
        if (it == virtuals.end()) return status::ok;
        // Its own proc cannot wait for the device to go.
        const NodeRecord* node = deviceByUIDLocked(uid);
        if (node != nullptr && insideProcOf(node->id)) return status::illegalOperation;
        proxy = it->second.proxy;
    }
    pw_thread_loop_lock(loop);
    // The node belongs to this client: it goes with its proxy.
    if (proxy != nullptr && core != nullptr) pw_proxy_destroy(proxy);
    {
        std::lock_guard lock(mu);
        virtuals.erase(uid);
    }
    // Released before waiting, because the loop thread needs the lock to handle the node's
    // removal.
    pw_thread_loop_unlock(loop);
    waitGone(uid, kServerWait);
    return status::ok;
}

// Gives the object ID, or 0 on timeout. The condition is tested before the first wait, so a device
// that is already complete returns at once; more channels than asked for are accepted too.
ObjectID PipeWireSystem::Impl::waitDevice(std::string_view uid, std::uint32_t inputs, std::uint32_t outputs,
                                          std::chrono::milliseconds timeout) {
    std::unique_lock lock(mu);
    ObjectID found = 0;
    changed.wait_for(lock, timeout, [&] {
        const NodeRecord* node = deviceByUIDLocked(uid);
        if (node == nullptr || channelsLocked(*node, true) < inputs || channelsLocked(*node, false) < outputs)
            return false;
        found = node->id;
        return true;
    });
    return found;
}

// True at once when the device is not there. A lost connection also ends the wait, since
// disconnectLocked empties the mirror and wakes the waiters.
bool PipeWireSystem::Impl::waitGone(std::string_view uid, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mu);
    return changed.wait_for(lock, timeout, [&] { return deviceByUIDLocked(uid) == nullptr; });
}

}  // namespace hal
