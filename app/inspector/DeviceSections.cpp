/*
 * Builds the widgets of both sections once and afterwards only brings them in line with the model.
 * User actions go straight to the model: the picker and the restore button call setDevice(), the
 * list edits go through editFallbacks(). refresh() takes the way back: it looks the card up by its
 * id and hands it to refreshPicker() and refreshFallbacks(). Both compare what is wanted with what
 * is shown and rebuild only on a difference. Two model signals are connected to refresh(); a
 * change to the card that neither of them announces shows after the next call of refresh().
 */
#include "app/inspector/DeviceSections.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/PlainText.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/inspector/DeviceChoice.hpp"
#include "app/inspector/FormButton.hpp"
#include "app/inspector/FormSection.hpp"
#include "app/model/GraphModel.hpp"

namespace velorin {

using ostrel::AudioNode;
using ostrel::NodeDirection;

namespace {

// The icon takes its colour from the theme at the moment of creation, so a button keeps that
// colour until its row is built again.
QToolButton* rowButton(const QString& symbol, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(Icons::icon(symbol, Theme::primary(Theme::isDark())));
    button->setIconSize(QSize(12, 12));
    return button;
}

}  // namespace

DeviceSections::DeviceSections(GraphModel& model, ostrel::NodeID card, QWidget* parent)
    : QWidget(parent), model_(model), id_(card) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    const QColor ink = Theme::primary(Theme::isDark());

    device_ = new FormSection(tr("Gerät"), this);
    picker_ = new QComboBox(device_);
    // The width hint follows the eight characters set below instead of the longest entry, so a
    // long device name does not widen the panel.
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker_->setMinimumContentsLength(8);
    device_->addLabelledRow(tr("Gerät"), picker_);
    // activated fires for a choice by the user, not for setCurrentIndex(), so refreshPicker()
    // cannot write back to the model. The "Keins" entry carries no data: its QVariant is invalid
    // and becomes nullopt, which takes the device off the card.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const QVariant uid = picker_->itemData(index);
        model_.setDevice(id_, uid.isValid() ? std::optional<std::string>(uid.toString().toStdString()) : std::nullopt);
    });
    restore_ = new FormButton(QStringLiteral("arrow.uturn.backward"), QString(), FormButton::Role::action, device_);
    device_->body()->addWidget(restore_);
    // The card is looked up at click time because it may have been removed, or its last device
    // replaced, since the button was last refreshed.
    connect(restore_, &QAbstractButton::clicked, this, [this] {
        const auto it = model_.graph().nodes.find(id_);
        if (it != model_.graph().nodes.end() && it->second.lastDevice)
            model_.setDevice(id_, it->second.lastDevice->uid);
    });
    restoreCaption_ = device_->addCaption(tr("Ohne Gerät ist die Karte aus. Das letzte Gerät bleibt gemerkt."));
    swap_ = new FormButton(tr("Für alle Karten mit diesem Gerät ändern"), device_);
    device_->body()->addWidget(swap_);
    // clicked rather than toggled: setChecked() in refresh() emits toggled, which would send the
    // model's own value back to it.
    connect(swap_, &QAbstractButton::clicked, this, [this](bool on) { model_.setSwapDeviceForAll(on); });
    refreshDevices_ = new FormButton(QStringLiteral("arrow.clockwise"), tr("Geräteliste aktualisieren"),
                                     FormButton::Role::action, device_);
    device_->body()->addWidget(refreshDevices_);
    connect(refreshDevices_, &QAbstractButton::clicked, this, [this] { model_.refreshDevices(); });
    layout->addWidget(device_);

    fallbacks_ = new FormSection(tr("Ersatz-Geräte (Priorität)"), this);
    // The rows have a container of their own, so they can be replaced or hidden without disturbing
    // the add button and the caption below them.
    rowsBox_ = new QWidget(fallbacks_);
    rowsLayout_ = new QVBoxLayout(rowsBox_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(4);
    fallbacks_->body()->addWidget(rowsBox_);
    add_ = new QToolButton(fallbacks_);
    add_->setText(tr("Ersatz-Gerät hinzufügen"));
    add_->setIcon(Icons::icon(QStringLiteral("plus"), ink));
    add_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add_->setPopupMode(QToolButton::InstantPopup);
    addMenu_ = new QMenu(add_);
    add_->setMenu(addMenu_);
    fallbacks_->body()->addWidget(add_);
    fallbacks_->addCaption(
        tr("Optional. Ist das Gerät oben abgesteckt, nutzt diese Karte das erste angeschlossene Ersatz-Gerät der Liste "
           "und wechselt zurück, sobald das Hauptgerät wieder da ist. Das Hauptgerät bleibt gespeichert, es verstellt "
           "sich nichts. Ohne Liste wartet die Karte still auf ihr Gerät."));
    layout->addWidget(fallbacks_);

    connect(&model_, &GraphModel::deviceListChanged, this, &DeviceSections::refresh);
    connect(&model_, &GraphModel::swapDeviceForAllChanged, this, &DeviceSections::refresh);
    // Fills the still empty picker, rows and menu, and sets what is visible, before the first
    // signal arrives.
    refresh();
}

