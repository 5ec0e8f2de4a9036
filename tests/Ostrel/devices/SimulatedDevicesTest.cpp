// The device layer on the simulated system: its default machine, and the
// device-list observation when devices come and go.
#include "Ostrel/devices/AudioDevices.hpp"
#include "Ostrel/devices/DeviceObservation.hpp"
#include "platform/hal/SimulatedSystem.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ostrel;

// Builds a simulated machine with manual clocking, either with its default devices or empty. The
// first test reads the default machine and checks that list, info and deviceID agree on each
// device. The second starts empty, adds and removes a device, and runs the queued notifications by
// hand after each step. In both, the system must be installed before the device functions are
// called.
std::shared_ptr<hal::SimulatedSystem> simulated(bool defaults) {
    hal::SimulatedSystemOptions o;
    o.clocking = hal::Clocking::manual;
    o.pluginFolder = "/nonexistent/velorin-test-plugins";
    o.withDefaultDevices = defaults;
    return std::make_shared<hal::SimulatedSystem>(o);
}

TEST(SimulatedDevices, DefaultMachineListsItsDevicesAndDefaults) {
    auto sys = simulated(true);
    hal::ScopedSystem installed(sys);
    const auto list = AudioDevices::list();
    ASSERT_EQ(list.size(), 3u);
    for (const auto& d : list) {
        EXPECT_FALSE(d.isVirtual());
        EXPECT_EQ(d.sampleRate, 48000);
        EXPECT_EQ(AudioDevices::deviceID(d.uid), d.deviceID);
        EXPECT_EQ(AudioDevices::info(d.deviceID), d);
    }
    // Both must hold before the optionals are dereferenced below, hence ASSERT.
    ASSERT_TRUE(AudioDevices::defaultInputUID());
    ASSERT_TRUE(AudioDevices::defaultOutputUID());
    const auto in = AudioDevices::info(*AudioDevices::deviceID(*AudioDevices::defaultInputUID()));
    const auto out = AudioDevices::info(*AudioDevices::deviceID(*AudioDevices::defaultOutputUID()));
    EXPECT_EQ(in->inputChannels, 1);
    EXPECT_EQ(out->outputChannels, 2);
}

TEST(SimulatedDevices, ObservationSeesDevicesComeAndGoUntilReleased) {
    auto sys = simulated(false);
    hal::ScopedSystem installed(sys);
    std::vector<hal::Task> queue;
    int changes = 0;
    auto observation =
        std::make_unique<DeviceObservation>([&](hal::Task t) { queue.push_back(std::move(t)); }, [&] { ++changes; });
    const auto run = [&] {
        // Taken out first, so a task that posts another one does not grow the vector being walked.
        auto tasks = std::move(queue);
        queue.clear();
        for (auto& t : tasks) t();
    };

    hal::SimulatedDeviceSpec spec;
    spec.uid = "usb";
    spec.name = "USB";
    spec.inputStreams = {1};
    const auto id = sys->addDevice(spec);
    run();
    // The number of notifications per change is left open; only an increase matters.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(AudioDevices::list().size(), 1u);

    const int before = changes;
    sys->removeDevice(id);
    run();
    EXPECT_GT(changes, before);
    EXPECT_TRUE(AudioDevices::list().empty());
    EXPECT_EQ(AudioDevices::defaultInputUID(), std::nullopt) << "no default input once it is gone";

    observation.reset();
    const int released = changes;
    sys->addDevice(spec);
    // Runs whatever was queued, so a late notification would show in the count.
    run();
    EXPECT_EQ(changes, released);
}

}  // namespace
