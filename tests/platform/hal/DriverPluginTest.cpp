// The companion driver on the simulated system: its bundle, the plug-in
// object that appears and disappears with it, and the virtual devices its
// commands publish and withdraw.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/hal/OutsideProgram.hpp"
#include "platform/hal/SimulatedSystem.hpp"
#include "tests/platform/hal/HalTestSupport.hpp"

namespace hal {
namespace {

using testing::global;
using testing::plist;
using testing::manualOptions;
using testing::TempFolder;
using testing::writeBundle;
using testing::writeText;

// Fixture tests write their bundles with this identifier and look the plug-in up by it, so
// changing it here moves both sides together; the first table case below spells the text out
// itself.
const std::string kBundleID = "app.velorin.driver";

TEST(DriverBundleInfo, ReadsTheInfoPlist) {
    TempFolder scratch;
    // Pairs a property list text with what the reader must make of it. No value means the bundle
    // as a whole is refused, while a value with empty version fields means it was read but lacks
    // them.
    struct Case {
        const char* label;
        std::string plistText;  // empty: no file
        std::optional<DriverBundleInfo> expected;
    };
    // The identifier alone decides whether anything is read: it must be present, text and not
    // empty. A missing or integer version leaves its field empty instead, as in the third case,
    // where the nested keys and strings must also not be taken for top-level ones. The truncated
    // text is cut at 200 characters, inside the closing tag of the first key, so no identifier
    // value is reached.
    const Case cases[] = {
        {"complete", plist(testing::bundleBody("app.velorin.driver", "12", "1.2")),
         DriverBundleInfo{"app.velorin.driver", "12", "1.2"}},
        {"no versions", plist("<key>CFBundleIdentifier</key><string>x.y</string>"), DriverBundleInfo{"x.y", "", ""}},
        {"entities and other values",
         plist("<key>Flags</key><array><string>a</string><dict><key>k</key><true/></dict></array>"
               "<key>CFBundleIdentifier</key>\n  <string>a&amp;b</string>"
               "<!-- note --><key>CFBundleVersion</key><integer>3</integer>"),
         DriverBundleInfo{"a&b", "", ""}},
        {"identifier not text", plist("<key>CFBundleIdentifier</key><integer>5</integer>"), std::nullopt},
        {"empty identifier", plist("<key>CFBundleIdentifier</key><string></string>"), std::nullopt},
        {"no identifier", plist("<key>CFBundleVersion</key><string>1</string>"), std::nullopt},
        {"not a property list", "hello", std::nullopt},
        {"truncated", plist(testing::bundleBody("a.b")).substr(0, 200), std::nullopt},
        {"no file", "", std::nullopt},
    };
    // Numbers the folders so that each case has its own. In a shared folder the last case, which
    // writes no file, would find the property list of the case before it.
    int n = 0;
    for (const auto& c : cases) {
        const auto bundle = scratch.path() / ("case" + std::to_string(n++) + ".driver");
        std::filesystem::create_directories(bundle);
        if (!c.plistText.empty()) writeText(bundle / "Contents" / "Info.plist", c.plistText);
        EXPECT_EQ(readDriverBundleInfo(bundle), c.expected) << c.label;
    }
    // Reading and loading are separate questions. A bundle without a version still yields its
    // identifier above, but an empty version is enough to make it not loadable.
    EXPECT_TRUE((DriverBundleInfo{"a", "1", "1.0"}).loadable());
    EXPECT_FALSE((DriverBundleInfo{"a", "", "1.0"}).loadable());
}

TEST(DriverBundleInfo, PluginFolderFollowsTheEnvironment) {
    const char* old = std::getenv("VELORIN_HAL_PLUGIN_DIR");
    // Copied before the variable is changed, because the pointer from getenv may not survive the
    // setenv and unsetenv calls below.
    const std::string saved = old ? old : "";
    ::setenv("VELORIN_HAL_PLUGIN_DIR", "/tmp/somewhere", 1);
    EXPECT_EQ(defaultPluginFolder(), std::filesystem::path("/tmp/somewhere"));
    ::unsetenv("VELORIN_HAL_PLUGIN_DIR");
    EXPECT_EQ(defaultPluginFolder(), std::filesystem::path("/usr/local/lib/velorin/hal-plugins"));
    // The environment belongs to the whole process, so the earlier value goes back for the tests
    // that follow. If there was none, the unsetenv above has already restored that state.
    if (old) ::setenv("VELORIN_HAL_PLUGIN_DIR", saved.c_str(), 1);
    EXPECT_FALSE(driverBundleIdentifier().empty());
}

// Runs a manually clocked system on an empty scratch folder. Tests write bundles into the folder,
// call reloadPlugins() to have them noticed, and then talk to the plug-in through the system's
// property calls, as a client program would.
class DriverPluginTest : public ::testing::Test {
protected:
    DriverPluginTest() : sim(manualOptions(scratch.path())) {}
    // Passes the bundle identifier as the qualifier of the property read. An unknown identifier is
    // not an error: the status is still ok and the object is 0, so callers test the ID and not the
    // status.
    ObjectID lookUp(const std::string& bundleID) {
        PropertyValue value;
        EXPECT_EQ(sim.getPropertyData(kSystemObject, global(selector::translateBundleIDToPlugIn), value, bundleID),
                  status::ok);
        return std::get<std::uint32_t>(value);
    }
    // Hands back the status unchecked, because some tests expect a refusal. The command counts as
    // carried out only if the caller checks for ok.
    Status send(ObjectID plugin, CommandDictionary command) {
        return sim.setPropertyData(plugin, global(selector::driverCommand), std::move(command));
    }
    // Builds a complete command. The channel count has to be an integer value; the same number as
    // text is one of the refused cases further down.
    static CommandDictionary create(std::string uid, std::string name, std::int64_t channels = 2) {
        return {{"action", std::string("create")}, {"uid", uid}, {"name", name}, {"channels", channels}};
    }
    static CommandDictionary remove(std::string uid) { return {{"action", std::string("remove")}, {"uid", uid}}; }

