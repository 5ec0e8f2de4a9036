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

// An installed copy of one fixed script: an executable file at `path` whose
// whole text is `script`, named by the polkit action that words its prompt.
// It is used only while it is a regular file owned by root (or by the user
// running the program) that neither its group nor others may write.
struct PrivilegedHelper {
    std::string script;
    std::string path;
};

// pkexec HELPER ARG... when the script has an installed helper whose text is
// the script's, so polkit shows the helper's own prompt; otherwise
// pkexec /bin/sh -c SCRIPT sh ARG... . pkexec exits with 126 when the prompt
// is dismissed (cancelled); 127 (not authorised, or no agent to ask) and
// every other non-zero status are failures. The fixed scripts end every
// failure of their own with 1, so those two codes stay the launcher's.
class PkexecRunner final : public PrivilegedRunner {
public:
    // `launcher` is the pkexec program; tests hand in a stand-in.
    explicit PkexecRunner(std::string launcher = "pkexec", std::vector<PrivilegedHelper> helpers = {});

    PrivilegedResult run(const std::string& script, const std::vector<std::string>& arguments,
                         const std::string& prompt) override;

    // The full argument vector handed to the launcher, its own name first.
    std::vector<std::string> commandLine(const std::string& script, const std::vector<std::string>& arguments) const;

    // The helper that runs `script`, or none when no installed file holds
    // exactly that text.
    const PrivilegedHelper* helperFor(const std::string& script) const;

private:
    std::string launcher_;
    std::vector<PrivilegedHelper> helpers_;
};

}  // namespace velorin
