#pragma once
// A plain level table in dBFS with peak holds: the shown level follows a
// rise at once and falls at a fixed rate; the hold keeps the highest level
// for a while, then falls too.
#include <QObject>

#include "app/model/LevelSink.hpp"

namespace velorin {

class BasicLevelStore final : public QObject, public LevelSink {
    Q_OBJECT

public:
    static constexpr float kFloorDB = -80;
    static constexpr float kFallDBPerSecond = 24;
    static constexpr float kHoldSeconds = 1.5f;

    struct Level {
        float left = kFloorDB;
        float right = kFloorDB;
        float leftPeak = kFloorDB;
        float rightPeak = kFloorDB;
        float leftHeld = 0;  // seconds the peak has been held
        float rightHeld = 0;
        friend bool operator==(const Level&, const Level&) = default;
    };
    using Levels = std::map<ostrel::NodeID, Level>;

    using QObject::QObject;

    void update(const Peaks& peaks, float dt) override;
    void clear() override;
    bool isEmpty() const override { return levels_.empty(); }

    const Levels& levels() const { return levels_; }
    // Linear to dBFS, floored at -80.
    static float toDB(float linear);

signals:
    void levelsChanged();

private:
    Levels levels_;
};

}  // namespace velorin
