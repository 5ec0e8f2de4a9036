// The settings window: its sections, the stored flags, the driver section
// per driver state, the login toggle and the links.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "app/shell/SettingsWindow.hpp"
#include "app/shell/ShellLinks.hpp"
#include "tests/app/shell/ShellRig.hpp"

namespace velorin::test {
namespace {

class SettingsWindowTest : public ::testing::Test {
protected:
    // A test may call this more than once. Each call builds a new rig, model and window, so
    // references and pointers taken from an earlier call are dead afterwards. The recorded calls
    // and opened links are not cleared between calls.
    SettingsWindow& open(ModelRigOptions options = {}) {
        // The window goes before its rig, because it was built on that rig's model, updater and
        // login item.
        window.reset();
        rig.reset();  // its audio system goes before the next one is installed
        rig = std::make_unique<ShellRig>(options);
        model = &rig->make();
        SettingsWindow::Actions actions;
        actions.saveDiagnostics = [this] { calls << QStringLiteral("diagnostics"); };
        // The flag is read at the moment of the callback, so the recorded text shows whether the
        // new value was already stored: "policy:on" can only appear if the write came first.
        actions.activationPolicyChanged = [this] {
            calls << QStringLiteral("policy:") +
                         (rig->settings().flag(AppSettings::Flag::hideDockWhenClosed) ? "on" : "off");
        };
        actions.openURL = [this](const QUrl& url) { opened << url; };
        window = std::make_unique<SettingsWindow>(*model, *rig->updater, rig->login, std::move(actions));
        window->show();
        return *window;
    }

    QCheckBox* toggle(const char* text) {
        // The search goes by exact visible text, so a changed label fails here. ADD_FAILURE is
        // used because gtest's fatal assertions cannot stand in a function that returns a value.
        for (QCheckBox* box : window->findChildren<QCheckBox*>())
            if (box->text() == QString::fromUtf8(text)) return box;
        ADD_FAILURE() << "no toggle " << text;
        return nullptr;
    }
    QPushButton* button(const char* text) {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(text)) return b;
        ADD_FAILURE() << "no button " << text;
        return nullptr;
    }

