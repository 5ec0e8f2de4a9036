// The menus' commands and what each does to the model.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

#include "app/shell/MenuCommands.hpp"
#include "app/shell/ShellLinks.hpp"
#include "tests/app/shell/ShellRig.hpp"

namespace velorin::test {
namespace {

// Each test builds the menus on a bare menu bar and triggers commands by their visible German
// titles. An effect can surface in four places: the model's state and signals, the dialog requests
// the rig records, the strings and addresses collected by the fixture's callbacks, or the rig's
// update server. SetUp must have filled the bar before a title can be found. Signal spies are
// created before the first trigger, because a spy counts only what is emitted after its creation.
class MenuCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = &rig.make();
        MenuActions actions;
        actions.openSettings = [this] { calls << QStringLiteral("settings"); };
        actions.saveDiagnostics = [this] { calls << QStringLiteral("diagnostics"); };
        actions.quit = [this] { calls << QStringLiteral("quit"); };
        actions.openURL = [this](const QUrl& url) { opened << url; };
        // The callbacks capture the fixture, and the commands work on the rig's model and updater.
        // Members are destroyed in reverse order, so the bar goes before the rig declared above
        // it.
        addMenuCommands(bar, *model, *rig.updater, std::move(actions));
    }

    // A missing title ends only this helper, not the calling test; the title in the message tells
    // which lookup failed.
    void trigger(const char* title) {
        QAction* action = menuCommand(bar, QString::fromUtf8(title));
        ASSERT_NE(action, nullptr) << title;
        action->trigger();
    }

    ShellRig rig;
    GraphModel* model = nullptr;
    QMenuBar bar;
    QStringList calls;
    QList<QUrl> opened;
};

TEST_F(MenuCommandsTest, EveryCommandSitsInItsMenuWithItsKeysAndIsEnabled) {
    // Titles are matched in full, so the ellipsis character and the space before it are part of
    // the key. They are UTF-8 literals and need fromUtf8 on the way to a QString.
    const struct {
        const char* menu;
        const char* title;
        const char* keys;  // the first key sequence, portable text
    } table[] = {
        {"&Datei", "Setup exportieren …", "Ctrl+Shift+E"},
        {"&Datei", "Setup importieren …", "Ctrl+Shift+I"},
        {"&Datei", "Einstellungen …", "Ctrl+,"},
        {"&Datei", "Beenden", "Ctrl+Q"},
        {"&Ansicht", "Verkabelung", "Ctrl+1"},
        {"&Ansicht", "Mischpult", "Ctrl+2"},
        {"&Ansicht", "Palette ein-/ausblenden", "Ctrl+Alt+1"},
        {"&Ansicht", "Inspektor ein-/ausblenden", "Ctrl+Alt+2"},
        {"&Ansicht", "Vergrößern", "Ctrl++"},
        {"&Ansicht", "Verkleinern", "Ctrl+-"},
        {"&Ansicht", "Originalgröße", "Ctrl+0"},
        {"&Ansicht", "Alles einpassen", "Ctrl+9"},
        {"&Hilfe", "Support auf Discord", ""},
        {"&Hilfe", "Webseite", ""},
        {"&Hilfe", "Impressum", ""},
        {"&Hilfe", "Datenschutz", ""},
        {"&Hilfe", "Diagnose speichern …", ""},
        {"&Hilfe", "Nach Updates suchen …", ""},
    };
    for (const auto& row : table) {
        QAction* action = menuCommand(bar, QString::fromUtf8(row.title));
        ASSERT_NE(action, nullptr) << row.title;
        EXPECT_TRUE(action->isEnabled()) << row.title;
        // The owning menu is read from the action's parent, so a command must be created as a
        // child of its QMenu. Any other parent makes the cast null and fails the next line.
        auto* menu = qobject_cast<QMenu*>(action->parent());
        ASSERT_NE(menu, nullptr) << row.title;
        EXPECT_EQ(menu->title(), QString::fromUtf8(row.menu)) << row.title;
        // An empty key text skips the shortcut check; it does not assert that the command has no
        // shortcut.
        if (*row.keys) {
            EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), QString::fromUtf8(row.keys))
                << row.title;
        }
    }
}

