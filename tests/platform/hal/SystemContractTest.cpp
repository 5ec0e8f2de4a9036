// The contract every audio system keeps, as one table of cases run against
// the simulated system (real-time clocking) and against the PipeWire
// system on a private server with null-sink nodes as its hardware.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/hal/DriverBundle.hpp"
#include "tests/platform/hal/SystemContractRigs.hpp"

namespace hal {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::global;
using testing::ManualQueue;
using testing::PipeWireRig;
using testing::Rig;
using testing::SimulatedRig;

// Each case is a plain function that gets a rig, adds devices through it and then checks what the
// rig's System answers. The table near the end is crossed with the values of this enum, so every
// row runs once against each kind of system, with a rig built for that one run. Notifications and
// audio callbacks may come from other threads and later than the call that caused them, so cases
// count them in atomics and wait with eventually. Where a case checks at once, without waiting,
// the contract is that the effect is complete when the call returns.
enum class Kind { simulated, pipewire };

// One row of the table. The name becomes part of the gtest name, so it must be unique and use only
// letters, digits and underscores. A plain function pointer cannot carry captures, so all a case
// knows comes through the rig.
struct Case {
    const char* name;
    void (*run)(Rig&);
};

// --- Cases -----------------------------------------------------------------------

void listsDevicesWithTheirProperties(Rig& r) {
    // Keep the strings r.uid returns: the lookups and UID comparisons below must use exactly what
    // the devices were added with.
    const std::string micUID = r.uid("contract-mic"), spkUID = r.uid("contract-speakers");
    const ObjectID mic = r.addDevice(micUID, "Contract Microphone", 1, 0);
    const ObjectID spk = r.addDevice(spkUID, "Contract Speakers", 0, 2);
    ASSERT_NE(mic, 0u);
    ASSERT_NE(spk, 0u);
    System& s = r.system();
    // The list is checked for membership, not for equality, so a system may show devices that this
    // case did not add.
    const auto devices = r.read<ObjectIDList>(kSystemObject, global(selector::devices));
    EXPECT_NE(std::find(devices.begin(), devices.end(), mic), devices.end());
    EXPECT_NE(std::find(devices.begin(), devices.end(), spk), devices.end());
    EXPECT_EQ(r.find(spkUID), spk);
    EXPECT_EQ(r.find("nobody-has-this"), 0u);
    PropertyValue value;
    // Asking for the translation with a value nobody filled in is a size error. That differs from
    // a UID nobody has, for which the lookup above gives object 0.
    EXPECT_EQ(s.getPropertyData(kSystemObject, global(selector::translateUIDToDevice), value), status::badPropertySize);

    EXPECT_EQ(r.read<std::string>(mic, global(selector::deviceUID)), micUID);
    EXPECT_EQ(r.read<std::string>(mic, global(selector::name)), "Contract Microphone");
    // The configuration is read per scope and has one entry per buffer. The one-channel microphone
    // gives {1} on input and an empty list on output, not {0}; the stereo speakers give {2}, one
    // interleaved buffer, not {1, 1}.
    EXPECT_EQ(r.read<StreamConfiguration>(mic, {selector::streamConfiguration, scope::input}).bufferChannels,
              std::vector<std::uint32_t>{1});
    EXPECT_EQ(r.read<StreamConfiguration>(mic, {selector::streamConfiguration, scope::output}).bufferChannels,
              std::vector<std::uint32_t>{});
    EXPECT_EQ(r.read<StreamConfiguration>(spk, {selector::streamConfiguration, scope::output}).bufferChannels,
              std::vector<std::uint32_t>{2});
    EXPECT_EQ(r.read<double>(spk, global(selector::nominalSampleRate)), 48000.0);
    EXPECT_GT(r.read<std::uint32_t>(spk, global(selector::bufferFrameSize)), 0u);

    std::uint32_t size = 0;
    EXPECT_EQ(s.getPropertyDataSize(kSystemObject, global(selector::devices), size), status::ok);
    // An object ID takes 4 bytes, so three devices make 12. The count comes from the list read
    // above, so no device may be added or removed between that read and this size query.
    EXPECT_EQ(size, 4 * devices.size());
    EXPECT_EQ(s.getPropertyDataSize(spk, {selector::streamConfiguration, scope::output}, size), status::ok);
    // The argument counts buffers, not channels: the speakers have one buffer of two channels,
    // hence 1.
    EXPECT_EQ(size, streamConfigurationSize(1));
    EXPECT_EQ(s.getPropertyDataSize(spk, global(selector::deviceUID), size), status::ok);
    // A string property reports the size of a reference, whatever the length of its text.
    EXPECT_EQ(size, kReferenceSize);
    EXPECT_TRUE(s.hasProperty(spk, global(selector::name)));
    EXPECT_TRUE(s.hasProperty(kSystemObject, global(selector::translateUIDToDevice)));
    // The command property belongs to the driver plug-in object, so a device must deny having it.
    EXPECT_FALSE(s.hasProperty(spk, global(selector::driverCommand)));
}

// Tells the kinds of failure apart: an object that does not exist, an address the object does not
// have, and a property that exists but cannot be written. Callers can branch on these codes, so a
// system may not swap one for another.
void unknownObjectsAndAddressesFail(Rig& r) {
    const ObjectID spk = r.addDevice(r.uid("contract-out"), "Out", 0, 2);
    ASSERT_NE(spk, 0u);
    System& s = r.system();
    // Preset to 7 so that the check after the four failing reads can prove that none of them
    // touched it.
    PropertyValue value = std::uint32_t(7);
    EXPECT_EQ(s.getPropertyData(999999, global(selector::deviceUID), value), status::badObject);
    EXPECT_EQ(s.getPropertyData(spk, global(fourCC("zzzz")), value), status::unknownProperty);
    // Selector, scope and element must all fit. The stream configuration exists for input and
    // output but not for the global scope, and the UID exists on the main element but not on
    // element 3.
    EXPECT_EQ(s.getPropertyData(spk, {selector::streamConfiguration, scope::global}, value), status::unknownProperty);
    EXPECT_EQ(s.getPropertyData(spk, {selector::deviceUID, scope::global, 3}, value), status::unknownProperty);
    EXPECT_EQ(std::get<std::uint32_t>(value), 7u) << "a failed read leaves the value alone";
    EXPECT_FALSE(s.hasProperty(999999, global(selector::name)));
    // The UID is a known property, so writing it is an illegal operation and not an unknown
    // property.
    EXPECT_EQ(s.setPropertyData(spk, global(selector::deviceUID), std::string("x")), status::illegalOperation);
    ListenerToken token = 0;
    EXPECT_EQ(s.addPropertyListener(999999, global(selector::name), {}, [](auto) {}, token), status::badObject);
    // The empty third argument, the queue, is allowed, as other cases use it with success. What is
    // refused here is the empty callback in the fourth.
    EXPECT_NE(s.addPropertyListener(kSystemObject, global(selector::devices), {}, {}, token), status::ok);
}

// Follows one listener through a plug, an unplug and its own removal. The manual queue separates
// the moment a notification is posted from the moment it runs, which lets the case step in between
// the two.
void deviceListListenersRunOnTheirQueue(Rig& r) {
    System& s = r.system();
    ManualQueue queue;
    std::atomic<int> calls{0};
    // No lock is needed as long as the callback runs only inside queue.run(), on this thread. The
    // zero-calls check below guards that assumption.
    std::vector<PropertyAddress> seen;
    ListenerToken token = 0;
    ASSERT_EQ(s.addPropertyListener(kSystemObject, global(selector::devices), queue.poster(),
                                    [&](std::span<const PropertyAddress> changed) {
                                        ++calls;
                                        seen.assign(changed.begin(), changed.end());
                                    },
                                    token),
              status::ok);
    const std::string uid = r.uid("contract-plug");
    ASSERT_NE(r.addDevice(uid, "Plugged", 0, 2), 0u);
    // The notification may be posted after addDevice has returned, so wait for it before looking
    // at the counter.
    ASSERT_TRUE(eventually([&] { return queue.pending() > 0; }));
    EXPECT_EQ(calls.load(), 0) << "nothing runs before the queue does";
    queue.run();
    // At least one call, not exactly one: a system may report a single plug in several
    // notifications.
    EXPECT_GE(calls.load(), 1);
    EXPECT_NE(std::find(seen.begin(), seen.end(), global(selector::devices)), seen.end());

    // Later checks compare with a remembered count, because the number of calls per change is not
    // fixed.
    const int before = calls.load();
    ASSERT_TRUE(r.removeDevice(uid));
    ASSERT_TRUE(eventually([&] { return queue.pending() > 0; }));
    queue.run();
    EXPECT_GT(calls.load(), before);

    // A removed listener hears nothing, not even what was queued before.
    ASSERT_NE(r.addDevice(r.uid("contract-late"), "Late", 0, 2), 0u);
    // Makes sure a notification is already waiting in the queue. Without it the removal below
    // would prove nothing about work queued earlier.
    ASSERT_TRUE(eventually([&] { return queue.pending() > 0; }));
    // Token and address must both match. These two refused attempts must also leave the listener
    // registered, otherwise the correct removal that follows could not return ok.
    EXPECT_NE(s.removePropertyListener(kSystemObject, global(selector::devices), token + 1), status::ok);
    EXPECT_NE(s.removePropertyListener(kSystemObject, global(selector::defaultOutputDevice), token), status::ok);
    EXPECT_EQ(s.removePropertyListener(kSystemObject, global(selector::devices), token), status::ok);
    const int atRemoval = calls.load();
    // The queued work still runs here, but it has to notice that its listener is gone and not call
    // it.
    queue.run();
    EXPECT_EQ(calls.load(), atRemoval);
    EXPECT_NE(s.removePropertyListener(kSystemObject, global(selector::devices), token), status::ok);
}

// Walks a proc through create, start, stop, start again and destroy. Stop and destroy are
// synchronous: once either returns, no further call may come, so a caller may then free what the
// proc uses.
void procRunsOnlyWhileStarted(Rig& r) {
    const ObjectID device = r.addDevice(r.uid("contract-duplex"), "Duplex", 2, 2);
    ASSERT_NE(device, 0u);
    System& s = r.system();
    std::atomic<int> calls{0};
    // A lifetime probe: the proc captures a copy, so the use count shows from outside whether the
    // system still holds the function.
    auto token = std::make_shared<int>(0);
    IOProcID proc = 0;
    ASSERT_EQ(s.createIOProc(device, [&calls, token](const IOTimeStamp&, const AudioBufferList&, AudioBufferList&) {
        ++calls;
    }, proc), status::ok);
    ASSERT_NE(proc, 0u);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls.load(), 0) << "a created proc does not run until started";

