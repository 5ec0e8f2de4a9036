#pragma once
// Meter ballistics: turns the engine's linear peaks into displayed levels
// that rise at once and fall at a fixed rate, with a peak hold that stays a
// while and then sinks. Plain values, 32-bit float arithmetic throughout.
#include <map>
#include <utility>

#include "Ostrel/model/AudioNode.hpp"

namespace velorin::ballistics {

inline constexpr float kFloorDB = -80.0f;
inline constexpr float kFloorPeak = 0.0001f;       // exactly -80 dB
inline constexpr float kFallDBPerSecond = 28.0f;
inline constexpr float kHoldSeconds = 1.2f;        // the hold falls once its age exceeds this
inline constexpr float kHoldFallDBPerSecond = 20.0f;

// The displayed state of one card. Equal when all six fields compare equal.
struct Level {
    float left = kFloorDB;       // dBFS
    float right = kFloorDB;      // dBFS
    float holdLeft = kFloorDB;   // dBFS
    float holdRight = kFloorDB;  // dBFS
    float holdAgeLeft = 0.0f;    // seconds since the left hold was refreshed
    float holdAgeRight = 0.0f;   // seconds since the right hold was refreshed

    friend bool operator==(const Level&, const Level&) = default;
};

// What a card without an entry reads as.
inline constexpr Level kSilent{};

using LevelTable = std::map<ostrel::NodeID, Level>;
// Linear peak amplitudes (left, right) of one meter tick; 1.0 is full scale.
using PeakTable = std::map<ostrel::NodeID, std::pair<float, float>>;

// The decibel value of a linear peak, floored at -80. A peak that is not a
// finite number counts as silence, as the engine's own detectors treat it,
// so it can never pin a level or a hold.
float peakDB(float peak);

// One channel's level, hold and hold age after a tick of `dt` seconds.
struct Channel {
    float level = kFloorDB;
    float hold = kFloorDB;
    float holdAge = 0.0f;
    friend bool operator==(const Channel&, const Channel&) = default;
};
Channel stepChannel(Channel current, float peak, float dt);

// One card's level after a tick.
Level stepLevel(const Level& current, float leftPeak, float rightPeak, float dt);

struct Step {
    LevelTable levels;
    bool changed = false;  // some entry differs from `current` (or was added)
};

// The table after one tick. Cards in `peaks` get an entry (from the silent
// level when new). Cards of `current` missing from `peaks` are treated as
// silent: their levels fall and their holds age, so a card that stopped
// reporting while loud does not freeze its meter. No entry is removed.
Step stepLevels(const LevelTable& current, const PeakTable& peaks, float dt);

// The entry of `id`, or the silent level.
Level levelOf(const LevelTable& table, const ostrel::NodeID& id);

}  // namespace velorin::ballistics
