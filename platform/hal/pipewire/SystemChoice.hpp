#pragma once
// The choice of the process-wide audio system: "VELORIN_AUDIO_SYSTEM" set to
// "pipewire" or "simulated" decides; unset (or anything else), the PipeWire
// system runs when a server answers within one second, the simulated one
// (with its default devices) otherwise.

#include <optional>
#include <string>

namespace hal {

enum class AudioSystemKind { simulated, pipewire };

// Main thread, at start. Installs the chosen system and returns which one.
AudioSystemKind installDefaultSystem();

// What the environment asks for; `serverAnswers` is only consulted when it
// asks for nothing in particular.
AudioSystemKind chooseAudioSystem(const char* environmentValue, bool (*serverAnswers)());

// The kind of the system installed by installDefaultSystem (simulated
// before it has run).
AudioSystemKind installedSystemKind();

// The name the status and the diagnostics show: "PipeWire" or "Simuliert".
std::string systemDisplayName(AudioSystemKind kind);
std::string systemDisplayName();

// Main thread. Whether the installed system's audio thread runs with
// real-time scheduling; none for the simulated system, whose devices keep
// their own time.
std::optional<bool> installedSystemRealTime();

}  // namespace hal
