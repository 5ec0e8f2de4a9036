#pragma once
// The "Programm-Bindung" section of the card and section panes: which
// program the object waits for, a button to choose any installed program,
// and a status line that follows programs starting and quitting. It hands
// the chosen identifier (or none) to its owner and writes nothing itself.
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "app/inspector/FormSection.hpp"
#include "app/services/RunningApps.hpp"

class QComboBox;
class QLabel;
class QPushButton;

namespace velorin {

class FormButton;

class AppBindingEditor final : public FormSection {
    Q_OBJECT

public:
    using OnChange = std::function<void(const std::optional<QString>&)>;
    using ListApps = std::function<std::vector<RunningApps::App>()>;
    using ChooseApp = std::function<std::optional<QString>()>;
    using DisplayName = std::function<QString(const QString&)>;

    // `footer`: the owner's text shown while nothing is bound.
    AppBindingEditor(RunningApps& running, QString footer, OnChange onChange, QWidget* parent = nullptr);

    // The binding to show; rebuilds the program list.
    void setBinding(const std::optional<QString>& bundleID);
    // Sources of the program list, the chooser and display names (tests).
    void setSources(ListApps list, ChooseApp choose, DisplayName name);

    QComboBox* picker() const { return picker_; }
    FormButton* chooseButton() const { return choose_; }
    QLabel* statusText() const { return statusText_; }
    QLabel* statusSymbol() const { return statusSymbol_; }
    QString statusSymbolName() const { return statusSymbolName_; }

private:
    void rebuildPicker();
    void refreshStatus();

    RunningApps& running_;
    QString footer_;
    OnChange onChange_;
    ListApps list_;
    ChooseApp choose_fn_;
    DisplayName name_;
    std::optional<QString> bundleID_;
    QComboBox* picker_;
    FormButton* choose_;
    QLabel* statusSymbol_;
    QLabel* statusText_;
    QString statusSymbolName_;
};

}  // namespace velorin
