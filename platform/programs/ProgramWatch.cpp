#include "platform/programs/ProgramWatch.hpp"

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
    if (ownsSystemEntries_) entries_ = std::make_shared<DesktopEntryIndex>(DesktopEntryIndex::scanSystem());
}

std::vector<RunningProgram> ProgramWatch::running() const {
    std::vector<RunningProgram> programs;
    for (const ProcessInfo& process : processes_->processes()) {
        if (const DesktopEntry* entry = entries_->byExecutable(process.executable)) {
            programs.push_back({entry->id, entry->name, entry->listed});
            continue;
        }
        std::string name = std::filesystem::path(process.executable).filename().string();
        if (!name.empty()) programs.push_back({std::move(name), {}, false});
    }
    return programs;
}

}  // namespace velorin
