/*
 * Checks how desktop entry files become a lookup table of programs. Two tables feed text straight
 * to DesktopEntryIndex::execProgram and parse, without touching the disk. The Index tests write
 * entries into a scratch folder, scan it and look the results up by identifier and by executable;
 * the order of the folders handed to scan matters there. The last test sets environment variables
 * and checks which application folders follow from them.
 */
#include "platform/programs/DesktopEntries.hpp"

#include <gtest/gtest.h>

#include "tests/platform/programs/ProgramsTestSupport.hpp"

using velorin::DesktopEntry;
using velorin::DesktopEntryIndex;
using velorin::test::appEntry;
using velorin::test::TempFolder;

namespace {

// An Exec value and the program expected from it; an empty program means that none was found.
struct ExecCase {
    const char* exec;
    const char* program;
};

void PrintTo(const ExecCase& c, std::ostream* os) { *os << c.exec; }

class ExecProgram : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecProgram, FirstWordAfterUnquoting) {
    EXPECT_EQ(DesktopEntryIndex::execProgram(GetParam().exec), GetParam().program) << GetParam().exec;
}

// Quotes group words and a backslash escapes a quote inside them, so "/opt/say \"hi\"/x" gives
// /opt/say "hi"/x. A leading env is skipped with its assignments and options: in "/usr/bin/env -u
// X A=1 editor" the X belongs to -u, and taking it for the program would be wrong. "env A=1"
// leaves nothing to run and gives an empty string.
INSTANTIATE_TEST_SUITE_P(Table, ExecProgram,
                         ::testing::Values(ExecCase{"/usr/bin/editor %U", "/usr/bin/editor"},
                                           ExecCase{"editor", "editor"},
                                           ExecCase{"\"/opt/My App/run\" --new %f", "/opt/My App/run"},
                                           ExecCase{"\"/opt/say \\\"hi\\\"/x\"", "/opt/say \"hi\"/x"},
                                           ExecCase{"env LANG=C GTK_THEME=Dark editor --x", "editor"},
                                           ExecCase{"/usr/bin/env -u X A=1 editor", "editor"},
                                           ExecCase{"  spaced   out ", "spaced"}, ExecCase{"", ""},
                                           ExecCase{"env A=1", ""}));

// One row: the text and language given to parse, its expected return value in application, and the
// expected outputs.
struct ParseCase {
    const char* name;
    std::string text;
    const char* language;
    bool application;
    std::string expectedName;
    bool listed;
    std::string exec;
};

class ParseEntry : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseEntry, ReadsTheMainGroup) {
    DesktopEntry entry;
    std::string exec;
    const auto& c = GetParam();
    ASSERT_EQ(DesktopEntryIndex::parse(c.text, c.language, entry, exec), c.application);
    // For a rejected text the outputs are not compared, so the last three fields of such rows
    // carry no meaning.
    if (!c.application) return;
    EXPECT_EQ(entry.name, c.expectedName);
    EXPECT_EQ(entry.listed, c.listed);
    EXPECT_EQ(exec, c.exec);
}

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// The language loses its codeset and modifier before the match: "de_AT.UTF-8" picks Name[de_AT]
// over Name[de], and "de_CH.UTF-8@x" falls back to Name[de]. NoDisplay and Hidden both clear
// listed but still count as applications. "actionsIgnored" mixes in CRLF endings, spaces around
// '=' and a later group whose Exec and Name must not replace the main ones. In "escapedName" the
// file holds A\sB\\C, which reads as "A B\C".
INSTANTIATE_TEST_SUITE_P(
    Table, ParseEntry,
    ::testing::Values(
        ParseCase{"plain", appEntry("Editor", "/usr/bin/ed %F"), "", true, "Editor", true, "/usr/bin/ed"},
        ParseCase{"localisedRegion", appEntry("Editor", "ed", "Name[de]=Bearbeiter\nName[de_AT]=Schreiber\n"),
                  "de_AT.UTF-8", true, "Schreiber", true, "ed"},
        ParseCase{"localisedLanguage", appEntry("Editor", "ed", "Name[de]=Bearbeiter\n"), "de_CH.UTF-8@x", true,
                  "Bearbeiter", true, "ed"},
        ParseCase{"otherLanguage", appEntry("Editor", "ed", "Name[fr]=Éditeur\n"), "de_DE", true, "Editor", true,
                  "ed"},
        ParseCase{"noDisplay", appEntry("Helper", "helper", "NoDisplay=true\n"), "", true, "Helper", false, "helper"},
        ParseCase{"hidden", appEntry("Gone", "gone", "Hidden=true\n"), "", true, "Gone", false, "gone"},
        ParseCase{"tryExecOnly", "[Desktop Entry]\nType=Application\nName=T\nTryExec=/bin/t\n", "", true, "T", true,
                  "/bin/t"},
        ParseCase{"actionsIgnored",
                  "# comment\n[Desktop Entry]\r\nType=Application\r\nName = Spaced \r\nExec=main\r\n"
                  "[Desktop Action new]\nExec=other\nName=Other\n",
                  "", true, "Spaced", true, "main"},
        ParseCase{"escapedName", appEntry("A\\sB\\\\C", "a"), "", true, "A B\\C", true, "a"},
        ParseCase{"link", "[Desktop Entry]\nType=Link\nName=Web\nURL=https://x\n", "", false, "", true, ""},
        ParseCase{"noGroup", "Type=Application\nName=X\nExec=x\n", "", false, "", true, ""}),
    [](const auto& p) { return std::string(p.param.name); });