    ASSERT_EQ(s.startDevice(device, proc), status::ok);
    ASSERT_TRUE(eventually([&] { return calls.load() >= 5; }));
    ASSERT_EQ(s.stopDevice(device, proc), status::ok);
    const int afterStop = calls.load();
    // That nothing happens can only be shown by waiting, so the case gives the device 50 ms in
    // which a stray call would raise the counter.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls.load(), afterStop) << "no call after stop returned";

    ASSERT_EQ(s.startDevice(device, proc), status::ok);
    EXPECT_TRUE(eventually([&] { return calls.load() >= afterStop + 5; })) << "a stopped proc starts again";
    // One reference is the local variable, the other is the capture. A count of 3 would mean the
    // system keeps a second copy of the proc function.
    EXPECT_EQ(token.use_count(), 2);
    // The proc is still running here, so destroy has to stop it as well; callers need no stop call
    // first.
    ASSERT_EQ(s.destroyIOProc(device, proc), status::ok);
    EXPECT_EQ(token.use_count(), 1) << "destroy released the proc function";
    const int afterDestroy = calls.load();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls.load(), afterDestroy);
    EXPECT_NE(s.startDevice(device, proc), status::ok) << "a destroyed proc is gone";
}

// Runs a duplex device and an output-only device side by side, records the buffers their procs
// receive and compares them with the channels each device was added with. It also checks that
// output buffers arrive zeroed.
void buffersFollowTheDevice(Rig& r) {
    struct Shape {
        // The counts start at 99, which neither device can deliver, so a later 0 or 1 was really
        // written by the proc.
        std::atomic<std::uint32_t> inCount{99}, inChannels{0}, outCount{99}, outChannels{0};
        std::atomic<bool> sameFrames{true}, outputZeroed{true};
        std::atomic<int> calls{0};
    };
    auto record = [](Shape& shape) {
        // The proc holds a reference to the caller's Shape, so the Shape has to outlive the proc.
        // That is why both procs are destroyed before the results are read.
        return [&shape](const IOTimeStamp&, const AudioBufferList& in, AudioBufferList& out) {
            shape.inCount = in.count;
            shape.outCount = out.count;
            // A device without input has a count of 0, and then buffers[0] must not be touched.
            if (in.count > 0) shape.inChannels = in.buffers[0].channels;
            if (out.count > 0) {
                AudioBuffer& b = out.buffers[0];
                shape.outChannels = b.channels;
                // Bytes divided by channels stands for the frame count, since samples on both
                // sides are 4 bytes. With 512 stereo frames each side gives 4096 / 2 = 2048.
                if (in.count > 0 && in.buffers[0].byteSize / in.buffers[0].channels != b.byteSize / b.channels)
                    shape.sameFrames = false;
                for (std::uint32_t i = 0; i < b.byteSize / 4; ++i) {
                    if (b.data[i] != 0.0f) shape.outputZeroed = false;
                    b.data[i] = 0.5f;  // left behind; the next call must not see it
                }
            }
            // Counted last, so a thread that sees the fourth call also sees the fields that call
            // recorded.
            ++shape.calls;
        };
    };
    System& s = r.system();
    const ObjectID duplex = r.addDevice(r.uid("contract-shape"), "Shape", 2, 2);
    const ObjectID speakers = r.addDevice(r.uid("contract-shape-out"), "Shape Out", 0, 2);
    ASSERT_NE(duplex, 0u);
    ASSERT_NE(speakers, 0u);
    Shape both, outOnly;
    IOProcID a = 0, b = 0;
    ASSERT_EQ(s.createIOProc(duplex, record(both), a), status::ok);
    ASSERT_EQ(s.createIOProc(speakers, record(outOnly), b), status::ok);
    ASSERT_EQ(s.startDevice(duplex, a), status::ok);
    ASSERT_EQ(s.startDevice(speakers, b), status::ok);
    // The zeroing check needs at least two calls, as only from the second on could the 0.5 written
    // by an earlier call show up. Four leave some room.
    ASSERT_TRUE(eventually([&] { return both.calls.load() >= 4 && outOnly.calls.load() >= 4; }));
    s.destroyIOProc(duplex, a);
    s.destroyIOProc(speakers, b);
    EXPECT_EQ(both.inCount.load(), 1u);
    EXPECT_EQ(both.inChannels.load(), 2u);
    EXPECT_EQ(both.outCount.load(), 1u);
    EXPECT_EQ(both.outChannels.load(), 2u);
    EXPECT_TRUE(both.sameFrames.load());
    EXPECT_TRUE(both.outputZeroed.load());
    EXPECT_TRUE(outOnly.outputZeroed.load());
    EXPECT_EQ(outOnly.inCount.load(), 0u) << "a device without input delivers no input buffer";
    EXPECT_EQ(outOnly.outChannels.load(), 2u);
}

