#pragma once
// The main window's menus: "Datei" (setup export and import, settings,
// quit), "Ansicht" (views, panels, zoom) and "Hilfe" (the maker's pages,
// the diagnostics export and the update check). Every command is always
// enabled and acts on the one model or update checker.
#include <functional>

#include <QUrl>

class QAction;
class QMenuBar;

namespace velorin {

class GraphModel;
class UpdateChecker;

struct MenuActions {
    std::function<void()> openSettings;
    std::function<void()> saveDiagnostics;
    std::function<void()> quit;
    std::function<void(const QUrl&)> openURL;
};

// Adds the menus to `bar`. Each action's object name is its German title.
void addMenuCommands(QMenuBar& bar, GraphModel& model, UpdateChecker& updater, MenuActions actions);

// The action of `bar` with that title, or null.
QAction* menuCommand(const QMenuBar& bar, const QString& title);

}  // namespace velorin