class Index : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so each one starts with an empty folder.
    TempFolder tree;
};

TEST_F(Index, IdentifiersFollowTheRelativePathAndEarlierFoldersWin) {
    tree.write("home/applications/org.example.Editor.desktop", appEntry("Mine", "/opt/editor/bin/editor"));
    tree.write("sys/applications/org.example.Editor.desktop", appEntry("System", "/usr/bin/editor"));
    tree.write("sys/applications/kde/tool.desktop", appEntry("Tool", "/usr/bin/tool"));
    tree.write("sys/applications/readme.txt", "not an entry");
    tree.write("sys/applications/link.desktop", "[Desktop Entry]\nType=Link\nURL=x\n");

    // The home folder comes first, so its Editor beats the system one with the same identifier.
    // The text file and the Link entry are not counted, and the missing folder does no harm, which
    // leaves two entries.
    const auto index = DesktopEntryIndex::scan({tree.path() / "home/applications", tree.path() / "sys/applications",
                                                tree.path() / "missing"},
                                               {}, "");
    ASSERT_EQ(index.entries().size(), 2u);
    ASSERT_TRUE(index.byID("org.example.Editor"));
    EXPECT_EQ(index.byID("org.example.Editor")->name, "Mine");
    // kde/tool.desktop turns into "kde-tool": the slash becomes a dash and the extension goes.
    ASSERT_TRUE(index.byID("kde-tool"));
    // The test creates no such program, so an absolute Exec path is matched without the file being
    // there.
    EXPECT_EQ(index.byExecutable("/opt/editor/bin/editor")->id, "org.example.Editor");
    EXPECT_EQ(index.byExecutable("/usr/bin/editor"), nullptr) << "the hidden system entry does not count";
}

TEST_F(Index, ResolvesProgramsThroughTheSearchPathAndLinks) {
    const auto real = tree.write("opt/editor/editor-bin", "#!/bin/sh\n", true);
    std::filesystem::create_directories(tree.path() / "bin");
    std::filesystem::create_symlink(real, tree.path() / "bin/editor");
    tree.write("bin/notexec", "x");
    tree.write("apps/editor.desktop", appEntry("Editor", "editor %U"));
    tree.write("apps/notexec.desktop", appEntry("No", "notexec"));

    // The second list is the program search path. Its first folder does not exist, so finding
    // "editor" also shows that the search moves on to the next one.
    const auto index = DesktopEntryIndex::scan({tree.path() / "apps"}, {tree.path() / "empty", tree.path() / "bin"}, "");
    ASSERT_TRUE(index.byID("editor"));
    // Compared in canonical form, because the temporary folder's own path may contain links.
    EXPECT_EQ(index.byID("editor")->executable, std::filesystem::canonical(real).string());
    EXPECT_EQ(index.byExecutable(real.string())->id, "editor") << "the process runs the link's target";
    EXPECT_EQ(index.byExecutable("editor")->id, "editor") << "a bare program name is looked up on the path";
    // The entry stays in the index with an empty executable; it is not dropped.
    EXPECT_EQ(index.byID("notexec")->executable, "") << "not executable, not found";
}

TEST_F(Index, ListedEntryWinsOverAHiddenOneForTheSameProgram) {
    // The hidden entry has the file name that sorts first, so taking the first match in name order
    // would return "a-helper".
    tree.write("apps/a-helper.desktop", appEntry("Helper", "/usr/bin/prog", "NoDisplay=true\n"));
    tree.write("apps/b-main.desktop", appEntry("Main", "/usr/bin/prog"));
    const auto index = DesktopEntryIndex::scan({tree.path() / "apps"}, {}, "");
    EXPECT_EQ(index.byExecutable("/usr/bin/prog")->id, "b-main");
}

TEST_F(Index, IdentifiersAreOnlyKeys) {
    tree.write("apps/editor.desktop", appEntry("Editor", "/usr/bin/editor"));
    // Lies one level above the scanned folder, where "../secret" would reach it if identifiers
    // were joined to a path instead of being looked up as keys.
    tree.write("secret.desktop", appEntry("Secret", "/usr/bin/secret"));
    const auto index = DesktopEntryIndex::scan({tree.path() / "apps"}, {}, "");
    for (const char* id : {"../secret", "/etc/passwd", "apps/editor", "editor.desktop", "", "editor\n"})
        EXPECT_EQ(index.byID(id), nullptr) << id;
}

TEST(SystemFolders, FollowTheBaseDirectoryRules) {
    ::setenv("XDG_DATA_HOME", "/h/data", 1);
    ::setenv("XDG_DATA_DIRS", "/a::/b", 1);
    // The empty element between the two colons of "/a::/b" is skipped and does not yield a bare
    // "/applications".
    EXPECT_EQ(DesktopEntryIndex::systemApplicationFolders(),
              (std::vector<std::filesystem::path>{"/h/data/applications", "/a/applications", "/b/applications"}));
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_DATA_DIRS");
    ::setenv("HOME", "/home/u", 1);
    // With both variables unset, the defaults apply: .local/share below HOME, then the two system
    // folders.
    EXPECT_EQ(DesktopEntryIndex::systemApplicationFolders(),
              (std::vector<std::filesystem::path>{"/home/u/.local/share/applications",
                                                  "/usr/local/share/applications", "/usr/share/applications"}));
}

}  // namespace
