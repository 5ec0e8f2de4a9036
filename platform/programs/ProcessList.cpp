#include "platform/programs/ProcessList.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <fstream>
#include <memory>
#include <system_error>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velorin {
namespace {

std::optional<int> pidOf(std::string_view name) {
    int pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // The whole name must be a number: "12ab" stops early, "-5" is not positive, and an
    // overflowing number sets the error.
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
    return pid;
}

// argv[0] of a process, or empty (kernel threads have no command line).
std::string firstArgument(const std::filesystem::path& file) {
    // Arguments in cmdline are separated by NUL bytes, so reading up to the first one gives
    // argv[0]. A file that cannot be opened gives an empty string.
    std::ifstream in(file, std::ios::binary);
    std::string argument;
    std::getline(in, argument, '\0');
    return argument;
}

}  // namespace

std::vector<int> ProcessSource::pids() const {
    std::vector<int> ids;
    for (const ProcessInfo& p : processes()) ids.push_back(p.pid);
    return ids;
}

std::optional<ProcessInfo> ProcessSource::process(int pid) const {
    // processes() returns a temporary list that belongs to this loop, so the match can be moved
    // out of it.
    for (ProcessInfo& p : processes())
        if (p.pid == pid) return std::move(p);
    return std::nullopt;
}

ProcProcessSource::ProcProcessSource(std::filesystem::path root) : root_(std::move(root)) {}

std::vector<int> ProcProcessSource::pids() const {
    std::vector<int> ids;
    // unique_ptr calls closedir only for a non-null handle, so a failed opendir needs no cleanup.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(root_.c_str()), ::closedir);
    if (!dir) return ids;
    while (const dirent* entry = ::readdir(dir.get())) {
        // Some file systems do not report a type; those entries are left to the check of the name.
        if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
        if (const auto pid = pidOf(entry->d_name)) ids.push_back(*pid);
    }
    return ids;
}

std::optional<ProcessInfo> ProcProcessSource::process(int pid) const {
    const std::filesystem::path folder = root_ / std::to_string(pid);
    // The user's own programs, as a desktop session lists them.
    struct stat info {};
    // A process may end between the listing and this call; stat then fails and the process counts
    // as gone.
    if (::stat(folder.c_str(), &info) != 0 || info.st_uid != ::getuid()) return std::nullopt;
    std::string executable;
    char link[PATH_MAX];
    const ssize_t length = ::readlink((folder / "exe").c_str(), link, sizeof link);
    if (length <= 0) {
        // Other users' processes hide their executable; the command line
        // still names the program.
        executable = firstArgument(folder / "cmdline");
    } else {
        // readlink does not terminate its result with a NUL, so the length has to be passed along.
        executable.assign(link, std::size_t(length));
        // Replaced by an update while running.
        if (constexpr std::string_view deleted = " (deleted)"; executable.ends_with(deleted))
            executable.resize(executable.size() - deleted.size());
    }
    if (executable.empty()) return std::nullopt;
    return ProcessInfo{pid, std::move(executable)};
}

std::vector<ProcessInfo> ProcProcessSource::processes() const {
    std::vector<ProcessInfo> list;
    for (const int pid : pids())
        if (auto p = process(pid)) list.push_back(std::move(*p));
    return list;
}

int StandInProcessList::launch(std::string executable) {
    const int pid = nextPid_++;
    running_.emplace(pid, std::move(executable));
    return pid;
}

void StandInProcessList::quit(int pid) { running_.erase(pid); }

void StandInProcessList::quitAll(const std::string& executable) {
    std::erase_if(running_, [&](const auto& entry) { return entry.second == executable; });
}

void StandInProcessList::exec(int pid, std::string executable) {
    // An unknown id is ignored; no process is created for it.
    if (const auto it = running_.find(pid); it != running_.end()) it->second = std::move(executable);
}

std::vector<ProcessInfo> StandInProcessList::processes() const {
    std::vector<ProcessInfo> list;
    for (const auto& [pid, executable] : running_) list.push_back({pid, executable});
    return list;
}

std::vector<int> StandInProcessList::pids() const {
    std::vector<int> ids;
    for (const auto& [pid, executable] : running_) ids.push_back(pid);
    return ids;
}

std::optional<ProcessInfo> StandInProcessList::process(int pid) const {
    // Counts lookups of unknown ids too, while processes() and pids() leave the counter alone.
    ++reads_;
    const auto it = running_.find(pid);
    if (it == running_.end()) return std::nullopt;
    return ProcessInfo{pid, it->second};
}

}  // namespace velorin
