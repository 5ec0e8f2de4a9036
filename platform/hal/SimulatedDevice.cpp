/*
 * Runs one simulated audio device: a cycle builds the input, calls the started procs in turn, sums
 * their output and hands the mix to the loop bus, capture queue and WAV recording. Sources,
 * loopback, playback and recording use just the first stream of each direction. cycleMutex_ is
 * held for the whole cycle, so control calls from other threads wait, while create, start, stop
 * and destroy made inside a proc skip the lock their thread already owns. Cycles come from
 * threadMain under real-time clocking, otherwise from a caller pairing nextCycleNs, runCycle and
 * cycleDone. wakeMutex_ may be taken under cycleMutex_, not the reverse.
 */
#include "platform/hal/SimulatedDevice.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace hal {

// --- SampleQueue ---------------------------------------------------------

void SampleQueue::reset(std::size_t capacitySamples) {
    data_.assign(capacitySamples, 0.0f);
    head_ = 0;
    size_ = 0;
}

// Unrolls the ring so the oldest sample lands at index 0: with capacity 8, head 6 and size 4,
// slots 6, 7, 0, 1 become 0 to 3. The new capacity must be at least size_.
void SampleQueue::growTo(std::size_t capacitySamples) {
    std::vector<float> next(capacitySamples, 0.0f);
    for (std::size_t i = 0; i < size_; ++i) next[i] = data_[(head_ + i) % data_.size()];
    data_ = std::move(next);
    head_ = 0;
}

void SampleQueue::push(const float* samples, std::size_t count, bool grow) {
    // Doubling keeps repeated small pushes from reallocating each time: 6 of 8 slots used plus 5
    // new samples needs 11, and the ring grows to 16.
    if (grow && size_ + count > data_.size()) growTo(std::max(size_ + count, data_.size() * 2));
    // Without `grow`, a full ring keeps what it has and loses the newest samples. At capacity 0, n
    // is 0 and the modulo below is not reached.
    const std::size_t room = data_.size() - size_;
    const std::size_t n = std::min(room, count);
    for (std::size_t i = 0; i < n; ++i) data_[(head_ + size_ + i) % data_.size()] = samples[i];
    size_ += n;
}

std::size_t SampleQueue::popAdd(float* out, std::size_t count) {
    const std::size_t n = std::min(size_, count);
    for (std::size_t i = 0; i < n; ++i) out[i] += data_[(head_ + i) % data_.size()];
    // The guard matters for a queue that was never sized, where the modulo would divide by zero.
    if (n > 0) head_ = (head_ + n) % data_.size();
    size_ -= n;
    return n;
}

// Empties the queue but keeps its capacity. The zero fill is needed because popAdd adds onto `out`
// instead of overwriting it.
std::vector<float> SampleQueue::drain() {
    std::vector<float> out(size_, 0.0f);
    popAdd(out.data(), size_);
    return out;
}

// --- SimulatedDevice -----------------------------------------------------

namespace {
std::uint32_t firstChannels(const std::vector<std::uint32_t>& streams) { return streams.empty() ? 0 : streams[0]; }
}  // namespace

SimulatedDevice::SimulatedDevice(ObjectID id, SimulatedDeviceSpec spec, Clocking clocking)
    : id_(id), clocking_(clocking), spec_(std::move(spec)) {
    // Zero frames would make the period 0, and the clock's deadlines would stop advancing.
    if (spec_.bufferFrames == 0) spec_.bufferFrames = 512;
    // Negated so that NaN is caught along with zero and negative rates.
    if (!(spec_.sampleRate > 0)) spec_.sampleRate = 48000;  // what the clock runs at when the rate is bogus
    // Not shared yet, so no lock: the system creates devices under its own
    // lock, and a proc may call the system while its device's lock is held.
    layoutBuffersLocked();
    periodNs_.store(periodNsLocked(), std::memory_order_release);
}

SimulatedDevice::~SimulatedDevice() { shutdown(); }

// 512 frames at 48000 Hz take about 10.667 ms; with driftPPM at 100 the period is about 1067 ns
// shorter.
double SimulatedDevice::periodNsLocked() const {
    const double nominal = double(spec_.bufferFrames) * 1e9 / spec_.sampleRate;
    // A clock running fast by N ppm finishes each buffer that much sooner.
    return nominal / (1.0 + spec_.driftPPM * 1e-6);
}

