#include "app/services/DriverReload.hpp"

#if defined(VELORIN_WITH_HAL)
#include "platform/hal/SimulatedSystem.hpp"
#endif

namespace velorin {

std::function<void()> defaultPluginReload() {
#if defined(VELORIN_WITH_HAL)
    return [] {
        if (auto* simulated = dynamic_cast<hal::SimulatedSystem*>(&hal::system())) simulated->reloadPlugins();
    };
#else
    return {};
#endif
}

}  // namespace velorin
