// The model's catalogues are built once on first use, also when several
// threads ask at the same moment; fresh identities stay distinct per thread.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "Ostrel/model/EffectSet.hpp"
#include "Ostrel/model/SetupTemplate.hpp"
#include "Ostrel/model/UUID.hpp"

namespace ostrel {
namespace {

// Eight threads ask for both catalogues and then make ids of their own. What they found is
// compared only after all have ended.
TEST(CatalogueConcurrency, FirstUseFromManyThreads) {
    constexpr int threadCount = 8;
    constexpr int idsPerThread = 500;
    std::atomic<int> ready{0};
    // Sized before the threads start; each thread writes only its own slot t, so no lock is
    // needed.
    std::vector<const void*> templates(threadCount), effects(threadCount);
    std::vector<std::vector<UUID>> made(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // t is captured by value because the loop goes on changing it; the other variables outlive
        // the threads thanks to the join below.
        threads.emplace_back([&, t] {
            // Each thread reports in and then waits for the count to reach 8, so that the first
            // calls fall as close together as possible.
            ready.fetch_add(1);
            while (ready.load() < threadCount) std::this_thread::yield();
            // The address is kept rather than the contents: a second build would have equal
            // contents.
            templates[t] = &SetupTemplate::all();
            effects[t] = &EffectSet::all();
            EXPECT_EQ(SetupTemplate::all().size(), 5u);
            EXPECT_EQ(EffectSet::all().size(), 7u);
            for (int i = 0; i < idsPerThread; ++i) made[t].push_back(UUID::random());
        });
    }
    for (auto& th : threads) th.join();
    std::set<UUID> all;
    for (int t = 0; t < threadCount; ++t) {
        EXPECT_EQ(templates[t], templates[0]);
        EXPECT_EQ(effects[t], effects[0]);
        all.insert(made[t].begin(), made[t].end());
    }
    // A set drops repeats, so one identity made twice would leave fewer than 8 × 500 = 4000.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(threadCount * idsPerThread));
}

}  // namespace
}  // namespace ostrel
