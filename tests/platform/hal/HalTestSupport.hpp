#pragma once
// Small helpers for the audio system tests: a queue that runs its work when
// the test says so, a system clocked by the test, and driver bundles written
// on demand into scratch folders.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/hal/SimulatedSystem.hpp"
#include "platform/hal/Types.hpp"
#include "tests/platform/support/TempFolder.hpp"

namespace hal::testing {

// Collects posted work; run() drains it on the calling thread.
class ManualQueue {
public:
    Poster poster() {
        return [this](Task task) {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        };
    }
    std::size_t pending() const {
        std::lock_guard lock(mutex_);
        return tasks_.size();
    }
    std::size_t run() {
        std::vector<Task> tasks;
        {
            std::lock_guard lock(mutex_);
            tasks.swap(tasks_);
        }
        for (auto& task : tasks) task();
        return tasks.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

using velorin::test::TempFolder;
using velorin::test::writeText;

// Clocked by the test, with the given plug-in folder (none by default).
inline SimulatedSystemOptions manualOptions(const std::filesystem::path& pluginFolder = {}) {
    SimulatedSystemOptions options;
    options.clocking = Clocking::manual;
    options.pluginFolder = pluginFolder;
    return options;
}

// A property list with the given raw dictionary body.
inline std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           body + "</dict>\n</plist>\n";
}

inline std::string bundleBody(const std::string& identifier, const std::string& version = "1.0.0",
                              const std::string& shortVersion = "1.0") {
    return "\t<key>CFBundleIdentifier</key>\n\t<string>" + identifier +
           "</string>\n\t<key>CFBundleVersion</key>\n\t<string>" + version +
           "</string>\n\t<key>CFBundleShortVersionString</key>\n\t<string>" + shortVersion + "</string>\n";
}

// Writes "<folder>/<name>/Contents/Info.plist" and returns the bundle path.
inline std::filesystem::path writeBundle(const std::filesystem::path& folder, const std::string& identifier,
                                         const std::string& version = "1.0.0",
                                         const std::string& name = "Velorin.driver") {
    const auto bundle = folder / name;
    writeText(bundle / "Contents" / "Info.plist", plist(bundleBody(identifier, version)));
    return bundle;
}

inline PropertyAddress global(Selector selector) { return {selector, scope::global, kElementMain}; }

// Waits (wall time, at most 30 s) until the device has run `cycles` cycles
// of the simulated system; false when it has not.
inline bool waitForCycles(SimulatedSystem& sys, ObjectID device, std::uint64_t cycles) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (sys.cyclesRun(device) < cycles) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace hal::testing
