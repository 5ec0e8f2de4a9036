#pragma once
// Real PipeWire clients as the outside world of a route: pw-cat plays a
// file into a node's input ports, pw-record records several ports into one
// file (so that a route's input and output are sampled in the same graph
// cycle), and the measurements made on what was recorded.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/hal/PrivatePipeWireServer.hpp"

namespace hal::testing {

// Deterministic white noise in [-amplitude, amplitude], interleaved.
std::vector<float> whiteNoise(std::size_t frames, std::uint32_t channels, float amplitude, std::uint32_t seed = 1);

// The interleaved float samples of a 32-bit float WAV file as pw-record
// writes it (its "data" chunk up to the end of the file).
std::vector<float> readFloatWav(const std::filesystem::path& path);

// One channel of interleaved samples.
std::vector<float> channel(const std::vector<float>& interleaved, std::uint32_t channels, std::uint32_t index);

// The lag (0 … maxLag) of `later` behind `earlier` with the largest
// correlation over `length` frames from `from`.
long bestLag(const std::vector<float>& earlier, const std::vector<float>& later, std::size_t from, std::size_t length,
             long maxLag);

double rms(const std::vector<float>& x, std::size_t from, std::size_t length);

// A pw-cat or pw-record running against the server, unlinked until link().
class OutsideClient {
public:
    // Plays `wav` from a node of the given name.
    static OutsideClient player(PrivatePipeWireServer& server, const std::string& nodeName,
                                const std::filesystem::path& wav, unsigned latencyFrames);
    // Records `channels` float channels at 48000 Hz into `wav`.
    static OutsideClient recorder(PrivatePipeWireServer& server, const std::string& nodeName,
                                  const std::filesystem::path& wav, unsigned channels, unsigned latencyFrames);
    ~OutsideClient();
    OutsideClient(OutsideClient&& other) noexcept;
    OutsideClient(const OutsideClient&) = delete;
    OutsideClient& operator=(const OutsideClient&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Waits until the server shows a port "<node>:<port>" (pw-link's names).
    bool waitForPort(const std::string& port, bool output);
    // Ends it (a recording is complete afterwards) and returns its log.
    std::string finish();
    // Waits for it to end by itself.
    bool waitForEnd(std::chrono::milliseconds timeout);

private:
    OutsideClient(PrivatePipeWireServer& server, std::string nodeName, std::filesystem::path log, pid_t pid)
        : server_(&server), nodeName_(std::move(nodeName)), log_(std::move(log)), pid_(pid) {}
    PrivatePipeWireServer* server_;
    std::string nodeName_;
    std::filesystem::path log_;
    pid_t pid_ = -1;
};

// pw-link from an output port to an input port ("node:port" names).
bool link(PrivatePipeWireServer& server, const std::string& from, const std::string& to);

}  // namespace hal::testing
