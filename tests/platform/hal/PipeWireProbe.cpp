/*
 * Makes noise, plays and records sound through pw-cat and pw-record processes, and measures the
 * result. A client is started on a running server, waited for with waitForPort(), connected with
 * link() and ended by finish() or waitForEnd(). readFloatWav() then yields interleaved samples,
 * from which channel() picks one signal for bestLag() or rms(). A client's pid_ above zero means
 * that its process still has to be stopped or reaped, so the server object must outlive the
 * client.
 */
#include "tests/platform/hal/PipeWireProbe.hpp"

#include <signal.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace hal::testing {

std::vector<float> whiteNoise(std::size_t frames, std::uint32_t channels, float amplitude, std::uint32_t seed) {
    std::vector<float> out(frames * channels);
    std::uint32_t state = seed * 747796405u + 2891336453u;
    for (float& sample : out) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and map to -1 up to just below 1: 4194304 / 8388608
        // - 1 = -0.5, which an amplitude of 0.5 turns into -0.25.
        sample = amplitude * (float(state >> 8) / float(1u << 23) - 1.0f);
    }
    return out;
}

std::vector<float> readFloatWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Walk the chunks from after "RIFF....WAVE" to "data".
    std::size_t at = 12;
    // A file that is missing or shorter than 20 bytes never enters the loop and gives an empty
    // result.
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            const std::size_t start = at + 8;
            // Rounding down drops one to three trailing bytes of a sample that was not fully
            // written.
            const std::size_t count = (bytes.size() - start) / 4;  // the size field may not be final
            std::vector<float> samples(count);
            std::memcpy(samples.data(), bytes.data() + start, count * 4);
            return samples;
        }
        // Chunks are padded to an even length: a "fmt " chunk of 16 bytes at 12 leads to 36, and
        // one of 17 bytes would lead to 38.
        at += 8 + size + (size & 1);
    }
    return {};
}

// channels is both divisor and stride, so it must be at least 1, and index must be below it. With
// 2 channels, index 1 takes elements 1, 3, 5 and so on.
std::vector<float> channel(const std::vector<float>& interleaved, std::uint32_t channels, std::uint32_t index) {
    std::vector<float> out;
    out.reserve(interleaved.size() / channels);
    for (std::size_t i = index; i < interleaved.size(); i += channels) out.push_back(interleaved[i]);
    return out;
}

long bestLag(const std::vector<float>& earlier, const std::vector<float>& later, std::size_t from, std::size_t length,
             long maxLag) {
    long best = -1;
    double bestSum = 0;
    for (long lag = 0; lag <= maxLag; ++lag) {
        // Both windows must fit completely, so that sums of equal length are compared. If not even
        // lag 0 fits, the result is -1.
        if (from + length + std::size_t(lag) > later.size() || from + length > earlier.size()) break;
        double sum = 0;
        for (std::size_t i = 0; i < length; ++i) sum += double(earlier[from + i]) * double(later[from + i + std::size_t(lag)]);
        // The first lag is accepted even with a negative sum. After that a tie keeps the smaller
        // lag, and an inverted copy does not count as a match because the sum is signed.
        if (best < 0 || sum > bestSum) {
            best = lag;
            bestSum = sum;
        }
    }
    return best;
}

double rms(const std::vector<float>& x, std::size_t from, std::size_t length) {
    double sum = 0;
    std::size_t n = 0;
    // n counts the samples really read, so a window reaching past the end is averaged over what
    // exists, and one starting past the end gives 0.
    for (std::size_t i = from; i < from + length && i < x.size(); ++i, ++n) sum += double(x[i]) * double(x[i]);
    return n == 0 ? 0.0 : std::sqrt(sum / double(n));
}

OutsideClient OutsideClient::player(PrivatePipeWireServer& server, const std::string& nodeName,
                                    const std::filesystem::path& wav, unsigned latencyFrames) {
    const auto log = server.folder() / (nodeName + ".log");
    // Target 0 keeps pw-cat from being linked automatically. A program that fails to exec still
    // has a pid here, so started() shows only that the fork worked.
    const pid_t pid = server.spawn({"pw-cat", "--playback", "--target", "0", "--latency", std::to_string(latencyFrames),
                                    "-P", "{ node.name=" + nodeName + " }", wav.string()},
                                   log);
    return OutsideClient(server, nodeName, log, pid);
}

OutsideClient OutsideClient::recorder(PrivatePipeWireServer& server, const std::string& nodeName,
                                      const std::filesystem::path& wav, unsigned channels, unsigned latencyFrames) {
    const auto log = server.folder() / (nodeName + ".log");
    // The f32 format is what readFloatWav() expects, and the rate equals that of the nodes made by
    // createNode().
    const pid_t pid = server.spawn({"pw-record", "--target", "0", "--latency", std::to_string(latencyFrames), "--rate",
                                    "48000", "--channels", std::to_string(channels), "--format", "f32", "-P",
                                    "{ node.name=" + nodeName + " }", wav.string()},
                                   log);
    return OutsideClient(server, nodeName, log, pid);
}

OutsideClient::OutsideClient(OutsideClient&& other) noexcept
    : server_(other.server_), nodeName_(std::move(other.nodeName_)), log_(std::move(other.log_)), pid_(other.pid_) {
    // Without this the moved-from object's destructor would stop the process that now belongs to
    // the new one.
    other.pid_ = -1;
}

OutsideClient::~OutsideClient() { finish(); }

bool OutsideClient::waitForPort(const std::string& port, bool output) {
    const std::string wanted = nodeName_ + ":" + port;
    const auto deadline = std::chrono::steady_clock::now() + kServerPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto listed = server_->run({"pw-link", output ? "-o" : "-i"});
        // The newline ends the match at the full port name, so that waiting for "input_1" is not
        // satisfied by "input_10".
        if (listed.output.find(wanted + "\n") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string OutsideClient::finish() {
    // The log is returned once: after an earlier finish(), or a waitForEnd() that returned true,
    // this gives an empty string.
    if (pid_ <= 0) return "";
    // pw-record completes its file on SIGINT (and then exits with 1).
    PrivatePipeWireServer::stop(pid_, std::chrono::seconds(10), SIGINT);
    pid_ = -1;
    return PrivatePipeWireServer::readFile(log_);
}

bool OutsideClient::waitForEnd(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return true;
    // On a timeout pid_ is kept, so finish() can still stop the process. Other results mean there
    // is nothing left to reap, and the exit code is dropped.
    if (PrivatePipeWireServer::wait(pid_, timeout) == -2) return false;
    pid_ = -1;
    return true;
}

bool link(PrivatePipeWireServer& server, const std::string& from, const std::string& to) {
    return server.run({"pw-link", from, to}).exitCode == 0;
}

}  // namespace hal::testing
