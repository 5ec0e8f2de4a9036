/*
 * Works out value sizes, keeps listeners by token and matches plug-ins to bundles on disk. A
 * rescan takes two steps: scanDriverBundles lists the loadable bundles, then reconcilePlugins
 * compares that list with the loaded records. Nothing here locks, so callers that share a table or
 * the object counter between threads must.
 */
#include "platform/hal/SystemSupport.hpp"

#include <algorithm>

namespace hal::support {

// Three IDs report 12 bytes, and a configuration of two buffers 8 + 16 * 2 = 40.
std::uint32_t propertyValueSize(const PropertyValue& value) {
    struct Visitor {
        std::uint32_t operator()(std::monostate) const { return 0; }
        std::uint32_t operator()(std::uint32_t) const { return 4; }
        std::uint32_t operator()(double) const { return 8; }
        std::uint32_t operator()(const std::string&) const { return kReferenceSize; }
        std::uint32_t operator()(const ObjectIDList& ids) const { return 4 * std::uint32_t(ids.size()); }
        std::uint32_t operator()(const StreamConfiguration& c) const {
            return streamConfigurationSize(c.bufferChannels.size());
        }
        std::uint32_t operator()(const CommandDictionary&) const { return kReferenceSize; }
    };
    return std::visit(Visitor{}, value);
}

Status ListenerTable::add(ObjectID object, const PropertyAddress& address, Poster queue, PropertyListener listener,
                          ListenerToken& outToken) {
    // Calling an empty std::function throws, so it is refused here, before a token is used up;
    // outToken stays as it was.
    if (!listener) return status::illegalOperation;
    auto state = std::make_shared<ListenerState>();
    state->fn = std::move(listener);
    const ListenerToken token = next_++;
    entries_[token] = ListenerEntry{object, address, std::move(queue), std::move(state)};
    outToken = token;
    return status::ok;
}

Status ListenerTable::remove(ObjectID object, const PropertyAddress& address, ListenerToken token) {
    auto it = entries_.find(token);
    if (it == entries_.end() || it->second.object != object || !(it->second.address == address))
        return status::illegalOperation;
    // The state can outlive its entry through other shared pointers, so the flag is cleared while
    // the entry still leads to it.
    it->second.state->alive.store(false, std::memory_order_release);
    entries_.erase(it);
    return status::ok;
}

// Wildcards count on the registered side only, and the element is not compared. A listener for the
// wildcard selector on scope output hears bufferFrameSize on output but not on global.
bool hears(const PropertyAddress& registered, const PropertyAddress& changed) {
    return (registered.selector == changed.selector || registered.selector == selector::wildcard) &&
           (registered.scope == changed.scope || registered.scope == scope::wildcard);
}

std::vector<FoundBundle> scanDriverBundles(const std::filesystem::path& folder) {
    std::vector<FoundBundle> found;
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) return found;
    std::vector<std::filesystem::path> bundles;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".driver" && entry.is_directory(error)) bundles.push_back(entry.path());
    // Directory order is unspecified; sorting makes the same bundle win each time when two share
    // an identifier.
    std::sort(bundles.begin(), bundles.end());
    for (const auto& bundle : bundles) {
        auto info = readDriverBundleInfo(bundle);
        // Tested before the identifier, so an unloadable bundle does not keep out a later one with
        // the same identifier.
        if (!info || !info->loadable()) continue;
        const bool taken =
            std::any_of(found.begin(), found.end(), [&](const auto& f) { return f.info.identifier == info->identifier; });
        if (!taken) found.push_back(FoundBundle{bundle, *info});
    }
    return found;
}

// Suppose object 5 is loaded, its bundle's info has changed and nextObject is 9: the first loop
// reports and drops 5, the second adds the bundle as 9 and leaves nextObject at 10. The path is
// compared too, so a moved bundle also gets a new object.
std::vector<PluginRecord> reconcilePlugins(const std::vector<PluginRecord>& loaded,
                                           const std::vector<FoundBundle>& found, ObjectID& nextObject,
                                           const std::function<void(const PluginRecord&)>& unloaded) {
    std::vector<PluginRecord> kept;
    for (const auto& plugin : loaded) {
        const bool same = std::any_of(found.begin(), found.end(), [&](const FoundBundle& b) {
            return b.bundle == plugin.bundle && b.info == plugin.info;
        });
        if (same) {
            kept.push_back(plugin);
        } else {
            unloaded(plugin);
        }
    }
    for (const auto& candidate : found) {
        if (pluginForBundleID(kept, candidate.info.identifier) != 0) continue;
        kept.push_back(PluginRecord{nextObject++, candidate.bundle, candidate.info});
    }
    return kept;
}

ObjectID pluginForBundleID(const std::vector<PluginRecord>& plugins, std::string_view bundleID) {
    for (const auto& plugin : plugins)
        if (plugin.info.identifier == bundleID) return plugin.id;
    return 0;
}

}  // namespace hal::support
