// The PipeWire system without a server and when its server goes away and
// comes back, and the choice of the process-wide system.

#include <gtest/gtest.h>
#include <pipewire/pipewire.h>

#include <atomic>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/hal/SimulatedSystem.hpp"
#include "platform/hal/pipewire/FilterNodeNames.hpp"
#include "platform/hal/pipewire/PipeWireSystem.hpp"
#include "platform/hal/pipewire/SystemChoice.hpp"
#include "tests/platform/hal/HalTestSupport.hpp"
#include "tests/platform/hal/PrivatePipeWireServer.hpp"

namespace hal {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::global;

// A failed read is recorded by EXPECT_EQ without stopping the test, and a value of another type
// turns into an empty list. A caller that expects devices therefore fails on its own check instead
// of on an exception from std::get.
ObjectIDList devices(System& s) {
    PropertyValue value;
    EXPECT_EQ(s.getPropertyData(kSystemObject, global(selector::devices), value), status::ok);
    return std::holds_alternative<ObjectIDList>(value) ? std::get<ObjectIDList>(value) : ObjectIDList{};
}

// Points this process at a runtime folder where no server listens, for
// the life of the object.
class NoServer {
public:
    NoServer() {
        // PIPEWIRE_REMOTE gets the folder's path like the other two and is unset after the loop.
        // It is in the list so that its old value is saved and comes back at the end.
        for (const char* name : {"XDG_RUNTIME_DIR", "PIPEWIRE_RUNTIME_DIR", "PIPEWIRE_REMOTE"}) {
            const char* value = std::getenv(name);
            // The value is copied into a string before setenv runs, because the pointer from
            // getenv may not outlive a change of the same variable. nullopt marks a variable that
            // was not set at all, so the destructor can unset it again instead of leaving it
            // defined.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::setenv(name, empty_.path().c_str(), 1);
        }
        ::unsetenv("PIPEWIRE_REMOTE");
    }
    // The environment belongs to the whole process, so later tests in this executable would miss
    // their server if the old values were not put back. Each variable is set or unset according to
    // what the constructor found.
    ~NoServer() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

private:
    // Members are destroyed after the destructor body has run, so the variables no longer name
    // this folder by the time the folder object itself ends.
    testing::TempFolder empty_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The thread that runs the audio callbacks asks for real-time scheduling
// as PipeWire's own clients do; it exists, and is raised, before any server
// answers.
TEST(PipeWireWithoutServer, DataThreadGetsRealTimeSchedulingWhereAllowed) {
    // It is declared before the system so that it is destroyed after it: the system spends its
    // whole life, shutdown included, with no server to find.
    NoServer none;
    PipeWireSystemOptions options;
    // No server will answer here, so this timeout bounds how long the constructor may wait for
    // one.
    options.connectTimeout = 300ms;
    PipeWireSystem pw(options);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_RTPRIO, &limit), 0);
    // The check sits after the construction on purpose or not, but with this effect: the system is
    // built and torn down without a server even where the test is then skipped. Root passes
    // whatever the limit says; another user needs a soft limit above zero.
    if (::geteuid() != 0 && limit.rlim_cur == 0)
        GTEST_SKIP() << "this user may not raise a thread to real-time scheduling";
    EXPECT_TRUE(pw.dataThreadRealTime());
}

