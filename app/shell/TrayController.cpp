#include "app/shell/TrayController.hpp"

#include <QCoreApplication>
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

TrayController::~TrayController() { delete menu_; }

void TrayController::refreshIcon() {
    const bool running = model_.engineRunning();
    if (showsRunning_ == running) return;
    showsRunning_ = running;
    item_->setIcon(trayIcon(running, trayInk()));
}

void TrayController::refreshLook() {
    if (showsRunning_) item_->setIcon(trayIcon(*showsRunning_, trayInk()));
}

void TrayController::rebuildMenu() {
    menu_->clear();
    const bool running = model_.engineRunning();
    QAction* open = menu_->addAction(tr("Fenster öffnen"), this, &TrayController::openWindow);
    open->setObjectName(QStringLiteral("openWindow"));
    menu_->addSeparator();
    QAction* state = menu_->addAction(running ? tr("Engine läuft") : tr("Engine gestoppt"));
    state->setObjectName(QStringLiteral("engineState"));
    state->setEnabled(false);
    QAction* toggle =
        menu_->addAction(running ? tr("Engine stoppen") : tr("Engine starten"), this, &TrayController::toggleEngine);
    toggle->setObjectName(QStringLiteral("toggleEngine"));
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

void TrayController::openWindow() {
    if (actions_.openWindow) actions_.openWindow();
}

void TrayController::toggleEngine() {
    if (model_.engineRunning())
        model_.stop();
    else
        model_.start();
}

void TrayController::checkUpdates() { updater_.checkNow(); }

}  // namespace velorin
