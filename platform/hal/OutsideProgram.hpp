#pragma once
// Another program on the simulated system: it plays into and records from
// devices by UID, as an outside audio client would. Used to check that a
// virtual device carries audio between Velorin and other programs.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hal/SimulatedSystem.hpp"

namespace hal {

class OutsideProgram {
public:
    explicit OutsideProgram(SimulatedSystem& system) : system_(system) {}

    // Plays frames into the device's first output stream. False when no
    // device has the UID or it has no output.
    bool play(std::string_view uid, std::span<const float> interleaved) {
        return system_.playInto(system_.findDevice(uid), interleaved);
    }
    // Records the device's first input stream from now on.
    bool startRecording(std::string_view uid, std::size_t capacityFrames) {
        const ObjectID device = system_.findDevice(uid);
        if (device == kUnknownObject) return false;
        system_.captureInput(device, capacityFrames);
        return true;
    }
    // What has been recorded since the last call (interleaved).
    std::vector<float> takeRecording(std::string_view uid) {
        return system_.takeCapturedInput(system_.findDevice(uid));
    }

private:
    SimulatedSystem& system_;
};

}  // namespace hal