// Each row gives a label and a proc number and the two names that must come out. The first two
// rows differ only in the number, 7 and 12, and expect the same names, while the capital letters
// of the key come out in lower case.
TEST(FilterNodeNames, NameTheProgramAndTheCardWithAStableKey) {
    struct Case {
        ProcLabel label;
        IOProcID proc;
        std::string nodeName, description;
    };
    // The replacement works byte by byte. In "card a/b:ö" the space, the slash and the colon give
    // one "_" each and the ö, two bytes in UTF-8, gives two, so the name ends in three:
    // "card_a_b___". The last row has no label, so the proc number 3 appears in both names.
    const Case cases[] = {
        {{"Mikrofon", "card-3F2504E0-4F89-11D3-9A0C-0305E82C3301"}, 7,
         "velorin-card-3f2504e0-4f89-11d3-9a0c-0305e82c3301", "Velorin \u2013 Mikrofon"},
        // The key, not the proc's number, makes the name: the same after a restart.
        {{"Mikrofon", "card-3F2504E0-4F89-11D3-9A0C-0305E82C3301"}, 12,
         "velorin-card-3f2504e0-4f89-11d3-9a0c-0305e82c3301", "Velorin \u2013 Mikrofon"},
        // Characters that node names do not use become "_"; the name stays as typed.
        {{"Kopfhörer \"links\"", "card a/b:ö"}, 1, "velorin-card_a_b___", "Velorin \u2013 Kopfhörer \"links\""},
        // Without a label: numbered as before.
        {{}, 3, "velorin-io-3", "Velorin \u2013 I/O 3"},
    };
    for (const Case& c : cases) {
        // The first argument is the program's name: it opens the description as written and the
        // node name in lower case.
        const auto names = pipewire::filterNodeNames("Velorin", c.label, c.proc);
        EXPECT_EQ(names.nodeName, c.nodeName) << c.label.key;
        EXPECT_EQ(names.description, c.description) << c.label.name;
    }
}

// Walks through the calls a client would make, in a process that cannot reach a server. Reads
// succeed with empty answers, and calls that need a device or a server return an error status.
TEST(PipeWireWithoutServer, EveryCallIsAStatusAndNothingHangs) {
    NoServer none;
    // The probe is static and takes its own timeout, so it can be asked before any system object
    // exists.
    EXPECT_FALSE(PipeWireSystem::serverAnswers(300ms));
    testing::TempFolder plugins;
    // The bundle is in place before the system is built, so the plug-in look-up further down has
    // something to find even with no server.
    testing::writeBundle(plugins.path(), std::string(driverBundleIdentifier()));
    PipeWireSystemOptions options;
    options.pluginFolder = plugins.path();
    options.connectTimeout = 300ms;
    // The clock starts after the probe and the bundle are done, so only the constructor is
    // measured. With a connect timeout of 300 ms the limit of 2 s leaves 1.7 s for a slow machine.
    const auto begin = std::chrono::steady_clock::now();
    PipeWireSystem pw(options);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
    EXPECT_FALSE(pw.connected());
    EXPECT_FALSE(pw.sync(200ms));
    EXPECT_TRUE(devices(pw).empty());
    PropertyValue value;
    // Having no default device is not an error: the read succeeds and the value is object 0.
    // std::get throws if the value has another type, which fails the test as well.
    EXPECT_EQ(pw.getPropertyData(kSystemObject, global(selector::defaultOutputDevice), value), status::ok);
    EXPECT_EQ(std::get<std::uint32_t>(value), 0u);
    IOProcID proc = 0;
    // The device list was just seen to be empty, so 100 cannot be the number of a device.
    EXPECT_EQ(pw.createIOProc(100, [](auto&, auto&, auto&) {}, proc), status::badDevice);

    // The driver's plug-in is there with its bundle, but it cannot make a
    // device without a server.
    const ObjectID plugin = pw.pluginObject(driverBundleIdentifier());
    // This must stop the test on failure, since the next call is addressed to the plug-in object.
    ASSERT_NE(plugin, 0u);
    const CommandDictionary create{
        {"action", std::string("create")}, {"uid", std::string("cable-X")}, {"name", std::string("X")}, {"channels", std::int64_t(2)}};
    // The two errors differ by cause. The create command reaches an existing plug-in but has no
    // server to work with, hence notRunning; the default device is set to an object that does not
    // exist, hence badDevice.
    EXPECT_EQ(pw.setPropertyData(plugin, global(selector::driverCommand), create), status::notRunning);
    EXPECT_EQ(pw.setPropertyData(kSystemObject, global(selector::defaultOutputDevice), std::uint32_t(100)),
              status::badDevice);
}

