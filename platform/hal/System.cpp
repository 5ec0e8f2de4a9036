/*
 * Holds the one process-wide audio system behind a mutex, building the simulated one when it is
 * first asked for and none is installed, and turns four-character codes into text.
 */
#include "platform/hal/System.hpp"

#include <mutex>

#include "platform/hal/SimulatedSystem.hpp"

namespace hal {

namespace {
std::mutex& installMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<System>& installed() {
    // Built on the first call, so it also works during the static initialisation of other files.
    static std::shared_ptr<System> current;
    return current;
}
}  // namespace

std::string fourCCText(std::uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((code >> shift) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

System& system() {
    std::lock_guard lock(installMutex());
    auto& current = installed();
    if (!current) {
        SimulatedSystemOptions options;
        options.withDefaultDevices = true;
        current = std::make_shared<SimulatedSystem>(std::move(options));
    }
    return *current;
}

std::shared_ptr<System> installSystem(std::shared_ptr<System> next) {
    std::lock_guard lock(installMutex());
    auto previous = std::move(installed());
    installed() = std::move(next);
    return previous;
}

}  // namespace hal
