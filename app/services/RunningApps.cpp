/*
 * Tracks which programs run and offers helpers to list, pick and draw them. A timer drives
 * refresh(), which takes the identifiers from the scan, compares them with the stored set and
 * notifies on a difference. The static helpers go through one shared watch, made on first use; an
 * instance holds on to the watch it was built with.
 */
#include "app/services/RunningApps.hpp"

#include <algorithm>

#include <QApplication>
#include <QCollator>
#include <QFileInfo>
#include <QStyle>

#include "app/services/AppPicker.hpp"

namespace velorin {
namespace {

std::shared_ptr<ProgramWatch>& sharedSlot() {
    static std::shared_ptr<ProgramWatch> watch;
    return watch;
}

}  // namespace

std::shared_ptr<ProgramWatch> RunningApps::sharedWatch() {
    auto& slot = sharedSlot();
    if (!slot) slot = ProgramWatch::system();
    return slot;
}

// An existing RunningApps keeps its old watch; later sharedWatch() calls see the new one. After a
// null, the next call makes the system watch again.
void RunningApps::setSharedWatch(std::shared_ptr<ProgramWatch> watch) { sharedSlot() = std::move(watch); }

RunningApps::RunningApps(QObject* parent) : RunningApps(sharedWatch(), kPollIntervalMs, parent) {}

RunningApps::RunningApps(std::shared_ptr<ProgramWatch> watch, int pollIntervalMs, QObject* parent)
    : QObject(parent), watch_(std::move(watch)), scan_(watch_) {
    scan_.update();
    // Fills the set before the constructor returns, so an owner can read bundleIDs() at once and
    // gets no onChange for it.
    setBundleIDs(scan_.bundleIDs());
    // Launches and quits show up in the process table: each poll lists it
    // and reads the processes that appeared since the last one.
    if (pollIntervalMs > 0) {
        poll_.setInterval(pollIntervalMs);
        connect(&poll_, &QTimer::timeout, this, &RunningApps::refresh);
        poll_.start();
    }
}

void RunningApps::setBundleIDs(ostrel::BundleIDSet ids) {
    if (ids == bundleIDs_) return;
    bundleIDs_ = std::move(ids);
    emit bundleIDsChanged();
}

void RunningApps::refresh() {
    if (!scan_.update()) return;
    ostrel::BundleIDSet ids = scan_.bundleIDs();
    // Checked here as well as in setBundleIDs(), because onChange must stay silent too when the
    // set is equal.
    if (ids == bundleIDs_) return;
    setBundleIDs(std::move(ids));
    if (onChange) onChange();
}

void RunningApps::sortByName(std::vector<App>& apps) {
    QCollator collator;  // the user's locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(apps.begin(), apps.end(),
                     [&](const App& a, const App& b) { return collator.compare(a.name, b.name) < 0; });
}

std::vector<RunningApps::App> RunningApps::regularApps() { return regularApps(*sharedWatch()); }

std::vector<RunningApps::App> RunningApps::regularApps(const ProgramWatch& watch) {
    std::vector<App> apps;
    for (const RunningProgram& program : watch.running()) {
        if (!program.regular) continue;
        const QString id = QString::fromStdString(program.bundleID);
        // A program without a name is listed, and so sorted, under its identifier.
        apps.push_back({id, program.name.empty() ? id : QString::fromStdString(program.name)});
    }
    sortByName(apps);
    return apps;
}

std::optional<QString> RunningApps::chooseApp(QWidget* parent) {
    const auto watch = sharedWatch();
    // Comes before the picker is built, so that it is given the rescanned entries.
    watch->rescanEntries();
    AppPicker picker(watch->entries(), parent);
    if (picker.exec() != QDialog::Accepted) return std::nullopt;
    return picker.chosenBundleID();
}

std::optional<QIcon> RunningApps::icon(const QString& bundleID) { return icon(bundleID, sharedWatch()->entries()); }

std::optional<QIcon> RunningApps::icon(const QString& bundleID, const DesktopEntryIndex& entries) {
    // A bundle identifier may come from a document: it is only a key here.
    const DesktopEntry* entry = entries.byID(bundleID.toStdString());
    if (!entry) return std::nullopt;
    const QString name = QString::fromStdString(entry->icon);
    QIcon image;
    // "/opt/a/a.png" is loaded as a file, "editor" is looked up in the icon theme. A missing file
    // falls through to the generic icon.
    if (QFileInfo(name).isAbsolute()) {
        if (QFileInfo(name).isFile()) image = QIcon(name);
    } else if (!name.isEmpty()) {
        image = QIcon::fromTheme(name);
    }
    if (image.isNull()) image = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    if (image.isNull() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        image = QApplication::style()->standardIcon(QStyle::SP_DesktopIcon);
    return image;
}

}  // namespace velorin
