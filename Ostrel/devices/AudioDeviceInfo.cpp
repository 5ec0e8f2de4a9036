/*
 * Tells virtual devices by their UID prefix and hashes the same six fields that the defaulted
 * equality compares, so equal values hash alike.
 */
#include "Ostrel/devices/AudioDeviceInfo.hpp"

#include "Ostrel/model/AudioNode.hpp"
#include "Ostrel/model/Hashing.hpp"

namespace ostrel {

bool AudioDeviceInfo::isVirtual() const noexcept { return uid.starts_with(virtualDeviceUIDPrefix); }

std::size_t AudioDeviceInfo::hash() const noexcept {
    Hasher h;
    h.word(deviceID);
    h.text(uid);
    h.text(name);
    // Widened with its sign first: -1 becomes 64 one bits.
    h.word(static_cast<std::uint64_t>(static_cast<std::int64_t>(inputChannels)));
    h.word(static_cast<std::uint64_t>(static_cast<std::int64_t>(outputChannels)));
    h.real(sampleRate);  // -0.0 hashes as 0.0, as they compare equal
    return h.value();
}

}  // namespace ostrel