// An unknown device must give exactly badDevice in all four proc calls. An unknown proc on a real
// device only has to fail, because the contract does not fix the code for that.
void unknownDevicesAndProcsAreRefused(Rig& r) {
    System& s = r.system();
    const ObjectID device = r.addDevice(r.uid("contract-refuse"), "Refuse", 0, 2);
    ASSERT_NE(device, 0u);
    IOProcID id = 0;
    EXPECT_EQ(s.createIOProc(999999, [](auto&, auto&, auto&) {}, id), status::badDevice);
    EXPECT_EQ(s.startDevice(999999, 1), status::badDevice);
    EXPECT_EQ(s.stopDevice(999999, 1), status::badDevice);
    EXPECT_EQ(s.destroyIOProc(999999, 1), status::badDevice);
    EXPECT_NE(s.startDevice(device, 12345), status::ok);
    EXPECT_NE(s.stopDevice(device, 12345), status::ok);
    EXPECT_NE(s.destroyIOProc(device, 12345), status::ok);
    // An empty function is refused at creation, before the IO thread could ever try to call it.
    EXPECT_NE(s.createIOProc(device, IOProc{}, id), status::ok);
}

// A proc may destroy itself from its own callback. The system must then not wait for the running
// call to end, which would be a deadlock, and must keep the function alive until that call has
// returned.
void procStopsAndDestroysItselfFromInside(Rig& r) {
    System& s = r.system();
    const ObjectID device = r.addDevice(r.uid("contract-self"), "Self", 0, 2);
    ASSERT_NE(device, 0u);
    std::atomic<int> calls{0}, otherCalls{0};
    // Starts as unspecified, so an ok at the end can only come from the destroy call made inside
    // the proc.
    std::atomic<Status> fromInside{status::unspecified};
    // The proc reads its own ID on the IO thread, and the ID is known only after createIOProc
    // returns. So it is handed over through an atomic, filled before the device is started.
    std::atomic<IOProcID> self{0};
    IOProcID selfID = 0, other = 0;
    ASSERT_EQ(s.createIOProc(device, [&](const IOTimeStamp&, const AudioBufferList&, AudioBufferList&) {
        // The captures are still used after destroyIOProc returns, when its status is stored, so
        // the function object may not be freed during the call.
        if (++calls == 2) fromInside = s.destroyIOProc(device, self.load());
    }, selfID), status::ok);
    self = selfID;
    ASSERT_EQ(s.createIOProc(device, [&](auto&, auto&, auto&) { ++otherCalls; }, other), status::ok);
    ASSERT_EQ(s.startDevice(device, selfID), status::ok);
    ASSERT_EQ(s.startDevice(device, other), status::ok);
    // The second proc on the same device serves as the clock. Its ten calls show that the device
    // kept running after the first proc was gone, with time enough for a wrong third call.
    ASSERT_TRUE(eventually([&] { return otherCalls.load() >= 10; }));
    EXPECT_EQ(calls.load(), 2) << "no deadlock, and no call after it destroyed itself";
    EXPECT_EQ(fromInside.load(), status::ok);
    EXPECT_EQ(s.destroyIOProc(device, other), status::ok);
}

