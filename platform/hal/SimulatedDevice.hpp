#pragma once
// Internal to the simulated system: one device's procs, buffers, signals and
// clock. The system holds devices by shared_ptr so that a device being
// removed stays valid for threads that still hold it.
//
// A cycle runs with the device's cycle lock held, so stopping or destroying
// a proc from another thread waits for a cycle in flight simply by taking
// that lock. From inside a cycle (a proc stopping itself) the change is only
// marked and takes effect when the cycle ends.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/hal/SimulatedSystem.hpp"
#include "platform/hal/WavFile.hpp"

namespace hal {

// Interleaved samples in a ring.
class SampleQueue {
public:
    void reset(std::size_t capacitySamples);
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return data_.size(); }
    // Appends; grows (allocates) when `grow`, otherwise drops what does not fit.
    void push(const float* samples, std::size_t count, bool grow);
    // Removes up to `count` samples, adding them onto `out`.
    std::size_t popAdd(float* out, std::size_t count);
    std::vector<float> drain();

private:
    void growTo(std::size_t capacitySamples);
    std::vector<float> data_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

class SimulatedDevice {
public:
    SimulatedDevice(ObjectID id, SimulatedDeviceSpec spec, Clocking clocking);
    ~SimulatedDevice();  // shuts down
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    ObjectID id() const { return id_; }

    Status createProc(IOProc proc, IOProcID id);
    Status start(IOProcID id, double simulatedNowNs);
    Status stop(IOProcID id);
    Status destroy(IOProcID id);
    // Stops the clock thread and releases every proc. Not from a proc of
    // this device.
    void shutdown();

    void setSource(std::unique_ptr<SignalSource> source);
    void setStreams(bool input, std::vector<std::uint32_t> channels);
    void setRate(double rate);
    void setDrift(double ppm);
    void capture(bool input, std::size_t capacityFrames);
    std::vector<float> takeCaptured(bool input);
    bool recordOutput(const std::filesystem::path& path);
    void stopRecording();
    bool play(std::span<const float> interleaved);
    std::size_t queuedPlayFrames() const;

    // Whether the calling thread is inside one of this device's cycles.
    bool isInsideCycle() const { return insideCycle(); }

    // Runs one cycle on the calling thread; false when no proc runs.
    bool runCycle(std::uint64_t hostTimeNs);
    std::uint64_t cycles() const { return cycles_.load(std::memory_order_acquire); }
    bool running() const { return startedCount_.load(std::memory_order_acquire) > 0; }
    std::size_t procCount() const;

    // Manual clocking: simulated time of the next due cycle, and the mark
    // that it ran.
    double nextCycleNs() const;
    void cycleDone();
    double periodNs() const;

private:
    struct Proc {
        IOProcID id = 0;
        IOProc fn;
        bool started = false;
        bool destroyed = false;
    };

    bool insideCycle() const { return cycleThread_.load(std::memory_order_acquire) == std::this_thread::get_id(); }
    Proc* findLocked(IOProcID id);
    void layoutBuffersLocked();
    void recountLocked();
    void reanchorLocked();
    double periodNsLocked() const;
    void wakeClock();
    void startThreadIfNeeded();
    void threadMain();

    const ObjectID id_;
    const Clocking clocking_;

    mutable std::mutex cycleMutex_;  // guards everything down to the clock block
    SimulatedDeviceSpec spec_;
    std::vector<std::unique_ptr<Proc>> procs_;
    std::vector<std::vector<float>> pristineInput_, inputData_, outputMix_, procOutput_;
    std::vector<AudioBuffer> inputBuffers_, outputBuffers_;
    std::vector<float> loopBus_;
    std::unique_ptr<SignalSource> source_;
    SampleQueue playQueue_, inputCapture_, outputCapture_;
    std::unique_ptr<WavWriter> outputWav_;
    double sampleTime_ = 0;
    double anchorNs_ = 0;            // simulated time the clock counts from
    std::uint64_t cyclesSinceAnchor_ = 0;
    bool pendingErase_ = false;
    std::atomic<std::uint64_t> cycles_{0};
    std::atomic<int> startedCount_{0};
    std::atomic<std::thread::id> cycleThread_{};
    std::atomic<std::uint64_t> clockGeneration_{0};
    std::atomic<double> periodNs_{0};

    // Real-time clock thread.
    std::mutex wakeMutex_;
    std::condition_variable wakeCv_;
    std::thread thread_;
    bool quit_ = false;
};

}  // namespace hal