TEST(PipeWireWithoutServer, ChoiceFallsBackToTheSimulatedSystem) {
    NoServer none;
    ::unsetenv("VELORIN_AUDIO_SYSTEM");
    // Takes the current system out and keeps it, to be put back in the last line. The checks in
    // between are EXPECT and not ASSERT, so a failed one does not leave the test before that line
    // is reached.
    const auto before = installSystem(nullptr);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(installDefaultSystem(), AudioSystemKind::simulated);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1500ms) << "one second to answer, no more";
    // Checks the object that is really installed, not only the kind that was returned:
    // dynamic_cast gives null when the system is of another class.
    EXPECT_NE(dynamic_cast<SimulatedSystem*>(&system()), nullptr);
    EXPECT_EQ(systemDisplayName(), "Simuliert");
    installSystem(before);
}

TEST(SystemChoice, TheEnvironmentDecidesAndOtherwiseTheServer) {
    // The counter is static so that the lambdas can use it without capturing it. A lambda that
    // captures cannot become the plain function pointer that Case::answers holds.
    static std::atomic<int> probes{0};
    // The plus sign turns the lambda into a function pointer. The comma expression first counts
    // the call and then yields the answer.
    auto yes = +[] { return ++probes, true; };
    auto no = +[] { return ++probes, false; };
    struct Case {
        // A null pointer stands for a variable that is not set.
        const char* environment;
        bool (*answers)();
        AudioSystemKind expected;
        // Whether the server had to be asked. Asking can cost up to the probe's timeout, so a
        // choice already made by the environment must not lead to it.
        bool probed;
    };
    // The first two rows pair a known name with the opposite answer of the server: "pipewire" wins
    // although the probe would say no, and "simulated" although it would say yes, both without a
    // probe. A name that is not known, such as "alsa", counts for nothing and leaves the decision
    // to the server.
    const Case cases[] = {
        {"pipewire", no, AudioSystemKind::pipewire, false},
        {"simulated", yes, AudioSystemKind::simulated, false},
        {nullptr, yes, AudioSystemKind::pipewire, true},
        {nullptr, no, AudioSystemKind::simulated, true},
        {"", yes, AudioSystemKind::pipewire, true},
        {"alsa", no, AudioSystemKind::simulated, true},
    };
    for (const auto& c : cases) {
        // The counter runs on through all rows, so each row compares it with its own starting
        // value. After two probed rows it stands at 2, and a third row counts as probed only if it
        // ends above 2.
        const int before = probes.load();
        EXPECT_EQ(chooseAudioSystem(c.environment, c.answers), c.expected) << (c.environment ? c.environment : "unset");
        EXPECT_EQ(probes.load() > before, c.probed) << (c.environment ? c.environment : "unset");
    }
    EXPECT_EQ(systemDisplayName(AudioSystemKind::pipewire), "PipeWire");
    EXPECT_EQ(systemDisplayName(AudioSystemKind::simulated), "Simuliert");
}

// The counterpart of the fallback test: the same steps with the same variable unset, but with a
// server that answers.
TEST(PipeWireServerChoice, AnsweringServerIsChosen) {
    auto& server = testing::sharedPipeWireServer();
    ASSERT_TRUE(server.ready()) << "the private PipeWire server could not start: " << server.error();
    ::unsetenv("VELORIN_AUDIO_SYSTEM");
    // As in the fallback test, the previous system is kept and put back, and no ASSERT stands
    // between the two calls.
    const auto before = installSystem(nullptr);
    EXPECT_EQ(installDefaultSystem(), AudioSystemKind::pipewire);
    EXPECT_NE(dynamic_cast<PipeWireSystem*>(&system()), nullptr);
    EXPECT_EQ(systemDisplayName(), "PipeWire");
    installSystem(before);
}

// A two-channel sink of that name made on the shared server, once `pw`
// lists it; 0 when it does not come.
ObjectID newSink(PipeWireSystem& pw, const std::string& name) {
    // The description is the same for every sink made here, so the name is what tells them apart.
    // The server is shared by the tests of this executable, which is why each test picks a name of
    // its own.
    if (!testing::sharedPipeWireServer().createNode(name, "Lautsprecher", "Audio/Sink", 2)) return 0;
    // The two numbers are the input and output channels to wait for: a sink takes sound in on the
    // server's side but is an output device here, hence 0 and 2.
    return pw.waitForDevice(name, 0, 2, testing::kServerPatience);
}

