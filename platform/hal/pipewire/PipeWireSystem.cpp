// hal::System on the PipeWire mirror: property reads and writes, listeners,
// and the entry points of procs and the driver.

#include "platform/hal/pipewire/PipeWireSystem.hpp"

#include <pipewire/extensions/metadata.h>

#include "platform/hal/pipewire/PipeWireState.hpp"

namespace hal {

PipeWireSystem::PipeWireSystem(PipeWireSystemOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

PipeWireSystem::~PipeWireSystem() = default;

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
        probe.seq = pw_core_sync(core, PW_ID_CORE, 0);
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        pw_loop* inner = pw_main_loop_get_loop(loop);
        pw_loop_enter(inner);
        while (!probe.done && std::chrono::steady_clock::now() < deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (pw_loop_iterate(inner, int(std::max<std::int64_t>(1, left.count()))) < 0) break;
        }
        pw_loop_leave(inner);
        answered = probe.done;
        spa_hook_remove(&hook);
        pw_core_disconnect(core);
    }
    pw_context_destroy(context);
    pw_main_loop_destroy(loop);
    return answered;
}

bool PipeWireSystem::hasProperty(ObjectID object, const PropertyAddress& address) {
    std::lock_guard lock(impl_->mu);
    if (impl_->pluginLocked(object) != nullptr && address.selector == selector::driverCommand)
        return address.element == kElementMain;
    PropertyValue ignored;
    return impl_->readLocked(object, address, std::string(), ignored) == status::ok;
}

Status PipeWireSystem::getPropertyDataSize(ObjectID object, const PropertyAddress& address, std::uint32_t& outSize,
                                           const PropertyValue& qualifier) {
    if (object == kSystemObject && address.selector == selector::translateBundleIDToPlugIn) impl_->reloadPlugins();
    std::lock_guard lock(impl_->mu);
    if (!impl_->objectExistsLocked(object)) return status::badObject;
    if (impl_->pluginLocked(object) != nullptr && address.selector == selector::driverCommand &&
        address.element == kElementMain) {
        outSize = kReferenceSize;
        return status::ok;
    }
    PropertyValue value;
    const PropertyValue& q = std::holds_alternative<std::monostate>(qualifier) ? PropertyValue(std::string()) : qualifier;
    const Status s = impl_->readLocked(object, address, q, value);
    if (s != status::ok) return s;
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
    if (s == status::ok) out = std::move(value);
    return s;
}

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
    std::string sinkOrSource;
    std::string nodeName;
    {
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
            if (node == nullptr || impl_->channelsLocked(*node, input) == 0) return status::badDevice;
            sinkOrSource = input ? "default.configured.audio.source" : "default.configured.audio.sink";
            nodeName = node->uid;
        } else {
            PropertyValue ignored;
            const Status s = impl_->readLocked(object, address, std::string(), ignored);
            return s == status::ok ? status::illegalOperation : s;
        }
    }
    if (sinkOrSource.empty()) {
        const auto* dictionary = std::get_if<CommandDictionary>(&value);
        if (dictionary == nullptr) return status::badPropertySize;
        return impl_->command(object, *dictionary);
    }
    // The session manager makes the configured default the default.
    pw_thread_loop_lock(impl_->loop);
    if (impl_->defaultMetadata == nullptr) {
        pw_thread_loop_unlock(impl_->loop);
        return status::notRunning;
    }
    const std::string json = "{ \"name\": \"" + nodeName + "\" }";
    pw_metadata_set_property(reinterpret_cast<pw_metadata*>(impl_->defaultMetadata), PW_ID_CORE, sinkOrSource.c_str(),
                             "Spa:String:JSON", json.c_str());
    pw_thread_loop_unlock(impl_->loop);
    const bool input = sinkOrSource.find("source") != std::string::npos;
    std::unique_lock lock(impl_->mu);
    const bool taken = impl_->changed.wait_for(lock, std::chrono::seconds(2), [&] {
        return (input ? impl_->defaultSourceName : impl_->defaultSinkName) == nodeName;
    });
    // Without a session manager nothing makes the configured default the default.
    return taken ? status::ok : status::unspecified;
}

Status PipeWireSystem::addPropertyListener(ObjectID object, const PropertyAddress& address, Poster queue,
                                           PropertyListener listener, ListenerToken& outToken) {
    if (!listener) return status::illegalOperation;
    std::lock_guard lock(impl_->mu);
    if (!impl_->objectExistsLocked(object)) return status::badObject;
    return impl_->listeners.add(object, address, std::move(queue), std::move(listener), outToken);
}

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
Status PipeWireSystem::startDevice(ObjectID device, IOProcID proc) { return impl_->startProc(device, proc); }
Status PipeWireSystem::stopDevice(ObjectID device, IOProcID proc) { return impl_->stopProc(device, proc); }
Status PipeWireSystem::destroyIOProc(ObjectID device, IOProcID proc) { return impl_->destroyProc(device, proc); }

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
    return node ? node->global : 0;
}

void PipeWireSystem::reloadPlugins() { impl_->reloadPlugins(); }

ObjectID PipeWireSystem::pluginObject(std::string_view bundleID) {
    impl_->reloadPlugins();
    std::lock_guard lock(impl_->mu);
    return support::pluginForBundleID(impl_->plugins, bundleID);
}

}  // namespace hal