// Unplugging a device with a running proc must release the proc function without any stop or
// destroy by the client. Afterwards the old device ID is treated like one that never existed.
void removedDeviceLetsGoOfItsProcs(Rig& r) {
    System& s = r.system();
    const std::string uid = r.uid("contract-unplug");
    const ObjectID device = r.addDevice(uid, "Unplug", 0, 2);
    ASSERT_NE(device, 0u);
    auto token = std::make_shared<int>(0);
    IOProcID proc = 0;
    ASSERT_EQ(s.createIOProc(device, [token](auto&, auto&, auto&) {}, proc), status::ok);
    ASSERT_EQ(s.startDevice(device, proc), status::ok);
    ASSERT_TRUE(r.removeDevice(uid));
    // The release may come after removeDevice returns, so the count is polled. 1 means only the
    // local pointer is left.
    EXPECT_TRUE(eventually([&] { return token.use_count() == 1; })) << "the removed device let go of its procs";
    EXPECT_EQ(s.stopDevice(device, proc), status::badDevice);
    EXPECT_EQ(s.destroyIOProc(device, proc), status::badDevice);
}

void defaultDevicesCanBeChosen(Rig& r) {
    System& s = r.system();
    const ObjectID first = r.addDevice(r.uid("contract-first"), "Erste", 0, 2);
    const ObjectID second = r.addDevice(r.uid("contract-second"), "Zweite", 0, 2);
    const ObjectID mic = r.addDevice(r.uid("contract-default-mic"), "Mikrofon", 1, 0);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    ASSERT_NE(mic, 0u);
    EXPECT_TRUE(s.isPropertySettable(kSystemObject, global(selector::defaultOutputDevice)));
    // A chosen default may take effect after the call returns (a session
    // manager makes it the default): the default's listeners tell.
    std::atomic<int> told{0};
    ListenerToken token = 0;
    // The wildcard selector hears a change of either default, so this one listener serves the
    // output and input checks below.
    ASSERT_EQ(s.addPropertyListener(kSystemObject, {selector::wildcard, scope::global, kElementMain}, {},
                                    [&](auto) { ++told; }, token),
              status::ok);
    // Sets a default and waits until it is in force. When the device is not yet the default, a
    // notification must also arrive; when it already is, only the value is checked, since waiting
    // for a notification that need not come would time out.
    auto becomes = [&](Selector which, ObjectID device) {
        // Taken before the write, so a notification sent during setPropertyData itself is counted
        // too.
        const int before = told.load();
        const bool change = r.read<std::uint32_t>(kSystemObject, global(which)) != device;
        EXPECT_EQ(s.setPropertyData(kSystemObject, global(which), std::uint32_t(device)), status::ok);
        return eventually([&] {
            PropertyValue value;
            return (!change || told.load() > before) &&
                   s.getPropertyData(kSystemObject, global(which), value) == status::ok &&
                   std::get<std::uint32_t>(value) == device;
        });
    };
    // Choosing second and then first forces at least one real change, whichever was the default
    // before. It ends on first, which the check of the repeated choice relies on.
    for (ObjectID device : {second, first}) EXPECT_TRUE(becomes(selector::defaultOutputDevice, device)) << device;
    EXPECT_TRUE(becomes(selector::defaultInputDevice, mic));
    // The default chosen once more stays, and is no failure.
    EXPECT_EQ(s.setPropertyData(kSystemObject, global(selector::defaultOutputDevice), std::uint32_t(first)), status::ok);
    EXPECT_EQ(r.read<std::uint32_t>(kSystemObject, global(selector::defaultOutputDevice)), first);
    // Removal needs the same wildcard address the listener was added with. It also comes before
    // `told`, which the callback refers to, goes out of scope.
    ASSERT_EQ(s.removePropertyListener(kSystemObject, {selector::wildcard, scope::global, kElementMain}, token), status::ok);
    EXPECT_EQ(s.setPropertyData(kSystemObject, global(selector::defaultInputDevice), std::uint32_t(second)),
              status::badDevice)
        << "an output-only device cannot be the default input";
    // A value of the wrong type, here a double in place of an object ID, is reported as a wrong
    // size.
    EXPECT_EQ(s.setPropertyData(kSystemObject, global(selector::defaultOutputDevice), 1.0), status::badPropertySize);
}