void DeviceSections::refresh() {
    const auto it = model_.graph().nodes.find(id_);
    // With the card gone from the graph the widgets keep their last state.
    if (it == model_.graph().nodes.end()) return;
    const AudioNode& card = it->second;
    refreshPicker(card);
    // Restoring is offered only while the card has no device and remembers one. This also guards
    // the access to lastDevice below.
    const bool showRestore = !card.deviceUID && card.lastDevice;
    restore_->setVisible(showRestore);
    restoreCaption_->setVisible(showRestore);
    if (showRestore) restore_->setText(menuEntryText(restoreDeviceText(QString::fromStdString(card.lastDevice->name))));
    swap_->setVisible(model_.isDeviceShared(id_));
    swap_->setChecked(model_.swapDeviceForAll());
    fallbacks_->setVisible(card.direction != NodeDirection::both);
    refreshFallbacks(card);
}

void DeviceSections::refreshPicker(const AudioNode& card) {
    const auto options = deviceOptions(model_.devices(), card.direction);
    // Clearing and refilling moves the current index; the blocker keeps currentIndexChanged from
    // reaching anyone connected to the picker.
    const QSignalBlocker blocker(picker_);
    // Entry 0 is "Keins", so option i stands at entry i + 1: three options match a picker with
    // four entries. An empty picker never matches, which makes the first call fill it. The text is
    // compared as well as the uid, because a device can keep its uid while its name or channel
    // counts change.
    bool same = picker_->count() == static_cast<int>(options.size()) + 1;
    for (int i = 0; same && i < static_cast<int>(options.size()); ++i)
        same = picker_->itemData(i + 1).toString() == QString::fromStdString(options[i].uid) &&
               picker_->itemText(i + 1) == deviceOptionText(options[i]);
    if (!same) {
        picker_->clear();
        picker_->addItem(tr("Keins"));
        for (const auto& d : options) picker_->addItem(deviceOptionText(d), QString::fromStdString(d.uid));
    }
    // A device that is not an option shows no selection; the card keeps it.
    picker_->setCurrentIndex(card.deviceUID ? picker_->findData(QString::fromStdString(*card.deviceUID)) : 0);
}

