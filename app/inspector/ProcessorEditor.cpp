/*
 * Edits the processor settings of one card, which it looks up in the model by id each time. A
 * refresh selects the kind in the picker, rebuilds the controls only if the settings case has
 * changed, and then fills in the values. User edits go the other way, as calls to the model. The
 * echo readings also have a path of their own: three model signals update them without a full
 * refresh. The pointers to case-specific controls are null when the shown case lacks them, and the
 * refresh methods rely on that.
 */
#include "app/inspector/ProcessorEditor.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/inspector/EffectGrid.hpp"
#include "app/inspector/FormButton.hpp"
#include "app/inspector/ParameterRowWidget.hpp"
#include "app/model/GraphModel.hpp"

namespace velorin {

using S = ostrel::ProcessorSettings;

namespace {

// Creates the value label, returns it through the reference and puts it into a labelled row. The
// caller fills in the text later. The monospaced font keeps digits equally wide while readings
// change, and the point size is copied because a new QFont would not have the label's size.
QWidget* valueRow(const QString& label, QLabel*& value, QWidget* parent) {
    value = makeSecondaryLabel(QString(), TextStyle::body, nullptr);
    value->setWordWrap(false);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(value->font().pointSizeF());
    value->setFont(mono);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return makeLabelledRow(label, value, false, parent);
}

}  // namespace

// Reduces the settings to a number that tells when the controls must be rebuilt; -1 stands for a
// card without settings. Parameter values play no part in it.
int ProcessorEditor::caseCode(const std::optional<S>& settings) {
    return settings ? static_cast<int>(settings->kind()) : -1;
}

ProcessorEditor::ProcessorEditor(GraphModel& model, ostrel::NodeID card, QWidget* parent)
    : FormSection(tr("Verarbeitung"), parent), model_(model), id_(card) {
    type_ = new QComboBox(this);
    // The longest title must not set the panel's width: the picker takes the
    // row's room and the open list shows every title in full.
    type_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    type_->setMinimumContentsLength(8);
    // The kind travels as item data, so reading a choice and finding the current kind do not
    // depend on the order of the list.
    for (ProcessorKind kind : allProcessorKinds()) type_->addItem(tr(processorKindTitle(kind)), static_cast<int>(kind));
    addLabelledRow(tr("Typ"), type_);
    // Every choice writes the kind's defaults, also the current kind again.
    connect(type_, &QComboBox::activated, this, [this](int index) {
        const auto kind = static_cast<ProcessorKind>(type_->itemData(index).toInt());
        model_.setProcessor(id_, defaultSettings(kind));
    });
    // These signals can arrive for whatever kind is shown; refreshEcho returns early when there
    // are no echo controls.
    connect(&model_, &GraphModel::engineRunningChanged, this, &ProcessorEditor::refreshEcho);
    connect(&model_, &GraphModel::echoReferencesChanged, this, &ProcessorEditor::refreshEcho);
    connect(&model_, &GraphModel::echoReductionsChanged, this, &ProcessorEditor::refreshEcho);
    refresh();
}

// Null once the graph no longer holds the card. The pointer leads into the model's graph, so fetch
// it anew for each event instead of storing it.
const ostrel::AudioNode* ProcessorEditor::card() const {
    const auto it = model_.graph().nodes.find(id_);
    return it == model_.graph().nodes.end() ? nullptr : &it->second;
}

void ProcessorEditor::refresh() {
    const ostrel::AudioNode* node = card();
    if (!node) return;
    const auto& settings = node->processor;
    {
        const QSignalBlocker blocker(type_);
        type_->setCurrentIndex(type_->findData(static_cast<int>(processorKind(settings))));
    }
    // A changed value alone keeps the existing widgets, and with them the keyboard focus,
    // half-typed text and a slider drag in progress.
    if (shownCase_ != caseCode(settings)) rebuildContent(settings);
    refreshValues(settings);
}

void ProcessorEditor::rebuildContent(const std::optional<S>& settings) {
    if (content_) {
        // deleteLater keeps the old widgets alive until control returns to the event loop, so a
        // handler still running in one of them can finish. Hiding them now keeps the old and new
        // controls from showing together.
        content_->hide();
        content_->deleteLater();
    }
    // These all point into the old content. They must be cleared before any early return below, or
    // a later refresh would write to deleted widgets.
    rows_.clear();
    source_ = nullptr;
    priority_ = nullptr;
    reference_ = reduction_ = caption_ = nullptr;
    warning_ = nullptr;
    effects_ = nullptr;
    // Recorded ahead of the early returns, so the cases that leave early are not rebuilt on each
    // refresh either.
    shownCase_ = caseCode(settings);

    content_ = new QWidget(this);
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    body()->addWidget(content_);

    if (!settings) {
        caption_ = makeSecondaryLabel(tr("Addiert alle eingehenden Kabel."), TextStyle::caption, content_);
        layout->addWidget(caption_);
        return;
    }
    const S::Kind kind = settings->kind();
    const auto captionText = processorCaption(kind);
    // Effects have a grid in place of parameter rows, with the caption above it, and toggle
    // through their own model call rather than setProcessor.
    if (kind == S::Kind::effects && captionText) {
        caption_ = makeSecondaryLabel(tr(*captionText), TextStyle::caption, content_);
        layout->addWidget(caption_);
        effects_ = new EffectGrid([this](ostrel::EffectSet effect) { model_.toggleEffect(effect, id_); }, content_);
        layout->addWidget(effects_);
        return;
    }
    for (const ParameterRow& row : parameterRows(kind)) {
        // The callback takes its own copy of the row, because it outlives the loop variable.
        auto* widget =
            new ParameterRowWidget(row, [this, row](double shown) { editRow(row, shown); }, content_);
        layout->addWidget(widget);
        rows_.push_back(widget);
    }
    if (kind == S::Kind::monoToStereo) {
        source_ = new QComboBox(content_);
        source_->addItem(tr("Automatisch"), 0);
        source_->addItem(tr("Linker Kanal"), 1);
        source_->addItem(tr("Rechter Kanal"), 2);
        connect(source_, &QComboBox::activated, this, [this](int index) {
            // The item data is the mode itself: choosing the third entry writes mode 2.
            model_.setProcessor(id_, S(S::MonoToStereo{source_->itemData(index).toInt()}));
        });
        source_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        source_->setMinimumContentsLength(8);
        layout->addWidget(makeLabelledRow(tr("Quelle"), source_, true, content_));
    }
    if (kind == S::Kind::ducking) {
        priority_ = new FormButton(tr("Priorität mitausgeben"), content_);
        // clicked reports only clicks, so the setChecked call in refreshValues does not write back
        // to the model.
        connect(priority_, &QAbstractButton::clicked, this, [this](bool on) {
            const ostrel::AudioNode* node = card();
            if (!node || !node->processor) return;
            // Changes one field in a copy of the current settings, so the other ducking parameters
            // keep their values. If the card has changed to another kind meanwhile, get returns
            // null and nothing is written.
            S edited = *node->processor;
            auto* ducking = edited.get<S::Ducking>();
            if (!ducking) return;
            ducking->includePriority = on;
            model_.setProcessor(id_, edited);
        });
        layout->addWidget(priority_);
    }
    if (kind == S::Kind::echoCancellation) {
        layout->addWidget(valueRow(tr("Referenz-Pegel"), reference_, content_));
        warning_ = new QWidget(content_);
        auto* line = new QHBoxLayout(warning_);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        const QColor orange = standardColor(StandardColor::orange, Theme::isDark());
        auto* symbol = new QLabel(warning_);
        symbol->setPixmap(Icons::icon(QStringLiteral("exclamationmark.triangle.fill"), orange).pixmap(12, 12));
        line->addWidget(symbol, 0, Qt::AlignTop);
        QLabel* text =
            makeSecondaryLabel(tr("Kein Referenzsignal: Läuft das Programm über den virtuellen Ausgang?"),
                               TextStyle::caption, warning_);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, orange);
        text->setPalette(palette);
        line->addWidget(text, 1);
        layout->addWidget(warning_);
        layout->addWidget(valueRow(tr("Echo-Dämpfung"), reduction_, content_));
    }
    if (captionText) {
        caption_ = makeSecondaryLabel(tr(*captionText), TextStyle::caption, content_);
        layout->addWidget(caption_);
    }
}