    // Must stay declared before the system: members are constructed in this order, and the
    // constructor passes this folder's path to the system. It is also destroyed last, so the
    // folder outlives its user.
    TempFolder scratch;
    SimulatedSystem sim;
};

TEST_F(DriverPluginTest, PluginAppearsAndDisappearsWithTheBundle) {
    EXPECT_EQ(lookUp(kBundleID), 0u) << "empty folder";
    const auto bundle = writeBundle(scratch.path(), kBundleID);
    EXPECT_EQ(lookUp(kBundleID), 0u) << "nothing changes before a reload";
    sim.reloadPlugins();
    const ObjectID plugin = lookUp(kBundleID);
    ASSERT_NE(plugin, 0u);
    // The direct accessor and the property read have to agree on the object, since later tests use
    // either one.
    EXPECT_EQ(sim.pluginObject(kBundleID), plugin);
    EXPECT_TRUE(sim.hasProperty(plugin, global(selector::driverCommand)));
    EXPECT_TRUE(sim.isPropertySettable(plugin, global(selector::driverCommand)));
    EXPECT_FALSE(sim.isPropertySettable(plugin, global(selector::name)));

    sim.reloadPlugins();
    EXPECT_EQ(lookUp(kBundleID), plugin) << "an unchanged bundle keeps its object";

    std::filesystem::remove_all(bundle);
    sim.reloadPlugins();
    EXPECT_EQ(lookUp(kBundleID), 0u);
    PropertyValue value;
    // An ID kept from before the unload is answered with badObject, so a client holding on to it
    // learns that the object is gone.
    EXPECT_EQ(sim.getPropertyData(plugin, global(selector::name), value), status::badObject);
}

TEST_F(DriverPluginTest, OnlyLoadableBundlesRegister) {
    writeText(scratch.path() / "Velorin.driver" / "Contents" / "Info.plist",
              plist("<key>CFBundleIdentifier</key><string>" + kBundleID + "</string>"));
    // Identifier and version are both complete here, which leaves the folder's ending as the
    // reason it must not register.
    writeBundle(scratch.path(), "other.driver.id", "1", "Other.bundle");  // not a driver folder
    sim.reloadPlugins();
    EXPECT_EQ(lookUp(kBundleID), 0u) << "no versions";
    EXPECT_EQ(lookUp("other.driver.id"), 0u);

    // Lands on the same Velorin.driver path as the property list without versions above, so the
    // folder that was just passed over becomes loadable at the next reload.
    writeBundle(scratch.path(), kBundleID);
    writeBundle(scratch.path(), "com.example.other", "2", "Other.driver");
    sim.reloadPlugins();
    EXPECT_NE(lookUp(kBundleID), 0u);
    EXPECT_NE(lookUp("com.example.other"), 0u);
    EXPECT_NE(lookUp(kBundleID), lookUp("com.example.other"));
}

TEST_F(DriverPluginTest, FolderSettingAndEnvironmentChooseTheFolder) {
    TempFolder other;
    writeBundle(other.path(), kBundleID);
    // Choosing another folder takes effect at once. No reloadPlugins() is needed, unlike after a
    // change to the contents of the current folder.
    sim.setPluginFolder(other.path());
    EXPECT_EQ(sim.pluginFolder(), other.path());
    EXPECT_NE(lookUp(kBundleID), 0u);
    sim.setPluginFolder(scratch.path());
    EXPECT_EQ(lookUp(kBundleID), 0u);

    ::setenv("VELORIN_HAL_PLUGIN_DIR", other.path().c_str(), 1);
    // Takes its folder from the variable during construction. The variable is unset before the
    // plug-in is looked up, so the choice has to be kept from then on.
    SimulatedSystem fromEnvironment;
    ::unsetenv("VELORIN_HAL_PLUGIN_DIR");
    EXPECT_NE(fromEnvironment.pluginObject(kBundleID), 0u);
}

TEST_F(DriverPluginTest, CreatePublishesALoopbackDeviceAndRemoveWithdrawsIt) {
    writeBundle(scratch.path(), kBundleID);
    sim.reloadPlugins();
    const ObjectID plugin = lookUp(kBundleID);
    int deviceListChanges = 0;
    ListenerToken token = 0;
    // The counter is compared straight after each command, so the test relies on the change having
    // been delivered by the time send() returns.
    sim.addPropertyListener(kSystemObject, global(selector::devices), {},
                            [&](std::span<const PropertyAddress>) { ++deviceListChanges; }, token);

    const std::string uid = "cable-6F1C2B0E-1D4A-4E8B-9C3F-2A5B7D9E0F11";
    ASSERT_EQ(send(plugin, create(uid, "Für Zoom")), status::ok);
    EXPECT_EQ(deviceListChanges, 1);
    PropertyValue value;
    ASSERT_EQ(sim.getPropertyData(kSystemObject, global(selector::translateUIDToDevice), value, uid), status::ok);
    const ObjectID device = std::get<std::uint32_t>(value);
    ASSERT_NE(device, 0u);
    EXPECT_EQ(sim.pluginDevices(plugin), std::vector<ObjectID>{device});
    sim.getPropertyData(device, global(selector::name), value);
    EXPECT_EQ(std::get<std::string>(value), "Für Zoom");
    // A single channel count shapes both directions: 2 channels give one stream of 2 on the input
    // and one of 2 on the output.
    for (Scope s : {scope::input, scope::output}) {
        sim.getPropertyData(device, {selector::streamConfiguration, s}, value);
        EXPECT_EQ(std::get<StreamConfiguration>(value).bufferChannels, std::vector<std::uint32_t>{2});
    }
    // No hardware was added, so the virtual device is the only one with an output, and the default
    // still has to stay 0.
    sim.getPropertyData(kSystemObject, global(selector::defaultOutputDevice), value);
    EXPECT_EQ(std::get<std::uint32_t>(value), 0u) << "a virtual device never becomes a default";

    // Announced again under a new name: the same device, renamed.
    int nameChanges = 0, layoutChanges = 0;
    ListenerToken nameToken = 0, layoutToken = 0;
    // Attached after the device exists, so its creation is not counted and both counters start at
    // zero for the renaming.
    sim.addPropertyListener(device, global(selector::name), {}, [&](auto) { ++nameChanges; }, nameToken);
    sim.addPropertyListener(device, {selector::streamConfiguration, scope::input}, {}, [&](auto) { ++layoutChanges; },
                            layoutToken);
    // Only the name differs, as the channel count is again the default 2: the name listener fires,
    // while the layout and the device list stay quiet.
    ASSERT_EQ(send(plugin, create(uid, "Podcast")), status::ok);
    EXPECT_EQ(sim.findDevice(uid), device);
    sim.getPropertyData(device, global(selector::name), value);
    EXPECT_EQ(std::get<std::string>(value), "Podcast");
    EXPECT_EQ(deviceListChanges, 1);
    EXPECT_EQ(nameChanges, 1);
    EXPECT_EQ(layoutChanges, 0);
    // The reverse case: the same name with 4 channels instead of 2 fires the layout listener
    // alone.
    ASSERT_EQ(send(plugin, create(uid, "Podcast", 4)), status::ok);
    EXPECT_EQ(nameChanges, 1);
    EXPECT_EQ(layoutChanges, 1);
    sim.getPropertyData(device, {selector::streamConfiguration, scope::input}, value);
    EXPECT_EQ(std::get<StreamConfiguration>(value).bufferChannels, std::vector<std::uint32_t>{4});

    ASSERT_EQ(send(plugin, remove(uid)), status::ok);
    EXPECT_EQ(sim.findDevice(uid), 0u);
    EXPECT_EQ(deviceListChanges, 2);
    EXPECT_EQ(send(plugin, remove(uid)), status::ok) << "removing what is gone does nothing";
    EXPECT_EQ(deviceListChanges, 2);
    // Three creates and two removes. The second remove is recorded as well, although it changed
    // nothing.
    EXPECT_EQ(sim.receivedCommands().size(), 5u);
}

TEST_F(DriverPluginTest, MalformedCommandsAreRefused) {
    writeBundle(scratch.path(), kBundleID);
    sim.reloadPlugins();
    const ObjectID plugin = lookUp(kBundleID);
    // One hardware device whose UID the commands below try to take over and to remove. It is also
    // the single device the count after the loop expects.
    SimulatedDeviceSpec speakers;
    speakers.uid = "speakers";
    speakers.outputStreams = {2};
    sim.addDevice(speakers);

    // Holds a whole property value and not a command dictionary, so that a case can also be of the
    // wrong type altogether.
    struct Case {
        const char* label;
        PropertyValue value;
    };
    const Case cases[] = {
        {"not a dictionary", std::string("create")},
        {"no action", CommandDictionary{{"uid", std::string("cable-1")}}},
        {"unknown action", CommandDictionary{{"action", std::string("rename")}, {"uid", std::string("cable-1")}}},
        {"channels as text", CommandDictionary{{"action", std::string("create")},
                                               {"uid", std::string("cable-1")},
                                               {"name", std::string("A")},
                                               {"channels", std::string("2")}}},
        {"no channels", CommandDictionary{{"action", std::string("create")},
                                          {"uid", std::string("cable-1")},
                                          {"name", std::string("A")}}},
        {"zero channels", create("cable-1", "A", 0)},
        {"empty uid", create("", "A")},
        {"a hardware uid", create("speakers", "A")},
    };
    for (const auto& c : cases) {
        EXPECT_NE(sim.setPropertyData(plugin, global(selector::driverCommand), c.value), status::ok) << c.label;
    }
    // A refused command must leave nothing behind; a device published before the refusal would
    // raise this count to 2.
    EXPECT_EQ(sim.deviceIDs().size(), 1u);
    send(plugin, remove("speakers"));
    EXPECT_NE(sim.findDevice("speakers"), 0u) << "the driver never removes hardware";

    PropertyValue value;
    EXPECT_NE(sim.getPropertyData(plugin, global(selector::driverCommand), value), status::ok) << "write-only";
    EXPECT_NE(sim.setPropertyData(sim.findDevice("speakers"), global(selector::driverCommand),
                                  create("cable-2", "B")),
              status::ok)
        << "only the plug-in takes commands";

    // The injected code has to come back to the sender unchanged, and the command must not be
    // carried out on the way.
    sim.failProperty(plugin, selector::driverCommand, scope::global, -50, failWrite);
    EXPECT_EQ(send(plugin, create("cable-3", "C")), -50);
    EXPECT_EQ(sim.findDevice("cable-3"), 0u);
}

TEST_F(DriverPluginTest, UnloadingTheDriverWithdrawsItsDevices) {
    const auto bundle = writeBundle(scratch.path(), kBundleID, "1");
    sim.reloadPlugins();
    ASSERT_EQ(send(lookUp(kBundleID), create("cable-A", "A")), status::ok);
    const ObjectID device = sim.findDevice("cable-A");
    IOProcID proc = 0;
    // A started proc makes the device busy, so the reload has to withdraw a device that is in use.
    sim.createIOProc(device, [](auto&, auto&, auto&) {}, proc);
    sim.startDevice(device, proc);

    // A new version in place: the driver loads afresh, without the old devices.
    writeBundle(scratch.path(), kBundleID, "2");
    // Read after the new version was written but before the reload, so this is still the object of
    // the old version.
    const ObjectID before = lookUp(kBundleID);
    sim.reloadPlugins();
    // Needed beside the next check, since an ID of 0 would also differ from the old one.
    EXPECT_NE(lookUp(kBundleID), 0u);
    EXPECT_NE(lookUp(kBundleID), before);
    EXPECT_EQ(sim.findDevice("cable-A"), 0u);

    ASSERT_EQ(send(lookUp(kBundleID), create("cable-B", "B")), status::ok);
    // Counting starts once the second device is published, so the 1 expected below comes from its
    // withdrawal alone.
    int deviceListChanges = 0;
    ListenerToken token = 0;
    sim.addPropertyListener(kSystemObject, global(selector::devices), {}, [&](auto) { ++deviceListChanges; }, token);
    std::filesystem::remove_all(bundle);
    sim.reloadPlugins();
    EXPECT_EQ(sim.findDevice("cable-B"), 0u);
    EXPECT_EQ(deviceListChanges, 1) << "withdrawn devices change the device list";
}

TEST_F(DriverPluginTest, VirtualDeviceCarriesAudioBetweenPrograms) {
    writeBundle(scratch.path(), kBundleID);
    sim.reloadPlugins();
    ASSERT_EQ(send(lookUp(kBundleID), create("cable-X", "X")), status::ok);
    const ObjectID cable = sim.findDevice("cable-X");

    // Velorin's side reads the virtual device's input and plays into its output.
    std::vector<float> heard;
    IOProcID proc = 0;
    sim.createIOProc(cable, [&](const IOTimeStamp&, const AudioBufferList& in, AudioBufferList& out) {
        // The byte size covers the samples of both channels at 4 bytes each: 512 frames of 2
        // channels are 4096 bytes, or 1024 floats.
        heard.insert(heard.end(), in.buffers[0].data, in.buffers[0].data + in.buffers[0].byteSize / 4);
        for (std::uint32_t i = 0; i < out.buffers[0].byteSize / 4; ++i) out.buffers[0].data[i] = 0.5f;
    }, proc);
    sim.startDevice(cable, proc);

    OutsideProgram program(sim);
    ASSERT_TRUE(program.startRecording("cable-X", 4096));
    // Exactly one buffer, so the whole ramp is mixed into the first cycle. Its largest value is
    // 1023/2048, which keeps the sum with the proc's 0.5 below 1.
    std::vector<float> played(512 * 2);
    for (std::size_t i = 0; i < played.size(); ++i) played[i] = float(i) / 2048.0f;
    ASSERT_TRUE(program.play("cable-X", played));
    sim.step(cable, 3);

    // What is played into the output comes back on the input one buffer later.
    ASSERT_EQ(heard.size(), 3u * 512 * 2);
    // Cycle one hears silence because nothing was played before it. Cycle two hears the output of
    // cycle one, the proc's 0.5 plus the ramp: sample 512 is 0.5 + 0.25 = 0.75. Cycle three hears
    // 0.5 alone, as the ramp is used up.
    for (std::size_t i = 0; i < 1024; ++i) ASSERT_EQ(heard[i], 0.0f);
    for (std::size_t i = 0; i < 1024; ++i) ASSERT_FLOAT_EQ(heard[1024 + i], 0.5f + played[i]) << i;
    for (std::size_t i = 0; i < 1024; ++i) ASSERT_FLOAT_EQ(heard[2048 + i], 0.5f);
    EXPECT_EQ(program.takeRecording("cable-X"), heard) << "the program records what the input carries";

    // Withdrawing the device from inside its own cycle is refused, not a deadlock.
    Status fromInside = status::ok;
    IOProcID remover = 0;
    const ObjectID plugin = lookUp(kBundleID);
    sim.createIOProc(cable, [&](auto&, auto&, auto&) { fromInside = send(plugin, remove("cable-X")); }, remover);
    sim.startDevice(cable, remover);
    sim.step(cable);
    // The status started out as ok, so this also fails if the proc did not run at all.
    EXPECT_NE(fromInside, status::ok);
    EXPECT_EQ(sim.findDevice("cable-X"), cable);
    EXPECT_FALSE(program.startRecording("nobody", 10));
}

}  // namespace
}  // namespace hal
