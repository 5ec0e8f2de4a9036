// The palette catalogue is built exactly once, also when its first use
// comes from several threads at the same moment.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/model/palette/PaletteItem.hpp"

namespace velorin {
namespace {

TEST(PaletteConcurrency, FirstUseFromManyThreads) {
    constexpr int threadCount = 8;
    std::atomic<int> ready{0};
    std::vector<const PaletteItem*> first(threadCount), effects(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < threadCount) std::this_thread::yield();
            first[t] = PaletteItem::all().data();
            effects[t] = PaletteItem::lookup("fx.effects");
            PaletteItem::helpText("fx.gain");
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < threadCount; ++t) {
        EXPECT_EQ(first[t], first[0]);
        EXPECT_EQ(effects[t], effects[0]);
    }
    EXPECT_NE(effects[0], nullptr);
}

}  // namespace
}  // namespace velorin
