// Velorin's entry: the application object, the one application model and
// the main window. The window's content is the patch editor.
#include <QApplication>
#include <QTimer>

#include "app/editor/EditorWindow.hpp"
#include "app/editor/app/QuitOnSignal.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/gui/WidgetDialogService.hpp"
#include "app/services/UpdateChecker.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velorin"));
    QApplication::setOrganizationName(QStringLiteral("Velorin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velorin"));
    velorin::QuitOnSignal quitOnSignal;

    velorin::WidgetDialogService dialogs;
    velorin::ModelServices services;
    services.dialogs = &dialogs;
    velorin::GraphModel model(std::move(services));
    velorin::UpdateChecker updater;
    velorin::EditorWindow window(model, dialogs, &updater);
    window.show();

    // For the start test: a picture of the window once it is up, written by
    // the program itself (no screen-capture tool needed).
    const QString grabPath = qEnvironmentVariable("VELORIN_WINDOW_GRAB");
    if (!grabPath.isEmpty()) {
        QTimer::singleShot(1500, &window, [&window, grabPath] { window.grab().save(grabPath, "PNG"); });
    }

    const int status = QApplication::exec();
    model.prepareForQuit();
    return status;
}
