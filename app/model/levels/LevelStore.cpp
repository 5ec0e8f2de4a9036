/*
 * Keeps the displayed table and emits levelsChanged only after the new table is stored, so a
 * directly connected slot already reads the new values; a tick that alters nothing leaves table
 * and listeners alone.
 */
#include "app/model/levels/LevelStore.hpp"

#include <utility>

namespace velorin {

LevelStore::LevelStore(QObject* parent) : QObject(parent) {}

LevelStore::Level LevelStore::level(const ostrel::NodeID& id) const { return ballistics::levelOf(levels_, id); }

void LevelStore::setLevels(Levels levels) {
    const bool changed = levels != levels_;
    levels_ = std::move(levels);
    if (changed) emit levelsChanged();
}

void LevelStore::clear() { setLevels({}); }

void LevelStore::update(const Peaks& peaks, float dt) {
    ballistics::Step step = ballistics::stepLevels(levels_, peaks, dt);
    if (!step.changed) return;
    levels_ = std::move(step.levels);
    emit levelsChanged();
}

}  // namespace velorin
