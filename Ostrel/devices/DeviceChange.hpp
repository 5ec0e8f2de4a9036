// Whether a new device list differs from the previous one in a way that
// matters to a running engine. Virtual devices are ignored: the program
// makes them appear and disappear itself.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace ostrel::DeviceChange {

// any thread. The UIDs that do not name a virtual device.
std::set<std::string> physicalUIDs(const std::vector<std::string>& uids);
// any thread. Order and duplicates do not matter.
bool hasChanged(const std::vector<std::string>& oldUIDs, const std::vector<std::string>& newUIDs);

}  // namespace ostrel::DeviceChange