// Builds the dictionary the driver expects. The channel count has to be an integer: a command
// carrying "2" as a string is among those refused below.
CommandDictionary create(const std::string& uid, const std::string& name, std::int64_t channels = 2) {
    return {{"action", std::string("create")}, {"uid", uid}, {"name", name}, {"channels", channels}};
}
CommandDictionary remove(const std::string& uid) { return {{"action", std::string("remove")}, {"uid", uid}}; }

// The plug-in object lives and dies with the bundle in the plug-in folder, as seen at each reload.
// Its command property can be written but never read back.
void driverPluginFollowsTheBundle(Rig& r) {
    System& s = r.system();
    EXPECT_EQ(r.plugin(), 0u) << "empty plug-in folder";
    const auto bundle = testing::writeBundle(r.plugins.path(), std::string(driverBundleIdentifier()));
    r.reloadPlugins();
    const ObjectID plugin = r.plugin();
    ASSERT_NE(plugin, 0u);
    EXPECT_TRUE(s.hasProperty(plugin, global(selector::driverCommand)));
    EXPECT_TRUE(s.isPropertySettable(plugin, global(selector::driverCommand)));
    EXPECT_FALSE(s.isPropertySettable(plugin, global(selector::name)));
    PropertyValue value;
    EXPECT_NE(s.getPropertyData(plugin, global(selector::driverCommand), value), status::ok) << "write-only";
    r.reloadPlugins();
    // Clients may hold on to the plug-in's ID, so a reload that finds the same bundle must not
    // hand out a new one.
    EXPECT_EQ(r.plugin(), plugin) << "an unchanged bundle keeps its object";

    const std::string uid = r.uid("cable-contract");
    ASSERT_EQ(s.setPropertyData(plugin, global(selector::driverCommand), create(uid, "Weg")), status::ok);
    std::filesystem::remove_all(bundle);
    // After the reload the plug-in is gone at once, while its device may take a moment longer, so
    // only the device is polled for.
    r.reloadPlugins();
    EXPECT_EQ(r.plugin(), 0u);
    EXPECT_TRUE(eventually([&] { return r.find(uid) == 0; })) << "the unloaded driver took its device with it";
}

