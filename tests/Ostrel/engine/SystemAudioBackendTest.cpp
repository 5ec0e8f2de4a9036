// The backend's handles over the audio system's procs.
#include "tests/Ostrel/engine/EngineRig.hpp"

#include <gtest/gtest.h>

namespace {

using namespace ostrel;
using ostrel::testing::EngineRig;

// Exercises a backend that numbers the procs it creates and uses those numbers to start, stop and
// destroy them. The rig's engine is never given a graph, so the procs counted on the device are
// the backend's own. The second test sets up refusals in the simulated system and follows their
// status back to the caller.
hal::IOProc silentProc() {
    return [](const hal::IOTimeStamp&, const hal::AudioBufferList&, hal::AudioBufferList&) {};
}

TEST(SystemAudioBackend, HandlesAreFreshAndOnlyKnownHandlesReachTheSystem) {
    EngineRig r;
    const auto spk = r.device("spk", "Speakers", {}, {2});
    SystemAudioBackend backend;
    EXPECT_EQ(backend.next(), 1u);

    const auto [a, statusA] = backend.createIOProc(spk, silentProc());
    const auto [b, statusB] = backend.createIOProc(spk, silentProc());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, 1u);
    EXPECT_EQ(*b, 2u);
    EXPECT_EQ(statusA, 0);
    EXPECT_EQ(backend.start(spk, *a), 0);
    EXPECT_TRUE(r.sys->isRunning(spk));
    backend.stop(spk, *a);
    EXPECT_FALSE(r.sys->isRunning(spk));
    backend.destroyIOProc(spk, *a);
    // The proc behind `b` is untouched by destroying `a`.
    EXPECT_EQ(r.sys->procCount(spk), 1u);
    EXPECT_FALSE(backend.procs().count(*a));

    // A handle the backend does not hold.
    EXPECT_EQ(backend.start(spk, *a), -1);
    // Numbering starts at 1, so 0 is not a handle either.
    EXPECT_EQ(backend.start(spk, 0), -1);
    // Stopping or destroying an unknown handle does nothing; the count below still shows the proc
    // of `b`.
    backend.stop(spk, 99);
    backend.destroyIOProc(spk, 99);
    EXPECT_EQ(r.sys->procCount(spk), 1u);

    const auto [c, statusC] = backend.createIOProc(spk, silentProc());
    EXPECT_EQ(*c, 3u) << "handles are never reused";
    backend.destroyIOProc(spk, *b);
    backend.destroyIOProc(spk, *c);
    EXPECT_EQ(r.sys->procCount(spk), 0u);
}

TEST(SystemAudioBackend, RefusalsCarryTheSystemsStatus) {
    EngineRig r;
    const auto spk = r.device("spk", "Speakers", {}, {2});
    SystemAudioBackend backend;
    const hal::Status refused = hal::Status(hal::fourCC("!dev"));
    r.sys->failCreateIOProc(spk, refused);
    EXPECT_EQ(backend.createIOProc(spk, silentProc()), std::make_pair(std::optional<std::uint64_t>{}, refused));
    r.sys->failCreateIOProc(spk, hal::status::ok);
    EXPECT_EQ(backend.createIOProc(spk, silentProc()), std::make_pair(std::optional<std::uint64_t>{}, 0))
        << "success without a proc";
    // Neither failed attempt used up a number.
    EXPECT_EQ(backend.next(), 1u);
    // A set failure of `ok` still withholds the proc, so it has to be cleared before a creation
    // can succeed again.
    r.sys->clearFailures();
    r.sys->failStart(spk, refused);
    const auto [h, status] = backend.createIOProc(spk, silentProc());
    ASSERT_TRUE(h);
    EXPECT_EQ(backend.start(spk, *h), refused);
    EXPECT_EQ(backend.createIOProc(999, silentProc()).first, std::nullopt) << "an unknown device";
}

}  // namespace
