#pragma once
// Which programs run, named by bundle identifier: the desktop-entry ID where
// an application entry starts the process's executable, otherwise the
// executable's file name.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/programs/DesktopEntries.hpp"
#include "platform/programs/ProcessList.hpp"

namespace velorin {

struct RunningProgram {
    std::string bundleID;
    std::string name;      // the entry's name; empty when it has none or no entry matched
    bool regular = false;  // started from a listed application entry
    friend bool operator==(const RunningProgram&, const RunningProgram&) = default;
};

class ProgramWatch {
public:
    ProgramWatch(std::shared_ptr<const ProcessSource> processes, std::shared_ptr<const DesktopEntryIndex> entries);
    // /proc and the system's desktop entries.
    static std::shared_ptr<ProgramWatch> system();

    // Main thread; reads the process table. One element per process that has
    // a bundle identifier, in process order.
    std::vector<RunningProgram> running() const;
    // The program that a process of this executable is; none when the
    // executable names none.
    std::optional<RunningProgram> identify(const std::string& executable) const;

    const ProcessSource& processes() const { return *processes_; }
    const DesktopEntryIndex& entries() const { return *entries_; }
    // Changes (to a new object) whenever the entries are scanned anew.
    std::shared_ptr<const DesktopEntryIndex> entriesHandle() const { return entries_; }
    // Main thread; reads files. Picks up programs installed since.
    void rescanEntries();

private:
    std::shared_ptr<const ProcessSource> processes_;
    std::shared_ptr<const DesktopEntryIndex> entries_;
    bool ownsSystemEntries_ = false;
};

// The set of running bundle identifiers, followed scan by scan at the cost
// of about one listing of the process table: a scan reads only processes it
// has not seen before, and drops those that are gone. A process is read
// again on the scans right after it appeared, since a launcher replaces
// itself with the program it starts.
class ProgramScan {
public:
    // Scans after the first that a new process is read again.
    static constexpr int kYoungScans = 2;

    explicit ProgramScan(std::shared_ptr<const ProgramWatch> watch);
    // Main thread. Returns whether the set changed.
    bool update();
    std::set<std::string, std::less<>> bundleIDs() const;

private:
    struct Known {
        std::optional<std::string> executable;  // none: left out (not the user's, no executable)
        std::optional<std::string> bundleID;
        int age = 0;  // scans since it appeared
    };
    void count(const std::optional<std::string>& bundleID, int by, bool& changed);

    std::shared_ptr<const ProgramWatch> watch_;
    std::shared_ptr<const DesktopEntryIndex> resolvedWith_;
    std::map<int, Known> known_;
    std::map<std::string, int, std::less<>> running_;  // processes per bundle identifier
};

}  // namespace velorin
