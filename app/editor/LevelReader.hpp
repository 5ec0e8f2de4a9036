#pragma once
// The displayed levels of the cards, read from whatever level table the
// model fills. Cards and cables read a card's entry on every redraw.
#include <functional>
#include <utility>

#include <QObject>

#include "Ostrel/model/AudioNode.hpp"
#include "app/model/levels/LevelBallistics.hpp"

namespace velorin {

class GraphModel;

class LevelReader {
public:
    static constexpr float floorDB = -80;
    explicit LevelReader(GraphModel& model) : model_(model) {}
    // (left, right) in dBFS; the floor for a card without an entry.
    std::pair<float, float> levelDB(const ostrel::NodeID& card) const;
    // The whole table in card id order (cards without an entry are at the floor).
    const ballistics::LevelTable& table() const;
    // Calls `changed` (with `context` as receiver) whenever the table publishes.
    void onChange(QObject* context, std::function<void()> changed) const;

private:
    GraphModel& model_;
};

}  // namespace velorin
