/*
 * Runs a shell script with raised rights through a launcher such as pkexec and reports how it
 * ended. If an installed helper holds exactly the script's text and passes the check on its file,
 * the launcher gets that helper's path; otherwise it gets /bin/sh with the script inline. The
 * child's error output is read to its end before its exit status is collected, and both make up
 * the result.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/privileged/PrivilegedRunner.hpp"

extern char** environ;

namespace velorin {
namespace {

constexpr size_t kMaxMessageBytes = 16 * 1024;

std::string trimmed(std::string text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    while (!text.empty() && isSpace(text.back())) text.pop_back();
    size_t start = 0;
    while (start < text.size() && isSpace(text[start])) ++start;
    return text.substr(start);
}

// The whole text of a regular file, none for anything else.
std::optional<std::string> regularFileText(const std::string& path) {
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps the
    // open from hanging on a FIFO without a writer. The type is then checked on the open
    // descriptor, so it is that of the very file being read.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        text.emplace();
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                text->append(buffer, static_cast<size_t>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                // A read error drops the part already read, so a truncated text is never compared.
                // At the end of the file n is 0 and the text stays.
                if (n < 0) text.reset();
                break;
            }
        }
    }
    close(fd);
    return text;
}

// Mode 0755 owned by root passes; 0775 fails on the group's write bit, and any other owner fails
// whatever the mode.
bool rootAlone(const struct stat& info) {
    return !S_ISLNK(info.st_mode) && info.st_uid == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

bool onlyRootCanReplace(const struct stat& helper, const std::vector<struct stat>& folders) {
    // An empty folder list is refused, because without folders nothing is known about who could
    // swap the file.
    if (!S_ISREG(helper.st_mode) || !rootAlone(helper) || folders.empty()) return false;
    for (const struct stat& folder : folders)
        if (!S_ISDIR(folder.st_mode) || !rootAlone(folder)) return false;
    return true;
}

bool installedHelperIsTrusted(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    // "..", "." or a relative path would make the folders checked other
    // than the ones the launcher walks through.
    if (!file.is_absolute() || file.lexically_normal() != file || !file.has_filename()) return false;
    struct stat helper {};
    // lstat describes a link itself, not its target, so a link as the helper or as any folder
    // above it fails the checks.
    if (lstat(file.c_str(), &helper) != 0) return false;
    std::vector<struct stat> folders;
    // Goes up to and including the root: for /usr/lib/app/helper it collects /usr/lib/app,
    // /usr/lib, /usr and /.
    for (fs::path folder = file.parent_path();; folder = folder.parent_path()) {
        struct stat info {};
        if (lstat(folder.c_str(), &info) != 0) return false;
        folders.push_back(info);
        if (folder == folder.root_path()) break;
    }
    return onlyRootCanReplace(helper, folders);
}

PkexecRunner::PkexecRunner(std::string launcher, std::vector<PrivilegedHelper> helpers, HelperCheck trusted)
    : launcher_(std::move(launcher)), helpers_(std::move(helpers)), trusted_(std::move(trusted)) {}

// Returns the first helper that passes every test, or null, which makes commandLine fall back to
// the shell. The pointer refers into helpers_.
const PrivilegedHelper* PkexecRunner::helperFor(const std::string& script) const {
    for (const auto& helper : helpers_) {
        if (helper.script != script || access(helper.path.c_str(), X_OK) != 0) continue;
        // Runs as root: only a file that no one but root can change.
        if (!trusted_ || !trusted_(helper.path)) continue;
        // A copy left by another version runs a different text: not this one.
        if (regularFileText(helper.path) == script) return &helper;
    }
    return nullptr;
}

std::vector<std::string> PkexecRunner::commandLine(const std::string& script,
                                                   const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv;
    // In the shell form the last "sh" becomes $0, so the first argument is $1 in the script. The
    // arguments stay separate words and are not parsed as shell text.
    if (const PrivilegedHelper* helper = helperFor(script)) argv = {launcher_, helper->path};
    else argv = {launcher_, "/bin/sh", "-c", script, "sh"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

PrivilegedResult PkexecRunner::run(const std::string& script, const std::vector<std::string>& arguments,
                                   const std::string& /*prompt: polkit shows its own text*/) {
    PrivilegedResult result;
    const std::vector<std::string> args = commandLine(script, arguments);
    std::vector<char*> argv;
    // The pointers refer into args, which therefore must stay alive and unchanged until the spawn.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int errPipe[2];
    // With O_CLOEXEC the child loses both pipe ends on exec and keeps only the copy made on its
    // standard error.
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        result.message = std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);

    pid_t pid = 0;
    const int spawnError = posix_spawnp(&pid, launcher_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or the read loop below would never see the end of the
    // output.
    close(errPipe[1]);
    if (spawnError != 0) {
        close(errPipe[0]);
        result.message = launcher_ + ": " + std::strerror(spawnError);
        return result;  // notStarted
    }

    // Keep only the start of a long error output, but drain it all so the
    // child never blocks on a full pipe.
    std::string message;
    char buffer[4096];
    while (true) {
        const ssize_t n = read(errPipe[0], buffer, sizeof buffer);
        if (n > 0) {
            // With 16000 bytes kept and 4096 read, only 384 more are added, which reaches the
            // limit of 16384; later reads are discarded.
            if (message.size() < kMaxMessageBytes)
                message.append(buffer, std::min<size_t>(static_cast<size_t>(n), kMaxMessageBytes - message.size()));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    close(errPipe[0]);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            result.message = std::strerror(errno);
            return result;  // notStarted: nothing tells whether it ran
        }
    }
    result.message = trimmed(std::move(message));
    // A child ended by a signal has no exit code, so it counts as failed and exitCode is left as
    // it was.
    if (!WIFEXITED(status)) {
        result.outcome = PrivilegedResult::Outcome::failed;
        return result;
    }
    result.exitCode = WEXITSTATUS(status);
    // pkexec exits with 126 when the user dismisses the authentication dialog, hence cancelled.
    // Any other non-zero code, 127 included, is a failure.
    if (result.exitCode == 0)
        result.outcome = PrivilegedResult::Outcome::succeeded;
    else if (result.exitCode == 126)
        result.outcome = PrivilegedResult::Outcome::cancelled;
    else
        result.outcome = PrivilegedResult::Outcome::failed;
    return result;
}

}  // namespace velorin
