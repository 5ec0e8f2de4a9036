// Engine control on the simulated audio system in virtual time: the start
// with and without the driver, the announcements, the delayed apply and
// what may void it, restarts, device and program changes, and the meter
// tick with its overload guard.
#include <gtest/gtest.h>

#include <cmath>

#include <QSettings>
#include <QSignalSpy>

#include "Ostrel/realtime/rt.hpp"
#include "app/model/EngineReport.hpp"
#include "platform/hal/SignalSource.hpp"
#include "tests/app/model/ModelRig.hpp"

using namespace velorin;
using namespace velorin::test;
using ostrel::NodeDirection;
using State = DriverInstaller::State;

namespace {

// Decodes as UTF-8, so the umlauts and dashes in the expected texts compare equal to the model's
// strings.
QString u(const char* text) { return QString::fromUtf8(text); }

// Reads the stored flag, which the tests check apart from engineRunning(): one is what the
// settings hold, the other the live state of the model.
bool wasRunningFlag(ModelRig& rig) { return rig.settings->flag(AppSettings::Flag::engineWasRunning); }


// ---- without the driver

struct NoDriverCase {
    // Also becomes the test's name suffix, so it has to be unique and made of letters, digits or
    // underscores, as gtest demands.
    const char* name;
    bool inApp;
    std::optional<std::string> installedVersion;  // a copy in the plug-in folder the system has not loaded
    State state;
    const char* report;
};
// gtest finds this by argument-dependent lookup. Without it a failing case would be printed as raw
// bytes.
void PrintTo(const NoDriverCase& c, std::ostream* os) { *os << c.name; }

class StartWithoutDriver : public ::testing::TestWithParam<NoDriverCase> {};

// start() has to end at the report here: no delayed apply, no running state and no stored flag,
// whichever state the installer is in.
TEST_P(StartWithoutDriver, OnlySetsTheReport) {
    const auto& c = GetParam();
    ModelRig rig({hal::Clocking::manual, false, c.inApp});
    // The copy is written before the model is made, so it is in place whenever the installer
    // looks.
    if (c.installedVersion)
        hal::testing::writeBundle(rig.pluginFolder(), std::string(hal::driverBundleIdentifier()), *c.installedVersion);
    GraphModel& m = rig.make();
    m.start();
    EXPECT_EQ(m.installer().state(), c.state);
    EXPECT_EQ(m.engineReport(), u(c.report));
    // Well past the 0.4 s after which a start with the driver applies, so a wrongly scheduled
    // apply would have shown itself.
    rig.run(2s);
    EXPECT_EQ(m.engineReport(), u(c.report)) << "no apply follows";
    EXPECT_FALSE(m.engineRunning());
    EXPECT_FALSE(wasRunningFlag(rig));
    // A false flag could also be a stored false. The missing key proves that the start wrote
    // nothing at all.
    EXPECT_FALSE(rig.settings->store().contains("engineWasRunning"));
}

// The installed version and inApp together decide the state: 1.0.0 gives upToDate with inApp set
// but bundleMissing without it, and 0.9.0 gives updateAvailable. Only upToDate asks for a system
// restart; the other three share one text.
INSTANTIATE_TEST_SUITE_P(
    States, StartWithoutDriver,
    ::testing::Values(
        NoDriverCase{"upToDate", true, "1.0.0", State::upToDate,
                     "Treiber ist installiert, wurde vom System aber noch nicht geladen. Bitte das System neu starten."},
        NoDriverCase{"notInstalled", true, std::nullopt, State::notInstalled,
                     "Der virtuelle Audiotreiber ist nicht installiert."},
        NoDriverCase{"updateAvailable", true, "0.9.0", State::updateAvailable,
                     "Der virtuelle Audiotreiber ist nicht installiert."},
        NoDriverCase{"bundleMissing", false, "1.0.0", State::bundleMissing,
                     "Der virtuelle Audiotreiber ist nicht installiert."}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- with the driver

class EngineControl : public ::testing::Test {
protected:
    // One device with only an input and one with only an output. Both exist before a test makes
    // its model, and cards refer to them by the UIDs "mic" and "spk".
    void SetUp() override {
        rig.device("mic", "Mikrofon", {1}, {});
        rig.device("spk", "Lautsprecher", {}, {2});
    }
    // The graph reaches the model through the saved document, so it must be written before
    // rig.make(). With no argument the model starts on an empty patch.
    GraphModel& make(const ostrel::AudioGraph& graph = {}) {
        ostrel::GraphDocument doc;
        doc.graph = graph;
        rig.writeDocument(doc);
        return rig.make();
    }
    // gtest builds a new fixture for each test, so devices, settings and virtual time never carry
    // over.
    ModelRig rig;
};

// Follows one start through both halves: channels for active cards are created at once, while
// running the engine and removing unneeded channels wait for the apply.
TEST_F(EngineControl, StartAnnouncesActiveChannelsThenAppliesAndRemovesTheRest) {
    ostrel::AudioGraph g;
    const auto music = add(g, virtualCard("Musik", NodeDirection::input));
    const auto game = add(g, virtualCard("Spiel", NodeDirection::input, "game"));
    ostrel::AudioNode copy = virtualCard("Kopie", NodeDirection::output);
    // The copy points at the music card's own channel. Two active cards then share one UID, and
    // still only one create command may be sent.
    copy.deviceUID = "cable-" + music.raw.text();
    add(g, copy);
    const auto speakers = add(g, deviceCard("Boxen", NodeDirection::output, "spk"));
    g.connect(music, speakers, 0, false);
    GraphModel& m = make(g);
    const std::string musicUID = "cable-" + music.raw.text();
    const std::string gameUID = "cable-" + game.raw.text();

    m.start();
    using Commands = std::vector<std::pair<std::string, std::string>>;
    // Checked before any virtual time passes, so the command must come from start() itself and not
    // from the delayed apply.
    EXPECT_EQ(rig.driverCommands(), (Commands{{"create", musicUID}})) << "announced before anything is applied";
    const auto create = rig.sys->receivedCommands().at(0);
    EXPECT_EQ(create.at("name"), hal::CommandValue(std::string("Musik")));
    EXPECT_EQ(create.at("channels"), hal::CommandValue(std::int64_t(2)));
    EXPECT_EQ(m.engineReport(), EngineReport::startingText());
    EXPECT_FALSE(m.engine().isRunning());
    // Music, its copy and the speakers. The game card is left out because its program is not
    // running.
    EXPECT_EQ(m.appliedActive().size(), 3u);

    // Stopping 1 ms short and then adding that 1 ms pins the delay to exactly 400 ms.
    rig.run(399ms);
    EXPECT_FALSE(m.engine().isRunning()) << "the driver gets 0.4 s to publish";
    rig.run(1ms);
    EXPECT_TRUE(m.engine().isRunning());
    EXPECT_TRUE(m.engineRunning());
    EXPECT_TRUE(wasRunningFlag(rig));
    EXPECT_EQ(m.engineReport(), u("Läuft: Boxen, Musik\n1 Karte(n) warten auf ihr Programm"));
    // The game channel is removed only with the apply. Removing it in start() would already have
    // failed the earlier command check.
    EXPECT_EQ(rig.driverCommands(), (Commands{{"create", musicUID}, {"remove", gameUID}}));
}

// With nothing to play, engineRunning() and engine().isRunning() differ: the model counts as
// started although no audio runs. Code that needs real audio has to ask the engine.
TEST_F(EngineControl, EmptyPatchIsReadyAndCountsAsRunning) {
    GraphModel& m = make();
    m.start();
    rig.run(400ms);
    EXPECT_EQ(m.engineReport(), u("Bereit – keine aktiven Verbindungen"));
    EXPECT_TRUE(m.engineRunning());
    EXPECT_FALSE(m.engine().isRunning());
    EXPECT_TRUE(wasRunningFlag(rig));
    m.stop();
    EXPECT_FALSE(wasRunningFlag(rig));
    EXPECT_EQ(m.engineReport(), EngineReport::stoppedText());
}

// When every device fails, the model still counts as running, but the first line must report the
// failure and not the ready text of an empty patch.
TEST_F(EngineControl, FailedDevicesDoNotReadAsReady) {
    ostrel::AudioGraph g;
    const auto mic = add(g, deviceCard("Mikro", NodeDirection::input, "mic"));
    // The %1 in the name must come out unchanged. Text building that treated it as a placeholder
    // would put another value there.
    const auto spk = add(g, deviceCard("Boxen %1", NodeDirection::output, "spk"));
    g.connect(mic, spk, 0, false);
    GraphModel& m = make(g);
    // Both failures are set up before the start, and their codes 11 and -50 must turn up in the
    // report.
    rig.sys->failStart(rig.sys->findDevice("mic"), 11);
    rig.sys->failCreateIOProc(rig.sys->findDevice("spk"), -50);
    m.start();
    rig.run(400ms);
    EXPECT_FALSE(m.engine().isRunning());
    EXPECT_TRUE(m.engineRunning()) << "later edits still restart it";
    const QStringList lines = m.engineReport().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], u("Start fehlgeschlagen – kein Gerät läuft"));
    // Searched for rather than indexed: the test fixes the first line but leaves the order of the
    // two warnings open.
    EXPECT_TRUE(lines.contains(u("Mikro: Start fehlgeschlagen (Fehler 11) – fehlt die Mikrofon-Berechtigung?")));
    EXPECT_TRUE(lines.contains(u("Boxen %1: Audio-Verbindung nicht erstellbar (Fehler -50)")));
}

// A stop within the 0.4 s delay must void the pending apply. The connected devices would make a
// late apply visible as a running engine, the game card as a remove command.
TEST_F(EngineControl, StopWhileStartingStaysStopped) {
    ostrel::AudioGraph g;
    const auto mic = add(g, deviceCard("Mikro", NodeDirection::input, "mic"));
    const auto spk = add(g, deviceCard("Boxen", NodeDirection::output, "spk"));
    add(g, virtualCard("Spiel", NodeDirection::input, "game"));
    g.connect(mic, spk, 0, false);
    GraphModel& m = make(g);
    m.start();
    // Halfway through the delay, so the apply is still pending when stop() is called.
    rig.run(200ms);
    m.stop();
    rig.run(2s);
    EXPECT_FALSE(m.engine().isRunning());
    EXPECT_FALSE(m.engineRunning());
    EXPECT_FALSE(wasRunningFlag(rig));
    EXPECT_EQ(m.engineReport(), EngineReport::stoppedText());
    EXPECT_EQ(rig.driverCommands().size(), 0u) << "the void start removes nothing";
}

TEST_F(EngineControl, OfTwoQuickStartsOnlyTheLaterApplies) {
    ostrel::AudioGraph g;
    add(g, virtualCard("Spiel", NodeDirection::input, "game"));
    GraphModel& m = make(g);
    QSignalSpy report(&m, &GraphModel::engineReportChanged);
    m.start();
    rig.run(100ms);
    m.start();
    rig.run(1s);
    EXPECT_EQ(rig.driverCommands().size(), 1u) << "one removal, from the later start";
    EXPECT_EQ(m.engineReport(), u("Bereit – keine aktiven Verbindungen\n1 Karte(n) warten auf ihr Programm"));
}

// The waiting count belongs to the moment of start(). Two cards added 100 ms later must not change
// the number shown at 400 ms, and the processor cards do not count as waiting.
TEST_F(EngineControl, WaitingCardsAreCountedWhenTheStartIsMade) {
    ostrel::AudioGraph g;
    add(g, processorCard("Mixer"));
    add(g, processorCard("Gain"));
    add(g, virtualCard("Spiel", NodeDirection::input, "game"));
    GraphModel& m = make(g);
    m.start();
    rig.run(100ms);
    m.updateGraph([](ostrel::AudioGraph& graph) {
        graph.addNode(processorCard("neu 1"));
        graph.addNode(processorCard("neu 2"));
    });
    rig.run(300ms);
    // value(1) gives an empty string if there is no second line, so a missing line fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(m.engineReport().split('\n').value(1), u("1 Karte(n) warten auf ihr Programm"));
}

// Each request replaces the pending one. They come at 0, 200 and 400 ms, so the restart is due at
// 900 ms: the loop ends at 600, then 299 ms and 1 ms reach the limit.
TEST_F(EngineControl, RestartsComeOnceHalfASecondAfterTheLastRequest) {
    GraphModel& m = make();
    m.scheduleRestart();
    rig.run(2s);
    EXPECT_EQ(m.engineReport(), EngineReport::stoppedText()) << "nothing to restart while stopped";

    m.start();
    rig.run(400ms);
    // Attached after the first start has finished, so it counts only what the restart reports.
    QSignalSpy report(&m, &GraphModel::engineReportChanged);
    for (int i = 0; i < 3; ++i) {
        m.scheduleRestart();
        rig.run(200ms);
    }
    EXPECT_EQ(report.count(), 0);
    rig.run(299ms);
    EXPECT_EQ(report.count(), 0);
    rig.run(1ms);  // 0.5 s after the last request
    EXPECT_EQ(m.engineReport(), EngineReport::startingText());
    rig.run(2s);
    EXPECT_EQ(report.count(), 2) << "one start: starting, then its result";
}

// Two delays follow each other: 600 ms from the last device notice to the check, then the usual
// 500 ms restart delay. Only a change among real devices leads to the second one.
TEST_F(EngineControl, DeviceChangesRestartOnlyForRealDevicesAfterTheDebounce) {
    GraphModel& m = make();
    m.start();
    rig.run(400ms);
    QSignalSpy report(&m, &GraphModel::engineReportChanged);
    QSignalSpy devices(&m, &GraphModel::deviceListChanged);

    // A UID beginning with "cable-" marks one of the program's own channels. Reacting to these
    // would let the engine's own create and remove commands restart it.
    rig.device("cable-ABC", "Eigener Kanal", {2}, {2});
    rig.run(3s);
    EXPECT_EQ(report.count(), 0) << "the program's own channels never restart";

    rig.device("usb", "USB-Headset", {1}, {2});
    rig.run(300ms);
    rig.sys->removeDevice(rig.sys->findDevice("cable-ABC"));  // a second notice within the debounce
    // Now 899 ms after the headset appeared but 599 ms after the second notice. A check still tied
    // to the first notice would have run already.
    rig.run(599ms);
    EXPECT_EQ(devices.count(), 0) << "the first check was replaced";
    rig.run(1ms);
    EXPECT_EQ(devices.count(), 1);
    EXPECT_TRUE(m.knownRealUIDs().count("usb"));
    rig.run(499ms);
    EXPECT_EQ(report.count(), 0);
    rig.run(1ms);
    EXPECT_EQ(m.engineReport(), EngineReport::startingText()) << "1.1 s after the last notice";
    rig.run(400ms);
    // The starting text and its result, so both notices together led to a single restart.
    EXPECT_EQ(report.count(), 2);

    m.stop();
    rig.sys->removeDevice(rig.sys->findDevice("usb"));
    rig.run(3s);
    EXPECT_EQ(m.engineReport(), EngineReport::stoppedText()) << "a stopped engine stays stopped";
    // The set of known devices is kept up to date while stopped, even though no restart follows.
    EXPECT_FALSE(m.knownRealUIDs().count("usb"));
}

// The device list alone would not justify a restart here, since the added channel is the program's
// own. The changed speaker rate does, even with an empty patch that uses no device.
TEST_F(EngineControl, ADeviceNowRunningAtAnotherRateRestartsTheEngine) {
    GraphModel& m = make();
    m.start();
    rig.run(400ms);
    QSignalSpy report(&m, &GraphModel::engineReportChanged);
    // The audio system's clock changes; a device-list notice comes with it.
    rig.sys->setNominalSampleRate(rig.sys->findDevice("spk"), 44100);
    rig.device("cable-ABC", "Eigener Kanal", {2}, {2});
    rig.run(3s);
    EXPECT_EQ(report.count(), 2) << "restarted for the new rate";

    // Brings another notice with unchanged rates, which shows that the new rate was remembered
    // after the restart.
    rig.sys->removeDevice(rig.sys->findDevice("cable-ABC"));
    rig.run(3s);
    EXPECT_EQ(report.count(), 2) << "the same rates again restart nothing";
}

// A program matters only if it changes which cards are active. The editor may come and go, while
// the launch of the game makes its waiting card active.
TEST_F(EngineControl, ProgramChangesRestartOnlyWhenTheActiveCardsChange) {
    ostrel::AudioGraph g;
    add(g, virtualCard("Spiel", NodeDirection::input, "game"));
    GraphModel& m = make(g);
    QSignalSpy report(&m, &GraphModel::engineReportChanged);
    const int editor = rig.programs->launch("/opt/editor");
    // The changed process list reaches the model through this refresh, so each launch or quit is
    // followed by one.
    m.runningApps().refresh();
    rig.run(2s);
    EXPECT_EQ(report.count(), 0) << "stopped";

    m.start();
    rig.run(400ms);
    // Drops the two reports of the start itself, so the next count covers only the editor's exit.
    report.clear();
    rig.programs->quit(editor);
    m.runningApps().refresh();
    rig.run(2s);
    EXPECT_EQ(report.count(), 0) << "the editor binds no card";

    rig.programs->launch("/opt/game");
    m.runningApps().refresh();
    // The restart delay of 500 ms, then 400 ms for the apply. The final text has no waiting line
    // because the game's card is now active.
    rig.run(500ms);
    EXPECT_EQ(m.engineReport(), EngineReport::startingText());
    rig.run(400ms);
    EXPECT_EQ(m.engineReport(), u("Bereit – keine aktiven Verbindungen"));
}

// Null services make the model fall back on its defaults, so this test runs in real time and
// rig.run() plays no part.
TEST(EngineControlOnQt, TheDefaultSchedulerAndClockRunTheStartOnTheEventLoop) {
    ModelRig rig;
    ModelServices services = rig.services();
    services.scheduler = nullptr;
    services.clock = nullptr;
    rig.model = std::make_unique<GraphModel>(std::move(services));
    GraphModel& m = *rig.model;
    QSignalSpy running(&m, &GraphModel::engineRunningChanged);
    m.start();
    EXPECT_EQ(m.engineReport(), EngineReport::startingText());
    // wait() turns the event loop until a new signal arrives, so engineRunningChanged has to come
    // from the delayed apply and not from within start(). The 5 s are only an upper limit.
    ASSERT_TRUE(running.wait(5000));
    EXPECT_EQ(m.engineReport(), u("Bereit – keine aktiven Verbindungen"));
}

// ---- meter tick

class MeterTick : public EngineControl {
protected:
    // A running engine with one connected pair, clocked by the test.
    GraphModel& running() {
        ostrel::AudioGraph g;
        const auto mic = add(g, deviceCard("Mikro", NodeDirection::input, "mic"));
        const auto spk = add(g, deviceCard("Boxen", NodeDirection::output, "spk"));
        g.connect(mic, spk, 0, false);
        GraphModel& m = make(g);
        m.start();
        rig.run(400ms);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(m.engine().isRunning());
        return m;
    }
    // Makes one poll by hand: stores the load, moves the clock, then ticks. The cell holds tenths
    // of a percent, so 95 is stored as 950. The load is stored on each call because a poll uses it
    // up.
    void tick(GraphModel& m, float loadPercent, std::chrono::nanoseconds after = GraphModel::kMeterInterval) {
        rt_cell_store(m.engine().loadFlags(), std::uint32_t(loadPercent * 10));
        rig.clock.advance(after);
        m.meterTick();
    }
};

TEST_F(MeterTick, ShownLoadRisesAtOnceAndFallsThirtyPointsPerSecond) {
    GraphModel& m = running();
    struct Case {
        std::chrono::nanoseconds after;
        float shown;
    };
    // At 30 points per second one interval of 1/30 s takes 1 point off and 100 ms take 3. The 500
    // ms gap takes off only 6, as much as 0.2 s would, so a late tick cannot make the display drop
    // far. No elapsed time means no fall.
    const Case cases[] = {{GraphModel::kMeterInterval, 49}, {500ms, 44}, {0ms, 50}, {100ms, 47}};
    for (const auto& c : cases) {
        tick(m, 50);
        EXPECT_FLOAT_EQ(m.audioLoad(), 50);
        tick(m, 0, c.after);
        EXPECT_NEAR(m.audioLoad(), c.shown, 1e-4) << c.after.count();
    }
    tick(m, 70);
    EXPECT_FLOAT_EQ(m.audioLoad(), 70);
}

// The guard needs 60 ticks in a row at 90 percent or more, which is 2 s at 30 ticks per second.
TEST_F(MeterTick, SixtyTicksAtNinetyPercentStopTheEngine) {
    GraphModel& m = running();
    for (int i = 0; i < 59; ++i) tick(m, 95);
    EXPECT_EQ(m.overloadTicks(), 59);
    // The shown load would only have fallen from 95 to 94 here. The count still returns to 0, so
    // the guard goes by the measured load and not by the smoothed one.
    tick(m, 89);
    EXPECT_EQ(m.overloadTicks(), 0);
    // Exactly 90 counts as overload: 59 such ticks leave the engine running and the next one stops
    // it.
    for (int i = 0; i < 59; ++i) tick(m, 90);
    EXPECT_TRUE(m.engineRunning());
    tick(m, 90);
    EXPECT_FALSE(m.engineRunning());
    EXPECT_FALSE(m.engine().isRunning());
    EXPECT_FALSE(wasRunningFlag(rig));
    EXPECT_EQ(m.overloadTicks(), 0);
    EXPECT_EQ(m.engineReport(), EngineReport::overloadText());
}

TEST_F(MeterTick, TheTimersTicksUseTheMonotonicClock) {
    GraphModel& m = running();
    tick(m, 60);
    // The timer fires every 1/30 s of the model's clock, whatever the wall
    // clock does meanwhile.
    rig.run(GraphModel::kMeterInterval * 3);
    // Three timer ticks take off one point each, 60 to 57. No load was stored after the first
    // poll, so they read zero.
    EXPECT_NEAR(m.audioLoad(), 57, 1e-3);
}

TEST_F(MeterTick, BufferedTimeIsRoundedToWholeMilliseconds) {
    GraphModel& m = running();
    const auto mic = rig.sys->findDevice("mic");
    tick(m, 0);
    // A baseline taken after one tick, so the test does not depend on how much the engine buffers
    // at its start.
    const double start = m.bufferedMs();
    // Each microphone cycle adds 512 frames (10.67 ms) that the speakers
    // have not read yet.
    ASSERT_EQ(rig.sys->step(mic, 1), 1u);
    tick(m, 0);
    // The sum is rounded, not each step: 10.67 ms shows as 11 more than the start, and two cycles,
    // 21.33 ms, as 21 and not 22.
    EXPECT_EQ(m.bufferedMs(), std::round(start + 512.0 / 48.0));
    ASSERT_EQ(rig.sys->step(mic, 1), 1u);
    tick(m, 0);
    EXPECT_EQ(m.bufferedMs(), std::round(start + 1024.0 / 48.0));
}

// The engine runs on the microphone alone, so its list of buffers is empty. The model has to show
// 0 then instead of taking a value from an empty list.
TEST_F(MeterTick, NoOutputMeansNoBufferedTime) {
    ostrel::AudioGraph g;
    const auto mic = add(g, deviceCard("Mikro", NodeDirection::input, "mic"));
    const auto mixer = add(g, processorCard("Mixer"));
    g.connect(mic, mixer, 0, false);
    GraphModel& m = make(g);
    m.start();
    rig.run(400ms);
    ASSERT_TRUE(m.engine().isRunning());
    ASSERT_TRUE(m.engine().bufferedMs().empty());
    tick(m, 0);
    EXPECT_EQ(m.bufferedMs(), 0);
}

TEST_F(MeterTick, TimerRestsWhileStoppedOnceClearedAndRunsWithTheEngine) {
    ostrel::AudioGraph g;
    GraphModel& m = make(g);
    // Leaves time for the tick that clears the values, after which the timer must have stopped by
    // itself.
    rig.run(GraphModel::kMeterInterval * 3);
    EXPECT_FALSE(m.meterTimerActive()) << "stopped at launch";

    m.start();
    rig.run(400ms);
    ASSERT_TRUE(m.engineRunning());
    EXPECT_TRUE(m.meterTimerActive());
    // An empty patch starts no endpoint: nothing to poll, so it rests again.
    rig.run(GraphModel::kMeterInterval * 3);
    EXPECT_FALSE(m.meterTimerActive());
}

TEST_F(MeterTick, TimerPausesAfterTheStopHasBeenClearedAndResumesAtTheNextStart) {
    GraphModel& m = running();
    EXPECT_TRUE(m.meterTimerActive());
    tick(m, 40);
    // One second of ticks. The load falls from 40 to about 10, so a value is still left to clear
    // when the engine stops.
    rig.run(GraphModel::kMeterInterval * 30);
    EXPECT_TRUE(m.meterTimerActive()) << "runs on while the engine runs";

    m.stop();
    // Put in after the stop, so it has to be the timer's last tick that clears the levels and not
    // stop() itself.
    m.levels().update({{ostrel::NodeID(), {0.5f, 0.5f}}}, 0.1f);
    rig.run(GraphModel::kMeterInterval);
    EXPECT_TRUE(m.levels().levels().empty()) << "the last tick cleared the meters";
    // While stopped the load goes straight to 0. The usual fall of one point per tick would leave
    // about 9.
    EXPECT_EQ(m.audioLoad(), 0);
    EXPECT_FALSE(m.meterTimerActive());

    m.start();
    rig.run(400ms);
    ASSERT_TRUE(m.engine().isRunning());
    EXPECT_TRUE(m.meterTimerActive());
    rt_cell_store(m.engine().loadFlags(), 300);
    rig.run(GraphModel::kMeterInterval);
    EXPECT_FLOAT_EQ(m.audioLoad(), 30) << "the resumed timer polls again";
}

TEST_F(MeterTick, WhileStoppedEachTickClearsLevelsEchoAndLoad) {
    GraphModel& m = running();
    tick(m, 40);
    m.stop();
    m.levels().update({{ostrel::NodeID(), {0.5f, 0.5f}}}, 0.1f);
    ASSERT_FALSE(m.levels().levels().empty());
    // The buffered time is the exception: it keeps its last value while levels, echo reductions
    // and load are cleared.
    const double buffered = m.bufferedMs();
    QSignalSpy load(&m, &GraphModel::audioLoadChanged);
    tick(m, 0);
    EXPECT_TRUE(m.levels().levels().empty());
    EXPECT_EQ(m.audioLoad(), 0);
    EXPECT_TRUE(m.echoReductions().empty());
    EXPECT_EQ(m.bufferedMs(), buffered);
    tick(m, 0);
    // The first tick takes the load from 40 to 0 and signals once. The second finds 0 already
    // there.
    EXPECT_EQ(load.count(), 1) << "unchanged values notify nobody";
}

// The program in the tray: no window shows the meters, the load or the
// buffer, so the tick slows down and leaves the meters alone, yet the
// overload guard still stops after 2 s; a window that is seen again shows
// current values at once.
TEST_F(MeterTick, UnseenTheTickSlowsDownKeepsTheGuardAndCatchesUpWhenSeen) {
    const auto mic = rig.sys->findDevice("mic"), spk = rig.sys->findDevice("spk");
    // Without a signal the peaks would be zero, and the test could not tell meters that follow
    // from meters that rest.
    rig.sys->setInputSource(mic, hal::makeSine(440, 0.5f));
    GraphModel& m = running();
    // One cycle in, then one cycle out. The devices are clocked by hand, so new audio exists only
    // after this call.
    const auto play = [&] {
        rig.sys->step(mic, 1);
        rig.sys->step(spk, 1);
    };
    // Only the addresses matter: they identify two viewers to the model, so both variables must
    // outlive their registration.
    const int window = 0, other = 0;
    m.setViewerSeen(&window, true);
    EXPECT_EQ(m.meterInterval(), GraphModel::kMeterInterval);
    play();
    rig.run(GraphModel::kMeterInterval);
    ASSERT_FALSE(m.levels().levels().empty()) << "seen, the meters follow";

    // Hiding the last seen window clears the meters within the call, with no tick in between, and
    // stretches the timer's interval.
    m.setViewerSeen(&window, false);
    EXPECT_FALSE(m.liveValuesSeen());
    EXPECT_TRUE(m.levels().levels().empty()) << "nobody sees the meters";
    EXPECT_EQ(m.meterInterval(), GraphModel::kUnseenMeterInterval);
    EXPECT_TRUE(m.meterTimerActive());
    QSignalSpy levels(&m.levels(), &LevelStore::levelsChanged);
    QSignalSpy load(&m, &GraphModel::audioLoadChanged);
    rt_cell_store(m.engine().loadFlags(), 400);
    // One normal interval short of the slow period. Audio keeps playing, so a tick at the old rate
    // would be noticed.
    for (int i = 0; i < GraphModel::kUnseenTickFactor - 1; ++i) {
        play();
        rig.run(GraphModel::kMeterInterval);
    }
    EXPECT_EQ(load.count(), 0) << "no tick within the slower period";
    play();
    rig.run(GraphModel::kMeterInterval);
    EXPECT_EQ(load.count(), 1);
    EXPECT_FLOAT_EQ(m.audioLoad(), 40) << "the load is still followed";
    EXPECT_EQ(levels.count(), 0);
    EXPECT_TRUE(m.levels().levels().empty());

    // Another window that is seen is enough; the first tick comes at once.
    play();
    // Stored together with fresh audio just before the window is shown, so the immediate poll has
    // both a new load and new peaks to find.
    rt_cell_store(m.engine().loadFlags(), 550);
    m.setViewerSeen(&other, true);
    EXPECT_TRUE(m.liveValuesSeen());
    EXPECT_EQ(m.meterInterval(), GraphModel::kMeterInterval);
    EXPECT_FALSE(m.levels().levels().empty()) << "the meters show the last peaks without waiting";
    EXPECT_FLOAT_EQ(m.audioLoad(), 55);
    // The other viewer is gone, but the first is still registered as hidden, and that keeps the
    // model in the unseen state.
    m.forgetViewer(&other);
    EXPECT_FALSE(m.liveValuesSeen()) << "the remaining window is hidden";

    // 2 s of overload while unseen still stop the engine, not sooner.
    // (The engine marks the peak load of each poll's period anew.)
    const auto overloaded = [&] {
        rt_cell_store(m.engine().loadFlags(), 950);
        rig.run(GraphModel::kUnseenMeterInterval);
    };
    for (int i = 0; i < 3; ++i) overloaded();
    EXPECT_TRUE(m.engineRunning());
    // Each slow tick counts as kUnseenTickFactor normal ones. Three of them stay below the limit
    // of 60 and the fourth reaches it, so the guard takes the same time at either rate.
    EXPECT_EQ(m.overloadTicks(), 3 * GraphModel::kUnseenTickFactor);
    overloaded();
    EXPECT_FALSE(m.engineRunning());
    EXPECT_EQ(m.engineReport(), EngineReport::overloadText());

    m.forgetViewer(&window);
    // No registered viewer is not the same as a hidden one: with the list empty the values count
    // as seen.
    EXPECT_TRUE(m.liveValuesSeen()) << "without any window the model's own readers count";
}

}  // namespace
