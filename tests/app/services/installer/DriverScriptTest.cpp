// The privileged scripts run for real through /bin/sh, with a stand-in for
// pkexec that runs its arguments without asking, over temporary folders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDirIterator>
#include <QFileInfo>

#include "app/services/DriverInstaller.hpp"
#include "app/services/DriverReload.hpp"
#include "platform/hal/DriverBundle.hpp"
#include "platform/hal/SimulatedSystem.hpp"
#include "tests/app/services/installer/BundleFixture.hpp"
#include "tests/platform/hal/HalTestSupport.hpp"

using velorin::DriverInstaller;
using velorin::PkexecRunner;
using velorin::PrivilegedResult;
namespace t = velorin::test;

namespace {

// Every fixture bundle in these tests carries this identifier. The failed-copy test expects
// readBundleInfo to return it together with the version string.
const QString id = "app.velorin.driver";

// Each test gets a fresh fixture, hence its own temporary folder and launcher. source and
// installed stay empty until makeInstaller sets them, so a test must call that before it uses
// either path.
class DriverScript : public ::testing::Test {
protected:
    void SetUp() override {
        launcher = dir.filePath("fake-pkexec");
        QFile file(launcher);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The quoted "$@" keeps each argument one word even when it holds spaces or line breaks.
        // exec replaces the launcher's shell, so the exit status of the real command is what the
        // runner gets to see.
        file.write("#!/bin/sh\nexec \"$@\"\n");
        // Closing flushes the buffered text and gives up the write handle; Linux refuses to
        // execute a file that is still open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Writes a version 2 bundle as the program's copy but only computes the installed path,
    // leaving the plug-in folder uncreated. Tests that need an older installed copy write it
    // themselves. A second call overwrites source and installed, which the loop over folder names
    // relies on.
    std::unique_ptr<DriverInstaller> makeInstaller(const QString& appFolder, const QString& pluginFolder) {
        QDir().mkpath(dir.filePath(appFolder));
        source = t::writeBundle(dir.filePath(appFolder + "/Velorin.driver"), id, "2");
        installed = dir.filePath(pluginFolder + "/Velorin.driver");
        return std::make_unique<DriverInstaller>(DriverInstaller::Locations{source, installed},
                                                 std::make_shared<PkexecRunner>(launcher.toStdString()),
                                                 std::function<void()>{});
    }

    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not
    // the calling test. Opening for writing also empties a file that already exists.
    static void touch(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Everything below the temporary folder, for checks that nothing stray
    // was left or created.
    QStringList entries() const {
        QStringList all;
        // Without the Hidden and System filters the listing would leave out dot files and broken
        // links, and a stray entry could go unnoticed.
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) all << QDir(dir.path()).relativeFilePath(it.next());
        all.sort();
        return all;
    }

    // Removed with everything in it when the fixture is destroyed after each test.
    QTemporaryDir dir;
    QString launcher;
    QString source;
    // The install and removal arguments derive two sibling paths from this one by appending ".new"
    // and ".old".
    QString installed;
};

// Folder names that would break or subvert a script that spliced them in.
const char* const hostileNames[] = {"it's", "back\\slash", "$(touch PWNED)", "new\nline", "`touch PWNED`",
                                    "\"; rm -rf ~; \"", "-n", "  spaced  "};

// Compares whole command lines: a folder name may appear in the argument slots behind the script,
// while the script text stays the same for every name. The command lines are built without running
// anything, so this part needs no special rights.
TEST_F(DriverScript, HostilePathsReachTheScriptOnlyAsArguments) {
    for (const char* raw : hostileNames) {
        const QString name = QString::fromUtf8(raw);
        SCOPED_TRACE(raw);
        auto installer = makeInstaller(name, "plug " + name);
        const PkexecRunner runner(launcher.toStdString());

        const auto line = runner.commandLine(DriverInstaller::installScript(), installer->installArguments());
        const std::string dest = QFile::encodeName(installed).toStdString();
        // With "sh -c" the word after the script becomes $0, here "sh". The source is therefore
        // $1, the destination $2, the ".new" path $3 and the ".old" path $4.
        const std::vector<std::string> expected{launcher.toStdString(), "/bin/sh", "-c", DriverInstaller::installScript(),
                                                "sh", QFile::encodeName(source).toStdString(), dest,
                                                dest + ".new", dest + ".old"};
        EXPECT_EQ(line, expected);
        // The search covers the whole script, so even a short entry such as "-n" may not occur
        // anywhere in its text.
        EXPECT_EQ(DriverInstaller::installScript().find(raw), std::string::npos);
        // Removal takes no source, so its numbering shifts: the destination is $1, ".new" is $2
        // and ".old" is $3.
        const auto removal = runner.commandLine(DriverInstaller::uninstallScript(), installer->uninstallArguments());
        EXPECT_EQ(removal, (std::vector<std::string>{launcher.toStdString(), "/bin/sh", "-c",
                                                     DriverInstaller::uninstallScript(), "sh", dest, dest + ".new",
                                                     dest + ".old"}));

        // Uses continue instead of a skip, so that an ordinary user still gets the command line
        // checks for all the names.
        if (geteuid() != 0) continue;  // the script sets root as owner
        installer->install();
        EXPECT_EQ(installer->state(), DriverInstaller::State::upToDate);
        installer->uninstall();
        EXPECT_EQ(installer->state(), DriverInstaller::State::notInstalled);
        EXPECT_TRUE(QFileInfo(source + "/Contents/Info.plist").exists()) << "the program's copy stays";
    }
    // A relative path resolves against the test's working directory, where a touch started from
    // there would leave its file. The loop below covers the temporary folder as well.
    EXPECT_FALSE(QFileInfo::exists("PWNED"));
    for (const QString& entry : entries())
        EXPECT_FALSE(entry == "PWNED" || entry.endsWith("/PWNED")) << "a command in a name ran: " << entry.toStdString();
}

TEST_F(DriverScript, UpdateSwapsInTheNewCopyWithFixedRights) {
    if (geteuid() != 0) GTEST_SKIP() << "changing the owner to root needs root";
    auto installer = makeInstaller("app", "plugins");
    // One marker exists only in the new copy and the other only in the old one. Finding new-only
    // without old-only after the update shows that the folder was replaced and not merged.
    touch(source + "/Contents/new-only");
    t::writeBundle(installed, id, "1");
    touch(installed + "/Contents/old-only");
    // Gives the source file write permission for others, so the permission check at the end can
    // pass only if the install changed the rights instead of copying them.
    QFile(source + "/Contents/Info.plist").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther);

