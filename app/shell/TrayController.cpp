/*
 * Keeps a tray icon and its menu in step with the engine. The icon is polled by a timer and
 * replaced only when the running state differs from the one shown, while the engine entries follow
 * the model's signal. The menu is built once at construction and again before each opening. Clicks
 * go to the model, the updater or the callbacks, which may be empty.
 */
#include "app/shell/TrayController.hpp"

#include <QCoreApplication>
#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/model/GraphModel.hpp"
#include "app/services/UpdateChecker.hpp"
#include "app/shell/TrayIcons.hpp"

namespace velorin {

TrayController::TrayController(GraphModel& model, UpdateChecker& updater, Actions actions, QObject* parent)
    : QObject(parent),
      model_(model),
      updater_(updater),
      actions_(std::move(actions)),
      item_(new QSystemTrayIcon(this)),
      menu_(new QMenu),
      timer_(new QTimer(this)) {
    item_->setToolTip(QStringLiteral("Velorin"));
    item_->setContextMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, &TrayController::rebuildMenu);
    // Some tray hosts show the menu without asking first: its engine
    // entries follow the engine themselves.
    connect(&model_, &GraphModel::engineRunningChanged, this, &TrayController::refreshEngineEntries);
    connect(item_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) openWindow();
    });
    refreshIcon();
    // The picture follows the engine within a second.
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &TrayController::refreshIcon);
    timer_->start();
    // A menu that was never opened still offers its entries to the desktop.
    rebuildMenu();
}

// The tray icon does not take ownership of its context menu, and the menu has no parent, so it is
// deleted here.
TrayController::~TrayController() { delete menu_; }

void TrayController::refreshIcon() {
    const bool running = model_.engineRunning();
    // Nothing is stored before the first call, so that call sets an icon even when the engine is
    // stopped.
    if (showsRunning_ == running) return;
    showsRunning_ = running;
    item_->setIcon(trayIcon(running, trayInk()));
}

// Draws the same state again with the current ink; refreshIcon() would return early because the
// state has not changed.
void TrayController::refreshLook() {
    if (showsRunning_) item_->setIcon(trayIcon(*showsRunning_, trayInk()));
}

void TrayController::rebuildMenu() {
    // Clearing deletes the old entries, so both engine pointers are set anew before
    // refreshEngineEntries() uses them.
    menu_->clear();
    QAction* open = menu_->addAction(tr("Fenster öffnen"), this, &TrayController::openWindow);
    open->setObjectName(QStringLiteral("openWindow"));
    menu_->addSeparator();
    engineState_ = menu_->addAction(QString());
    engineState_->setObjectName(QStringLiteral("engineState"));
    // A status line only, so it cannot be clicked.
    engineState_->setEnabled(false);
    engineToggle_ = menu_->addAction(QString(), this, &TrayController::toggleEngine);
    engineToggle_->setObjectName(QStringLiteral("toggleEngine"));
    refreshEngineEntries();
    menu_->addSeparator();
    QAction* check = menu_->addAction(tr("Nach Updates suchen …"), this, &TrayController::checkUpdates);
    check->setObjectName(QStringLiteral("checkUpdates"));
    menu_->addSeparator();
    QAction* quit = menu_->addAction(tr("Velorin beenden"), this, [this] {
        if (actions_.quit) actions_.quit();
    });
    quit->setObjectName(QStringLiteral("quit"));
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
}

void TrayController::refreshEngineEntries() {
    const bool running = model_.engineRunning();
    if (engineState_) engineState_->setText(running ? tr("Engine läuft") : tr("Engine gestoppt"));
    if (engineToggle_) engineToggle_->setText(running ? tr("Engine stoppen") : tr("Engine starten"));
}

void TrayController::openWindow() {
    if (actions_.openWindow) actions_.openWindow();
}

void TrayController::toggleEngine() {
    // Asks the model at the click instead of relying on the entry's text.
    if (model_.engineRunning())
        model_.stop();
    else
        model_.start();
}

void TrayController::checkUpdates() { updater_.checkNow(); }

}  // namespace velorin
