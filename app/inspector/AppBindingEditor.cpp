/*
 * Shows which program a binding waits for and reports the user's choices without storing them.
 * Picking an entry or a program from the chooser only calls onChange_; bundleID_ changes solely in
 * setBinding, so the owner has to pass the accepted value back for the status line to follow.
 * Setting a binding, replacing the sources and, while something is bound, a change in the running
 * programs each rebuild the picker and then the status line from bundleID_.
 */
#include "app/inspector/AppBindingEditor.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/inspector/AppDisplayName.hpp"
#include "app/inspector/FormButton.hpp"

namespace velorin {

AppBindingEditor::AppBindingEditor(RunningApps& running, QString footer, OnChange onChange, QWidget* parent)
    : FormSection(tr("Programm-Bindung"), parent),
      running_(running),
      footer_(std::move(footer)),
      onChange_(std::move(onChange)),
      list_([] { return RunningApps::regularApps(); }),
      choose_fn_([this] { return RunningApps::chooseApp(window()); }),
      name_([](const QString& id) { return appDisplayName(id); }) {
    picker_ = new QComboBox(this);
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker_->setMinimumContentsLength(8);
    addLabelledRow(tr("Aktiv, wenn läuft"), picker_);
    // activated fires only for a choice by the user, so rebuildPicker can move the index without
    // calling the owner. The first entry carries no data, and its invalid QVariant becomes
    // nullopt, meaning no binding.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const QVariant item = picker_->itemData(index);
        if (onChange_) onChange_(item.isValid() ? std::optional<QString>(item.toString()) : std::nullopt);
    });

    choose_ = new FormButton(QStringLiteral("app.badge"), tr("Anderes Programm wählen …"), FormButton::Role::action,
                             this);
    body()->addWidget(choose_);
    connect(choose_, &QAbstractButton::clicked, this, [this] {
        const auto chosen = choose_fn_ ? choose_fn_() : std::nullopt;
        // A chooser that returns nothing leaves the binding as it is; passing its nullopt on would
        // clear the binding instead.
        if (chosen && onChange_) onChange_(chosen);
    });

    auto* status = new QWidget(this);
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(6);
    statusSymbol_ = new QLabel(status);
    statusRow->addWidget(statusSymbol_, 0, Qt::AlignTop);
    statusText_ = makeSecondaryLabel(QString(), TextStyle::caption, status);
    statusRow->addWidget(statusText_, 1);
    body()->addWidget(status);

    connect(&running_, &RunningApps::bundleIDsChanged, this, [this] {
        // Without a binding the status line shows the footer whatever runs.
        if (!bundleID_) return;
        rebuildPicker();
        refreshStatus();
    });
    rebuildPicker();
    refreshStatus();
}

void AppBindingEditor::setSources(ListApps list, ChooseApp choose, DisplayName name) {
    list_ = std::move(list);
    choose_fn_ = std::move(choose);
    name_ = std::move(name);
    rebuildPicker();
    refreshStatus();
}

void AppBindingEditor::setBinding(const std::optional<QString>& bundleID) {
    bundleID_ = bundleID;
    rebuildPicker();
    refreshStatus();
}

void AppBindingEditor::rebuildPicker() {
    const std::vector<RunningApps::App> apps = list_ ? list_() : std::vector<RunningApps::App>{};
    const QSignalBlocker blocker(picker_);
    picker_->clear();
    picker_->addItem(tr("Immer aktiv"));
    int selected = 0;
    if (bundleID_) {
        const bool listed =
            std::any_of(apps.begin(), apps.end(), [&](const RunningApps::App& a) { return a.bundleID == *bundleID_; });
        // A bound program absent from the list gets an entry of its own, so the binding stays
        // visible. It takes index 1, and the loop below then keeps that selection. For a listed
        // program in third place selected becomes 3; if an identifier occurs twice, the first
        // entry wins.
        if (!listed) {
            picker_->addItem(name_(*bundleID_), *bundleID_);
            selected = 1;
        }
    }
    for (const RunningApps::App& app : apps) {
        picker_->addItem(app.name, app.bundleID);
        if (selected == 0 && bundleID_ && app.bundleID == *bundleID_) selected = picker_->count() - 1;
    }
    picker_->setCurrentIndex(selected);
}

void AppBindingEditor::refreshStatus() {
    if (!bundleID_) {
        statusSymbolName_.clear();
        statusSymbol_->clear();
        statusSymbol_->hide();
        statusText_->setText(footer_);
        return;
    }
    const bool runs = running_.bundleIDs().contains(bundleID_->toStdString());
    const QString name = name_(*bundleID_);
    statusSymbolName_ = runs ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("moon.zzz");
    const QColor tint = runs ? standardColor(StandardColor::green, Theme::isDark()) : secondaryTextColor();
    statusSymbol_->setPixmap(Icons::icon(statusSymbolName_, tint).pixmap(14, 14));
    statusSymbol_->show();
    statusText_->setText(runs ? tr("%1 läuft – Karte aktiv").arg(name)
                              : tr("%1 läuft nicht – Karte ruht und verbraucht nichts").arg(name));
}

}  // namespace velorin