    installer->install();
    EXPECT_EQ(installer->state(), DriverInstaller::State::upToDate);
    EXPECT_TRUE(QFileInfo::exists(installed + "/Contents/new-only"));
    EXPECT_FALSE(QFileInfo::exists(installed + "/Contents/old-only"));
    EXPECT_FALSE(QFileInfo::exists(installed + ".new"));
    EXPECT_FALSE(QFileInfo::exists(installed + ".old"));
    const QFileInfo plist(installed + "/Contents/Info.plist");
    EXPECT_EQ(plist.ownerId(), 0u);
    EXPECT_FALSE(plist.permissions() & (QFile::WriteGroup | QFile::WriteOther));
}

TEST_F(DriverScript, FailedCopyKeepsTheWorkingDriverAndRemovesTheStagingCopy) {
    auto installer = makeInstaller("app", "plugins");
    t::writeBundle(installed, id, "1");
    // Stale leftovers of an interrupted earlier run.
    QDir().mkpath(installed + ".new/junk");
    QDir().mkpath(installed + ".old/junk");

    std::vector<std::string> arguments = installer->installArguments();
    // Index 0 is the source. Pointing it at a bundle that was never written makes the copy fail
    // for any user, so this test needs no root.
    arguments[0] = QFile::encodeName(dir.filePath("app/Missing.driver")).toStdString();
    // Calls runPrivileged directly because install() takes no arguments and would use the existing
    // source.
    EXPECT_THROW(installer->runPrivileged(DriverInstaller::installScript(), arguments, "x"),
                 DriverInstaller::InstallError);

    // Version "1" must still be there: the program's copy is "2", so a completed swap would show
    // up here.
    EXPECT_EQ(DriverInstaller::readBundleInfo(installed), (DriverInstaller::BundleInfo{id, "1"}));
    EXPECT_FALSE(QFileInfo::exists(installed + ".new"));
}

TEST_F(DriverScript, FailedRunReportsTheScriptsErrorText) {
    auto installer = makeInstaller("app", "plugins");
    std::vector<std::string> arguments = installer->installArguments();
    // A distinctive path that can be recognised in the error text, which shows that the script's
    // own message reaches the caller.
    arguments[0] = "/nonexistent/Velorin.driver";
    try {
        installer->runPrivileged(DriverInstaller::installScript(), arguments, "x");
        // Reached only if nothing was thrown; without it a silent success would pass the test.
        FAIL() << "no error";
    } catch (const DriverInstaller::InstallError& error) {
        EXPECT_EQ(error.kind(), DriverInstaller::InstallError::Kind::failed);
        EXPECT_TRUE(error.errorDescription().contains("/nonexistent/Velorin.driver")) << error.what();
    }
}

TEST_F(DriverScript, UninstallRemovesTheCopyAndLeftovers) {
    auto installer = makeInstaller("app", "plugins");
    t::writeBundle(installed, id, "1");
    // Imitates the staging folder of an interrupted install, which the removal has to clear along
    // with the driver.
    QDir().mkpath(installed + ".new");
    installer->uninstall();
    EXPECT_EQ(installer->state(), DriverInstaller::State::notInstalled);
    EXPECT_FALSE(QFileInfo::exists(installed + ".new"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("plugins"))) << "the plug-in folder itself stays";
    // An exception here would fail the test, so removal has to accept a destination that is
    // already gone.
    installer->uninstall();  // nothing installed: still fine
}

TEST_F(DriverScript, LauncherThatCannotStartIsAFailure) {
    auto installer = makeInstaller("app", "plugins");
    // No file named "nope" exists in the temporary folder, so the launcher cannot start. The first
    // installer serves only to fill in source and installed.
    DriverInstaller broken({source, installed}, std::make_shared<PkexecRunner>(dir.filePath("nope").toStdString()),
                           {});
    EXPECT_THROW(broken.install(), DriverInstaller::InstallError);
    EXPECT_FALSE(QFileInfo::exists(installed));
}

TEST_F(DriverScript, ShippedBundleLoadsInTheAudioSystemAfterInstall) {
    const QString shipped = QStringLiteral(VELORIN_RESOURCES_DIR "/Velorin.driver");
    const auto info = DriverInstaller::readBundleInfo(shipped);
    ASSERT_TRUE(info) << "the build generates the bundle";
    EXPECT_EQ(info->identifier, QString::fromUtf8(hal::driverBundleIdentifier().data(),
                                                  static_cast<int>(hal::driverBundleIdentifier().size())));
    // Placed after the identifier check, so that part of the test runs for every user.
    if (geteuid() != 0) GTEST_SKIP() << "the script sets root as owner";

    const QString plugins = dir.filePath("hal-plugins");
    auto simulated =
        std::make_shared<hal::SimulatedSystem>(hal::testing::manualOptions(QFile::encodeName(plugins).toStdString()));
    // Declared before the installer and therefore destroyed after it, which keeps the simulated
    // system in place for the installer's whole life.
    hal::ScopedSystem scoped(simulated);
    const std::string halID(hal::driverBundleIdentifier());
    ASSERT_EQ(simulated->pluginObject(halID), 0u);

    // Unlike the other tests this one passes a real reload function, because the simulated system
    // has to notice the bundle appearing and later disappearing.
    DriverInstaller installer({shipped, plugins + "/Velorin.driver"},
                              std::make_shared<PkexecRunner>(launcher.toStdString()), velorin::defaultPluginReload());
    installer.install();
    EXPECT_EQ(installer.state(), DriverInstaller::State::upToDate);
    EXPECT_NE(simulated->pluginObject(halID), 0u) << "the reload found the new bundle";
    installer.uninstall();
    // An object of 0 means the plug-in is not known, the same value as before the install.
    EXPECT_EQ(simulated->pluginObject(halID), 0u);
}

}  // namespace
