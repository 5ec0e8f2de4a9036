/*
 * Shows message boxes and file dialogs that report through callbacks instead of blocking the
 * caller. Each call builds a dialog that deletes itself on closing, connects its finished signal
 * and then opens it, so the method returns before the user has answered. File dialogs share
 * prepare and one remembered folder, which an accepted choice updates for the next dialog.
 */
#include "app/model/gui/WidgetDialogService.hpp"

#include <memory>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace velorin {
namespace {

// A save dialog that puts the extension on the typed name before it
// accepts, so that the question about replacing a file asks about the
// file that will be written.
class SaveDialog final : public QFileDialog {
public:
    SaveDialog(QWidget* parent, const QString& caption, QString extension)
        : QFileDialog(parent, caption), extension_(std::move(extension)) {}

    void accept() override {
        const QStringList files = selectedFiles();
        // A directory is left alone, since accepting one may mean entering it; an extension would
        // turn it into a different name.
        if (files.size() == 1 && !QFileInfo(files.first()).isDir()) {
            const QString fixed = withFileExtension(files.first(), extension_);
            // The corrected name must be in the dialog before the base accept() runs, because that
            // is where the check for an existing file takes place.
            if (fixed != files.first()) selectFile(fixed);
        }
        QFileDialog::accept();
    }

private:
    QString extension_;
};

// The folder is held by shared pointer and captured in the handler, so it stays valid even if the
// dialog outlives the service.
void prepare(QFileDialog* dialog, const QStringList& filters, const std::shared_ptr<QString>& lastFolder,
             DialogService::Chosen chosen, const QString& extension = {}) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setNameFilters(filters);
    dialog->setDirectory(*lastFolder);
    auto answer = std::make_shared<DialogService::Chosen>(std::move(chosen));
    // The dialog is also the context object, so the connection ends with it. The raw pointer in
    // the lambda is therefore valid whenever the handler runs.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer, lastFolder, extension](int result) {
        const QStringList files = dialog->selectedFiles();
        // Stays empty on cancel, in which case the callback still runs, with no path, and the
        // remembered folder is unchanged.
        std::optional<QString> path;
        if (result == QDialog::Accepted && !files.isEmpty()) {
            path = withFileExtension(files.first(), extension);
            *lastFolder = QFileInfo(*path).absolutePath();
        }
        if (*answer) (*answer)(path);
    });
}

}  // namespace

// Dialogs start in the home folder until a first file is accepted.
WidgetDialogService::WidgetDialogService(QWidget* window)
    : window_(window), lastFolder_(std::make_shared<QString>(QDir::homePath())) {}

void WidgetDialogService::alert(const QString& title, const QString& text, Done done) {
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the box in any way emits finished, so done runs for the OK button, Esc and the close
    // button alike.
    QObject::connect(box, &QMessageBox::finished, box, [done = std::move(done)](int) {
        if (done) done();
    });
    box->open();
}

// Answers with an index into buttons, whatever order the platform lays them out in. For three
// buttons, 0 and 1 accept and 2 cancels; a single button accepts, and closing the box also answers
// 0.
void WidgetDialogService::ask(const QString& title, const QString& text, const QStringList& buttons, Answer answer) {
    auto* box = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::NoButton, window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    std::vector<QAbstractButton*> added;
    for (int i = 0; i < buttons.size(); ++i) {
        // The last button cancels: it takes Esc and the window's close button.
        const bool cancels = i == buttons.size() - 1 && buttons.size() > 1;
        QPushButton* button = box->addButton(buttons[i], cancels ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        // The first button takes Enter, so callers should put the main choice first and the
        // cancelling one last.
        if (i == 0) box->setDefaultButton(button);
        if (cancels) box->setEscapeButton(button);
        added.push_back(button);
    }
    QObject::connect(box, &QMessageBox::finished, box, [box, added, answer = std::move(answer)](int) {
        // Closed by the window's button, the box has no clicked button yet:
        // that is the cancel answer too.
        int chosen = int(added.size()) - 1;
        // The clicked button is matched by pointer because the signal's integer is not a usable
        // index for custom buttons.
        for (std::size_t i = 0; i < added.size(); ++i)
            if (box->clickedButton() == added[i]) chosen = int(i);
        if (answer) answer(chosen);
    });
    // Opened only after the buttons and the handler are in place; open() is window-modal and
    // returns immediately.
    box->open();
}

void WidgetDialogService::chooseFileToOpen(const QString& caption, const QStringList& filters, Chosen chosen) {
    auto* dialog = new QFileDialog(window_, caption);
    prepare(dialog, filters, lastFolder_, std::move(chosen));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Limits the choice to one existing file, so the first entry prepare reads is the whole
    // selection.
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->open();
}

void WidgetDialogService::chooseFileToSave(const QString& caption, const QString& suggestedName,
                                           const QStringList& filters, const QString& extension, Chosen chosen) {
    auto* dialog = new SaveDialog(window_, caption, extension);
    prepare(dialog, filters, lastFolder_, std::move(chosen), extension);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(extension);
    // Comes after prepare has set the folder, so that a bare suggested name is offered in the
    // remembered folder.
    dialog->selectFile(suggestedName);
    dialog->open();
}

}  // namespace velorin