// The status is not looked at: a read that brings no double gives 0.0, which no check in this file
// accepts as a rate.
double nominalRate(PipeWireSystem& pw, ObjectID device) {
    PropertyValue value;
    pw.getPropertyData(device, global(selector::nominalSampleRate), value);
    return std::holds_alternative<double>(value) ? std::get<double>(value) : 0.0;
}

// The order matters: a running proc comes first, because the devices take the rate and the buffer
// size from a graph that runs. Then the quantum, a valid rate and an impossible rate are forced
// one after the other, and the settings are released at the end.
TEST(PipeWireGraphClock, TheRateTheGraphRunsAtReachesTheDevices) {
    auto& server = testing::sharedPipeWireServer();
    ASSERT_TRUE(server.ready()) << "the private PipeWire server could not start: " << server.error();
    PipeWireSystem pw;
    const ObjectID speakers = newSink(pw, "clock-speakers");
    ASSERT_NE(speakers, 0u);
    // These are atomics because the listeners and the audio callback can run on other threads than
    // the test that reads them.
    std::atomic<int> rateChanges{0}, sizeChanges{0}, listChanges{0};
    std::atomic<std::uint32_t> seenFrames{0};
    ListenerToken a = 0, b = 0, c = 0;
    ASSERT_EQ(pw.addPropertyListener(speakers, global(selector::nominalSampleRate), {}, [&](auto) { ++rateChanges; }, a),
              status::ok);
    ASSERT_EQ(pw.addPropertyListener(speakers, global(selector::bufferFrameSize), {}, [&](auto) { ++sizeChanges; }, b),
              status::ok);
    ASSERT_EQ(pw.addPropertyListener(kSystemObject, global(selector::devices), {}, [&](auto) { ++listChanges; }, c),
              status::ok);
    auto rate = [&] { return nominalRate(pw, speakers); };
    IOProcID proc = 0;
    ASSERT_EQ(pw.createIOProc(speakers, [&](const IOTimeStamp&, const AudioBufferList&, AudioBufferList& out) {
        // A frame is 8 bytes, two channels of four-byte samples, so a quantum of 128 arrives as
        // 1024 bytes and is stored as 128.
        seenFrames.store(out.buffers[0].byteSize / 8);
    }, proc), status::ok);
    ASSERT_EQ(pw.startDevice(speakers, proc), status::ok);
    // Waits for a first callback, so that the settings below meet a graph that is already running.
    ASSERT_TRUE(eventually([&] { return seenFrames.load() > 0; }));

    ASSERT_TRUE(server.setSetting("clock.force-quantum", "128"));
    // The listener is awaited before the value is read, so a change that was made but not
    // announced fails here too.
    EXPECT_TRUE(eventually([&] { return sizeChanges.load() > 0; }));
    PropertyValue size;
    pw.getPropertyData(speakers, global(selector::bufferFrameSize), size);
    EXPECT_EQ(std::get<std::uint32_t>(size), 128u);

    // The graph itself runs at the forced rate: the devices say so, and the
    // device list changes with it, so that an engine builds itself anew.
    const int listBefore = listChanges.load();
    ASSERT_TRUE(server.setSetting("clock.force-rate", "44100"));
    EXPECT_TRUE(eventually([&] { return rate() == 44100.0; })) << rate() << server.logs();
    EXPECT_TRUE(eventually([&] { return rateChanges.load() > 0 && listChanges.load() > listBefore; }));

    // A rate no device runs at: whatever the graph makes of it, the devices
    // never report it. (A forced 1 GHz leaves this server unable to take
    // new clients, so the test stays at 1 MHz.)
    ASSERT_TRUE(server.setSetting("clock.force-rate", "1000000"));
    // A round trip to the server, so that the system has caught up before the cycles are counted.
    ASSERT_TRUE(pw.sync(testing::kServerPatience));
    const int cyclesLater = 3;
    for (int i = 0; i < cyclesLater; ++i) {
        // Setting the count to zero means that only a further callback can make it positive. Three
        // rounds therefore prove at least three more cycles after the rate was forced.
        seenFrames.store(0);
        ASSERT_TRUE(eventually([&] { return seenFrames.load() > 0; })) << "the graph keeps running";
    }
    // The exact rate is left open here. What is checked is the range a device may report, 8000 to
    // 768000, with both ends included.
    EXPECT_GE(rate(), 8000.0);
    EXPECT_LE(rate(), 768000.0);

    // Unforced, a running graph may keep its rate: the devices say what it is.
    ASSERT_TRUE(server.setSetting("clock.force-rate", "0"));
    ASSERT_TRUE(server.setSetting("clock.force-quantum", "0"));
    // The proc is destroyed while it is still started. No stopDevice is needed before it.
    EXPECT_EQ(pw.destroyIOProc(speakers, proc), status::ok);
}

