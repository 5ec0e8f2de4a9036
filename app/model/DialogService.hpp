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
    // The index of the button chosen. The last button is the cancelling one:
    // Esc and the window's close button answer with its index.
    using Answer = std::function<void(int button)>;
    using Chosen = std::function<void(std::optional<QString> path)>;

    virtual ~DialogService() = default;

    // Main thread. Shows a message with one button; `done` (may be empty)
    // runs when it is closed.
    virtual void alert(const QString& title, const QString& text, Done done = {}) = 0;
    // Main thread. Offers `buttons` (the first is the default, the last
    // cancels); `answer` runs once, however the question is closed.
    virtual void ask(const QString& title, const QString& text, const QStringList& buttons, Answer answer) = 0;
    // Main thread. `filters` in QFileDialog form ("Velorin-Setup (*.velorin)").
    // The panels start in the folder used last, or the user's home folder.
    virtual void chooseFileToOpen(const QString& caption, const QStringList& filters, Chosen chosen) = 0;
    // The chosen path always ends in "." + `extension` (added when the
    // user typed another or none), so an existing file of that name is the
    // one the panel asks about replacing.
    virtual void chooseFileToSave(const QString& caption, const QString& suggestedName, const QStringList& filters,
                                  const QString& extension, Chosen chosen) = 0;
};

// `path` as a save panel hands it back: unchanged when its name ends in
// "." + `extension` (in any case), else with that added. An empty
// extension leaves every path alone.
QString withFileExtension(const QString& path, const QString& extension);

}  // namespace velorin
