#include "platform/privileged/PrivilegedRunner.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/platform/support/TempFolder.hpp"

using velorin::PkexecRunner;
using Outcome = velorin::PrivilegedResult::Outcome;
namespace fs = std::filesystem;

namespace {

class Runner : public ::testing::Test {
protected:
    // A stand-in for pkexec with the given body.
    std::string launcher(const std::string& body) {
        return scratch.write("fake-pkexec", "#!/bin/sh\n" + body + "\n", true).string();
    }

    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    velorin::test::TempFolder scratch;
    const fs::path dir = scratch.path();
};

TEST_F(Runner, CommandLineKeepsScriptAndArgumentsApart) {
    const PkexecRunner runner;
    EXPECT_EQ(runner.commandLine("echo \"$1\"", {"it's", "a\\b", "$(x)", "new\nline"}),
              (std::vector<std::string>{"pkexec", "/bin/sh", "-c", "echo \"$1\"", "sh", "it's", "a\\b", "$(x)",
                                        "new\nline"}));
    EXPECT_EQ(runner.commandLine("true", {}), (std::vector<std::string>{"pkexec", "/bin/sh", "-c", "true", "sh"}));
}

TEST_F(Runner, ArgumentsArriveVerbatimAsPositionalParameters) {
    PkexecRunner runner(launcher("exec \"$@\""));
    const std::vector<std::string> arguments{"it's", "a\\b", "$(touch PWNED)", "new\nline", "", "-e", "`id`"};
    const fs::path out = dir / "out";
    std::vector<std::string> withOut{out.string()};
    withOut.insert(withOut.end(), arguments.begin(), arguments.end());
    const auto result =
        runner.run("o=$1; shift; for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$o\"", withOut, "prompt");
    ASSERT_EQ(result.outcome, Outcome::succeeded) << result.message;
    std::string expected;
    for (const auto& a : arguments) expected += a + '\0';
    EXPECT_EQ(read(out), expected);
    EXPECT_FALSE(fs::exists("PWNED"));
}

struct ExitCase {
    const char* name;
    std::string body;
    Outcome outcome;
    int exitCode;
    std::string message;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class RunnerExit : public Runner, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(RunnerExit, MapsTheLaunchersExit) {
    PkexecRunner runner(launcher(GetParam().body));
    const auto result = runner.run("exit 0", {}, "prompt");
    EXPECT_EQ(result.outcome, GetParam().outcome);
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_EQ(result.message, GetParam().message);
}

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
    const std::string script = "#!/bin/sh\nprintf '%s|' \"$@\" > \"$1\"\n";
    const fs::path helper = scratch.write("helper", script, true);
    const std::string pkexec = launcher("exec \"$@\"");
    PkexecRunner runner(pkexec, {{"unrelated", "/nonexistent"}, {script, helper.string()}});
    const fs::path out = dir / "out";

    EXPECT_EQ(runner.commandLine(script, {out.string(), "it's"}),
              (std::vector<std::string>{pkexec, helper.string(), out.string(), "it's"}));
    const auto result = runner.run(script, {out.string(), "it's"}, "p");
    ASSERT_EQ(result.outcome, Outcome::succeeded) << result.message;
    EXPECT_EQ(read(out), out.string() + "|it's|");
    // A script without a helper keeps the shell form.
    EXPECT_EQ(runner.commandLine("true", {})[1], "/bin/sh");
}

TEST_F(Runner, HelperThatIsMissingOrHoldsAnotherTextIsPassedOver) {
    const std::string script = "#!/bin/sh\ntrue\n";
    const fs::path stale = scratch.write("stale", "#!/bin/sh\nfalse\n", true);
    const fs::path notExecutable = scratch.write("plain", script, false);
    const fs::path othersMayWrite = scratch.write("shared", script, true);
    fs::permissions(othersMayWrite, fs::perms::group_write | fs::perms::others_write, fs::perm_options::add);
    fs::create_directories(dir / "folder");
    for (const fs::path& path : {dir / "missing", stale, notExecutable, othersMayWrite, dir / "folder"}) {
        SCOPED_TRACE(path.string());
        const PkexecRunner runner("pkexec", {{script, path.string()}});
        EXPECT_EQ(runner.helperFor(script), nullptr);
        EXPECT_EQ(runner.commandLine(script, {"a"}),
                  (std::vector<std::string>{"pkexec", "/bin/sh", "-c", script, "sh", "a"}));
    }
}

TEST_F(Runner, ScriptErrorUnderSetEIsAFailureWithItsText) {
    PkexecRunner runner(launcher("exec \"$@\""));
    const auto result = runner.run("set -e\n/bin/ls -- \"$1\"\necho never", {(dir / "missing").string()}, "p");
    EXPECT_EQ(result.outcome, Outcome::failed);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.message.find("missing"), std::string::npos) << result.message;
}

TEST_F(Runner, MissingLauncherIsNotStarted) {
    PkexecRunner runner((dir / "no-such-pkexec").string());
    const auto result = runner.run("true", {}, "p");
    EXPECT_EQ(result.outcome, Outcome::notStarted);
    EXPECT_FALSE(result.message.empty());
}

TEST_F(Runner, LongErrorOutputIsDrainedAndCapped) {
    PkexecRunner runner(launcher("exec \"$@\""));
    const auto result = runner.run("head -c 1000000 /dev/zero | tr '\\0' x >&2; exit 2", {}, "p");
    EXPECT_EQ(result.outcome, Outcome::failed);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.message.size(), 16u * 1024u);
}

}  // namespace
