#pragma once
// The observable table of displayed meter levels per card. The model's
// meter tick feeds it; every meter reads it. Main thread only.
#include <QObject>

#include "app/model/levels/LevelBallistics.hpp"

namespace velorin {

class LevelStore final : public QObject {
    Q_OBJECT

public:
    using Level = ballistics::Level;
    using Levels = ballistics::LevelTable;
    using Peaks = ballistics::PeakTable;

    explicit LevelStore(QObject* parent = nullptr);

    const Levels& levels() const { return levels_; }
    // The entry of `id`, or the silent level for a card without one.
    Level level(const ostrel::NodeID& id) const;

    // Stores the table; emits levelsChanged only when it differs from the
    // current one (other keys, or an entry with another value).
    void setLevels(Levels levels);
    // Empties the table (notifying only when it was not empty).
    void clear();

    // One meter tick: the peaks of every metered card and the time since
    // the previous tick in seconds (the caller caps it at 0.2). Cards that
    // have an entry but no peak this tick count as silent.
    void update(const Peaks& peaks, float dt);

signals:
    void levelsChanged();

private:
    Levels levels_;
};

}  // namespace velorin