// Before any filter of ours runs, the settings are all there is to go by,
// and only a rate a device can run at is believed.
TEST(PipeWireGraphClock, SettingsOutsideTheRangeAreNotBelieved) {
    auto& server = testing::sharedPipeWireServer();
    ASSERT_TRUE(server.ready()) << "the private PipeWire server could not start: " << server.error();
    PipeWireSystem pw;
    const ObjectID speakers = newSink(pw, "settings-speakers");
    ASSERT_NE(speakers, 0u);
    auto rate = [&] { return nominalRate(pw, speakers); };
    // One rate far above the range, and the nearest ones outside on each side: 7999 is one below
    // 8000, and 768001 one above 768000.
    for (const char* forced : {"1000000", "7999", "768001"}) {
        ASSERT_TRUE(server.setSetting("clock.force-rate", forced));
        // Nothing is supposed to change, so there is no event to wait for. The round trips stand
        // in for it: when they are done the setting has had its time to arrive, and the old rate
        // must still be there.
        ASSERT_TRUE(pw.sync(testing::kServerPatience)) << server.logs();
        ASSERT_TRUE(pw.sync(testing::kServerPatience));
        // No proc was created in this test, so the 48000 cannot come from a running filter.
        EXPECT_EQ(rate(), 48000.0) << forced;
    }
    ASSERT_TRUE(server.setSetting("clock.force-rate", "0"));
}

// Watches the virtual device from outside, through pw-cli as a separate client, so the answer
// comes from the server's list and not from what the system believes.
TEST(PipeWireVirtualDevices, EndWithTheSystemThatMadeThem) {
    auto& server = testing::sharedPipeWireServer();
    ASSERT_TRUE(server.ready()) << "the private PipeWire server could not start: " << server.error();
    testing::TempFolder plugins;
    testing::writeBundle(plugins.path(), std::string(driverBundleIdentifier()));
    PipeWireSystemOptions options;
    options.pluginFolder = plugins.path();
    const CommandDictionary create{{"action", std::string("create")}, {"uid", std::string("cable-ends-with-velorin")},
                                   {"name", std::string("Bis zum Ende")}, {"channels", std::int64_t(2)}};
    {
        // The inner block exists to end the system in the middle of the test, while the server
        // goes on running.
        PipeWireSystem pw(options);
        ASSERT_EQ(pw.setPropertyData(pw.pluginObject(driverBundleIdentifier()), global(selector::driverCommand), create),
                  status::ok);
        // There is no waiting here: once the create command has returned ok, the node must already
        // be listed. The disappearance further down is given time instead.
        EXPECT_NE(server.run({"pw-cli", "ls", "Node"}).output.find("cable-ends-with-velorin"), std::string::npos);
    }
    EXPECT_TRUE(eventually([&] {
        return server.run({"pw-cli", "ls", "Node"}).output.find("cable-ends-with-velorin") == std::string::npos;
    })) << "Velorin's virtual devices do not outlive it";
}

