#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "app/shell/LoginItem.hpp"
#include "tests/app/services/support/QtPrint.hpp"
#include "tests/app/shell/DesktopExecParser.hpp"

using namespace velorin;

namespace {

// A login-item service that records its calls and can be told to fail.
class FakeService final : public LoginItemService {
public:
    LoginItemStatus current = LoginItemStatus::notRegistered;
    LoginItemStatus afterRegister = LoginItemStatus::enabled;
    bool fail = false;
    std::vector<QString> calls;

    LoginItemStatus status() const override { return current; }
    void registerItem() override {
        calls.push_back(QStringLiteral("register"));
        if (fail) throw LoginItemError{QStringLiteral("Zugriff verweigert")};
        current = afterRegister;
    }
    void unregisterItem() override {
        calls.push_back(QStringLiteral("unregister"));
        if (fail) throw LoginItemError{QStringLiteral("Zugriff verweigert")};
        current = LoginItemStatus::notRegistered;
    }
};

struct SwitchCase {
    LoginItemStatus status;
    bool enabled;
    std::vector<QString> calls;
};

TEST(LoginItem, SwitchingCallsTheServiceOnlyWhenNeeded) {
    const auto reg = QStringLiteral("register");
    const auto unreg = QStringLiteral("unregister");
    const SwitchCase cases[] = {
        {LoginItemStatus::enabled, true, {}},
        {LoginItemStatus::notRegistered, true, {reg}},
        {LoginItemStatus::requiresApproval, true, {reg}},
        {LoginItemStatus::notFound, true, {reg}},
        {LoginItemStatus::enabled, false, {unreg}},
        {LoginItemStatus::requiresApproval, false, {unreg}},
        {LoginItemStatus::notRegistered, false, {}},
        {LoginItemStatus::notFound, false, {}},
    };
    for (const SwitchCase& c : cases) {
        FakeService service;
        service.current = c.status;
        setLaunchAtLogin(service, c.enabled);
        EXPECT_EQ(service.calls, c.calls) << static_cast<int>(c.status) << " " << c.enabled;
    }
}

TEST(LoginItem, AFailureReachesTheCaller) {
    FakeService service;
    service.fail = true;
    EXPECT_THROW(setLaunchAtLogin(service, true), LoginItemError);
}

TEST(LoginToggle, StartsOnOnlyWhenEnabled) {
    FakeService service;
    for (auto [status, on] : {std::pair{LoginItemStatus::enabled, true}, {LoginItemStatus::requiresApproval, false},
                              {LoginItemStatus::notRegistered, false}, {LoginItemStatus::notFound, false}}) {
        service.current = status;
        EXPECT_EQ(initialLaunchAtLogin(service), on);
    }
}

TEST(LoginToggle, AFailedRegistrationShowsItsMessageAndFallsBack) {
    FakeService service;
    service.fail = true;
    const LoginToggleOutcome outcome = switchLaunchAtLogin(service, true);
    EXPECT_FALSE(outcome.on);
    EXPECT_EQ(outcome.message, QStringLiteral("Autostart konnte nicht geändert werden: Zugriff verweigert"));
}

TEST(LoginToggle, SuccessLeavesNoMessageAndTheActualState) {
    FakeService service;
    LoginToggleOutcome outcome = switchLaunchAtLogin(service, true);
    EXPECT_TRUE(outcome.on);
    EXPECT_FALSE(outcome.message);
    outcome = switchLaunchAtLogin(service, false);
    EXPECT_FALSE(outcome.on);
    EXPECT_FALSE(outcome.message);
}

TEST(LoginToggle, ARegistrationWaitingForApprovalStaysOnWithItsNote) {
    FakeService service;
    service.afterRegister = LoginItemStatus::requiresApproval;
    const LoginToggleOutcome outcome = switchLaunchAtLogin(service, true);
    EXPECT_TRUE(outcome.on);
    ASSERT_TRUE(outcome.message);
    EXPECT_TRUE(outcome.message->contains(QStringLiteral("Bestätigung")));
}

TEST(LoginItem, ReportTexts) {
    EXPECT_EQ(loginItemReportText(LoginItemStatus::notRegistered), QStringLiteral("aus"));
    EXPECT_EQ(loginItemReportText(LoginItemStatus::enabled), QStringLiteral("an"));
    EXPECT_EQ(loginItemReportText(LoginItemStatus::requiresApproval),
              QStringLiteral("wartet auf Bestätigung in den Systemeinstellungen"));
    EXPECT_EQ(loginItemReportText(LoginItemStatus::notFound), QStringLiteral("nicht verfügbar"));
    EXPECT_EQ(loginItemReportText(static_cast<LoginItemStatus>(7)), QStringLiteral("unbekannt"));
}

class XdgAutostartTest : public ::testing::Test {
protected:
    QTemporaryDir config;
    QString entryPath() const { return config.path() + QStringLiteral("/autostart/velorin.desktop"); }
    QString readEntry() const {
        QFile file(entryPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }
    void writeEntry(const QByteArray& text) const {
        QDir().mkpath(config.path() + QStringLiteral("/autostart"));
        QFile file(entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

// Whatever the program path holds, the entry starts exactly that program
// with the one flag; no shell is involved in reading it back.
TEST_F(XdgAutostartTest, HostileProgramPathsParseBackToTheSameArguments) {
    const QString paths[] = {
        QStringLiteral("/opt/Velorin/bin/velorin"),
        QStringLiteral("/home/anna/Meine Programme/velorin"),
        QStringLiteral("/tmp/\"quoted\"/velorin"),
        QStringLiteral("/tmp/$HOME/$(rm -rf ~)/`id`/velorin"),
        QStringLiteral("/tmp/100%/%f %u %%/velorin"),
        QStringLiteral("/tmp/back\\slash\\\\/velorin"),
        QStringLiteral("/tmp/new\nline/tab\there/velorin"),
        QStringLiteral("/tmp/'single';&|<>~*?#()/velorin"),
        QStringLiteral("/tmp/Übergröße/velorin"),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        XdgAutostart autostart(entryPath(), path);
        autostart.registerItem();
        const QString entry = readEntry();
        EXPECT_EQ(entry.count(QLatin1Char('\n')), 7) << "one line per key, whatever the path holds";
        EXPECT_EQ(testing_desktop::execArguments(entry), (QStringList{path, QStringLiteral("--autostart")}));
        EXPECT_EQ(testing_desktop::rawValue(entry, QStringLiteral("Type")), QStringLiteral("Application"));
        EXPECT_FALSE(testing_desktop::rawValue(entry, QStringLiteral("Hidden")));
    }
}

TEST_F(XdgAutostartTest, ExecQuotingOfTheSpecialCharacters) {
    EXPECT_EQ(XdgAutostart::quoteExecArgument(QStringLiteral("a \"b\" `c` $d \\e 50%")),
              QStringLiteral("\"a \\\"b\\\" \\`c\\` \\$d \\\\e 50%%\""));
    // A literal backslash inside quotes reaches the file as four.
    EXPECT_EQ(XdgAutostart::escapeValue(XdgAutostart::quoteExecArgument(QStringLiteral("\\"))),
              QStringLiteral("\"\\\\\\\\\""));
}

TEST_F(XdgAutostartTest, APathTheFormatCannotCarryIsRefused) {
    XdgAutostart autostart(entryPath(), QStringLiteral("/tmp/bell\x07/velorin"));
    EXPECT_THROW(autostart.registerItem(), LoginItemError);
    EXPECT_FALSE(QFile::exists(entryPath()));
}

TEST_F(XdgAutostartTest, RegisterAndUnregisterTheEntry) {
    XdgAutostart autostart(entryPath(), QStringLiteral("/usr/bin/velorin"));
    EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
    setLaunchAtLogin(autostart, true);
    EXPECT_EQ(autostart.status(), LoginItemStatus::enabled);
    setLaunchAtLogin(autostart, true);
    EXPECT_EQ(autostart.status(), LoginItemStatus::enabled);
    setLaunchAtLogin(autostart, false);
    EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(QFile::exists(entryPath()));
    setLaunchAtLogin(autostart, false);
    EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
}

TEST_F(XdgAutostartTest, EnabledMeansTheEntryExistsAndNothingSwitchedItOff) {
    const std::pair<const char*, LoginItemStatus> cases[] = {
        // The desktop's own autostart switch, turned off or on.
        {"[Desktop Entry]\nExec=velorin\nX-GNOME-Autostart-enabled=false\n", LoginItemStatus::notRegistered},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled = false\n", LoginItemStatus::notRegistered},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", LoginItemStatus::enabled},
        {"[Desktop Entry]\nExec=velorin\n[Desktop Action x]\nX-GNOME-Autostart-enabled=false\n",
         LoginItemStatus::enabled},
        {"[Desktop Entry]\nType=Application\nExec=velorin\n", LoginItemStatus::enabled},
        {"[Desktop Entry]\nHidden=true\nExec=velorin\n", LoginItemStatus::notRegistered},
        {"[Desktop Entry]\nHidden = true \n", LoginItemStatus::notRegistered},
        {"[Desktop Entry]\nHidden=false\n", LoginItemStatus::enabled},
        {"[Desktop Entry]\nX-Hidden=true\n", LoginItemStatus::enabled},
        {"[Desktop Entry]\nExec=velorin\n[Desktop Action x]\nHidden=true\n", LoginItemStatus::enabled},
        {"", LoginItemStatus::enabled},
    };
    XdgAutostart autostart(entryPath(), QStringLiteral("/usr/bin/velorin"));
    for (auto [text, status] : cases) {
        writeEntry(text);
        EXPECT_EQ(autostart.status(), status) << text;
    }
}

TEST_F(XdgAutostartTest, SwitchingOnReplacesAnEntryTheDesktopHidOrTurnedOff) {
    const char* switchedOff[] = {
        "[Desktop Entry]\nHidden=true\n",
        "[Desktop Entry]\nExec=/usr/bin/velorin --autostart\nX-GNOME-Autostart-enabled=false\n",
    };
    for (const char* text : switchedOff) {
        writeEntry(text);
        XdgAutostart autostart(entryPath(), QStringLiteral("/usr/bin/velorin"));
        EXPECT_FALSE(switchLaunchAtLogin(autostart, false).on) << text;
        EXPECT_FALSE(initialLaunchAtLogin(autostart)) << "the toggle shows off: " << text;
        EXPECT_TRUE(switchLaunchAtLogin(autostart, true).on) << text;
        EXPECT_EQ(autostart.status(), LoginItemStatus::enabled) << text;
        const QString entry = readEntry();
        EXPECT_NE(testing_desktop::rawValue(entry, QStringLiteral("X-GNOME-Autostart-enabled")),
                  std::optional<QString>(QStringLiteral("false")))
            << text;
        EXPECT_FALSE(testing_desktop::rawValue(entry, QStringLiteral("Hidden"))) << text;
        EXPECT_EQ(testing_desktop::execArguments(entry),
                  (QStringList{QStringLiteral("/usr/bin/velorin"), QStringLiteral("--autostart")}));
    }
}

TEST_F(XdgAutostartTest, AnUnwritableFolderIsAFailureWithItsMessage) {
    // The autostart folder's place is taken by a file.
    QFile blocker(config.path() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XdgAutostart autostart(entryPath(), QStringLiteral("/usr/bin/velorin"));
    const LoginToggleOutcome outcome = switchLaunchAtLogin(autostart, true);
    EXPECT_FALSE(outcome.on);
    ASSERT_TRUE(outcome.message);
    EXPECT_TRUE(outcome.message->startsWith(QStringLiteral("Autostart konnte nicht geändert werden: ")));
}

TEST_F(XdgAutostartTest, TheUsersEntryLivesInTheConfigHomesAutostartFolder) {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString path = XdgAutostart::defaultEntryPath();
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
    EXPECT_EQ(path, entryPath());
}

}  // namespace
