/*
 * Tests the driver installer against bundles in temporary folders, with a recorded runner in place
 * of real administrator commands. One table covers how the state follows from the shipped and the
 * installed copy, another how bundle information is read. The install and uninstall tests then
 * follow a run from the working flag through the runner's answer to the plug-in reload and the
 * refresh, which happen only after success. Because the runner copies nothing, tests that need an
 * installed copy write it themselves.
 */
#include "app/services/DriverInstaller.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "tests/app/services/installer/BundleFixture.hpp"

using velorin::DriverInstaller;
using velorin::PrivilegedResult;
using velorin::PrivilegedRunner;
using State = DriverInstaller::State;
using Kind = DriverInstaller::InstallError::Kind;
namespace t = velorin::test;

namespace {

// Records every call and answers with a prepared result. While running it
// notes whether the installer reported itself as working.
class RecordedRunner final : public PrivilegedRunner {
public:
    struct Call {
        std::string script;
        std::vector<std::string> arguments;
        std::string prompt;
        // Taken inside run, as the flag is already back to false by the time a test could look.
        bool workingDuringRun;
    };
    PrivilegedResult answer{PrivilegedResult::Outcome::succeeded, 0, {}};
    std::vector<Call> calls;
    // Set only after construction, because the installer needs the runner first; while it is null
    // the working flag is recorded as false.
    const DriverInstaller* installer = nullptr;

    PrivilegedResult run(const std::string& script, const std::vector<std::string>& arguments,
                         const std::string& prompt) override {
        calls.push_back({script, arguments, prompt, installer && installer->isWorking()});
        return answer;
    }
};

// ---- the decision table over temporary folders

struct Copy {
    // absent is the default, so {} in the table means that nothing exists at that path.
    enum Shape { absent, bundle, noPlist, brokenPlist, plainFile } shape = absent;
    std::optional<QString> identifier;
    std::optional<QString> version;
};

struct RefreshCase {
    const char* name;
    Copy source;
    Copy installed;
    State expected;
};

// GoogleTest finds this by argument-dependent look-up and prints the case name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.name; }

// ASSERT_TRUE needs a void function and on failure leaves only this one, not the calling test.
void make(const QString& path, const Copy& copy) {
    switch (copy.shape) {
        case Copy::absent: break;
        case Copy::bundle: t::writeBundle(path, copy.identifier, copy.version); break;
        case Copy::noPlist: QDir().mkpath(path + "/Contents"); break;
        // The byte array selects the overload that writes its contents as given, here cut off
        // inside a key.
        case Copy::brokenPlist: t::writeBundle(path, QByteArray("<plist><dict><key>CFBundle")); break;
        case Copy::plainFile: {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        } break;
    }
}

class RefreshTable : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(RefreshTable, DecidesStateFromBothCopies) {
    QTemporaryDir dir;
    const QString source = dir.filePath("app/Velorin.driver");
    const QString installed = dir.filePath("plugins/Velorin.driver");
    // The plain-file shape needs these folders, since QFile does not create missing ones.
    QDir().mkpath(dir.filePath("app"));
    QDir().mkpath(dir.filePath("plugins"));
    make(source, GetParam().source);
    make(installed, GetParam().installed);

