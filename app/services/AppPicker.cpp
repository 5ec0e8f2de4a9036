/*
 * Shows the listed programs in a modal dialog and keeps each one's identifier in its list item.
 * The constructor fills and wires everything once; chosenBundleID later reads the identifier back
 * from the selected item, so two programs with the same visible name stay distinct.
 */
#include "app/services/AppPicker.hpp"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/services/RunningApps.hpp"

namespace velorin {
namespace {
constexpr int kBundleIDRole = Qt::UserRole + 1;
}

AppPicker::AppPicker(const DesktopEntryIndex& entries, QWidget* parent) : QDialog(parent), list_(new QListWidget) {
    setWindowTitle(tr("Programm auswählen"));
    setModal(true);
    resize(420, 480);

    std::vector<RunningApps::App> apps;
    for (const DesktopEntry& entry : entries.entries()) {
        if (!entry.listed) continue;
        const QString id = QString::fromStdString(entry.id);
        // A program without a name is shown and sorted under its identifier.
        apps.push_back({id, entry.name.empty() ? id : QString::fromStdString(entry.name)});
    }
    RunningApps::sortByName(apps);
    for (const auto& app : apps) {
        // List items show their text as it is, never as markup.
        auto* item = new QListWidgetItem(app.name, list_);
        item->setData(kBundleIDRole, app.bundleID);
        // Tool tips guess at markup; an escaped rich text shows the identifier as it is.
        item->setToolTip(QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(app.bundleID.toHtmlEscaped()));
        if (auto image = RunningApps::icon(app.bundleID, entries)) item->setIcon(*image);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Auswählen"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Abbrechen"));
    // Nothing is selected at first, so the button starts disabled; the selection handler below
    // switches it from then on.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this, buttons] { buttons->button(QDialogButtonBox::Ok)->setEnabled(!list_->selectedItems().isEmpty()); });
    connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);

    // The list and the button box were created without a parent; adding them to this layout makes
    // the dialog their owner.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
}

std::optional<QString> AppPicker::chosenBundleID() const {
    // Cancelling does not clear the selection, so a caller must also check the dialog's result
    // before using this value.
    const auto selected = list_->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    const QString id = selected.first()->data(kBundleIDRole).toString();
    if (id.isEmpty()) return std::nullopt;
    return id;
}

}  // namespace velorin
