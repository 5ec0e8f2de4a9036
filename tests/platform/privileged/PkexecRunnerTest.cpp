/*
 * Runs PkexecRunner against small shell scripts that take pkexec's place, so no test here brings
 * up a real prompt. Some tests pin the command line and how arguments, exit status and stderr
 * travel through a run into its result; others cover the choice between an installed helper and
 * the plain /bin/sh form. The trust rule behind that choice is tested both as a table over made-up
 * stat records and through installedHelperIsTrusted on real paths. The Runner fixture gives each
 * test its own scratch folder for the fake launcher, the helpers and the output files.
 */
#include "platform/privileged/PrivilegedRunner.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/platform/support/TempFolder.hpp"

using velorin::PkexecRunner;
using velorin::PrivilegedHelper;
using Outcome = velorin::PrivilegedResult::Outcome;
namespace fs = std::filesystem;

namespace {

class Runner : public ::testing::Test {
protected:
    // A stand-in for pkexec with the given body.
    std::string launcher(const std::string& body) {
        // The file name is fixed, so a second call within one test replaces the first launcher.
        return scratch.write("fake-pkexec", "#!/bin/sh\n" + body + "\n", true).string();
    }

    // Keeps NUL bytes, which the argument test relies on. A file that cannot be opened reads as
    // empty.
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    velorin::test::TempFolder scratch;
    // Must stay declared after scratch: members are initialised in declaration order and this one
    // reads scratch.path().
    const fs::path dir = scratch.path();
};

// The scratch folder lies below /tmp, which everyone may write: the real
// check turns every helper there down, so tests of what happens with an
// accepted helper accept it themselves.
bool acceptAny(const std::string&) { return true; }

TEST_F(Runner, CommandLineKeepsScriptAndArgumentsApart) {
    const PkexecRunner runner;
    // The word after the script becomes $0 under sh -c. Without it "it's" would land in $0 and the
    // script's $1 would be the second argument.
    EXPECT_EQ(runner.commandLine("echo \"$1\"", {"it's", "a\\b", "$(x)", "new\nline"}),
              (std::vector<std::string>{"pkexec", "/bin/sh", "-c", "echo \"$1\"", "sh", "it's", "a\\b", "$(x)",
                                        "new\nline"}));
    EXPECT_EQ(runner.commandLine("true", {}), (std::vector<std::string>{"pkexec", "/bin/sh", "-c", "true", "sh"}));
}

TEST_F(Runner, ArgumentsArriveVerbatimAsPositionalParameters) {
    // exec "$@" replaces the fake launcher with the command it was handed, so the real /bin/sh
    // runs the script and its exit status is the launcher's.
    PkexecRunner runner(launcher("exec \"$@\""));
    const std::vector<std::string> arguments{"it's", "a\\b", "$(touch PWNED)", "new\nline", "", "-e", "`id`"};
    const fs::path out = dir / "out";
    // The output path travels as the first argument; the script stores it and shifts it away, so
    // the loop sees just the arguments under test.
    std::vector<std::string> withOut{out.string()};
    withOut.insert(withOut.end(), arguments.begin(), arguments.end());
    // Each argument is written with a NUL after it. A newline would not do as separator, because
    // one of the arguments contains one.
    const auto result =
        runner.run("o=$1; shift; for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$o\"", withOut, "prompt");
    ASSERT_EQ(result.outcome, Outcome::succeeded) << result.message;
    std::string expected;
    // The empty argument adds a lone NUL here, so losing it on the way would show up as a missing
    // byte.
    for (const auto& a : arguments) expected += a + '\0';
    EXPECT_EQ(read(out), expected);
    // The file would appear in the working directory if a shell had expanded the $(touch PWNED)
    // argument instead of passing it on as text.
    EXPECT_FALSE(fs::exists("PWNED"));
}

// One row: a launcher body and the result that run() must make of it.
struct ExitCase {
    const char* name;
    std::string body;
    Outcome outcome;
    int exitCode;
    std::string message;
};

// googletest finds this by argument-dependent lookup and prints the row's name in place of a dump
// of its contents.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class RunnerExit : public Runner, public ::testing::WithParamInterface<ExitCase> {};

// The script handed over is "exit 0" throughout. Apart from "ran", the launcher bodies never
// execute it, so those results stem from the launcher's own ending.
TEST_P(RunnerExit, MapsTheLaunchersExit) {
    PkexecRunner runner(launcher(GetParam().body));
    const auto result = runner.run("exit 0", {}, "prompt");
    EXPECT_EQ(result.outcome, GetParam().outcome);
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_EQ(result.message, GetParam().message);
}

// Status 126 alone maps to cancelled; its neighbours 125 and 127 are both failures. Messages are
// stderr with the outer white space removed: " boom " plus echo's newline becomes "boom". In
// "killed" the shell sends itself SIGKILL, so there is no exit status and exitCode is -1. The
// names become test name suffixes, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, RunnerExit,
    ::testing::Values(ExitCase{"ran", "exec \"$@\"", Outcome::succeeded, 0, ""},
                      ExitCase{"dismissed", "echo dismissed >&2; exit 126", Outcome::cancelled, 126, "dismissed"},
                      // Not authorised, or no agent to ask: the prompt never
                      // showed, so the user must hear of it.
                      ExitCase{"refused", "echo 'No authentication agent found.' >&2; exit 127", Outcome::failed,
                               127, "No authentication agent found."},
                      ExitCase{"scriptFailed", "echo ' boom ' >&2; exit 1", Outcome::failed, 1, "boom"},
                      ExitCase{"status2", "exit 2", Outcome::failed, 2, ""},
                      ExitCase{"status125", "exit 125", Outcome::failed, 125, ""},
                      ExitCase{"status128", "exit 128", Outcome::failed, 128, ""},
                      ExitCase{"status255", "exit 255", Outcome::failed, 255, ""},
                      ExitCase{"killed", "kill -9 $$", Outcome::failed, -1, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Runner, InstalledHelperHoldingTheScriptRunsInPlaceOfTheShell) {
    // Writes its arguments, each followed by '|', to the file named by the first one, which is why
    // the output path itself heads the expected text.
    const std::string script = "#!/bin/sh\nprintf '%s|' \"$@\" > \"$1\"\n";
    const fs::path helper = scratch.write("helper", script, true);
    const std::string pkexec = launcher("exec \"$@\"");
    // Each pair is a script text and the path of the helper holding that text. The unrelated pair
    // comes first to show that the match goes by text and not by position.
    PkexecRunner runner(pkexec, {{"unrelated", "/nonexistent"}, {script, helper.string()}}, acceptAny);
    const fs::path out = dir / "out";

    // No "sh" placeholder in this form: an executed file gets its own path as $0, so the arguments
    // start at $1 just as they do with sh -c.
    EXPECT_EQ(runner.commandLine(script, {out.string(), "it's"}),
              (std::vector<std::string>{pkexec, helper.string(), out.string(), "it's"}));
    const auto result = runner.run(script, {out.string(), "it's"}, "p");
    ASSERT_EQ(result.outcome, Outcome::succeeded) << result.message;
    EXPECT_EQ(read(out), out.string() + "|it's|");
    // A script without a helper keeps the shell form.
    EXPECT_EQ(runner.commandLine("true", {})[1], "/bin/sh");
}

// Four ways for a candidate to fall through: no such file, another text, the right text without
// the execute bit, and a folder. acceptAny says yes to each path, so the trust check cannot be
// what turns them down.
TEST_F(Runner, HelperThatIsMissingOrHoldsAnotherTextIsPassedOver) {
    const std::string script = "#!/bin/sh\ntrue\n";
    const fs::path stale = scratch.write("stale", "#!/bin/sh\nfalse\n", true);
    const fs::path notExecutable = scratch.write("plain", script, false);
    fs::create_directories(dir / "folder");
    for (const fs::path& path : {dir / "missing", stale, notExecutable, dir / "folder"}) {
        SCOPED_TRACE(path.string());
        const PkexecRunner runner("pkexec", {{script, path.string()}}, acceptAny);
        EXPECT_EQ(runner.helperFor(script), nullptr);
        EXPECT_EQ(runner.commandLine(script, {"a"}),
                  (std::vector<std::string>{"pkexec", "/bin/sh", "-c", script, "sh", "a"}));
    }
}

// ---- who could replace the helper

struct stat facts(uid_t owner, mode_t mode) {
    struct stat info {};
    info.st_uid = owner;
    // Group root throughout, so the group-writable rows show that a group write bit is refused
    // even when the group is root's.
    info.st_gid = 0;
    info.st_mode = mode;
    return info;
}

// One row: the stat records of a helper and of the folders above it, and the expected verdict.
struct TrustCase {
    const char* name;
    struct stat helper;
    std::vector<struct stat> folders;  // nearest first, "/" last
    bool trusted;
};

void PrintTo(const TrustCase& c, std::ostream* os) { *os << c.name; }

class HelperTrust : public ::testing::TestWithParam<TrustCase> {};

// The function judges stat records alone, so the rows need neither files on disk nor root rights.
TEST_P(HelperTrust, OnlyAChainThatRootAloneMayChangeIsTrusted) {
    EXPECT_EQ(velorin::onlyRootCanReplace(GetParam().helper, GetParam().folders), GetParam().trusted);
}

const struct stat rootDir = facts(0, S_IFDIR | 0755);
const struct stat rootFile = facts(0, S_IFREG | 0755);
// Any owner other than 0 would serve.
constexpr uid_t user = 1000;

// Each refused row spoils one thing. 0775 adds group write and 0757 write for others, while 02755
// adds just the setgid bit and stays trusted. "helperSymlinkPrivateBits" has harmless 0755 bits,
// so its file type alone must refuse it. An empty folder list is refused too: with nothing known
// about the folders, nothing vouches for them.
INSTANTIATE_TEST_SUITE_P(
    Table, HelperTrust,
    ::testing::Values(
        TrustCase{"installed", rootFile, {rootDir, rootDir, rootDir}, true},
        TrustCase{"readOnlyAndPrivate", facts(0, S_IFREG | 0500), {facts(0, S_IFDIR | 0700), rootDir}, true},
        TrustCase{"setgidFolder", rootFile, {facts(0, S_IFDIR | 02755), rootDir}, true},
        // The helper itself.
        TrustCase{"helperOwnedByUser", facts(user, S_IFREG | 0755), {rootDir, rootDir}, false},
        TrustCase{"helperGroupWritable", facts(0, S_IFREG | 0775), {rootDir, rootDir}, false},
        TrustCase{"helperOthersWritable", facts(0, S_IFREG | 0757), {rootDir, rootDir}, false},
        TrustCase{"helperSymlink", facts(0, S_IFLNK | 0777), {rootDir, rootDir}, false},
        TrustCase{"helperSymlinkPrivateBits", facts(0, S_IFLNK | 0755), {rootDir, rootDir}, false},
        TrustCase{"helperIsFolder", facts(0, S_IFDIR | 0755), {rootDir, rootDir}, false},
        TrustCase{"helperIsFifo", facts(0, S_IFIFO | 0755), {rootDir, rootDir}, false},
        // Any folder above it: the one holding it, one further up, the root.
        TrustCase{"folderOwnedByUser", rootFile, {facts(user, S_IFDIR | 0755), rootDir}, false},
        TrustCase{"upperFolderOwnedByUser", rootFile, {rootDir, facts(user, S_IFDIR | 0755), rootDir}, false},
        TrustCase{"rootFolderOwnedByUser", rootFile, {rootDir, facts(user, S_IFDIR | 0755)}, false},
        TrustCase{"folderGroupWritable", rootFile, {facts(0, S_IFDIR | 0775), rootDir}, false},
        TrustCase{"upperFolderOthersWritable", rootFile, {rootDir, facts(0, S_IFDIR | 0757), rootDir}, false},
        // A sticky folder still lets anyone make new names in it.
        TrustCase{"stickyTmp", rootFile, {facts(0, S_IFDIR | 01777), rootDir}, false},
        TrustCase{"folderSymlink", rootFile, {facts(0, S_IFLNK | 0777), rootDir}, false},
        TrustCase{"folderIsFile", rootFile, {facts(0, S_IFREG | 0755), rootDir}, false},
        TrustCase{"noFolders", rootFile, {}, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Runner, RealPathsAreCheckedUpToTheRoot) {
    // A file of the system's own, root's all the way up.
    EXPECT_TRUE(velorin::installedHelperIsTrusted("/usr/bin/env"));
    // Refused by form: a relative path, and one with ".." although it leads to the same file as
    // the accepted path. The trailing slash names a folder, and the last path does not exist.
    EXPECT_FALSE(velorin::installedHelperIsTrusted("usr/bin/env"));
    EXPECT_FALSE(velorin::installedHelperIsTrusted("/usr/bin/../bin/env"));
    EXPECT_FALSE(velorin::installedHelperIsTrusted("/usr/bin/"));
    EXPECT_FALSE(velorin::installedHelperIsTrusted("/nonexistent/helper"));

    const std::string script = "#!/bin/sh\ntrue\n";
    const fs::path helper = scratch.write("helper", script, true);
    // Sets 0755, so the scratch folder's own group and others bits are not the reason for the
    // refusal below.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    // Below /tmp, which anyone may write to: whoever can rename the folder
    // holding it can swap the helper.
    EXPECT_FALSE(velorin::installedHelperIsTrusted(helper.string()));
    const fs::path link = dir / "link";
    // The target is the very file accepted above, so following the link and judging the target
    // alone would wrongly pass.
    fs::create_symlink("/usr/bin/env", link);
    EXPECT_FALSE(velorin::installedHelperIsTrusted(link.string()));

    // The runner asks the real check unless told otherwise.
    const PkexecRunner runner("pkexec", {{script, helper.string()}});
    // This helper exists, is executable and holds the script's text, which leaves the trust check
    // as the reason for passing it over.
    EXPECT_EQ(runner.helperFor(script), nullptr);
    EXPECT_EQ(runner.commandLine(script, {})[1], "/bin/sh");
    // The check is asked for the helper's path.
    std::vector<std::string> asked;
    // The callback holds a reference to asked, which therefore has to be declared before the
    // runner.
    const PkexecRunner recording("pkexec", {{script, helper.string()}}, [&](const std::string& path) {
        asked.push_back(path);
        return false;
    });
    EXPECT_EQ(recording.helperFor(script), nullptr);
    // Exactly one entry: a single helperFor call asks once, with the path as it was configured.
    EXPECT_EQ(asked, std::vector<std::string>{helper.string()});
}

TEST_F(Runner, ScriptErrorUnderSetEIsAFailureWithItsText) {
    PkexecRunner runner(launcher("exec \"$@\""));
    // set -e stops the script at the failing ls. Without it the final echo would succeed and the
    // whole run would report status 0.
    const auto result = runner.run("set -e\n/bin/ls -- \"$1\"\necho never", {(dir / "missing").string()}, "p");
    EXPECT_EQ(result.outcome, Outcome::failed);
    // The number ls exits with differs between implementations, so the test asks just for
    // non-zero.
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.message.find("missing"), std::string::npos) << result.message;
}

TEST_F(Runner, MissingLauncherIsNotStarted) {
    PkexecRunner runner((dir / "no-such-pkexec").string());
    const auto result = runner.run("true", {}, "p");
    // Kept apart from a launcher that ran and exited 127, which the table above expects as failed.
    EXPECT_EQ(result.outcome, Outcome::notStarted);
    EXPECT_FALSE(result.message.empty());
}

TEST_F(Runner, LongErrorOutputIsDrainedAndCapped) {
    PkexecRunner runner(launcher("exec \"$@\""));
    // A million bytes is far more than a Linux pipe holds by default. A reader that stopped at the
    // cap with the pipe still open would leave tr blocked, and exit 2 would never be reached.
    const auto result = runner.run("head -c 1000000 /dev/zero | tr '\\0' x >&2; exit 2", {}, "p");
    EXPECT_EQ(result.outcome, Outcome::failed);
    EXPECT_EQ(result.exitCode, 2);
    // The message keeps 16384 of the 1000000 bytes; the output is all 'x', so trimming takes
    // nothing off.
    EXPECT_EQ(result.message.size(), 16u * 1024u);
}

}  // namespace
