// The shell as the program runs it: a start at login, the window hidden on
// close and shown again, the icon rule after a close, and quitting when no
// tray could bring the window back.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QSystemTrayIcon>

#include "app/editor/EditorWindow.hpp"
#include "app/shell/AppShell.hpp"
#include "app/shell/SettingsWindow.hpp"
#include "app/shell/TrayController.hpp"
#include "tests/app/shell/ShellRig.hpp"

namespace velorin::test {
namespace {

class AppShellTest : public ::testing::Test {
protected:
    AppShell& make(bool autostart, bool tray = true) {
        rig.make();  // the checker; the shell makes its own model on the rig's services
        rig.model.model.reset();
        AppShell::Options options;
        options.autostart = autostart;
        options.trayAvailable = [tray] { return tray; };
        options.quit = [this] { ++quits; };
        shell = std::make_unique<AppShell>(options, rig.model.services(), std::move(rig.updater));
        return *shell;
    }

    void closeWindow(QWidget& window) {
        window.close();
        // The rule runs a quarter second after the close.
        QTest::qWait(10);
        rig.model.run(std::chrono::milliseconds(0));
        QTest::qWait(300);
    }

    ShellRig rig;
    std::unique_ptr<AppShell> shell;
    int quits = 0;
};

TEST_F(AppShellTest, AStartAtLoginShowsNoWindowButRestartsTheEngineAndKeepsTheTrayItem) {
    rig.settings().setFlag(AppSettings::Flag::engineWasRunning, true);
    AppShell& s = make(true);
    s.start();
    rig.model.run(std::chrono::milliseconds(400));
    EXPECT_FALSE(s.window().isVisible());
    EXPECT_TRUE(s.model().engineRunning());
    EXPECT_EQ(s.tray().showsRunning(), std::optional<bool>(false)) << "the picture came before the start";
    s.tray().refreshIcon();
    EXPECT_EQ(s.tray().showsRunning(), std::optional<bool>(true));
    // The tray's click brings the one window.
    emit s.tray().item().activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(s.window().isVisible());
}

TEST_F(AppShellTest, TheWindowIsHiddenOnCloseAndTheSameOneComesBack) {
    AppShell& s = make(false);
    s.start();
    EditorWindow* first = &s.window();
    ASSERT_TRUE(first->isVisible());
    EXPECT_EQ(s.window().minimumSize(), QSize(1120, 600));
    EXPECT_EQ(s.window().size(), QSize(1320, 820));
    closeWindow(s.window());
    EXPECT_FALSE(s.window().isVisible());
    EXPECT_EQ(quits, 0) << "the tray keeps the program";
    s.openWindow();
    EXPECT_EQ(&s.window(), first);
    EXPECT_TRUE(s.window().isVisible());
}

TEST_F(AppShellTest, TheIconRuleFollowsTheWindowsAndTheSetting) {
    AppShell& s = make(false);
    s.start();
    rig.settings().setFlag(AppSettings::Flag::hideDockWhenClosed, true);
    s.openSettings();
    closeWindow(s.window());
    // The settings window is still open.
    EXPECT_EQ(s.activationPolicy().current(), ActivationPolicy::regular);
    closeWindow(s.settingsWindow());
    EXPECT_EQ(s.activationPolicy().current(), ActivationPolicy::accessory);
    s.openWindow();
    EXPECT_EQ(s.activationPolicy().current(), ActivationPolicy::regular);
    rig.settings().setFlag(AppSettings::Flag::hideDockWhenClosed, false);
    closeWindow(s.window());
    EXPECT_EQ(s.activationPolicy().current(), ActivationPolicy::regular);
}

TEST_F(AppShellTest, WithoutATrayClosingTheLastWindowQuits) {
    AppShell& s = make(false, false);
    s.start();
    s.openSettings();
    closeWindow(s.window());
    EXPECT_EQ(quits, 0) << "another window is still open";
    closeWindow(s.settingsWindow());
    EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace velorin::test
