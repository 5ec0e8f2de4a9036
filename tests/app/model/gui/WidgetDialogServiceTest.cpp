// The widget dialog service: its dialogs open without a nested event loop
// and report the button or file chosen.
#include "app/model/gui/WidgetDialogService.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

using velorin::WidgetDialogService;

namespace {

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
    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(done);
}

TEST(WidgetDialogService, AskReportsTheButtonByIndex) {
    WidgetDialogService dialogs;
    int answer = -2;
    dialogs.ask("Titel", "Frage", {"Ersetzen", "Hinzufügen", "Abbrechen"}, [&](int b) { answer = b; });
    auto* box = openDialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->buttons().size(), 3);
    EXPECT_EQ(box->defaultButton()->text(), QString("Ersetzen"));
    for (QAbstractButton* b : box->buttons())
        if (b->text() == QString::fromUtf8("Hinzufügen")) b->click();
    EXPECT_EQ(answer, 1);
}

TEST(WidgetDialogService, CancelledFilePanelChoosesNothing) {
    WidgetDialogService dialogs;
    bool called = false;
    std::optional<QString> chosen = QString("x");
    dialogs.chooseFileToSave("Sichern", "Mein Setup.velorin", {"Velorin-Setup (*.velorin)"},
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

}  // namespace
