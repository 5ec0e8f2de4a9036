/*
 * Compares two device lists by the sets of their non-virtual UIDs: going from A, B to B, A, A is
 * no change, replacing A with C is one.
 */
#include "Ostrel/devices/DeviceChange.hpp"

#include "Ostrel/model/AudioNode.hpp"

namespace ostrel::DeviceChange {

std::set<std::string> physicalUIDs(const std::vector<std::string>& uids) {
    std::set<std::string> physical;
    for (const auto& uid : uids) {
        if (!uid.starts_with(virtualDeviceUIDPrefix)) physical.insert(uid);
    }
    return physical;
}

bool hasChanged(const std::vector<std::string>& oldUIDs, const std::vector<std::string>& newUIDs) {
    return physicalUIDs(oldUIDs) != physicalUIDs(newUIDs);
}

}  // namespace ostrel::DeviceChange
