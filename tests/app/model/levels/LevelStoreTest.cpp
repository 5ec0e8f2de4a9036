/*
 * Checks that a LevelStore emits levelsChanged when its table really differs from the one before,
 * whether the call is update, setLevels or clear. The fixture counts the signals, and the tests
 * compare that running total after the calls, so the order of steps within a test matters.
 */
#include <gtest/gtest.h>

#include "app/model/levels/LevelStore.hpp"

using velorin::LevelStore;
using ostrel::NodeID;

namespace {

class LevelStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&store, &LevelStore::levelsChanged, [this] { ++notifications; });
    }
    LevelStore store;
    int notifications = 0;
    static constexpr float kTick = 1.0f / 30.0f;
};

TEST_F(LevelStoreTest, StartsEmptyAndReadsSilentForUnknownCards) {
    EXPECT_TRUE(store.levels().empty());
    EXPECT_EQ(store.level(NodeID{}), LevelStore::Level{});
}

TEST_F(LevelStoreTest, UpdatePublishesOnlyChangedTables) {
    const NodeID card;
    // An input of 0.5 reads as 20·log10(0.5) = -6.0206 dB on the first tick, with no ramp up from
    // silence.
    store.update({{card, {0.5f, 0.5f}}}, kTick);
    EXPECT_EQ(notifications, 1);
    EXPECT_NEAR(store.level(card).left, -6.0206f, 1e-3f);

    store.update({{card, {0.5f, 0.5f}}}, kTick);  // steady: settled
    EXPECT_EQ(notifications, 1);

    // Without an entry the level falls by more than 0.47 dB in 1/30 s, which is itself a change to
    // publish.
    store.update({}, kTick);  // the card went quiet without a peak
    EXPECT_EQ(notifications, 2);
    EXPECT_LT(store.level(card).left, -6.5f);
}

TEST_F(LevelStoreTest, SetLevelsAndClearNotifyOnlyWhenTheTableDiffers) {
    const NodeID card;
    store.clear();
    EXPECT_EQ(notifications, 0) << "empty onto empty";

    LevelStore::Levels table{{card, LevelStore::Level{-3, -3, -3, -3, 0, 0}}};
    store.setLevels(table);
    EXPECT_EQ(notifications, 1);
    store.setLevels(table);
    EXPECT_EQ(notifications, 1) << "equal table";

    table[card].holdAgeRight = 0.5f;
    store.setLevels(table);
    EXPECT_EQ(notifications, 2) << "one field differs";

    store.setLevels({{NodeID{}, table[card]}});
    EXPECT_EQ(notifications, 3) << "other key, same value";

    store.clear();
    EXPECT_EQ(notifications, 4);
    EXPECT_TRUE(store.levels().empty());
}

}  // namespace
