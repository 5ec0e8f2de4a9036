// Live cells of a processor card: which value lands in which cell, how
// updates are published, and which settings may share one object.
#include "Ostrel/live/LiveParamsSettings.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using ostrel::LiveParams;
using ostrel::ProcessorSettings;
using S = ProcessorSettings;

// Follows a processor's settings from `liveValues`, which lists the tunable numbers in a fixed
// order, through the cells of a `LiveParams` to a reader that polls for new versions. The order is
// a contract between the writer and whoever reads a cell by index. Creating the object yields
// version 1 and each update adds one, which is how a reader notices news. The last table decides
// which pairs of settings count as the same kind.
std::array<float, 5> cells(const LiveParams& live) {
    std::array<float, 5> out{};
    for (int i = 0; i < 5; ++i) out[static_cast<size_t>(i)] = live.value(i);
    return out;
}

// `values` lists just the cells that a kind uses, so its length is part of what is checked; the
// test pads it with zeros to five.
struct ValuesCase {
    const char* name;
    ProcessorSettings settings;
    std::vector<float> values;
};

class LiveValuesTable : public ::testing::TestWithParam<ValuesCase> {};

TEST_P(LiveValuesTable, CellsHoldTheValuesInOrderAndZeroBeyond) {
    const auto& c = GetParam();
    EXPECT_EQ(ostrel::liveValues(c.settings), c.values);
    const auto live = ostrel::makeLiveParams(c.settings);
    // A new object begins at 1, which leaves 0 for a reader that has no parameters.
    EXPECT_EQ(live->version(), 1u);
    std::array<float, 5> want{};
    for (size_t i = 0; i < c.values.size(); ++i) want[i] = c.values[i];
    EXPECT_EQ(cells(*live), want);
}

// Flags travel as numbers, so the priority of ducking becomes 1 or 0 in the fifth cell. Echo
// cancellation and effects yield an empty list: their settings don't pass through these cells.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LiveValuesTable,
    ::testing::Values(
        ValuesCase{"gain", S::Gain{-3.5}, {-3.5f}},
        ValuesCase{"limiter", S::Limiter{-1, 80}, {-1.0f, 80.0f}},
        ValuesCase{"compressor", S::Compressor{-24, 4, 10, 200, 6}, {-24.0f, 4.0f, 10.0f, 200.0f, 6.0f}},
        ValuesCase{"highPass", S::HighPass{80}, {80.0f}},
        ValuesCase{"noiseGate", S::NoiseGate{-50, 150}, {-50.0f, 150.0f}},
        ValuesCase{"noiseReduction", S::NoiseReduction{0.6}, {0.6f}},
        ValuesCase{"rnnoise", S::RNNoise{1.0}, {1.0f}},
        ValuesCase{"echoCancellation", S::EchoCancellation{0.7}, {}},
        ValuesCase{"monoToStereo", S::MonoToStereo{2}, {2.0f}},
        ValuesCase{"duckingWithPriority", S::Ducking{-40, 12, 40, 600, true}, {-40.0f, 12.0f, 40.0f, 600.0f, 1.0f}},
        ValuesCase{"duckingWithoutPriority", S::Ducking{-40, 12, 40, 600, false}, {-40.0f, 12.0f, 40.0f, 600.0f, 0.0f}},
        ValuesCase{"effects", S::Effects{ostrel::EffectSet(34)}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LiveParams, UpdateStoresValuesThenBumpsVersion) {
    const auto live = ostrel::makeLiveParams(S::Limiter{-1, 80});
    ostrel::updateLiveParams(*live, S::Limiter{-3, 120});
    EXPECT_EQ(cells(*live), (std::array<float, 5>{-3.0f, 120.0f, 0, 0, 0}));
    EXPECT_EQ(live->version(), 2u);
    // The values are the same as before, yet the version goes from 2 to 3, so a reader reloads
    // without any change in the numbers.
    ostrel::updateLiveParams(*live, S::Limiter{-3, 120});
    EXPECT_EQ(live->version(), 3u);  // every update counts, even an unchanged one
}

TEST(LiveParams, UpdateLeavesCellsBeyondItsValues) {
    const std::array<float, 5> five{1, 2, 3, 4, 5};
    LiveParams live(five);
    const std::array<float, 2> two{9, 8};
    // Two values overwrite cells 0 and 1 and leave 3, 4 and 5 in place. An object reused for a
    // kind with fewer values would therefore keep old numbers in its upper cells.
    live.update(two);
    EXPECT_EQ(cells(live), (std::array<float, 5>{9, 8, 3, 4, 5}));
}

TEST(LiveReader, SeesEachNewVersionOnceWithItsValues) {
    const auto live = ostrel::makeLiveParams(S::Gain{0});
    ostrel::LiveReader reader(live);
    // The reader adopts the current version when it is built, so the first poll reports nothing.
    // Whoever uses it has to get the starting values some other way than by waiting for a poll.
    EXPECT_EQ(reader.seen(), 1u);
    std::array<float, 5> v{};
    EXPECT_FALSE(reader.poll(v));
    ostrel::updateLiveParams(*live, S::Gain{-6});
    ASSERT_TRUE(reader.poll(v));
    EXPECT_EQ(v[0], -6.0f);
    EXPECT_EQ(reader.seen(), 2u);
    // The successful poll moved the reader to version 2, so the same update isn't delivered twice.
    EXPECT_FALSE(reader.poll(v));
}

// A default-built reader has nothing to watch; polling it is allowed and returns false.
TEST(LiveReader, WithoutParamsNeverReloads) {
    ostrel::LiveReader reader;
    std::array<float, 5> v{};
    EXPECT_EQ(reader.seen(), 0u);
    EXPECT_FALSE(reader.poll(v));
}

struct KindCase {
    const char* name;
    ProcessorSettings a, b;
    bool tunable;  // of a
    bool same;
};

class SameKindTable : public ::testing::TestWithParam<KindCase> {};

TEST_P(SameKindTable, Decides) {
    const auto& c = GetParam();
    EXPECT_EQ(ostrel::isLiveTunable(c.a), c.tunable);
    EXPECT_EQ(ostrel::isSameKind(c.a, c.b), c.same);
    // Asked in both directions, because the answer must not depend on which settings are old and
    // which are new.
    EXPECT_EQ(ostrel::isSameKind(c.b, c.a), c.same);
}

// Matching kinds are not enough: two effects or two echo settings are still not the same kind
// here, in line with neither being tunable. Compressor and ducking both fill five cells but mean
// different things by them, so an equal cell count doesn't make a match either.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SameKindTable,
    ::testing::Values(KindCase{"compressors", S::Compressor{-24, 4, 10, 200, 6}, S::Compressor{-10, 2, 1, 50, 0}, true, true},
                      KindCase{"gainAndLimiter", S::Gain{0}, S::Limiter{}, true, false},
                      KindCase{"compressorAndDucking", S::Compressor{}, S::Ducking{}, true, false},
                      KindCase{"effects", S::Effects{}, S::Effects{ostrel::EffectSet(1)}, false, false},
                      KindCase{"echo", S::EchoCancellation{0.7}, S::EchoCancellation{0.2}, false, false},
                      KindCase{"monoToStereo", S::MonoToStereo{0}, S::MonoToStereo{7}, true, true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
