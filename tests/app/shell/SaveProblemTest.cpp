// A save that fails, in the real window: the banner says so with the
// system's reason until a save succeeds, and quitting asks first, in the
// real question box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/editor/EditorWindow.hpp"
#include "app/editor/SaveBanner.hpp"
#include "app/shell/AppShell.hpp"
#include "tests/app/model/FailingFolder.hpp"
#include "tests/app/shell/ShellRig.hpp"

namespace velorin::test {
namespace {

// Runs the whole shell on a data folder that can be made to refuse writes, and follows a failed
// save through the banner and the question asked on quitting. An edit is made while the folder is
// armed, and then retry, cancel or quit anyway is pressed on the real widgets. Quitting only
// raises a counter, so a test can go on after it. Closed boxes must be cleared by settle before
// the next lookup, which takes the first visible box it finds.
QMessageBox* openQuestion() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

// Finds the button by its exact visible text. A missing button is reported without ending the
// test.
void click(QMessageBox& box, const QString& text) {
    for (QAbstractButton* b : box.buttons())
        if (b->text() == text) return b->click();
    ADD_FAILURE() << "no button " << text.toStdString();
}

// Deferred deletions are sent explicitly, because processEvents alone does not carry them out
// here. Boxes deleted later are then really gone before the next check.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class SaveProblemTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.make();
        // The shell builds its own model from the same services, so the rig's model goes first.
        rig.model.model.reset();
        AppShell::Options options;
        options.trayAvailable = [] { return true; };
        options.quit = [this] { ++quits; };
        ModelServices services = rig.model.services();
        services.dialogs = nullptr;  // the shell's own: real message boxes
        // The updater moves into the shell; the rig no longer owns one afterwards.
        shell = std::make_unique<AppShell>(options, services, std::move(rig.updater));
        shell->start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell->window()));
        banner = shell->window().findChild<SaveBanner*>(QStringLiteral("saveBanner"));
        ASSERT_NE(banner, nullptr);
    }
    void TearDown() override {
        // Makes the folder writable again before the shell and the rig are destroyed, and closes a
        // question that a failed test left open.
        folder.disarm();
        if (QMessageBox* box = openQuestion()) box->done(0);
        settle();
    }

    // An edit whose save fails because the data folder refuses new files.
    void failedEdit(const char* name) {
        if (!folder.arm()) GTEST_SKIP() << "this file system cannot lock a folder";
        // The name doubles as the marker that the tests later search for in the saved file.
        shell->model().updateGraph([&](ostrel::AudioGraph& g) { g.addNode(processorCard(name)); });
        shell->model().save();
        QCoreApplication::processEvents();
    }

    ShellRig rig;
    // Needs the rig's data folder, so it must be declared after the rig. The shell below is
    // destroyed before both.
    FailingFolder folder{WriteFailure::readOnlyFolder, rig.model.dataDir()};
    std::unique_ptr<AppShell> shell;
    SaveBanner* banner = nullptr;
    int quits = 0;
};

TEST_F(SaveProblemTest, TheBannerShowsTheReasonUntilASaveSucceeds) {
    EXPECT_FALSE(banner->isVisible());
    failedEdit("Verloren?");
    ASSERT_TRUE(banner->isVisible());
    EXPECT_TRUE(banner->text().startsWith(QString::fromUtf8("Der Patch ist nicht gespeichert. Speichern fehlgeschlagen: ")))
        << banner->text().toStdString();
    EXPECT_TRUE(banner->text().contains(QString::fromUtf8("Keine Berechtigung"))) << banner->text().toStdString();
    // On top of the window, across its width.
    const QPoint top = banner->mapTo(&shell->window(), QPoint(0, 0));
    EXPECT_LT(top.y(), 80);
    EXPECT_GE(banner->width(), shell->window().width() - 2);
    const QImage picture = shell->window().grab().toImage();
    QDir().mkpath(QStringLiteral(VELORIN_ARTIFACTS));
    picture.save(QStringLiteral(VELORIN_ARTIFACTS "/save-banner.png"));
    // Probes 4 pixels from the right edge and 3 below the banner's top, away from its text and
    // button, so the strip's own colour is read.
    const QColor probe = picture.pixelColor(picture.width() - 4, top.y() + 3);
    EXPECT_GT(probe.red(), 150);
    EXPECT_LT(probe.green(), 110) << "the strip is red";

    // Still failing: the retry keeps it up.
    auto* retry = banner->findChild<QPushButton*>(QStringLiteral("retrySave"));
    ASSERT_NE(retry, nullptr);
    // The folder is still armed, so this retry fails too.
    retry->click();
    EXPECT_TRUE(banner->isVisible());

    folder.disarm();
    retry->click();
    EXPECT_FALSE(banner->isVisible());
    // A hidden banner alone would not prove a save, so the file is read as well.
    EXPECT_NE(rig.model.readFile().find("Verloren?"), std::string::npos);
}

TEST_F(SaveProblemTest, QuittingAsksAfterAFailedSaveAndTriesAgain) {
    shell->quit();
    EXPECT_EQ(quits, 1) << "saved: quits at once";
    EXPECT_EQ(openQuestion(), nullptr);

    failedEdit("Ungespeichert");
    shell->quit();
    QMessageBox* box = openQuestion();
    ASSERT_NE(box, nullptr);
    // Still the 1 from the first quit: the second one waits for the answer.
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(box->text().contains(QString::fromUtf8("Beim Beenden gehen sie verloren"))) << box->text().toStdString();
    shell->quit();  // asked again meanwhile: still one question
    // Esc answers the cancelling button: back to the window, nothing thrown away.
    QTest::keyClick(box, Qt::Key_Escape);
    settle();
    EXPECT_EQ(openQuestion(), nullptr);
    EXPECT_EQ(quits, 1) << "Esc never throws the changes away";

    shell->quit();
    box = openQuestion();
    ASSERT_NE(box, nullptr);
    click(*box, QStringLiteral("Abbrechen"));
    settle();
    EXPECT_EQ(openQuestion(), nullptr);
    EXPECT_EQ(quits, 1);

    shell->quit();
    box = openQuestion();
    ASSERT_NE(box, nullptr);
    // The retry closes this box and a new one opens. The old pointer must not be used after
    // settle, so the box is looked up again.
    click(*box, QStringLiteral("Erneut versuchen"));  // still failing: asks again
    settle();
    box = openQuestion();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(quits, 1);

    folder.disarm();
    click(*box, QStringLiteral("Erneut versuchen"));
    settle();
    EXPECT_EQ(openQuestion(), nullptr);
    // One for the quit at the start and one for this successful retry; the three attempts between
    // them added nothing.
    EXPECT_EQ(quits, 2);
    EXPECT_NE(rig.model.readFile().find("Ungespeichert"), std::string::npos);
}

TEST_F(SaveProblemTest, QuitAnywayQuitsWithTheSaveStillFailing) {
    failedEdit("Egal");
    shell->quit();
    QMessageBox* box = openQuestion();
    ASSERT_NE(box, nullptr);
    click(*box, QStringLiteral("Trotzdem beenden"));
    settle();
    EXPECT_EQ(quits, 1);
    // The edit is given up on purpose, and the file still holds the state before it.
    EXPECT_EQ(rig.model.readFile().find("Egal"), std::string::npos);
}

}  // namespace
}  // namespace velorin::test
