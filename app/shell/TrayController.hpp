#pragma once
// The tray item: a picture that follows the engine within a second, a left
// click that opens the window, and a menu, rebuilt each time it opens, with
// the window, the engine state and switch, the update check and quit.
#include <functional>
#include <optional>

#include <QAction>
#include <QObject>
#include <QPointer>

class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace velorin {

class GraphModel;
class UpdateChecker;

class TrayController final : public QObject {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> openWindow;
        std::function<void()> quit;
    };

    TrayController(GraphModel& model, UpdateChecker& updater, Actions actions, QObject* parent = nullptr);
    ~TrayController() override;

    QSystemTrayIcon& item() const { return *item_; }
    QMenu& menu() const { return *menu_; }
    // The engine state the picture shows; none before the first picture.
    std::optional<bool> showsRunning() const { return showsRunning_; }

    // Sets the picture when the engine state differs from the one shown.
    void refreshIcon();
    // Fills the menu anew for the engine state now.
    void rebuildMenu();
    // The engine line and the start/stop entry for the engine state now;
    // runs whenever that state changes.
    void refreshEngineEntries();
    void openWindow();
    void toggleEngine();
    void checkUpdates();
    // The picture in the colour of the current appearance.
    void refreshLook();

private:
    GraphModel& model_;
    UpdateChecker& updater_;
    Actions actions_;
    QSystemTrayIcon* item_;
    QMenu* menu_;
    QTimer* timer_;
    std::optional<bool> showsRunning_;
    QPointer<QAction> engineState_;
    QPointer<QAction> engineToggle_;
};

}  // namespace velorin
