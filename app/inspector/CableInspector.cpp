/*
 * Builds the pane for one cable and works on its own copy, cable_. Buttons, swatches and the fader
 * send their changes to the model and leave the copy alone; setCable replaces it, and refresh then
 * brings title, ring, fader, gain text and mute button in line with it. A change made here
 * therefore reaches the copy only through a later setCable.
 */
#include "app/inspector/CableInspector.hpp"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/SectionLook.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/inspector/ColorSwatch.hpp"
#include "app/inspector/FormButton.hpp"
#include "app/inspector/FormSection.hpp"
#include "app/mixer/GainText.hpp"
#include "app/mixer/widgets/Faders.hpp"
#include "app/model/GraphModel.hpp"

namespace velorin {

QString cableTitle(const QString& from, const QString& to) {
    // Both names go into one arg call so that a placeholder inside a name stays text: "Mic %2" and
    // "Out" give "Mic %2 → Out", while two chained calls would give "Mic Out → Out".
    return QCoreApplication::translate("CableInspector", "%1 → %2").arg(from, to);
}

CableInspector::CableInspector(GraphModel& model, const ostrel::Connection& cable, QWidget* parent)
    : InspectorPane(parent), model_(model), cable_(cable) {
    const bool dark = Theme::isDark();
    auto* head = new FormSection(tr("Kabel"), this);
    title_ = makePlainLabel(QString(), head);
    title_->setWordWrap(true);
    head->body()->addWidget(title_);
    disconnect_ = new FormButton(QStringLiteral("scissors"), tr("Kabel trennen"), FormButton::Role::destructive, head);
    connect(disconnect_, &QAbstractButton::clicked, this, [this] { model_.deleteCable(cable_); });
    head->body()->addWidget(disconnect_);
    form()->addWidget(head);

    auto* colours = new FormSection(tr("Farbe"), this);
    auto* row = new QWidget(colours);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 2, 0, 2);
    grid->setSpacing(8);
    auto* automatic = new ColorSwatch(standardColor(StandardColor::accent, dark), 20, row);
    automatic->setToolTip(tr("Automatisch"));
    addSwatch(grid, automatic, 0);
    // The automatic swatch must be pushed first, because refresh compares vector positions with
    // cableSwatchSelection, which returns 0 when no colour is stored and the colour plus one for a
    // valid index.
    swatches_.push_back(automatic);
    connect(automatic, &QAbstractButton::clicked, this, [this] { model_.setCableColor(cable_, std::nullopt); });
    const QList<QColor> palette = sectionColors(dark);
    for (int i = 0; i < sectionColorCount; ++i) {
        auto* swatch = new ColorSwatch(palette[i], 20, row);
        addSwatch(grid, swatch, i + 1);
        swatches_.push_back(swatch);
        // The swatch at position i + 1 stores colour i: a click on the third swatch, i = 1, stores
        // 1, and refresh later rings position 2.
        connect(swatch, &QAbstractButton::clicked, this, [this, i] { model_.setCableColor(cable_, i); });
    }
    colours->body()->addWidget(row);
    form()->addWidget(colours);

    auto* volume = new FormSection(tr("Lautstärke dieses Kabels"), this);
    auto* line = new QWidget(volume);
    auto* lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    lineLayout->setSpacing(10);
    fader_ = new HorizontalFader(18, line);
    fader_->setFixedHeight(24);
    fader_->setTint(Theme::color(ThemeColor::output, dark));
    // The getter reads cable_ at the time of the call, so after setCable a fader refresh is enough
    // and no new bind is needed.
    fader_->bind([this] { return cable_.gainDB; }, [this](double dB) { model_.setCableGain(cable_, dB); });
    lineLayout->addWidget(fader_, 1);
    gainText_ = makePlainLabel(QString(), line);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    gainText_->setFont(mono);
    gainText_->setFixedWidth(80);
    gainText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineLayout->addWidget(gainText_);
    mute_ = new QPushButton(QStringLiteral("M"), line);
    mute_->setToolTip(tr("Stumm"));
    mute_->setFixedSize(30, 22);
    mute_->setCheckable(true);
    connect(mute_, &QPushButton::clicked, this, [this] { model_.toggleCableMute(cable_); });
    lineLayout->addWidget(mute_);
    volume->body()->addWidget(line);
    volume->addCaption(tr("Nur auf diesem Weg: dieselbe Quelle kann an einem anderen Ausgang lauter oder leiser "
                          "sein, zum Beispiel Musik im Stream leiser als in deinen Kopfhörern."));
    form()->addWidget(volume);
    finishForm();
    refresh();
}

void CableInspector::setCable(const ostrel::Connection& cable) {
    cable_ = cable;
    refresh();
}

void CableInspector::refresh() {
    title_->setText(cableTitle(model_.nodeName(cable_.from), model_.nodeName(cable_.to)));
    const auto selected = cableSwatchSelection(cable_.colorIndex);
    // selected is empty for a stored index outside 0…8; an empty optional equals no number, so
    // every ring then goes off.
    for (int i = 0; i < static_cast<int>(swatches_.size()); ++i) swatches_[i]->setSelected(selected == i);
    fader_->refresh();
    gainText_->setText(formatDB(cable_.gainDB));
    showMute(cable_.muted);
}

void CableInspector::showMute(bool muted) {
    // The checkable button flips itself on a click, so its state is set again from the cable.
    // setChecked does not emit clicked, which keeps this from toggling the mute in the model.
    mute_->setChecked(muted);
    const bool dark = Theme::isDark();
    const QColor red = standardColor(StandardColor::red, dark);
    QColor idle = Theme::primary(dark);
    idle.setAlphaF(0.12f);
    // HexArgb keeps the alpha of 0.12; plain name() would drop it and paint the idle button in the
    // full foreground colour.
    const QString background = muted ? red.name() : idle.name(QColor::HexArgb);
    const QString ink = muted ? QStringLiteral("#FFFFFF") : Theme::primary(dark).name();
    mute_->setStyleSheet(QStringLiteral("QPushButton { font-weight: bold; font-size: 12px; border: none; "
                                        "border-radius: 6px; background: %1; color: %2; }")
                             .arg(background, ink));
}

}  // namespace velorin
