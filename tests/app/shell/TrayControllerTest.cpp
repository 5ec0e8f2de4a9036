// The tray item's picture and menu for a running and a stopped engine.
#include <gtest/gtest.h>

#include <QMenu>
#include <QSystemTrayIcon>

#include "app/shell/TrayController.hpp"
#include "tests/app/shell/ShellRig.hpp"

namespace velorin::test {
namespace {

// Drives a TrayController built over the rig's model and updater, and reads the outcome from its
// menu and its tray item. The menu is flattened into a list of Entry values, so a whole menu is
// compared at once. Starting the engine needs the rig to run for 400 ms before the running state
// is checked, while stopping is checked right after the trigger. The two shell callbacks append
// words to calls, which shows how often and in what order they were reached.
struct Entry {
    QString text;  // empty: a separator
    bool enabled;
    friend bool operator==(const Entry&, const Entry&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Entry& e) {
        return out << '"' << e.text.toStdString() << '"' << (e.enabled ? "" : " (disabled)");
    }
};

class TrayControllerTest : public ::testing::Test {
protected:
    // The model has to come first, because the controller takes it by reference. The callbacks
    // hold this, so their words end up in the fixture's own list.
    void SetUp() override {
        model = &rig.make();
        tray = std::make_unique<TrayController>(
            *model, *rig.updater,
            TrayController::Actions{[this] { calls << QStringLiteral("open"); },
                                    [this] { calls << QStringLiteral("quit"); }});
    }

    // A failed ASSERT leaves just this helper. The calling test runs on, and its own checks report
    // the wrong state as well.
    void startEngine() {
        model->start();
        rig.model.run(std::chrono::milliseconds(400));
        ASSERT_TRUE(model->engineRunning());
    }

    std::vector<Entry> entries() {
        // The menu is filled as it opens.
        emit tray->menu().aboutToShow();
        std::vector<Entry> out;
        // A separator becomes an empty text but keeps its enabled flag, hence the {"", true}
        // entries in the expected list.
        for (QAction* action : tray->menu().actions())
            out.push_back({action->isSeparator() ? QString() : action->text(), action->isEnabled()});
        return out;
    }

    // Looks up by object name and not by the visible text, so toggleEngine is found under both of
    // its labels. An unknown name gives a null pointer.
    QAction* action(const char* name) { return tray->menu().findChild<QAction*>(QString::fromLatin1(name)); }

    ShellRig rig;
    GraphModel* model = nullptr;
    // Declared after rig and so destroyed before it, while the updater it was given still exists.
    std::unique_ptr<TrayController> tray;
    QStringList calls;
};

TEST_F(TrayControllerTest, MenuForAStoppedAndARunningEngine) {
    const std::vector<Entry> stopped{{"Fenster öffnen", true}, {"", true},        {"Engine gestoppt", false},
                                     {"Engine starten", true}, {"", true},        {"Nach Updates suchen …", true},
                                     {"", true},               {"Velorin beenden", true}};
    EXPECT_EQ(entries(), stopped);
    startEngine();
    // Copying the stopped list makes the check strict: entries 2 and 3, the state line and the
    // switch, may differ, and the other six must stay as they were.
    std::vector<Entry> running = stopped;
    running[2].text = QStringLiteral("Engine läuft");
    running[3].text = QStringLiteral("Engine stoppen");
    EXPECT_EQ(entries(), running);
    EXPECT_EQ(action("quit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

TEST_F(TrayControllerTest, TheEngineEntriesFollowTheEngineWithoutTheMenuOpeningAgain) {
    // Fills the menu once, so that the named actions are there to be looked up.
    entries();
    // From here on the menu is not told it is about to show, as with some tray hosts.
    startEngine();
    EXPECT_EQ(action("engineState")->text(), QStringLiteral("Engine läuft"));
    EXPECT_EQ(action("toggleEngine")->text(), QStringLiteral("Engine stoppen"));
    action("toggleEngine")->trigger();
    // No run of the rig in between: the stop and both new labels must be in place when trigger()
    // returns.
    EXPECT_FALSE(model->engineRunning());
    EXPECT_EQ(action("engineState")->text(), QStringLiteral("Engine gestoppt"));
    EXPECT_EQ(action("toggleEngine")->text(), QStringLiteral("Engine starten"));
    action("toggleEngine")->trigger();
    rig.model.run(std::chrono::milliseconds(400));
    EXPECT_TRUE(model->engineRunning());
    EXPECT_EQ(action("engineState")->text(), QStringLiteral("Engine läuft"));
}

TEST_F(TrayControllerTest, TheEngineEntrySwitchesTheEngine) {
    entries();
    action("toggleEngine")->trigger();
    rig.model.run(std::chrono::milliseconds(400));
    EXPECT_TRUE(model->engineRunning());
    entries();
    action("toggleEngine")->trigger();
    EXPECT_FALSE(model->engineRunning());
    // Stopping by hand must also leave the stored flag off, not just the engine itself.
    EXPECT_FALSE(rig.settings().flag(AppSettings::Flag::engineWasRunning));
}

TEST_F(TrayControllerTest, ThePictureChangesOnlyWithTheEngineState) {
    // Compared with a filled optional, so a controller that has no state yet would fail here and
    // not pass as false.
    ASSERT_EQ(tray->showsRunning(), std::optional<bool>(false));
    // The cache key identifies an icon's content. An equal key after refreshIcon() shows that the
    // picture was not built and set anew.
    const qint64 stoppedPicture = tray->item().icon().cacheKey();
    EXPECT_FALSE(tray->item().icon().isNull());
    tray->refreshIcon();
    EXPECT_EQ(tray->item().icon().cacheKey(), stoppedPicture);
    startEngine();
    tray->refreshIcon();
    EXPECT_EQ(tray->showsRunning(), std::optional<bool>(true));
    EXPECT_NE(tray->item().icon().cacheKey(), stoppedPicture);
}

TEST_F(TrayControllerTest, ALeftClickOpensTheWindowAndTheMenuEntriesReachTheShell) {
    emit tray->item().activated(QSystemTrayIcon::Trigger);
    emit tray->item().activated(QSystemTrayIcon::Context);  // the menu opens instead
    EXPECT_EQ(calls, QStringList{"open"});
    entries();
    action("openWindow")->trigger();
    action("quit")->trigger();
    // The inner parentheses keep the macro from splitting its arguments at the commas in the
    // braces.
    EXPECT_EQ(calls, (QStringList{"open", "open", "quit"}));
    action("checkUpdates")->trigger();
    // The request goes out through the event loop, which qWaitFor keeps turning. It returns as
    // soon as the server has seen a request, and gives up after 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.server.requests.isEmpty(); }, 5000));
}

}  // namespace
}  // namespace velorin::test
