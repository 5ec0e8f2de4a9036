#pragma once
// Assistive technology sees a fader as one adjustable element "Lautstärke"
// whose value is the gain text and whose increase and decrease actions step
// by 1 dB.
namespace velorin {

void installFaderAccessibility();

}  // namespace velorin
