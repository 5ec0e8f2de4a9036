// The engine on the PipeWire system, end to end on a private server, with
// pw-cat and pw-record as the outside world: level and latency through a
// gain card, a virtual channel made by the driver, and a device node
// destroyed under a running patch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <cmath>
#include <thread>

#include <nlohmann/json.hpp>

#include "Ostrel/engine/AudioEngine.hpp"
#include "platform/hal/WavFile.hpp"
#include "platform/hal/pipewire/PipeWireSystem.hpp"
#include "tests/Ostrel/engine/EngineFixtures.hpp"
#include "tests/platform/hal/HalTestSupport.hpp"
#include "tests/platform/hal/PipeWireProbe.hpp"

namespace {

using namespace ostrel;
using namespace std::chrono_literals;
using hal::testing::eventually;
using hal::testing::OutsideClient;
using ostrel::testing::cable;
using ostrel::testing::deviceCard;
using ostrel::testing::processorCard;

// Forced on the server in SetUp, given to the outside players and recorders, and used as the
// tolerance of the latency check. At 48000 frames a second, 256 frames last about 5.3 ms.
constexpr unsigned kQuantum = 256;
constexpr double kRate = 48000;

// Works on its own copy, so the caller's order is kept. For an even count it takes the upper of
// the two middle values: of six, the one at index 3. An empty list gives 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Builds the same chain for each test: the shared server, a system connected to it, that system
// installed as the process-wide one, and an engine on top. The tests add nodes on the server and
// cards in the graph, and the engine joins the two when the graph is applied.
class PipeWireEngine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ready()) << "the private PipeWire server could not start: " << server.error();
        ASSERT_TRUE(server.setSetting("clock.force-quantum", std::to_string(kQuantum)));
        hal::PipeWireSystemOptions options;
        // The folder is empty at this point. A test that needs the driver writes the bundle
        // itself.
        options.pluginFolder = plugins.path();
        pw = std::make_shared<hal::PipeWireSystem>(options);
        ASSERT_TRUE(pw->connected());
        // The engine is not handed a system, so this one has to be installed before the engine is
        // created.
        installed = std::make_unique<hal::ScopedSystem>(pw);
        engine = std::make_unique<AudioEngine>(AudioEngine::Options{nullptr, nullptr, 0ms});
    }
    void TearDown() override {
        // TearDown also runs when an ASSERT in SetUp has failed, and then there may be no engine.
        // The engine stops and goes first, while its system is still installed.
        if (engine) engine->stop();
        engine.reset();
        installed.reset();
    }

    hal::ObjectID node(const std::string& uid, const std::string& name, const char* mediaClass, unsigned channels) {
        if (!server.createNode(uid, name, mediaClass, channels)) return 0;
        // Tests for the beginning of the text only, so "Audio/Source/Virtual" is a source too. A
        // source with one channel is then awaited as 1 in and 0 out, a sink with two as 0 in and 2
        // out.
        const bool source = std::string(mediaClass).rfind("Audio/Source", 0) == 0;
        return pw->waitForDevice(uid, source ? channels : 0, source ? 0 : channels, hal::testing::kServerPatience);
    }
    std::filesystem::path writeNoise(const std::string& file, double seconds, std::uint32_t channels, float amplitude) {
        hal::WavData wav;
        wav.channels = channels;
        wav.sampleRate = std::uint32_t(kRate);
        // The length is counted in frames: 2.5 seconds at 48000 make 120000 for each channel.
        wav.samples = hal::testing::whiteNoise(std::size_t(seconds * kRate), channels, amplitude);
        const auto path = server.folder() / file;
        EXPECT_TRUE(hal::writeWavFile(path, wav));
        return path;
    }
    // Cards are found again by name, so a name may occur only once in a test. The returned
    // reference stays valid when more cards are added, because a std::map does not move its
    // entries.
    const NodeID& card(const AudioNode& node) { return cards[node.name] = ostrel::testing::add(graph, node); }

    hal::testing::PrivatePipeWireServer& server = hal::testing::sharedPipeWireServer();
    hal::testing::TempFolder plugins;
    std::shared_ptr<hal::PipeWireSystem> pw;
    std::unique_ptr<hal::ScopedSystem> installed;
    std::unique_ptr<AudioEngine> engine;
    AudioGraph graph;
    std::map<std::string, NodeID> cards;
};

