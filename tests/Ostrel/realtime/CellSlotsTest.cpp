/*
 * Drives a 32-bit cell and a table of pointers through writes, reads and release on one thread.
 * Floats pass through the cell as bit patterns, which sort like unsigned integers as long as they
 * aren't negative.
 */
#include "Ostrel/realtime/rt.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Cell, MaxNeverLowersAndExchangeResets) {
    rt_cell* c = rt_cell_create(0);
    rt_cell_max(c, rt_float_bits(0.25f));
    rt_cell_max(c, rt_float_bits(0.5f));
    rt_cell_max(c, rt_float_bits(0.25f));
    EXPECT_EQ(rt_bits_float(rt_cell_load(c)), 0.5f);
    EXPECT_EQ(rt_bits_float(rt_cell_exchange(c, 0)), 0.5f);
    EXPECT_EQ(rt_cell_load(c), 0u);
    rt_cell_store(c, 0xFFFFFFFFu);
    // A signed comparison would see -1 here and let 1 win.
    rt_cell_max(c, 1);
    EXPECT_EQ(rt_cell_load(c), 0xFFFFFFFFu) << "comparison is unsigned";
    rt_cell_free(c);
    rt_cell_free(nullptr);
}

TEST(Slots, BoundsAreIgnoredNotTrusted) {
    int a = 1;
    rt_slots* empty = rt_slots_create(0);
    rt_slots_store(empty, 0, &a);
    EXPECT_EQ(rt_slots_load(empty, 0), nullptr);
    rt_slots_free(empty);

    rt_slots* t = rt_slots_create(32);
    for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(rt_slots_load(t, i), nullptr);
    rt_slots_store(t, 31, &a);
    // One past the end: the store must do nothing and leave slot 31 alone.
    rt_slots_store(t, 32, &a);
    EXPECT_EQ(rt_slots_load(t, 31), &a);
    EXPECT_EQ(rt_slots_load(t, 32), nullptr);
    rt_slots_store(t, 31, nullptr);
    EXPECT_EQ(rt_slots_load(t, 31), nullptr);
    rt_slots_free(t);
    rt_slots_free(nullptr);
}

}  // namespace
