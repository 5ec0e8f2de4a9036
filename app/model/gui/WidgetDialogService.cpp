#include "app/model/gui/WidgetDialogService.hpp"

#include <memory>

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace velorin {
namespace {

QFileDialog* fileDialog(QWidget* parent, const QString& caption, const QStringList& filters,
                        DialogService::Chosen chosen) {
    auto* dialog = new QFileDialog(parent, caption);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setNameFilters(filters);
    auto answer = std::make_shared<DialogService::Chosen>(std::move(chosen));
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
        const QStringList files = dialog->selectedFiles();
        if (*answer) (*answer)(result == QDialog::Accepted && !files.isEmpty() ? std::optional(files.first())
                                                                               : std::nullopt);
    });
    return dialog;
}

}  // namespace

void WidgetDialogService::alert(const QString& title, const QString& text, Done done) {
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [done = std::move(done)](int) {
        if (done) done();
    });
    box->open();
}

void WidgetDialogService::ask(const QString& title, const QString& text, const QStringList& buttons, Answer answer) {
    auto* box = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::NoButton, window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    std::vector<QAbstractButton*> added;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* button = box->addButton(buttons[i], QMessageBox::AcceptRole);
        if (i == 0) box->setDefaultButton(button);
        added.push_back(button);
    }
    QObject::connect(box, &QMessageBox::finished, box, [box, added, answer = std::move(answer)](int) {
        int chosen = -1;
        for (std::size_t i = 0; i < added.size(); ++i)
            if (box->clickedButton() == added[i]) chosen = int(i);
        if (answer) answer(chosen);
    });
    box->open();
}

void WidgetDialogService::chooseFileToOpen(const QString& caption, const QStringList& filters, Chosen chosen) {
    QFileDialog* dialog = fileDialog(window_, caption, filters, std::move(chosen));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->open();
}

void WidgetDialogService::chooseFileToSave(const QString& caption, const QString& suggestedName,
                                           const QStringList& filters, Chosen chosen) {
    QFileDialog* dialog = fileDialog(window_, caption, filters, std::move(chosen));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->selectFile(suggestedName);
    dialog->open();
}

}  // namespace velorin