TEST_F(MenuCommandsTest, TheViewCommandsNotifyOnlyOnAChange) {
    QSignalSpy mode(model, &GraphModel::viewModeChanged);
    trigger("Verkabelung");  // already the wiring view
    EXPECT_EQ(mode.count(), 0);
    trigger("Mischpult");
    EXPECT_EQ(model->viewMode(), ViewMode::mixer);
    trigger("Mischpult");
    // Two triggers of the mixer give one signal, since the second finds the mode already set.
    EXPECT_EQ(mode.count(), 1);
    trigger("Verkabelung");
    EXPECT_EQ(model->viewMode(), ViewMode::wiring);
    EXPECT_EQ(mode.count(), 2);
}

TEST_F(MenuCommandsTest, PanelTogglesAndFittingNotifyEveryTime) {
    QSignalSpy palette(model, &GraphModel::showPaletteChanged);
    QSignalSpy inspector(model, &GraphModel::showInspectorChanged);
    QSignalSpy fit(model, &GraphModel::fitTokenChanged);
    const bool paletteBefore = model->showPalette();
    trigger("Palette ein-/ausblenden");
    EXPECT_EQ(model->showPalette(), !paletteBefore);
    trigger("Palette ein-/ausblenden");
    EXPECT_EQ(model->showPalette(), paletteBefore);
    trigger("Inspektor ein-/ausblenden");
    // Read before the two fits, so the test depends on the difference and not on the token's
    // starting value.
    const int token = model->fitToken();
    trigger("Alles einpassen");
    trigger("Alles einpassen");
    EXPECT_EQ(palette.count(), 2);
    EXPECT_EQ(inspector.count(), 1);
    EXPECT_EQ(fit.count(), 2);
    // The token counts requests: from 0, two fits would give 2. Fitting has no lasting state to
    // compare, so a repeated request must still change the number.
    EXPECT_EQ(model->fitToken(), token + 2);
}

TEST_F(MenuCommandsTest, ZoomStepsStopAtTheirLimitsAndTheOriginalSizeIsOne) {
    QSignalSpy zoom(model, &GraphModel::zoomChanged);
    trigger("Originalgröße");  // already 1
    EXPECT_EQ(zoom.count(), 0);
    trigger("Vergrößern");
    EXPECT_DOUBLE_EQ(model->zoom(), 1.2);
    // With the step above this makes eleven steps, more than enough to reach 2, so the surplus
    // ones show that the value stays put at the limit.
    for (int i = 0; i < 10; ++i) trigger("Vergrößern");
    EXPECT_DOUBLE_EQ(model->zoom(), 2);
    trigger("Originalgröße");
    EXPECT_DOUBLE_EQ(model->zoom(), 1);
    // Starts from exactly 1 again. Twenty steps overshoot the lower limit, and the zoom must rest
    // on 0.3.
    for (int i = 0; i < 20; ++i) trigger("Verkleinern");
    EXPECT_DOUBLE_EQ(model->zoom(), 0.3);
}

TEST_F(MenuCommandsTest, SetupCommandsOpenTheirPanels) {
    trigger("Setup exportieren …");
    trigger("Setup importieren …");
    // The rig's dialog service records requests in order, so index 0 is the export and index 1 the
    // import.
    const auto& requests = rig.model.dialogs.requests;
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, RecordingDialogService::Request::Kind::save);
    EXPECT_EQ(requests[0].title, QStringLiteral("Setup exportieren"));
    EXPECT_EQ(requests[1].kind, RecordingDialogService::Request::Kind::open);
    EXPECT_EQ(requests[1].title, QStringLiteral("Setup importieren"));
}

TEST_F(MenuCommandsTest, HelpLinksOpenTheMakersPagesAndTheOtherCommandsReachTheShell) {
    trigger("Support auf Discord");
    trigger("Webseite");
    trigger("Impressum");
    trigger("Datenschutz");
    // The whole list is compared, so a wrong order or a page opened twice fails as well.
    EXPECT_EQ(opened, (QList<QUrl>{supportURL(), websiteURL(), imprintURL(), privacyURL()}));
    for (const QUrl& url : opened) EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    trigger("Diagnose speichern …");
    trigger("Einstellungen …");
    trigger("Beenden");
    EXPECT_EQ(calls, (QStringList{"diagnostics", "settings", "quit"}));
}

TEST_F(MenuCommandsTest, TheUpdateCheckAsksTheServiceEvenWithAutomaticChecksOff) {
    rig.settings().setFlag(AppSettings::Flag::checkForUpdates, false);
    trigger("Nach Updates suchen …");
    // The request reaches the server through the event loop, which qWaitFor keeps running. It
    // returns as soon as a request is there; 5000 ms is only the upper bound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.server.requests.isEmpty(); }, 5000));
}

}  // namespace
}  // namespace velorin::test
