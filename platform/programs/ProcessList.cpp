#include "platform/programs/ProcessList.hpp"

#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace velorin {
namespace {

std::optional<int> pidOf(const std::string& name) {
    int pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
    return pid;
}

// argv[0] of a process, or empty (kernel threads have no command line).
std::string firstArgument(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string argument;
    std::getline(in, argument, '\0');
    return argument;
}

}  // namespace

ProcProcessSource::ProcProcessSource(std::filesystem::path root) : root_(std::move(root)) {}

std::vector<ProcessInfo> ProcProcessSource::processes() const {
    std::vector<ProcessInfo> list;
    std::error_code error;
    const uid_t user = ::getuid();
    for (std::filesystem::directory_iterator it(root_, error), end; !error && it != end; it.increment(error)) {
        const auto pid = pidOf(it->path().filename().string());
        if (!pid) continue;
        // The user's own programs, as a desktop session lists them.
        struct stat info {};
        if (::stat(it->path().c_str(), &info) != 0 || info.st_uid != user) continue;
        std::error_code linkError;
        std::string executable = std::filesystem::read_symlink(it->path() / "exe", linkError).string();
        if (linkError) {
            // Other users' processes hide their executable; the command line
            // still names the program.
            executable = firstArgument(it->path() / "cmdline");
        } else if (constexpr std::string_view deleted = " (deleted)"; executable.ends_with(deleted)) {
            executable.resize(executable.size() - deleted.size());  // replaced by an update while running
        }
        if (!executable.empty()) list.push_back({*pid, std::move(executable)});
    }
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

std::vector<ProcessInfo> StandInProcessList::processes() const {
    std::vector<ProcessInfo> list;
    for (const auto& [pid, executable] : running_) list.push_back({pid, executable});
    return list;
}

}  // namespace velorin
