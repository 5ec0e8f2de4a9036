#pragma once
// A PipeWire server of the test's own: a session bus, pipewire and
// wireplumber started with their own runtime, config, state and home
// folders, and null-sink nodes standing in for hardware. The calling
// process is pointed at the server (its environment), so clients it makes
// and programs it starts talk to this server only. Everything is stopped by
// process id, in reverse order, when the object goes.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace hal::testing {

// How long a test waits for anything the private server does: generous, so
// that a machine busy with other work only makes a test slower, never red.
inline constexpr std::chrono::seconds kServerPatience{60};

// Polls until `done` or the limit: the server answers asynchronously, and
// the limit only keeps a broken build from hanging.
template <class F>
bool eventually(F done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct ProgramResult {
    int exitCode = -1;  // -1: it did not end in time and was killed
    std::string output; // stdout and stderr
};

class PrivatePipeWireServer {
public:
    PrivatePipeWireServer();  // starts and waits until ready; see ready()/error()
    ~PrivatePipeWireServer();
    PrivatePipeWireServer(const PrivatePipeWireServer&) = delete;
    PrivatePipeWireServer& operator=(const PrivatePipeWireServer&) = delete;

    bool ready() const { return error_.empty(); }
    // Why it could not start, with the logs of what was started.
    const std::string& error() const { return error_; }
    const std::filesystem::path& folder() const { return folder_; }

    // A null-audio-sink node of that media class ("Audio/Sink",
    // "Audio/Source/Virtual", "Audio/Duplex") and channel count, kept after
    // pw-cli ends and never suspended.
    bool createNode(const std::string& name, const std::string& description, const std::string& mediaClass,
                    unsigned channels);
    // Destroys a global object of the server by its id.
    bool destroyObject(std::uint32_t globalID);
    // Sets a key of the "settings" metadata (clock.force-quantum …).
    bool setSetting(const std::string& key, const std::string& value);

    // Stops pipewire and wireplumber (the bus stays): the server is gone,
    // with every node it had. start() brings them back, waiting until ready.
    void stopServer();
    bool startServer();
    // Only the session manager: the server stays, without defaults.
    void stopSessionManager();
    bool startSessionManager();

    // Runs a program to its end (or kills it after `timeout`).
    ProgramResult run(const std::vector<std::string>& argv,
                      std::chrono::milliseconds timeout = kServerPatience) const;
    // Starts a program in the background; its output goes to `log`. -1 when it could not start.
    pid_t spawn(const std::vector<std::string>& argv, const std::filesystem::path& log) const;
    // `signal` (SIGTERM), then SIGKILL after `grace`; reaps it. Returns its exit code (or -1).
    static int stop(pid_t pid, std::chrono::milliseconds grace = std::chrono::seconds(2), int signal = 15);
    // Waits for a background program to end by itself.
    static int wait(pid_t pid, std::chrono::milliseconds timeout);

    static std::string readFile(const std::filesystem::path& path);

    // What the bus, the server and the session manager wrote so far.
    std::string logs() const;

private:
    bool waitUntil(const std::vector<std::string>& argv, const std::string& expect);
    std::filesystem::path folder_;
    pid_t bus_ = -1, server_ = -1, sessionManager_ = -1;
    std::string error_;
};

// One server for the whole test executable, started on first use and
// stopped when the executable ends.
PrivatePipeWireServer& sharedPipeWireServer();

}  // namespace hal::testing
