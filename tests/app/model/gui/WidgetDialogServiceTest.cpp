// The widget dialog service: its dialogs open without a nested event loop,
// report the button or file chosen, answer Esc and the close button with
// the cancelling button, start in the home or the last folder and give a
// saved file its extension.
#include "app/model/gui/WidgetDialogService.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using velorin::WidgetDialogService;

namespace {

// Finds the first visible top-level widget of the wanted type, or null. The service hands out no
// pointer to its dialogs, so the tests reach them this way. The visibility check matters because a
// closed dialog can stay in the list until it is deleted.
template <class T>
T* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) return d;
    return nullptr;
}

TEST(WidgetDialogService, AlertReturnsAtOnceAndReportsItsClose) {
    WidgetDialogService dialogs;
    bool done = false;
    dialogs.alert("Titel", "Text", [&] { done = true; });
    auto* box = openDialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString("Text"));
    EXPECT_FALSE(done) << "nothing waits for the user";
    // The click runs the callback before it returns, so the result can be checked without
    // processing events.
    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(done);
}

TEST(WidgetDialogService, AskReportsTheButtonByIndex) {
    WidgetDialogService dialogs;
    // Starts at -2, which is no button index, so a callback that never runs cannot look like an
    // answer.
    int answer = -2;
    dialogs.ask("Titel", "Frage", {"Ersetzen", "Hinzufügen", "Abbrechen"}, [&](int b) { answer = b; });
    auto* box = openDialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->buttons().size(), 3);
    EXPECT_EQ(box->defaultButton()->text(), QString("Ersetzen"));
    // The button is looked up by its text because the reported index refers to the list passed to
    // ask, where Hinzufügen is entry 1, and not to the order of buttons().
    for (QAbstractButton* b : box->buttons())
        if (b->text() == QString::fromUtf8("Hinzufügen")) b->click();
    EXPECT_EQ(answer, 1);
}

// Runs the same question through both ways of dismissing it, with a fresh service for each. Both
// must end in the ordinary callback with index 1, the position of Abbrechen, so a caller needs no
// separate path for a dismissed question.
TEST(WidgetDialogService, EscAndTheCloseButtonAnswerWithTheCancellingButton) {
    const struct {
        const char* how;
        std::function<void(QMessageBox*)> dismiss;
    } ways[] = {
        {"Esc", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }},
        {"close button", [](QMessageBox* box) { box->close(); }},
    };
    for (const auto& way : ways) {
        WidgetDialogService dialogs;
        int answer = -2;
        // Counts the calls, since one dismissal could be reported twice, once as a button click
        // and once as the dialog closing.
        int answers = 0;
        dialogs.ask("Titel", "Frage", {"Speichern", "Abbrechen"}, [&](int b) {
            answer = b;
            ++answers;
        });
        auto* box = openDialog<QMessageBox>();
        ASSERT_NE(box, nullptr) << way.how;
        // QMessageBox ignores Esc when it has no escape button, so the button must be known before
        // the dismissal is tried.
        ASSERT_NE(box->escapeButton(), nullptr) << way.how;
        EXPECT_EQ(box->escapeButton()->text(), QString("Abbrechen")) << way.how;
        EXPECT_EQ(box->buttonRole(box->escapeButton()), QMessageBox::RejectRole) << way.how;
        way.dismiss(box);
        // Lets queued events run first, so that a late second answer would still be counted.
        QApplication::processEvents();
        EXPECT_EQ(answers, 1) << way.how;
        EXPECT_EQ(answer, 1) << way.how;
        EXPECT_EQ(openDialog<QMessageBox>(), nullptr) << way.how << ": the question is gone";
    }
}

TEST(WidgetDialogService, CancelledFilePanelChoosesNothing) {
    WidgetDialogService dialogs;
    bool called = false;
    // Starts with a value so that the final nullopt can only come from the callback.
    std::optional<QString> chosen = QString("x");
    dialogs.chooseFileToSave("Sichern", "Mein Setup.velorin", {"Velorin-Setup (*.velorin)"}, "velorin",
                             [&](std::optional<QString> path) {
                                 called = true;
                                 chosen = path;
                             });
    auto* panel = openDialog<QFileDialog>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    panel->reject();
    EXPECT_TRUE(called);
    EXPECT_EQ(chosen, std::nullopt);
}

// Types `name` into an open save panel and presses Return.
void typeAndAccept(QFileDialog* panel, const QString& name) {
    // The object name belongs to the line edit in Qt's own file dialog; a native panel offers no
    // such child. A failed ASSERT leaves only this helper, not the test that called it, and
    // requires the helper to return void.
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    field->setText(name);
    QTest::keyClick(field, Qt::Key_Return);
}

