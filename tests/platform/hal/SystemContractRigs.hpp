#pragma once
// The two systems the contract cases run against, each with stand-in
// hardware a case can add and take away: the simulated system in real-time
// clocking, and the PipeWire system on the executable's private server.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/hal/DriverBundle.hpp"
#include "platform/hal/SimulatedSystem.hpp"
#include "platform/hal/pipewire/PipeWireSystem.hpp"
#include "tests/platform/hal/HalTestSupport.hpp"
#include "tests/platform/hal/PrivatePipeWireServer.hpp"

namespace hal::testing {

// A system with stand-in hardware that a case can add and take away.
class Rig {
public:
    virtual ~Rig() = default;
    virtual System& system() = 0;
    // The new device's ID once the system lists it with its channels; 0 on failure.
    virtual ObjectID addDevice(const std::string& uid, const std::string& name, unsigned inputs, unsigned outputs) = 0;
    virtual bool removeDevice(const std::string& uid) = 0;
    virtual void reloadPlugins() = 0;

    // UIDs unique on a server shared by several rigs.
    std::string uid(const std::string& stem) { return stem + "-" + std::to_string(serial_++); }

    template <class T>
    T read(ObjectID object, PropertyAddress address, const PropertyValue& qualifier = {}) {
        PropertyValue value;
        EXPECT_EQ(system().getPropertyData(object, address, value, qualifier), status::ok) << fourCCText(address.selector);
        EXPECT_TRUE(std::holds_alternative<T>(value)) << fourCCText(address.selector);
        return std::holds_alternative<T>(value) ? std::get<T>(value) : T{};
    }
    ObjectID find(const std::string& uid) {
        return read<std::uint32_t>(kSystemObject, global(selector::translateUIDToDevice), uid);
    }
    ObjectID plugin() {
        return read<std::uint32_t>(kSystemObject, global(selector::translateBundleIDToPlugIn),
                                   std::string(driverBundleIdentifier()));
    }

    TempFolder plugins;

private:
    static inline std::atomic<int> serial_{0};
};

class SimulatedRig final : public Rig {
public:
    SimulatedRig() {
        SimulatedSystemOptions options;
        options.pluginFolder = plugins.path();
        sim = std::make_unique<SimulatedSystem>(options);
    }
    System& system() override { return *sim; }
    ObjectID addDevice(const std::string& uid, const std::string& name, unsigned inputs, unsigned outputs) override {
        SimulatedDeviceSpec spec;
        spec.uid = uid;
        spec.name = name;
        if (inputs > 0) spec.inputStreams = {inputs};
        if (outputs > 0) spec.outputStreams = {outputs};
        return sim->addDevice(spec);
    }
    bool removeDevice(const std::string& uid) override { return sim->removeDevice(sim->findDevice(uid)); }
    void reloadPlugins() override { sim->reloadPlugins(); }

    std::unique_ptr<SimulatedSystem> sim;
};

class PipeWireRig final : public Rig {
public:
    explicit PipeWireRig(PrivatePipeWireServer& server) : server_(server) {
        PipeWireSystemOptions options;
        options.pluginFolder = plugins.path();
        pw = std::make_unique<PipeWireSystem>(options);
    }
    ~PipeWireRig() override {
        const auto added = added_;
        for (const auto& uid : added) removeDevice(uid);
    }
    System& system() override { return *pw; }
    ObjectID addDevice(const std::string& uid, const std::string& name, unsigned inputs, unsigned outputs) override {
        // A null sink loops its playback back to its monitor: a duplex
        // stand-in has as many inputs as outputs.
        const char* mediaClass = inputs > 0 && outputs > 0 ? "Audio/Duplex" : inputs > 0 ? "Audio/Source/Virtual" : "Audio/Sink";
        if (!server_.createNode(uid, name, mediaClass, std::max(inputs, outputs))) return 0;
        added_.push_back(uid);
        return pw->waitForDevice(uid, inputs, outputs, kServerPatience);
    }
    bool removeDevice(const std::string& uid) override {
        std::erase(added_, uid);
        PropertyValue id;
        if (pw->getPropertyData(kSystemObject, global(selector::translateUIDToDevice), id, uid) != status::ok) return false;
        const std::uint32_t node = pw->nodeGlobalID(std::get<std::uint32_t>(id));
        if (node == 0 || !server_.destroyObject(node)) return false;
        return eventually([&] { return pw->nodeGlobalID(std::get<std::uint32_t>(id)) == 0; });
    }
    void reloadPlugins() override { pw->reloadPlugins(); }

    std::unique_ptr<PipeWireSystem> pw;

private:
    PrivatePipeWireServer& server_;
    std::vector<std::string> added_;
};

}  // namespace hal::testing
