/*
 * Builds the settings form once in the constructor and afterwards refreshes its widgets in place.
 * Stored flags come from the model's settings, the driver state from its installer, version data
 * from the update checker and the login state from the login service. User input goes the other
 * way: click handlers write a flag or call the object in charge, and the refresh methods bring the
 * form back in line after a signal, on showing the window or on a change of the application
 * palette. The refresh methods use the widgets without null checks, so every build method has to
 * run before the first refresh.
 */
#include "app/shell/SettingsWindow.hpp"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/model/AppSettings.hpp"
#include "app/model/GraphModel.hpp"
#include "app/services/UpdateChecker.hpp"
#include "app/shell/LoginItem.hpp"
#include "app/shell/ShellLinks.hpp"

namespace velorin {

namespace {

// Serves the free functions of this file. Inside the SettingsWindow methods the name tr finds the
// static member that Q_OBJECT declares instead.
QString tr(const char* text) { return QCoreApplication::translate("SettingsWindow", text); }

// Plain text keeps Qt from guessing at markup: a version or error text that holds "<b>" shows
// those characters. Wrapping is needed because the form never scrolls sideways.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Explanations under a control: a size smaller, in the secondary colour.
QLabel* caption(const QString& text, QWidget* parent) {
    // The size is taken from the label's own font, so captions keep their proportion to the
    // desktop font: 10 pt becomes 8.5 pt. The colour is not set here; refreshLook() and
    // refreshDebugRows() do that, as it depends on the theme.
    QLabel* label = plainLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    return label;
}

// Changes a copy of the label's current palette, so the other colour roles stay as they are. The
// colour is then fixed on this label and has to be set again when the theme changes.
void setTextColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QString driverStateText(DriverInstaller::State state) {
    switch (state) {
    case DriverInstaller::State::notInstalled: return tr("Nicht installiert");
    case DriverInstaller::State::upToDate: return tr("Installiert");
    case DriverInstaller::State::updateAvailable: return tr("Update verfügbar");
    case DriverInstaller::State::bundleMissing: return tr("Im Programmpaket nicht enthalten");
    }
    // Reached only for a value outside the enumerators. With no default case in the switch, a
    // compiler can warn when a new state is not handled.
    return {};
}

}  // namespace

// The model, the updater and the login service are kept as references and must outlive the window.
// Each of the actions may be left empty, because the handlers test them before the call.
SettingsWindow::SettingsWindow(GraphModel& model, UpdateChecker& updater, LoginItemService& loginItem,
                               Actions actions, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model), updater_(updater), loginItem_(loginItem),
      actions_(std::move(actions)) {
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(tr("Einstellungen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A small screen may be lower than the form: it scrolls.
    auto* scroll = new QScrollArea(this);
    // The form takes the width of the viewport, which lets the labels wrap instead of being cut
    // off while the horizontal bar is switched off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* form = new QWidget(scroll);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(10, 12, 10, 12);
    column->setSpacing(12);
    // A braced list is evaluated from left to right, so the sections are built and stacked in this
    // order. Each build method must have given its box a layout, since box->layout() is used
    // without a check.
    for (QGroupBox* box : {buildRouting(), buildDriver(), buildStart(), buildUpdates(), buildHelp()}) {
        box->layout()->setContentsMargins(10, 8, 10, 8);
        column->addWidget(box);
    }
    // The stretch takes the spare height, so the boxes stay at their natural size at the top.
    column->addStretch(1);
    scroll->setWidget(form);
    outer->addWidget(scroll);

    // The toggle starts on only for an enabled entry.
    loginToggle_->setChecked(initialLaunchAtLogin(loginItem_));
    // This also fixes the window's size, so the height is right before the window is first shown.
    refreshFlags();
    refreshDriver();
    refreshDebugRows();
    refreshLook();

    // Both installer signals lead to the same method, because status text, button and enabled
    // state are derived together from state() and isWorking().
    DriverInstaller& installer = model_.installer();
    connect(&installer, &DriverInstaller::stateChanged, this, &SettingsWindow::refreshDriver);
    connect(&installer, &DriverInstaller::isWorkingChanged, this, &SettingsWindow::refreshDriver);
    // The loop variable has one type for the whole list, so a further signal fits in only when its
    // signature equals that of the others.
    for (auto signal : {&UpdateChecker::apiLatestChanged, &UpdateChecker::apiProblemChanged,
                        &UpdateChecker::appcastLatestChanged, &UpdateChecker::appcastProblemChanged,
                        &UpdateChecker::updaterProblemChanged})
        connect(&updater_, signal, this, &SettingsWindow::refreshDebugRows);
}

// Finds a box by the object name that newSection() gave it, which is the translated title. The
// result is null when no section has that title.
QGroupBox* SettingsWindow::section(const QString& title) const {
    return findChild<QGroupBox*>(title);
}

QGroupBox* SettingsWindow::newSection(const QString& title) {
    auto* box = new QGroupBox(this);
    // The title is shown as it is: "&" is no mnemonic here.
    box->setTitle(QString(title).replace(u'&', QStringLiteral("&&")));
    // The name keeps the title unescaped, so section() is asked for "Hilfe & Support" although the
    // box was given "Hilfe && Support" as its title.
    box->setObjectName(title);
    return box;
}

QGroupBox* SettingsWindow::buildRouting() {
    auto* box = newSection(tr("Routing"));
    auto* layout = new QVBoxLayout(box);
    // This check box and the others listen to clicked, not toggled: setChecked() in refreshFlags()
    // emits no clicked, so showing a stored or default value never writes it back.
    allowFeedback_ = new QCheckBox(tr("Rückkopplungen erlauben"), box);
    // The model reads the setting at every new cable.
    connect(allowFeedback_, &QCheckBox::clicked, this,
            [this](bool on) { model_.settings().setFlag(AppSettings::Flag::allowFeedback, on); });
    layout->addWidget(allowFeedback_);
    auto* note = caption(tr("Standardmäßig warnt Velorin bei Kabeln, die einen Kreis bilden (z. B. A → B → A), "
                                  "und setzt sie nicht. Das Ausschalten der Prüfung kann zu lautem Pfeifen führen."),
                               box);
    // Labels in this list get the secondary colour from refreshLook(). A new explanation that is
    // not added here keeps the normal text colour.
    captions_ << note;
    layout->addWidget(note);
    return box;
}

QGroupBox* SettingsWindow::buildDriver() {
    driverSection_ = newSection(tr("Audiotreiber"));
    auto* layout = new QFormLayout(driverSection_);
    // Status and button start without text; refreshDriver() fills in both, and the constructor
    // calls it once all sections exist.
    driverStatus_ = plainLabel(QString(), driverSection_);
    driverStatus_->setObjectName(QStringLiteral("driverStatus"));
    layout->addRow(tr("Status"), driverStatus_);
    driverButton_ = new QPushButton(driverSection_);
    driverButton_->setObjectName(QStringLiteral("driverButton"));
    connect(driverButton_, &QPushButton::clicked, this, &SettingsWindow::driverButtonClicked);
    // The stretch behind the button keeps it at its own width at the left edge instead of letting
    // it fill the row.
    auto* row = new QHBoxLayout;
    row->addWidget(driverButton_);
    row->addStretch(1);
    layout->addRow(row);
    return driverSection_;
}

QGroupBox* SettingsWindow::buildStart() {
    auto* box = newSection(tr("Start"));
    auto* layout = new QVBoxLayout(box);
    loginToggle_ = new QCheckBox(tr("Beim Anmelden automatisch starten"), box);
    loginToggle_->setObjectName(QStringLiteral("launchAtLogin"));
    // Only the user's clicks switch; the handler sets the final state itself.
    connect(loginToggle_, &QCheckBox::clicked, this, &SettingsWindow::switchLogin);
    layout->addWidget(loginToggle_);
    auto* note = caption(tr("Velorin startet dann leise mit seinem Symbol im Infobereich der Kontrollleiste und "
                                  "schaltet die Engine wieder ein, wenn sie vorher lief. Das Fenster öffnest du über "
                                  "dieses Symbol."),
                               box);
    captions_ << note;
    layout->addWidget(note);
    // Not part of captions_, because refreshLook() paints this one orange. It is hidden until a
    // switch of the toggle yields a message, so the empty label takes no room.
    loginMessage_ = caption(QString(), box);
    loginMessage_->setObjectName(QStringLiteral("loginMessage"));
    loginMessage_->hide();
    layout->addWidget(loginMessage_);
    hideDock_ = new QCheckBox(tr("Taskleisten-Symbol ausblenden, wenn das Fenster geschlossen ist"), box);
    connect(hideDock_, &QCheckBox::clicked, this, [this](bool on) {
        model_.settings().setFlag(AppSettings::Flag::hideDockWhenClosed, on);
        // Called after the flag is stored, so a callback that reads the setting sees the new
        // value.
        if (actions_.activationPolicyChanged) actions_.activationPolicyChanged();
    });
    layout->addWidget(hideDock_);
    return box;
}

QGroupBox* SettingsWindow::buildUpdates() {
    auto* box = newSection(tr("Updates"));
    auto* layout = new QVBoxLayout(box);
    checkForUpdates_ = new QCheckBox(tr("Automatisch nach Updates suchen"), box);
    connect(checkForUpdates_, &QCheckBox::clicked, this, [this](bool on) {
        model_.settings().setFlag(AppSettings::Flag::checkForUpdates, on);
        // The choice is stored as a flag and also passed on to the updater. updater() may be null;
        // then only the flag changes.
        if (SoftwareUpdater* framework = updater_.updater()) framework->setAutomaticallyChecksForUpdates(on);
    });
    layout->addWidget(checkForUpdates_);
    auto* note = caption(tr("Dafür fragt die App bei %1 nach der neuesten Version. Es werden keine Daten über "
                                  "dich oder deinen Rechner gesendet. Neue Versionen lädt und installiert Velorin nur "
                                  "nach deiner Bestätigung.")
                                   .arg(websiteName()),
                               box);
    captions_ << note;
    layout->addWidget(note);
    auto* checkNow = new QPushButton(tr("Jetzt nach Updates suchen"), box);
    // An explicit request, so it does not look at the check box for automatic checks.
    connect(checkNow, &QPushButton::clicked, this, [this] { updater_.checkNow(); });
    layout->addWidget(checkNow, 0, Qt::AlignLeft);
    showDebugInfo_ = new QCheckBox(tr("Debug-Infos anzeigen"), box);
    showDebugInfo_->setObjectName(QStringLiteral("showDebugInfo"));
    connect(showDebugInfo_, &QCheckBox::clicked, this, [this](bool on) {
        model_.settings().setFlag(AppSettings::Flag::showDebugInfo, on);
        // Fresh data is asked for only on switching the rows on. refreshFlags() then reads the
        // flag just written, shows or hides the rows and changes the window's height.
        if (on) updater_.refreshStatus();
        refreshFlags();
    });
    layout->addWidget(showDebugInfo_);

    // One parent widget for the debug rows, so a single setVisible() switches them together with
    // their row titles.
    debugRows_ = new QWidget(box);
    debugRows_->setObjectName(QStringLiteral("debugRows"));
    auto* rows = new QFormLayout(debugRows_);
    rows->setContentsMargins(0, 0, 0, 0);
    installedVersion_ = plainLabel(QString(), debugRows_);
    apiStatus_ = plainLabel(QString(), debugRows_);
    feedStatus_ = plainLabel(QString(), debugRows_);
    rows->addRow(tr("Installierte Version"), installedVersion_);
    rows->addRow(tr("Neueste Version laut Server"), apiStatus_);
    rows->addRow(tr("Update-Liste (Selbst-Update)"), feedStatus_);
    updaterProblem_ = caption(QString(), debugRows_);
    // The user can mark this text with the mouse, for example to copy it into a support request.
    updaterProblem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows->addRow(updaterProblem_);
    layout->addWidget(debugRows_);
    return box;
}

QGroupBox* SettingsWindow::buildHelp() {
    auto* box = newSection(tr("Hilfe & Support"));
    auto* layout = new QVBoxLayout(box);
    // Pointers are enough here, since the link functions return references to static objects that
    // outlive this array.
    const std::pair<const char*, const QUrl*> links[] = {{"Support auf Discord", &supportURL()},
                                                         {"Webseite", &websiteURL()},
                                                         {"Impressum", &imprintURL()},
                                                         {"Datenschutz", &privacyURL()}};
    for (const auto& [title, url] : links) {
        auto* link = new QPushButton(tr(title), box);
        // The object name is the untranslated title, so a lookup by name works in every language.
        link->setObjectName(QString::fromUtf8(title));
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(QStringLiteral("QPushButton { text-align: left; text-decoration: underline; }"));
        // The handler holds its own copy of the address, because the loop variable is gone by the
        // time of the click.
        connect(link, &QPushButton::clicked, this, [this, target = *url] {
            if (actions_.openURL) actions_.openURL(target);
        });
        layout->addWidget(link, 0, Qt::AlignLeft);
    }
    auto* diagnostics = new QPushButton(tr("Diagnose speichern …"), box);
    connect(diagnostics, &QPushButton::clicked, this, [this] {
        if (actions_.saveDiagnostics) actions_.saveDiagnostics();
    });
    layout->addWidget(diagnostics, 0, Qt::AlignLeft);
    return box;
}

// Reads the flags again at each showing, as this window listens to no signal for settings that are
// changed elsewhere.
void SettingsWindow::showEvent(QShowEvent* event) {
    refreshFlags();
    // The driver section shows the driver as it is now.
    model_.installer().refresh();
    // Called directly, so the section is right even when the installer's refresh finds no change
    // to report.
    refreshDriver();
    // Results arrive later through the updater's signals, which the constructor connected to
    // refreshDebugRows().
    if (model_.settings().flag(AppSettings::Flag::showDebugInfo)) updater_.refreshStatus();
    QWidget::showEvent(event);
}

void SettingsWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        // Setting our own label colours sends palette changes too: only the
        // application's change is followed.
        if (event->type() == QEvent::ApplicationPaletteChange) refreshLook();
    }
    QWidget::changeEvent(event);
}

// Copies the stored flags into the check boxes and sizes the window to match: 460 by 790 normally,
// 460 by 860 with the debug rows.
void SettingsWindow::refreshFlags() {
    const AppSettings& settings = model_.settings();
    allowFeedback_->setChecked(settings.flag(AppSettings::Flag::allowFeedback));
    hideDock_->setChecked(settings.flag(AppSettings::Flag::hideDockWhenClosed));
    checkForUpdates_->setChecked(settings.flag(AppSettings::Flag::checkForUpdates));
    const bool debug = settings.flag(AppSettings::Flag::showDebugInfo);
    showDebugInfo_->setChecked(debug);
    debugRows_->setVisible(debug);
    setFixedSize(kWidth, debug ? kDebugHeight : kHeight);
}

void SettingsWindow::refreshDriver() {
    const DriverInstaller& installer = model_.installer();
    const DriverInstaller::State state = installer.state();
    driverStatus_->setText(driverStateText(state));
    switch (state) {
    case DriverInstaller::State::notInstalled: driverButton_->setText(tr("Installieren …")); break;
    case DriverInstaller::State::updateAvailable: driverButton_->setText(tr("Aktualisieren …")); break;
    case DriverInstaller::State::upToDate: driverButton_->setText(tr("Treiber entfernen …")); break;
    // The button keeps its former text here, which nobody sees because it is hidden for this state
    // just below.
    case DriverInstaller::State::bundleMissing: break;
    }
    driverButton_->setVisible(state != DriverInstaller::State::bundleMissing);
    // Removal is the destructive choice.
    const QColor red = standardColor(StandardColor::red, Theme::isDark());
    // The empty style sheet matters as much as the red one: it takes the colour away again once
    // the button offers an installation.
    driverButton_->setStyleSheet(state == DriverInstaller::State::upToDate
                                     ? QStringLiteral("QPushButton { color: %1; }").arg(red.name())
                                     : QString());
    // A second install or removal cannot start while one works.
    driverSection_->setEnabled(!installer.isWorking());
}

// Acts on the installer's state at the time of the click. Installing and updating only ask the
// model to show its confirmation; removal starts from here.
void SettingsWindow::driverButtonClicked() {
    switch (model_.installer().state()) {
    case DriverInstaller::State::notInstalled:
    case DriverInstaller::State::updateAvailable: model_.setShowInstallConfirm(true); break;
    case DriverInstaller::State::upToDate:
        // The engine stops first, whatever the password prompt is answered.
        model_.stop();
        model_.uninstallDriver();
        break;
    case DriverInstaller::State::bundleMissing: break;
    }
}

// The outcome decides what the toggle shows, not the request: if the user asks for on and
// outcome.on is false, the box jumps back to off. A switch without a message also hides the
// message of an earlier attempt.
void SettingsWindow::switchLogin(bool requested) {
    const LoginToggleOutcome outcome = switchLaunchAtLogin(loginItem_, requested);
    // Setting the state does not count as a switch by the user.
    const QSignalBlocker block(loginToggle_);
    loginToggle_->setChecked(outcome.on);
    loginMessage_->setText(outcome.message.value_or(QString()));
    loginMessage_->setVisible(outcome.message.has_value());
}

void SettingsWindow::refreshDebugRows() {
    const bool dark = Theme::isDark();
    const QColor orange = standardColor(StandardColor::orange, dark);
    const QColor primary = standardColor(StandardColor::label, dark);
    // Both values are filled in by one arg() call, so a "%1" inside a version would not be
    // replaced again. Version 1.2 and build 34 give "1.2 (Build 34)".
    installedVersion_->setText(tr("%1 (Build %2)").arg(updater_.installedVersion(), updater_.installedBuild()));
    // A known version wins over a problem and is shown in the normal colour. Without one the
    // problem appears in orange, and with neither of them an orange "…" stands for an answer still
    // to come.
    const auto show = [&](QLabel* label, const std::optional<QString>& latest, const std::optional<QString>& problem) {
        label->setText(latest ? *latest : problem.value_or(QStringLiteral("…")));
        setTextColor(label, latest ? primary : orange);
    };
    show(apiStatus_, updater_.apiLatest(), updater_.apiProblem());
    show(feedStatus_, updater_.appcastLatest(), updater_.appcastProblem());
    const auto& problem = updater_.updaterProblem();
    updaterProblem_->setText(problem.value_or(QString()));
    updaterProblem_->setVisible(problem.has_value());
    setTextColor(updaterProblem_, orange);
}

// Sets again the colours that were fixed by hand and so do not follow the theme. The driver and
// debug refreshes are included because the red button and the row colours are chosen by the same
// dark flag.
void SettingsWindow::refreshLook() {
    const bool dark = Theme::isDark();
    for (QLabel* caption : captions_) setTextColor(caption, standardColor(StandardColor::secondary, dark));
    setTextColor(loginMessage_, standardColor(StandardColor::orange, dark));
    refreshDriver();
    refreshDebugRows();
}

}  // namespace velorin
