// The audio-system operations the engine uses: the four callback operations
// and the device queries of an apply. The engine always runs on a
// SystemAudioBackend, which goes to the process-wide audio system.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "Ostrel/devices/AudioDeviceInfo.hpp"
#include "platform/hal/Types.hpp"

namespace ostrel {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // main thread. (handle, 0) on success; (none, status) otherwise, also
    // (none, 0) when the system reported success without a proc. `label`
    // names the callback for programs that list the system's audio objects.
    virtual std::pair<std::optional<std::uint64_t>, std::int32_t> createIOProc(std::uint32_t device,
                                                                               hal::IOProc block,
                                                                               const hal::ProcLabel& label = {}) = 0;
    // main thread. -1 for a handle this backend does not hold.
    virtual std::int32_t start(std::uint32_t device, std::uint64_t handle) = 0;
    // main thread. Returns when no call of the callback is in flight.
    virtual void stop(std::uint32_t device, std::uint64_t handle) = 0;
    // main thread. Returns when no call of the callback is in flight.
    virtual void destroyIOProc(std::uint32_t device, std::uint64_t handle) = 0;

    // main thread. The device queries of an apply.
    virtual std::optional<std::uint32_t> deviceID(const std::string& uid) = 0;
    virtual std::optional<AudioDeviceInfo> deviceInfo(std::uint32_t device) = 0;
    virtual int streamCount(std::uint32_t device, hal::Scope scope) = 0;
};

class SystemAudioBackend final : public AudioBackend {
public:
    std::pair<std::optional<std::uint64_t>, std::int32_t> createIOProc(std::uint32_t device, hal::IOProc block,
                                                                       const hal::ProcLabel& label = {}) override;
    std::int32_t start(std::uint32_t device, std::uint64_t handle) override;
    void stop(std::uint32_t device, std::uint64_t handle) override;
    void destroyIOProc(std::uint32_t device, std::uint64_t handle) override;

    std::optional<std::uint32_t> deviceID(const std::string& uid) override;
    std::optional<AudioDeviceInfo> deviceInfo(std::uint32_t device) override;
    int streamCount(std::uint32_t device, hal::Scope scope) override;

    // main thread. Handle → the system's proc ID; handles are never reused.
    const std::map<std::uint64_t, hal::IOProcID>& procs() const { return procs_; }
    std::uint64_t next() const { return next_; }

private:
    std::map<std::uint64_t, hal::IOProcID> procs_;
    std::uint64_t next_ = 1;
};

}  // namespace ostrel