    DriverInstaller installer({source, installed}, std::make_shared<RecordedRunner>(), {});
    installer.refresh();
    EXPECT_EQ(installer.state(), GetParam().expected);
}

const QString id = "app.velorin.driver";

// The shipped copy comes first: unless it is a folder the answer is bundleMissing, whatever is
// installed. With nothing installed it is notInstalled. upToDate needs equal identifiers and equal
// versions, two absent versions being equal, and the remaining cases give updateAvailable.
// Versions are compared as text and not by size: 10 over 9, 9 over 10 and 1.0 against 1 each ask
// for an update.
INSTANTIATE_TEST_SUITE_P(
    Table, RefreshTable,
    ::testing::Values(
        RefreshCase{"notInstalled", {Copy::bundle, id, "3"}, {}, State::notInstalled},
        RefreshCase{"upToDate", {Copy::bundle, id, "3"}, {Copy::bundle, id, "3"}, State::upToDate},
        RefreshCase{"upToDateWithoutVersions", {Copy::bundle, id, {}}, {Copy::bundle, id, {}}, State::upToDate},
        RefreshCase{"installedOlder", {Copy::bundle, id, "10"}, {Copy::bundle, id, "9"}, State::updateAvailable},
        RefreshCase{"installedNewer", {Copy::bundle, id, "9"}, {Copy::bundle, id, "10"}, State::updateAvailable},
        RefreshCase{"versionTextDiffers", {Copy::bundle, id, "1.0"}, {Copy::bundle, id, "1"}, State::updateAvailable},
        RefreshCase{"otherIdentifier", {Copy::bundle, id, "3"}, {Copy::bundle, "com.other", "3"},
                    State::updateAvailable},
        RefreshCase{"installedWithoutPlist", {Copy::bundle, id, "3"}, {Copy::noPlist}, State::updateAvailable},
        RefreshCase{"installedBrokenPlist", {Copy::bundle, id, "3"}, {Copy::brokenPlist}, State::updateAvailable},
        RefreshCase{"installedPlainFile", {Copy::bundle, id, "3"}, {Copy::plainFile}, State::updateAvailable},
        RefreshCase{"installedWithoutIdentifier", {Copy::bundle, id, "3"}, {Copy::bundle, {}, "3"},
                    State::updateAvailable},
        RefreshCase{"sourceUnreadable", {Copy::noPlist}, {Copy::bundle, id, "3"}, State::updateAvailable},
        RefreshCase{"bundleMissingWhileInstalled", {}, {Copy::bundle, id, "3"}, State::bundleMissing},
        RefreshCase{"bundleMissing", {}, {}, State::bundleMissing},
        RefreshCase{"sourceIsAFile", {Copy::plainFile}, {Copy::bundle, id, "3"}, State::bundleMissing}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- reading bundle information

struct InfoCase {
    const char* name;
    QString body;  // inside the top-level dict
    std::optional<DriverInstaller::BundleInfo> expected;
};

void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }

class BundleInfoTable : public ::testing::TestWithParam<InfoCase> {};

TEST_P(BundleInfoTable, ReadsIdentifierAndVersion) {
    QTemporaryDir dir;
    const QString bundle = t::writeBundle(dir.filePath("X.driver"), t::plist(GetParam().body).toUtf8());
    EXPECT_EQ(DriverInstaller::readBundleInfo(bundle), GetParam().expected);
}

// The identifier must be a string, while a version that is absent or an integer becomes empty
// text. Order does not matter, and in otherKeysBetween the array entry spelled like a key must not
// be taken for one.
INSTANTIATE_TEST_SUITE_P(
    Table, BundleInfoTable,
    ::testing::Values(
        InfoCase{"both", "<key>CFBundleIdentifier</key><string>a.b</string><key>CFBundleVersion</key><string>7</string>",
                 DriverInstaller::BundleInfo{"a.b", "7"}},
        InfoCase{"otherKeysBetween",
                 "<key>X</key><array><string>CFBundleIdentifier</string></array><key>Y</key><true/>"
                 "<key>CFBundleVersion</key><string>7</string><key>CFBundleIdentifier</key><string>a.b</string>",
                 DriverInstaller::BundleInfo{"a.b", "7"}},
        InfoCase{"versionNotText", "<key>CFBundleIdentifier</key><string>a.b</string><key>CFBundleVersion</key><integer>7</integer>",
                 DriverInstaller::BundleInfo{"a.b", ""}},
        InfoCase{"noVersion", "<key>CFBundleIdentifier</key><string>a.b</string>", DriverInstaller::BundleInfo{"a.b", ""}},
        InfoCase{"identifierNotText", "<key>CFBundleIdentifier</key><integer>1</integer>", std::nullopt},
        InfoCase{"noIdentifier", "<key>CFBundleVersion</key><string>7</string>", std::nullopt},
        InfoCase{"notWellFormed", "<key>CFBundleIdentifier</key><string>a.b</strin>", std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(BundleInfo, MissingFolderOrOtherRootGivesNone) {
    QTemporaryDir dir;
    EXPECT_FALSE(DriverInstaller::readBundleInfo(dir.filePath("none.driver")));
    // Well-formed, yet the root holds an array where a dictionary is expected.
    const QString array = t::writeBundle(dir.filePath("A.driver"), QByteArray("<plist><array/></plist>"));
    EXPECT_FALSE(DriverInstaller::readBundleInfo(array));
}

// ---- install and uninstall with a recorded runner

class InstallerRun : public ::testing::Test {
protected:
    // Starts with version 2 shipped and nothing installed, so the tests on this fixture begin in
    // notInstalled; the runner learns of the installer only once both exist.
    void SetUp() override {
        source = t::writeBundle(dir.filePath("app/Velorin.driver"), id, "2");
        installed = dir.filePath("plugins/Velorin.driver");
        runner = std::make_shared<RecordedRunner>();
        installer = std::make_unique<DriverInstaller>(DriverInstaller::Locations{source, installed}, runner,
                                                      [this] { ++reloads; });
        runner->installer = installer.get();
        installer->refresh();
    }

    // If nothing is thrown, the returned failed is a mere filler that could match what the caller
    // expects; ADD_FAILURE is what makes the test fail.
    Kind thrownKind(const std::function<void()>& action, QString* text = nullptr) {
        try {
            action();
        } catch (const DriverInstaller::InstallError& error) {
            if (text) *text = error.errorDescription();
            return error.kind();
        }
        ADD_FAILURE() << "no InstallError";
        return Kind::failed;
    }

    // First member, hence destroyed last: the folder remains until the installer is gone.
    QTemporaryDir dir;
    QString source;
    QString installed;
    std::shared_ptr<RecordedRunner> runner;
    std::unique_ptr<DriverInstaller> installer;
    int reloads = 0;
};

TEST_F(InstallerRun, SuccessRunsScriptWhileWorkingThenReloadsAndRefreshes) {
    QSignalSpy working(installer.get(), &DriverInstaller::isWorkingChanged);
    // Both spies start after SetUp's refresh, so they count only what install causes: working goes
    // on and off, and the state changes once, from notInstalled to upToDate.
    QSignalSpy states(installer.get(), &DriverInstaller::stateChanged);
    // The stand-in run "installs" by writing the copy the script would make.
    t::writeBundle(installed, id, "2");
    installer->install();

    ASSERT_EQ(runner->calls.size(), 1u);
    const auto& call = runner->calls[0];
    EXPECT_EQ(call.script, DriverInstaller::installScript());
    EXPECT_EQ(call.arguments, installer->installArguments());
    EXPECT_EQ(call.prompt, "Velorin möchte den virtuellen Audiotreiber installieren.");
    EXPECT_TRUE(call.workingDuringRun);
    ASSERT_EQ(working.count(), 2);
    EXPECT_TRUE(working[0][0].toBool());
    EXPECT_FALSE(working[1][0].toBool());
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(installer->state(), State::upToDate);
    EXPECT_EQ(states.count(), 1);
}

TEST_F(InstallerRun, UninstallRunsEvenWhenNothingIsInstalled) {
    // Uninstalling is not held back by the state: script, prompt and reload are expected with no
    // copy in place.
    ASSERT_EQ(installer->state(), State::notInstalled);
    installer->uninstall();
    ASSERT_EQ(runner->calls.size(), 1u);
    EXPECT_EQ(runner->calls[0].script, DriverInstaller::uninstallScript());
    EXPECT_EQ(runner->calls[0].arguments, installer->uninstallArguments());
    EXPECT_EQ(runner->calls[0].prompt, "Velorin möchte den virtuellen Audiotreiber entfernen.");
    EXPECT_EQ(reloads, 1);
}

struct FailureCase {
    const char* name;
    PrivilegedResult answer;
    Kind kind;
    QString text;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// InstallerRun already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class InstallerFailure : public InstallerRun, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InstallerFailure, LeavesStateAloneAndStopsWorking) {
    // Version 1 against the shipped 2 gives updateAvailable; after the later rewrite to 2 a
    // refresh would say upToDate, so an unchanged state proves that none took place.
    t::writeBundle(installed, id, "1");
    installer->refresh();
    ASSERT_EQ(installer->state(), State::updateAvailable);
    runner->answer = GetParam().answer;
    // The copy changes under the installer: only a refresh would notice.
    t::writeBundle(installed, id, "2");

    // Two lambdas have two types; the std::function wrappers give the list one common type to loop
    // over.
    for (const auto& action : {std::function<void()>([&] { installer->install(); }),
                               std::function<void()>([&] { installer->uninstall(); })}) {
        QString text;
        EXPECT_EQ(thrownKind(action, &text), GetParam().kind);
        EXPECT_EQ(text, GetParam().text);
        EXPECT_FALSE(installer->isWorking());
        EXPECT_EQ(installer->state(), State::updateAvailable) << "no refresh after a failure";
    }
    EXPECT_EQ(reloads, 0);
}

using Outcome = PrivilegedResult::Outcome;
// The outcome picks the text: cancelled has a fixed one, failed shows the runner's message or, if
// that is empty, a sentence with the status, here 3. notStarted also maps to failed but puts the
// message in brackets behind its own sentence.
INSTANTIATE_TEST_SUITE_P(
    Table, InstallerFailure,
    ::testing::Values(
        FailureCase{"cancelled", {Outcome::cancelled, 126, ""}, Kind::cancelled, "Abgebrochen."},
        FailureCase{"failedWithMessage", {Outcome::failed, 1, "cp: cannot stat"}, Kind::failed, "cp: cannot stat"},
        FailureCase{"failedSilently", {Outcome::failed, 3, ""}, Kind::failed,
                    "Der Befehl mit Administratorrechten ist fehlgeschlagen (Status 3)."},
        // A run that never started must not pass for a success.
        FailureCase{"notStarted", {Outcome::notStarted, -1, "pkexec: No such file or directory"}, Kind::failed,
                    "Der Befehl mit Administratorrechten konnte nicht gestartet werden. "
                    "(pkexec: No such file or directory)"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(InstallerRun, BundleMissingThrowsWithoutPrompt) {
    // Removed after SetUp's refresh, so the remembered state is still notInstalled and install has
    // to check the folder itself, before it raises the working flag or calls the runner.
    QDir(dir.filePath("app")).removeRecursively();
    QSignalSpy working(installer.get(), &DriverInstaller::isWorkingChanged);
    QString text;
    EXPECT_EQ(thrownKind([&] { installer->install(); }, &text), Kind::bundleMissing);
    EXPECT_EQ(text, "Der Treiber fehlt im Programmpaket.");
    EXPECT_TRUE(runner->calls.empty());
    EXPECT_EQ(working.count(), 0);
}

// The window's way: the run happens on a thread of its own and the answer
// comes back on the installer's thread.
TEST_F(InstallerRun, BackgroundRunsReturnAtOnceAndAnswerOnTheCallersThread) {
    struct Answer {
        std::optional<DriverInstaller::InstallError> error;
        bool onCallersThread = false;
    };
    std::vector<Answer> answers;
    const auto done = [&](std::optional<DriverInstaller::InstallError> error) {
        answers.push_back({std::move(error), QThread::currentThread() == installer->thread()});
    };
    t::writeBundle(installed, id, "2");
    ASSERT_TRUE(installer->installInBackground(done));
    EXPECT_TRUE(installer->isWorking());
    // A refused start returns false and does not call done; otherwise the exact counts of answers
    // further down would not hold.
    EXPECT_FALSE(installer->installInBackground(done)) << "one run at a time";
    EXPECT_FALSE(installer->uninstallInBackground(done));
    // qWaitFor keeps processing events, which a plain sleep would not; the answer has to come in
    // through this thread's event loop. It gives up after 5000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.empty(); }, 5000));
    EXPECT_FALSE(answers[0].error);
    EXPECT_TRUE(answers[0].onCallersThread);
    EXPECT_FALSE(installer->isWorking());
    EXPECT_EQ(runner->calls.size(), 1u);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(installer->state(), State::upToDate);

    runner->answer = {PrivilegedResult::Outcome::notStarted, -1, "pkexec: No such file or directory"};
    ASSERT_TRUE(installer->uninstallInBackground(done));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 5000));
    ASSERT_TRUE(answers[1].error);
    EXPECT_EQ(answers[1].error->kind(), Kind::failed) << "a run that never started is no success";
    EXPECT_EQ(installer->state(), State::upToDate) << "no refresh after a failure";

    QDir(dir.filePath("app")).removeRecursively();
    // Returns true although no run starts: done has already been called by then, so no waiting is
    // needed and the runner still counts two calls.
    ASSERT_TRUE(installer->installInBackground(done));
    ASSERT_EQ(answers.size(), 3u) << "a missing bundle is answered at once, without a run";
    EXPECT_EQ(answers[2].error->kind(), Kind::bundleMissing);
    EXPECT_EQ(runner->calls.size(), 2u);
}

TEST_F(InstallerRun, StateNotifiesOnlyOnChange) {
    QSignalSpy states(installer.get(), &DriverInstaller::stateChanged);
    // A refresh that finds the same state is silent; only the first one after version 1 appears,
    // against the shipped 2, sends a signal.
    installer->refresh();
    installer->refresh();
    EXPECT_EQ(states.count(), 0);
    t::writeBundle(installed, id, "1");
    installer->refresh();
    installer->refresh();
    ASSERT_EQ(states.count(), 1);
    EXPECT_EQ(states[0][0].value<State>(), State::updateAvailable);
}

TEST(InstallError, FailedShowsItsOwnMessage) {
    const DriverInstaller::InstallError error(Kind::failed, "Kaputt");
    EXPECT_EQ(error.errorDescription(), "Kaputt");
    EXPECT_STREQ(error.what(), "Kaputt");
}

}  // namespace
