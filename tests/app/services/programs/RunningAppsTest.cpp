#include "app/services/RunningApps.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include "app/services/AppPicker.hpp"
#include "tests/app/services/support/QtPrint.hpp"
#include "tests/platform/programs/ProgramsTestSupport.hpp"

using namespace velorin;
using velorin::test::appEntry;
using Set = ostrel::BundleIDSet;
using App = RunningApps::App;

namespace {

class RunningAppsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // sorting follows the user's locale
        // This name and "EDITOR" below differ only in case, which lets the sorting tests see how
        // such a tie is resolved.
        tree.write("apps/org.example.Editor.desktop", appEntry("editor", "/opt/editor/editor"));
        tree.write("apps/org.example.Browser.desktop", appEntry("Browser", "/opt/browser/browser"));
        tree.write("apps/org.example.Alpha.desktop", appEntry("Alpha", "/opt/alpha"));
        tree.write("apps/org.example.Zeta.desktop", appEntry("Zeta", "/opt/zeta"));
        tree.write("apps/org.example.Ärger.desktop", appEntry("Ärger", "/opt/aerger"));
        tree.write("apps/org.example.EDITOR2.desktop", appEntry("EDITOR", "/opt/editor2"));
        // Has no Name key, so the lists are expected to show the identifier in its place.
        tree.write("apps/org.example.Nameless.desktop", "[Desktop Entry]\nType=Application\nExec=/opt/nameless\n");
        // NoDisplay keeps this program out of the app list and the picker, yet it still counts as
        // running.
        tree.write("apps/org.example.Helper.desktop", appEntry("Helper", "/opt/helper", "NoDisplay=true\n"));
        // Scanned once, after all the files are written. Tests that add entries later have to scan
        // again to see them.
        entries = std::make_shared<DesktopEntryIndex>(DesktopEntryIndex::scan({tree.path() / "apps"}, {}, ""));
        watch = std::make_shared<ProgramWatch>(processes, entries);
    }

    // An interval of 0 leaves polling to the test, which calls refresh() itself. The callback is
    // attached after construction, so the initial set is never counted in changes. It captures the
    // fixture, which the returned object must not outlive.
    std::unique_ptr<RunningApps> makeApps() {
        auto apps = std::make_unique<RunningApps>(watch, 0);
        apps->onChange = [this] { ++changes; };
        return apps;
    }

    test::TempFolder tree;
    // Shared with the watch, so a launch or quit made by a test is what the next refresh finds.
    std::shared_ptr<StandInProcessList> processes = std::make_shared<StandInProcessList>();
    std::shared_ptr<DesktopEntryIndex> entries;
    std::shared_ptr<ProgramWatch> watch;
    int changes = 0;
};

TEST_F(RunningAppsTest, StartsWithTheCurrentSetWithoutCallback) {
    processes->launch("/opt/editor/editor");
    processes->launch("/usr/sbin/cron");
    auto apps = makeApps();
    // The editor's path matches an entry and gives its identifier; cron has none and appears under
    // its file name.
    EXPECT_EQ(apps->bundleIDs(), (Set{"cron", "org.example.Editor"})) << "unlisted programs count as running too";
    EXPECT_EQ(changes, 0);
}

