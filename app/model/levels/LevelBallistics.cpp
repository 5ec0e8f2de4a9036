/*
 * Advances displayed levels by one tick, with no state beyond the tables passed in and returned.
 * stepLevels walks the cards, stepLevel runs the two channels independently, and stepChannel
 * compares the converted peak with the fallen level. Each result has to be fed back as the next
 * tick's current table.
 */
#include "app/model/levels/LevelBallistics.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace velorin::ballistics {

float peakDB(float peak) {
    // NaN fails the first test, +inf the second.
    if (!(peak > kFloorPeak) || !(peak <= FLT_MAX)) return kFloorDB;
    const float d = 20.0f * std::log10(peak);
    return d < kFloorDB ? kFloorDB : d;
}

Channel stepChannel(Channel current, float peak, float dt) {
    const float d = peakDB(peak);
    Channel next;
    next.level = std::max(d, current.level - kFallDBPerSecond * dt);
    // A peak equal to the hold also restarts its age. A silent channel (-80, -80, age 0) therefore
    // steps to itself, and stepLevels reports no change for it.
    if (current.hold <= d) {
        next.hold = d;
        next.holdAge = 0.0f;
    } else {
        next.holdAge = current.holdAge + dt;
        // With dt 0.1, an expired hold of -10 sinks to -12, but stops at the level if that is
        // higher.
        next.hold = next.holdAge > kHoldSeconds ? std::max(next.level, current.hold - kHoldFallDBPerSecond * dt)
                                                : current.hold;
    }
    return next;
}

Level stepLevel(const Level& current, float leftPeak, float rightPeak, float dt) {
    const Channel l = stepChannel({current.left, current.holdLeft, current.holdAgeLeft}, leftPeak, dt);
    const Channel r = stepChannel({current.right, current.holdRight, current.holdAgeRight}, rightPeak, dt);
    return {l.level, r.level, l.hold, r.hold, l.holdAge, r.holdAge};
}

Step stepLevels(const LevelTable& current, const PeakTable& peaks, float dt) {
    Step step;
    step.levels = current;
    for (auto& [id, level] : step.levels) {
        const auto peak = peaks.find(id);
        const Level next = peak == peaks.end() ? stepLevel(level, 0.0f, 0.0f, dt)
                                               : stepLevel(level, peak->second.first, peak->second.second, dt);
        if (!(next == level)) {
            level = next;
            step.changed = true;
        }
    }
    for (const auto& [id, peak] : peaks) {
        if (current.contains(id)) continue;
        step.levels.emplace(id, stepLevel(kSilent, peak.first, peak.second, dt));
        step.changed = true;
    }
    return step;
}

Level levelOf(const LevelTable& table, const ostrel::NodeID& id) {
    const auto it = table.find(id);
    return it == table.end() ? kSilent : it->second;
}

}  // namespace velorin::ballistics
