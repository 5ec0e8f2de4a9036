// The program's view of the audio hardware: device list, identities,
// channel counts, nominal rates and the system defaults, read afresh from
// the process-wide audio system (hal::system()) on every call.
//
// No function here fails: every refused read becomes an empty list, a
// skipped device, 0 channels, rate 0 or no value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Ostrel/devices/AudioDeviceInfo.hpp"
#include "platform/hal/Types.hpp"

namespace ostrel::AudioDevices {

// main thread. Every device in the system's order; devices without a
// readable UID are left out.
std::vector<AudioDeviceInfo> list();
// main thread. None when the device's UID cannot be read.
std::optional<AudioDeviceInfo> info(std::uint32_t deviceID);
// main thread. A text property at (selector, global, main element).
std::optional<std::string> stringProperty(std::uint32_t objectID, hal::Selector selector);
// main thread. Channels of the first stream of the scope; 0 on any failure.
int channelCount(std::uint32_t deviceID, hal::Scope scope);
// main thread. Number of streams of the scope; 0 on any failure.
int streamCount(std::uint32_t deviceID, hal::Scope scope);
// main thread. 0 when unreadable.
double nominalRate(std::uint32_t deviceID);
// main thread. The current device of a UID; none when absent.
std::optional<std::uint32_t> deviceID(const std::string& uid);
// main thread.
std::optional<std::string> defaultOutputUID();
std::optional<std::string> defaultInputUID();
// main thread. The UID of the device named by a system selector ('dOut', 'dIn ').
std::optional<std::string> defaultDeviceUID(hal::Selector selector);

}  // namespace ostrel::AudioDevices
