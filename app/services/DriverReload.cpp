/*
 * Returns a callback that looks up the audio system when called, not when created.
 */
#include "app/services/DriverReload.hpp"

#include "platform/hal/SimulatedSystem.hpp"

namespace velorin {

std::function<void()> defaultPluginReload() {
    return [] {
        if (auto* simulated = dynamic_cast<hal::SimulatedSystem*>(&hal::system())) simulated->reloadPlugins();
    };
}

}  // namespace velorin
