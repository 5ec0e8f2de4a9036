// Property reads of the simulated system, injected failures, listeners and
// their tokens, and the device list changing at run time.

#include <gtest/gtest.h>

#include "platform/hal/SimulatedSystem.hpp"
#include "tests/platform/hal/HalTestSupport.hpp"

namespace hal {
namespace {

using testing::global;
using testing::ManualQueue;
using testing::manualOptions;

// Checks the property interface of the simulated system by reading, writing and breaking
// properties, then watching the changes through listeners. Each test gets a new system with a
// duplex interface and output-only speakers, so injected failures and moved defaults never leak
// into the next test. The listener tests build on the same fixture and add a queue that runs only
// on request, which separates the moment a change is posted from the moment it is delivered. The
// last tests build their own systems to check the stock devices and the process-wide instance.
class PropertyTest : public ::testing::Test {
protected:
    // The order of the two adds matters. The interface comes first and has both directions, so it
    // takes both defaults, and the device list is expected in this order. The speakers have no
    // input streams, which the tests use for empty layouts and refused defaults.
    PropertyTest() : sim(manualOptions()) {
        SimulatedDeviceSpec interfaceSpec;
        interfaceSpec.uid = "interface";
        interfaceSpec.name = "Studio Interface";
        interfaceSpec.inputStreams = {2, 4};
        interfaceSpec.outputStreams = {2, 2};
        interfaceSpec.sampleRate = 96000;
        interfaceDevice = sim.addDevice(interfaceSpec);
        SimulatedDeviceSpec speakerSpec;
        speakerSpec.uid = "speakers";
        speakerSpec.name = "Speakers";
        speakerSpec.outputStreams = {2};
        speakers = sim.addDevice(speakerSpec);
    }

    // Reads a property that must exist. T has to be the exact alternative the value holds, so
    // object IDs are read as std::uint32_t and rates as double. A failure is recorded and T{}
    // returned, so the test goes on; an ASSERT could not be used here because it needs a function
    // returning void.
    template <class T>
    T read(ObjectID object, PropertyAddress address, const PropertyValue& qualifier = {}) {
        PropertyValue value;
        EXPECT_EQ(sim.getPropertyData(object, address, value, qualifier), status::ok);
        EXPECT_TRUE(std::holds_alternative<T>(value)) << fourCCText(address.selector);
        return std::holds_alternative<T>(value) ? std::get<T>(value) : T{};
    }

