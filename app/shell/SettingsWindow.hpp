#pragma once
// The settings window: one form with the sections "Routing",
// "Audiotreiber", "Start", "Updates" and "Hilfe & Support". The flags show
// the stored settings (or their defaults, which are never written) and are
// written at once when the user switches them.
#include <functional>

#include <QUrl>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace velorin {

class GraphModel;
class LoginItemService;
class UpdateChecker;

class SettingsWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 790;
    static constexpr int kDebugHeight = 860;

    struct Actions {
        std::function<void()> saveDiagnostics;
        std::function<void()> activationPolicyChanged;  // after "hideDockWhenClosed" was written
        std::function<void(const QUrl&)> openURL;
    };

    SettingsWindow(GraphModel& model, UpdateChecker& updater, LoginItemService& loginItem, Actions actions,
                   QWidget* parent = nullptr);

    // What the form shows now, for the window's own refresh and for tests;
    // a section by its title.
    QGroupBox* section(const QString& title) const;
    QPushButton* driverButton() const { return driverButton_; }
    QLabel* driverStatus() const { return driverStatus_; }
    QCheckBox* loginToggle() const { return loginToggle_; }
    QLabel* loginMessage() const { return loginMessage_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QGroupBox* newSection(const QString& title);
    QGroupBox* buildRouting();
    QGroupBox* buildDriver();
    QGroupBox* buildStart();
    QGroupBox* buildUpdates();
    QGroupBox* buildHelp();

    void refreshFlags();
    void refreshDriver();
    void refreshDebugRows();
    void refreshLook();
    void switchLogin(bool requested);
    void driverButtonClicked();

    GraphModel& model_;
    UpdateChecker& updater_;
    LoginItemService& loginItem_;
    Actions actions_;

    QCheckBox* allowFeedback_ = nullptr;
    QLabel* driverStatus_ = nullptr;
    QPushButton* driverButton_ = nullptr;
    QGroupBox* driverSection_ = nullptr;
    QCheckBox* loginToggle_ = nullptr;
    QLabel* loginMessage_ = nullptr;
    QCheckBox* hideDock_ = nullptr;
    QCheckBox* checkForUpdates_ = nullptr;
    QCheckBox* showDebugInfo_ = nullptr;
    QWidget* debugRows_ = nullptr;
    QLabel* installedVersion_ = nullptr;
    QLabel* apiStatus_ = nullptr;
    QLabel* feedStatus_ = nullptr;
    QLabel* updaterProblem_ = nullptr;
    QList<QLabel*> captions_;
};

}  // namespace velorin
