// The device layer on a table-driven audio system: what each refused or odd
// read turns into.
#include "Ostrel/devices/AudioDevices.hpp"
#include "Ostrel/devices/DeviceChange.hpp"
#include "Ostrel/devices/DeviceObservation.hpp"
#include "tests/Ostrel/devices/FakeSystem.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using ostrel::AudioDeviceInfo;
using ostrel::testing::FakeSystem;
namespace devices = ostrel::AudioDevices;
namespace sel = hal::selector;

// Checks device records, lists, defaults and UID lookups against a system whose answers the tests
// control. The fixture fills a FakeSystem with a microphone and speakers and installs it through
// ScopedSystem; a test then edits the table and calls AudioDevices, which reads the installed
// system. Tests that loop over several failures give each one its own copy of the table. The
// remaining tests cover record equality and hashing, comparison of UID lists, and an observation
// from registration to release.
constexpr hal::ObjectID kMic = 40;
constexpr hal::ObjectID kSpeakers = 41;

class DeviceLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // The two lists are channels per input stream and per output stream: the microphone has
        // one mono input and no output. It is added first, and the tests rely on it being listed
        // first.
        fake->addDevice(kMic, "mic-uid", "Microphone", {1}, {}, 48000);
        fake->addDevice(kSpeakers, "spk-uid", "Speakers", {}, {2}, 44100);
        fake->set(hal::kSystemObject, sel::defaultInputDevice, std::uint32_t(kMic));
        fake->set(hal::kSystemObject, sel::defaultOutputDevice, std::uint32_t(kSpeakers));
    }
    // Must stay declared before `installed`, whose initialiser uses it. The system is installed
    // while its table is still empty; SetUp then fills the same shared object.
    std::shared_ptr<FakeSystem> fake = std::make_shared<FakeSystem>();
    hal::ScopedSystem installed{fake};
};

TEST_F(DeviceLayer, ListsEveryReadableDeviceInSystemOrder) {
    const auto list = devices::list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (AudioDeviceInfo{kMic, "mic-uid", "Microphone", 1, 0, 48000}));
    EXPECT_EQ(list[1], (AudioDeviceInfo{kSpeakers, "spk-uid", "Speakers", 0, 2, 44100}));
    EXPECT_EQ(devices::defaultInputUID(), "mic-uid");
    EXPECT_EQ(devices::defaultOutputUID(), "spk-uid");
    EXPECT_EQ(devices::deviceID("spk-uid"), kSpeakers);
}

// One refused or odd read of the microphone, and the record it leaves.
struct InfoCase {
    const char* what;
    // Runs after SetUp, so it overwrites or blocks entries of a complete table.
    std::function<void(FakeSystem&)> damage;
    std::optional<AudioDeviceInfo> expected;  // none: the device is left out
    // Counts streams, not channels: an input layout of {4, 2, 2} is 3 streams here but 4 channels
    // in `expected`.
    int inputStreams;
    int outputStreams;
};

class DeviceInfoFailures : public DeviceLayer, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(DeviceInfoFailures, TurnIntoDefaultsOrASkippedDevice) {
    const InfoCase& c = GetParam();
    c.damage(*fake);
    EXPECT_EQ(devices::info(kMic), c.expected) << c.what;
    const auto list = devices::list();
    // A skipped microphone leaves the speakers at the front, so a non-empty list alone does not
    // prove that it was listed.
    const bool listed = !list.empty() && list.front().deviceID == kMic;
    EXPECT_EQ(listed, c.expected.has_value()) << c.what;
    if (listed) {
        EXPECT_EQ(list.front(), *c.expected) << c.what;
    }
    // back() needs a non-empty list, so a case may damage the microphone but must leave the
    // speakers readable.
    EXPECT_EQ(list.back().uid, "spk-uid") << "other devices stay listed: " << c.what;
    // Stream counts are asked by device id and do not depend on the UID: with an unreadable UID
    // there is no record, yet the input count is still 1.
    EXPECT_EQ(devices::streamCount(kMic, hal::scope::input), c.inputStreams) << c.what;
    EXPECT_EQ(devices::streamCount(kMic, hal::scope::output), c.outputStreams) << c.what;
}

