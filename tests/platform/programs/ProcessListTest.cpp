#include "platform/programs/ProcessList.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/programs/ProgramWatch.hpp"
#include "tests/platform/programs/ProgramsTestSupport.hpp"

using namespace velorin;
using velorin::test::appEntry;
using velorin::test::TempFolder;

namespace {

TEST(ProcProcessSource, ReadsExecutablesWithCommandLineFallback) {
    TempFolder proc;
    std::filesystem::create_directories(proc.path() / "10");
    std::filesystem::create_symlink("/usr/bin/editor", proc.path() / "10/exe");
    std::filesystem::create_directories(proc.path() / "11");
    // Linux appends " (deleted)" to the link target once the file is gone; the suffix has to go
    // for the path to match an entry.
    std::filesystem::create_symlink("/opt/app/player (deleted)", proc.path() / "11/exe");
    // The length is given because a plain literal would end at the first NUL: 14 characters, a
    // NUL, 6 characters and a NUL make 22.
    proc.write("12/cmdline", std::string("/usr/bin/other\0--flag\0", 22));  // no exe link: not ours
    proc.write("13/cmdline", "");                                          // kernel thread
    // Neither "self" nor "1x" is a whole number, so both folders are left out.
    proc.write("self/cmdline", std::string("x\0", 2));
    proc.write("1x/cmdline", std::string("x\0", 2));

    auto list = ProcProcessSource(proc.path()).processes();
    // Directory iteration has no fixed order, so the list is sorted before it is compared.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    EXPECT_EQ(list, (std::vector<ProcessInfo>{{10, "/usr/bin/editor"}, {11, "/opt/app/player"}, {12, "/usr/bin/other"}}));
}

TEST(ProcProcessSource, OnlyTheUsersOwnProcesses) {
    if (::geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
    TempFolder proc;
    std::filesystem::create_directories(proc.path() / "20");
    std::filesystem::create_symlink("/usr/bin/mine", proc.path() / "20/exe");
    std::filesystem::create_directories(proc.path() / "21");
    std::filesystem::create_symlink("/usr/bin/theirs", proc.path() / "21/exe");
    // The owner of the numbered folder is what marks a process as another user's. Without this
    // change both would be listed, hence the ASSERT.
    ASSERT_EQ(::chown((proc.path() / "21").c_str(), 12345, 12345), 0);
    EXPECT_EQ(ProcProcessSource(proc.path()).processes(), (std::vector<ProcessInfo>{{20, "/usr/bin/mine"}}));
}

TEST(ProcProcessSource, FindsThisProcess) {
    const auto list = ProcProcessSource().processes();
    const auto self = std::find_if(list.begin(), list.end(), [](const auto& p) { return p.pid == ::getpid(); });
    // Has to stop the test on failure, because the next line dereferences self.
    ASSERT_NE(self, list.end());
    EXPECT_EQ(self->executable, std::filesystem::read_symlink("/proc/self/exe").string());
}

TEST(ProgramWatch, NamesProcessesByMatchingEntryElseByFileName) {
    TempFolder tree;
    tree.write("apps/org.example.Editor.desktop", appEntry("Editor", "/opt/editor/editor"));
    tree.write("apps/helper.desktop", appEntry("Helper", "/opt/helper", "NoDisplay=true\n"));
    auto processes = std::make_shared<StandInProcessList>();
    processes->launch("/opt/editor/editor");
    processes->launch("/opt/helper");
    processes->launch("/usr/lib/daemon/worker-d");
    processes->launch("bare");
    ProgramWatch watch(processes, std::make_shared<DesktopEntryIndex>(DesktopEntryIndex::scan({tree.path() / "apps"}, {}, "")));
    // Fields are identifier, name and listed. A NoDisplay entry still lends its name but is not
    // listed. Without an entry, the last part of the path serves as identifier and the name stays
    // empty: "/usr/lib/daemon/worker-d" gives "worker-d".
    EXPECT_EQ(watch.running(), (std::vector<RunningProgram>{{"org.example.Editor", "Editor", true},
                                                            {"helper", "Helper", false},
                                                            {"worker-d", "", false},
                                                            {"bare", "", false}}));
}

}  // namespace
