#pragma once
// The simulated audio system: the embedded default implementation of
// hal::System.
//
// Devices have a UID, a name, input and output streams, a nominal rate, a
// buffer size and an optional clock drift. A started device runs its procs
// once per buffer: in real-time clocking on its own thread, paced by the
// steady clock; in manual clocking only when a test calls step() or
// advance(), on the caller's thread. All procs of a device see the same
// input and their outputs are summed into the device's output.
//
// Hardware devices take their first input stream from a SignalSource.
// Loopback devices (the virtual devices the companion driver publishes)
// feed what was played into their first output stream back into their first
// input stream one buffer later. Outside programs play into and record from
// devices through OutsideProgram (see OutsideProgram.hpp).
//
// The companion driver is a plug-in object registered under the identifier
// of each loadable "*.driver" bundle in the plug-in folder; its 'VLmc'
// property takes "create" and "remove" command dictionaries: "create" (with
// "uid", "name" and "channels") publishes a loopback device of that many
// input and output channels, or renames and reshapes the one it already
// published under that UID (a hardware UID is refused); "remove" (with
// "uid") withdraws it, and is a no-op for a UID the plug-in did not publish.
// A driver that unloads (its bundle gone or changed at reloadPlugins())
// takes its devices with it.
//
// Any property read or write can be made to fail, and so can creating and
// starting I/O procs, so that callers' failure paths can be tested.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hal/DriverBundle.hpp"
#include "platform/hal/SignalSource.hpp"
#include "platform/hal/System.hpp"

namespace hal {

class SimulatedDevice;

struct SimulatedDeviceSpec {
    std::string uid;
    std::string name;
    std::vector<std::uint32_t> inputStreams;   // channel count per input stream
    std::vector<std::uint32_t> outputStreams;  // channel count per output stream
    double sampleRate = 48000;
    std::uint32_t bufferFrames = 512;
    double driftPPM = 0;    // positive: the device's clock runs fast
    bool loopback = false;  // first output stream comes back on the first input stream
};

enum class Clocking { realTime, manual };

// "/usr/local/lib/velorin/hal-plugins", or VELORIN_HAL_PLUGIN_DIR when set.
std::filesystem::path defaultPluginFolder();

struct SimulatedSystemOptions {
    Clocking clocking = Clocking::realTime;
    std::filesystem::path pluginFolder = defaultPluginFolder();
    bool withDefaultDevices = false;  // see addDefaultDevices()
};

// Which accesses an injected property failure affects.
enum FailOn : unsigned { failSize = 1, failRead = 2, failWrite = 4, failReads = failSize | failRead, failAll = 7 };

inline constexpr Scope kAnyScope = 0;

class SimulatedSystem final : public System {
public:
    explicit SimulatedSystem(SimulatedSystemOptions options = {});
    ~SimulatedSystem() override;  // stops every device
    SimulatedSystem(const SimulatedSystem&) = delete;
    SimulatedSystem& operator=(const SimulatedSystem&) = delete;

    // --- hal::System ---
    bool hasProperty(ObjectID object, const PropertyAddress& address) override;
    Status getPropertyDataSize(ObjectID object, const PropertyAddress& address, std::uint32_t& outSize,
                               const PropertyValue& qualifier = {}) override;
    Status getPropertyData(ObjectID object, const PropertyAddress& address, PropertyValue& out,
                           const PropertyValue& qualifier = {}) override;
    bool isPropertySettable(ObjectID object, const PropertyAddress& address) override;
    Status setPropertyData(ObjectID object, const PropertyAddress& address, const PropertyValue& value,
                           const PropertyValue& qualifier = {}) override;
    Status addPropertyListener(ObjectID object, const PropertyAddress& address, Poster queue,
                               PropertyListener listener, ListenerToken& outToken) override;
    Status removePropertyListener(ObjectID object, const PropertyAddress& address, ListenerToken token) override;
    Status createIOProc(ObjectID device, IOProc proc, IOProcID& outID) override;
    Status startDevice(ObjectID device, IOProcID proc) override;
    Status stopDevice(ObjectID device, IOProcID proc) override;
    Status destroyIOProc(ObjectID device, IOProcID proc) override;

    Clocking clocking() const { return options_.clocking; }

    // --- Devices (any thread; a device's own procs cannot remove it, since
    // removal waits for the device's cycle to end) ---