TEST_F(RunningAppsTest, SecondInstanceChangesNothing) {
    processes->launch("/opt/editor/editor");
    auto apps = makeApps();
    QSignalSpy spy(apps.get(), &RunningApps::bundleIDsChanged);
    // The first instance keeps running throughout, so the set stays the same both when the second
    // one starts and when it quits.
    const int second = processes->launch("/opt/editor/editor");
    apps->refresh();
    processes->quit(second);
    apps->refresh();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(RunningAppsTest, BurstsOfLaunchesAndQuitsEndInTheRightSet) {
    auto apps = makeApps();
    QSignalSpy spy(apps.get(), &RunningApps::bundleIDsChanged);

    // Several programs start and quit between two polls.
    const int editor = processes->launch("/opt/editor/editor");
    processes->launch("/opt/browser/browser");
    const int shortLived = processes->launch("/opt/zeta");
    processes->quit(shortLived);
    // Three launches and one quit lead to a single callback, because only the sets before and
    // after the poll are compared.
    apps->refresh();
    EXPECT_EQ(apps->bundleIDs(), (Set{"org.example.Browser", "org.example.Editor"}));
    EXPECT_EQ(changes, 1);

    // Launched and gone again before anyone looked: no change at all.
    processes->quit(processes->launch("/opt/alpha"));
    apps->refresh();
    EXPECT_EQ(changes, 1);

    processes->quit(editor);
    // The browser's process number was not kept, so it is ended by its path.
    processes->quitAll("/opt/browser/browser");
    processes->launch("/opt/helper");
    apps->refresh();
    // The second call finds the same set and must stay silent. The total is therefore 2: one
    // change to browser and editor, one to the helper alone.
    apps->refresh();
    EXPECT_EQ(apps->bundleIDs(), (Set{"org.example.Helper"}));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(RunningAppsTest, PollingNoticesLaunches) {
    RunningApps apps(watch, 5);
    processes->launch("/opt/zeta");
    // qWaitFor runs the event loop, which the polling timer needs in order to fire. It returns as
    // soon as the program shows up and gives up after 5000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return apps.bundleIDs().contains("org.example.Zeta"); }, 5000));
}

TEST_F(RunningAppsTest, RegularAppsAreListedEntriesSortedByNameOnePerProcess) {
    for (const char* exe : {"/opt/zeta", "/opt/editor2", "/opt/editor/editor", "/opt/browser/browser", "/opt/aerger",
                            "/opt/alpha", "/opt/helper", "/usr/sbin/cron", "/opt/nameless", "/opt/zeta"})
        processes->launch(exe);

    // Ten processes are running, and the hidden helper and the unlisted cron drop out, which
    // leaves the eight entries below.
    const auto list = RunningApps::regularApps(*watch);
    // German sorting places "Ärger" among the names with A, after "Alpha" and before "Browser".
    // The nameless entry sorts by its identifier, so it falls between "editor" and "Zeta".
    const std::vector<App> expected{
        {"org.example.Alpha", "Alpha"},
        {"org.example.Ärger", "Ärger"},
        {"org.example.Browser", "Browser"},
        {"org.example.EDITOR2", "EDITOR"},  // equal to "editor" but for case: keeps process order
        {"org.example.Editor", "editor"},
        {"org.example.Nameless", "org.example.Nameless"},
        {"org.example.Zeta", "Zeta"},
        {"org.example.Zeta", "Zeta"},  // two instances, two entries
    };
    // Stops on a different length, since the loop indexes both lists.
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list[i].bundleID, expected[i].bundleID) << i;
        EXPECT_EQ(list[i].name, expected[i].name) << i;
    }
}

TEST_F(RunningAppsTest, IconOnlyForInstalledPrograms) {
    const auto iconFile = tree.path() / "icon.png";
    QImage image(8, 8, QImage::Format_ARGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(iconFile.string())));
    tree.write("icons/org.example.Pic.desktop", appEntry("Pic", "/opt/pic", "Icon=" + iconFile.string() + "\n"));
    // The fixture's index was built before this entry existed. Both folders are scanned so that
    // the editor, which has no icon, can be looked up in the same index.
    const auto index = DesktopEntryIndex::scan({tree.path() / "icons", tree.path() / "apps"}, {}, "");

    const auto pic = RunningApps::icon("org.example.Pic", index);
    ASSERT_TRUE(pic);
    EXPECT_FALSE(pic->isNull());
    EXPECT_TRUE(RunningApps::icon("org.example.Editor", index)) << "no Icon key: a generic icon";
    // An identifier has to match an entry in the index and is not treated as a path: the second
    // one points at a real file and still gives no icon.
    for (const char* id : {"org.example.Missing", "../icons/org.example.Pic", "/etc/passwd", ""})
        EXPECT_FALSE(RunningApps::icon(id, index)) << id;
}