    SimulatedSystem sim;
    ObjectID interfaceDevice = 0;
    ObjectID speakers = 0;
};

TEST_F(PropertyTest, FourCharacterCodesReadAsWritten) {
    // The first character lands in the highest byte: 'd' is 0x64, 'e' 0x65, 'v' 0x76 and '#' 0x23.
    EXPECT_EQ(fourCC("dev#"), 0x64657623u);
    // The code is four characters long, so the trailing space is part of it.
    EXPECT_EQ(fourCCText(selector::defaultInputDevice), "dIn ");
    // Bytes 1 to 4 are control characters, which come out as question marks instead of raw bytes
    // in a message.
    EXPECT_EQ(fourCCText(0x01020304u), "????");
    EXPECT_EQ(status::unknownProperty, Status(0x77686F3F));
}

TEST_F(PropertyTest, SystemObjectListsDevicesDefaultsAndTranslations) {
    // The list keeps the order in which the devices were added.
    EXPECT_EQ(read<ObjectIDList>(kSystemObject, global(selector::devices)), (ObjectIDList{interfaceDevice, speakers}));
    // The first device with channels in a direction became its default.
    EXPECT_EQ(read<std::uint32_t>(kSystemObject, global(selector::defaultInputDevice)), interfaceDevice);
    // The speakers also have output but came second, and a later device does not displace a
    // default that is already set.
    EXPECT_EQ(read<std::uint32_t>(kSystemObject, global(selector::defaultOutputDevice)), interfaceDevice);
    // The UID goes in as the qualifier and the device's ID comes back as the value.
    EXPECT_EQ(read<std::uint32_t>(kSystemObject, global(selector::translateUIDToDevice), std::string("speakers")),
              speakers);
    // An unknown UID is not an error: read() still expects an ok status, and only the 0 tells the
    // caller that there is no such device.
    EXPECT_EQ(read<std::uint32_t>(kSystemObject, global(selector::translateUIDToDevice), std::string("gone")), 0u);
    EXPECT_EQ(read<std::uint32_t>(kSystemObject, global(selector::translateBundleIDToPlugIn),
                                  std::string("app.velorin.driver")),
              0u);

    // This calls the system directly because read() would report the expected error as a failure.
    PropertyValue value;
    EXPECT_EQ(sim.getPropertyData(kSystemObject, global(selector::translateUIDToDevice), value),
              status::badPropertySize)
        << "a translation needs its qualifier";
}

TEST_F(PropertyTest, DevicePropertiesAndSizes) {
    EXPECT_EQ(read<std::string>(interfaceDevice, global(selector::deviceUID)), "interface");
    EXPECT_EQ(read<std::string>(interfaceDevice, global(selector::name)), "Studio Interface");
    EXPECT_EQ(read<double>(interfaceDevice, global(selector::nominalSampleRate)), 96000.0);
    EXPECT_EQ(read<std::uint32_t>(interfaceDevice, global(selector::bufferFrameSize)), 512u);
    // Each entry is the channel count of one stream, so {2, 4} means two buffers with six channels
    // in all.
    EXPECT_EQ(read<StreamConfiguration>(interfaceDevice, {selector::streamConfiguration, scope::input}).bufferChannels,
              (std::vector<std::uint32_t>{2, 4}));
    // A device with no streams in a direction still answers, with an empty list and an ok status.
    EXPECT_EQ(read<StreamConfiguration>(speakers, {selector::streamConfiguration, scope::input}).bufferChannels,
              std::vector<std::uint32_t>{});

    struct SizeCase {
        ObjectID object;
        PropertyAddress address;
        std::uint32_t size;
    };
    // The sizes follow from the fixture: two devices at 4 bytes per ID make 8, one ID makes 4 and
    // a double makes 8. The interface has two output streams and the speakers no input streams,
    // hence the counts 2 and 0. Adding a device to the fixture changes the first row.
    const SizeCase cases[] = {
        {kSystemObject, global(selector::devices), 8},
        {kSystemObject, global(selector::defaultOutputDevice), 4},
        {interfaceDevice, global(selector::deviceUID), kReferenceSize},
        {interfaceDevice, global(selector::nominalSampleRate), 8},
        {interfaceDevice, {selector::streamConfiguration, scope::output}, streamConfigurationSize(2)},
        {speakers, {selector::streamConfiguration, scope::input}, streamConfigurationSize(0)},
    };
    for (const auto& c : cases) {
        // The arbitrary start value exposes a call that returns ok without writing the size.
        std::uint32_t size = 12345;
        EXPECT_EQ(sim.getPropertyDataSize(c.object, c.address, size), status::ok) << fourCCText(c.address.selector);
        EXPECT_EQ(size, c.size) << fourCCText(c.address.selector);
    }
}

TEST_F(PropertyTest, UnknownObjectsAndAddressesFail) {
    // The value starts at 7 and passes through all the failing reads below, so the check after
    // them covers each one.
    PropertyValue value = std::uint32_t(7);
    EXPECT_EQ(sim.getPropertyData(999, global(selector::deviceUID), value), status::badObject);
    EXPECT_EQ(sim.getPropertyData(speakers, global(fourCC("zzzz")), value), status::unknownProperty);
    // A stream layout belongs to a direction, so the global scope does not have one.
    EXPECT_EQ(sim.getPropertyData(speakers, {selector::streamConfiguration, scope::global}, value),
              status::unknownProperty);
    // Selector and scope are right here, but the third field of the address is 3, and that alone
    // makes the property unknown.
    EXPECT_EQ(sim.getPropertyData(speakers, {selector::deviceUID, scope::global, 3}, value), status::unknownProperty);
    EXPECT_EQ(std::get<std::uint32_t>(value), 7u) << "a failed read leaves the value alone";

    EXPECT_TRUE(sim.hasProperty(speakers, global(selector::name)));
    EXPECT_TRUE(sim.hasProperty(kSystemObject, global(selector::translateUIDToDevice)));
    EXPECT_FALSE(sim.hasProperty(speakers, global(selector::driverCommand)));
    // For an unknown object the answer is a plain false, since hasProperty has no status to
    // return.
    EXPECT_FALSE(sim.hasProperty(999, global(selector::name)));
}

TEST_F(PropertyTest, InjectedFailuresHitOnlyTheirAddressAndAccess) {
    // Any status can be injected, and the caller gets exactly this value back.
    const Status refused = Status(fourCC("!hog"));
    // With no access argument the failure covers both the read and the size query, as the next
    // checks show. The other scope and the other device stay unaffected.
    sim.failProperty(interfaceDevice, selector::streamConfiguration, scope::output, refused);
    PropertyValue value;
    std::uint32_t size = 0;
    EXPECT_EQ(sim.getPropertyData(interfaceDevice, {selector::streamConfiguration, scope::output}, value), refused);
    EXPECT_EQ(sim.getPropertyDataSize(interfaceDevice, {selector::streamConfiguration, scope::output}, size), refused);
    EXPECT_EQ(sim.getPropertyData(interfaceDevice, {selector::streamConfiguration, scope::input}, value), status::ok);
    EXPECT_EQ(sim.getPropertyData(speakers, {selector::streamConfiguration, scope::output}, value), status::ok);

    // Only the size query, any scope.
    sim.failProperty(speakers, selector::name, kAnyScope, status::unspecified, failSize);
    EXPECT_EQ(sim.getPropertyDataSize(speakers, global(selector::name), size), status::unspecified);
    // The read still works because failSize limits the failure to the size query.
    EXPECT_EQ(sim.getPropertyData(speakers, global(selector::name), value), status::ok);

    // The system object fails like any other.
    sim.failProperty(kSystemObject, selector::devices, scope::global, status::unspecified, failRead);
    // The reverse case: failRead leaves the size query working, so a caller can get a size and
    // then fail on the data.
    EXPECT_EQ(sim.getPropertyDataSize(kSystemObject, global(selector::devices), size), status::ok);
    EXPECT_EQ(sim.getPropertyData(kSystemObject, global(selector::devices), value), status::unspecified);

    // This lifts one failure by its object, selector and scope. The one on the device list stays
    // until clearFailures() drops all that are left.
    sim.clearPropertyFailure(interfaceDevice, selector::streamConfiguration, scope::output);
    EXPECT_EQ(sim.getPropertyData(interfaceDevice, {selector::streamConfiguration, scope::output}, value), status::ok);
    sim.clearFailures();
    EXPECT_EQ(sim.getPropertyData(kSystemObject, global(selector::devices), value), status::ok);
}

TEST_F(PropertyTest, SettableProperties) {
    EXPECT_TRUE(sim.isPropertySettable(speakers, global(selector::nominalSampleRate)));
    EXPECT_FALSE(sim.isPropertySettable(speakers, global(selector::deviceUID)));
    EXPECT_TRUE(sim.isPropertySettable(kSystemObject, global(selector::defaultOutputDevice)));

    // The literal must be a double, because the type of the value is checked against the property,
    // as the std::uint32_t case below shows.
    EXPECT_EQ(sim.setPropertyData(speakers, global(selector::nominalSampleRate), 44100.0), status::ok);
    EXPECT_EQ(read<double>(speakers, global(selector::nominalSampleRate)), 44100.0);
    // Three refusals with different causes: a rate out of range gives illegalOperation, a value of
    // the wrong type gives badPropertySize, and a read-only property gives illegalOperation even
    // though the type fits.
    EXPECT_EQ(sim.setPropertyData(speakers, global(selector::nominalSampleRate), -1.0), status::illegalOperation);
    EXPECT_EQ(sim.setPropertyData(speakers, global(selector::nominalSampleRate), std::uint32_t(1)),
              status::badPropertySize);
    EXPECT_EQ(sim.setPropertyData(speakers, global(selector::deviceUID), std::string("x")), status::illegalOperation);

    // Naming std::uint32_t picks the alternative that a device ID is stored as.
    EXPECT_EQ(sim.setPropertyData(kSystemObject, global(selector::defaultOutputDevice), std::uint32_t(speakers)),
              status::ok);
    EXPECT_EQ(read<std::uint32_t>(kSystemObject, global(selector::defaultOutputDevice)), speakers);
    EXPECT_EQ(sim.setPropertyData(kSystemObject, global(selector::defaultInputDevice), std::uint32_t(speakers)),
              status::badDevice)
        << "an output-only device cannot be the default input";

    // failWrite blocks only the write. The read that follows still succeeds and shows 44100, so a
    // refused write has not changed the rate.
    sim.failProperty(speakers, selector::nominalSampleRate, scope::global, status::illegalOperation, failWrite);
    EXPECT_EQ(sim.setPropertyData(speakers, global(selector::nominalSampleRate), 48000.0), status::illegalOperation);
    EXPECT_EQ(read<double>(speakers, global(selector::nominalSampleRate)), 44100.0);
}

// --- Listeners -------------------------------------------------------------------

class ListenerTest : public PropertyTest {
protected:
    // Adds a listener that only counts its calls and returns its token, which is never 0 for a
    // listener that was added. An empty Poster means the call comes at once, within the change
    // itself. The counter is captured by reference, so it must live as long as changes can still
    // be reported.
    ListenerToken listen(ObjectID object, PropertyAddress address, Poster on, int& calls) {
        ListenerToken token = 0;
        EXPECT_EQ(sim.addPropertyListener(object, address, std::move(on),
                                          [&calls](std::span<const PropertyAddress>) { ++calls; }, token),
                  status::ok);
        EXPECT_NE(token, 0u);
        return token;
    }
    // A third device with both directions, one input channel and two output channels, so it can
    // stand in for either default. Its UID is not used by the fixture.
    SimulatedDeviceSpec headsetSpec() {
        SimulatedDeviceSpec spec;
        spec.uid = "headset";
        spec.name = "Headset";
        spec.inputStreams = {1};
        spec.outputStreams = {2};
        return spec;
    }
    // Holds posted calls until run(), which returns how many it ran.
    ManualQueue queue;
};

TEST_F(ListenerTest, DeviceListChangesArriveOnTheGivenQueue) {
    int calls = 0;
    std::vector<PropertyAddress> seen;
    ListenerToken token = 0;
    ASSERT_EQ(sim.addPropertyListener(
                  kSystemObject, global(selector::devices), queue.poster(),
                  [&](std::span<const PropertyAddress> changed) {
                      ++calls;
                      // The span is only a view of the caller's addresses, so they are copied for
                      // the checks made after the callback has returned.
                      seen.assign(changed.begin(), changed.end());
                  },
                  token),
              status::ok);

    const ObjectID headset = sim.addDevice(headsetSpec());
    ASSERT_NE(headset, 0u);
    EXPECT_EQ(calls, 0) << "nothing runs before the queue does";
    // One change posts one task, however many addresses it reports. The check below therefore
    // searches the list instead of comparing all of it.
    EXPECT_EQ(queue.run(), 1u);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(std::find(seen.begin(), seen.end(), global(selector::devices)), seen.end());

    EXPECT_TRUE(sim.removeDevice(headset));
    queue.run();
    EXPECT_EQ(calls, 2);
    // The device is already gone, so the second removal returns false and posts nothing, which the
    // empty run confirms.
    EXPECT_FALSE(sim.removeDevice(headset));
    EXPECT_EQ(queue.run(), 0u);
}

TEST_F(ListenerTest, RemovedListenerIsNotCalledEvenForQueuedChanges) {
    int calls = 0;
    const ListenerToken token = listen(kSystemObject, global(selector::devices), queue.poster(), calls);
    sim.addDevice(headsetSpec());
    // The change must already be queued at this point, otherwise the test would not show that
    // removal also covers calls posted earlier.
    ASSERT_EQ(queue.pending(), 1u);
    EXPECT_EQ(sim.removePropertyListener(kSystemObject, global(selector::devices), token), status::ok);
    queue.run();
    EXPECT_EQ(calls, 0);
    sim.removeDevice(sim.findDevice("headset"));
    // With the listener gone, a new change does not even post a task.
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(ListenerTest, RemovalNeedsTheSameObjectAddressAndToken) {
    int calls = 0;
    const ListenerToken token = listen(kSystemObject, global(selector::devices), {}, calls);
    // Each of these three attempts gets one part wrong, in turn the address, the object and the
    // token. All must fail and leave the listener in place.
    EXPECT_NE(sim.removePropertyListener(kSystemObject, global(selector::defaultOutputDevice), token), status::ok);
    EXPECT_NE(sim.removePropertyListener(speakers, global(selector::devices), token), status::ok);
    EXPECT_NE(sim.removePropertyListener(kSystemObject, global(selector::devices), token + 1), status::ok);
    sim.addDevice(headsetSpec());
    EXPECT_EQ(calls, 1) << "an empty queue calls at once; the listener is still there";
    EXPECT_EQ(sim.removePropertyListener(kSystemObject, global(selector::devices), token), status::ok);
    // A token works once; a second removal with the same arguments fails.
    EXPECT_NE(sim.removePropertyListener(kSystemObject, global(selector::devices), token), status::ok);
}

TEST_F(ListenerTest, ListenersHearOnlyTheirAddress) {
    int devicesCalls = 0, outputCalls = 0, inputCalls = 0, nameCalls = 0, layoutCalls = 0, anyCalls = 0;
    listen(kSystemObject, global(selector::devices), {}, devicesCalls);
    listen(kSystemObject, global(selector::defaultOutputDevice), {}, outputCalls);
    listen(kSystemObject, global(selector::defaultInputDevice), {}, inputCalls);
    listen(speakers, global(selector::name), {}, nameCalls);
    listen(speakers, {selector::streamConfiguration, scope::output}, {}, layoutCalls);
    // The wildcards match any selector and scope, but only on this object.
    listen(speakers, {selector::wildcard, scope::wildcard}, {}, anyCalls);

    sim.setDeviceName(speakers, "Monitors");
    // This gives the speakers an input, yet the default input stays with the interface because it
    // was not empty. That is why inputCalls is still 0 at the end.
    sim.setStreams(speakers, scope::input, {1});
    EXPECT_EQ(layoutCalls, 0) << "input layout is another address";
    sim.setStreams(speakers, scope::output, {2, 2});
    sim.setNominalSampleRate(speakers, 44100);
    EXPECT_EQ(nameCalls, 1);
    EXPECT_EQ(layoutCalls, 1);
    // One call for each of the four changes: the name, the input layout, the output layout and the
    // sample rate.
    EXPECT_EQ(anyCalls, 4);

    // Removing the default output moves it to the next device with output.
    sim.setDefaultOutputDevice(speakers);
    EXPECT_EQ(outputCalls, 1);
    sim.removeDevice(speakers);
    // Only the removal changed the device list; the edits to name, streams and rate did not touch
    // it.
    EXPECT_EQ(devicesCalls, 1);
    // The first call came from choosing the speakers, the second from the fallback to the
    // interface.
    EXPECT_EQ(outputCalls, 2);
    EXPECT_EQ(inputCalls, 0);
    EXPECT_EQ(read<std::uint32_t>(kSystemObject, global(selector::defaultOutputDevice)), interfaceDevice);
}

TEST_F(ListenerTest, DefaultsFallBackAndEmptyWhenNothingFits) {
    // The interface held both defaults. The speakers can take over the output, but no device with
    // input is left, so that default becomes 0.
    sim.removeDevice(interfaceDevice);
    EXPECT_EQ(read<std::uint32_t>(kSystemObject, global(selector::defaultInputDevice)), 0u);
    EXPECT_EQ(read<std::uint32_t>(kSystemObject, global(selector::defaultOutputDevice)), speakers);
    const ObjectID headset = sim.addDevice(headsetSpec());
    EXPECT_EQ(read<std::uint32_t>(kSystemObject, global(selector::defaultInputDevice)), headset)
        << "a new input device fills the empty default";
    // The headset has output too, but it fills only the default that was empty.
    EXPECT_EQ(read<std::uint32_t>(kSystemObject, global(selector::defaultOutputDevice)), speakers);
}

TEST_F(ListenerTest, AddDeviceRefusesEmptyOrTakenUIDs) {
    int calls = 0;
    listen(kSystemObject, global(selector::devices), {}, calls);
    // Starting from a valid spec leaves the UID as the only reason for a refusal.
    SimulatedDeviceSpec spec = headsetSpec();
    spec.uid = "speakers";
    EXPECT_EQ(sim.addDevice(spec), 0u);
    spec.uid = "";
    EXPECT_EQ(sim.addDevice(spec), 0u);
    // A refused device is not announced to listeners.
    EXPECT_EQ(calls, 0);
}

TEST_F(ListenerTest, ListenerNeedsAnObjectAndAFunction) {
    ListenerToken token = 0;
    EXPECT_EQ(sim.addPropertyListener(999, global(selector::name), {}, [](auto) {}, token), status::badObject);
    EXPECT_NE(sim.addPropertyListener(kSystemObject, global(selector::devices), {}, {}, token), status::ok);
    // Neither failed call has written a token, so 0 still means that there is no listener.
    EXPECT_EQ(token, 0u);
}

TEST(DefaultDevices, LookLikeAMachine) {
    SimulatedSystem sim(manualOptions());
    sim.addDefaultDevices();
    const ObjectID mic = sim.findDevice("builtin-microphone");
    const ObjectID out = sim.findDevice("builtin-speakers");
    const ObjectID usb = sim.findDevice("usb-headset");
    ASSERT_NE(mic, 0u);
    ASSERT_NE(out, 0u);
    ASSERT_NE(usb, 0u);
    EXPECT_EQ(sim.deviceIDs(), (std::vector<ObjectID>{mic, out, usb}));
    PropertyValue value;
    ASSERT_EQ(sim.getPropertyData(kSystemObject, global(selector::defaultInputDevice), value), status::ok);
    // The microphone is the first device with input and the speakers the first with output. The
    // headset has both but is added last, so it gets neither default.
    EXPECT_EQ(std::get<std::uint32_t>(value), mic);
    ASSERT_EQ(sim.getPropertyData(kSystemObject, global(selector::defaultOutputDevice), value), status::ok);
    EXPECT_EQ(std::get<std::uint32_t>(value), out);
    ASSERT_EQ(sim.getPropertyData(usb, {selector::streamConfiguration, scope::input}, value), status::ok);
    EXPECT_EQ(std::get<StreamConfiguration>(value).bufferChannels, std::vector<std::uint32_t>{1});
    ASSERT_EQ(sim.getPropertyData(usb, {selector::streamConfiguration, scope::output}, value), status::ok);
    EXPECT_EQ(std::get<StreamConfiguration>(value).bufferChannels, std::vector<std::uint32_t>{2});

    // The microphone is not silent.
    IOProcID proc = 0;
    float peak = 0;
    // The samples are 4-byte floats, so the byte size divided by 4 is the sample count over all
    // channels of the buffer. peak can be a plain float because it is read only after step() has
    // returned.
    ASSERT_EQ(sim.createIOProc(mic, [&](const IOTimeStamp&, const AudioBufferList& in, AudioBufferList&) {
        for (std::uint32_t i = 0; i < in.buffers[0].byteSize / 4; ++i) peak = std::max(peak, std::abs(in.buffers[0].data[i]));
    }, proc), status::ok);
    ASSERT_EQ(sim.startDevice(mic, proc), status::ok);
    // A manually clocked device calls its procs only when stepped; without this line peak would
    // stay 0.
    sim.step(mic, 400);
    EXPECT_GT(peak, 0.05f);
}

TEST(ProcessWideSystem, InstallsAndRestores) {
    auto mine = std::make_shared<SimulatedSystem>(manualOptions());
    {
        ScopedSystem scoped(mine);
        EXPECT_EQ(&system(), mine.get());
    }
    // The block's end has put another system in place. mine still holds its object here, so no
    // other system can have the same address and the comparison is reliable.
    EXPECT_NE(&system(), mine.get());
}

}  // namespace
}  // namespace hal