    // Adds a device and fires 'dev#'. When there is no default input (or
    // output) device yet and this non-loopback device has input (output)
    // channels, it becomes the default. 0 when the UID is empty or taken.
    ObjectID addDevice(SimulatedDeviceSpec spec);
    // Stops the device's procs, removes it and fires 'dev#'; a removed
    // default falls to the first remaining non-loopback device with
    // channels in that direction, or 0. False for an unknown ID, and from
    // inside a cycle of that device.
    bool removeDevice(ObjectID device);
    ObjectID findDevice(std::string_view uid) const;  // 0 when absent
    std::vector<ObjectID> deviceIDs() const;

    // A machine with a built-in microphone (mono, speech-like input), built-in
    // speakers (stereo) and a USB headset (mono microphone with quiet noise,
    // stereo output), all at 48000 Hz with 512-frame buffers; the microphone
    // and the speakers are the defaults.
    void addDefaultDevices();

    void setDefaultInputDevice(ObjectID device);   // 0: none; fires 'dIn '
    void setDefaultOutputDevice(ObjectID device);  // 0: none; fires 'dOut'
    void setDeviceName(ObjectID device, std::string name);                 // fires 'lnam'
    void setNominalSampleRate(ObjectID device, double rate);               // fires 'nsrt'
    void setStreams(ObjectID device, Scope scope, std::vector<std::uint32_t> channels);  // fires 'slay'
    void setDriftPPM(ObjectID device, double ppm);

    // --- Injected failures ---

    // Makes accesses of (object, selector, scope) return `status` until
    // cleared; kAnyScope matches every scope.
    void failProperty(ObjectID object, Selector selector, Scope scope, Status status, unsigned on = failReads);
    void clearPropertyFailure(ObjectID object, Selector selector, Scope scope);
    // createIOProc on the device returns `status`; a status of 0 means
    // "success without a proc ID".
    void failCreateIOProc(ObjectID device, Status status);
    void failStart(ObjectID device, Status status);
    void clearFailures();

    // --- Signals (main thread) ---

    // Input of the device's first input stream (hardware devices; loopback
    // devices ignore it). Silence when none is set.
    void setInputSource(ObjectID device, std::unique_ptr<SignalSource> source);
    // Keeps the device's first output (or input) stream in memory from now
    // on, up to `capacityFrames` frames not yet taken; later frames are
    // dropped until some are taken.
    void captureOutput(ObjectID device, std::size_t capacityFrames);
    void captureInput(ObjectID device, std::size_t capacityFrames);
    // Drains what has been captured so far (interleaved).
    std::vector<float> takeCapturedOutput(ObjectID device);
    std::vector<float> takeCapturedInput(ObjectID device);
    // Streams the first output stream into a float WAV file until
    // stopRecordingOutput or device removal.
    bool recordOutputToWav(ObjectID device, const std::filesystem::path& path);
    void stopRecordingOutput(ObjectID device);

    // Mixes frames into the device's first output stream over the coming
    // cycles (what an outside program plays into the device). False for an
    // unknown device or one without output.
    bool playInto(ObjectID device, std::span<const float> interleaved);
    std::size_t queuedPlayFrames(ObjectID device) const;

    // --- Clock ---

    // Manual clocking: runs `cycles` cycles of the device now, on the calling
    // thread. Returns how many ran (0 when the device is not running or the
    // clocking is real-time).
    std::uint64_t step(ObjectID device, std::uint64_t cycles = 1);
    // Manual clocking: advances the simulated time and runs every running
    // device's due cycles in time order (drift included). A device started
    // later begins at the simulated time of its start.
    void advance(std::chrono::nanoseconds duration);
    std::chrono::nanoseconds simulatedTime() const;
    std::uint64_t cyclesRun(ObjectID device) const;
    bool isRunning(ObjectID device) const;
    std::size_t procCount(ObjectID device) const;

    // --- Companion driver ---

    std::filesystem::path pluginFolder() const;
    void setPluginFolder(std::filesystem::path folder);  // then reloads
    // Rescans the plug-in folder: new bundles register, vanished ones
    // withdraw their plug-in object and its devices.
    void reloadPlugins();
    ObjectID pluginObject(std::string_view bundleID) const;  // 0 when none
    // Every 'VLmc' command that reached a plug-in, in order, as it arrived.
    std::vector<CommandDictionary> receivedCommands() const;
    // Devices the plug-in published, in order of publication.
    std::vector<ObjectID> pluginDevices(ObjectID plugin) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    SimulatedSystemOptions options_;
};

}  // namespace hal
