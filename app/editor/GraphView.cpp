/*
 * Lays out the palette, the middle column and the inspector in one row and keeps their visibility
 * in step with the model. Three model signals lead to updatePanels, which reads the current flags
 * afresh rather than taking them from the signal. Canvas and mixer share a stacked widget, so
 * switching views keeps both alive. The effects bar sits below that stack in the same column and
 * therefore stays through a switch.
 */
#include "app/editor/GraphView.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/editor/CanvasView.hpp"
#include "app/editor/DriverBanner.hpp"
#include "app/editor/PaletteView.hpp"
#include "app/editor/Placeholders.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/model/GraphModel.hpp"

namespace velorin {

namespace {
QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedWidth(1);
    // The line is nothing but its background, filled from the palette's Window colour that
    // refreshLook sets.
    line->setAutoFillBackground(true);
    return line;
}
}  // namespace

GraphView::GraphView(GraphModel& model, QWidget* inspector, QWidget* mixer, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    palette_ = new PaletteView(model_, this);
    paletteDivider_ = divider(this);
    centre_ = new QWidget(this);
    auto* centreColumn = new QVBoxLayout(centre_);
    centreColumn->setContentsMargins(0, 0, 0, 0);
    centreColumn->setSpacing(0);
    middle_ = new QStackedWidget(centre_);
    centreColumn->addWidget(middle_, 1);
    canvas_ = new CanvasView(model_, middle_);
    // A panel passed in gets a new parent when it is added to the stack or the row, and is then
    // deleted with this view.
    mixer_ = mixer ? mixer : makeMixerPlaceholder(middle_);
    middle_->addWidget(canvas_);
    middle_->addWidget(mixer_);
    inspectorDivider_ = divider(this);
    inspector_ = inspector ? inspector : makeInspectorPlaceholder(this);
    inspector_->setFixedWidth(inspectorWidth);
    row->addWidget(palette_);
    row->addWidget(paletteDivider_);
    row->addWidget(centre_, 1);
    row->addWidget(inspectorDivider_);
    row->addWidget(inspector_);
    connect(&model_, &GraphModel::viewModeChanged, this, &GraphView::updatePanels);
    connect(&model_, &GraphModel::showPaletteChanged, this, &GraphView::updatePanels);
    connect(&model_, &GraphModel::showInspectorChanged, this, &GraphView::updatePanels);
    // Runs once by hand because the signals report only later changes; it needs all the panels
    // above to exist.
    updatePanels();
    refreshLook();
}

QWidget* GraphView::middle() const { return middle_->currentWidget(); }

void GraphView::setEffectsBar(QWidget* bar) {
    // Without this check, docking the current bar again would schedule it for deletion and then
    // keep using it.
    if (bar == effectsBar_) return;
    // Deletion is deferred to the event loop, so a bar may be replaced from within one of its own
    // handlers.
    if (effectsBar_) effectsBar_->deleteLater();
    effectsBar_ = bar;
    if (bar) centre_->layout()->addWidget(bar);
}

void GraphView::updatePanels() {
    const bool wiring = model_.viewMode() == ViewMode::wiring;
    // The mixer owns the window's width: no palette in the mixer view,
    // whatever the palette flag says.
    const bool palette = wiring && model_.showPalette();
    palette_->setVisible(palette);
    paletteDivider_->setVisible(palette);
    middle_->setCurrentWidget(wiring ? static_cast<QWidget*>(canvas_) : mixer_);
    inspector_->setVisible(model_.showInspector());
    inspectorDivider_->setVisible(model_.showInspector());
}

void GraphView::refreshLook() {
    QPalette linePalette = QWidget::palette();
    QColor line = Theme::primary(Theme::isDark());
    line.setAlphaF(0.15);
    linePalette.setColor(QPalette::Window, line);
    paletteDivider_->setPalette(linePalette);
    inspectorDivider_->setPalette(linePalette);
    palette_->refreshLook();
    canvas_->refreshLook();
    // The mixer carries a driver notice of its own.
    for (DriverBanner* banner : mixer_->findChildren<DriverBanner*>()) banner->refresh();
}

}  // namespace velorin