// Follows the start folder through one service: home before any file was chosen, then the folder
// of the saved file. The saving and the opening panel share that memory, so a save decides where
// the next open begins.
TEST(WidgetDialogService, PanelsStartAtHomeThenInTheFolderUsedLast) {
    QTemporaryDir elsewhere, chosenFolder;
    const QString before = QDir::currentPath();
    // Started from a terminal in some folder: that folder is not where the panels open.
    QDir::setCurrent(elsewhere.path());
    WidgetDialogService dialogs;
    EXPECT_EQ(dialogs.startFolder(), QDir::homePath());

    std::optional<QString> saved;
    dialogs.chooseFileToSave("Sichern", "Mein Setup.velorin", {"Velorin-Setup (*.velorin)"}, "velorin",
                             [&](std::optional<QString> path) { saved = path; });
    auto* panel = openDialog<QFileDialog>();
    ASSERT_NE(panel, nullptr);
    // Canonical paths are compared because home and temporary folders can be reached through
    // symbolic links, which would make equal folders differ as text.
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(QDir::homePath()).canonicalPath());
    // Moves the panel as a user would; accepting a file there is what makes the service remember
    // the folder.
    panel->setDirectory(chosenFolder.path());
    typeAndAccept(panel, QStringLiteral("Studio"));
    QApplication::processEvents();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(QFileInfo(*saved).fileName(), QStringLiteral("Studio.velorin")) << "the extension is always there";

    QFile(chosenFolder.filePath(QStringLiteral("Live.velorin"))).open(QIODevice::WriteOnly);
    std::optional<QString> opened;
    dialogs.chooseFileToOpen("Öffnen", {"Velorin-Setup (*.velorin)", "JSON (*.json)"},
                             [&](std::optional<QString> path) { opened = path; });
    panel = openDialog<QFileDialog>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(chosenFolder.path()).canonicalPath());
    // The first filter in the list is the one preselected.
    EXPECT_EQ(panel->selectedNameFilter(), QStringLiteral("Velorin-Setup (*.velorin)"));
    panel->reject();
    // The working directory belongs to the whole process, and the temporary folder it points to is
    // deleted when the test returns, so the old one is restored.
    QDir::setCurrent(before);
}

TEST(WidgetDialogService, SavePanelAsksAboutReplacingTheFileWithItsExtension) {
    QTemporaryDir folder;
    {
        // The inner scope closes the file, leaving an empty one on disk before the panel opens.
        QFile existing(folder.filePath(QStringLiteral("Bericht.alt.txt")));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    WidgetDialogService dialogs;
    std::optional<QString> saved;
    // Kept apart from the path so that a callback that never ran can be told from one that
    // reported a cancelled panel.
    bool called = false;
    dialogs.chooseFileToSave("Diagnose speichern", "Velorin-Diagnose.txt", {"Textdatei (*.txt)"}, "txt",
                             [&](std::optional<QString> path) {
                                 called = true;
                                 saved = path;
                             });
    auto* panel = openDialog<QFileDialog>();
    ASSERT_NE(panel, nullptr);
    panel->setDirectory(folder.path());
    // The replace question is a nested modal box: answer it when it shows.
    bool asked = false;
    // Must be scheduled before the name is typed, because the key press does not return until the
    // nested box is answered. The timer then fires inside that wait and clicks Yes. If no box
    // appears within 20 seconds, asked stays false and the test fails instead of hanging here.
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitFor([&] { return openDialog<QMessageBox>() != nullptr; }, 20000);
        if (auto* box = openDialog<QMessageBox>()) {
            asked = box->text().contains(QStringLiteral("Bericht.alt.txt"));
            box->button(QMessageBox::Yes)->click();
        }
    });
    // A name with a dot of its own: the panel's default suffix would not be added.
    typeAndAccept(panel, QStringLiteral("Bericht.alt"));
    QApplication::processEvents();
    EXPECT_TRUE(asked) << "typed without the extension, the existing file is still the one asked about";
    ASSERT_TRUE(called);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(QFileInfo(*saved).fileName(), QStringLiteral("Bericht.alt.txt"));
}

// The comparison ignores case, so Studio.VELORIN stays as it is. A different extension is kept and
// extended, giving Studio.json.velorin, and a trailing dot is not doubled. A file called just
// .velorin counts as a name without an extension and gets one added.
TEST(WithFileExtension, AddsTheExtensionUnlessTheNameEndsInIt) {
    const struct {
        const char* path;
        const char* extension;
        const char* out;
    } cases[] = {
        {"/home/a/Studio", "velorin", "/home/a/Studio.velorin"},
        {"/home/a/Studio.velorin", "velorin", "/home/a/Studio.velorin"},
        {"/home/a/Studio.VELORIN", "velorin", "/home/a/Studio.VELORIN"},
        {"/home/a/Studio.json", "velorin", "/home/a/Studio.json.velorin"},
        {"/home/a/Studio.", "velorin", "/home/a/Studio.velorin"},
        {"/home/a/.velorin", "velorin", "/home/a/.velorin.velorin"},
        {"/home/a/Bericht", "txt", "/home/a/Bericht.txt"},
        {"/home/a/Bericht", "", "/home/a/Bericht"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velorin::withFileExtension(QString::fromUtf8(c.path), QString::fromUtf8(c.extension)),
                  QString::fromUtf8(c.out))
            << c.path;
}

}  // namespace
