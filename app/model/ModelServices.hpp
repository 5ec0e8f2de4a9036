#pragma once
// What a GraphModel is built on. Every member has a default that the
// program uses; tests replace the scheduler, clock, settings and dialogs,
// the audio system (hal::system()), the privileged runner and the program
// list.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Ostrel/engine/AudioEngine.hpp"
#include "app/services/DriverInstaller.hpp"
#include "app/services/RunningApps.hpp"

namespace velorin {

class AppSettings;
class DialogService;
class MonotonicClock;
class ProgramWatch;
class PrivilegedRunner;
class Scheduler;

struct ModelServices {
    Scheduler* scheduler = nullptr;         // null: a QtScheduler of the model's own
    const MonotonicClock* clock = nullptr;  // null: the system's monotonic clock
    AppSettings* settings = nullptr;        // null: the application's settings
    DialogService* dialogs = nullptr;       // null: messages are not shown

    ostrel::AudioEngine::Options engine;  // default: the process-wide audio system

    // The driver installer. Unset: the default locations, the pkexec runner
    // and the audio system's plug-in reload.
    std::optional<DriverInstaller::Locations> installerLocations;
    std::shared_ptr<PrivilegedRunner> privilegedRunner;
    std::function<void()> reloadPlugins;

    // The running-program watch. Null: the system's process table.
    std::shared_ptr<ProgramWatch> programs;
    int programPollMs = RunningApps::kPollIntervalMs;  // <= 0: only explicit refreshes

    // The name of the audio system in use, shown as the last line of the
    // engine report; empty: no such line.
    std::string audioSystemName;
    // Whether the audio system's data thread runs with real-time
    // scheduling, asked at each start for that line; unset or none: the
    // line does not say.
    std::function<std::optional<bool>()> realTimeScheduling;
};

}  // namespace velorin
