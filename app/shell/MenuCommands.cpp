/*
 * Fills a menu bar with three menus and connects their entries to the model, the update checker or
 * a callback from MenuActions. addMenuCommands() builds each entry through command(), which sets
 * title, name, shortcuts and handler in one step; menuCommand() later finds an entry by that name.
 * The handlers keep plain pointers to the model and the checker, so both must outlive the menus.
 */
#include "app/shell/MenuCommands.hpp"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include "app/model/GraphModel.hpp"
#include "app/services/UpdateChecker.hpp"
#include "app/shell/ShellLinks.hpp"

namespace velorin {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("MenuCommands", text); }

template <typename Slot>
QAction* command(QMenu* menu, const char* title, QList<QKeySequence> keys, Slot slot) {
    QAction* action = menu->addAction(tr(title));
    // The name keeps the source title even when the shown text is translated, so menuCommand()
    // works in whichever language runs.
    action->setObjectName(QString::fromUtf8(title));
    action->setShortcuts(keys);
    // The menu is the context object, so the connection ends when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, menu, slot);
    return action;
}

}  // namespace

void addMenuCommands(QMenuBar& bar, GraphModel& model, UpdateChecker& updater, MenuActions actions) {
    GraphModel* m = &model;
    UpdateChecker* u = &updater;
    // One copy of the callbacks is shared by the handlers and lives until the last of them is
    // gone. A callback may be empty, which is why the handlers test it before the call.
    auto shared = std::make_shared<MenuActions>(std::move(actions));

    QMenu* file = bar.addMenu(tr("&Datei"));
    command(file, "Setup exportieren …", {QKeySequence(QStringLiteral("Ctrl+Shift+E"))}, [m] { m->exportSetup(); });
    command(file, "Setup importieren …", {QKeySequence(QStringLiteral("Ctrl+Shift+I"))}, [m] { m->importSetup(); });
    file->addSeparator();
    // The desktop's own key for settings, where it has one, besides Ctrl+,.
    QList<QKeySequence> settingsKeys{QKeySequence(QStringLiteral("Ctrl+,"))};
    // The contains() test keeps a key from being listed twice where the desktop's own key is the
    // same.
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Preferences))
        if (!settingsKeys.contains(key)) settingsKeys << key;
    command(file, "Einstellungen …", settingsKeys,
            [shared] {
                if (shared->openSettings) shared->openSettings();
            });
    file->addSeparator();
    command(file, "Beenden", {QKeySequence(QStringLiteral("Ctrl+Q"))}, [shared] {
        if (shared->quit) shared->quit();
    });

    QMenu* view = bar.addMenu(tr("&Ansicht"));
    command(view, "Verkabelung", {QKeySequence(QStringLiteral("Ctrl+1"))}, [m] { m->setViewMode(ViewMode::wiring); });
    command(view, "Mischpult", {QKeySequence(QStringLiteral("Ctrl+2"))}, [m] { m->setViewMode(ViewMode::mixer); });
    view->addSeparator();
    // The current state is read when the entry is chosen, so the toggle also follows changes made
    // elsewhere.
    command(view, "Palette ein-/ausblenden", {QKeySequence(QStringLiteral("Ctrl+Alt+1"))},
            [m] { m->setShowPalette(!m->showPalette()); });
    command(view, "Inspektor ein-/ausblenden", {QKeySequence(QStringLiteral("Ctrl+Alt+2"))},
            [m] { m->setShowInspector(!m->showInspector()); });
    view->addSeparator();
    // "+" sits on "=" on many keyboards: both reach it.
    command(view, "Vergrößern", {QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))},
            [m] { m->zoomIn(); });
    command(view, "Verkleinern", {QKeySequence(QStringLiteral("Ctrl+-"))}, [m] { m->zoomOut(); });
    command(view, "Originalgröße", {QKeySequence(QStringLiteral("Ctrl+0"))}, [m] { m->setZoom(1); });
    // Counting up makes the token differ on each choice, 4 after 3, where a fixed value would be
    // the same the second time.
    command(view, "Alles einpassen", {QKeySequence(QStringLiteral("Ctrl+9"))},
            [m] { m->setFitToken(m->fitToken() + 1); });

    QMenu* help = bar.addMenu(tr("&Hilfe"));
    const std::pair<const char*, const QUrl*> links[] = {{"Support auf Discord", &supportURL()},
                                                         {"Webseite", &websiteURL()},
                                                         {"Impressum", &imprintURL()},
                                                         {"Datenschutz", &privacyURL()}};
    // Each handler takes its own copy of the URL, so it does not depend on this local array after
    // the function returns.
    for (const auto& [title, url] : links)
        command(help, title, {}, [shared, target = *url] {
            if (shared->openURL) shared->openURL(target);
        });
    help->addSeparator();
    command(help, "Diagnose speichern …", {}, [shared] {
        if (shared->saveDiagnostics) shared->saveDiagnostics();
    });
    help->addSeparator();
    command(help, "Nach Updates suchen …", {}, [u] { u->checkNow(); });
}

QAction* menuCommand(const QMenuBar& bar, const QString& title) {
    // The search reaches through the menus to their actions and returns the first match, so titles
    // have to be unique.
    for (QAction* action : bar.findChildren<QAction*>())
        if (action->objectName() == title) return action;
    return nullptr;
}

}  // namespace velorin