    // Declared before the window and therefore destroyed after it, which keeps the same order at
    // the end of a test as open() keeps between two rigs.
    std::unique_ptr<ShellRig> rig;
    GraphModel* model = nullptr;
    std::unique_ptr<SettingsWindow> window;
    QStringList calls;
    QList<QUrl> opened;
};

TEST_F(SettingsWindowTest, WithNothingStoredTheDefaultsShowAndNoneIsWritten) {
    SettingsWindow& w = open();
    QStringList titles;
    for (QGroupBox* box : w.findChildren<QGroupBox*>()) titles << box->objectName();
    // The list is compared in order as well as content, so moving or adding a section changes this
    // line too.
    EXPECT_EQ(titles, (QStringList{"Routing", "Audiotreiber", "Start", "Updates", "Hilfe & Support"}));
    // A single & in a group box title marks a shortcut letter. The title has to double it to show
    // one, while the object name keeps the plain text that section() is asked for.
    EXPECT_EQ(w.section(QStringLiteral("Hilfe & Support"))->title(), QStringLiteral("Hilfe && Support"));
    // Nothing of the form is cut off at the window's edge.
    for (QGroupBox* box : w.findChildren<QGroupBox*>())
        EXPECT_LE(box->mapTo(&w, QPoint(box->width(), 0)).x(), w.width()) << box->objectName().toStdString();
    EXPECT_FALSE(toggle("Rückkopplungen erlauben")->isChecked());
    EXPECT_TRUE(toggle("Automatisch nach Updates suchen")->isChecked());
    EXPECT_FALSE(toggle("Taskleisten-Symbol ausblenden, wenn das Fenster geschlossen ist")->isChecked());
    EXPECT_FALSE(toggle("Debug-Infos anzeigen")->isChecked());
    EXPECT_FALSE(w.loginToggle()->isChecked());
    // This is the size with the debug rows hidden; showing them adds 70 to the height, 790 to 860.
    EXPECT_EQ(w.size(), QSize(460, 790));
    // Reading a default must not store it. The check covers the model's setup as well as the
    // window, since both have run by now.
    EXPECT_TRUE(rig->storedKeys().isEmpty()) << rig->storedKeys().join(',').toStdString();
}

TEST_F(SettingsWindowTest, TogglesWriteTheirKeysAtOnce) {
    open();
    // Each click flips a default: feedback goes from off to on, the update check from on to off,
    // and hiding the icon from off to on.
    toggle("Rückkopplungen erlauben")->click();
    toggle("Automatisch nach Updates suchen")->click();
    toggle("Taskleisten-Symbol ausblenden, wenn das Fenster geschlossen ist")->click();
    EXPECT_TRUE(rig->settings().flag(AppSettings::Flag::allowFeedback));
    EXPECT_FALSE(rig->settings().flag(AppSettings::Flag::checkForUpdates));
    EXPECT_TRUE(rig->settings().flag(AppSettings::Flag::hideDockWhenClosed));
    // The icon rule runs after the key is written.
    EXPECT_EQ(calls, QStringList{"policy:on"});
}

TEST_F(SettingsWindowTest, TheUpdateToggleAndTheUpdateCheckerReadTheStoredValueAlike) {
    // Only the text "false", in any letter case, and a real false turn the check off. Everything
    // else counts as on, including "0", which QVariant's own conversion to bool would read as
    // false.
    const struct {
        QVariant stored;  // invalid: no key
        bool on;
    } cases[] = {
        {QVariant(), true},
        {QVariant(false), false},
        {QVariant(true), true},
        {QVariant(QStringLiteral("False")), false},
        {QVariant(QStringLiteral("FALSE")), false},
        {QVariant(QStringLiteral("false")), false},
        {QVariant(QStringLiteral("True")), true},
        {QVariant(QStringLiteral("vielleicht")), true},
        {QVariant(QStringLiteral("0")), true},
        {QVariant(7), true},
    };
    for (const auto& c : cases) {
        // Each row gets a fresh rig, so no value from the row before is left in the settings.
        open();
        // The value goes straight into the store, because flag() deals in plain booleans and could
        // not produce the texts and the number in the table. An invalid variant leaves the key
        // absent, which tests the default.
        if (c.stored.isValid()) rig->settings().store().setValue(QStringLiteral("checkForUpdates"), c.stored);
        // The form shows the stored flags each time it opens.
        window->hide();
        window->show();
        const std::string shown = c.stored.toString().toStdString();
        // The form, the update checker and the settings each give their own answer. If one of them
        // converted the value differently, the form could show a state the checker does not
        // follow.
        EXPECT_EQ(toggle("Automatisch nach Updates suchen")->isChecked(), c.on) << shown;
        EXPECT_EQ(rig->updater->automaticChecksEnabled(), c.on) << shown;
        EXPECT_EQ(rig->settings().flag(AppSettings::Flag::checkForUpdates), c.on) << shown;
    }
}

TEST_F(SettingsWindowTest, DebugInfoMakesTheWindowTallerAndShowsTheStatusRows) {
    SettingsWindow& w = open();
    auto* rows = w.findChild<QWidget*>(QStringLiteral("debugRows"));
    ASSERT_NE(rows, nullptr);
    // Hidden rows still exist as children, so the test looks at visibility and not at whether the
    // rows can be found.
    EXPECT_FALSE(rows->isVisible());
    toggle("Debug-Infos anzeigen")->click();
    EXPECT_TRUE(rig->settings().flag(AppSettings::Flag::showDebugInfo));
    EXPECT_EQ(w.size(), QSize(460, 860));
    EXPECT_TRUE(rows->isVisible());
    QStringList texts;
    // Labels that are present but hidden are left out, so the list holds what a user could read.
    for (QLabel* label : rows->findChildren<QLabel*>())
        if (label->isVisible()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Installierte Version")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1.0.0 (Build ?)")));
    // The placeholders are counted before the wait below runs the event loop, so an answer that
    // arrives through the loop cannot have replaced them yet.
    EXPECT_GE(texts.count(QStringLiteral("…")), 2) << texts.join('|').toStdString();
    // The refresh it started reports the unreachable feed address.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig->server.requests.isEmpty(); }, 5000));
    toggle("Debug-Infos anzeigen")->click();
    EXPECT_EQ(w.size(), QSize(460, 790));
}

TEST_F(SettingsWindowTest, TheDriverSectionFollowsTheDriverState) {
    // The second row is the base case. The first differs from it in the second field, the third in
    // the version (0.9.0 instead of 1.0.0) and the last in the third field, so each status hangs
    // on one option.
    const struct {
        ModelRigOptions options;
        const char* status;
        const char* button;  // empty: none shown
    } table[] = {
        {{hal::Clocking::manual, false, true, "1.0.0"}, "Nicht installiert", "Installieren …"},
        {{hal::Clocking::manual, true, true, "1.0.0"}, "Installiert", "Treiber entfernen …"},
        {{hal::Clocking::manual, true, true, "0.9.0"}, "Update verfügbar", "Aktualisieren …"},
        {{hal::Clocking::manual, true, false, "1.0.0"}, "Im Programmpaket nicht enthalten", ""},
    };
    for (const auto& row : table) {
        SettingsWindow& w = open(row.options);
        EXPECT_EQ(w.driverStatus()->text(), QString::fromUtf8(row.status));
        // A widget counts as visible only while its window is shown, which open() has seen to.
        EXPECT_EQ(w.driverButton()->isVisible(), *row.button != '\0') << row.status;
        if (*row.button) {
            EXPECT_EQ(w.driverButton()->text(), QString::fromUtf8(row.button));
        }
        window.reset();
    }
}

