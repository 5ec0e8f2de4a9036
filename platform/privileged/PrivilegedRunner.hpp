#pragma once
// Runs a fixed shell script with administrator rights. The script text never
// contains data: every path reaches it as a positional argument ($1, $2, ...),
// so no file name can change what the script does.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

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
struct PrivilegedHelper {
    std::string script;
    std::string path;
};

// Whether only root can change or replace what these lstat results describe:
// `helper` a regular file, `folders` every folder above it up to "/", none
// of them a symlink, all owned by root and writable neither by group nor by
// others. A helper anyone else could swap would run as root once an
// administrator typed the password; with the whole chain root's, the file
// cannot change between this check and the launcher running it.
bool onlyRootCanReplace(const struct stat& helper, const std::vector<struct stat>& folders);

// The same for the file at `path` as it is now (absolute paths only).
bool installedHelperIsTrusted(const std::string& path);

// pkexec HELPER ARG... when the script has an installed helper whose text is
// the script's and that passes `trusted` (installedHelperIsTrusted unless a
// test hands in its own), so polkit shows the helper's own prompt; otherwise
// pkexec /bin/sh -c SCRIPT sh ARG... . pkexec exits with 126 when the prompt
// is dismissed (cancelled); 127 (not authorised, or no agent to ask) and
// every other non-zero status are failures. The fixed scripts end every
// failure of their own with 1, so those two codes stay the launcher's.
class PkexecRunner final : public PrivilegedRunner {
public:
    using HelperCheck = std::function<bool(const std::string& path)>;

    // `launcher` is the pkexec program; tests hand in a stand-in.
    explicit PkexecRunner(std::string launcher = "pkexec", std::vector<PrivilegedHelper> helpers = {},
                          HelperCheck trusted = installedHelperIsTrusted);

    PrivilegedResult run(const std::string& script, const std::vector<std::string>& arguments,
                         const std::string& prompt) override;

    // The full argument vector handed to the launcher, its own name first.
    std::vector<std::string> commandLine(const std::string& script, const std::vector<std::string>& arguments) const;

    // The helper that runs `script`, or none when no trusted installed file
    // holds exactly that text.
    const PrivilegedHelper* helperFor(const std::string& script) const;

private:
    std::string launcher_;
    std::vector<PrivilegedHelper> helpers_;
    HelperCheck trusted_;
};

}  // namespace velorin