void ProcessorEditor::refreshValues(const std::optional<S>& settings) {
    if (!settings) return;
    // A row for which the settings yield no shown value keeps what it displayed before.
    for (ParameterRowWidget* row : rows_)
        if (const auto shown = shownValue(*settings, row->row())) row->setShownValue(*shown);
    if (source_) {
        const auto* mono = settings->get<S::MonoToStereo>();
        const auto index = mono ? monoSourceIndex(mono->mode) : std::nullopt;
        const QSignalBlocker blocker(source_);
        // A mode without a matching entry leaves the picker blank instead of showing a wrong
        // source.
        source_->setCurrentIndex(index ? *index : -1);
    }
    if (priority_) {
        const auto* ducking = settings->get<S::Ducking>();
        const QSignalBlocker blocker(priority_);
        priority_->setChecked(ducking && ducking->includePriority);
    }
    if (effects_) effects_->setEffects(model_.effects(id_).value_or(ostrel::EffectSet()));
    refreshEcho();
}

void ProcessorEditor::refreshEcho() {
    // reference_, reduction_ and warning_ are created together for echo cancellation, so this one
    // test covers all three.
    if (!reference_) return;
    const auto find = [this](const GraphModel::LevelMap& map) -> std::optional<float> {
        const auto it = map.find(id_);
        // A card missing from the map gives no value, which stays distinct from a measured level
        // of 0.
        return it == map.end() ? std::nullopt : std::optional<float>(it->second);
    };
    const auto level = find(model_.echoReferences());
    reference_->setText(echoReferenceText(level));
    reduction_->setText(echoReductionText(find(model_.echoReductions())));
    // The warning depends on the engine state as well as the level, which is why
    // engineRunningChanged also leads here.
    warning_->setVisible(showsReferenceWarning(model_.engineRunning(), level));
}

// Starts from the card's current settings rather than those the row was built with, so earlier
// edits to other parameters survive. A card that is gone or has no settings is left alone.
void ProcessorEditor::editRow(const ParameterRow& row, double shown) {
    const ostrel::AudioNode* node = card();
    if (!node || !node->processor) return;
    const auto rows = parameterRows(node->processor->kind());
    // An edit from a row of another case (a late event after a kind change) writes nothing.
    if (std::none_of(rows.begin(), rows.end(), [&](const ParameterRow& r) { return r.key == row.key; })) return;
    model_.setProcessor(id_, withShownValue(*node->processor, row, shown));
}

}  // namespace velorin
