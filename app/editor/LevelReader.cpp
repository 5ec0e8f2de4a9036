/*
 * Looks levels up in the model's table on each call and keeps no copy of its own.
 */
#include "app/editor/LevelReader.hpp"

#include "app/model/levels/LevelStore.hpp"
#include "app/model/GraphModel.hpp"

namespace velorin {

std::pair<float, float> LevelReader::levelDB(const ostrel::NodeID& card) const {
    const auto& levels = model_.levels().levels();
    if (const auto it = levels.find(card); it != levels.end()) return {it->second.left, it->second.right};
    return {floorDB, floorDB};
}

const ballistics::LevelTable& LevelReader::table() const { return model_.levels().levels(); }

// The connection belongs to `context` and ends when that object is destroyed, so whatever
// `changed` captures must live as long.
void LevelReader::onChange(QObject* context, std::function<void()> changed) const {
    QObject::connect(&model_.levels(), &LevelStore::levelsChanged, context, std::move(changed));
}

}  // namespace velorin