// node.name → (node.description, media.name) of every node on the server,
// as pw-dump lists them.
std::map<std::string, std::pair<std::string, std::string>> serverNodeNames(hal::testing::PrivatePipeWireServer& server) {
    std::map<std::string, std::pair<std::string, std::string>> names;
    const auto dump = server.run({"pw-dump"});
    EXPECT_EQ(dump.exitCode, 0) << dump.output;
    // Output that is no valid JSON gives a discarded value, which is not an array, so the result
    // is an empty map and no exception.
    const auto objects = nlohmann::json::parse(dump.output, nullptr, false);
    if (!objects.is_array()) return names;
    for (const auto& object : objects) {
        if (object.value("type", "") != "PipeWire:Interface:Node") continue;
        const auto props = object["info"]["props"];
        if (!props.is_object()) continue;
        names[props.value("node.name", "")] = {props.value("node.description", ""), props.value("media.name", "")};
    }
    return names;
}

// Source node → engine (−6 dB gain card) → sink node, with the source's
// capture and the sink's monitor recorded side by side in one file.
TEST_F(PipeWireEngine, GainCardHalvesTheLevelAndTheDelayIsWhatTheEngineReports) {
    ASSERT_NE(node("e2e-mic", "Testmikrofon", "Audio/Source/Virtual", 1), 0u);
    ASSERT_NE(node("e2e-speakers", "Testlautsprecher", "Audio/Sink", 2), 0u);
    card(deviceCard("Mic", NodeDirection::input, "e2e-mic"));
    card(processorCard("Gain", ProcessorSettings::Gain{-6}));
    card(deviceCard("Speakers", NodeDirection::output, "e2e-speakers"));
    cable(graph, cards["Mic"], cards["Gain"]);
    cable(graph, cards["Gain"], cards["Speakers"]);
    const auto status = engine->apply(graph);
    // Three cards but two running: the count covers the devices, and the gain card is not one.
    ASSERT_EQ(status.running.size(), 2u);
    EXPECT_TRUE(status.warnings.empty());
    EXPECT_TRUE(status.missing.empty());

    const auto recording = server.folder() / "gain-recording.wav";
    auto recorder = OutsideClient::recorder(server, "velorin-gain-recorder", recording, 2, kQuantum);
    ASSERT_TRUE(recorder.waitForPort("input_FR", false));
    // The left channel takes the sound before the engine and the right one after it. Both are in
    // one file on one clock, so the shift between the channels is the delay.
    ASSERT_TRUE(hal::testing::link(server, "e2e-mic:capture_MONO", "velorin-gain-recorder:input_FL"));
    ASSERT_TRUE(hal::testing::link(server, "e2e-speakers:monitor_FL", "velorin-gain-recorder:input_FR"));
    auto player = OutsideClient::player(server, "velorin-gain-player", writeNoise("gain-noise.wav", 2.5, 1, 0.25f), kQuantum);
    ASSERT_TRUE(player.waitForPort("output_MONO", true));
    // The player is linked last, when the recorder already listens, so the beginning of the noise
    // is in the recording.
    ASSERT_TRUE(hal::testing::link(server, "velorin-gain-player:output_MONO", "e2e-mic:input_MONO"));

    // What the engine says is buffered on the way, while the noise plays.
    std::this_thread::sleep_for(300ms);
    std::vector<double> reported;
    // Thirty readings 30 ms apart take about 0.9 s. With the wait before them that is 1.2 s, well
    // inside the 2.5 s of noise.
    for (int i = 0; i < 30; ++i) {
        const auto buffered = engine->bufferedMs();
        if (auto it = buffered.find(cards["Speakers"]); it != buffered.end()) reported.push_back(it->second);
        std::this_thread::sleep_for(30ms);
    }
    EXPECT_TRUE(player.waitForEnd(hal::testing::kServerPatience));
    std::this_thread::sleep_for(200ms);
    recorder.finish();
    // Asked before the engine stops, while its callbacks still exist.
    EXPECT_GT(engine->audioLoad(), 0.0f) << "the callbacks report their load";
    engine->stop();

    const auto samples = hal::testing::readFloatWav(recording);
    const auto in = hal::testing::channel(samples, 2, 0);
    const auto out = hal::testing::channel(samples, 2, 1);
    std::size_t start = 0;
    while (start < in.size() && std::fabs(in[start]) < 1e-4f) ++start;
    ASSERT_LT(start + 48000 + 8192, in.size()) << "a second of the noise was recorded";
    // Block by block past the start, where the tap primes and the gain
    // settles: each block's own delay and level, and their medians, so that
    // a scheduling hiccup of a loaded machine (the tap then primes again)
    // spoils one block, not the measurement.
    std::vector<double> lags, levels;
    for (std::size_t block = 0; block < 6; ++block) {
        // Block 0 begins half a second after the first sound and block 5 at start + 54000. Each
        // one is 6000 frames, or 125 ms, long.
        const std::size_t from = start + 24000 + block * 6000;
        // Looks for the shift, up to 8192 frames, at which the right channel matches this block
        // best. A negative result means there was no match.
        const long lag = hal::testing::bestLag(in, out, from, 6000, 8192);
        if (lag < 0) continue;
        lags.push_back(double(lag));
        // The output is read at the shifted position, so both levels come from the same stretch of
        // noise. A ratio of 0.501 gives -6 dB.
        levels.push_back(20 * std::log10(hal::testing::rms(out, from + std::size_t(lag), 6000) /
                                         hal::testing::rms(in, from, 6000)));
    }
    ASSERT_EQ(lags.size(), 6u);
    const double lag = median(lags), levelDB = median(levels);
    EXPECT_GT(lag, 0.0);
    EXPECT_NEAR(levelDB, -6.0, 0.1);
    RecordProperty("level_db", std::to_string(levelDB));

    ASSERT_FALSE(reported.empty());
    // From milliseconds to frames: 12 ms would be 12 * 48000 / 1000 = 576.
    const double reportedFrames = median(reported) * kRate / 1000;
    // The measured delay may differ from the reported one by one quantum at most, 256 frames in
    // either direction.
    EXPECT_NEAR(lag, reportedFrames, double(kQuantum)) << "measured " << lag << " frames";
    RecordProperty("measured_latency_frames", std::to_string(lag));
    RecordProperty("reported_latency_frames", std::to_string(reportedFrames));
}

