// The simulated system with real threads: each started device clocks its
// procs on its own thread; stop and destroy wait for a call in flight;
// listeners run on the queue they were given; configuration from several
// threads while devices run.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "platform/hal/SimulatedSystem.hpp"
#include "tests/platform/hal/HalTestSupport.hpp"

namespace hal {
namespace {

using namespace std::chrono_literals;

// Polls until `done` or a generous limit; the limit only keeps a broken
// build from hanging.
template <class F>
bool eventually(F done) {
    // The steady clock does not jump when the wall clock is set, so the limit holds.
    const auto limit = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
        // The condition is tested before the time, so it is checked at least once. A false result
        // makes the caller's own check fail.
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Stereo in and out. The UID must differ between devices of one system, while the name may repeat.
// A small buffer means frequent proc calls, which keeps the waits short.
SimulatedDeviceSpec duplex(std::string uid, std::uint32_t frames = 64) {
    SimulatedDeviceSpec spec;
    spec.uid = std::move(uid);
    spec.name = "Duplex";
    spec.inputStreams = {2};
    spec.outputStreams = {2};
    spec.bufferFrames = frames;
    return spec;
}

// Clocking stays at its default, where each device runs its own thread. The manual test starts
// from these options and changes only that.
SimulatedSystemOptions realTime() {
    SimulatedSystemOptions options;
    options.pluginFolder = "";
    return options;
}

// A worker thread that runs posted tasks in order.
class WorkerQueue {
public:
    WorkerQueue() : thread_([this] { loop(); }) {}
    // Tasks still queued run before the join returns, because the loop ends only once the list is
    // empty. A task must therefore not need anything destroyed before the queue.
    ~WorkerQueue() {
        {
            // Setting the flag under the lock keeps it from falling between the worker's check and
            // its sleep, where the notification would be lost.
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    Poster poster() {
        // The poster holds a bare pointer to this queue, so nothing may post once the queue is
        // destroyed.
        return [this](Task task) {
            {
                std::lock_guard lock(mutex_);
                tasks_.push_back(std::move(task));
            }
            cv_.notify_all();
        };
    }
    std::thread::id id() const { return thread_.get_id(); }

private:
    void loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            cv_.wait(lock, [&] { return quit_ || !tasks_.empty(); });
            // Waking with no tasks can only mean quit. If tasks remain they go first, even when
            // quit is set.
            if (tasks_.empty()) return;
            auto task = std::move(tasks_.front());
            tasks_.erase(tasks_.begin());
            // The task runs without the lock, so other threads can post meanwhile and the task
            // itself can post without a deadlock.
            lock.unlock();
            task();
            lock.lock();
        }
    }
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Task> tasks_;
    bool quit_ = false;
    // Declared last because members are built in this order: the thread starts using the mutex,
    // the list and the flag at once.
    std::thread thread_;
};

TEST(RealTimeDevice, RunsItsProcsOnItsOwnThread) {
    SimulatedSystem sim(realTime());
    const ObjectID device = sim.addDevice(duplex("a"));
    sim.setInputSource(device, makeSine(440, 0.5f));
    std::atomic<int> calls{0};
    // This starts true and can only be cleared, so a single call on the test's thread fails the
    // test. sawSignal works the other way, and one loud sample is enough.
    std::atomic<bool> otherThread{true};
    std::atomic<bool> sawSignal{false};
    const auto testThread = std::this_thread::get_id();
    IOProcID proc = 0;
    ASSERT_EQ(sim.createIOProc(device, [&](const IOTimeStamp&, const AudioBufferList& in, AudioBufferList&) {
        if (std::this_thread::get_id() == testThread) otherThread = false;
        for (std::uint32_t i = 0; i < in.buffers[0].byteSize / 4; ++i)
            if (std::abs(in.buffers[0].data[i]) > 0.1f) sawSignal = true;
        ++calls;
    }, proc), status::ok);
    ASSERT_EQ(sim.startDevice(device, proc), status::ok);
    EXPECT_TRUE(eventually([&] { return calls.load() >= 20; }));
    ASSERT_EQ(sim.stopDevice(device, proc), status::ok);
    // stopDevice() has waited for any call in flight, so this count is final and must be the same
    // after the pause.
    const int afterStop = calls.load();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls.load(), afterStop) << "no call after stop returned";
    EXPECT_TRUE(otherThread.load());
    EXPECT_TRUE(sawSignal.load());

    // The proc stays registered through a stop, so the same ID starts again without a new
    // createIOProc().
    ASSERT_EQ(sim.startDevice(device, proc), status::ok);
    EXPECT_TRUE(eventually([&] { return calls.load() >= afterStop + 5; })) << "a stopped device starts again";
}

// Holds the proc inside its call until released.
struct Gate {
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<int> calls{0};
    IOProc proc() {
        return [this](const IOTimeStamp&, const AudioBufferList&, AudioBufferList&) {
            // fetch_add returns the old count, so only the first call sees 0 and blocks; later
            // ones pass straight through.
            if (calls.fetch_add(1) == 0) {
                inside = true;
                while (!release.load()) std::this_thread::sleep_for(100us);
                // Cleared as the last act of the blocked call, so a stop or destroy that returns
                // while this is still true did not wait.
                inside = false;
            }
        };
    }
};

enum class Ending { stop, destroy };

// GoogleTest finds this by argument lookup and uses it for the parameter's text, which also
// becomes the test name's suffix. The text must therefore be valid in a test name.
void PrintTo(Ending ending, std::ostream* os) { *os << (ending == Ending::stop ? "stop" : "destroy"); }

class InFlightTest : public ::testing::TestWithParam<Ending> {};

TEST_P(InFlightTest, ReturnsOnlyWhenNoCallIsInFlight) {
    SimulatedSystem sim(realTime());
    const ObjectID device = sim.addDevice(duplex("a"));
    Gate gate;
    IOProcID proc = 0;
    ASSERT_EQ(sim.createIOProc(device, gate.proc(), proc), status::ok);
    ASSERT_EQ(sim.startDevice(device, proc), status::ok);
    // The proc must be held inside its call before the ending starts, otherwise there would be
    // nothing to wait for.
    ASSERT_TRUE(eventually([&] { return gate.inside.load(); }));

    std::atomic<bool> returned{false};
    // Starts true so that the check fails unless the ending thread has really stored false.
    std::atomic<bool> insideWhenReturned{true};
    // The ending blocks until the gate opens, and only this test opens it, so it needs a thread of
    // its own.
    std::thread ender([&] {
        const Status s = GetParam() == Ending::stop ? sim.stopDevice(device, proc) : sim.destroyIOProc(device, proc);
        EXPECT_EQ(s, status::ok);
        insideWhenReturned = gate.inside.load();
        returned = true;
    });
    // Gives an ending that does not wait the time to return. A slow machine cannot cause a false
    // failure here, since a correct ending stays blocked until the release.
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(returned.load()) << "it must wait for the call in flight";
    // The release must come before the join, or both threads would wait for each other.
    gate.release = true;
    ender.join();
    EXPECT_TRUE(returned.load());
    EXPECT_FALSE(insideWhenReturned.load());
    const int calls = gate.calls.load();
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(gate.calls.load(), calls);
}

INSTANTIATE_TEST_SUITE_P(StopAndDestroy, InFlightTest, ::testing::Values(Ending::stop, Ending::destroy),
                         [](const auto& p) { return ::testing::PrintToString(p.param); });

TEST(RealTimeDevice, ManualStepsFromTheTestsOwnThread) {
    SimulatedSystemOptions options = realTime();
    options.clocking = Clocking::manual;
    SimulatedSystem sim(options);
    const ObjectID device = sim.addDevice(duplex("a"));
    std::atomic<int> calls{0};
    IOProcID proc = 0;
    sim.createIOProc(device, [&](auto&, auto&, auto&) { ++calls; }, proc);
    sim.startDevice(device, proc);
    std::atomic<bool> stepping{true};
    // The steps come from another thread while this one stops the proc, so the stop has to hold
    // under manual clocking too.
    std::thread stepper([&] {
        while (stepping.load()) sim.step(device, 1);
    });
    ASSERT_TRUE(eventually([&] { return calls.load() > 50; }));
    EXPECT_EQ(sim.stopDevice(device, proc), status::ok);
    // The stepper is still running here, but its steps must no longer reach the stopped proc.
    const int afterStop = calls.load();
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(calls.load(), afterStop);
    stepping = false;
    stepper.join();
}

TEST(RealTimeListeners, RunOnTheirQueueThread) {
    SimulatedSystem sim(realTime());
    WorkerQueue worker;
    std::atomic<int> calls{0};
    std::atomic<bool> onWorker{true};
    const auto workerID = worker.id();
    ListenerToken token = 0;
    ASSERT_EQ(sim.addPropertyListener(kSystemObject, testing::global(selector::devices), worker.poster(),
                                      [&](std::span<const PropertyAddress>) {
                                          if (std::this_thread::get_id() != workerID) onWorker = false;
                                          ++calls;
                                      },
                                      token),
              status::ok);
    std::thread changer([&] {
        // Ten adds and five removals, for i = 0, 2, 4, 6 and 8, make 15 changes. The exact count
        // below needs one call per change, with none merged or lost.
        for (int i = 0; i < 10; ++i) {
            const ObjectID id = sim.addDevice(duplex("dev" + std::to_string(i)));
            if (i % 2 == 0) sim.removeDevice(id);
        }
    });
    changer.join();
    // Joining the changer only proves that the changes were made; their calls may still be waiting
    // on the worker.
    ASSERT_TRUE(eventually([&] { return calls.load() == 15; }));
    EXPECT_TRUE(onWorker.load());
    EXPECT_EQ(sim.removePropertyListener(kSystemObject, testing::global(selector::devices), token), status::ok);
}

TEST(RealTimeStress, ProcsComeAndGoWhileDevicesRun) {
    SimulatedSystem sim(realTime());
    const ObjectID shared = sim.addDevice(duplex("shared", 32));
    sim.setInputSource(shared, makeNoise(0.5f));
    std::atomic<long> calls{0};
    // A long-lived proc keeps the device running throughout.
    IOProcID keeper = 0;
    // Relaxed order is enough for a bare counter that no other data depends on.
    sim.createIOProc(shared, [&](auto&, auto&, auto&) { calls.fetch_add(1, std::memory_order_relaxed); }, keeper);
    sim.startDevice(shared, keeper);

    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        // w is captured by value because the loop goes on changing it while the thread runs.
        workers.emplace_back([&, w] {
            for (int i = 0; i < 40; ++i) {
                // The proc's captured copy shares this vector, so the use count shows whether the
                // proc still exists.
                auto payload = std::make_shared<std::vector<float>>(64, float(w));
                IOProcID id = 0;
                // A failed ASSERT returns from this lambda only, so it ends one worker and the
                // others go on.
                ASSERT_EQ(sim.createIOProc(shared,
                                           [payload](const IOTimeStamp&, const AudioBufferList&, AudioBufferList& out) {
                                               for (std::uint32_t s = 0; s < out.buffers[0].byteSize / 4; ++s)
                                                   out.buffers[0].data[s] += (*payload)[s % payload->size()];
                                           },
                                           id),
                          status::ok);
                ASSERT_EQ(sim.startDevice(shared, id), status::ok);
                // Every third round lets the proc run for a while; the others stop it right after
                // the start, possibly before its first call.
                if (i % 3 == 0) std::this_thread::sleep_for(200us);
                ASSERT_EQ(sim.stopDevice(shared, id), status::ok);
                ASSERT_EQ(sim.destroyIOProc(shared, id), status::ok);
                EXPECT_EQ(payload.use_count(), 1) << "destroy released the proc";
                // Devices appear and vanish beside the running one.
                const ObjectID extra = sim.addDevice(duplex("extra" + std::to_string(w) + "-" + std::to_string(i), 16));
                IOProcID extraProc = 0;
                sim.createIOProc(extra, [](auto&, auto&, auto&) {}, extraProc);
                sim.startDevice(extra, extraProc);
                PropertyValue value;
                // The result is not checked, since the list changes under the other workers. The
                // read is there to run beside them.
                sim.getPropertyData(kSystemObject, testing::global(selector::devices), value);
                // The extra device is removed while its proc is still started, so removal has to
                // end a running device by itself.
                sim.removeDevice(extra);
            }
        });
    }
    for (auto& t : workers) t.join();
    EXPECT_GT(calls.load(), 0);
    // Only the keeper is left on the shared device; each worker destroyed all the procs it
    // created.
    EXPECT_EQ(sim.procCount(shared), 1u);
    EXPECT_EQ(sim.deviceIDs(), std::vector<ObjectID>{shared});
}

TEST(RealTimeDevice, DestroyingTheSystemStopsRunningDevices) {
    // Declared outside the block so that it outlives the system and can be read after the system
    // is gone.
    std::atomic<int> calls{0};
    {
        SimulatedSystem sim(realTime());
        const ObjectID device = sim.addDevice(duplex("a"));
        IOProcID proc = 0;
        sim.createIOProc(device, [&](auto&, auto&, auto&) { ++calls; }, proc);
        sim.startDevice(device, proc);
        // The device must be running when the block ends, as its proc is neither stopped nor
        // destroyed first.
        ASSERT_TRUE(eventually([&] { return calls.load() > 2; }));
    }
    const int after = calls.load();
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(calls.load(), after);
}

}  // namespace
}  // namespace hal
