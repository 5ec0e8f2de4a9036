#pragma once
// What the device sections of a hardware card offer: the devices that suit
// the card's direction, the devices that can still be added as fallbacks,
// whether a fallback is plugged in, and the texts that carry device names.
#include <vector>

#include <QString>

#include "Ostrel/devices/AudioDeviceInfo.hpp"
#include "Ostrel/model/AudioNode.hpp"

namespace velorin {

// In the order of `devices`: input cards take devices with inputs, output
// cards devices with outputs, a card with both directions every device.
std::vector<ostrel::AudioDeviceInfo> deviceOptions(const std::vector<ostrel::AudioDeviceInfo>& devices,
                                                   ostrel::NodeDirection direction);
// Devices that are neither the card's own nor already in its list, with
// inputs for an input card and outputs otherwise.
std::vector<ostrel::AudioDeviceInfo> fallbackCandidates(const ostrel::AudioNode& card,
                                                        const std::vector<ostrel::AudioDeviceInfo>& devices);
bool isConnected(const ostrel::DeviceRef& device, const std::vector<ostrel::AudioDeviceInfo>& devices);

// "name (n ein / m aus)", one substitution for all three parts.
QString deviceOptionText(const ostrel::AudioDeviceInfo& device);
QString restoreDeviceText(const QString& name);

}  // namespace velorin
