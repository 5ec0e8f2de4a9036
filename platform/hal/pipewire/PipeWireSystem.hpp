#pragma once
// The audio system on a PipeWire server: one more implementation of
// hal::System, for real audio on a Linux desktop.
//
// Devices are the server's audio nodes (sinks, sources, virtual sources,
// duplex nodes). UID = node.name; name = node.description, else node.nick,
// else node.name. A device's input channels are the node's capture ports
// (a source's outputs), its output channels the node's playback ports (a
// sink's inputs); one stream per direction. The nominal rate is the graph
// clock's, the buffer size its quantum. Defaults come from the server's
// "default" metadata. Nodes appearing and going fire 'dev#' on the system
// object; their ports arriving fire 'slay' on the device.
//
// Each I/O proc is a filter node of its own in the server, linked to the
// device's ports while started: its inputs take the device's capture, its
// outputs feed the device's playback (summed there with every other
// client). The proc runs on the client's real-time data thread with
// interleaved buffers of the device's channel counts. start, stop and
// destroy are synchronous; stop and destroy wait for a call in flight
// (only mark it from inside the proc itself).
//
// The companion driver's plug-in object exists while a loadable driver
// bundle lies in the plug-in folder (looked at again on every bundle
// look-up). Its 'VLmc' "create" makes a null-audio-sink node in the server
// with the UID as node.name: what is played into it (its playback ports,
// the device's output) is what its monitor ports carry (the device's
// input), which any program can record. "remove" destroys it. The nodes
// belong to this client, so they end when Velorin ends.
//
// Failures of the server are statuses: without a connection every device
// call fails and the device list is empty; a lost connection is retried
// every second and the device list follows what the server then shows.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/hal/System.hpp"

namespace hal {

struct PipeWireSystemOptions {
    std::filesystem::path pluginFolder;  // empty: defaultPluginFolder()
    std::chrono::milliseconds connectTimeout{1000};
    std::string clientName = "Velorin";
};

class PipeWireSystem final : public System {
public:
    // Connects at once; when no server answers within the timeout the
    // system still exists, disconnected, and keeps trying (see connected()).
    explicit PipeWireSystem(PipeWireSystemOptions options = {});
    ~PipeWireSystem() override;  // destroys every proc and virtual device, then disconnects
    PipeWireSystem(const PipeWireSystem&) = delete;
    PipeWireSystem& operator=(const PipeWireSystem&) = delete;

    // Whether a PipeWire server answers within `timeout` (any thread).
    static bool serverAnswers(std::chrono::milliseconds timeout);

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
    // The filter node is named after the label (FilterNodeNames.hpp).
    Status createIOProc(ObjectID device, IOProc proc, IOProcID& outID, const ProcLabel& label) override;
    Status startDevice(ObjectID device, IOProcID proc) override;
    Status stopDevice(ObjectID device, IOProcID proc) override;
    Status destroyIOProc(ObjectID device, IOProcID proc) override;

    // --- Beyond the interface (any thread) ---

    bool connected() const;
    // Whether the thread that runs the audio callbacks got real-time
    // scheduling.
    bool dataThreadRealTime() const;
    // Blocks until the server has told this client everything it had when
    // called (a round trip), or the timeout passes. False on timeout or
    // without a connection.
    bool sync(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The device of a UID, waiting up to `timeout` for it to appear with
    // at least the given channel counts. 0 when it does not.
    ObjectID waitForDevice(std::string_view uid, std::uint32_t inputs, std::uint32_t outputs,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The server's global id of a device's node, 0 when unknown.
    std::uint32_t nodeGlobalID(ObjectID device) const;
    // Rescans the plug-in folder (also done by every bundle look-up).
    void reloadPlugins();
    ObjectID pluginObject(std::string_view bundleID);  // 0 when none

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace hal
