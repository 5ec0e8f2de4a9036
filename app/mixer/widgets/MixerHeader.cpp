/*
 * Keeps the mixer's top row in step with the model through two separate paths. Layout signals run
 * refreshLayouts(), which refills the picker, shows or hides the editor button and refreshes the
 * pop-up. Engine signals go through WhenShown to a comparison with the figures last shown, and
 * refreshEngine() runs only if they differ. User choices go the other way, into the model, and the
 * row follows by its signals.
 */
#include "app/mixer/widgets/MixerHeader.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/StatusRows.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/mixer/widgets/LayoutEdits.hpp"
#include "app/mixer/widgets/LayoutEditor.hpp"
#include "app/mixer/widgets/MixerPaint.hpp"
#include "app/mixer/widgets/SymbolLabel.hpp"
#include "app/model/GraphModel.hpp"
#include "app/model/gui/WhenShown.hpp"

namespace velorin {

MixerHeader::MixerHeader(GraphModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    const bool dark = Theme::isDark();
    const QColor label = standardColor(StandardColor::label, dark);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(22, 12, 22, 10);
    row->setSpacing(10);

    picker_ = new QComboBox(this);
    picker_->setMaximumWidth(240);
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    picker_->setAccessibleName(tr("Ansicht"));
    picker_->setToolTip(tr("Ansicht"));
    row->addWidget(picker_);
    // activated is emitted for user choices only, so refilling the picker cannot change the active
    // layout. The first entry carries no data, which leaves the id empty and selects no layout.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const QVariant value = picker_->itemData(index);
        std::optional<ostrel::UUID> id;
        if (value.isValid()) id = ostrel::UUID::parse(value.toString().toStdString());
        chooseMixerLayout(model_, id);
    });

    newLayout_ = new QPushButton(Icons::icon(QStringLiteral("plus"), label), tr("Neue Ansicht"), this);
    row->addWidget(newLayout_);
    editorButton_ = new QPushButton(Icons::icon(QStringLiteral("slider.vertical.3"), label), tr("Fader auswählen"), this);
    row->addWidget(editorButton_);
    editor_ = new LayoutEditor(model_, this);
    // The layout is added first because setShowEditor() opens the pop-up only while a layout is
    // active.
    connect(newLayout_, &QPushButton::clicked, this, [this] {
        model_.addMixerLayout();
        setShowEditor(true);
    });
    connect(editorButton_, &QPushButton::clicked, this, [this] { setShowEditor(!showEditor()); });
    row->addStretch(1);

    figures_ = new QWidget(this);
    auto* pair = new QHBoxLayout(figures_);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(12);
    load_ = new SymbolLabel(QStringLiteral("cpu"), {}, mixerpaint::kCaption, QFont::Normal, figures_);
    buffer_ = new SymbolLabel(QStringLiteral("clock"), {}, mixerpaint::kCaption, QFont::Normal, figures_);
    load_->setMonospacedDigits(true);
    buffer_->setMonospacedDigits(true);
    pair->addWidget(load_);
    pair->addWidget(buffer_);
    figures_->setToolTip(tr("Auslastung der Audio-Verarbeitung und Puffer von Velorin"));
    row->addWidget(figures_);
    report_ = new ElidedLabel(this);
    // Ignoring the text's width keeps a long report from widening the header; the label takes the
    // space left over, but at least 120.
    report_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    report_->setMinimumWidth(120);
    row->addWidget(report_, 1);

    connect(&model_, &GraphModel::mixerLayoutsChanged, this, &MixerHeader::refreshLayouts);
    connect(&model_, &GraphModel::activeMixerLayoutChanged, this, &MixerHeader::refreshLayouts);
    // Only while it can be seen, and only when the shown figures change.
    whenShown_ = new WhenShown(this, [this] {
        std::pair now{statusFigures(model_.engineRunning(), model_.audioLoad(), model_.bufferedMs()),
                      model_.engineReport()};
        // shownEngine_ starts empty, so the first call always refreshes.
        if (shownEngine_ && *shownEngine_ == now) return;
        shownEngine_ = std::move(now);
        refreshEngine();
    });
    // One loop can serve all four signals because their member pointers have the same type.
    for (auto signal : {&GraphModel::engineRunningChanged, &GraphModel::audioLoadChanged,
                        &GraphModel::bufferedMsChanged, &GraphModel::engineReportChanged})
        connect(&model_, signal, whenShown_, &WhenShown::request);
    // Both parts are filled once here, since the signals report only later changes.
    refreshLayouts();
    refreshEngine();
}

bool MixerHeader::showEditor() const { return editor_->isVisible(); }

// A request to show without an active layout hides the pop-up instead, as there would be nothing
// to edit.
void MixerHeader::setShowEditor(bool show) {
    if (show && model_.activeLayout()) editor_->popUp(*editorButton_);
    else editor_->hide();
}

// Rebuilds the list from scratch with signals blocked, so the intermediate selections stay unseen.
// With layouts A, B and C and B active, the picker holds three entries once B is added, so the
// index becomes 2. An active id that matches no layout leaves it at 0, "Alle Fader".
void MixerHeader::refreshLayouts() {
    QSignalBlocker quiet(picker_);
    picker_->clear();
    picker_->addItem(tr("Alle Fader"));
    int current = 0;
    const auto& active = model_.activeMixerLayout();
    for (const auto& layout : model_.mixerLayouts()) {
        picker_->addItem(QString::fromStdString(layout.name), QString::fromStdString(layout.id.text()));
        if (active && layout.id == *active) current = picker_->count() - 1;
    }
    picker_->setCurrentIndex(current);
    const bool hasLayout = model_.activeLayout().has_value();
    editorButton_->setVisible(hasLayout);
    // Closes the pop-up when its layout is gone, for instance after its own delete button was
    // used.
    if (!hasLayout) editor_->hide();
    // The editor does not listen to the layout signals itself, so a renamed or newly chosen layout
    // reaches it through this call.
    editor_->refresh();
}

// An empty row list stands for a stopped engine and swaps the figures for the report. The report's
// text is set in both cases, so it is current when it appears.
void MixerHeader::refreshEngine() {
    const bool dark = Theme::isDark();
    const auto rows = statusRows(model_.engineRunning(), model_.audioLoad(), model_.bufferedMs());
    const bool running = !rows.empty();
    figures_->setVisible(running);
    report_->setVisible(!running);
    if (running) {
        for (const auto& r : rows) {
            // Any row whose symbol is not "cpu" lands in the buffer label.
            SymbolLabel* target = r.symbol == QLatin1String("cpu") ? load_ : buffer_;
            target->setText(r.value);
            target->setColor(statusToneColor(r.tone, dark));
        }
    }
    report_->setText(model_.engineReport());
}

}  // namespace velorin
