/*
 * Builds the main window around the graph view and links its toolbar, shortcuts and dialogs to the
 * model. User actions call the model, and the model's change signals come back to redraw the
 * toolbar or raise a dialog. Each kind of dialog has a flag that is set while it is up and cleared
 * in its answer. The model holds a pointer to the window's undo registrar and is told whether the
 * window can be seen; the destructor takes both back.
 */
#include "app/editor/EditorWindow.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QAction>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include "app/editor/GraphView.hpp"
#include "app/editor/SaveBanner.hpp"
#include "app/editor/ViewModeSwitch.hpp"
#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/model/DialogService.hpp"
#include "app/model/GraphModel.hpp"
#include "app/services/UpdateChecker.hpp"
#include "app/services/UpdateSheet.hpp"

namespace velorin {

namespace {

// The lookup context is "GraphView", not this class's name; translations filed under another
// context are not found and the German text appears.
QString windowText(const char* source) { return QCoreApplication::translate("GraphView", source); }

}  // namespace

EditorWindow::EditorWindow(GraphModel& model, DialogService& dialogs, UpdateChecker* updater, QWidget* parent)
    : EditorWindow(model, dialogs, updater, nullptr, nullptr, parent) {}

// registrar_ is built from undoStack_, and members are initialised in the order the class declares
// them, so undoStack_ must stay declared before it.
EditorWindow::EditorWindow(GraphModel& model, DialogService& dialogs, UpdateChecker* updater, QWidget* inspector,
                           QWidget* mixer, QWidget* parent)
    : QMainWindow(parent),
      model_(model),
      dialogs_(dialogs),
      undoStack_(new QUndoStack(this)),
      registrar_(undoStack_, this),
      appearance_(new AppearanceWatcher(this)) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Velorin"));
    resize(defaultWidth, defaultHeight);
    setMinimumSize(minimumWidth, minimumHeight);
    // The save banner sits above the panels while a save fails.
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SaveBanner(model_, content));
    view_ = new GraphView(model_, inspector, mixer, content);
    // Stretch 1 gives the view all height the banner above does not take.
    column->addWidget(view_, 1);
    setCentralWidget(content);
    // Has to come before refreshToolbar(), which dereferences grid_ and engine_.
    buildToolbar();

    // The model gets a pointer to a member of this window, valid until the destructor detaches it.
    model_.attachUndoRegistrar(&registrar_);
    auto* undo = new QAction(windowText("Widerrufen"), this);
    undo->setShortcut(QKeySequence::Undo);
    connect(undo, &QAction::triggered, this, [this] { model_.undo(); });
    auto* redo = new QAction(windowText("Wiederholen"), this);
    redo->setShortcut(QKeySequence::Redo);
    connect(redo, &QAction::triggered, this, [this] { model_.redo(); });
    // Neither action sits in a menu or the toolbar; a shortcut works only once its action belongs
    // to a widget, here the window.
    addAction(undo);
    addAction(redo);

    connect(&model_, &GraphModel::feedbackMessageChanged, this, &EditorWindow::showFeedbackAlert);
    connect(&model_, &GraphModel::driverMessageChanged, this, &EditorWindow::showDriverAlert);
    connect(&model_, &GraphModel::showInstallConfirmChanged, this, &EditorWindow::askInstall);
    connect(&model_, &GraphModel::snapToGridChanged, this, &EditorWindow::refreshToolbar);
    connect(&model_, &GraphModel::engineRunningChanged, this, &EditorWindow::refreshToolbar);
    connect(appearance_, &AppearanceWatcher::changed, this, &EditorWindow::refreshLook);
    if (updater) UpdateSheet::presentFor(*updater, this);
    // buildToolbar() leaves the actions without icons; this call gives them their first ones.
    refreshToolbar();
    // Messages the model raised before the window existed.
    showFeedbackAlert();
    showDriverAlert();
    askInstall();
    // Made hidden (the program starts in the tray, or the window comes later).
    reportSeen();
}

// Runs while registrar_ still exists, since members are destroyed after this body; without it the
// model would keep a dangling registrar and a dead window as viewer.
EditorWindow::~EditorWindow() {
    model_.forgetViewer(this);
    model_.attachUndoRegistrar(nullptr);
}

// Qt counts a minimised window as visible, so both conditions are needed.
void EditorWindow::reportSeen() { model_.setViewerSeen(this, isVisible() && !isMinimized()); }

void EditorWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    reportSeen();
}

void EditorWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    reportSeen();
}

void EditorWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Minimising and restoring arrive as a window state change, which the show and hide handlers
    // alone may not cover.
    if (event->type() == QEvent::WindowStateChange) reportSeen();
}

QUndoStack& EditorWindow::undoStack() const { return *undoStack_; }

