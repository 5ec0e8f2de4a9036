#pragma once
// Runs a fixed shell script with administrator rights. The script text never
// contains data: every path reaches it as a positional argument ($1, $2, ...),
// so no file name can change what the script does.
#include <memory>
#include <string>
#include <vector>

namespace velorin {

struct PrivilegedResult {
    enum class Outcome {
        succeeded,   // the script ran and exited with 0
        cancelled,   // the user dismissed the password prompt
        failed,      // the script ran and failed
        notStarted,  // the privileged run could not even be started
    };
    Outcome outcome = Outcome::notStarted;
    int exitCode = -1;    // of the script, -1 when it did not run to an exit
    std::string message;  // what the script wrote to its error output, or why it did not start
};

class PrivilegedRunner {
public:
    virtual ~PrivilegedRunner() = default;
    // Main thread; blocks until the script has finished or the prompt was
    // dismissed. `prompt` tells the user why rights are needed, where the
    // platform's prompt can show it.
    virtual PrivilegedResult run(const std::string& script, const std::vector<std::string>& arguments,
                                 const std::string& prompt) = 0;
};

// pkexec /bin/sh -c SCRIPT sh ARG...: polkit asks for the password. pkexec
// exits with 126 when the prompt is dismissed and 127 when authorisation
// is refused; both count as cancelled.
class PkexecRunner final : public PrivilegedRunner {
public:
    // `launcher` is the pkexec program; tests hand in a stand-in.
    explicit PkexecRunner(std::string launcher = "pkexec");

    PrivilegedResult run(const std::string& script, const std::vector<std::string>& arguments,
                         const std::string& prompt) override;

    // The full argument vector handed to the launcher, its own name first.
    std::vector<std::string> commandLine(const std::string& script, const std::vector<std::string>& arguments) const;

private:
    std::string launcher_;
};

}  // namespace velorin
