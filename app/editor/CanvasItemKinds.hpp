#pragma once
// Stacking of the canvas layers: section frames behind the cables, the
// pending cable above them, the cards on top (each layer orders itself
// within its band).
namespace velorin::canvasz {

inline constexpr double sections = 0;      // + drawing rank
inline constexpr double cables = 100000;
inline constexpr double pending = 150000;
inline constexpr double cards = 200000;    // + drawing rank, the selected card last

}  // namespace velorin::canvasz
