#pragma once
// Where the meter tick delivers the engine's peaks: the level table the
// meters draw. The mixer's level store takes this place; until then (and in
// tests) BasicLevelStore does.
#include <map>
#include <utility>

#include "Ostrel/model/AudioNode.hpp"

namespace velorin {

class LevelSink {
public:
    // Linear peaks per card and channel (left, right) since the last poll.
    using Peaks = std::map<ostrel::NodeID, std::pair<float, float>>;

    virtual ~LevelSink() = default;
    // Main thread. Advances the shown levels by dt seconds (0 … 0.2).
    virtual void update(const Peaks& peaks, float dt) = 0;
    // Main thread. Empties the table; notifies only when it was not empty.
    virtual void clear() = 0;
    virtual bool isEmpty() const = 0;
};

}  // namespace velorin
