#pragma once
// What every audio system implementation shares: the size a value reports,
// the record of a registered listener and which changes it hears, and the
// scan of the plug-in folder for loadable driver bundles.

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/hal/DriverBundle.hpp"
#include "platform/hal/Types.hpp"

namespace hal::support {

// The byte size a size query reports for the value (see Types.hpp).
std::uint32_t propertyValueSize(const PropertyValue& value);

// A registered listener; `alive` goes false on removal, so work already
// queued for it does nothing.
struct ListenerState {
    std::atomic<bool> alive{true};
    PropertyListener fn;
};

struct ListenerEntry {
    ObjectID object = 0;
    PropertyAddress address;
    Poster queue;
    std::shared_ptr<ListenerState> state;
};

// The listeners of a system, by token; the system guards it with its lock.
class ListenerTable {
public:
    // Registers a listener (the caller has checked the object); fills outToken.
    Status add(ObjectID object, const PropertyAddress& address, Poster queue, PropertyListener listener,
               ListenerToken& outToken);
    // Removes the one registered with that object, address and token.
    Status remove(ObjectID object, const PropertyAddress& address, ListenerToken token);
    const std::map<ListenerToken, ListenerEntry>& entries() const { return entries_; }

private:
    std::map<ListenerToken, ListenerEntry> entries_;
    ListenerToken next_ = 1;
};

// Whether a listener registered for `registered` hears a change of `changed`
// (wildcards in the registered selector or scope match everything).
bool hears(const PropertyAddress& registered, const PropertyAddress& changed);

struct FoundBundle {
    std::filesystem::path bundle;
    DriverBundleInfo info;
};

// The loadable "*.driver" bundles in the folder, in name order, the first
// of each identifier only. Empty when the folder is empty or unreadable.
std::vector<FoundBundle> scanDriverBundles(const std::filesystem::path& folder);

// A loaded driver plug-in: the object that stands for one bundle.
struct PluginRecord {
    ObjectID id = 0;
    std::filesystem::path bundle;
    DriverBundleInfo info;
};

// The plug-ins after a scan of the folder: a loaded one whose bundle is
// gone or changed unloads (`unloaded` hears of it first, so its devices can
// go with it); a found bundle whose identifier no remaining plug-in has
// loads under a new object taken from `nextObject`. A changed bundle thus
// comes back under a new object.
std::vector<PluginRecord> reconcilePlugins(const std::vector<PluginRecord>& loaded,
                                           const std::vector<FoundBundle>& found, ObjectID& nextObject,
                                           const std::function<void(const PluginRecord&)>& unloaded);

// The object of the plug-in whose bundle has that identifier; 0: none.
ObjectID pluginForBundleID(const std::vector<PluginRecord>& plugins, std::string_view bundleID);

}  // namespace hal::support