// A row depends on the device and on whether it is plugged in, so both make up the compared state.
// Plugging in the second fallback turns its pair from false to true and rebuilds the rows; a
// change elsewhere in the patch leaves them alone.
void DeviceSections::refreshFallbacks(const AudioNode& card) {
    std::vector<std::pair<ostrel::DeviceRef, bool>> wanted;
    for (const auto& f : card.fallbackDevices) wanted.emplace_back(f, isConnected(f, model_.devices()));
    if (wanted != shownRows_) {
        // Deletion is deferred because a row's button may still be handling the click whose edit
        // led here. The pointers in rows_ are dropped at once, so fallbackRows() does not hand out
        // rows that are about to go.
        for (const FallbackRow& r : rows_) r.row->deleteLater();
        rows_.clear();
        const bool dark = Theme::isDark();
        const int count = static_cast<int>(wanted.size());
        for (int i = 0; i < count; ++i) {
            auto* row = new QWidget(rowsBox_);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(6);
            QLabel* position = makeSecondaryLabel(QStringLiteral("%1.").arg(QLocale().toString(i + 1)),
                                                  TextStyle::body, row);
            // makeSecondaryLabel() turns wrapping on, which could break a short number such as
            // "1." in a narrow row.
            position->setWordWrap(false);
            line->addWidget(position);
            auto* dot = new QLabel(row);
            const bool connected = wanted[i].second;
            dot->setPixmap(Icons::icon(connected ? QStringLiteral("circle.fill") : QStringLiteral("circle"),
                                       connected ? standardColor(StandardColor::green, dark) : secondaryTextColor())
                               .pixmap(7, 7));
            dot->setToolTip(connected ? tr("Angeschlossen") : tr("Nicht angeschlossen"));
            line->addWidget(dot);
            QLabel* name = makeElidedLabel(QString::fromStdString(wanted[i].first.name), row);
            // The name takes the width the other parts leave and is elided to it.
            line->addWidget(name, 1);
            QToolButton* up = rowButton(QStringLiteral("chevron.up"), row);
            QToolButton* down = rowButton(QStringLiteral("chevron.down"), row);
            QToolButton* remove = rowButton(QStringLiteral("xmark"), row);
            // The first entry cannot move up and the last cannot move down; with a single entry
            // both buttons are disabled.
            up->setEnabled(i > 0);
            down->setEnabled(i < count - 1);
            // The handlers hold the index, not the device. That works as long as row i shows entry
            // i of the card's list, which the rebuild on a changed list or order ensures.
            connect(up, &QToolButton::clicked, this,
                    [this, i] { editFallbacks([i](AudioNode& n) { GraphModel::moveFallbackDevice(n, i, -1); }); });
            connect(down, &QToolButton::clicked, this,
                    [this, i] { editFallbacks([i](AudioNode& n) { GraphModel::moveFallbackDevice(n, i, 1); }); });
            connect(remove, &QToolButton::clicked, this,
                    [this, i] { editFallbacks([i](AudioNode& n) { GraphModel::removeFallbackDevice(n, i); }); });
            line->addWidget(up);
            line->addWidget(down);
            line->addWidget(remove);
            rowsLayout_->addWidget(row);
            rows_.push_back({row, dot, name, up, down, remove});
        }
        // Remembered only once the rows stand, as the state the next call compares with.
        shownRows_ = wanted;
    }
    rowsBox_->setVisible(!rows_.empty());

    // Rebuilt only when the candidates change, so an open menu stays open
    // while a fader elsewhere changes the patch.
    std::vector<ostrel::DeviceRef> candidates;
    // Only uid and name are kept, so a change of channel counts alone does not rebuild the menu.
    for (const auto& d : fallbackCandidates(card, model_.devices())) candidates.push_back({d.uid, d.name});
    // Has to come before the early return: with no candidates on the first call the lists already
    // match, and the button would stay enabled with an empty menu.
    add_->setEnabled(!candidates.empty());
    if (candidates == shownCandidates_) return;
    shownCandidates_ = candidates;
    addMenu_->clear();
    for (const ostrel::DeviceRef& ref : candidates) {
        // The reference is captured by value because the candidates vector is gone by the time an
        // entry is chosen.
        addMenu_->addAction(menuEntryText(QString::fromStdString(ref.name)), this, [this, ref] {
            editFallbacks([ref](AudioNode& n) { GraphModel::addFallbackDevice(n, ref); });
        });
    }
}

void DeviceSections::editFallbacks(const std::function<void(AudioNode&)>& edit) { model_.updateNode(id_, edit); }

}  // namespace velorin
