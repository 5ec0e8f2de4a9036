/*
 * Runs a session bus, pipewire and wireplumber as child processes in a scratch folder and
 * redirects the calling process's environment to them. Startup goes in that order, since each step
 * needs the one before it, and shutdown goes in reverse. Failures are kept in error_, which
 * ready() reads, instead of being thrown. Queries and changes go through run(), which starts a
 * command line tool and collects its output, while waitUntil() repeats such a query until the
 * server answers. wait() and stop() reap the children, and a pid of -1 marks a process that is not
 * running.
 */
#include "tests/platform/hal/PrivatePipeWireServer.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace hal::testing {

namespace {

// Starts a program with stdout and stderr in `log` and no stdin. It gets
// SIGKILL when the thread that started it ends, so that a test process that
// crashes or aborts leaves no server behind.
pid_t spawnWithOutput(const std::vector<std::string>& argv, const std::filesystem::path& log) {
    // The pointers refer to the strings in argv, and the array is built before the fork because
    // allocating memory is not async-signal-safe in the child.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;  // the parent, or -1
    // The child: only async-signal-safe calls until exec.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died between fork and prctl, the death signal would never come; the changed
    // parent pid reveals that case.
    if (::getppid() != parent) ::_exit(127);  // the parent already went
    // The descriptors made by dup2 do not inherit O_CLOEXEC, so the program keeps 0, 1 and 2 while
    // these two close at exec. O_TRUNC makes a restarted program begin a new log.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // A failure here looks like a failed exec to the parent: exit code 127, not a pid of -1.
    if (out < 0 || in < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t at = 0;
    while (at <= dirs.size()) {
        // The last entry has no colon, so its end is the string's size. For "/usr/bin:/bin" the
        // entries are 0 to 8 and 9 to 13, and at = 14 then ends the loop.
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        if (::access((dirs.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

// An early return still leaves a constructed object, so the destructor runs and cleans up whatever
// was started. The environment changes are process-wide and are not undone, so this should run
// before other threads use the environment.
PrivatePipeWireServer::PrivatePipeWireServer() {
    // Checked in advance because a missing program fails only in the child, after the fork has
    // succeeded, and would show up merely as a wait without an answer.
    for (const char* program : {"dbus-daemon", "pipewire", "wireplumber", "pw-cli", "pw-metadata", "pw-link", "pw-cat"}) {
        if (!onPath(program)) {
            error_ = std::string(program) + " is not installed (scripts/setup.sh installs it)";
            return;
        }
    }
    // It has to be a writable array, as mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/velorin-pipewire-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        error_ = "cannot make a scratch folder for the PipeWire server";
        return;
    }
    // Set only once the folder exists: an empty folder_ tells the destructor to delete nothing and
    // run() to put its logs in the system's temporary folder.
    folder_ = pattern;
    const auto runtime = folder_ / "run";
    for (const char* sub : {"run", "config", "state", "data", "home"}) std::filesystem::create_directories(folder_ / sub);
    ::chmod(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("PIPEWIRE_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (folder_ / "state").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    ::setenv("HOME", (folder_ / "home").c_str(), 1);
    // These could lead clients to another sound server or a desktop session in spite of the new
    // runtime folder.
    for (const char* name : {"PIPEWIRE_REMOTE", "PULSE_SERVER", "DISPLAY", "WAYLAND_DISPLAY"}) ::unsetenv(name);
    const std::string bus = "unix:path=" + (runtime / "bus").string();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);

    // With --nofork the daemon stays the process that was spawned, so bus_ is the pid that stop()
    // has to signal.
    bus_ = spawnWithOutput({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + bus}, folder_ / "dbus.log");
    if (bus_ < 0) {
        error_ = "cannot start dbus-daemon (scripts/setup.sh installs it)";
        return;
    }
    // The bus must exist before the server looks for it.
    const auto deadline = std::chrono::steady_clock::now() + kServerPatience;
    while (!std::filesystem::exists(runtime / "bus")) {
        if (std::chrono::steady_clock::now() > deadline) {
            error_ = "the session bus for the private PipeWire server did not come up" + logs();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The result can be ignored because a failure is recorded in error_.
    startServer();
}

// Needs the bus to be up. On failure server_ may still name a running process, which stopServer()
// or the destructor ends.
bool PrivatePipeWireServer::startServer() {
    server_ = spawnWithOutput({"pipewire"}, folder_ / "pipewire.log");
    if (server_ < 0) {
        error_ = "cannot start pipewire (scripts/setup.sh installs it)";
        return false;
    }
    // Object 0 is the server's core, so an answer about it shows that the server accepts clients.
    if (!waitUntil({"pw-cli", "info", "0"}, "PipeWire:Interface:Core")) {
        error_ = "the private PipeWire server did not answer" + logs();
        return false;
    }
    return startSessionManager();
}

bool PrivatePipeWireServer::startSessionManager() {
    sessionManager_ = spawnWithOutput({"wireplumber"}, folder_ / "wireplumber.log");
    if (sessionManager_ < 0) {
        error_ = "cannot start wireplumber (scripts/setup.sh installs it)";
        return false;
    }
    // Only the session manager makes the "default" metadata.
    if (!waitUntil({"pw-metadata", "-n", "default"}, "Found \"default\" metadata")) {
        error_ = "WirePlumber did not come up on the private PipeWire server" + logs();
        return false;
    }
    // Reached only when the whole chain is up, so a successful restart makes ready() true again
    // after an earlier failure.
    error_.clear();
    return true;
}

void PrivatePipeWireServer::stopSessionManager() {
    stop(sessionManager_);
    sessionManager_ = -1;
}

void PrivatePipeWireServer::stopServer() {
    // The session manager is a client of the server, so it goes first.
    stop(sessionManager_);
    stop(server_);
    // stop() ignores pids that are not positive, so calling this again, as the destructor does,
    // has no effect.
    sessionManager_ = server_ = -1;
}

// A log that does not exist yet reads as empty text under its heading, so this works at any stage
// of startup.
std::string PrivatePipeWireServer::logs() const {
    std::string text;
    for (const char* log : {"dbus.log", "pipewire.log", "wireplumber.log"})
        text += "\n--- " + std::string(log) + ":\n" + readFile(folder_ / log);
    return text;
}

PrivatePipeWireServer::~PrivatePipeWireServer() {
    stopServer();
    stop(bus_);
    // The folder goes last, after the processes writing to it were stopped. The error_code
    // overload reports a failed removal without throwing out of the destructor.
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

// Asks again and again until the answer comes, for as long as a busy
// machine may need; a program that has already ended will not answer.
bool PrivatePipeWireServer::waitUntil(const std::vector<std::string>& argv, const std::string& expect) {
    const auto deadline = std::chrono::steady_clock::now() + kServerPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        // The limit of 10 seconds per attempt keeps one hanging query from using up the whole
        // patience of 60 seconds.
        const auto result = run(argv, std::chrono::seconds(10));
        if (result.exitCode == 0 && result.output.find(expect) != std::string::npos) return true;
        // Either process ending stops the wait early. One that was not started has pid -1 and is
        // skipped.
        for (pid_t* pid : {&server_, &sessionManager_}) {
            if (*pid > 0 && wait(*pid, std::chrono::milliseconds(0)) != -2) {
                *pid = -1;  // it died, and is reaped
                return false;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool PrivatePipeWireServer::createNode(const std::string& name, const std::string& description,
                                       const std::string& mediaClass, unsigned channels) {
    // One channel gives "[ MONO ]" and two give "[ FL FR ]"; the list for more is built below, so
    // 4 gives "[ AUX0 AUX1 AUX2 AUX3 ]".
    std::string positions = channels == 1 ? "[ MONO ]" : channels == 2 ? "[ FL FR ]" : "[";
    if (channels > 2) {
        for (unsigned c = 0; c < channels; ++c) positions += " AUX" + std::to_string(c);
        positions += " ]";
    }
    // Quoted, so that any name reaches the server as it is.
    const auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (char c : text) {
            // The name a"b becomes "a\"b", so a quote inside it cannot end the value early.
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    };
    // mediaClass is inserted without quotes, so it must be a plain word such as Audio/Sink.
    const std::string props = "{ factory.name=support.null-audio-sink node.name=" + quoted(name) +
                              " node.description=" + quoted(description) + " media.class=" + mediaClass +
                              " object.linger=true audio.rate=48000 audio.channels=" + std::to_string(channels) +
                              " audio.position=" + positions +
                              " node.pause-on-idle=false session.suspend-timeout-seconds=0"
                              " monitor.channel-volumes=false }";
    // This reports how pw-cli ended and does not wait for the node's ports to appear.
    return run({"pw-cli", "create-node", "adapter", props}).exitCode == 0;
}

bool PrivatePipeWireServer::destroyObject(std::uint32_t globalID) {
    return run({"pw-cli", "destroy", std::to_string(globalID)}).exitCode == 0;
}

bool PrivatePipeWireServer::setSetting(const std::string& key, const std::string& value) {
    // The 0 is the subject id under which the server keeps its settings.
    return run({"pw-metadata", "-n", "settings", "0", key, value}).exitCode == 0;
}

ProgramResult PrivatePipeWireServer::run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) const {
    // A number for each call gives concurrent calls in this process separate log files.
    static std::atomic<int> counter{0};
    const auto log = (folder_.empty() ? std::filesystem::temp_directory_path() : folder_) /
                     ("run-" + std::to_string(counter++) + ".log");
    ProgramResult result;
    const pid_t pid = spawnWithOutput(argv, log);
    if (pid < 0) return result;
    result.exitCode = wait(pid, timeout);
    // A timeout becomes -1, so callers never see -2; what the program wrote before it was stopped
    // is still returned. A program that could not be executed gives 127.
    if (result.exitCode == -2) {
        stop(pid, std::chrono::milliseconds(200));
        result.exitCode = -1;
    }
    result.output = readFile(log);
    std::error_code ignored;
    std::filesystem::remove(log, ignored);
    return result;
}

// The caller owns the pid and must pass it to wait() or stop(). The starting thread has to live as
// long as the program is needed, because its end kills the program.
pid_t PrivatePipeWireServer::spawn(const std::vector<std::string>& argv, const std::filesystem::path& log) const {
    return spawnWithOutput(argv, log);
}

// Returns the exit status, or 128 plus the signal number (137 after SIGKILL), -1 when waitpid
// fails, and -2 while the program still runs. After an exit the pid is reaped and may be reused by
// the system, so callers must forget it.
int PrivatePipeWireServer::wait(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0) return -1;
        // Tested after waitpid, so even a timeout of 0 checks the process at least once.
        if (std::chrono::steady_clock::now() > deadline) return -2;  // still running
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int PrivatePipeWireServer::stop(pid_t pid, std::chrono::milliseconds grace, int signal) {
    // Needed because kill() treats 0 as the caller's process group and -1 as every process it may
    // signal.
    if (pid <= 0) return -1;
    ::kill(pid, signal);
    int code = wait(pid, grace);
    if (code == -2) {
        ::kill(pid, SIGKILL);
        // SIGKILL cannot be caught, so this wait is mainly there to reap the process.
        code = wait(pid, std::chrono::seconds(5));
    }
    return code;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string PrivatePipeWireServer::readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The static is built once, even with concurrent first calls, and a failed start is not repeated,
// so callers check ready(). The thread making the first call starts the processes and they die
// with it, so it should be one that lasts, such as the main thread.
PrivatePipeWireServer& sharedPipeWireServer() {
    static PrivatePipeWireServer server;
    return server;
}

}  // namespace hal::testing