double SimulatedDevice::periodNs() const { return periodNs_.load(std::memory_order_acquire); }

// Sizes every buffer a cycle touches, so runCycle need not allocate them. With 512 frames, output
// streams {2, 1} get 1024 and 512 floats, and the loop bus takes 1024 from the first. Old contents
// are lost, and the AudioBuffer entries stay blank until runCycle fills them in for each proc.
void SimulatedDevice::layoutBuffersLocked() {
    const std::size_t frames = spec_.bufferFrames;
    auto shape = [frames](std::vector<std::vector<float>>& data, const std::vector<std::uint32_t>& streams) {
        data.assign(streams.size(), {});
        for (std::size_t i = 0; i < streams.size(); ++i) data[i].assign(frames * streams[i], 0.0f);
    };
    shape(pristineInput_, spec_.inputStreams);
    shape(inputData_, spec_.inputStreams);
    shape(outputMix_, spec_.outputStreams);
    shape(procOutput_, spec_.outputStreams);
    inputBuffers_.assign(spec_.inputStreams.size(), {});
    outputBuffers_.assign(spec_.outputStreams.size(), {});
    loopBus_.assign(frames * firstChannels(spec_.outputStreams), 0.0f);
}

// Entries marked destroyed count as absent, so a second destroy in the same cycle gets
// illegalOperation.
SimulatedDevice::Proc* SimulatedDevice::findLocked(IOProcID id) {
    for (auto& proc : procs_)
        if (proc->id == id && !proc->destroyed) return proc.get();
    return nullptr;
}

// Must follow every change to a proc's started or destroyed flag. The count is atomic because the
// clock thread and running() read it without cycleMutex_.
void SimulatedDevice::recountLocked() {
    int started = 0;
    for (const auto& proc : procs_)
        if (proc->started && !proc->destroyed) ++started;
    startedCount_.store(started, std::memory_order_release);
}

// Moves the anchor to the last finished cycle before the period changes, so past cycles keep their
// old length: after 3 cycles of 10 ms the anchor advances 30 ms and the next cycle is due one new
// period later. The old period must therefore be read before the store. The new generation makes
// threadMain restart its own base.
void SimulatedDevice::reanchorLocked() {
    anchorNs_ += double(cyclesSinceAnchor_) * periodNs_.load(std::memory_order_relaxed);
    cyclesSinceAnchor_ = 0;
    periodNs_.store(periodNsLocked(), std::memory_order_release);
    clockGeneration_.fetch_add(1, std::memory_order_acq_rel);
}

Status SimulatedDevice::createProc(IOProc proc, IOProcID id) {
    if (!proc) return status::illegalOperation;
    auto entry = std::make_unique<Proc>();
    entry->id = id;
    entry->fn = std::move(proc);
    // The calling thread already holds cycleMutex_, and locking it again would deadlock. The push
    // may move the vector's storage, but the Proc objects stay put behind their unique_ptrs, so
    // runCycle's reference to the current one remains valid.
    if (insideCycle()) {
        procs_.push_back(std::move(entry));
        return status::ok;
    }
    std::lock_guard lock(cycleMutex_);
    procs_.push_back(std::move(entry));
    return status::ok;
}

Status SimulatedDevice::start(IOProcID id, double simulatedNowNs) {
    {
        std::unique_lock lock(cycleMutex_, std::defer_lock);
        if (!insideCycle()) lock.lock();
        Proc* proc = findLocked(id);
        if (proc == nullptr) return status::illegalOperation;
        // Starting twice is harmless and does not rewind the clock.
        if (proc->started) return status::ok;
        const bool wasRunning = startedCount_.load(std::memory_order_relaxed) > 0;
        proc->started = true;
        // The first proc to start begins a new run: sample time returns to 0, the first cycle is
        // due one period after simulatedNowNs, and loopback does not replay the end of the
        // previous run.
        if (!wasRunning) {
            sampleTime_ = 0;
            anchorNs_ = simulatedNowNs;
            cyclesSinceAnchor_ = 0;
            std::fill(loopBus_.begin(), loopBus_.end(), 0.0f);
        }
        recountLocked();
    }
    if (clocking_ == Clocking::realTime) {
        startThreadIfNeeded();
        wakeClock();
    }
    return status::ok;
}