// A sink node of another client that renames itself.
class RenamingSink {
public:
    explicit RenamingSink(const char* name, const char* description) {
        pw_init(nullptr, nullptr);
        loop_ = pw_thread_loop_new("renaming-sink", nullptr);
        context_ = pw_context_new(pw_thread_loop_get_loop(loop_), nullptr, 0);
        // From here the loop has a thread of its own, so the connection and the filter are made
        // under the lock. The context could be created without it because nothing was running yet.
        pw_thread_loop_start(loop_);
        pw_thread_loop_lock(loop_);
        core_ = pw_context_connect(context_, nullptr, 0);
        // Without a connection core_ and filter_ both stay null, and the destructor skips them.
        // The test then fails when it waits for the device.
        if (core_ != nullptr) {
            filter_ = pw_filter_new(core_, name,
                                    pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CLASS, "Audio/Sink",
                                                      PW_KEY_NODE_NAME, name, PW_KEY_NODE_DESCRIPTION, description,
                                                      nullptr));
            // Two input ports make a sink with two channels, which is what the test waits for.
            for (const char* port : {"playback_FL", "playback_FR"})
                pw_filter_add_port(filter_, PW_DIRECTION_INPUT, PW_FILTER_PORT_FLAG_MAP_BUFFERS, sizeof(int),
                                   pw_properties_new(PW_KEY_FORMAT_DSP, "32 bit float mono audio", PW_KEY_PORT_NAME,
                                                     port, nullptr),
                                   nullptr, 0);
            pw_filter_connect(filter_, PW_FILTER_FLAG_NONE, nullptr, 0);
        }
        pw_thread_loop_unlock(loop_);
    }
    ~RenamingSink() {
        pw_thread_loop_lock(loop_);
        // The filter lives on the connection and must go before it. Both are taken down under the
        // lock, since the loop thread is still running.
        if (filter_) pw_filter_destroy(filter_);
        if (core_) pw_core_disconnect(core_);
        pw_thread_loop_unlock(loop_);
        // The lock has to be released before this call: stop waits for the loop thread to end, and
        // that thread needs the lock to finish its work.
        pw_thread_loop_stop(loop_);
        // The context uses the loop, so it is destroyed first, and only after the thread has
        // stopped.
        pw_context_destroy(context_);
        pw_thread_loop_destroy(loop_);
    }
    // Called from the test's thread, hence the lock. It needs a filter, so it may only be used
    // once the connection is known to have worked.
    void rename(const char* description) {
        pw_thread_loop_lock(loop_);
        const spa_dict_item item = SPA_DICT_ITEM_INIT(PW_KEY_NODE_DESCRIPTION, description);
        const spa_dict dict = SPA_DICT_INIT(&item, 1);
        // The null pointer in the place of a port selects the properties of the whole filter. Keys
        // that are not in the dictionary, such as the node name, keep their values.
        pw_filter_update_properties(filter_, nullptr, &dict);
        pw_thread_loop_unlock(loop_);
    }

private:
    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    // Null when the server could not be reached, and the same holds for filter_.
    pw_core* core_ = nullptr;
    pw_filter* filter_ = nullptr;
};

TEST(PipeWireNodeChange, ARenamedNodeRenamesItsDevice) {
    auto& server = testing::sharedPipeWireServer();
    ASSERT_TRUE(server.ready()) << "the private PipeWire server could not start: " << server.error();
    // The sink exists before the system connects, so its first description belongs to the initial
    // listing. The listeners are added later and count only the rename.
    RenamingSink sink("renaming-sink", "Vorher");
    PipeWireSystem pw;
    const ObjectID device = pw.waitForDevice("renaming-sink", 0, 2, testing::kServerPatience);
    ASSERT_NE(device, 0u);
    auto name = [&] {
        PropertyValue value;
        pw.getPropertyData(device, global(selector::name), value);
        return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
    };
    EXPECT_EQ(name(), "Vorher");
    std::atomic<int> nameChanges{0}, listChanges{0};
    ListenerToken a = 0, b = 0;
    ASSERT_EQ(pw.addPropertyListener(device, global(selector::name), {}, [&](auto) { ++nameChanges; }, a), status::ok);
    ASSERT_EQ(pw.addPropertyListener(kSystemObject, global(selector::devices), {}, [&](auto) { ++listChanges; }, b),
              status::ok);
    sink.rename("Nachher");
    EXPECT_TRUE(eventually([&] { return name() == "Nachher"; }));
    // One rename must give one call for the name, while the device list may be announced more than
    // once.
    EXPECT_TRUE(eventually([&] { return nameChanges.load() == 1 && listChanges.load() >= 1; }))
        << "a changing node changes the device list";
}

