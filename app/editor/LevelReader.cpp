#include "app/editor/LevelReader.hpp"

#include "app/model/BasicLevelStore.hpp"
#include "app/model/GraphModel.hpp"

namespace velorin {

std::pair<float, float> LevelReader::levelDB(const ostrel::NodeID& card) const {
    if (const auto* store = dynamic_cast<const BasicLevelStore*>(&model_.levels())) {
        const auto& levels = store->levels();
        if (const auto it = levels.find(card); it != levels.end()) return {it->second.left, it->second.right};
    }
    return {floorDB, floorDB};
}

void LevelReader::onChange(QObject* context, std::function<void()> changed) const {
    if (auto* store = dynamic_cast<BasicLevelStore*>(&model_.levels()))
        QObject::connect(store, &BasicLevelStore::levelsChanged, context, std::move(changed));
}

}  // namespace velorin
