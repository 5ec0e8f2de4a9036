// The audio path allocates nothing and waits on nothing: a source callback
// and a sink callback, rendering every processor kind, run on their own
// thread while every heap allocation, free, lock, wait and sleep made on
// that thread is counted. The counting wrappers replace the C++ allocation
// functions and the C library's locking and sleeping calls in this program.
#include "Ostrel/engine/RunningEndpoint.hpp"
#include "Ostrel/live/LiveParamsSettings.hpp"
#include "Ostrel/model/EffectSet.hpp"
#include "tests/Ostrel/render/RenderHarness.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <time.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

namespace {
// One flag per thread: only the thread that sets it is counted, while the test's main thread may
// allocate and lock freely.
thread_local bool countHere = false;
// Shared by all threads, hence atomic. Relaxed order is enough, because the audio thread both
// writes and reads the totals.
std::atomic<long> allocations{0};
std::atomic<long> blockingCalls{0};

// The C library's own entry point behind each wrapper, looked up once.
template <class F>
F next(const char* name) {
    // RTLD_NEXT searches the libraries after this program, so the lookup finds the C library's
    // function and not the wrapper of the same name, which would call itself for ever.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
void noteBlockingCall() {
    if (countHere) blockingCalls.fetch_add(1, std::memory_order_relaxed);
}

void* allocate(std::size_t size) {
    if (countHere) allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        // Goes through the same counter; a failed allocation becomes null because this form must
        // not throw.
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (countHere) allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment: 100 bytes at alignment 64 become (100
    // + 63) / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
// A free on the audio thread counts too: it would mean the callback dropped
// the last reference to something the main thread should have released.
namespace {
void release(void* p) {
    // Deleting null frees nothing and is not counted.
    if (p && countHere) allocations.fetch_add(1, std::memory_order_relaxed);
    // Memory from malloc and from aligned_alloc is both given back with free, so one function
    // serves every form of delete.
    std::free(p);
}
}  // namespace
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }

extern "C" {
int pthread_mutex_lock(pthread_mutex_t* m) {
    // The static keeps the address after the first call, so later calls skip the lookup.
    static const auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
    noteBlockingCall();
    return real(m);
}
int pthread_mutex_trylock(pthread_mutex_t* m) {
    static const auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_trylock");
    // Counted although it returns at once: the audio path is expected to try no lock at all.
    noteBlockingCall();
    return real(m);
}
int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m) {
    static const auto real = next<int (*)(pthread_cond_t*, pthread_mutex_t*)>("pthread_cond_wait");
    noteBlockingCall();
    return real(c, m);
}
int sem_wait(sem_t* s) {
    static const auto real = next<int (*)(sem_t*)>("sem_wait");
    noteBlockingCall();
    return real(s);
}
int nanosleep(const timespec* req, timespec* rem) {
    // Both sleeping calls are wrapped, so a sleep is counted whichever of the two it goes through.
    static const auto real = next<int (*)(const timespec*, timespec*)>("nanosleep");
    noteBlockingCall();
    return real(req, rem);
}
int clock_nanosleep(clockid_t clock, int flags, const timespec* req, timespec* rem) {
    static const auto real = next<int (*)(clockid_t, int, const timespec*, timespec*)>("clock_nanosleep");
    noteBlockingCall();
    return real(clock, flags, req, rem);
}
int sched_yield() noexcept {
    static const auto real = next<int (*)()>("sched_yield");
    // Giving up the processor counts as waiting too.
    noteBlockingCall();
    return real();
}
}

namespace {

using namespace ostrel;

// One interleaved block of samples with the list that describes it. `list` points to `buffer`, and
// `buffer` to the samples, so an object must stay where it was built: a copy would still point
// into the original.
struct Buffers {
    std::vector<float> data;
    hal::AudioBuffer buffer;
    hal::AudioBufferList list;
    Buffers(std::uint32_t channels, std::uint32_t frames) : data(std::size_t(channels) * frames) {
        // The size is in bytes, four per float: 2 channels of 256 frames give 2048.
        buffer = {channels, channels * frames * 4u, data.data()};
        list = {1, &buffer};
    }
};

// Time moves only when it is read: each call adds 1000 ticks of one nanosecond, so readings are 1
// µs apart and do not depend on the machine's speed. The first reading is 0.
class SteadyTestClock final : public HostClock {
public:
    std::uint64_t now() const noexcept override { return ticks_.fetch_add(1000, std::memory_order_relaxed); }
    double nanosecondsPerTick() const noexcept override { return 1.0; }

private:
    // Mutable because now() is const; atomic so that it needs no lock, which the wrappers would
    // count.
    mutable std::atomic<std::uint64_t> ticks_{0};
};

// A microphone through every processor kind to stereo speakers, with a
// second source as the reference of the echo canceller and the ducker.
TEST(AudioPath, CallbacksAllocateAndWaitOnNothingWhileRenderingEveryProcessorKind) {
    ostrel::testing::Patch patch;
    const NodeID mic = patch.source(1, /*inputLimiter=*/true);
    const NodeID music = patch.source(2);
    // Eleven processors in series. Mono to stereo comes late, so the stages before it are fed from
    // the one-channel microphone.
    const std::vector<ProcessorSettings> chain{
        ProcessorSettings::Gain{-3},           ProcessorSettings::defaultHighPass(),
        ProcessorSettings::defaultNoiseGate(), ProcessorSettings::defaultNoiseReduction(),
        ProcessorSettings::defaultRNNoise(),   ProcessorSettings::defaultEchoCancellation(),
        ProcessorSettings::defaultCompressor(), ProcessorSettings::Effects{EffectSet{0x7f}},
        ProcessorSettings::defaultMonoToStereo(), ProcessorSettings::defaultDucking(),
        ProcessorSettings::defaultLimiter()};
    NodeID previous = mic;
    int order = 10;
    for (const auto& settings : chain) {
        // The first argument runs from 10 to 20 along the chain.
        const NodeID card = patch.processor(order++, settings);
        // The control and status objects are created here on the main thread and are in place
        // before patch.render() is called.
        if (settings.kind() == ProcessorSettings::Kind::effects)
            patch.effects[card] = std::make_shared<EffectsControl>(settings.get<ProcessorSettings::Effects>()->set);
        if (settings.kind() == ProcessorSettings::Kind::echoCancellation)
            patch.echoes[card] = std::make_shared<EchoStatus>();
        patch.cable(previous, card);
        if (settings.kind() == ProcessorSettings::Kind::echoCancellation ||
            settings.kind() == ProcessorSettings::Kind::ducking)
            patch.cable(music, card, 1);
        // The next card hangs on this one, so the order of `chain` is the order of the signal.
        previous = card;
    }
    const NodeID speakers = patch.output(99);
    patch.cable(previous, speakers);
    // The music also reaches the speakers directly, besides serving as reference.
    patch.cable(music, speakers);

    constexpr int kFrames = 256;
    RunningEndpoint micEnd, musicEnd, sink;
    micEnd.node = mic, micEnd.isSource = true, micEnd.inputChannels = 1;
    micEnd.feeds = std::make_shared<FeedSlots>();
    musicEnd.node = music, musicEnd.isSource = true, musicEnd.inputChannels = 2;
    musicEnd.feeds = std::make_shared<FeedSlots>();
    sink.node = speakers, sink.isSink = true, sink.outputChannels = 2;
    sink.renderer = SinkRendererRef(patch.render(speakers, 2, 4096));
    // Each source gets a tap of its own channel count. The same object goes to the sink here and
    // to the source's feeds below, which links the two callbacks.
    sink.taps.emplace(mic, std::make_shared<LinkTap>(1, kFrames));
    sink.taps.emplace(music, std::make_shared<LinkTap>(2, kFrames));
    micEnd.feeds->attach(speakers, sink.taps.at(mic));
    musicEnd.feeds->attach(speakers, sink.taps.at(music));

    rt_cell* load = rt_cell_create(0);
    auto clock = std::make_shared<SteadyTestClock>();
    // All three callbacks are made before the audio thread starts, so the allocations for their
    // setup stay out of the count.
    const auto micCall = EndpointCallback::make(micEnd, clock, load);
    const auto musicCall = EndpointCallback::make(musicEnd, clock, load);
    const auto sinkCall = EndpointCallback::make(sink, clock, load);

    // The sample memory is allocated here too; the loop only overwrites it.
    Buffers micIn(1, kFrames), musicIn(2, kFrames), out(2, kFrames);
    // Stands for the direction an endpoint does not have: the sources get no output, the sink no
    // input.
    hal::AudioBufferList empty{};
    // Starts at -1, so the checks for 0 below fail if the thread never stored its totals.
    long counted = -1, blocked = -1;
    bool heard = false;
    std::thread audio([&] {
        // Set inside the thread, since the flag of the creating thread would have no effect here.
        countHere = true;
        // 2000 cycles of 256 frames are 512000 frames, about 10.7 seconds at 48 kHz.
        for (int cycle = 0; cycle < 2000; ++cycle) {
            for (int f = 0; f < kFrames; ++f) {
                const double t = double(cycle * kFrames + f) / 48000.0;
                // The tone sounds for 25 cycles (about 133 ms) and pauses for 15 (80 ms), so the
                // processors that follow the level meet both signal and silence many times.
                micIn.data[std::size_t(f)] = float(0.3 * std::sin(2 * M_PI * 440 * t) * (cycle % 40 < 25));
                musicIn.data[std::size_t(2 * f)] = musicIn.data[std::size_t(2 * f + 1)] =
                    float(0.2 * std::sin(2 * M_PI * 220 * t));
            }
            // The sources run before the sink, so each cycle's input has been delivered by the
            // time the sink renders.
            micCall(micIn.list, empty);
            musicCall(musicIn.list, empty);
            sinkCall(empty, out.list);
            for (float v : out.data) heard = heard || v != 0.0f;
        }
        // Switched off before the thread ends, so what its shutdown frees is not counted.
        countHere = false;
        counted = allocations.load();
        blocked = blockingCalls.load();
    });
    // After the join the main thread may read the plain variables that the audio thread wrote.
    audio.join();
    // An output of nothing but zeros would make the two counts below say little about rendering.
    EXPECT_TRUE(heard);
    EXPECT_EQ(counted, 0) << "heap allocations or frees on the audio thread";
    EXPECT_EQ(blocked, 0) << "locks, waits or sleeps on the audio thread";
    // Released only after the join, when no callback is running any more.
    rt_cell_free(load);
}

}  // namespace