void EditorWindow::buildToolbar() {
    toolbar_ = addToolBar(windowText("Werkzeuge"));
    toolbar_->setObjectName(QStringLiteral("toolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar_->setIconSize(QSize(18, 18));

    // Keeps the symbol's name as a property, so that refreshToolbar() can draw each icon again in
    // another tint. The text doubles as object name, the key for toolbarAction().
    const auto addAction = [this](const QString& text, const char* symbol, auto slot) {
        QAction* action = toolbar_->addAction(text);
        action->setObjectName(text);
        action->setProperty("symbol", QString::fromLatin1(symbol));
        action->setToolTip(text);
        connect(action, &QAction::triggered, this, slot);
        iconActions_ << action;
        return action;
    };

    // Two equal expanding spacers centre the switch in the room the buttons leave, not in the
    // window.
    auto* leading = new QWidget(toolbar_);
    leading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar_->addWidget(leading);
    switch_ = new ViewModeSwitch(model_, toolbar_);
    toolbar_->addWidget(switch_);
    auto* trailing = new QWidget(toolbar_);
    trailing->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar_->addWidget(trailing);

    // Hangs on triggered, which a user's click emits but setChecked() does not, so
    // refreshToolbar() cannot start a snap.
    grid_ = addAction(windowText("Am Raster ausrichten"), "grid", [this](bool on) { setSnapToGrid(on); });
    grid_->setCheckable(true);
    addAction(windowText("Palette ein-/ausblenden"), "sidebar.left",
              [this] { model_.setShowPalette(!model_.showPalette()); });
    addAction(windowText("Inspektor ein-/ausblenden"), "sidebar.right",
              [this] { model_.setShowInspector(!model_.showInspector()); });
    toolbar_->addSeparator();
    addAction(windowText("Verkleinern"), "minus.magnifyingglass", [this] { model_.zoomOut(); });
    // The request is a count: 3 becomes 4, then 5, so a repeated press is still a new value.
    addAction(windowText("Alles einpassen"), "viewfinder", [this] { model_.setFitToken(model_.fitToken() + 1); });
    addAction(windowText("Vergrößern"), "plus.magnifyingglass", [this] { model_.zoomIn(); });
    toolbar_->addSeparator();
    engine_ = addAction(windowText("Engine starten"), "play.fill", [this] { toggleEngine(); });
    // Replaces the text as key, because this action's text switches between start and stop.
    engine_->setObjectName(QStringLiteral("engine"));
}

// Keys are the translated texts given at creation, or "engine"; an unknown key yields null.
QAction* EditorWindow::toolbarAction(const QString& key) const {
    for (QAction* action : iconActions_)
        if (action->objectName() == key) return action;
    return nullptr;
}

void EditorWindow::refreshToolbar() {
    const bool running = model_.engineRunning();
    engine_->setText(running ? windowText("Engine stoppen") : windowText("Engine starten"));
    engine_->setToolTip(engine_->text());
    engine_->setProperty("symbol", running ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"));
    {
        // Copies the model's value into the button without sending toggled, as this is no choice
        // by the user.
        const QSignalBlocker block(grid_);
        grid_->setChecked(model_.snapToGrid());
    }
    // The tint depends on the appearance, so all icons are made anew; the engine's symbol has to
    // be set before this loop.
    const QColor tint = standardColor(StandardColor::label, Theme::isDark());
    for (QAction* action : iconActions_) action->setIcon(Icons::icon(action->property("symbol").toString(), tint));
}

void EditorWindow::setSnapToGrid(bool on) {
    model_.setSnapToGrid(on);
    // Switching on moves the existing cards and saves the result; switching off leaves them where
    // they are.
    if (on) {
        model_.snapAllToGrid();
        model_.save();
    }
    refreshToolbar();
}

void EditorWindow::toggleEngine() {
    if (model_.engineRunning())
        model_.stop();
    else
        model_.start();
}

void EditorWindow::showFeedbackAlert() {
    const auto& message = model_.feedbackMessage();
    if (!message || feedbackShown_) return;
    // Set before the call, so that an answer given within alert() is not overwritten. Closing
    // clears the flag first and then the message; a change signal from that comes back here and
    // ends at the empty message.
    feedbackShown_ = true;
    dialogs_.alert(windowText("Rückkopplung erkannt"), *message, [this] {
        feedbackShown_ = false;
        model_.setFeedbackMessage(std::nullopt);
    });
}

// Works like the feedback alert but with its own flag, so one kind does not hold back the other.
void EditorWindow::showDriverAlert() {
    const auto& message = model_.driverMessage();
    if (!message || driverShown_) return;
    driverShown_ = true;
    dialogs_.alert(windowText("Audiotreiber"), *message, [this] {
        driverShown_ = false;
        model_.setDriverMessage(std::nullopt);
    });
}

// Raised by the model's flag, whoever set it, such as the banner's button. The answer is an index
// into the button list: 0 installs, 1 cancels. Flag and question are withdrawn before the install
// starts, so a later request can ask again.
void EditorWindow::askInstall() {
    if (!model_.showInstallConfirm() || askShown_) return;
    askShown_ = true;
    const QString install = windowText("Installieren …");
    dialogs_.ask(windowText("Virtuellen Audiotreiber installieren?"),
                 windowText("Velorin bringt einen virtuellen Audiotreiber mit, damit Programme die Kanäle als Ein- "
                            "und Ausgänge sehen. Das System fragt nach deinem Administrator-Passwort. Der Ton setzt "
                            "dabei für einen Moment aus."),
                 {install, windowText("Abbrechen")}, [this](int button) {
                     askShown_ = false;
                     model_.setShowInstallConfirm(false);
                     // The model refuses a second run while one works.
                     if (button == 0) model_.installDriver();
                 });
}

// The toolbar icons carry the tint they were made with and must be replaced, while the switch just
// needs a repaint.
void EditorWindow::refreshLook() {
    refreshToolbar();
    switch_->update();
    view_->refreshLook();
}

}  // namespace velorin