// From another thread, returning means no cycle is still calling the proc. From inside a cycle, a
// proc whose turn has not come yet is skipped in that same cycle.
Status SimulatedDevice::stop(IOProcID id) {
    {
        std::unique_lock lock(cycleMutex_, std::defer_lock);
        if (!insideCycle()) lock.lock();
        Proc* proc = findLocked(id);
        if (proc == nullptr) return status::illegalOperation;
        proc->started = false;
        recountLocked();
    }
    wakeClock();
    return status::ok;
}

Status SimulatedDevice::destroy(IOProcID id) {
    IOProc released;
    {
        std::unique_lock lock(cycleMutex_, std::defer_lock);
        const bool inside = insideCycle();
        if (!inside) lock.lock();
        Proc* proc = findLocked(id);
        if (proc == nullptr) return status::illegalOperation;
        proc->started = false;
        proc->destroyed = true;
        // The function being destroyed may be the one now executing, so neither it nor its entry
        // can be freed before the cycle ends.
        if (inside) {
            pendingErase_ = true;  // the cycle still iterates the list
        } else {
            released = std::move(proc->fn);
            std::erase_if(procs_, [](const auto& p) { return p->destroyed; });
        }
        recountLocked();
    }
    wakeClock();
    return status::ok;  // `released` goes here, outside the lock
}

void SimulatedDevice::shutdown() {
    {
        std::lock_guard lock(wakeMutex_);
        quit_ = true;
    }
    wakeCv_.notify_all();
    // Joined before cycleMutex_ is taken, because the clock thread may need that lock to finish
    // its cycle. quit_ stays set, so no later start launches a new thread. A second call, as from
    // the destructor, finds nothing left to do.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    std::vector<std::unique_ptr<Proc>> released;
    {
        std::lock_guard lock(cycleMutex_);
        // Swapped out so that whatever the procs captured is destroyed after the lock is released.
        released.swap(procs_);
        startedCount_.store(0, std::memory_order_release);
        outputWav_.reset();
    }
}

std::size_t SimulatedDevice::procCount() const {
    std::lock_guard lock(cycleMutex_);
    return std::size_t(std::count_if(procs_.begin(), procs_.end(), [](const auto& p) { return !p->destroyed; }));
}

void SimulatedDevice::setSource(std::unique_ptr<SignalSource> source) {
    std::lock_guard lock(cycleMutex_);
    // Prepared under the lock, so no render can run meanwhile, and before the cycle sees it. A
    // null source leaves the input silent.
    if (source) source->prepare(spec_.sampleRate);
    source_ = std::move(source);
}

void SimulatedDevice::setStreams(bool input, std::vector<std::uint32_t> channels) {
    std::lock_guard lock(cycleMutex_);
    (input ? spec_.inputStreams : spec_.outputStreams) = std::move(channels);
    layoutBuffersLocked();
}

void SimulatedDevice::setRate(double rate) {
    std::lock_guard lock(cycleMutex_);
    spec_.sampleRate = rate;
    if (source_) source_->prepare(rate);
    reanchorLocked();
}

void SimulatedDevice::setDrift(double ppm) {
    std::lock_guard lock(cycleMutex_);
    spec_.driftPPM = ppm;
    reanchorLocked();
}

// The ring is allocated here so that pushes during a cycle need not allocate. 48000 frames of
// stereo make 96000 samples; a capacity of 0 turns capture off.
void SimulatedDevice::capture(bool input, std::size_t capacityFrames) {
    std::lock_guard lock(cycleMutex_);
    const std::uint32_t channels = firstChannels(input ? spec_.inputStreams : spec_.outputStreams);
    (input ? inputCapture_ : outputCapture_).reset(capacityFrames * channels);
}

std::vector<float> SimulatedDevice::takeCaptured(bool input) {
    std::lock_guard lock(cycleMutex_);
    return (input ? inputCapture_ : outputCapture_).drain();
}