// An outside stream played into a virtual channel made with the driver's
// "create" reaches the speakers through Velorin.
TEST_F(PipeWireEngine, VirtualChannelCarriesAnOutsideStream) {
    // The system was built in SetUp while the folder was still empty, so the plug-in must be found
    // when it is asked for.
    hal::testing::writeBundle(plugins.path(), std::string(hal::driverBundleIdentifier()));
    ASSERT_NE(node("vc-speakers", "Lautsprecher", "Audio/Sink", 2), 0u);
    AudioNode channel(NodeID(), "Musik", NodeKind::virtualChannel, NodeDirection::input);
    card(channel);
    card(deviceCard("Speakers", NodeDirection::output, "vc-speakers"));
    cable(graph, cards["Musik"], cards["Speakers"]);
    // The device is created under the identifier that the card itself looks for; with any other
    // one the card would stay missing.
    const std::string uid = *channel.effectiveDeviceUID();
    EXPECT_EQ(engine->apply(graph).missing, std::vector<std::string>{"Musik"}) << "before the driver made it";

    hal::PropertyValue plugin;
    ASSERT_EQ(hal::system().getPropertyData(hal::kSystemObject, {hal::selector::translateBundleIDToPlugIn}, plugin,
                                            std::string(hal::driverBundleIdentifier())),
              hal::status::ok);
    const hal::ObjectID pluginID = std::get<std::uint32_t>(plugin);
    ASSERT_NE(pluginID, 0u);
    const hal::CommandDictionary create{
        {"action", std::string("create")}, {"uid", uid}, {"name", std::string("Musik")}, {"channels", std::int64_t(2)}};
    ASSERT_EQ(hal::system().setPropertyData(pluginID, {hal::selector::driverCommand}, create), hal::status::ok);
    EXPECT_NE(server.run({"pw-cli", "ls", "Node"}).output.find(uid), std::string::npos) << "the server lists it";

    // The same graph is applied a second time. Nothing in it has changed, only the device is there
    // now.
    const auto status = engine->apply(graph);
    EXPECT_TRUE(status.missing.empty());
    ASSERT_EQ(status.running.size(), 2u);

    const auto recording = server.folder() / "virtual-recording.wav";
    auto recorder = OutsideClient::recorder(server, "velorin-vc-recorder", recording, 2, kQuantum);
    ASSERT_TRUE(recorder.waitForPort("input_FR", false));
    ASSERT_TRUE(hal::testing::link(server, "vc-speakers:monitor_FL", "velorin-vc-recorder:input_FL"));
    ASSERT_TRUE(hal::testing::link(server, "vc-speakers:monitor_FR", "velorin-vc-recorder:input_FR"));
    auto player = OutsideClient::player(server, "velorin-vc-player", writeNoise("vc-noise.wav", 1.0, 2, 0.3f), kQuantum);
    ASSERT_TRUE(player.waitForPort("output_FR", true));
    // Seen from outside the virtual channel is a sink, so the player feeds its playback ports,
    // while the graph uses the same device as an input.
    ASSERT_TRUE(hal::testing::link(server, "velorin-vc-player:output_FL", uid + ":playback_FL"));
    ASSERT_TRUE(hal::testing::link(server, "velorin-vc-player:output_FR", uid + ":playback_FR"));
    EXPECT_TRUE(player.waitForEnd(hal::testing::kServerPatience));
    std::this_thread::sleep_for(100ms);
    recorder.finish();
    engine->stop();

    const auto samples = hal::testing::readFloatWav(recording);
    const auto left = hal::testing::channel(samples, 2, 0);
    std::size_t start = 0;
    while (start < left.size() && std::fabs(left[start]) < 1e-4f) ++start;
    ASSERT_LT(start + 24000, left.size()) << "the stream reached the speakers";
    // White noise in ±0.3 has an RMS of 0.3/√3; the route adds no gain.
    EXPECT_NEAR(hal::testing::rms(left, start + 2400, 19200), 0.3 / std::sqrt(3.0), 0.01);

    const hal::CommandDictionary remove{{"action", std::string("remove")}, {"uid", uid}};
    // The device is removed after the engine has stopped using it, and the server must have
    // dropped it by the time the command returns.
    ASSERT_EQ(hal::system().setPropertyData(pluginID, {hal::selector::driverCommand}, remove), hal::status::ok);
    EXPECT_EQ(server.run({"pw-cli", "ls", "Node"}).output.find(uid), std::string::npos) << "gone from the server";
}

