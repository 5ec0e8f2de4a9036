#pragma once
// The dialog service on widgets: window-modal message boxes and file
// dialogs opened with open(), so the event loop keeps running while they
// are shown. The file dialogs start in the folder used last (at first the
// user's home folder), never in the program's working directory.
#include <memory>

#include <QPointer>
#include <QWidget>

#include "app/model/DialogService.hpp"

namespace velorin {

class WidgetDialogService final : public DialogService {
public:
    // `window` is the parent of every dialog; null: application-modal.
    explicit WidgetDialogService(QWidget* window = nullptr);

    void alert(const QString& title, const QString& text, Done done = {}) override;
    void ask(const QString& title, const QString& text, const QStringList& buttons, Answer answer) override;
    void chooseFileToOpen(const QString& caption, const QStringList& filters, Chosen chosen) override;
    void chooseFileToSave(const QString& caption, const QString& suggestedName, const QStringList& filters,
                          const QString& extension, Chosen chosen) override;

    // Where the next file dialog starts.
    QString startFolder() const { return *lastFolder_; }

private:
    QPointer<QWidget> window_;
    // Shared with the dialogs' callbacks, which may outlive a call.
    std::shared_ptr<QString> lastFolder_;
};

}  // namespace velorin
