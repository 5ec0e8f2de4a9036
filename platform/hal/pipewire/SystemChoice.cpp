/*
 * Decides once at start which audio system the process uses, installs it and remembers the kind
 * for later display. The decision itself takes the environment value and the server probe as
 * arguments, so it can run without a real environment or server.
 */
#include "platform/hal/pipewire/SystemChoice.hpp"

#include <atomic>
#include <cstdlib>
#include <string_view>

#include "platform/hal/SimulatedSystem.hpp"
#include "platform/hal/pipewire/PipeWireSystem.hpp"

namespace hal {

namespace {
std::atomic<AudioSystemKind> installedKind{AudioSystemKind::simulated};

// A captureless wrapper that fixes the timeout, since chooseAudioSystem takes a plain function
// pointer without arguments.
bool answersWithinASecond() { return PipeWireSystem::serverAnswers(std::chrono::seconds(1)); }
}  // namespace

AudioSystemKind chooseAudioSystem(const char* environmentValue, bool (*serverAnswers)()) {
    const std::string_view asked = environmentValue ? environmentValue : "";
    if (asked == "pipewire") return AudioSystemKind::pipewire;
    if (asked == "simulated") return AudioSystemKind::simulated;
    return serverAnswers() ? AudioSystemKind::pipewire : AudioSystemKind::simulated;
}

AudioSystemKind installDefaultSystem() {
    const AudioSystemKind kind = chooseAudioSystem(std::getenv("VELORIN_AUDIO_SYSTEM"), answersWithinASecond);
    if (kind == AudioSystemKind::pipewire) {
        installSystem(std::make_shared<PipeWireSystem>());
    } else {
        SimulatedSystemOptions options;
        options.withDefaultDevices = true;
        installSystem(std::make_shared<SimulatedSystem>(std::move(options)));
    }
    // Stored only after the installation, so until then readers still see simulated.
    installedKind.store(kind);
    return kind;
}

AudioSystemKind installedSystemKind() { return installedKind.load(); }

std::string systemDisplayName(AudioSystemKind kind) {
    return kind == AudioSystemKind::pipewire ? "PipeWire" : "Simuliert";
}

std::string systemDisplayName() { return systemDisplayName(installedSystemKind()); }

std::optional<bool> installedSystemRealTime() {
    // Asks the installed object itself, not installedKind, so the answer also fits a system
    // installed by other means.
    if (auto* pipewire = dynamic_cast<PipeWireSystem*>(&system())) return pipewire->dataThreadRealTime();
    return std::nullopt;
}

}  // namespace hal
