#pragma once
// The panel for choosing an installed program: the listed application
// entries, sorted by name.
#include <optional>

#include <QDialog>
#include <QString>

#include "platform/programs/DesktopEntries.hpp"

class QListWidget;

namespace velorin {

class AppPicker : public QDialog {
    Q_OBJECT
public:
    // Main thread. Copies what it shows from `entries`.
    explicit AppPicker(const DesktopEntryIndex& entries, QWidget* parent = nullptr);

    // The selected program's bundle identifier, or none.
    std::optional<QString> chosenBundleID() const;
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_;
};

}  // namespace velorin