bool SimulatedDevice::recordOutput(const std::filesystem::path& path) {
    std::lock_guard lock(cycleMutex_);
    const std::uint32_t channels = firstChannels(spec_.outputStreams);
    if (channels == 0) return false;
    auto writer = std::make_unique<WavWriter>(path, channels, std::uint32_t(spec_.sampleRate));
    // A failed open leaves any recording in progress untouched.
    if (!writer->isOpen()) return false;
    outputWav_ = std::move(writer);
    return true;
}

void SimulatedDevice::stopRecording() {
    std::unique_ptr<WavWriter> closing;
    {
        std::lock_guard lock(cycleMutex_);
        // Moved out so the writer is destroyed after the lock is released and a cycle does not
        // wait for the file to close.
        closing = std::move(outputWav_);
    }
}

bool SimulatedDevice::play(std::span<const float> interleaved) {
    std::lock_guard lock(cycleMutex_);
    if (firstChannels(spec_.outputStreams) == 0) return false;
    // Grows instead of dropping, and works while the device is idle: the samples wait for the next
    // cycle. They must be interleaved with the first output stream's channel count.
    playQueue_.push(interleaved.data(), interleaved.size(), true);
    return true;
}

std::size_t SimulatedDevice::queuedPlayFrames() const {
    std::lock_guard lock(cycleMutex_);
    const std::uint32_t channels = firstChannels(spec_.outputStreams);
    return channels == 0 ? 0 : playQueue_.size() / channels;
}

double SimulatedDevice::nextCycleNs() const {
    std::lock_guard lock(cycleMutex_);
    // Multiplied from the anchor instead of summed cycle by cycle, so rounding errors do not build
    // up.
    return anchorNs_ + double(cyclesSinceAnchor_ + 1) * periodNs_.load(std::memory_order_relaxed);
}

void SimulatedDevice::cycleDone() {
    std::lock_guard lock(cycleMutex_);
    ++cyclesSinceAnchor_;
}

