// hal::System on the PipeWire mirror: property reads and writes, listeners,
// and the entry points of procs and the driver.

#include "platform/hal/pipewire/PipeWireSystem.hpp"

#include <pipewire/extensions/metadata.h>

#include <optional>

#include "platform/hal/pipewire/PipeWireState.hpp"

namespace hal {

// Must be entered with neither lock held: it takes the loop lock and then mu inside it, and later
// waits on mu alone so that the answers can come in. There are two waits, first for the entry to
// be stored, then for the default itself to change, so a call can block for up to twice
// kSessionManagerWait.
Status PipeWireSystem::Impl::chooseDefault(bool input, const std::string& nodeName) {
    // The session manager makes the configured default the default: it
    // stores the entry (its echo arrives here), then sets the default
    // itself, which the default's listeners hear. Both may take long on a
    // busy machine; only a session manager that is gone, says nothing, or
    // picks another node is a failure. A default it has stored but not yet
    // taken is on its way, not refused.
    const std::string entry = defaultEntryJSON(nodeName);
    // The name is read back out of the entry just built, so what the waits compare against comes
    // from the same JSON text that is sent.
    const std::string expected = nameFromDefaultEntry(entry.c_str());
    DefaultChoice& choice = choices[input ? 1 : 0];
    pw_thread_loop_lock(loop);
    if (defaultMetadata == nullptr) {
        pw_thread_loop_unlock(loop);
        return status::notRunning;
    }
    // The count is taken before the entry is sent and while the loop is still locked, so an echo
    // cannot slip in uncounted. With 4 events before, the first wait accepts our name only once
    // the count is 5 or more.
    std::uint64_t before = 0;
    bool storedBefore = false;  // the same entry again need not be told twice
    {
        std::lock_guard lock(mu);
        before = choice.configuredEvents;
        // A count of 0 means no configured entry has been heard yet, so a matching name alone does
        // not count as stored.
        storedBefore = before > 0 && choice.configuredName == expected;
    }
    pw_metadata_set_property(reinterpret_cast<pw_metadata*>(defaultMetadata), PW_ID_CORE,
                             input ? "default.configured.audio.source" : "default.configured.audio.sink",
                             "Spa:String:JSON", entry.c_str());
    pw_thread_loop_unlock(loop);

    std::unique_lock lock(mu);
    // Both waits test this too, so losing the connection or the metadata ends them on the next
    // notification instead of after the full timeout.
    const auto present = [&] { return isConnected.load() && haveDefaultMetadata; };
    const bool stored = changed.wait_for(lock, kSessionManagerWait, [&] {
        return !present() || storedBefore || (choice.configuredEvents > before && choice.configuredName == expected);
    });
    if (!present()) return status::notRunning;
    if (!stored) return status::unspecified;  // no answer from the session manager
    // A reference, not a copy: the second wait has to see the name change. It is read only while
    // mu is held.
    const std::string& current = input ? defaultSourceName : defaultSinkName;
    // The result of the wait is dropped because the name is compared again below, under the same
    // lock.
    changed.wait_for(lock, kSessionManagerWait, [&] { return !present() || current == expected; });
    if (!present()) return status::notRunning;
    if (current == expected) return status::ok;
    // Not taken in all that time: refused when it has set another default
    // since it stored ours, otherwise still on its way.
    return choice.defaultEvents > choice.defaultEventsWhenConfigured ? status::unspecified : status::ok;
}

PipeWireSystem::PipeWireSystem(PipeWireSystemOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

// Defaulted here rather than in the header because unique_ptr needs the complete Impl to delete
// it.
PipeWireSystem::~PipeWireSystem() = default;

// Uses a loop, context and connection of its own, so it needs no PipeWireSystem and touches no
// shared state of one. Connecting is not taken as an answer: only the reply to a sync request
// within the timeout is.
bool PipeWireSystem::serverAnswers(std::chrono::milliseconds timeout) {
    pw_init(nullptr, nullptr);
    pw_main_loop* loop = pw_main_loop_new(nullptr);
    pw_context* context = pw_context_new(pw_main_loop_get_loop(loop), nullptr, 0);
    pw_core* core = pw_context_connect(context, nullptr, 0);
    bool answered = false;
    if (core != nullptr) {
        struct Probe {
            pw_main_loop* loop;
            int seq = -1;
            bool done = false;
        } probe{loop};
        pw_core_events events{};
        events.version = PW_VERSION_CORE_EVENTS;
        events.done = [](void* data, std::uint32_t id, int seq) {
            auto* p = static_cast<Probe*>(data);
            // Only the reply that carries the number of our own sync counts as the answer.
            if (id == PW_ID_CORE && seq == p->seq) {
                p->done = true;
                pw_main_loop_quit(p->loop);
            }
        };
        events.error = [](void* data, std::uint32_t, int, int, const char*) {
            pw_main_loop_quit(static_cast<Probe*>(data)->loop);
        };
        spa_hook hook{};
        pw_core_add_listener(core, &hook, &events, &probe);
        // The reply is dispatched only inside pw_loop_iterate below, so seq is set before the done
        // callback can compare it.
        probe.seq = pw_core_sync(core, PW_ID_CORE, 0);
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        pw_loop* inner = pw_main_loop_get_loop(loop);
        pw_loop_enter(inner);
        while (!probe.done && std::chrono::steady_clock::now() < deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // At least 1 ms is passed on. With 0.6 ms left the cast gives 0, which would spin
            // without waiting, and a deadline just passed could give -1, which means waiting
            // without limit.
            if (pw_loop_iterate(inner, int(std::max<std::int64_t>(1, left.count()))) < 0) break;
        }
        pw_loop_leave(inner);
        answered = probe.done;
        // The hook, the events and the probe live on this block's stack, so the hook is taken off
        // before the block ends and while the core still exists.
        spa_hook_remove(&hook);
        pw_core_disconnect(core);
    }
    pw_context_destroy(context);
    pw_main_loop_destroy(loop);
    return answered;
}

bool PipeWireSystem::hasProperty(ObjectID object, const PropertyAddress& address) {
    std::lock_guard lock(impl_->mu);
    // The driver command is answered without a read, and only for the main element. Everything
    // else counts as present exactly when a read with an empty string as qualifier succeeds.
    if (impl_->pluginLocked(object) != nullptr && address.selector == selector::driverCommand)
        return address.element == kElementMain;
    PropertyValue ignored;
    return impl_->readLocked(object, address, std::string(), ignored) == status::ok;
}

Status PipeWireSystem::getPropertyDataSize(ObjectID object, const PropertyAddress& address, std::uint32_t& outSize,
                                           const PropertyValue& qualifier) {
    // Done before mu is taken, as at every other call of reloadPlugins here. The rescan lets the
    // size reflect a bundle added since the last look-up.
    if (object == kSystemObject && address.selector == selector::translateBundleIDToPlugIn) impl_->reloadPlugins();
    std::lock_guard lock(impl_->mu);
    if (!impl_->objectExistsLocked(object)) return status::badObject;
    if (impl_->pluginLocked(object) != nullptr && address.selector == selector::driverCommand &&
        address.element == kElementMain) {
        // A command has no value to measure, so the size is fixed and no read takes place.
        outSize = kReferenceSize;
        return status::ok;
    }
    PropertyValue value;
    // A missing qualifier is read as an empty string. The conditional yields a temporary, which
    // the const reference keeps alive to the end of the function.
    const PropertyValue& q = std::holds_alternative<std::monostate>(qualifier) ? PropertyValue(std::string()) : qualifier;
    const Status s = impl_->readLocked(object, address, q, value);
    if (s != status::ok) return s;
    // The size is that of a value read just now and thrown away. A later getPropertyData reads
    // again and may return another size if the state changed in between.
    outSize = support::propertyValueSize(value);
    return status::ok;
}

Status PipeWireSystem::getPropertyData(ObjectID object, const PropertyAddress& address, PropertyValue& out,
                                       const PropertyValue& qualifier) {
    // The driver is looked for afresh on every look-up, as an audio server
    // would load a newly installed bundle.
    if (object == kSystemObject && address.selector == selector::translateBundleIDToPlugIn) impl_->reloadPlugins();
    std::lock_guard lock(impl_->mu);
    if (!impl_->objectExistsLocked(object)) return status::badObject;
    PropertyValue value;
    const Status s = impl_->readLocked(object, address, qualifier, value);
    // The caller's value is replaced only on success; after a failure it still holds what it held
    // before.
    if (s == status::ok) out = std::move(value);
    return s;
}

// Agrees with what setPropertyData accepts: the two default devices on the system object and the
// command on a plug-in, all on the main element. An unknown object simply gives false.
bool PipeWireSystem::isPropertySettable(ObjectID object, const PropertyAddress& address) {
    std::lock_guard lock(impl_->mu);
    if (address.element != kElementMain) return false;
    if (object == kSystemObject)
        return address.selector == selector::defaultInputDevice || address.selector == selector::defaultOutputDevice;
    if (impl_->pluginLocked(object) != nullptr) return address.selector == selector::driverCommand;
    return false;
}

Status PipeWireSystem::setPropertyData(ObjectID object, const PropertyAddress& address, const PropertyValue& value,
                                       const PropertyValue& /*qualifier*/) {
    // Still empty after the locked block means a driver command, since every other case has
    // returned by then.
    std::optional<bool> defaultInput;  // set when a default device is chosen
    std::string nodeName;
    {
        // Held only for the checks. chooseDefault takes the loop lock before mu and then waits for
        // events, so calling it with mu held would lock the same mutex twice.
        std::lock_guard lock(impl_->mu);
        if (!impl_->objectExistsLocked(object)) return status::badObject;
        if (address.element != kElementMain) return status::unknownProperty;
        if (impl_->pluginLocked(object) != nullptr && address.selector == selector::driverCommand) {
            // handled below, outside the lock
        } else if (object == kSystemObject && (address.selector == selector::defaultInputDevice ||
                                               address.selector == selector::defaultOutputDevice)) {
            const auto* id = std::get_if<std::uint32_t>(&value);
            if (id == nullptr) return status::badPropertySize;
            const NodeRecord* node = impl_->deviceLocked(*id);
            const bool input = address.selector == selector::defaultInputDevice;
            // The device needs channels in the direction asked for: a plain sink with 0 input
            // channels is refused as default input with badDevice.
            if (node == nullptr || impl_->channelsLocked(*node, input) == 0) return status::badDevice;
            defaultInput = input;
            // The name is copied because the node record may be used only while mu is held, and
            // the choice is made after its release.
            nodeName = node->uid;
        } else {
            PropertyValue ignored;
            // The read tells apart the two refusals: a property that can be read but not set gives
            // illegalOperation, one that cannot be read gives the status of the read.
            const Status s = impl_->readLocked(object, address, std::string(), ignored);
            return s == status::ok ? status::illegalOperation : s;
        }
    }
    if (!defaultInput) {
        const auto* dictionary = std::get_if<CommandDictionary>(&value);
        if (dictionary == nullptr) return status::badPropertySize;
        return impl_->command(object, *dictionary);
    }
    return impl_->chooseDefault(*defaultInput, nodeName);
}

Status PipeWireSystem::addPropertyListener(ObjectID object, const PropertyAddress& address, Poster queue,
                                           PropertyListener listener, ListenerToken& outToken) {
    if (!listener) return status::illegalOperation;
    std::lock_guard lock(impl_->mu);
    if (!impl_->objectExistsLocked(object)) return status::badObject;
    return impl_->listeners.add(object, address, std::move(queue), std::move(listener), outToken);
}

// Unlike adding, removing does not ask whether the object still exists, so the listener of a
// device that has gone can still be taken off.
Status PipeWireSystem::removePropertyListener(ObjectID object, const PropertyAddress& address, ListenerToken token) {
    std::lock_guard lock(impl_->mu);
    return impl_->listeners.remove(object, address, token);
}

Status PipeWireSystem::createIOProc(ObjectID device, IOProc proc, IOProcID& outID) {
    return impl_->createProc(device, std::move(proc), outID, {});
}
Status PipeWireSystem::createIOProc(ObjectID device, IOProc proc, IOProcID& outID, const ProcLabel& label) {
    return impl_->createProc(device, std::move(proc), outID, label);
}
// The three calls below pass straight through without taking mu here.
Status PipeWireSystem::startDevice(ObjectID device, IOProcID proc) { return impl_->startProc(device, proc); }
Status PipeWireSystem::stopDevice(ObjectID device, IOProcID proc) { return impl_->stopProc(device, proc); }
Status PipeWireSystem::destroyIOProc(ObjectID device, IOProcID proc) { return impl_->destroyProc(device, proc); }

// Reads an atomic, so it never waits for mu.
bool PipeWireSystem::connected() const { return impl_->isConnected.load(); }

bool PipeWireSystem::dataThreadRealTime() const { return impl_->dataThreadRealTime(); }

bool PipeWireSystem::sync(std::chrono::milliseconds timeout) { return impl_->roundTrip(timeout); }

ObjectID PipeWireSystem::waitForDevice(std::string_view uid, std::uint32_t inputs, std::uint32_t outputs,
                                       std::chrono::milliseconds timeout) {
    return impl_->waitDevice(uid, inputs, outputs, timeout);
}

std::uint32_t PipeWireSystem::nodeGlobalID(ObjectID device) const {
    std::lock_guard lock(impl_->mu);
    const NodeRecord* node = impl_->deviceLocked(device);
    // The id is copied out under the lock; 0 stands for a device that is not known.
    return node ? node->global : 0;
}

void PipeWireSystem::reloadPlugins() { impl_->reloadPlugins(); }

ObjectID PipeWireSystem::pluginObject(std::string_view bundleID) {
    // Rescans first, so a bundle installed since the last call is found. The lock is taken only
    // afterwards, for the search.
    impl_->reloadPlugins();
    std::lock_guard lock(impl_->mu);
    return support::pluginForBundleID(impl_->plugins, bundleID);
}

}  // namespace hal