TEST_F(SettingsWindowTest, InstallingAsksTheMainWindowAndRemovalStopsTheEngineFirst) {
    SettingsWindow& w = open({hal::Clocking::manual, false, true, "1.0.0"});
    // With no driver installed the click only raises the model's confirmation flag.
    w.driverButton()->click();
    EXPECT_TRUE(model->showInstallConfirm());

    // This replaces the first rig, so w must not be used from here on; model already points to the
    // new one.
    SettingsWindow& installed = open();
    model->start();
    // The engine runs on the rig's virtual time, so this moves its clock forward by 400 ms. The
    // removal below needs the real event loop instead, hence qWaitFor.
    rig->model.run(std::chrono::milliseconds(400));
    ASSERT_TRUE(model->engineRunning());
    installed.driverButton()->click();
    // Checked straight after the click, with no waiting in between: the engine must be stopped by
    // the time the click handler returns.
    EXPECT_FALSE(model->engineRunning());
    EXPECT_FALSE(rig->settings().flag(AppSettings::Flag::engineWasRunning));
    // The removal runs on its own thread, and the section waits for it.
    EXPECT_TRUE(model->installer().isWorking());
    EXPECT_FALSE(installed.section(QStringLiteral("Audiotreiber"))->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->installer().isWorking(); }, 5000));
    EXPECT_TRUE(installed.section(QStringLiteral("Audiotreiber"))->isEnabled());
    // One recorded command means the removal ran once; the runner belongs to the rig made by the
    // second open().
    ASSERT_EQ(rig->model.runner->calls.size(), 1u);
}

TEST_F(SettingsWindowTest, AFailedLoginSwitchShowsItsMessageAndTheToggleFallsBack) {
    SettingsWindow& w = open();
    // The fake counts the attempt and then throws an error with this text, leaving its status at
    // notRegistered.
    rig->login.failWith = QStringLiteral("Der Ordner ist schreibgeschützt");
    w.loginToggle()->click();
    EXPECT_FALSE(w.loginToggle()->isChecked());
    EXPECT_TRUE(w.loginMessage()->isVisible());
    EXPECT_EQ(w.loginMessage()->text(),
              QStringLiteral("Autostart konnte nicht geändert werden: Der Ordner ist schreibgeschützt"));
    // Setting the toggle back is no second switch.
    EXPECT_EQ(rig->login.registers, 1);
    // Unchecking the toggle in code could look like a user switching it off, which would call
    // unregisterItem() and raise this count to 1.
    EXPECT_EQ(rig->login.unregisters, 0);

    rig->login.failWith.reset();
    w.loginToggle()->click();
    EXPECT_TRUE(w.loginToggle()->isChecked());
    // A successful switch also has to clear the message left by the failed one.
    EXPECT_FALSE(w.loginMessage()->isVisible());
    EXPECT_EQ(rig->login.current, LoginItemStatus::enabled);
    w.loginToggle()->click();
    EXPECT_FALSE(w.loginToggle()->isChecked());
    EXPECT_EQ(rig->login.current, LoginItemStatus::notRegistered);
}

TEST_F(SettingsWindowTest, AnEnabledEntryShowsTheToggleOn) {
    rig = nullptr;
    // The rig is built by hand because open() makes rig and window in one step, with no moment in
    // between to set the login status.
    auto probe = std::make_unique<ShellRig>();
    probe->login.current = LoginItemStatus::enabled;
    probe->make();
    SettingsWindow w(*probe->model.model, *probe->updater, probe->login, {});
    // The window is not shown here, so the toggle must take its state from the service during
    // construction.
    EXPECT_TRUE(w.loginToggle()->isChecked());
}

TEST_F(SettingsWindowTest, HelpLinksAndTheDiagnostics) {
    open();
    button("Support auf Discord")->click();
    button("Webseite")->click();
    button("Impressum")->click();
    button("Datenschutz")->click();
    // The links are compared in click order, so two buttons with swapped addresses would fail. The
    // action only records them and no browser opens.
    EXPECT_EQ(opened, (QList<QUrl>{supportURL(), websiteURL(), imprintURL(), privacyURL()}));
    button("Diagnose speichern …")->click();
    EXPECT_EQ(calls, QStringList{"diagnostics"});
}

}  // namespace
}  // namespace velorin::test