bool SimulatedDevice::runCycle(std::uint64_t hostTimeNs) {
    std::lock_guard lock(cycleMutex_);
    if (startedCount_.load(std::memory_order_relaxed) == 0) return false;
    // Set only with the lock held and cleared before it is released, so a match in insideCycle()
    // proves the calling thread owns cycleMutex_.
    cycleThread_.store(std::this_thread::get_id(), std::memory_order_release);

    const std::uint32_t frames = spec_.bufferFrames;
    // This cycle's input, the same for every proc.
    for (auto& stream : pristineInput_) std::fill(stream.begin(), stream.end(), 0.0f);
    if (!pristineInput_.empty()) {
        auto& first = pristineInput_[0];
        const std::uint32_t channels = spec_.inputStreams[0];
        // Loopback takes precedence over a source. The loop bus holds the previous cycle's mix, so
        // output returns one buffer later, about 10.7 ms for 512 frames at 48000 Hz.
        if (spec_.loopback) {
            const std::size_t n = std::min(first.size(), loopBus_.size());
            std::copy_n(loopBus_.begin(), n, first.begin());
        } else if (source_ && channels > 0) {
            source_->render(first.data(), frames, channels, spec_.sampleRate);
        }
        if (inputCapture_.capacity() > 0) inputCapture_.push(first.data(), first.size(), false);
    }
    for (auto& stream : outputMix_) std::fill(stream.begin(), stream.end(), 0.0f);

    const IOTimeStamp now{sampleTime_, hostTimeNs};
    const std::size_t count = procs_.size();  // procs created from inside join the next cycle
    for (std::size_t p = 0; p < count; ++p) {
        Proc& proc = *procs_[p];
        if (!proc.started || proc.destroyed) continue;
        // Each proc gets a fresh copy, so one that writes into its input cannot change what the
        // next one reads.
        for (std::size_t s = 0; s < inputData_.size(); ++s) {
            std::copy(pristineInput_[s].begin(), pristineInput_[s].end(), inputData_[s].begin());
            inputBuffers_[s] = {spec_.inputStreams[s], std::uint32_t(inputData_[s].size() * sizeof(float)),
                                inputData_[s].data()};
        }
        for (std::size_t s = 0; s < procOutput_.size(); ++s) {
            std::fill(procOutput_[s].begin(), procOutput_[s].end(), 0.0f);
            outputBuffers_[s] = {spec_.outputStreams[s], std::uint32_t(procOutput_[s].size() * sizeof(float)),
                                 procOutput_[s].data()};
        }
        const AudioBufferList input{std::uint32_t(inputBuffers_.size()), inputBuffers_.data()};
        AudioBufferList output{std::uint32_t(outputBuffers_.size()), outputBuffers_.data()};
        proc.fn(now, input, output);
        for (std::size_t s = 0; s < procOutput_.size(); ++s)
            for (std::size_t i = 0; i < procOutput_[s].size(); ++i) outputMix_[s][i] += procOutput_[s][i];
    }

    if (!outputMix_.empty()) {
        auto& first = outputMix_[0];
        // Added before the copies below, so loopback, capture and the recording all contain the
        // played audio. An underrun just adds fewer samples.
        playQueue_.popAdd(first.data(), first.size());  // what outside programs play into the device
        if (spec_.loopback) std::copy_n(first.begin(), std::min(first.size(), loopBus_.size()), loopBus_.begin());
        if (outputCapture_.capacity() > 0) outputCapture_.push(first.data(), first.size(), false);
        if (outputWav_) outputWav_->write(first.data(), frames);
    }

    if (pendingErase_) {
        std::erase_if(procs_, [](const auto& p) { return p->destroyed; });
        pendingErase_ = false;
    }
    sampleTime_ += frames;
    cycleThread_.store(std::thread::id{}, std::memory_order_release);
    cycles_.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

// --- Real-time clock -----------------------------------------------------

void SimulatedDevice::wakeClock() {
    if (clocking_ != Clocking::realTime) return;
    { std::lock_guard lock(wakeMutex_); }
    wakeCv_.notify_all();
}

void SimulatedDevice::startThreadIfNeeded() {
    std::lock_guard lock(wakeMutex_);
    if (quit_ || thread_.joinable()) return;
    thread_ = std::thread([this] { threadMain(); });
}

void SimulatedDevice::threadMain() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(wakeMutex_);
    Clock::time_point base = Clock::now();
    std::uint64_t cycle = 0;
    std::uint64_t generation = clockGeneration_.load(std::memory_order_acquire);
    while (!quit_) {
        if (startedCount_.load(std::memory_order_acquire) == 0) {
            wakeCv_.wait(lock, [&] { return quit_ || startedCount_.load(std::memory_order_acquire) > 0; });
            // Idle time does not count, so the first cycle comes one full period after the
            // wake-up.
            base = Clock::now();
            cycle = 0;
            continue;
        }
        const auto period = std::chrono::duration<double, std::nano>(periodNs());
        // Measured from base, not from the previous wake-up, so lateness in one cycle does not
        // shift the later ones.
        const auto deadline = base + std::chrono::duration_cast<Clock::duration>(period * double(cycle + 1));
        const bool interrupted = wakeCv_.wait_until(lock, deadline, [&] {
            return quit_ || startedCount_.load(std::memory_order_acquire) == 0 ||
                   clockGeneration_.load(std::memory_order_acquire) != generation;
        });
        if (interrupted) {
            // A new rate or drift restarts the schedule from now. reanchorLocked does not notify,
            // so the change may be noticed only when the old deadline passes; that wait then ends
            // here without running a cycle.
            if (clockGeneration_.load(std::memory_order_acquire) != generation) {
                generation = clockGeneration_.load(std::memory_order_acquire);
                base = Clock::now();
                cycle = 0;
            }
            continue;
        }
        // Released because a proc may call stop or start, which take wakeMutex_ through wakeClock.
        lock.unlock();
        const auto now = Clock::now();
        runCycle(std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count()));
        lock.lock();
        ++cycle;
        // Far behind (a stalled proc, a debugger): pick up from now instead
        // of running a burst of late cycles.
        if (Clock::now() - deadline > period * 8.0) {
            // Eight periods are about 85 ms at 512 frames and 48000 Hz. A smaller lag is made up
            // by running the overdue cycles back to back.
            base = Clock::now();
            cycle = 0;
        }
    }
}

}  // namespace hal
