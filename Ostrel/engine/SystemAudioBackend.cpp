/*
 * Hands audio calls to the platform layer and keeps a table from its own counting handles to the
 * procs that layer creates. A handle returned at creation is the key that start, stop and destroy
 * look up, while the device queries go straight to AudioDevices and leave the table alone.
 */
#include "Ostrel/engine/AudioBackend.hpp"

#include "Ostrel/devices/AudioDevices.hpp"
#include "platform/hal/System.hpp"

namespace ostrel {

std::pair<std::optional<std::uint64_t>, std::int32_t> SystemAudioBackend::createIOProc(std::uint32_t device,
                                                                                       hal::IOProc block,
                                                                                       const hal::ProcLabel& label) {
    hal::IOProcID proc = 0;
    const hal::Status status = hal::system().createIOProc(device, std::move(block), proc, label);
    // An ok status with a zero proc also counts as failure, so callers must test the handle and
    // not the status.
    if (status != hal::status::ok || proc == 0) return {std::nullopt, status};
    const std::uint64_t handle = next_++;
    procs_[handle] = proc;
    return {handle, 0};
}

std::int32_t SystemAudioBackend::start(std::uint32_t device, std::uint64_t handle) {
    const auto it = procs_.find(handle);
    // An unknown or already destroyed handle gives -1 without reaching the device.
    if (it == procs_.end()) return -1;
    return hal::system().startDevice(device, it->second);
}

void SystemAudioBackend::stop(std::uint32_t device, std::uint64_t handle) {
    const auto it = procs_.find(handle);
    if (it == procs_.end()) return;
    (void)hal::system().stopDevice(device, it->second);
}

void SystemAudioBackend::destroyIOProc(std::uint32_t device, std::uint64_t handle) {
    const auto it = procs_.find(handle);
    if (it == procs_.end()) return;
    const hal::IOProcID proc = it->second;
    // The entry goes whatever the platform call returns, so a second destroy of the handle ends at
    // the lookup.
    procs_.erase(it);
    (void)hal::system().destroyIOProc(device, proc);
}

std::optional<std::uint32_t> SystemAudioBackend::deviceID(const std::string& uid) {
    return AudioDevices::deviceID(uid);
}

std::optional<AudioDeviceInfo> SystemAudioBackend::deviceInfo(std::uint32_t device) {
    return AudioDevices::info(device);
}

int SystemAudioBackend::streamCount(std::uint32_t device, hal::Scope scope) {
    return AudioDevices::streamCount(device, scope);
}

}  // namespace ostrel