// Covers the driver's commands from create to remove. Both are synchronous, so the lookups that
// follow them do not wait; only the name listener is given time.
void driverCreatesAndRemovesVirtualDevices(Rig& r) {
    System& s = r.system();
    testing::writeBundle(r.plugins.path(), std::string(driverBundleIdentifier()));
    r.reloadPlugins();
    const ObjectID plugin = r.plugin();
    ASSERT_NE(plugin, 0u);
    auto send = [&](const PropertyValue& command) { return s.setPropertyData(plugin, global(selector::driverCommand), command); };

    const std::string uid = r.uid("cable-6F1C2B0E-1D4A-4E8B-9C3F");
    ASSERT_EQ(send(create(uid, "Für Zoom")), status::ok);
    const ObjectID device = r.find(uid);
    ASSERT_NE(device, 0u) << "the device exists when create returns";
    EXPECT_EQ(r.read<std::string>(device, global(selector::name)), "Für Zoom");
    for (Scope sc : {scope::input, scope::output})
        EXPECT_EQ(r.read<StreamConfiguration>(device, {selector::streamConfiguration, sc}).bufferChannels,
                  std::vector<std::uint32_t>{2});
    EXPECT_NE(r.read<std::uint32_t>(kSystemObject, global(selector::defaultOutputDevice)), device)
        << "a virtual device never becomes a default";

    // Announced again under a new name: the same device, renamed.
    std::atomic<int> nameChanges{0};
    ListenerToken token = 0;
    ASSERT_EQ(s.addPropertyListener(device, global(selector::name), {}, [&](auto) { ++nameChanges; }, token), status::ok);
    // A second create with a known UID is a rename. The object ID stays the same, so clients with
    // listeners or procs on the device keep them, and the name listener is told exactly once.
    ASSERT_EQ(send(create(uid, "Podcast")), status::ok);
    EXPECT_EQ(r.find(uid), device);
    EXPECT_EQ(r.read<std::string>(device, global(selector::name)), "Podcast");
    EXPECT_TRUE(eventually([&] { return nameChanges.load() == 1; }));

    // Malformed commands, and a hardware UID, are refused.
    const std::string hardware = r.uid("contract-hardware");
    ASSERT_NE(r.addDevice(hardware, "Hardware", 0, 2), 0u);
    // In order: no dictionary at all, no action, an unknown action, channels as a string, zero
    // channels, an empty UID, and a UID that belongs to hardware.
    const PropertyValue refused[] = {
        std::string("create"),
        CommandDictionary{{"uid", std::string("cable-1")}},
        CommandDictionary{{"action", std::string("rename")}, {"uid", std::string("cable-1")}},
        CommandDictionary{{"action", std::string("create")}, {"uid", std::string("cable-1")},
                          {"name", std::string("A")}, {"channels", std::string("2")}},
        create("cable-1", "A", 0),
        create("", "A"),
        create(hardware, "A"),
    };
    for (const auto& command : refused) EXPECT_NE(send(command), status::ok);
    EXPECT_EQ(r.find("cable-1"), 0u);
    // Removing a device the driver does not own reports ok but changes nothing, just like removing
    // one that is already gone.
    EXPECT_EQ(send(remove(hardware)), status::ok);
    EXPECT_NE(r.find(hardware), 0u) << "the driver never removes hardware";

    ASSERT_EQ(send(remove(uid)), status::ok);
    EXPECT_EQ(r.find(uid), 0u) << "the device is gone when remove returns";
    EXPECT_EQ(send(remove(uid)), status::ok) << "removing what is gone does nothing";
}