// Gives 0 both when there is no default device and when the value has an unexpected type.
ObjectID defaultOutput(PipeWireSystem& pw) {
    PropertyValue value;
    EXPECT_EQ(pw.getPropertyData(kSystemObject, global(selector::defaultOutputDevice), value), status::ok);
    return std::holds_alternative<std::uint32_t>(value) ? std::get<std::uint32_t>(value) : 0;
}

// What the session manager stored under a key of the "default" metadata.
nlohmann::json storedDefault(testing::PrivatePipeWireServer& server, const std::string& key) {
    // Only the one key is asked for, because the slice below runs from the first opening to the
    // last ending in the text and needs a single entry between them.
    const std::string listed = server.run({"pw-metadata", "-n", "default", "0", key}).output;
    const std::string from = "value:'", to = "' type:";
    const auto begin = listed.find(from);
    // Searching from the end keeps a value that itself contains quotes in one piece.
    const auto end = listed.rfind(to);
    // An ending that lies before the opening would make the length below wrap around to a huge
    // number. The caller gets a JSON null instead, which equals no expected object.
    if (begin == std::string::npos || end == std::string::npos || end < begin) return nullptr;
    // The opening is 7 characters long. With begin 10 and end 32 the slice starts at 17 and takes
    // 32 - 10 - 7 = 15 characters, the length of {"name":"abcd"}. Text that does not parse gives a
    // discarded value and no exception.
    return nlohmann::json::parse(listed.substr(begin + from.size(), end - begin - from.size()), nullptr, false);
}

TEST(PipeWireDefaults, ANodeNameWithQuotesIsOneNameBothWays) {
    auto& server = testing::sharedPipeWireServer();
    ASSERT_TRUE(server.ready()) << "the private PipeWire server could not start: " << server.error();
    // Put between quotes without escaping, this name would read as {"name": "evil", "x": "y"}, two
    // keys and a shorter name. That makes it a test of both the writing and the reading of the
    // stored value.
    const std::string evil = R"(evil", "x": "y)";
    PipeWireSystem pw;
    const ObjectID device = newSink(pw, evil);
    const ObjectID plain = newSink(pw, "plain-speakers");
    ASSERT_NE(device, 0u);
    ASSERT_NE(plain, 0u);
    // The plain device is made the default first and waited for. Otherwise the other one might
    // already be the default, and the choice below would change nothing that could be seen.
    ASSERT_EQ(pw.setPropertyData(kSystemObject, global(selector::defaultOutputDevice), std::uint32_t(plain)), status::ok);
    ASSERT_TRUE(eventually([&] { return defaultOutput(pw) == plain; }));

    ASSERT_EQ(pw.setPropertyData(kSystemObject, global(selector::defaultOutputDevice), std::uint32_t(device)), status::ok);
    EXPECT_TRUE(eventually([&] { return defaultOutput(pw) == device; })) << "the name read back is the whole name";
    const auto stored = storedDefault(server, "default.configured.audio.sink");
    // The comparison is between parsed objects, so spacing does not matter, but a second key or a
    // shortened name does.
    EXPECT_EQ(stored, (nlohmann::json{{"name", evil}})) << "one key, the whole name: " << stored.dump();
}

