/*
 * Keeps one pane in a stacked layout in step with the model's selection. Four model signals lead
 * to update(), which asks choosePane() what to show and then refreshes the present pane, replaces
 * it or falls back to the guide. Replacing flushes the old pane first, and that can change the
 * model and re-enter update(), so pane_, choice_ and paneKind_ are cleared before the flush.
 */
#include "app/inspector/InspectorView.hpp"

#include <QApplication>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/inspector/CableInspector.hpp"
#include "app/inspector/FormSection.hpp"
#include "app/inspector/NodeInspector.hpp"
#include "app/inspector/SectionInspector.hpp"
#include "app/model/GraphModel.hpp"

namespace velorin {

namespace {

QWidget* makeEmptyState(QWidget* parent) {
    auto* empty = new QWidget(parent);
    auto* column = new QVBoxLayout(empty);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addStretch(1);
    const QColor tertiary = standardColor(StandardColor::tertiary, Theme::isDark());
    auto* symbol = new QLabel(empty);
    symbol->setPixmap(Icons::icon(QStringLiteral("cursorarrow.click.2"), tertiary).pixmap(34, 34));
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol);
    QLabel* title = makeSecondaryLabel(InspectorView::tr("Karte oder Kabel auswählen"), TextStyle::body, empty);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* hint = makeSecondaryLabel(
        InspectorView::tr("Kabel legen: vom blauen Ausgang rechts zu einer anderen Karte ziehen.\nEntf löscht die Auswahl."),
        TextStyle::caption, empty);
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText, tertiary);
    hint->setPalette(palette);
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    column->addStretch(1);
    return empty;
}

}  // namespace

InspectorView::InspectorView(GraphModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setFixedWidth(kWidth);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    empty_ = makeEmptyState(this);
    stack_->addWidget(empty_);
    for (auto signal : {&GraphModel::graphChanged, &GraphModel::selectionChanged, &GraphModel::selectedSectionChanged,
                        &GraphModel::selectedCableChanged})
        connect(&model_, signal, this, &InspectorView::update);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &InspectorView::flushEdits);
    update();
}

InspectorView::~InspectorView() {
    // The commit changes the model, which must not rebuild a panel that is going.
    disconnect(&model_, nullptr, this, nullptr);
    flushEdits();
}

void InspectorView::flushEdits() {
    if (pane_) pane_->flushEdits();
}

void InspectorView::update() {
    const PaneChoice next =
        choosePane(model_.selection(), model_.selectedSection(), model_.selectedCable(), model_.graph());
    int kind = -1;
    // at() throws for an unknown card, so a CardPane has to name a card that is in the graph.
    // Other choices leave kind at -1.
    if (const auto* card = std::get_if<CardPane>(&next))
        kind = static_cast<int>(model_.graph().nodes.at(card->card).kind);
    // The kind counts too, because NodeInspector picks its sections by kind in its constructor and
    // refresh() does not swap them.
    const bool keep = pane_ && sameTarget(next, choice_) && kind == paneKind_;
    if (keep) {
        choice_ = next;
        // A kept cable pane is handed the cable of the new choice, while other panes get a plain
        // refresh().
        if (auto* cable = qobject_cast<CableInspector*>(pane_.data()))
            cable->setCable(std::get<CablePane>(next).cable);
        else
            pane_->refresh();
        return;
    }
    if (!pane_ && std::holds_alternative<EmptyPane>(next)) {
        choice_ = next;
        return;
    }
    // The old pane commits a name still being typed first. That edit
    // changes the model, which re-enters update(); the panel shows the
    // guide meanwhile, so the re-entry builds the next pane itself.
    if (pane_) {
        // A guarded pointer, since the flush runs model code that may end with the pane gone; it
        // turns null then and the cleanup below is skipped.
        QPointer<InspectorPane> old = pane_;
        pane_ = nullptr;
        choice_ = EmptyPane{};
        paneKind_ = -1;
        stack_->setCurrentWidget(empty_);
        old->flushEdits();
        if (old) {
            stack_->removeWidget(old);
            old->hide();
            // Deferred, because update() may be running inside a click on this pane's own button,
            // such as the one that deletes the card.
            old->deleteLater();
        }
        // next was computed before the flush and may be out of date, so the choice is made again
        // unless the re-entry has built a pane. pane_ is null by now, so the inner call does not
        // come back to this branch.
        if (!pane_) update();
        return;
    }
    choice_ = next;
    paneKind_ = kind;
    InspectorPane* pane = nullptr;
    if (const auto* card = std::get_if<CardPane>(&next)) {
        pane = new NodeInspector(model_, card->card, this);
    } else if (const auto* section = std::get_if<SectionPane>(&next)) {
        pane = new SectionInspector(model_, section->section, this);
    } else if (const auto* cable = std::get_if<CablePane>(&next)) {
        pane = new CableInspector(model_, cable->cable, this);
    }
    if (!pane) {
        stack_->setCurrentWidget(empty_);
        return;
    }
    pane_ = pane;
    stack_->addWidget(pane);
    stack_->setCurrentWidget(pane);
}

}  // namespace velorin