// A virtual device is a cable: its output is its own input. The proc plays a constant and waits
// until it hears that constant come back.
void virtualDeviceLoopsBack(Rig& r) {
    System& s = r.system();
    testing::writeBundle(r.plugins.path(), std::string(driverBundleIdentifier()));
    r.reloadPlugins();
    const std::string uid = r.uid("cable-loop");
    ASSERT_EQ(s.setPropertyData(r.plugin(), global(selector::driverCommand), create(uid, "Loop")), status::ok);
    const ObjectID cable = r.find(uid);
    ASSERT_NE(cable, 0u);
    // What the proc plays into the output comes back on the input.
    std::atomic<bool> heard{false};
    IOProcID proc = 0;
    ASSERT_EQ(s.createIOProc(cable, [&](const IOTimeStamp&, const AudioBufferList& in, AudioBufferList& out) {
        // Early calls may still bring silence, so the flag is set once and never cleared. The size
        // check of 8 bytes makes sure that a second float exists before data[1] is read.
        if (in.count > 0 && in.buffers[0].byteSize >= 8 && std::abs(in.buffers[0].data[1] - 0.25f) < 1e-6f) heard = true;
        for (std::uint32_t i = 0; i < out.buffers[0].byteSize / 4; ++i) out.buffers[0].data[i] = 0.25f;
    }, proc), status::ok);
    ASSERT_EQ(s.startDevice(cable, proc), status::ok);
    EXPECT_TRUE(eventually([&] { return heard.load(); }));
    // Destroyed before the case returns, because the proc refers to `heard` on this stack frame.
    EXPECT_EQ(s.destroyIOProc(cable, proc), status::ok);
    EXPECT_EQ(s.setPropertyData(r.plugin(), global(selector::driverCommand), remove(uid)), status::ok);
}