TEST_F(RunningAppsTest, PickerOffersListedEntriesAndReturnsTheChoice) {
    // Takes the entry index and not the process list, so all listed programs are offered although
    // none is running here.
    AppPicker picker(*entries);
    EXPECT_EQ(picker.windowTitle(), "Programm auswählen");
    QStringList names;
    for (int i = 0; i < picker.list()->count(); ++i) names << picker.list()->item(i)->text();
    EXPECT_EQ(names, (QStringList{"Alpha", "Ärger", "Browser", "EDITOR", "editor", "org.example.Nameless", "Zeta"}));

    EXPECT_FALSE(picker.chosenBundleID()) << "nothing selected";
    // Rows count from 0, so row 2 is the third name, "Browser".
    picker.list()->setCurrentRow(2);
    EXPECT_EQ(picker.chosenBundleID(), "org.example.Browser");
}

TEST_F(RunningAppsTest, PickerShowsNamesAndIdentifiersAsPlainText) {
    // Entry files name the identifier and the name; neither may turn into markup.
    tree.write("marked/<i>Kursiv.desktop", appEntry("<b>Fett</b>", "/opt/marked"));
    // The identifier comes from the file name without its ending, here "<i>Kursiv".
    const auto marked = DesktopEntryIndex::scan({tree.path() / "marked"}, {}, "");
    AppPicker picker(marked);
    ASSERT_EQ(picker.list()->count(), 1);
    const QListWidgetItem* item = picker.list()->item(0);
    EXPECT_EQ(item->text(), "<b>Fett</b>");
    // A tool tip that looks like rich text is shown as rich text.
    const QString tip = item->toolTip();
    QTextDocument shown;
    // Follows the way Qt chooses how to show a tool tip. A raw "<i>Kursiv" would be taken for rich
    // text and come out as "Kursiv", so the comparison below holds only if the tip was escaped.
    if (Qt::mightBeRichText(tip)) shown.setHtml(tip);
    else shown.setPlainText(tip);
    EXPECT_EQ(shown.toPlainText(), "<i>Kursiv");
}

TEST_F(RunningAppsTest, CancelledPickerGivesNone) {
    // chooseApp() is called without an index, so the test supplies its watch through this shared
    // setting.
    RunningApps::setSharedWatch(watch);
    // Has to be queued before the call below, which blocks in the dialog's own event loop. The
    // timer fires inside that loop and closes the dialog.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    EXPECT_FALSE(RunningApps::chooseApp());

    QTimer::singleShot(0, [] {
        // The cast to AppPicker gives access to its list, which a plain QDialog does not offer.
        auto* picker = qobject_cast<AppPicker*>(QApplication::activeModalWidget());
        if (!picker) return;
        picker->list()->setCurrentRow(0);
        picker->accept();
    });
    EXPECT_EQ(RunningApps::chooseApp(), "org.example.Alpha");
    // The setting outlives the test, so it is cleared to keep this fixture's watch from reaching
    // later ones.
    RunningApps::setSharedWatch(nullptr);
}

}  // namespace

