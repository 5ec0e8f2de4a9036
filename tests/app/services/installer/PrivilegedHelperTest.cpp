// The installed form of the privileged steps: the helper scripts, the polkit
// action file that words their prompts, and the status they end with.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "app/services/DriverInstaller.hpp"
#include "tests/app/services/installer/BundleFixture.hpp"

using velorin::DriverInstaller;
using velorin::PkexecRunner;
using velorin::PrivilegedHelper;
namespace t = velorin::test;

namespace {

// What one action element of the policy holds. Each default is stored as "name=value" in file
// order, for example "allow_any=auth_admin".
struct PolicyAction {
    QString message;
    QString execPath;
    QStringList defaults;
};

// Parses the action file; fails the test on any XML error.
QMap<QString, PolicyAction> readPolicy(const QString& path) {
    QFile file(path);
    // EXPECT is used because ASSERT would need a function returning void. If the file did not
    // open, the parser reports an error below and the map comes back without usable actions.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QMap<QString, PolicyAction> actions;
    QString current;
    // atEnd() also becomes true after a parse error, so malformed input ends the loop and is then
    // reported by hasError().
    while (!xml.atEnd()) {
        if (!xml.readNext() || !xml.isStartElement()) continue;
        const auto name = xml.name();
        if (name == u"action") {
            current = xml.attributes().value("id").toString();
            // Creates the entry right away, so an action without any of the wanted children still
            // counts towards the size the test checks.
            actions[current];
        } else if (name == u"message" && !current.isEmpty()) {
            // A further message element in the same action would overwrite this one, so the last
            // one read is kept.
            actions[current].message = xml.readElementText();
        } else if (name == u"annotate" && xml.attributes().value("key") == u"org.freedesktop.policykit.exec.path") {
            // readElementText moves on to the closing tag and by default raises an error on nested
            // elements, which the check at the end turns into a failure.
            actions[current].execPath = xml.readElementText();
        } else if (name.startsWith(u"allow_")) {
            actions[current].defaults << name.toString() + '=' + xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    return actions;
}

TEST(PolicyFile, IsWellFormedAndNamesEachInstalledHelperWithItsPrompt) {
    const auto actions = readPolicy(QStringLiteral(VELORIN_POLKIT_ACTION_FILE));
    const auto helpers = DriverInstaller::installedHelpers();
    // Stops here on a wrong count, since the table below indexes both elements.
    ASSERT_EQ(helpers.size(), 2u);
    // Compared as a list, so the three settings must also stand in this order in the file.
    const QStringList adminOnly{"allow_any=auth_admin", "allow_inactive=auth_admin", "allow_active=auth_admin"};
    // Ties each action to its helper by position: the install helper comes first, the removal
    // helper second. The members are references, so helpers has to stay alive as long as the
    // table.
    const struct {
        const char* id;
        const PrivilegedHelper& helper;
        const std::string& script;
        QString message;
    } expected[] = {
        {"app.velorin.driver.install", helpers[0], DriverInstaller::installScript(),
         "Velorin möchte den virtuellen Audiotreiber installieren."},
        {"app.velorin.driver.remove", helpers[1], DriverInstaller::uninstallScript(),
         "Velorin möchte den virtuellen Audiotreiber entfernen."},
    };
    // An exact count, so an extra action in the file fails the test too.
    ASSERT_EQ(actions.size(), 2);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        // On a const map a missing key would give an empty action, and the checks below would then
        // report misleading differences.
        ASSERT_TRUE(actions.contains(e.id));
        const PolicyAction& action = actions[e.id];
        EXPECT_EQ(action.message, e.message);
        EXPECT_EQ(action.defaults, adminOnly);
        EXPECT_EQ(action.execPath.toStdString(), e.helper.path);
        EXPECT_TRUE(action.execPath.startsWith('/')) << "polkit matches absolute paths";
        // The helper must carry exactly the text that is passed to the runner, or the prompt would
        // describe a different script from the one that runs.
        EXPECT_EQ(e.helper.script, e.script);
    }
}

// Sets up a pass-through launcher, a version 2 bundle as the source and a destination that does
// not exist yet.
class Helpers : public ::testing::Test {
protected:
    void SetUp() override {
        launcher = write("fake-pkexec", "#!/bin/sh\nexec \"$@\"\n");
        source = t::writeBundle(dir.filePath("app/Velorin.driver"), "app.velorin.driver", "2");
        installed = dir.filePath("plugins/Velorin.driver");
    }

    // Writes an executable file below the temporary folder and returns its full path. It serves
    // both the launcher and the helper copies, which need the execute bit to be started directly.
    QString write(const QString& name, const std::string& text) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir dir;
    QString launcher;
    QString source;
    QString installed;
};

TEST_F(Helpers, InstalledCopiesOfTheScriptsRunTheInstallAndTheRemoval) {
    // Each pair holds a script's text and the path of a file with that same text.
    const std::vector<PrivilegedHelper> helpers{
        {DriverInstaller::installScript(), write("install", DriverInstaller::installScript()).toStdString()},
        {DriverInstaller::uninstallScript(), write("remove", DriverInstaller::uninstallScript()).toStdString()}};
    // The copies lie below the temporary folder, which the real check turns
    // down (anyone may write there): this test is about the scripts.
    const auto runner = std::make_shared<PkexecRunner>(launcher.toStdString(), helpers,
                                                       [](const std::string&) { return true; });
    DriverInstaller installer({source, installed}, runner, {});

    // With helpers given, the word after the launcher is the helper's path. A runner without them
    // puts "/bin/sh" there and passes the script as text.
    const auto line = runner->commandLine(DriverInstaller::installScript(), installer.installArguments());
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line[1], helpers[0].path);
    if (geteuid() == 0) {  // the script hands the copy to root
        installer.install();
        EXPECT_EQ(installer.state(), DriverInstaller::State::upToDate);
    }
    EXPECT_EQ(runner->commandLine(DriverInstaller::uninstallScript(), installer.uninstallArguments())[1],
              helpers[1].path);
    // Puts a bundle in place for the removal even when the install above did not run for lack of
    // root.
    t::writeBundle(installed, "app.velorin.driver", "1");
    installer.uninstall();
    EXPECT_EQ(installer.state(), DriverInstaller::State::notInstalled);
}

// A failure inside a fixed script ends with 1, whatever the failing command
// returned, so 126 and 127 always mean the launcher's dismissed prompt and
// refusal.
TEST_F(Helpers, ScriptsEndTheirOwnFailuresWithStatusOne) {
    PkexecRunner runner(launcher.toStdString());
    // The leading line break ends the script's last line, so the added text becomes a command of
    // its own.
    const std::string notFound = "\n/nonexistent/command";           // the shell's 127
    // A folder can be found but not executed, which a shell reports as 126 and not 127.
    const std::string notExecutable = "\n" + dir.path().toStdString();  // the shell's 126
    for (const std::string* script : {&DriverInstaller::installScript(), &DriverInstaller::uninstallScript()}) {
        // Two scripts with four endings each give eight runs: two endings make a command fail, two
        // exit with the reserved numbers directly.
        for (const std::string& tail : {notFound, notExecutable, std::string("\nexit 127"), std::string("\nexit 126")}) {
            SCOPED_TRACE(tail);
            // Four paths match what the install script takes: source, destination, ".new" and
            // ".old". The removal script takes three.
            const std::vector<std::string> arguments{dir.filePath("a").toStdString(), dir.filePath("b").toStdString(),
                                                     dir.filePath("c").toStdString(), dir.filePath("d").toStdString()};
            const auto result = runner.run(*script + tail, arguments, "p");
            EXPECT_EQ(result.outcome, velorin::PrivilegedResult::Outcome::failed);
            EXPECT_EQ(result.exitCode, 1);
        }
    }
}

}  // namespace
