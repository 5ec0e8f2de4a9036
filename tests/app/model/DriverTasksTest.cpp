// Installing and removing the driver against a recording runner on the
// simulated audio system: the privileged run happens off the main thread,
// a second request meanwhile is ignored, and the poll after an install
// stops as soon as the audio system has loaded the driver.
#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include <QTest>

#include "tests/app/model/EditingRig.hpp"

using namespace velorin;
using namespace velorin::test;
using Outcome = PrivilegedResult::Outcome;

namespace {

// Decodes explicitly as UTF-8 because the expected texts contain umlauts.
QString u(const char* text) { return QString::fromUtf8(text); }

// Answers with a set outcome, optionally after a gate opens, and records
// the scripts it ran. Runs on the installer's worker thread.
class RecordingRunner final : public PrivilegedRunner {
public:
    PrivilegedResult run(const std::string& script, const std::vector<std::string>& arguments,
                         const std::string&) override {
        // A default-constructed future is not valid and must not be waited on, so tests without a
        // gate pass straight through. The wait comes before the lock, or calls() would block the
        // main thread for as long as the gate is closed.
        if (gate.valid()) gate.wait();
        std::lock_guard lock(mutex);
        scripts.push_back(script);
        // Runs with the mutex held, so the callback must not call calls(), which would deadlock.
        if (onSuccess && result.outcome == Outcome::succeeded) onSuccess(arguments);
        return result;
    }
    std::size_t calls() {
        std::lock_guard lock(mutex);
        return scripts.size();
    }
    PrivilegedResult result{Outcome::succeeded, 0, {}};
    std::shared_future<void> gate;
    std::function<void(const std::vector<std::string>&)> onSuccess;
    std::mutex mutex;
    std::vector<std::string> scripts;
};

class DriverTasks : public ::testing::Test {
protected:
    // The flag says whether the rig provides the driver bundle inside the app. It has to be passed
    // on construction because the rig is built right here.
    explicit DriverTasks(bool inApp = true) : rig({hal::Clocking::manual, false, inApp}) {}
    GraphModel& make() {
        ModelServices s = rig.services();
        // The model shares this runner with the fixture, so a test can still change the outcome
        // after the model exists.
        s.privilegedRunner = runner;
        rig.model = std::make_unique<GraphModel>(s);
        return *rig.model;
    }
    // Lets the worker finish and its result arrive on the main thread.
    void waitForRun() {
        // Waits by running the event loop, through which the worker's result reaches the main
        // thread. Merely sleeping would never see it arrive. The limit of 5000 ms is real time.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.model->installer().isWorking(); }, 5000));
    }
    // What the real script would have done: the bundle is in the plug-in folder.
    void copiesTheDriver() {
        const auto folder = rig.pluginFolder();
        // The folder is captured by value because the callback runs later on the worker thread,
        // after this function has returned.
        runner->onSuccess = [folder](const std::vector<std::string>&) {
            hal::testing::writeBundle(folder, std::string(hal::driverBundleIdentifier()), "1.0.0");
        };
    }
    EditingRig rig;
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
};

TEST_F(DriverTasks, InstallFindsTheDriverAtOnceAndRefreshesTheDevices) {
    copiesTheDriver();
    GraphModel& m = make();
    ASSERT_FALSE(m.driver().pluginID());
    // Added after the model was built, so finding it in the list at the end points to the refresh
    // that follows the install.
    rig.device("usb", "USB-Mikro", {1}, {});
    EXPECT_TRUE(m.installDriver());
    waitForRun();
    EXPECT_EQ(m.driverMessage(), u("Treiber installiert."));
    EXPECT_EQ(m.installer().state(), DriverInstaller::State::upToDate);
    EXPECT_FALSE(m.driverTaskRunning());
    bool listed = false;
    for (const auto& d : m.devices()) listed = listed || d.uid == "usb";
    EXPECT_TRUE(listed) << "the device list was refreshed";
    EXPECT_FALSE(m.engineRunning()) << "the engine is left to the user";
}

TEST_F(DriverTasks, DriverLoadedLaterEndsThePollAtThatAttempt) {
    GraphModel& m = make();
    m.installDriver();
    waitForRun();
    // The poll asks every 250 ms: thirty waits make the 7.5 s of the next test. At 900 ms three
    // attempts have failed, and the fourth, at 1000 ms, finds the driver loaded just before.
    rig.run(std::chrono::milliseconds(900));
    EXPECT_FALSE(m.driverMessage());
    hal::testing::writeBundle(rig.pluginFolder(), std::string(hal::driverBundleIdentifier()), "1.0.0");
    rig.sys->reloadPlugins();
    rig.run(std::chrono::milliseconds(100));
    EXPECT_EQ(m.driverMessage(), u("Treiber installiert.")) << "about 1 s after the install, not after 7.5 s";
    EXPECT_FALSE(m.driverTaskRunning());
}

TEST_F(DriverTasks, DriverNeverLoadedGivesTheNotLoadedTextAfterThirtyWaits) {
    GraphModel& m = make();
    m.installDriver();
    waitForRun();
    // By 7400 ms the attempt at 7250 ms was the latest, so the task still runs. The thirtieth wait
    // ends at 7500 ms and gives up.
    rig.run(std::chrono::milliseconds(7400));
    EXPECT_FALSE(m.driverMessage());
    EXPECT_TRUE(m.driverTaskRunning());
    rig.run(std::chrono::milliseconds(100));
    EXPECT_EQ(m.driverMessage(), u("Treiber kopiert, wird aber vom System nicht geladen. Bitte das System neu starten "
                                   "oder die Signierung prüfen."));
    EXPECT_FALSE(m.driverTaskRunning());
}

TEST_F(DriverTasks, OutcomesOfTheRunBecomeTheirTexts) {
    struct Case {
        const char* name;
        bool install;
        PrivilegedResult result;
        std::optional<const char*> message;  // none: unchanged
    };
    const std::vector<Case> cases{
        {"installCancelled", true, {Outcome::cancelled, 126, {}}, std::nullopt},
        {"installFailed", true, {Outcome::failed, 1, "kaputt"}, "Installation fehlgeschlagen: kaputt"},
        {"installNotStarted", true, {Outcome::notStarted, -1, "pkexec: No such file"},
         "Installation fehlgeschlagen: Der Befehl mit Administratorrechten konnte nicht gestartet werden. (pkexec: No "
         "such file)"},
        {"removed", false, {Outcome::succeeded, 0, {}}, "Treiber entfernt."},
        {"removalCancelled", false, {Outcome::cancelled, 126, {}}, std::nullopt},
        {"removalFailed", false, {Outcome::failed, 1, "belegt"}, "Entfernen fehlgeschlagen: belegt"},
    };
    // All cases share one model, so each also checks that the previous outcome left it ready to
    // accept a new request.
    GraphModel& m = make();
    for (const Case& c : cases) {
        // Clearing the message lets the cases without a text show that a cancelled prompt says
        // nothing at all, not even an old message.
        m.setDriverMessage(std::nullopt);
        // Written without the lock, which works because the previous run has been waited for and
        // no worker is reading it.
        runner->result = c.result;
        const auto devices = m.devices();
        EXPECT_TRUE(c.install ? m.installDriver() : m.uninstallDriver()) << c.name;
        waitForRun();
        // Longer than the full poll of 7.5 s, so a poll wrongly started by a failed or cancelled
        // run would have left its text by now.
        rig.run(std::chrono::seconds(8));
        if (c.message) EXPECT_EQ(m.driverMessage(), u(*c.message)) << c.name;
        else EXPECT_FALSE(m.driverMessage()) << c.name;
        EXPECT_EQ(m.devices(), devices) << c.name;
        EXPECT_FALSE(m.driverTaskRunning()) << c.name;
    }
}

TEST_F(DriverTasks, SecondRequestWhileWorkingIsIgnoredAndTheWindowNeverWaits) {
    std::promise<void> open;
    // Shared, so once opened it stays open and the later removal run passes without waiting.
    runner->gate = open.get_future().share();
    copiesTheDriver();
    GraphModel& m = make();
    ASSERT_TRUE(m.installDriver()) << "returns while the prompt is still up";
    EXPECT_TRUE(m.installer().isWorking());
    EXPECT_FALSE(m.installDriver());
    EXPECT_FALSE(m.uninstallDriver());
    // Has to happen before waitForRun(), since the worker cannot finish while the gate is closed.
    open.set_value();
    waitForRun();
    EXPECT_EQ(runner->calls(), 1u);
    EXPECT_EQ(m.driverMessage(), u("Treiber installiert."));
    EXPECT_TRUE(m.uninstallDriver()) << "accepted again once done";
    waitForRun();
    EXPECT_EQ(runner->calls(), 2u);
}

class DriverTasksWithoutBundle : public DriverTasks {
protected:
    // GoogleTest creates fixtures through their default constructor, so the variant without the
    // bundle needs a class of its own to pass false.
    DriverTasksWithoutBundle() : DriverTasks(false) {}
};

TEST_F(DriverTasksWithoutBundle, MissingBundleFailsWithoutARun) {
    GraphModel& m = make();
    // True means the request was accepted, not that it succeeded. The failure is known before any
    // worker starts, so the text is there at once and nothing has to be waited for.
    EXPECT_TRUE(m.installDriver());
    EXPECT_EQ(m.driverMessage(), u("Installation fehlgeschlagen: Der Treiber fehlt im Programmpaket."));
    EXPECT_EQ(runner->calls(), 0u);
    EXPECT_FALSE(m.driverTaskRunning());
}

}  // namespace
