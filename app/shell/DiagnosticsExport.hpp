#pragma once
// "Diagnose speichern …": asks, lets the user choose the file, gathers the
// report at that moment and writes it as a whole or not at all. The write
// runs off the main thread; a failure is shown as an alert, success stays
// silent.
#include <functional>
#include <optional>

#include <QString>

class QObject;

namespace velorin {

class DialogService;
class GraphModel;
class LoginItemService;
class UpdateChecker;

// Writes `text` as UTF-8 to `path` atomically; the error text, or none.
// Any thread.
std::optional<QString> writeReportFile(const QString& path, const QString& text);

struct DiagnosticsExport {
    DialogService& dialogs;
    GraphModel& model;
    UpdateChecker& updater;
    LoginItemService& loginItem;

    // Main thread; returns at once. `finished` (may be empty) runs on the
    // main thread once the export has ended, with or without a file.
    void run(std::function<void()> finished = {});
};

}  // namespace velorin
