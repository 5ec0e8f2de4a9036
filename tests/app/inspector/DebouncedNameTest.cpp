// The name field's commit timing on the manual scheduler.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "app/inspector/DebouncedNameController.hpp"
#include "app/model/ManualScheduler.hpp"
#include "tests/app/services/support/QtPrint.hpp"

namespace velorin {
namespace {

using namespace std::chrono_literals;

// These tests drive `DebouncedNameController` without widgets: they call its focus, text and
// return handlers directly and move time by hand through a `ManualScheduler`. The fixture's
// callback records each commit as an id and a text, so a test can check what was committed, for
// which object and how often. The controller is expected to commit once after two quiet seconds,
// or earlier on return, on focus loss or when another object becomes the target. A test has to
// call `show()` before typing, as that sets the target and the callback.
struct Commit {
    ostrel::UUID target;
    QString text;
    friend bool operator==(const Commit&, const Commit&) = default;
};

class NameField : public ::testing::Test {
protected:
    ManualClock clock;
    // The order of these members matters: the scheduler is built on the clock and the field on the
    // scheduler, and they are destroyed in reverse, so the field goes first.
    ManualScheduler scheduler{clock};
    DebouncedNameController field{scheduler};
    std::vector<Commit> commits;
    const ostrel::UUID first = ostrel::UUID::random();
    const ostrel::UUID second = ostrel::UUID::random();

    void show(const ostrel::UUID& id, const QString& name) {
        // The id is captured by value, so a late commit is recorded for the object its callback
        // was made for, even when `show()` has since been called with another.
        field.setTarget(id, name, [this, id](const QString& text) { commits.push_back({id, text}); });
    }
    // Hands over the complete new text, as a line edit reports it, not the characters added.
    void type(const QString& text) { field.textEdited(text); }
};

TEST_F(NameField, CommitsTwoSecondsAfterTheLastKeystroke) {
    show(first, QStringLiteral("Mikrofon"));
    field.focusIn();
    type(QStringLiteral("Mikrofo"));
    type(QStringLiteral("Mikro"));
    // Both edits happen at the same moment, so one commit with the later text is due at 2000 ms;
    // this stops one millisecond short.
    scheduler.advance(1999ms);
    EXPECT_TRUE(commits.empty());
    scheduler.advance(1ms);
    EXPECT_EQ(commits, (std::vector<Commit>{{first, QStringLiteral("Mikro")}}));
    scheduler.advance(10s);
    EXPECT_EQ(commits.size(), 1u);
}

TEST_F(NameField, APauseAndMoreTypingRestartsTheWait) {
    show(first, QStringLiteral("Mikrofon"));
    field.focusIn();
    type(QStringLiteral("Mikro"));
    scheduler.advance(1s);
    type(QStringLiteral("Mikro 2"));
    // Now 2.5 s after the first edit but only 1.5 s after the second. A wait that was not
    // restarted would already have committed; the right moment is 3 s.
    scheduler.advance(1500ms);
    EXPECT_TRUE(commits.empty());
    scheduler.advance(500ms);
    EXPECT_EQ(commits, (std::vector<Commit>{{first, QStringLiteral("Mikro 2")}}));
}

TEST_F(NameField, ReturnCommitsAtOnceAndNeverTwice) {
    show(first, QStringLiteral("Mikrofon"));
    field.focusIn();
    type(QStringLiteral("Headset"));
    field.returnPressed();
    EXPECT_EQ(commits, (std::vector<Commit>{{first, QStringLiteral("Headset")}}));
    // Neither the end of the old wait nor the loss of focus may repeat what return has already
    // committed.
    scheduler.advance(5s);
    field.focusOut();
    EXPECT_EQ(commits.size(), 1u);
}

TEST_F(NameField, FocusLossCommitsAlsoTheEmptyName) {
    show(first, QStringLiteral("Mikrofon"));
    field.focusIn();
    // The controller passes an empty name on like any other; it does not filter it out.
    type(QString());
    field.focusOut();
    EXPECT_EQ(commits, (std::vector<Commit>{{first, QString()}}));
    EXPECT_FALSE(field.isWaiting());
}

// What counts is the difference from the stored name when the commit is due, not whether there
// were edits in between.
TEST_F(NameField, TypingTheStoredNameBackCommitsNothing) {
    show(first, QStringLiteral("Mikrofon"));
    field.focusIn();
    type(QStringLiteral("Mikro"));
    type(QStringLiteral("Mikrofon"));
    scheduler.advance(3s);
    field.focusOut();
    EXPECT_TRUE(commits.empty());
}

TEST_F(NameField, StoredNameReplacesTheTextOnlyWithoutFocus) {
    show(first, QStringLiteral("Mikrofon"));
    field.focusIn();
    type(QStringLiteral("Mik"));
    // A new stored name must not overwrite what the user is typing, so the text stays until the
    // focus has gone.
    field.setValue(QStringLiteral("Anderer Name"));
    EXPECT_EQ(field.text(), QStringLiteral("Mik"));
    field.returnPressed();
    field.focusOut();
    field.setValue(QStringLiteral("Mik!"));
    EXPECT_EQ(field.text(), QStringLiteral("Mik!"));
}

// A rename typed just before another object is selected belongs to the
// object it was typed for, and the field then shows the new object.
TEST_F(NameField, SwitchingObjectsCommitsThePendingTextForTheOldObject) {
    show(first, QStringLiteral("Mikrofon"));
    field.focusIn();
    type(QStringLiteral("Studio-Mikro"));
    // There is no return and no focus loss before the switch, so changing the target alone has to
    // commit.
    show(second, QStringLiteral("Kopfhörer"));
    EXPECT_EQ(commits, (std::vector<Commit>{{first, QStringLiteral("Studio-Mikro")}}));
    EXPECT_EQ(field.text(), QStringLiteral("Kopfhörer"));
    EXPECT_FALSE(field.isWaiting());
    scheduler.advance(3s);
    EXPECT_EQ(commits.size(), 1u);
}

TEST_F(NameField, SameObjectAgainKeepsTheTimerRunning) {
    show(first, QStringLiteral("Mikrofon"));
    field.focusIn();
    type(QStringLiteral("Mikro"));
    // Showing the same object again must neither reset the typed text nor restart or drop the
    // wait.
    show(first, QStringLiteral("Mikrofon"));
    EXPECT_TRUE(field.isWaiting());
    EXPECT_EQ(field.text(), QStringLiteral("Mikro"));
    scheduler.advance(2s);
    EXPECT_EQ(commits, (std::vector<Commit>{{first, QStringLiteral("Mikro")}}));
}

TEST_F(NameField, GoingAwayWithoutAFlushCancelsTheTimer) {
    {
        // The inner scope ends the controller's life while its timer is pending. The count of 1
        // shows there was something to cancel; the count of 0 after the scope shows that
        // destruction removed it without committing "B".
        DebouncedNameController local(scheduler);
        local.setTarget(first, QStringLiteral("A"), [this](const QString& t) { commits.push_back({first, t}); });
        local.textEdited(QStringLiteral("B"));
        EXPECT_EQ(scheduler.pendingCount(), 1u);
    }
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(3s);
    EXPECT_TRUE(commits.empty());
}

}  // namespace
}  // namespace velorin
