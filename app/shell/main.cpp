// Velorin's entry: one instance per user and data folder, then the shell
// with its model, window, tray item and menus. "--autostart" (written into
// the autostart entry) starts without showing the window.
#include <cstdio>
#include <utility>

#include <QApplication>
#include <QTimer>

#include "app/model/DocumentFile.hpp"
#include "app/shell/AppShell.hpp"
#include "app/shell/DesktopLanguage.hpp"
#include "app/shell/LoginItem.hpp"
#include "app/shell/QuitOnSignal.hpp"
#include "app/shell/SingleInstance.hpp"
#include "app/shell/StartChecks.hpp"
#include "app/shell/StartRefusal.hpp"
#include "app/editor/EditorWindow.hpp"
#include "platform/hal/pipewire/SystemChoice.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velorin"));
    QApplication::setOrganizationName(QStringLiteral("Velorin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velorin"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velorin"));
    // Qt's dialogs and key names in German beside the program's German texts.
    const auto qtTexts = velorin::installQtTranslations(QLocale::system());
    const bool autostart = QApplication::arguments().contains(QString::fromLatin1(velorin::XdgAutostart::kAutostartFlag));
    velorin::QuitOnSignal quitOnSignal;

    // Two processes must never write the same document; a start that cannot
    // have its own writable folder says why and does not run.
    const QString dataFolder = velorin::DocumentFile::dataDirectory();
    if (const auto refusal = velorin::dataFolderRefusal(dataFolder)) return velorin::refuseStart(*refusal);
    velorin::SingleInstance instance(dataFolder);
    const velorin::SingleInstance::Outcome outcome = instance.acquire();
    if (outcome == velorin::SingleInstance::Outcome::forwarded) return 0;
    if (const auto refusal = velorin::instanceRefusal(outcome, dataFolder)) return velorin::refuseStart(*refusal);

    // The session's PipeWire server when one answers, the simulated system
    // otherwise; the choice is made once, before the engine first asks.
    hal::installDefaultSystem();
    velorin::ModelServices services;
    services.audioSystemName = hal::systemDisplayName();
    services.realTimeScheduling = [] { return hal::installedSystemRealTime(); };
    velorin::AppShell shell({autostart}, std::move(services));
    QObject::connect(&instance, &velorin::SingleInstance::showRequested, &shell, &velorin::AppShell::openWindow);
    shell.start();

    // For the start test: a picture of the window once it is up, written by
    // the program itself (no screen-capture tool needed).
    const QString grabPath = qEnvironmentVariable("VELORIN_WINDOW_GRAB");
    if (!grabPath.isEmpty()) {
        QTimer::singleShot(1500, &shell, [&shell, grabPath] { shell.window().grab().save(grabPath, "PNG"); });
    }
    return QApplication::exec();
}
