/*
 * Registers a device-list listener in the constructor, keeps the token it gets and hands it back
 * in the destructor, which skips the call when the token is 0.
 */
#include "Ostrel/devices/DeviceObservation.hpp"

#include <utility>

namespace ostrel {

DeviceObservation::DeviceObservation(hal::Poster queue, std::function<void()> onChange)
    : queue_(std::move(queue)),
      block_([notify = std::move(onChange)](std::span<const hal::PropertyAddress>) {
          // An empty onChange is allowed; a notification then does nothing.
          if (notify) notify();
      }),
      address_{hal::selector::devices, hal::scope::global, hal::kElementMain},
      system_(&hal::system()) {
    // A refused registration leaves token_ 0; there is nothing else to do.
    (void)system_->addPropertyListener(hal::kSystemObject, address_, queue_, block_, token_);
}

DeviceObservation::~DeviceObservation() {
    if (token_ != 0) (void)system_->removePropertyListener(hal::kSystemObject, address_, token_);
}

}  // namespace ostrel
