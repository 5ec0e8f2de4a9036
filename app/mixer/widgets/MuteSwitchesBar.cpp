/*
 * Shows the graph's mute switches as a scrolling row of chips, with a button to add one. refresh()
 * runs on each graph change and keeps chips_ and ids_ in step with the graph's list, so that
 * position i means the same switch in all three. Chips are reused by position, and their handlers
 * therefore hold an index and look up the id when used. Clicks toggle a switch through the model,
 * while the context menu leads to renaming or deleting.
 */
#include "app/mixer/widgets/MuteSwitchesBar.hpp"

#include <QDialog>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/PlainText.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/mixer/widgets/BarTiles.hpp"
#include "app/mixer/widgets/MixerPaint.hpp"
#include "app/mixer/widgets/SymbolLabel.hpp"
#include "app/model/GraphModel.hpp"

namespace velorin {

namespace {
// Name of the dynamic property that holds a chip's position; eventFilter() recognises chips by it.
const char kChipIndex[] = "velorinChipIndex";
}

// Collects what a chip displays. A switch without cards gets a text that explains how to assign
// one, and refresh() disables its chip.
MuteChipState muteChipState(const ostrel::AudioGraph& graph, const ostrel::MuteSwitch& muteSwitch) {
    MuteChipState state;
    state.members = int(graph.muteSwitchMembers(muteSwitch.id).size());
    state.on = graph.isMuteSwitchOn(muteSwitch.id);
    state.toolTip = state.members > 0
                        ? MuteSwitchesBar::tr("Schaltet %n Karte(n) stumm", nullptr, state.members)
                        : MuteSwitchesBar::tr("Keine Karte zugewiesen. Karte wählen und rechts unter „Stumm-Schalter“ "
                                              "ankreuzen.");
    return state;
}

// Moves both ends inwards over spaces and tabs and checks that something is left. Three blanks end
// with begin = end = 3 and are refused, while one letter between two blanks gives begin = 1, end =
// 2 and is accepted. An empty text is refused as well.
bool isUsableSwitchName(const QString& text) {
    qsizetype begin = 0, end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return end > begin;
}

MuteSwitchesBar::MuteSwitchesBar(GraphModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    const bool dark = Theme::isDark();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* separator = new QWidget(this);
    separator->setFixedSize(1, 30);
    separator->setAutoFillBackground(true);
    QPalette line = separator->palette();
    line.setColor(QPalette::Window, Theme::color(ThemeColor::hairline, dark));
    separator->setPalette(line);
    row->addWidget(separator);
    auto* title = new SymbolLabel(QStringLiteral("speaker.slash.fill"), tr("Stumm"), 12, QFont::DemiBold, this);
    title->setColor(Theme::color(ThemeColor::alert, dark));
    row->addWidget(title);

    auto* scroll = scroll_ = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    chipsHost_ = new QWidget();
    chipsHost_->setAutoFillBackground(false);
    chipsLayout_ = new QHBoxLayout(chipsHost_);
    // 6 above and below and 4 at the ends, less the room each chip keeps for its glow.
    chipsLayout_->setContentsMargins(0, 6 - MuteSwitchChip::kGlowMargin, 0, 6 - MuteSwitchChip::kGlowMargin);
    chipsLayout_->setSpacing(8 - 2 * MuteSwitchChip::kGlowMargin);
    scroll->setWidget(chipsHost_);
    chipsHost_->setAutoFillBackground(false);  // setWidget turned it on
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // 44 for the chips plus 6 above and 6 below.
    scroll->setFixedHeight(44 + 12);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(scroll, 1);

    add_ = new QPushButton(Icons::icon(QStringLiteral("plus"), standardColor(StandardColor::label, dark)), {}, this);
    add_->setToolTip(tr("Neuen Stumm-Schalter anlegen (die gewählte Karte wird gleich zugewiesen)"));
    add_->setAccessibleName(tr("Neuen Stumm-Schalter anlegen"));
    row->addWidget(add_);
    // The selection is read at the moment of the click, not when the button is made.
    connect(add_, &QPushButton::clicked, this, [this] { model_.addMuteSwitch(model_.selection()); });
    connect(&model_, &GraphModel::graphChanged, this, &MuteSwitchesBar::refresh);
    refresh();
}

void MuteSwitchesBar::refresh() {
    const auto& switches = model_.graph().muteSwitches;
    // Surplus chips go from the end, whichever switch was removed. If the first of three is
    // deleted, the third chip goes and the other two take over the names and states of the
    // remaining switches.
    while (chips_.size() > switches.size()) {
        chips_.back()->deleteLater();
        chips_.pop_back();
    }
    // Rebuilt on every pass, because a chip that stays may stand for a different switch than
    // before.
    ids_.clear();
    for (std::size_t i = 0; i < switches.size(); ++i) {
        if (i == chips_.size()) {
            auto* chip = new MuteSwitchChip(chipsHost_);
            const int index = int(i);
            connect(chip, &QAbstractButton::clicked, this, [this, index] {
                // A chip waiting for its deletion can still exist after its index has left the
                // list, so the range is checked before the lookup.
                if (index < int(ids_.size()) && chips_[index]->hasMembers()) model_.toggleMuteSwitch(ids_[index]);
            });
            // A chip without members is disabled, and a disabled widget gets
            // no context menu of its own: the bar opens it for every chip.
            chip->setProperty(kChipIndex, index);
            chip->installEventFilter(this);
            chipsLayout_->addWidget(chip);
            chip->show();  // counted in the width below at once, not after the next layout pass
            chips_.push_back(chip);
        }
        const auto state = muteChipState(model_.graph(), switches[i]);
        chips_[i]->setState(QString::fromStdString(switches[i].name), state.members, state.on);
        chips_[i]->setToolTip(state.toolTip);
        chips_[i]->setEnabled(state.members > 0);
        ids_.push_back(switches[i].id);
    }
    chipsHost_->adjustSize();
    // The chips live in their own layout, which the bar does not ask: it
    // gets their width from here. Up to three chips always show; more
    // scroll when the window is narrow.
    const int wanted = chipsHost_->sizeHint().width();
    const int chip = chips_.empty() ? 0 : chips_.front()->sizeHint().width();
    scroll_->setMaximumWidth(wanted);
    // The first chip's width serves as the measure. With chips 100 wide the strip can shrink to
    // 300, and a content narrower than that is never squeezed at all.
    scroll_->setMinimumWidth(std::min(wanted, 3 * chip));
    scroll_->updateGeometry();
    // Without chips the strip would only take room from the texts beside it.
    scroll_->setVisible(!chips_.empty());
}

// A filter sees the event before the chip does, which is why it also works for disabled chips.
// Once the index property is found the event counts as handled, even if menuFor() has no menu for
// it.
bool MuteSwitchesBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        const QVariant index = watched->property(kChipIndex);
        if (index.isValid()) {
            if (QMenu* menu = menuFor(index.toInt())) menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Returns null for an index outside the current list. The menu deletes itself when it closes, so
// the caller only has to pop it up.
QMenu* MuteSwitchesBar::menuFor(int chipIndex) {
    if (chipIndex < 0 || chipIndex >= int(ids_.size())) return nullptr;
    // The actions keep a copy of the id, since the index may mean another switch by the time one
    // is chosen.
    const ostrel::UUID id = ids_[chipIndex];
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Umbenennen …"), this, [this, id] { beginRename(id); });
    QAction* remove = menu->addAction(tr("Löschen"), this, [this, id] { model_.removeMuteSwitch(id); });
    remove->setIcon(Icons::icon(QStringLiteral("trash"), standardColor(StandardColor::red, Theme::isDark())));
    return menu;
}

// Opens the dialog and returns at once; the new name reaches the model later, through the accepted
// handler. If no switch has this id, the field starts empty.
void MuteSwitchesBar::beginRename(const ostrel::UUID& id) {
    QString current;
    for (const auto& s : model_.graph().muteSwitches)
        if (s.id == id) {
            current = QString::fromStdString(s.name);
            break;
        }
    if (dialog_) dialog_->deleteLater();
    renaming_ = id;
    dialog_ = new QDialog(this);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    dialog_->setWindowTitle(tr("Schalter umbenennen"));
    auto* form = new QFormLayout(dialog_);
    field_ = new QLineEdit(current, dialog_);
    form->addRow(tr("Name"), field_);
    auto* buttons = new QDialogButtonBox(dialog_);
    buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Abbrechen"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog_, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog_, &QDialog::reject);
    // The handler needs its own pointer, because field_ is reset when the dialog finishes and is
    // set anew by the next rename.
    QLineEdit* field = field_;
    connect(dialog_, &QDialog::accepted, this, [this, field, id] {
        // A blank name is dropped and the old one stays, though the dialog closes all the same. A
        // usable name is passed on as typed, including blanks at its ends.
        if (isUsableSwitchName(field->text())) model_.renameMuteSwitch(id, field->text().toStdString());
    });
    // Runs after OK and after cancelling alike, so renaming_ names a switch only while its dialog
    // is open.
    connect(dialog_, &QDialog::finished, this, [this] {
        renaming_.reset();
        field_ = nullptr;
    });
    // Window-modal without a nested event loop.
    dialog_->open();
}

}  // namespace velorin
