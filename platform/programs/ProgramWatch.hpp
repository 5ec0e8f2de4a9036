#pragma once
// Which programs run, named by bundle identifier: the desktop-entry ID where
// an application entry starts the process's executable, otherwise the
// executable's file name.
#include <memory>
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

    const DesktopEntryIndex& entries() const { return *entries_; }
    // Main thread; reads files. Picks up programs installed since.
    void rescanEntries();

private:
    std::shared_ptr<const ProcessSource> processes_;
    std::shared_ptr<const DesktopEntryIndex> entries_;
    bool ownsSystemEntries_ = false;
};

}  // namespace velorin
