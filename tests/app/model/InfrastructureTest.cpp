// The shared infrastructure of the application: the schedulers, the
// settings wrapper, the undo registrar on QUndoStack and the level table.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QUndoStack>

#include "app/model/AppSettings.hpp"
#include "app/model/ManualScheduler.hpp"
#include "app/model/QtScheduler.hpp"
#include "app/model/gui/UndoStackRegistrar.hpp"
#include "tests/platform/support/TempFolder.hpp"

using namespace velorin;
using namespace std::chrono_literals;

namespace {

// Checks the order of tasks across one long advance, including tasks that are added while it runs.
TEST(ManualScheduler, RunsDueTasksInTimeOrderWithTheClockAtTheirTime) {
    ManualClock clock;
    ManualScheduler scheduler(clock);
    std::vector<std::pair<std::string, long long>> ran;
    auto note = [&](std::string name) {
        // `name` is captured by value since the parameter is gone when note() returns; `ran` and
        // `clock` outlive the tasks and are captured by reference.
        return [&, name] { ran.emplace_back(name, std::chrono::duration_cast<std::chrono::milliseconds>(clock.now()).count()); };
    };
    scheduler.after(300ms, note("c"));
    scheduler.after(100ms, note("a"));
    scheduler.after(100ms, note("b"));  // same time: in the order scheduled
    // A task scheduled while advancing runs in the same advance when due.
    scheduler.after(150ms, [&] {
        note("d")();
        // Counted from the running task's time, not from the end of the advance: 150 + 50 = 200
        // ms, ahead of "c" at 300. The posted "f" is due at once and gets 150.
        scheduler.after(50ms, note("e"));
        scheduler.post(note("f"));
    });
    const auto cancelled = scheduler.after(120ms, note("never"));
    scheduler.cancel(cancelled);
    EXPECT_FALSE(scheduler.isPending(cancelled));

    // One millisecond short of the first due time. The next advance goes from 99 to 400 ms, and
    // the clock ends there although the last task ran at 300.
    scheduler.advance(99ms);
    EXPECT_TRUE(ran.empty());
    scheduler.advance(301ms);
    const std::vector<std::pair<std::string, long long>> expected{{"a", 100}, {"b", 100}, {"d", 150}, {"f", 150},
                                                                  {"e", 200}, {"c", 300}};
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(clock.now(), 400ms);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(ManualScheduler, RepeatingTaskRunsEveryIntervalUntilCancelled) {
    ManualClock clock;
    ManualScheduler scheduler(clock);
    int runs = 0;
    const auto id = scheduler.every(100ms, [&] { ++runs; });
    // Runs fall at 100, 200 and 300 ms. The next would be at 400, so the task is still pending at
    // 350.
    scheduler.advance(350ms);
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(scheduler.isPending(id));
    scheduler.cancel(id);
    scheduler.advance(1s);
    EXPECT_EQ(runs, 3);
}

TEST(QtScheduler, RunsOnTheEventLoopAndNotAfterCancel) {
    QtScheduler scheduler;
    std::vector<int> ran;
    scheduler.post([&] { ran.push_back(0); });
    const auto later = scheduler.after(20ms, [&] { ran.push_back(2); });
    const auto cancelled = scheduler.after(10ms, [&] { ran.push_back(-1); });
    int ticks = 0;
    const auto timer = scheduler.every(5ms, [&] { ++ticks; });
    scheduler.cancel(cancelled);
    EXPECT_TRUE(ran.empty()) << "nothing runs inside the call that scheduled it";
    EXPECT_TRUE(scheduler.isPending(later));

    // Real time here, so the wait has a limit: if the task never ran, the loop would end after 5 s
    // and the checks below would fail instead of hanging.
    QElapsedTimer wall;
    wall.start();
    while (scheduler.isPending(later) && wall.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_EQ(ran, (std::vector<int>{0, 2}));
    // About four ticks fit into 20 ms, but a busy machine may deliver fewer, so one is enough.
    EXPECT_GE(ticks, 1);
    scheduler.cancel(timer);
    const int before = ticks;
    // 30 ms are six intervals of the cancelled timer, enough for a surviving one to tick again.
    wall.restart();
    while (wall.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_EQ(ticks, before);
}

// ---- settings

class SettingsTest : public ::testing::Test {
protected:
    // Must stay above `path`, whose initialiser already uses it; members are initialised in the
    // order they are declared.
    test::TempFolder folder;
    QString path = QString::fromStdString((folder.path() / "settings.ini").string());
};

TEST_F(SettingsTest, AbsentKeysGiveTheDefaultsAndWriteNothing) {
    auto settings = AppSettings::inFile(path);
    using F = AppSettings::Flag;
    EXPECT_FALSE(settings->flag(F::allowFeedback));
    EXPECT_TRUE(settings->flag(F::checkForUpdates));
    EXPECT_FALSE(settings->flag(F::hideDockWhenClosed));
    EXPECT_FALSE(settings->flag(F::showDebugInfo));
    EXPECT_FALSE(settings->flag(F::cableVolumePanelOpen));
    EXPECT_FALSE(settings->flag(F::engineWasRunning));
    EXPECT_EQ(settings->text(AppSettings::Text::lastSeenVersion), QString());
    EXPECT_EQ(settings->text(AppSettings::Text::skippedVersion), QString());
    EXPECT_TRUE(settings->store().allKeys().isEmpty());
    // sync() would write out any pending change, so the missing file shows that reading the
    // defaults stored nothing.
    settings->store().sync();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SettingsTest, FlagsCountOnlyAsBoolOrTrueFalseText) {
    struct Case {
        QVariant stored;
        std::optional<bool> read;
    };
    // Letter case does not matter, but blanks are not trimmed and numbers do not count, neither 1
    // nor "1". nullopt means "no flag stored", which lets the caller fall back to the default.
    const Case cases[] = {
        {QVariant(true), true},           {QVariant(false), false},        {QVariant("true"), true},
        {QVariant("FALSE"), false},       {QVariant("True"), true},        {QVariant("1"), std::nullopt},
        {QVariant(1), std::nullopt},      {QVariant("yes"), std::nullopt}, {QVariant(" true"), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(AppSettings::readFlag(c.stored), c.read) << c.stored.toString().toStdString();

    // Through a file: "0" is no flag, so checkForUpdates keeps its default.
    {
        // The braces end this object before AppSettings opens the file; its destructor writes the
        // pending values. An INI file hands them back as text, which is why text forms have to be
        // understood.
        QSettings raw(path, QSettings::IniFormat);
        raw.setValue("checkForUpdates", "0");
        raw.setValue("allowFeedback", "TRUE");
    }
    auto settings = AppSettings::inFile(path);
    EXPECT_TRUE(settings->flag(AppSettings::Flag::checkForUpdates));
    EXPECT_TRUE(settings->flag(AppSettings::Flag::allowFeedback));
    settings->setFlag(AppSettings::Flag::engineWasRunning, true);
    // Read through a second object on the same path, so the value must have reached the shared
    // store and not just the first object.
    EXPECT_TRUE(AppSettings::inFile(path)->flag(AppSettings::Flag::engineWasRunning));
}

// ---- undo

TEST(UndoStackRegistrar, StepsRestoreBothHalvesUnderOneName) {
    std::vector<QByteArray> restored;
    UndoStackRegistrar registrar;
    EXPECT_EQ(registrar.stack()->undoLimit(), 100);
    // "A" is the state before the step and "B" the state after it: undo hands back the first, redo
    // the second.
    registrar.registerSnapshotStep("A", "B", [&](const QByteArray& s) { restored.push_back(s); });
    // QUndoStack::push() calls the command's redo() at once. The registrar must not pass that
    // first call on, or "B" would be restored over the state it was just taken from.
    EXPECT_TRUE(restored.empty()) << "registering restores nothing";
    EXPECT_EQ(registrar.stack()->undoText(), QString::fromUtf8("Änderung"));
    registrar.undo();
    registrar.redo();
    EXPECT_EQ(restored, (std::vector<QByteArray>{"A", "B"}));
    EXPECT_FALSE(registrar.canRedo());
}

TEST(UndoStackRegistrar, LimitIsSetOnlyOnAnEmptyStack) {
    QUndoStack used;
    // The stack takes ownership of the command.
    used.push(new QUndoCommand("x"));
    UndoStackRegistrar onUsed(&used);
    // 0 is Qt's default and means no limit, so this stack keeps its steps as they were.
    EXPECT_EQ(used.undoLimit(), 0) << "Qt refuses a limit on a stack with steps";

    QUndoStack fresh;
    UndoStackRegistrar onFresh(&fresh);
    // 150 steps against a limit of 100: the stack drops the oldest 50. Nothing is undone here, so
    // the empty restore callback is not needed.
    for (int i = 0; i < 150; ++i) onFresh.registerSnapshotStep("a", "b", {});
    EXPECT_EQ(fresh.count(), 100);
}

}  // namespace
