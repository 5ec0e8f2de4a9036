/*
 * Builds the form of one section once, in the constructor, and afterwards only refreshes its
 * values in place. Edits go to the model by section id, and no reference to the section is kept
 * between calls, so a section that has disappeared is noticed at the next lookup. refresh carries
 * the model's state back into the name field, the swatches and the binding editor.
 */
#include "app/inspector/SectionInspector.hpp"

#include <QGridLayout>
#include <QPushButton>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/SectionLook.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/inspector/AppBindingEditor.hpp"
#include "app/inspector/ColorSwatch.hpp"
#include "app/inspector/DebouncedNameField.hpp"
#include "app/inspector/FormButton.hpp"
#include "app/inspector/FormSection.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/palette/PaletteItem.hpp"

namespace velorin {

SectionInspector::SectionInspector(GraphModel& model, ostrel::SectionID section, QWidget* parent)
    : InspectorPane(parent), model_(model), id_(section) {
    auto* help = new FormSection(tr("Wofür ist das?"), this);
    help->addCallout(paletteText(PaletteItem::helpText("section")));
    form()->addWidget(help);

    auto* naming = new FormSection(tr("Abschnitt"), this);
    name_ = new DebouncedNameField(model_.scheduler(), naming);
    naming->addLabelledRow(tr("Name"), name_);
    form()->addWidget(naming);

    auto* colours = new FormSection(tr("Farbe"), this);
    auto* row = new QWidget(colours);
    auto* rowLayout = new QGridLayout(row);
    rowLayout->setContentsMargins(0, 2, 0, 2);
    rowLayout->setSpacing(8);
    // The colours are chosen for the theme in force at construction; refresh moves only the
    // selection ring. The palette is indexed unchecked, so it must hold at least sectionColorCount
    // entries.
    const QList<QColor> palette = sectionColors(Theme::isDark());
    for (int i = 0; i < sectionColorCount; ++i) {
        auto* swatch = new ColorSwatch(palette[i], 22, row);
        addSwatch(rowLayout, swatch, i);
        // A swatch's place in this vector is its colour index, which refresh relies on when it
        // sets the ring.
        swatches_.push_back(swatch);
        // The index is captured by value because the click comes long after the loop has ended.
        connect(swatch, &QAbstractButton::clicked, this, [this, i] {
            model_.updateSection(id_, [i](ostrel::GraphSection& s) { s.colorIndex = i; });
        });
    }
    colours->body()->addWidget(row);
    form()->addWidget(colours);

    binding_ = new AppBindingEditor(
        model_.runningApps(),
        tr("Alle Karten in diesem Abschnitt sind nur aktiv, solange das Programm läuft. Ziehe Karten in den Rahmen "
           "hinein oder heraus, um sie zuzuordnen."),
        [this](const std::optional<QString>& bundleID) {
            // An empty optional is passed on as such and clears the section's binding, which is
            // not the same as storing an empty string.
            std::optional<std::string> value;
            if (bundleID) value = bundleID->toStdString();
            model_.updateSection(id_, [value](ostrel::GraphSection& s) { s.boundAppBundleID = value; });
        },
        this);
    form()->addWidget(binding_);

    auto* actions = new FormSection(QString(), this);
    duplicate_ = new FormButton(QStringLiteral("plus.square.on.square"), tr("Abschnitt duplizieren"),
                                FormButton::Role::action, actions);
    connect(duplicate_, &QAbstractButton::clicked, this, [this] { model_.duplicateSection(id_); });
    actions->body()->addWidget(duplicate_);
    delete_ = new FormButton(QStringLiteral("trash"), tr("Abschnitt löschen"), FormButton::Role::destructive, actions);
    connect(delete_, &QAbstractButton::clicked, this, [this] { model_.deleteSection(id_); });
    actions->body()->addWidget(delete_);
    actions->addCaption(tr("Die Karten bleiben erhalten."));
    form()->addWidget(actions);
    finishForm();

    const auto it = model_.graph().sections.find(id_);
    const QString name = it != model_.graph().sections.end() ? QString::fromStdString(it->second.name) : QString();
    // The field gets its id, starting text and write-back function before the first refresh sets a
    // value on it. The update captures its own copy of the text and so does not depend on the
    // reference handed in.
    name_->setTarget(id_.raw, name, [this](const QString& text) {
        const std::string value = text.toStdString();
        model_.updateSection(id_, [value](ostrel::GraphSection& s) { s.name = value; });
    });
    // Gives the swatches and the binding editor their first state; until here only the name has
    // been read from the model.
    refresh();
}

void SectionInspector::refresh() {
    const auto it = model_.graph().sections.find(id_);
    // The section may be gone, for instance after the delete button above; the controls then keep
    // their last values.
    if (it == model_.graph().sections.end()) return;
    const ostrel::GraphSection& section = it->second;
    name_->setValue(QString::fromStdString(section.name));
    const int ring = sectionColorIndex(section);
    // Every swatch is visited, so the ring also leaves the one that had it before.
    for (int i = 0; i < static_cast<int>(swatches_.size()); ++i) swatches_[i]->setSelected(i == ring);
    binding_->setBinding(section.boundAppBundleID ? std::optional<QString>(QString::fromStdString(*section.boundAppBundleID))
                                                  : std::nullopt);
}

// Swatches and buttons write to the model in their click handlers, so only the name field can have
// text waiting.
void SectionInspector::flushEdits() { name_->flush(); }

}  // namespace velorin
