// One audio device as the audio system reports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ostrel {

struct AudioDeviceInfo {
    std::uint32_t deviceID = 0;  // valid only within this run
    std::string uid;             // persistent across runs; the identity
    std::string name;            // the UID when the device has no readable name
    int inputChannels = 0;       // first input stream; 0 when none
    int outputChannels = 0;      // first output stream; 0 when none
    double sampleRate = 0;       // nominal rate in Hz; 0 when unreadable

    const std::string& id() const noexcept { return uid; }
    // Devices the companion driver publishes for virtual channels.
    bool isVirtual() const noexcept;

    friend bool operator==(const AudioDeviceInfo&, const AudioDeviceInfo&) = default;
    std::size_t hash() const noexcept;
};

}  // namespace ostrel

template <>
struct std::hash<ostrel::AudioDeviceInfo> {
    std::size_t operator()(const ostrel::AudioDeviceInfo& d) const noexcept { return d.hash(); }
};
