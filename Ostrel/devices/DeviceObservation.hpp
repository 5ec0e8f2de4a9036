// A live registration of a device-list listener on the audio system's
// system object. Registered from construction to destruction.
#pragma once

#include <functional>

#include "platform/hal/System.hpp"

namespace ostrel {

class DeviceObservation final {
public:
    // main thread. onChange runs on `queue` whenever the device list changes
    // (the changed addresses are not looked at).
    DeviceObservation(hal::Poster queue, std::function<void()> onChange);
    // main thread. Removes the listener; onChange is not called afterwards.
    ~DeviceObservation();
    DeviceObservation(const DeviceObservation&) = delete;
    DeviceObservation& operator=(const DeviceObservation&) = delete;

    const hal::Poster& queue() const { return queue_; }
    const hal::PropertyListener& block() const { return block_; }
    const hal::PropertyAddress& address() const { return address_; }

private:
    hal::Poster queue_;
    hal::PropertyListener block_;
    hal::PropertyAddress address_;
    // The system the listener went to, so it is removed from that one.
    hal::System* system_;
    hal::ListenerToken token_ = 0;
};

}  // namespace ostrel