// A device node destroyed under a running patch: the other output keeps
// running; the model's re-apply moves the card to its fallback, and back
// when the node returns.
TEST_F(PipeWireEngine, UnpluggedNodeFallsBackAndReturns) {
    ASSERT_NE(node("up-mic", "Mikrofon", "Audio/Source/Virtual", 1), 0u);
    ASSERT_NE(node("up-main", "Hauptlautsprecher", "Audio/Sink", 2), 0u);
    ASSERT_NE(node("up-spare", "Ersatz", "Audio/Sink", 2), 0u);
    ASSERT_NE(node("up-monitor", "Abhöre", "Audio/Sink", 2), 0u);
    card(deviceCard("Mic", NodeDirection::input, "up-mic"));
    AudioNode speakers = deviceCard("Speakers", NodeDirection::output, "up-main");
    speakers.fallbackDevices = {DeviceRef{"up-spare", "Ersatz"}};
    card(speakers);
    card(deviceCard("Monitor", NodeDirection::output, "up-monitor"));
    cable(graph, cards["Mic"], cards["Speakers"]);
    cable(graph, cards["Mic"], cards["Monitor"]);
    ASSERT_EQ(engine->apply(graph).running.size(), 3u);

    // Eight seconds of noise, since the levels are still measured after the device has gone,
    // fallen back and returned.
    auto player = OutsideClient::player(server, "velorin-up-player", writeNoise("up-noise.wav", 8.0, 1, 0.3f), kQuantum);
    ASSERT_TRUE(player.waitForPort("output_MONO", true));
    ASSERT_TRUE(hal::testing::link(server, "velorin-up-player:output_MONO", "up-mic:input_MONO"));
    // The first reading is thrown away, and the one 150 ms later counts, so that a level from
    // before the call is not taken for the present one.
    auto level = [&](const std::string& name) {
        engine->meterLevels();
        std::this_thread::sleep_for(150ms);
        return engine->meterLevels()[cards[name]].first;
    };
    ASSERT_TRUE(eventually([&] { return level("Speakers") > 0.05f; }));

    // The model watches the device list and applies again on a change.
    hal::testing::ManualQueue queue;
    hal::ListenerToken token = 0;
    ASSERT_EQ(hal::system().addPropertyListener(hal::kSystemObject, {hal::selector::devices}, queue.poster(),
                                                [](auto) {}, token),
              hal::status::ok);
    const hal::ObjectID main = pw->waitForDevice("up-main", 0, 2, hal::testing::kServerPatience);
    // The server knows the node by another number than the system does, so the object is
    // translated first.
    ASSERT_TRUE(server.destroyObject(pw->nodeGlobalID(main)));
    ASSERT_TRUE(eventually([&] { return queue.run() > 0; }));
    // Checked before the graph is applied again, so it shows that the loss alone does not stop the
    // rest.
    EXPECT_GT(level("Monitor"), 0.05f) << "the other output keeps running";

    auto status = engine->apply(graph);
    EXPECT_EQ(status.fallbacks, std::vector<std::string>{"Speakers → Ersatz"});
    EXPECT_EQ(status.running.size(), 3u);
    // at throws when the card has no endpoint, which fails the test, where the index operator
    // could hide it.
    EXPECT_EQ(engine->endpoints().at(cards["Speakers"])->deviceUID, "up-spare");
    EXPECT_TRUE(eventually([&] { return level("Speakers") > 0.05f; })) << "the fallback plays";

    ASSERT_NE(node("up-main", "Hauptlautsprecher", "Audio/Sink", 2), 0u);
    ASSERT_TRUE(eventually([&] { return queue.run() > 0; }));
    status = engine->apply(graph);
    EXPECT_TRUE(status.fallbacks.empty());
    EXPECT_EQ(engine->endpoints().at(cards["Speakers"])->deviceUID, "up-main") << "the card is back on its device";
    EXPECT_TRUE(eventually([&] { return level("Speakers") > 0.05f; }));
    EXPECT_GT(level("Monitor"), 0.05f);
    // The queue is local to this test while the system lives on in the fixture, so the listener
    // must be gone before the queue is.
    hal::system().removePropertyListener(hal::kSystemObject, {hal::selector::devices}, token);
}