namespace {

TEST_F(RunningAppsTest, PollsReadOnlyNewProcessesAndDropTheGone) {
    std::vector<int> pids;
    for (int i = 0; i < 50; ++i) pids.push_back(processes->launch("/usr/lib/daemon-" + std::to_string(i)));
    const int editor = processes->launch("/opt/editor/editor");
    auto apps = makeApps();
    // A new process is looked at again on the polls right after it appeared.
    for (int i = 0; i < ProgramScan::kYoungScans; ++i) apps->refresh();
    // The baseline is taken only after the repeated looks at new processes are over; otherwise
    // those reads would blur the counts below.
    const int settled = processes->reads();
    apps->refresh();
    EXPECT_EQ(processes->reads(), settled) << "known processes are not read again";

    processes->launch("/opt/zeta");
    processes->quit(editor);
    // Numbering starts at 0, so this is daemon-7; daemon-8 stays and shows that its neighbour was
    // not dropped with it.
    processes->quit(pids[7]);
    apps->refresh();
    // The two processes that quit cost no read. One start and two quits also make just one change.
    EXPECT_EQ(processes->reads(), settled + 1) << "only the new one";
    EXPECT_TRUE(apps->bundleIDs().contains("org.example.Zeta"));
    EXPECT_FALSE(apps->bundleIDs().contains("org.example.Editor"));
    EXPECT_FALSE(apps->bundleIDs().contains("daemon-7"));
    EXPECT_TRUE(apps->bundleIDs().contains("daemon-8"));
    EXPECT_EQ(changes, 1);
}

TEST_F(RunningAppsTest, ALauncherThatBecomesTheProgramIsFollowed) {
    auto apps = makeApps();
    const int pid = processes->launch("/usr/bin/dash");
    apps->refresh();
    EXPECT_TRUE(apps->bundleIDs().contains("dash"));
    // The process number stays the same while its program changes, so the entry remembered as
    // "dash" has to be replaced. That counts as the second change after the launch itself.
    processes->exec(pid, "/opt/zeta");
    apps->refresh();
    EXPECT_EQ(apps->bundleIDs(), (Set{"org.example.Zeta"}));
    EXPECT_EQ(changes, 2);
}

TEST_F(RunningAppsTest, TwoWatchesOnOneTableEachSeeEveryChange) {
    auto first = makeApps();
    // Both objects use the same watch. The first refresh already takes note of the launch, and the
    // second object must still find it at its own refresh.
    RunningApps second(watch, 0);
    processes->launch("/opt/zeta");
    first->refresh();
    second.refresh();
    EXPECT_TRUE(first->bundleIDs().contains("org.example.Zeta"));
    EXPECT_TRUE(second.bundleIDs().contains("org.example.Zeta"));
}

// The real process table: a program that starts is in the set at the next
// poll, and gone at the poll after it quit.
TEST(RunningAppsOnTheSystem, AProcessThatStartsAndOneThatQuitsAreSeenAtTheNextPoll) {
    test::TempFolder folder;
    const std::filesystem::path program = folder.path() / "velorin-watch-probe";
    // A copy under a name of its own cannot be confused with another sleep process. As the entry
    // index is empty, the file name serves as the identifier.
    std::filesystem::copy_file("/bin/sleep", program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    auto watch = std::make_shared<ProgramWatch>(std::make_shared<ProcProcessSource>(),
                                                std::make_shared<DesktopEntryIndex>(DesktopEntryIndex::scan({}, {}, "")));
    RunningApps apps(watch, 0);
    int changes = 0;
    apps.onChange = [&] { ++changes; };
    ASSERT_FALSE(apps.bundleIDs().contains("velorin-watch-probe"));

    // The pipe closes when the child's exec succeeded (close-on-exec).
    int ready[2];
    // The child inherits both ends, and O_CLOEXEC closes them the moment its exec succeeds. If
    // exec fails, _exit closes them too, so the parent does not hang and the check after the
    // refresh fails instead.
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(program.c_str(), "velorin-watch-probe", "60", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    char byte;
    // No byte is ever written, so read() returns 0 once the last write end is closed. The parent
    // had to close its own first, or this would block forever. A signal can interrupt the wait,
    // and then it is repeated.
    while (::read(ready[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    // By now the exec is over, so the process table shows the probe and no longer the forked copy
    // of the test program.
    apps.refresh();
    EXPECT_TRUE(apps.bundleIDs().contains("velorin-watch-probe")) << "seen at the first poll after it started";

    ::kill(child, SIGTERM);
    int status = 0;
    // Waiting also reaps the child. Until then it would stay in the process table as a zombie, and
    // the next poll could still come across it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    apps.refresh();
    EXPECT_FALSE(apps.bundleIDs().contains("velorin-watch-probe")) << "gone at the first poll after it quit";
    EXPECT_EQ(changes, 2);
}

}  // namespace
