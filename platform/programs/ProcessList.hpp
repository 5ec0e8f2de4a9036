#pragma once
// The list of running processes, read from /proc or from a stand-in.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace velorin {

struct ProcessInfo {
    int pid = 0;
    // The executable's path when the system tells it, else the program as the
    // command line names it (maybe without a folder).
    std::string executable;
    friend bool operator==(const ProcessInfo&, const ProcessInfo&) = default;
};

class ProcessSource {
public:
    virtual ~ProcessSource() = default;
    // Main thread; reads the system's process table. Processes without a
    // known executable (kernel threads) are left out.
    virtual std::vector<ProcessInfo> processes() const = 0;
};

// The current user's processes.
class ProcProcessSource final : public ProcessSource {
public:
    explicit ProcProcessSource(std::filesystem::path root = "/proc");
    std::vector<ProcessInfo> processes() const override;

private:
    std::filesystem::path root_;
};

// A process table that tests write: launch and quit change it at once.
class StandInProcessList final : public ProcessSource {
public:
    // Main thread. Returns the new process's id.
    int launch(std::string executable);
    void quit(int pid);
    void quitAll(const std::string& executable);
    std::vector<ProcessInfo> processes() const override;

private:
    std::map<int, std::string> running_;
    int nextPid_ = 100;
};

}  // namespace velorin
