/*
 * Selects devices for the inspector's lists by channel count and uid, and builds the translated
 * texts for them. The functions keep no state, and the lists follow the order of the given
 * devices.
 */
#include "app/inspector/DeviceChoice.hpp"

#include <algorithm>

#include <QCoreApplication>

namespace velorin {

using ostrel::AudioDeviceInfo;
using ostrel::NodeDirection;

std::vector<AudioDeviceInfo> deviceOptions(const std::vector<AudioDeviceInfo>& devices, NodeDirection direction) {
    std::vector<AudioDeviceInfo> out;
    for (const AudioDeviceInfo& d : devices) {
        // A device with 2 inputs and 0 outputs is offered for input and skipped for output; one
        // with both appears in either list.
        if (direction == NodeDirection::input && d.inputChannels <= 0) continue;
        if (direction == NodeDirection::output && d.outputChannels <= 0) continue;
        out.push_back(d);
    }
    return out;
}

std::vector<AudioDeviceInfo> fallbackCandidates(const ostrel::AudioNode& card,
                                                const std::vector<AudioDeviceInfo>& devices) {
    std::vector<AudioDeviceInfo> out;
    for (const AudioDeviceInfo& d : devices) {
        // The card's own device and the fallbacks it already has are left out by uid, so this list
        // offers neither again.
        if (card.deviceUID && *card.deviceUID == d.uid) continue;
        if (std::any_of(card.fallbackDevices.begin(), card.fallbackDevices.end(),
                        [&](const ostrel::DeviceRef& f) { return f.uid == d.uid; }))
            continue;
        const bool suits = card.direction == NodeDirection::input ? d.inputChannels > 0 : d.outputChannels > 0;
        if (suits) out.push_back(d);
    }
    return out;
}

bool isConnected(const ostrel::DeviceRef& device, const std::vector<AudioDeviceInfo>& devices) {
    return std::any_of(devices.begin(), devices.end(), [&](const AudioDeviceInfo& d) { return d.uid == device.uid; });
}

QString deviceOptionText(const AudioDeviceInfo& device) {
    // One arg call fills all three places, so a "%2" within a device name stays as it is.
    return QCoreApplication::translate("DeviceSections", "%1 (%2 ein / %3 aus)")
        .arg(QString::fromStdString(device.name), QString::number(device.inputChannels),
             QString::number(device.outputChannels));
}

QString restoreDeviceText(const QString& name) {
    return QCoreApplication::translate("DeviceSections", "Zuletzt genutztes Gerät wiederherstellen: %1").arg(name);
}

}  // namespace velorin
