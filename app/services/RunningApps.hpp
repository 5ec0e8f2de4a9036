#pragma once
// The set of running programs' bundle identifiers, kept current by polling
// the process table (each poll reads only the processes that are new), with
// helpers to list, pick and show programs.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QIcon>
#include <QObject>
#include <QString>
#include <QTimer>

#include "Ostrel/model/AudioGraph.hpp"
#include "platform/programs/ProgramWatch.hpp"

class QWidget;

namespace velorin {

class RunningApps : public QObject {
    Q_OBJECT

public:
    struct App {
        QString bundleID;
        QString name;
        friend bool operator==(const App&, const App&) = default;
    };

    static constexpr int kPollIntervalMs = 1000;

    // The system's process table and desktop entries.
    explicit RunningApps(QObject* parent = nullptr);
    // `pollIntervalMs` <= 0: no polling; the owner calls refresh().
    RunningApps(std::shared_ptr<ProgramWatch> watch, int pollIntervalMs, QObject* parent = nullptr);

    const ostrel::BundleIDSet& bundleIDs() const { return bundleIDs_; }
    // Called after every change of bundleIDs made by refresh(); main thread.
    std::function<void()> onChange;

    // Main thread. Recomputes the set; notifies and calls onChange only when
    // it changed.
    void refresh();

    // Main thread. The running programs started from listed application
    // entries, sorted by name (case-insensitive, by the user's locale); one
    // entry per process.
    static std::vector<App> regularApps();
    static std::vector<App> regularApps(const ProgramWatch& watch);
    // Main thread; modal. The chosen program's bundle identifier, or none.
    static std::optional<QString> chooseApp(QWidget* parent = nullptr);
    // Main thread. The icon of the installed program with this identifier,
    // or none.
    static std::optional<QIcon> icon(const QString& bundleID);
    static std::optional<QIcon> icon(const QString& bundleID, const DesktopEntryIndex& entries);

    // Sorts by name as regularApps() does; equal names keep their order.
    static void sortByName(std::vector<App>& apps);

    // The process-wide watch behind the helpers that need no instance.
    static std::shared_ptr<ProgramWatch> sharedWatch();
    static void setSharedWatch(std::shared_ptr<ProgramWatch> watch);

signals:
    void bundleIDsChanged();

private:
    void setBundleIDs(ostrel::BundleIDSet ids);

    std::shared_ptr<ProgramWatch> watch_;
    ProgramScan scan_;
    ostrel::BundleIDSet bundleIDs_;
    QTimer poll_;
};

}  // namespace velorin
