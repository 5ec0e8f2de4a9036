/*
 * Reads device facts as properties of the audio system and turns a failed or wrongly typed read
 * into an empty result. list() fetches the device IDs and passes each to info(), which builds one
 * record from the text, channel and rate readers. The lookups start at the system object instead:
 * deviceID() goes from a UID to an ID, and the defaults go from a selector to an ID and on to its
 * UID.
 */
#include "Ostrel/devices/AudioDevices.hpp"

#include <variant>

#include "platform/hal/System.hpp"

namespace ostrel::AudioDevices {

namespace {

hal::PropertyAddress globalAddress(hal::Selector selector) { return {selector, hal::scope::global, hal::kElementMain}; }

// The stream configuration of one scope, or none when its size is unreadable
// or 0 or the read fails.
std::optional<hal::StreamConfiguration> streamConfiguration(std::uint32_t deviceID, hal::Scope scope) {
    hal::System& sys = hal::system();
    const hal::PropertyAddress address{hal::selector::streamConfiguration, scope, hal::kElementMain};
    std::uint32_t size = 0;
    // The size is only tested for 0; the read below does not take it.
    if (sys.getPropertyDataSize(deviceID, address, size) != hal::status::ok || size == 0) return std::nullopt;
    hal::PropertyValue value;
    if (sys.getPropertyData(deviceID, address, value) != hal::status::ok) return std::nullopt;
    // A read can succeed and still hold another type; get_if then gives null instead of throwing.
    const auto* config = std::get_if<hal::StreamConfiguration>(&value);
    if (!config) return std::nullopt;
    return *config;
}

// A 32-bit property at the global scope. The qualifier carries an input to the query, such as the
// UID to translate, and is left default-constructed for plain reads.
std::optional<std::uint32_t> uint32Property(std::uint32_t objectID, hal::Selector selector,
                                            const hal::PropertyValue& qualifier = {}) {
    hal::PropertyValue value;
    if (hal::system().getPropertyData(objectID, globalAddress(selector), value, qualifier) != hal::status::ok)
        return std::nullopt;
    const auto* id = std::get_if<std::uint32_t>(&value);
    if (!id) return std::nullopt;
    return *id;
}

}  // namespace

std::vector<AudioDeviceInfo> list() {
    hal::System& sys = hal::system();
    const hal::PropertyAddress address = globalAddress(hal::selector::devices);
    std::uint32_t size = 0;
    if (sys.getPropertyDataSize(hal::kSystemObject, address, size) != hal::status::ok || size == 0) return {};
    hal::PropertyValue value;
    if (sys.getPropertyData(hal::kSystemObject, address, value) != hal::status::ok) return {};
    const auto* ids = std::get_if<hal::ObjectIDList>(&value);
    if (!ids) return {};
    std::vector<AudioDeviceInfo> devices;
    devices.reserve(ids->size());
    for (const hal::ObjectID id : *ids) {
        // A device may vanish after the ID list was read; it is then skipped, so the result can be
        // shorter than ids.
        if (auto device = info(id)) devices.push_back(std::move(*device));
    }
    return devices;
}

std::optional<AudioDeviceInfo> info(std::uint32_t deviceID) {
    auto uid = stringProperty(deviceID, hal::selector::deviceUID);
    // The UID is the one field that must be readable. The name falls back to it, the counts and
    // the rate to 0.
    if (!uid) return std::nullopt;
    AudioDeviceInfo device;
    device.deviceID = deviceID;
    // Must run before *uid is moved from below, since the fallback name is a copy of it.
    device.name = stringProperty(deviceID, hal::selector::name).value_or(*uid);
    device.uid = std::move(*uid);
    device.inputChannels = channelCount(deviceID, hal::scope::input);
    device.outputChannels = channelCount(deviceID, hal::scope::output);
    device.sampleRate = nominalRate(deviceID);
    return device;
}

std::optional<std::string> stringProperty(std::uint32_t objectID, hal::Selector selector) {
    hal::PropertyValue value;
    if (hal::system().getPropertyData(objectID, globalAddress(selector), value) != hal::status::ok)
        return std::nullopt;
    auto* text = std::get_if<std::string>(&value);
    if (!text) return std::nullopt;
    return std::move(*text);
}

int channelCount(std::uint32_t deviceID, hal::Scope scope) {
    const auto config = streamConfiguration(deviceID, scope);
    if (!config || config->bufferChannels.empty()) return 0;
    // Only the first stream counts: with streams of 4, 2 and 2 channels this gives 4, while
    // streamCount gives 3.
    return static_cast<int>(config->bufferChannels.front());
}

int streamCount(std::uint32_t deviceID, hal::Scope scope) {
    const auto config = streamConfiguration(deviceID, scope);
    return config ? static_cast<int>(config->bufferChannels.size()) : 0;
}

double nominalRate(std::uint32_t deviceID) {
    hal::PropertyValue value;
    if (hal::system().getPropertyData(deviceID, globalAddress(hal::selector::nominalSampleRate), value) !=
        hal::status::ok)
        return 0;
    const auto* rate = std::get_if<double>(&value);
    return rate ? *rate : 0;
}

std::optional<std::uint32_t> deviceID(const std::string& uid) {
    const auto id = uint32Property(hal::kSystemObject, hal::selector::translateUIDToDevice, hal::PropertyValue(uid));
    // ID 0 stands for no device, so a successful read can still end in no value.
    if (!id || *id == 0) return std::nullopt;
    return id;
}

std::optional<std::string> defaultOutputUID() { return defaultDeviceUID(hal::selector::defaultOutputDevice); }
std::optional<std::string> defaultInputUID() { return defaultDeviceUID(hal::selector::defaultInputDevice); }

std::optional<std::string> defaultDeviceUID(hal::Selector selector) {
    const auto id = uint32Property(hal::kSystemObject, selector);
    // Stops at ID 0 as well, so no UID is asked of an object that names no device.
    if (!id || *id == 0) return std::nullopt;
    return stringProperty(*id, hal::selector::deviceUID);
}

}  // namespace ostrel::AudioDevices
