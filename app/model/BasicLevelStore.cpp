/*
 * Turns linear peaks into falling dB levels with peak holds, one entry per node. Each update works
 * on a copy of the table and signals only if something changed.
 */
#include "app/model/BasicLevelStore.hpp"

#include <algorithm>
#include <cmath>

namespace velorin {
namespace {

// With nothing incoming, a level of -20 falls to -22.4 after 0.1 s, while the peak stays at -20
// until its hold time is over.
void advance(float& shown, float& peak, float& held, float incoming, float dt) {
    shown = std::max(incoming, std::max(BasicLevelStore::kFloorDB, shown - BasicLevelStore::kFallDBPerSecond * dt));
    if (shown >= peak) {
        peak = shown;
        held = 0;
        return;
    }
    held += dt;
    if (held > BasicLevelStore::kHoldSeconds)
        peak = std::max(shown, peak - BasicLevelStore::kFallDBPerSecond * dt);
}

}  // namespace

float BasicLevelStore::toDB(float linear) {
    // Written as a negation so that NaN also lands on the floor.
    if (!(linear > 0)) return kFloorDB;
    return std::max(kFloorDB, 20.0f * std::log10(linear));
}

void BasicLevelStore::update(const Peaks& peaks, float dt) {
    // After a long pause one step falls by at most 4.8 dB.
    dt = std::clamp(dt, 0.0f, 0.2f);
    Levels next = levels_;
    for (const auto& [id, peak] : peaks) next.try_emplace(id);
    // Nodes missing from the peaks fall to the floor but keep their entry until clear.
    for (auto& [id, level] : next) {
        const auto it = peaks.find(id);
        const float left = it == peaks.end() ? kFloorDB : toDB(it->second.first);
        const float right = it == peaks.end() ? kFloorDB : toDB(it->second.second);
        advance(level.left, level.leftPeak, level.leftHeld, left, dt);
        advance(level.right, level.rightPeak, level.rightHeld, right, dt);
    }
    if (next == levels_) return;
    levels_ = std::move(next);
    emit levelsChanged();
}

void BasicLevelStore::clear() {
    if (levels_.empty()) return;
    levels_.clear();
    emit levelsChanged();
}

}  // namespace velorin