// Graph tools list each card's callback under the program's and the card's
// name, and find it under the same node name after the engine restarts;
// two cards on one device stay apart.
TEST_F(PipeWireEngine, CallbackNodesAreNamedAfterTheirCards) {
    ASSERT_NE(node("names-mic", "Testmikrofon", "Audio/Source/Virtual", 1), 0u);
    ASSERT_NE(node("names-speakers", "Testlautsprecher", "Audio/Sink", 2), 0u);
    const NodeID mic = card(deviceCard("Mikrofon", NodeDirection::input, "names-mic"));
    const NodeID phones = card(deviceCard("Kopfhörer", NodeDirection::output, "names-speakers"));
    const NodeID stream = card(deviceCard("Stream", NodeDirection::output, "names-speakers"));
    cable(graph, mic, phones);
    cable(graph, mic, stream);
    // The expected name is built from the card's own identifier, in lower case as the node names
    // are. The detour over unsigned char is needed because tolower is undefined for negative
    // values.
    const auto nameOf = [](const NodeID& id) {
        std::string text = "velorin-card-" + id.raw.text();
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return text;
    };
    const std::map<std::string, std::string> expected = {
        {nameOf(mic), "Velorin \u2013 Mikrofon"},
        {nameOf(phones), "Velorin \u2013 Kopfhörer"},
        {nameOf(stream), "Velorin \u2013 Stream"},
    };
    // Both rounds use the same cards and the same expected names, so a name that changed with a
    // restart would fail in the second one.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start" : "after a restart");
        ASSERT_EQ(engine->apply(graph).running.size(), 3u);
        std::map<std::string, std::pair<std::string, std::string>> names;
        ASSERT_TRUE(eventually([&] {
            // The last listing is kept outside the lambda, so the checks below read the same
            // snapshot that contained every card.
            names = serverNodeNames(server);
            return std::all_of(expected.begin(), expected.end(), [&](const auto& e) { return names.count(e.first); });
        })) << "every card's node is on the server";
        for (const auto& [nodeName, description] : expected) {
            EXPECT_EQ(names[nodeName].first, description) << nodeName;
            EXPECT_EQ(names[nodeName].second, description) << nodeName;
        }
        engine->stop();
        // The nodes of the first round have to disappear before the second begins, or the second
        // could find the old ones and prove nothing.
        ASSERT_TRUE(eventually([&] { return serverNodeNames(server).count(nameOf(mic)) == 0; }))
            << "a stopped engine leaves no node behind";
    }
}

}  // namespace
