#include "app/shell/AppShell.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QMenuBar>
#include <QPointer>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/editor/DriverBanner.hpp"
#include "app/editor/EditorWindow.hpp"
#include "app/editor/GraphView.hpp"
#include "app/editor/logic/Theme.hpp"
// InspectorView.hpp needs the pane type complete.
#include "app/inspector/InspectorPane.hpp"
#include "app/inspector/InspectorView.hpp"
#include "app/mixer/widgets/EffectsBar.hpp"
#include "app/mixer/widgets/MixerView.hpp"
#include "app/model/AppSettings.hpp"
#include "app/model/GraphModel.hpp"
#include "app/services/UpdateChecker.hpp"
#include "app/shell/DiagnosticsExport.hpp"
#include "app/shell/MenuCommands.hpp"
#include "app/shell/QuitSequence.hpp"
#include "app/shell/SettingsWindow.hpp"
#include "app/shell/TrayController.hpp"

// The icons live in this static library: their registration must be called
// for, or the linker leaves it out.
static void registerShellResources() { Q_INIT_RESOURCE(shell); }

namespace velorin {

namespace {

constexpr int kPolicyDelayMs = 250;

ModelServices withDialogs(ModelServices services, DialogService& dialogs) {
    if (!services.dialogs) services.dialogs = &dialogs;
    return services;
}

}  // namespace

AppShell::AppShell(Options options, ModelServices services, std::unique_ptr<UpdateChecker> updater, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      model_(std::make_unique<GraphModel>(withDialogs(std::move(services), dialogs_))),
      updater_(updater ? std::move(updater) : std::make_unique<UpdateChecker>()),
      loginItem_(XdgAutostart::forCurrentUser()) {
    registerShellResources();
    // Closing the window hides it; the program goes on in the tray. Without
    // a tray, closing the last window quits (see windowClosed).
    QApplication::setQuitOnLastWindowClosed(false);

    window_ = makeMainWindow(*model_, dialogs_, updater_.get());
    window_->setWindowIcon(QIcon::fromTheme(QStringLiteral("velorin"), QIcon(QStringLiteral(":/velorin/velorin.svg"))));
    window_->installEventFilter(this);
    MenuActions menu;
    menu.openSettings = [this] { openSettings(); };
    menu.saveDiagnostics = [this] { saveDiagnostics(); };
    menu.quit = [this] { quit(); };
    menu.openURL = &AppShell::openURL;
    addMenuCommands(*window_->menuBar(), *model_, *updater_, std::move(menu));

    tray_ = std::make_unique<TrayController>(*model_, *updater_,
                                             TrayController::Actions{[this] { openWindow(); }, [this] { quit(); }});
    auto* appearance = new AppearanceWatcher(this);
    connect(appearance, &AppearanceWatcher::changed, tray_.get(), &TrayController::refreshLook);

    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (shutDown_) return;
        shutDown_ = true;
        prepareShutdown(*model_);
    });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { saveForSessionEnd(*model_); });
}

AppShell::~AppShell() {
    if (!shutDown_) prepareShutdown(*model_);
    // The windows use the model: they go first.
    tray_.reset();
    settings_.reset();
    window_.reset();
}

std::unique_ptr<EditorWindow> AppShell::makeMainWindow(GraphModel& model, DialogService& dialogs,
                                                       UpdateChecker* updater) {
    auto* mixer = new MixerView(model);
    // The mixer's own copy of the driver notice; made inside the mixer so it
    // never shows as a window of its own.
    mixer->setBanner(new DriverBanner(model, mixer));
    auto window = std::make_unique<EditorWindow>(model, dialogs, updater, new InspectorView(model), mixer);
    window->graphView().setEffectsBar(new EffectsBar(model));
    return window;
}

void AppShell::start() {
    tray_->item().show();
    if (!options_.autostart) openWindow();
    startUpdateChecks();
}

void AppShell::startUpdateChecks() {
    // Once per run: the first automatic check after a short wait, then every six hours.
    if (updater_->timer()) return;
    updater_->checkAfterLaunch();
    auto* timer = new QTimer(updater_.get());
    timer->setInterval(UpdateChecker::kAutomaticIntervalSeconds * 1000);
    QPointer<UpdateChecker> checker(updater_.get());
    connect(timer, &QTimer::timeout, updater_.get(), [checker] { UpdateChecker::scheduledCheck(checker); });
    timer->start();
    updater_->setTimer(timer);
}

SettingsWindow& AppShell::settingsWindow() {
    if (!settings_) {
        SettingsWindow::Actions actions;
        actions.saveDiagnostics = [this] { saveDiagnostics(); };
        actions.activationPolicyChanged = [this] { updateActivationPolicy(); };
        actions.openURL = &AppShell::openURL;
        settings_ = std::make_unique<SettingsWindow>(*model_, *updater_, loginItem_, std::move(actions));
        settings_->installEventFilter(this);
        // Quitting works from this window too; closing it is the desktop's key.
        auto* quitAction = new QAction(settings_.get());
        quitAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
        connect(quitAction, &QAction::triggered, this, &AppShell::quit);
        settings_->addAction(quitAction);
        auto* closeAction = new QAction(settings_.get());
        closeAction->setShortcuts(QKeySequence::Close);
        connect(closeAction, &QAction::triggered, settings_.get(), &QWidget::close);
        settings_->addAction(closeAction);
    }
    return *settings_;
}

void AppShell::openWindow() {
    policy_.set(ActivationPolicy::regular);
    if (window_->isMinimized()) window_->showNormal();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void AppShell::openSettings() {
    SettingsWindow& settings = settingsWindow();
    settings.show();
    settings.raise();
    settings.activateWindow();
}

void AppShell::saveDiagnostics() { DiagnosticsExport{dialogs_, *model_, *updater_, loginItem_}.run(); }

void AppShell::quit() {
    // One question at a time, however often quit is asked for meanwhile.
    if (quitAsking_) return;
    quitAsking_ = true;
    auto end = [this] {
        quitAsking_ = false;
        if (options_.quit)
            options_.quit();
        else
            QCoreApplication::quit();
    };
    DialogService* dialogs = model_->dialogs();
    if (!dialogs) return end();
    quitWhenSaved(*model_, *dialogs, end, [this] { quitAsking_ = false; });
}

void AppShell::openURL(const QUrl& url) { QDesktopServices::openUrl(url); }

bool AppShell::anyMainWindowVisible() const {
    return window_->isVisible() || (settings_ && settings_->isVisible());
}

void AppShell::updateActivationPolicy() {
    velorin::updateActivationPolicy(policy_, anyMainWindowVisible(),
                                    model_->settings().flag(AppSettings::Flag::hideDockWhenClosed));
}

bool AppShell::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close) {
        // After the close has been handled (the window is hidden by then).
        QPointer<QObject> window(watched);
        QTimer::singleShot(0, this, [this, window] { windowClosed(window); });
    }
    return QObject::eventFilter(watched, event);
}

void AppShell::windowClosed(QObject* window) {
    if (!window) return;
    QTimer::singleShot(kPolicyDelayMs, this, [this] { updateActivationPolicy(); });
    // Nothing would bring a hidden window back without the tray.
    const bool tray = options_.trayAvailable ? options_.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
    if (!tray && !anyMainWindowVisible()) quit();
}

}  // namespace velorin
