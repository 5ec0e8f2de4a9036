#pragma once
// The seam for a software-update framework. None exists on this platform, so
// builds keep the updater absent and the update checker asks the release
// service itself; the seam lets a framework be plugged in later.
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>

namespace velorin {

// Receives the framework's reports and hands them on as one optional text.
class UpdaterDelegate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::function<void(std::optional<QString>)> onResult;

    // An update cycle stopped with an error.
    void didAbort(const QString& description, const QString& domain, qint64 code);
    // An update check finished; only a clean finish is reported (as none).
    void didFinishCheck(const std::optional<QString>& error);
};

class SoftwareUpdater {
public:
    virtual ~SoftwareUpdater() = default;
    virtual void checkForUpdates() = 0;  // the framework shows its own windows
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
};

using SoftwareUpdaterFactory = std::function<std::unique_ptr<SoftwareUpdater>(UpdaterDelegate*)>;

}  // namespace velorin
