// The meter tick's share in the level ballistics: one 30 Hz tick over 64
// metered cards, against its 33 ms budget, moving (a tone switching on and
// off per card) and settled (every card silent).

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "app/mixer/LEDBarModel.hpp"
#include "app/model/levels/LevelBallistics.hpp"

namespace {

using namespace velorin;

constexpr int kCards = 64;
constexpr float kTick = 1.0f / 30.0f;

// The time of one iteration as a percentage of the 1/30 s tick.
void shareOfTick(benchmark::State& state) {
    state.counters["tick_%"] = benchmark::Counter(
        (1.0 / 30.0) / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<ostrel::NodeID> cards() {
    std::vector<ostrel::NodeID> ids(kCards);
    return ids;
}

void BM_LevelTickMoving(benchmark::State& state) {
    const auto ids = cards();
    std::mt19937 rng(64);
    std::uniform_real_distribution<float> level(0.0f, 1.0f);
    // 32 ticks of peaks, each card's tone on for half of them.
    std::vector<ballistics::PeakTable> ticks(32);
    for (size_t t = 0; t < ticks.size(); ++t)
        for (size_t c = 0; c < ids.size(); ++c) {
            const bool on = ((t + c) / 8) % 2 == 0;
            ticks[t][ids[c]] = on ? std::pair{level(rng), level(rng)} : std::pair{0.0f, 0.0f};
        }
    ballistics::LevelTable table;
    size_t t = 0;
    for (auto _ : state) {
        auto step = ballistics::stepLevels(table, ticks[t++ % ticks.size()], kTick);
        benchmark::DoNotOptimize(step.changed);
        table = std::move(step.levels);
    }
    shareOfTick(state);
}
BENCHMARK(BM_LevelTickMoving);

void BM_LevelTickSettled(benchmark::State& state) {
    const auto ids = cards();
    ballistics::PeakTable silence;
    ballistics::LevelTable table;
    for (const auto& id : ids) {
        silence[id] = {0.0f, 0.0f};
        table[id] = ballistics::kSilent;
    }
    for (auto _ : state) {
        auto step = ballistics::stepLevels(table, silence, kTick);
        benchmark::DoNotOptimize(step.changed);
    }
    shareOfTick(state);
}
BENCHMARK(BM_LevelTickSettled);

// The arithmetic of drawing the meters of 64 strips: two 30-segment bars each.
void BM_LEDBarLayout64Strips(benchmark::State& state) {
    std::vector<ledbar::Segment> segments;
    segments.reserve(31);
    float level = -60.0f;
    for (auto _ : state) {
        for (int strip = 0; strip < 2 * kCards; ++strip) {
            ledbar::layout({level, level + 6.0f, true, 30}, 14.0f, 232.0f, segments);
            benchmark::DoNotOptimize(segments.data());
            level = level > 0.0f ? -60.0f : level + 0.7f;
        }
    }
    shareOfTick(state);
}
BENCHMARK(BM_LEDBarLayout64Strips);

}  // namespace

BENCHMARK_MAIN();
