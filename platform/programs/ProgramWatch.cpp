/*
 * Turns running processes into bundle identifiers and follows the set of them from scan to scan.
 * The watch matches an executable against the desktop entries and falls back to its file name. The
 * scan keeps what it read of each process and a count of processes per identifier. Each update
 * first renames the known processes if the entries were replaced, then compares the sorted process
 * ids with the known ones.
 */
#include "platform/programs/ProgramWatch.hpp"

#include <algorithm>
#include <filesystem>

namespace velorin {

ProgramWatch::ProgramWatch(std::shared_ptr<const ProcessSource> processes,
                           std::shared_ptr<const DesktopEntryIndex> entries)
    : processes_(std::move(processes)), entries_(std::move(entries)) {}

std::shared_ptr<ProgramWatch> ProgramWatch::system() {
    auto watch = std::make_shared<ProgramWatch>(std::make_shared<ProcProcessSource>(),
                                                std::make_shared<DesktopEntryIndex>(DesktopEntryIndex::scanSystem()));
    watch->ownsSystemEntries_ = true;
    return watch;
}

void ProgramWatch::rescanEntries() {
    // A watch built on entries handed in by its creator keeps them. Otherwise a new object
    // replaces the old one, which is how ProgramScan notices the rescan.
    if (ownsSystemEntries_) entries_ = std::make_shared<DesktopEntryIndex>(DesktopEntryIndex::scanSystem());
}

std::optional<RunningProgram> ProgramWatch::identify(const std::string& executable) const {
    if (const DesktopEntry* entry = entries_->byExecutable(executable))
        return RunningProgram{entry->id, entry->name, entry->listed};
    std::string name = std::filesystem::path(executable).filename().string();
    // A path that ends in a slash has no file name and so names no program.
    if (name.empty()) return std::nullopt;
    return RunningProgram{std::move(name), {}, false};
}

std::vector<RunningProgram> ProgramWatch::running() const {
    std::vector<RunningProgram> programs;
    for (const ProcessInfo& process : processes_->processes())
        if (auto program = identify(process.executable)) programs.push_back(std::move(*program));
    return programs;
}

ProgramScan::ProgramScan(std::shared_ptr<const ProgramWatch> watch) : watch_(std::move(watch)) {}

void ProgramScan::count(const std::optional<std::string>& bundleID, int by, bool& changed) {
    if (!bundleID) return;
    auto it = running_.try_emplace(*bundleID, 0).first;
    const bool was = it->second > 0;
    it->second += by;
    // Only a crossing of zero counts as a change: a second process of the same program moves the
    // count from 1 to 2 and reports nothing.
    if (was != (it->second > 0)) changed = true;
    if (it->second <= 0) running_.erase(it);
}

bool ProgramScan::update() {
    bool changed = false;
    const auto entries = watch_->entriesHandle();
    if (entries != resolvedWith_) {
        // Programs installed or removed since: the known processes are
        // named anew from what was read of them.
        resolvedWith_ = entries;
        for (auto& [pid, known] : known_) {
            std::optional<std::string> id;
            if (known.executable)
                if (auto program = watch_->identify(*known.executable)) id = std::move(program->bundleID);
            // Skipping equal identifiers keeps the count from dropping to zero and back, which
            // would report a change.
            if (id == known.bundleID) continue;
            count(known.bundleID, -1, changed);
            count(id, +1, changed);
            known.bundleID = std::move(id);
        }
    }

    std::vector<int> pids = watch_->processes().pids();
    // The walk below relies on ascending ids, the order of known_; the listing promises none.
    std::sort(pids.begin(), pids.end());
    auto next = pids.begin();
    const auto read = [&](int pid, Known& known) {
        std::optional<std::string> executable;
        if (auto process = watch_->processes().process(pid)) executable = std::move(process->executable);
        // At age 0 the process has not been counted yet, so the first read always goes on.
        if (executable == known.executable && known.age > 0) return;
        std::optional<std::string> id;
        if (executable)
            if (auto program = watch_->identify(*executable)) id = std::move(program->bundleID);
        count(known.bundleID, -1, changed);
        count(id, +1, changed);
        known.executable = std::move(executable);
        known.bundleID = std::move(id);
    };
    // Both in id order: one walk drops the gone, ages the known and reads the new.
    for (auto it = known_.begin(); it != known_.end();) {
        // Example: 100 and 105 are known, 100, 103 and 107 are listed. 100 is aged, 103 is read,
        // 105 is dropped, and the loop after the walk reads 107. Inserting into a map leaves `it`
        // valid, and the smaller key lies behind it.
        for (; next != pids.end() && *next < it->first; ++next) read(*next, known_[*next]);
        if (next == pids.end() || *next != it->first) {
            count(it->second.bundleID, -1, changed);
            it = known_.erase(it);
            continue;
        }
        ++next;
        // With kYoungScans at 2, a process is read when it appears and on the next two scans, then
        // no more.
        if (++it->second.age <= kYoungScans) read(it->first, it->second);
        ++it;
    }
    for (; next != pids.end(); ++next) read(*next, known_[*next]);
    return changed;
}

std::set<std::string, std::less<>> ProgramScan::bundleIDs() const {
    std::set<std::string, std::less<>> ids;
    // running_ has the same order, so the hint at the end makes each insertion cheap.
    for (const auto& [id, processes] : running_) ids.insert(ids.end(), id);
    return ids;
}

}  // namespace velorin
