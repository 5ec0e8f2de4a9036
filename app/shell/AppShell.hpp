#pragma once
// The running program's parts and their wiring: the one model, the update
// checker, the main window (hidden on close and shown again), the settings
// window, the tray item, the menus, start at login, the activation-policy
// rule and the quit sequence. Everything lives as long as the program and is
// made at once, independent of the window, so a start at login without a
// window still restarts the engine and shows the tray item.
#include <functional>
#include <memory>

#include <QObject>
#include <QUrl>

#include "app/model/ModelServices.hpp"
#include "app/model/gui/WidgetDialogService.hpp"
#include "app/services/UpdateChecker.hpp"
#include "app/shell/ActivationPolicy.hpp"
#include "app/shell/LoginItem.hpp"

class QTimer;

namespace velorin {

class DialogService;
class EditorWindow;
class GraphModel;
class SettingsWindow;
class TrayController;

class AppShell final : public QObject {
    Q_OBJECT

public:
    struct Options {
        bool autostart = false;  // started at login: no window until asked for
        // Unset: the desktop's tray and the application's quit.
        std::function<bool()> trayAvailable;
        std::function<void()> quit;
    };

    // Needs the application object. `updater` null: the build's own checker.
    explicit AppShell(Options options, ModelServices services = {}, std::unique_ptr<UpdateChecker> updater = nullptr,
                      QObject* parent = nullptr);
    ~AppShell() override;

    // The main window with its panels: the patch editor, the inspector, the
    // mixer and the effects bar (without the menus).
    static std::unique_ptr<EditorWindow> makeMainWindow(GraphModel& model, DialogService& dialogs,
                                                        UpdateChecker* updater);

    // Shows the window (unless started at login) and starts the update checks.
    void start();

    GraphModel& model() const { return *model_; }
    UpdateChecker& updater() const { return *updater_; }
    EditorWindow& window() const { return *window_; }
    TrayController& tray() const { return *tray_; }
    SettingsWindow& settingsWindow();
    const ActivationPolicyBackend& activationPolicy() const { return policy_; }

    void openWindow();
    void openSettings();
    void saveDiagnostics();
    // Ends the event loop; the quit sequence runs on the way out. After a
    // failed save it asks first (try again, quit anyway).
    void quit();
    // The icon rule, now.
    void updateActivationPolicy();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startUpdateChecks();
    void windowClosed(QObject* window);
    bool anyMainWindowVisible() const;
    static void openURL(const QUrl& url);

    Options options_;
    WidgetDialogService dialogs_;
    std::unique_ptr<GraphModel> model_;
    std::unique_ptr<UpdateChecker> updater_;
    XdgAutostart loginItem_;
    RememberedActivationPolicy policy_;
    std::unique_ptr<EditorWindow> window_;
    std::unique_ptr<SettingsWindow> settings_;
    std::unique_ptr<TrayController> tray_;
    bool shutDown_ = false;
    bool quitAsking_ = false;
};

}  // namespace velorin
