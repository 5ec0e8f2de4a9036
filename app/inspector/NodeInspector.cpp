/*
 * Shows and edits one card of the graph. The constructor builds the sections that suit the card's
 * kind and wires each control to a model call that takes the card's id; refresh() then looks the
 * card up again and writes its values into the widgets that exist. Edits go to the model first and
 * come back to the widgets through refresh(), so the model stays the one source of what is shown.
 * The kind is fixed for the life of the pane, while the banner and the mute switch toggles are
 * rebuilt when their content changes.
 */
#include "app/inspector/NodeInspector.hpp"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/PlainText.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/inspector/AppBindingEditor.hpp"
#include "app/inspector/DebouncedNameField.hpp"
#include "app/inspector/DeviceSections.hpp"
#include "app/inspector/ExperimentalBanner.hpp"
#include "app/inspector/FormButton.hpp"
#include "app/inspector/FormSection.hpp"
#include "app/inspector/ProcessorEditor.hpp"
#include "app/mixer/widgets/LevelMeters.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/palette/PaletteItem.hpp"

namespace velorin {

using ostrel::AudioNode;
using ostrel::NodeDirection;
using ostrel::NodeKind;
using S = ostrel::ProcessorSettings;

QString virtualChannelCaption(NodeDirection direction, const QString& name) {
    // Only a pure output reads as a microphone; any other direction, both included, gets the text
    // for an audio device.
    if (direction == NodeDirection::output)
        return QCoreApplication::translate(
                   "NodeInspector", "Erscheint als Mikrofon „%1“, solange die Engine läuft. Programme wählen es als Eingang.")
            .arg(name);
    return QCoreApplication::translate(
               "NodeInspector",
               "Erscheint als Audiogerät „%1“, solange die Engine läuft. Programme wählen es als Ausgang.")
        .arg(name);
}

namespace {

// The palette entry whose notice an experimental processor shows.
std::optional<std::string_view> experimentalID(const AudioNode& card) {
    // The settings are tested before they are read, so a processor card without any gets no
    // notice.
    if (card.kind != NodeKind::processor || !card.processor) return std::nullopt;
    switch (card.processor->kind()) {
        case S::Kind::highPass: return "fx.hp";
        case S::Kind::noiseReduction: return "fx.denoise";
        case S::Kind::rnnoise: return "fx.rnnoise";
        case S::Kind::echoCancellation: return "fx.aec";
        default: return std::nullopt;
    }
}

// One segment of the "Richtung" control: the chosen one in the accent
// colour, the other on the recessed track, in both appearances.
class Segment final : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    // Paints the whole button without calling the base class, so the checked state and the focus
    // ring are visible only through what is drawn here.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = Theme::isDark();
        const QColor fill = isChecked() ? standardColor(StandardColor::accent, dark) : Theme::color(ThemeColor::well, dark);
        painter.setPen(QPen(Theme::color(ThemeColor::hairline, dark), 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.setPen(isChecked() ? QColor(Qt::white) : Theme::primary(dark));
        painter.drawText(rect(), Qt::AlignCenter, text());
        if (hasFocus()) {
            painter.setPen(QPen(standardColor(StandardColor::accent, dark), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
    }
};

QToolButton* segment(const QString& text, QWidget* parent) {
    auto* button = new Segment(parent);
    button->setMinimumHeight(24);
    button->setText(text);
    button->setCheckable(true);
    // Auto-exclusive buttons would not let both segments be off, which is how a card with both
    // directions is shown. refresh() keeps the pair consistent instead.
    button->setAutoExclusive(false);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

FormButton* actionButton(const QString& symbol, const QString& text, QWidget* parent, bool destructive = false) {
    return new FormButton(symbol, text, destructive ? FormButton::Role::destructive : FormButton::Role::action, parent);
}

}  // namespace

NodeInspector::NodeInspector(GraphModel& model, ostrel::NodeID card, QWidget* parent)
    : InspectorPane(parent), model_(model), id_(card) {
    const AudioNode* node = this->card();
    // A card that is already gone is treated as a processor, so the pane is still built in full;
    // its name stays empty and refresh() returns without filling anything.
    kind_ = node ? node->kind : NodeKind::processor;

    // An empty layout holds the place at the top of the form, so a banner can come and go later
    // without moving the sections.
    bannerSlot_ = new QVBoxLayout;
    bannerSlot_->setContentsMargins(0, 0, 0, 0);
    form()->addLayout(bannerSlot_);

    auto* help = new FormSection(tr("Wofür ist das?"), this);
    help_ = help->addCallout(QString());
    form()->addWidget(help);

    auto* general = new FormSection(tr("Allgemein"), this);
    name_ = new DebouncedNameField(model_.scheduler(), general);
    general->addLabelledRow(tr("Name"), name_);
    // Processors get no direction control. The segment pointers are tested in refresh() for that
    // reason.
    if (kind_ != NodeKind::processor) {
        direction_ = new QWidget(general);
        auto* segments = new QHBoxLayout(direction_);
        segments->setContentsMargins(0, 0, 0, 0);
        segments->setSpacing(2);
        inputSegment_ = segment(tr("Eingang"), direction_);
        outputSegment_ = segment(tr("Ausgang"), direction_);
        segments->addWidget(inputSegment_);
        segments->addWidget(outputSegment_);
        general->addLabelledRow(tr("Richtung"), direction_);
        const auto choose = [this](NodeDirection chosen) {
            model_.updateNode(id_, [chosen](AudioNode& n) { n.direction = chosen; });
        };
        // A click toggles a checkable button by itself, so clicking the chosen segment would
        // switch it off. refresh() sets both segments from the model again, even when the
        // direction did not change.
        connect(inputSegment_, &QToolButton::clicked, this, [this, choose] {
            choose(NodeDirection::input);
            refresh();
        });
        connect(outputSegment_, &QToolButton::clicked, this, [this, choose] {
            choose(NodeDirection::output);
            refresh();
        });
    }
    form()->addWidget(general);

    auto* level = new FormSection(tr("Pegel"), this);
    auto* meterRow = new QHBoxLayout;
    meterRow->setContentsMargins(0, 4, 0, 4);
    meter_ = new VerticalMeter(model_.levels(), id_, kMeterHeight, level);
    meterRow->addStretch(1);
    meterRow->addWidget(meter_);
    meterRow->addStretch(1);
    level->body()->addLayout(meterRow);
    form()->addWidget(level);

    switches_ = new FormSection(tr("Stumm-Schalter"), this);
    // The toggles have a box of their own, so refreshSwitches() can rebuild or hide them without
    // touching the button and caption below.
    switchBox_ = new QWidget(switches_);
    switchLayout_ = new QVBoxLayout(switchBox_);
    switchLayout_->setContentsMargins(0, 0, 0, 0);
    switchLayout_->setSpacing(4);
    switches_->body()->addWidget(switchBox_);
    addSwitch_ = actionButton(QStringLiteral("plus"), tr("Neuen Schalter mit dieser Karte anlegen"), switches_);
    connect(addSwitch_, &QAbstractButton::clicked, this, [this] { model_.addMuteSwitch(id_); });
    switches_->body()->addWidget(addSwitch_);
    switches_->addCaption(tr("Ein Schalter erscheint unten in der Leiste neben den Effekten und schaltet alle "
                             "zugewiesenen Karten gemeinsam stumm."));
    form()->addWidget(switches_);

    // The choice of sections follows kind_ and is made once; InspectorView builds a new pane when
    // the kind of the card changes.
    if (kind_ == NodeKind::hardwareDevice) {
        devices_ = new DeviceSections(model_, id_, this);
        form()->addWidget(devices_);
    } else if (kind_ == NodeKind::virtualChannel) {
        virtual_ = new FormSection(tr("Virtueller Kanal"), this);
        virtualCaption_ = virtual_->addCaption(QString());
        uid_ = makePlainLabel(QString(), virtual_);
        uid_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont small = styledFont(TextStyle::caption, uid_->font());
        // A further tenth smaller than a caption: 10 points become 9.
        small.setPointSizeF(small.pointSizeF() * 0.9);
        uid_->setFont(small);
        // One line: beside its label when it fits, else under it.
        uid_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Without fill the UID sits at the trailing edge in its natural width as long as the row
        // has room for it.
        virtual_->body()->addWidget(makeLabelledRow(tr("UID"), uid_, false, virtual_));
        form()->addWidget(virtual_);
    } else {
        processor_ = new ProcessorEditor(model_, id_, this);
        form()->addWidget(processor_);
    }

    // Built for devices and virtual channels whatever their direction, because the direction can
    // change while the pane stays; refresh() shows the section for inputs only.
    if (kind_ != NodeKind::processor) {
        input_ = new FormSection(tr("Eingang"), this);
        limiter_ = new FormButton(tr("Eingangs-Limiter"), input_);
        connect(limiter_, &QAbstractButton::clicked, this,
                [this](bool on) { model_.updateNode(id_, [on](AudioNode& n) { n.inputLimiter = on; }); });
        input_->body()->addWidget(limiter_);
        input_->addCaption(tr("Begrenzt das Signal sofort am Eingang auf −1 dB, damit nachfolgende Filter nie "
                              "übersteuertes Signal bekommen. Verzögert um 1,5 ms."));
        form()->addWidget(input_);
    }

    // The editor knows nothing of cards: it reports a bundle ID, or no value when the binding is
    // removed, and the callback writes either into the card.
    binding_ = new AppBindingEditor(
        model_.runningApps(), tr("Mit Bindung ist die Karte nur aktiv, solange das Programm läuft – das spart Leistung."),
        [this](const std::optional<QString>& bundleID) {
            std::optional<std::string> value;
            if (bundleID) value = bundleID->toStdString();
            model_.updateNode(id_, [value](AudioNode& n) { n.boundAppBundleID = value; });
        },
        this);
    form()->addWidget(binding_);

    auto* copies = new FormSection(tr("Kopieren"), this);
    copyAsInput_ = actionButton(QStringLiteral("arrow.triangle.branch"), tr("Als Eingang kopieren"), copies);
    connect(copyAsInput_, &QAbstractButton::clicked, this, [this] { model_.copyAsInput(id_); });
    copies->body()->addWidget(copyAsInput_);
    duplicate_ = actionButton(QStringLiteral("plus.square.on.square"), tr("Duplizieren"), copies);
    connect(duplicate_, &QAbstractButton::clicked, this, [this] { model_.duplicateNode(id_); });
    copies->body()->addWidget(duplicate_);
    form()->addWidget(copies);

    auto* removal = new FormSection(QString(), this);
    delete_ = actionButton(QStringLiteral("trash"), tr("Karte löschen"), removal, true);
    // The model change can make InspectorView retire this pane while the click is still being
    // handled, so nothing here may touch the pane after the call.
    connect(delete_, &QAbstractButton::clicked, this, [this] { model_.deleteNode(id_); });
    removal->body()->addWidget(delete_);
    form()->addWidget(removal);
    finishForm();

    // The field gets its target before the first refresh(), which already calls setValue() on it.
    // The callback finds the card by id_ when a name is committed, so it holds no pointer to the
    // node.
    name_->setTarget(id_.raw, node ? QString::fromStdString(node->name) : QString(), [this](const QString& text) {
        const std::string value = text.toStdString();
        model_.updateNode(id_, [value](AudioNode& n) { n.name = value; });
    });
    refresh();
}

// Looks the card up anew on each call and returns null once it is deleted. The pointer leads into
// the model's graph, so do not keep it across a model change.
const AudioNode* NodeInspector::card() const {
    const auto it = model_.graph().nodes.find(id_);
    return it == model_.graph().nodes.end() ? nullptr : &it->second;
}

void NodeInspector::refresh() {
    const AudioNode* node = card();
    // The card may be gone before the view has replaced the pane; the old values then simply stay.
    if (!node) return;
    refreshBanner(*node);
    help_->setText(paletteText(PaletteItem::nodeHelpText(*node)));
    name_->setValue(QString::fromStdString(node->name));
    if (inputSegment_) {
        // A card with both directions shows neither segment chosen.
        inputSegment_->setChecked(node->direction == NodeDirection::input);
        outputSegment_->setChecked(node->direction == NodeDirection::output);
    }
    refreshSwitches(*node);
    if (devices_) devices_->refresh();
    if (virtual_) {
        // The caption depends on both name and direction, so it is rebuilt here and follows an
        // edit of either.
        virtualCaption_->setText(virtualChannelCaption(node->direction, QString::fromStdString(node->name)));
        uid_->setText(QString::fromStdString(node->effectiveDeviceUID().value_or(std::string())));
        // The row may be too narrow for the UID, so the tooltip carries the whole text.
        uid_->setToolTip(uid_->text());
    }
    if (processor_) processor_->refresh();
    if (input_) {
        // A card with both directions is not a pure input, so its limiter is hidden as well.
        input_->setVisible(node->direction == NodeDirection::input);
        // The state comes from the model, so signals are held back while it is set and no listener
        // takes it for a user's change.
        const QSignalBlocker blocker(limiter_);
        limiter_->setChecked(node->inputLimiter);
    }
    binding_->setBinding(node->boundAppBundleID ? std::optional<QString>(QString::fromStdString(*node->boundAppBundleID))
                                                : std::nullopt);
    copyAsInput_->setVisible(GraphModel::canCopyAsInput(*node));
}

void NodeInspector::refreshBanner(const AudioNode& node) {
    const auto id = experimentalID(node);
    const auto note = id ? PaletteItem::experimentalNote(*id) : std::nullopt;
    const QString text = note ? paletteText(*note) : QString();
    // Nothing is rebuilt while text and presence stay the same. Presence is compared separately,
    // because a note with an empty text would otherwise look like no note at all.
    if (text == bannerText_ && (banner_ != nullptr) == note.has_value()) return;
    if (banner_) {
        // deleteLater() waits for the event loop, so the old banner is hidden at once; otherwise
        // it could show next to its successor.
        banner_->hide();
        banner_->deleteLater();
        banner_ = nullptr;
    }
    bannerText_ = text;
    if (note) {
        // The parent is the scrolled content widget, the same one visibleSections() measures
        // visibility against.
        banner_ = new ExperimentalBanner(text, widget());
        bannerSlot_->addWidget(banner_);
    }
}

void NodeInspector::refreshSwitches(const AudioNode& node) {
    const auto& switches = model_.graph().muteSwitches;
    std::vector<std::pair<ostrel::UUID, std::string>> wanted;
    for (const auto& s : switches) wanted.emplace_back(s.id, s.name);
    // Toggles are rebuilt only when the ids, the names or their order change. Renaming one of
    // three switches replaces all three toggles; adding the card to a switch leaves them in place
    // and only moves a check mark.
    if (wanted != shownSwitches_) {
        // Deferred, because a refresh can be set off by a click on one of these toggles.
        for (FormButton* toggle : switchToggles_) toggle->deleteLater();
        switchToggles_.clear();
        for (const auto& [switchID, name] : wanted) {
            // Named by the user: shown as typed, "&" included.
            auto* toggle = new FormButton(menuEntryText(QString::fromStdString(name)), switchBox_);
            // The handler outlives wanted, which is local to this call, so it needs its own copy
            // of the id.
            const ostrel::UUID sid = switchID;
            connect(toggle, &QAbstractButton::clicked, this,
                    [this, sid](bool on) { model_.setMuteSwitchMember(id_, sid, on); });
            switchLayout_->addWidget(toggle);
            switchToggles_.push_back(toggle);
        }
        shownSwitches_ = wanted;
    }
    switchBox_->setVisible(!switchToggles_.empty());
    // Toggle i belongs to switch i, since the toggles were created in the order of the model's
    // list. The second bound keeps the index inside both lists.
    for (size_t i = 0; i < switches.size() && i < switchToggles_.size(); ++i) {
        const auto& members = switches[i].nodes;
        const QSignalBlocker blocker(switchToggles_[i]);
        // The toggle is on when this card is among the switch's members.
        switchToggles_[i]->setChecked(std::find(members.begin(), members.end(), node.id) != members.end());
    }
}

void NodeInspector::flushEdits() { name_->flush(); }

// Lists the headers of the visible sections from top to bottom. isVisibleTo() asks about
// visibility within the content widget, so the answer also holds while the pane itself is not on
// screen.
QStringList NodeInspector::visibleSections() const {
    QStringList out;
    // The banner lies in a nested layout, which the loop below passes over, so it is added by hand
    // and comes first.
    if (banner_ && banner_->isVisibleTo(widget())) out << QStringLiteral("Experimentell");
    const auto add = [&](QWidget* w) {
        // A null pointer or a widget that is not a FormSection fails the cast and is skipped.
        if (auto* section = qobject_cast<FormSection*>(w); section && section->isVisibleTo(widget()))
            out << section->headerText();
    };
    for (int i = 0; i < form()->count(); ++i) {
        QWidget* w = form()->itemAt(i)->widget();
        // Nested layouts and the closing stretch are items without a widget.
        if (!w) continue;
        if (auto* devices = qobject_cast<DeviceSections*>(w)) {
            // The device sections sit one level deeper, so the direct children are examined in
            // place of their container. Children that are not widgets, such as its layout, become
            // null in the cast.
            for (QObject* child : devices->children()) add(qobject_cast<QWidget*>(child));
            continue;
        }
        add(w);
    }
    return out;
}

}  // namespace velorin