// The session manager quits and comes back: without it no default can be
// chosen, and the call says so at once; with it back, it can again.
TEST(PipeWireDefaults, WithoutASessionManagerChoosingFails) {
    auto& server = testing::sharedPipeWireServer();
    ASSERT_TRUE(server.ready()) << "the private PipeWire server could not start: " << server.error();
    PipeWireSystem pw;
    const ObjectID speakers = newSink(pw, "lonely-speakers");
    ASSERT_NE(speakers, 0u);
    std::atomic<int> told{0};
    ListenerToken token = 0;
    ASSERT_EQ(pw.addPropertyListener(kSystemObject, global(selector::defaultOutputDevice), {}, [&](auto) { ++told; },
                                     token),
              status::ok);
    ASSERT_EQ(pw.setPropertyData(kSystemObject, global(selector::defaultOutputDevice), std::uint32_t(speakers)), status::ok);
    // The default must be settled before the session manager stops, so that its loss shows as a
    // change from the speakers to 0.
    ASSERT_TRUE(eventually([&] { return defaultOutput(pw) == speakers; }));

    // Setting the default already told the listener something, so only calls beyond this count
    // show that the loss was announced.
    const int before = told.load();
    server.stopSessionManager();
    EXPECT_TRUE(eventually([&] { return defaultOutput(pw) == 0 && told.load() > before; }))
        << "its defaults go with it" << server.logs();
    // The server still runs and the speakers are still there, so the answer is notRunning and not
    // badDevice.
    EXPECT_EQ(pw.setPropertyData(kSystemObject, global(selector::defaultOutputDevice), std::uint32_t(speakers)),
              status::notRunning);

    // It also puts the shared server back into the state that other tests rely on.
    ASSERT_TRUE(server.startSessionManager()) << server.error();
    ASSERT_TRUE(eventually([&] { return defaultOutput(pw) != 0; })) << "it comes back with a default" << server.logs();
    // Setting the same device again does no harm, so the call is simply repeated until it is
    // accepted. The speakers keep their number throughout, as the server itself did not stop.
    EXPECT_TRUE(eventually([&] {
        return pw.setPropertyData(kSystemObject, global(selector::defaultOutputDevice), std::uint32_t(speakers)) ==
               status::ok;
    }));
    EXPECT_TRUE(eventually([&] { return defaultOutput(pw) == speakers; }));
}

// Run alone: it stops the shared server of this executable and starts it again.
TEST(PipeWireServerLoss, ConnectionComesBackAndTheDeviceListFollows) {
    auto& server = testing::sharedPipeWireServer();
    ASSERT_TRUE(server.ready()) << "the private PipeWire server could not start: " << server.error();
    ASSERT_TRUE(server.createNode("loss-speakers", "Lautsprecher", "Audio/Sink", 2));
    PipeWireSystem pw;
    const ObjectID speakers = pw.waitForDevice("loss-speakers", 0, 2, testing::kServerPatience);
    ASSERT_NE(speakers, 0u);
    std::atomic<int> changes{0};
    ListenerToken token = 0;
    ASSERT_EQ(pw.addPropertyListener(kSystemObject, global(selector::devices), {}, [&](auto) { ++changes; }, token),
              status::ok);
    IOProcID proc = 0;
    // A started proc is part of the test: the server must be able to vanish under running audio.
    ASSERT_EQ(pw.createIOProc(speakers, [](auto&, auto&, auto&) {}, proc), status::ok);
    ASSERT_EQ(pw.startDevice(speakers, proc), status::ok);

    server.stopServer();
    ASSERT_TRUE(eventually([&] { return !pw.connected(); })) << "the loss is noticed" << server.logs();
    EXPECT_TRUE(devices(pw).empty());
    EXPECT_TRUE(eventually([&] { return changes.load() > 0; })) << "the device list listeners hear of it";
    // With the device gone its old number is refused, and the proc needs no cleaning up by the
    // caller.
    EXPECT_EQ(pw.stopDevice(speakers, proc), status::badDevice);
    EXPECT_EQ(pw.destroyIOProc(speakers, proc), status::badDevice);

    ASSERT_TRUE(server.startServer()) << server.error();
    ASSERT_TRUE(eventually([&] { return pw.connected(); })) << "it connects again by itself";
    // The node is made again under the same name, so what differs below is only the run of the
    // server.
    ASSERT_TRUE(server.createNode("loss-speakers", "Lautsprecher", "Audio/Sink", 2));
    const ObjectID again = pw.waitForDevice("loss-speakers", 0, 2, testing::kServerPatience);
    ASSERT_NE(again, 0u) << "the device list follows the new server";
    // Whoever still holds the old number cannot reach the new device by mistake.
    EXPECT_NE(again, speakers) << "a device of another run of the server is another object";
    // A proc belongs to its device, so the new device needs a new one. The old number in proc is
    // overwritten.
    ASSERT_EQ(pw.createIOProc(again, [](auto&, auto&, auto&) {}, proc), status::ok);
    EXPECT_EQ(pw.startDevice(again, proc), status::ok);
    EXPECT_EQ(pw.destroyIOProc(again, proc), status::ok);
}

}  // namespace
}  // namespace hal
