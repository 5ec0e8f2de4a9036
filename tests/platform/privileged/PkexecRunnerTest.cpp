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
                      ExitCase{"refused", "exit 127", Outcome::cancelled, 127, ""},
                      ExitCase{"scriptFailed", "echo ' boom ' >&2; exit 1", Outcome::failed, 1, "boom"},
                      ExitCase{"killed", "kill -9 $$", Outcome::failed, -1, ""}),
    [](const auto& p) { return std::string(p.param.name); });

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