// A new case needs a function and a row here, nothing more. These 12 rows give 24 tests, one for
// each kind of system.
const Case kCases[] = {
    {"ListsDevicesWithTheirProperties", listsDevicesWithTheirProperties},
    {"UnknownObjectsAndAddressesFail", unknownObjectsAndAddressesFail},
    {"DeviceListListenersRunOnTheirQueue", deviceListListenersRunOnTheirQueue},
    {"ProcRunsOnlyWhileStarted", procRunsOnlyWhileStarted},
    {"BuffersFollowTheDevice", buffersFollowTheDevice},
    {"UnknownDevicesAndProcsAreRefused", unknownDevicesAndProcsAreRefused},
    {"ProcStopsAndDestroysItselfFromInside", procStopsAndDestroysItselfFromInside},
    {"RemovedDeviceLetsGoOfItsProcs", removedDeviceLetsGoOfItsProcs},
    {"DefaultDevicesCanBeChosen", defaultDevicesCanBeChosen},
    {"DriverPluginFollowsTheBundle", driverPluginFollowsTheBundle},
    {"DriverCreatesAndRemovesVirtualDevices", driverCreatesAndRemovesVirtualDevices},
    {"VirtualDeviceLoopsBack", virtualDeviceLoopsBack},
};

// Holds no state of its own. The tuple is the shape that Combine produces: the kind of system
// first, then the table row.
class SystemContract : public ::testing::TestWithParam<std::tuple<Kind, Case>> {};

TEST_P(SystemContract, Holds) {
    const auto& [kind, c] = GetParam();
    // Lives for this one test, so devices, listeners and plug-in folder belong to a single case.
    std::unique_ptr<Rig> rig;
    if (kind == Kind::simulated) {
        rig = std::make_unique<SimulatedRig>();
    } else {
        auto& server = testing::sharedPipeWireServer();
        // A server that cannot start fails the test instead of skipping it, so the PipeWire half
        // cannot silently drop out of a run.
        ASSERT_TRUE(server.ready()) << "the private PipeWire server could not start: " << server.error();
        rig = std::make_unique<PipeWireRig>(server);
        // The downcast is valid because the line above has just made a PipeWireRig.
        ASSERT_TRUE(static_cast<PipeWireRig&>(*rig).pw->connected()) << "no connection to the private server";
    }
    c.run(*rig);
}

// The last argument names each test from its two parts, for example
// Simulated_ListsDevicesWithTheirProperties, which lets a filter pick one system or one case.
INSTANTIATE_TEST_SUITE_P(BothSystems, SystemContract,
                         ::testing::Combine(::testing::Values(Kind::simulated, Kind::pipewire), ::testing::ValuesIn(kCases)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param) == Kind::simulated ? "Simulated_" : "PipeWire_") +
                                    std::get<1>(param.param).name;
                         });

}  // namespace
}  // namespace hal
