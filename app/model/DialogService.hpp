#pragma once
// Alerts, questions and file panels, asked for by the model and answered
// later through a callback, so that nothing waits in a nested event loop.
// The window supplies the widget implementation (app/model/gui); tests use
// RecordingDialogService, which only records.
#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

namespace velorin {

class DialogService {
public:
    using Done = std::function<void()>;
    using Answer = std::function<void(int button)>;  // -1: dismissed without a button
    using Chosen = std::function<void(std::optional<QString> path)>;

    virtual ~DialogService() = default;

    // Main thread. Shows a message with one button; `done` (may be empty)
    // runs when it is closed.
    virtual void alert(const QString& title, const QString& text, Done done = {}) = 0;
    // Main thread. Offers `buttons` (the first is the default).
    virtual void ask(const QString& title, const QString& text, const QStringList& buttons, Answer answer) = 0;
    // Main thread. `filters` in QFileDialog form ("Velorin-Setup (*.velorin)").
    virtual void chooseFileToOpen(const QString& caption, const QStringList& filters, Chosen chosen) = 0;
    virtual void chooseFileToSave(const QString& caption, const QString& suggestedName, const QStringList& filters,
                                  Chosen chosen) = 0;
};

}  // namespace velorin
