#pragma once
// The list of running processes, read from /proc or from a stand-in.
#include <filesystem>
#include <map>
#include <optional>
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
    // Main thread; the ids in the process table, read in one listing
    // without looking at any process. Also ids that processes() leaves out.
    virtual std::vector<int> pids() const;
    // Main thread; reads one process: none when it is gone or would be left
    // out of processes().
    virtual std::optional<ProcessInfo> process(int pid) const;
};

// The current user's processes.
class ProcProcessSource final : public ProcessSource {
public:
    explicit ProcProcessSource(std::filesystem::path root = "/proc");
    std::vector<ProcessInfo> processes() const override;
    std::vector<int> pids() const override;
    std::optional<ProcessInfo> process(int pid) const override;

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
    // The process keeps its id and runs another executable (a launcher
    // replacing itself with the program).
    void exec(int pid, std::string executable);
    std::vector<ProcessInfo> processes() const override;
    std::vector<int> pids() const override;
    std::optional<ProcessInfo> process(int pid) const override;
    // How many processes were read one by one.
    int reads() const { return reads_; }

private:
    std::map<int, std::string> running_;
    int nextPid_ = 100;
    mutable int reads_ = 0;
};

}  // namespace velorin