// A device without a text UID is dropped, while other failures only cost their own field: the name
// falls back to the UID, the rate and the channel count to 0. Tests are named by index because the
// `what` texts contain spaces, which GoogleTest does not accept in names.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceInfoFailures,
    ::testing::Values(
        InfoCase{"unreadable UID", [](FakeSystem& f) { f.fail(kMic, sel::deviceUID, hal::status::unknownProperty); },
                 std::nullopt, 1, 0},
        InfoCase{"UID that is no text",
                 [](FakeSystem& f) { f.set(kMic, sel::deviceUID, std::uint32_t(7)); }, std::nullopt, 1, 0},
        InfoCase{"unreadable name", [](FakeSystem& f) { f.fail(kMic, sel::name, hal::status::badObject); },
                 AudioDeviceInfo{kMic, "mic-uid", "mic-uid", 1, 0, 48000}, 1, 0},
        InfoCase{"unreadable rate",
                 [](FakeSystem& f) { f.fail(kMic, sel::nominalSampleRate, hal::status::unspecified); },
                 AudioDeviceInfo{kMic, "mic-uid", "Microphone", 1, 0, 0}, 1, 0},
        InfoCase{"unreadable stream layout size",
                 [](FakeSystem& f) {
                     f.fail(kMic, sel::streamConfiguration, hal::status::badPropertySize, hal::scope::input);
                 },
                 AudioDeviceInfo{kMic, "mic-uid", "Microphone", 0, 0, 48000}, 0, 0},
        InfoCase{"stream layout whose read fails after its size",
                 [](FakeSystem& f) {
                     // The final false leaves the size query working, so the failure comes only at
                     // the second step, when the data itself is read.
                     f.fail(kMic, sel::streamConfiguration, hal::status::unspecified, hal::scope::input, false);
                 },
                 AudioDeviceInfo{kMic, "mic-uid", "Microphone", 0, 0, 48000}, 0, 0},
        InfoCase{"stream layout without buffers",
                 [](FakeSystem& f) {
                     f.set(kMic, sel::streamConfiguration, hal::StreamConfiguration{}, hal::scope::input);
                 },
                 AudioDeviceInfo{kMic, "mic-uid", "Microphone", 0, 0, 48000}, 0, 0},
        InfoCase{"two output streams count the first",
                 [](FakeSystem& f) {
                     // The channel count comes from the first stream, so {2, 2} gives 2 output
                     // channels, not 4, and 2 streams. The input side keeps its own layout.
                     f.set(kMic, sel::streamConfiguration, hal::StreamConfiguration{{2, 2}}, hal::scope::output);
                 },
                 AudioDeviceInfo{kMic, "mic-uid", "Microphone", 1, 2, 48000}, 1, 2},
        InfoCase{"first of several input streams",
                 [](FakeSystem& f) {
                     // Channels are 4, from the first stream, rather than the sum of 8; the stream
                     // count is 3.
                     f.set(kMic, sel::streamConfiguration, hal::StreamConfiguration{{4, 2, 2}}, hal::scope::input);
                 },
                 AudioDeviceInfo{kMic, "mic-uid", "Microphone", 4, 0, 48000}, 3, 0}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

// Ways the system's own lists and defaults can fail.
TEST_F(DeviceLayer, UnreadableDeviceListGivesNoDevices) {
    struct Case {
        const char* what;
        std::function<void(FakeSystem&)> damage;
    };
    // The first case refuses both the size and the read, the second only the read; the third
    // succeeds with no ids. The caller sees an empty list for all three.
    const Case cases[] = {
        {"size refused", [](FakeSystem& f) { f.fail(hal::kSystemObject, sel::devices, hal::status::unspecified); }},
        {"read refused",
         [](FakeSystem& f) { f.fail(hal::kSystemObject, sel::devices, hal::status::unspecified, hal::scope::global,
                                    false); }},
        {"empty list", [](FakeSystem& f) { f.set(hal::kSystemObject, sel::devices, hal::ObjectIDList{}); }},
    };
    for (const auto& c : cases) {
        // A fresh copy per case keeps one case's damage out of the next and leaves the fixture's
        // table intact.
        auto local = std::make_shared<FakeSystem>(*fake);
        hal::ScopedSystem scoped(local);
        c.damage(*local);
        EXPECT_TRUE(devices::list().empty()) << c.what;
    }
}

TEST_F(DeviceLayer, DefaultDeviceLookups) {
    struct Case {
        const char* what;
        std::function<void(FakeSystem&)> damage;
    };
    // The lookup has two steps, default device id and then that device's UID. The first two cases
    // break step one, with id 0 standing for no device; the third breaks step two.
    const Case cases[] = {
        {"no default input", [](FakeSystem& f) { f.set(hal::kSystemObject, sel::defaultInputDevice, 0u); }},
        {"default unreadable",
         [](FakeSystem& f) { f.fail(hal::kSystemObject, sel::defaultInputDevice, hal::status::unspecified); }},
        {"default's UID unreadable", [](FakeSystem& f) { f.fail(kMic, sel::deviceUID, hal::status::badObject); }},
    };
    for (const auto& c : cases) {
        auto local = std::make_shared<FakeSystem>(*fake);
        hal::ScopedSystem scoped(local);
        c.damage(*local);
        EXPECT_EQ(devices::defaultInputUID(), std::nullopt) << c.what;
        // The damage touches only the input default or the microphone, so the output lookup must
        // still succeed.
        EXPECT_EQ(devices::defaultOutputUID(), "spk-uid") << c.what;
    }
}

TEST_F(DeviceLayer, UIDTranslation) {
    EXPECT_EQ(devices::deviceID("mic-uid"), kMic);
    // The fake answers an unknown UID with status ok and id 0, so this checks that 0 becomes
    // nullopt and is not handed out as an id.
    EXPECT_EQ(devices::deviceID("nobody"), std::nullopt);
    // Kept last because the stored failure stays in the table and would refuse the lookups above
    // as well.
    fake->fail(hal::kSystemObject, sel::translateUIDToDevice, hal::status::unspecified);
    EXPECT_EQ(devices::deviceID("mic-uid"), std::nullopt);
}

TEST(AudioDeviceInfo, IdentityVirtualityAndHash) {
    AudioDeviceInfo a{3, "cable-1234", "Virtual", 2, 2, 0.0};
    AudioDeviceInfo b = a;
    // 0.0 and -0.0 compare equal but differ in their bits, so a hash over the raw bits would break
    // the rule that equal records hash equally.
    b.sampleRate = -0.0;
    EXPECT_TRUE(a.isVirtual());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_EQ(a.id(), "cable-1234");
    b.name = "Other";
    EXPECT_NE(a, b);
    // "cable-" counts only at the start of the UID, not in the middle.
    EXPECT_FALSE((AudioDeviceInfo{3, "usb-cable-1", "x", 0, 0, 0}).isVirtual());
}

TEST(DeviceChange, IgnoresOrderDuplicatesAndVirtualDevices) {
    using ostrel::DeviceChange::hasChanged;
    struct Case {
        std::vector<std::string> before, after;
        bool changed;
    };
    // Both sides are compared as sets without the "cable-" UIDs: {"A", "B", "cable-X"} and {"B",
    // "A"} both reduce to {A, B}, so nothing changed.
    const Case cases[] = {
        {{"A", "B", "cable-X"}, {"B", "A"}, false},
        {{"A"}, {"A", "cable-Y"}, false},
        {{"A"}, {"A", "A"}, false},
        {{"A"}, {"A", "C"}, true},
        {{"A", "B"}, {"A"}, true},
        {{}, {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(hasChanged(c.before, c.after), c.changed);
    EXPECT_EQ(ostrel::DeviceChange::physicalUIDs({"cable-1", "X", "X"}), (std::set<std::string>{"X"}));
}

TEST_F(DeviceLayer, ObservationCallsOnChangeOnItsQueueUntilReleased) {
    std::vector<hal::Task> queued;
    int calls = 0;
    // The queue only stores tasks, so the test decides when the callback runs and can look at the
    // state before it does.
    auto observation = std::make_unique<ostrel::DeviceObservation>(
        [&](hal::Task t) { queued.push_back(std::move(t)); }, [&] { ++calls; });
    ASSERT_EQ(fake->listeners.size(), 1u);
    // Refers into the fake's listener map, so it must not be used after the observation is reset,
    // which erases the entry.
    const auto& registered = fake->listeners.begin()->second;
    EXPECT_EQ(registered.object, hal::kSystemObject);
    EXPECT_EQ(registered.address, (hal::PropertyAddress{sel::devices, hal::scope::global, 0}));
    EXPECT_EQ(observation->address(), registered.address);

    fake->fireDevicesChanged();
    EXPECT_EQ(calls, 0) << "runs on the given queue, not on the notifying thread";
    ASSERT_EQ(queued.size(), 1u);
    queued.front()();
    EXPECT_EQ(calls, 1);

    observation.reset();
    EXPECT_TRUE(fake->listeners.empty());
    fake->fireDevicesChanged();
    // Still the one task from before the release: no listener was left to queue another.
    EXPECT_EQ(queued.size(), 1u);
    EXPECT_EQ(calls, 1);
}

}  // namespace
