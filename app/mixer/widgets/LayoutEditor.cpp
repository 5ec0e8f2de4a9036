/*
 * Fills a pop-up's controls from the active layout and writes each user edit straight back to the
 * model. refresh() takes over the active layout's id, then the name, the compact box and the card
 * boxes; it runs on two model signals and before each showing. The edit handlers address the
 * layout through that stored id and do nothing while there is none. They listen to signals that Qt
 * emits for user input alone, so a refresh is not mistaken for an edit.
 */
#include "app/mixer/widgets/LayoutEditor.hpp"

#include <algorithm>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/PlainText.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/mixer/widgets/CardLook.hpp"
#include "app/mixer/widgets/LayoutEdits.hpp"
#include "app/mixer/widgets/MixerPaint.hpp"
#include "app/model/GraphModel.hpp"

namespace velorin {

namespace {
QFrame* line(QWidget* parent) {
    auto* l = new QFrame(parent);
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Plain);
    return l;
}
}  // namespace

// Qt::Popup makes this a window of its own: the parent still owns it, but move() takes screen
// coordinates.
LayoutEditor::LayoutEditor(GraphModel& model, QWidget* parent) : QFrame(parent, Qt::Popup), model_(model) {
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(300);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    name_ = new QLineEdit(this);
    name_->setPlaceholderText(tr("Name"));
    column->addWidget(name_);
    // textEdited, unlike textChanged, stays silent on setText(), so refresh() cannot rename the
    // layout.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (layout_) renameMixerLayout(model_, *layout_, text.toStdString());
    });
    // Return and leaving the field end the burst: its save is written now.
    connect(name_, &QLineEdit::returnPressed, this, [this] { model_.flushPendingSave(); });

    compact_ = new QCheckBox(tr("Kompakt: Fader untereinander"), this);
    column->addWidget(compact_);
    // clicked comes from the user alone; setChecked() would emit toggled.
    connect(compact_, &QCheckBox::clicked, this, [this](bool on) {
        if (layout_) setMixerLayoutCompact(model_, *layout_, on);
    });
    column->addWidget(line(this));

    auto* caption = new QLabel(tr("Fader auswählen").toUpper(), this);
    caption->setFont(mixerpaint::font(mixerpaint::kCaption, QFont::DemiBold));
    QPalette p = caption->palette();
    p.setColor(QPalette::WindowText, standardColor(StandardColor::secondary, Theme::isDark()));
    caption->setPalette(p);
    column->addWidget(caption);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(260);
    // Created without a parent because setWidget() below takes ownership. Its layout must be set
    // before that call, or the scroll area would not show the content.
    cards_ = new QWidget();
    cardsLayout_ = new QVBoxLayout(cards_);
    cardsLayout_->setContentsMargins(0, 0, 0, 0);
    cardsLayout_->setSpacing(4);
    scroll->setWidget(cards_);
    column->addWidget(scroll);
    column->addWidget(line(this));

    delete_ = new QPushButton(Icons::icon(QStringLiteral("trash"), standardColor(StandardColor::red, Theme::isDark())),
                              tr("Ansicht löschen"), this);
    QPalette red = delete_->palette();
    red.setColor(QPalette::ButtonText, standardColor(StandardColor::red, Theme::isDark()));
    delete_->setPalette(red);
    column->addWidget(delete_, 0, Qt::AlignLeft);
    connect(delete_, &QPushButton::clicked, this, [this] {
        if (layout_) model_.deleteMixerLayout(*layout_);
    });

    connect(&model_, &GraphModel::graphChanged, this, &LayoutEditor::refresh);
    connect(&model_, &GraphModel::positionsChanged, this, &LayoutEditor::refresh);
    // Sets layout_ and the card boxes before the first click can arrive.
    refresh();
}

// The refresh comes first because adjustSize() measures the current content. The pop-up's top left
// corner goes to the anchor's bottom left, in screen coordinates.
void LayoutEditor::popUp(QWidget& anchor) {
    refresh();
    adjustSize();
    move(anchor.mapToGlobal(QPoint(0, anchor.height())));
    show();
    name_->setFocus();
}

// Covers every way of closing, also a click outside, so a rename still waiting for its delayed
// save is written.
void LayoutEditor::hideEvent(QHideEvent* event) {
    model_.flushPendingSave();
    QFrame::hideEvent(event);
}

std::vector<QCheckBox*> LayoutEditor::cardToggles() const {
    std::vector<QCheckBox*> out;
    for (const auto& [id, box] : toggles_) out.push_back(box);
    return out;
}

// With no active layout the id is cleared and the whole pop-up disabled; the controls keep their
// old contents until a layout is active again.
void LayoutEditor::refresh() {
    const auto layout = model_.activeLayout();
    layout_ = layout ? std::optional(layout->id) : std::nullopt;
    setEnabled(layout.has_value());
    if (!layout) return;
    const QString name = QString::fromStdString(layout->name);
    // setText() moves the cursor to the end, so it must not run while the field already holds the
    // model's name, as it does during typing.
    if (name_->text() != name) {
        QSignalBlocker quiet(name_);
        name_->setText(name);
    }
    {
        QSignalBlocker quiet(compact_);
        compact_->setChecked(layout->compact);
    }
    // Must come before the loop below, since it may replace the boxes in toggles_.
    rebuildCards();
    for (const auto& [id, box] : toggles_) {
        QSignalBlocker quiet(box);
        box->setChecked(std::find(layout->nodeIDs.begin(), layout->nodeIDs.end(), id) != layout->nodeIDs.end());
    }
}

// Works in two steps: collect the cards, then replace the boxes only if an id, a name or the order
// differs from listed_. The ticks are left to refresh().
void LayoutEditor::rebuildCards() {
    // The list never depends on the layout: every card the mixer shows without one.
    std::vector<std::pair<ostrel::NodeID, std::string>> listed;
    std::vector<ostrel::AudioNode> cards;
    for (const bool inputs : {true, false})
        for (const auto& card : model_.mixerNodes(inputs, std::nullopt, false)) {
            listed.emplace_back(card.id, card.name);
            cards.push_back(card);
        }
    if (listed == listed_) return;
    listed_ = listed;
    // Deleted later, not at once: if the model signals a change during a box's own click, the
    // sender must outlive its signal.
    for (auto& [id, box] : toggles_) box->deleteLater();
    toggles_.clear();
    const QColor label = standardColor(StandardColor::label, Theme::isDark());
    for (const auto& card : cards) {
        auto* box = new QCheckBox(menuEntryText(QString::fromStdString(card.name)), cards_);
        box->setIcon(Icons::icon(cardSymbol(card), label));
        // Captured by value, because the card belongs to a local list that is gone when the click
        // comes.
        const ostrel::NodeID id = card.id;
        connect(box, &QCheckBox::clicked, this, [this, id] {
            if (layout_) model_.toggleLayoutNode(id, *layout_);
        });
        cardsLayout_->addWidget(box);
        toggles_.emplace_back(card.id, box);
    }
}

}  // namespace velorin
