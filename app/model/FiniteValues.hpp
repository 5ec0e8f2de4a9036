#pragma once
// Whether the numbers of a patch, its positions and frames are all finite.
// A document with one infinite or NaN number cannot be encoded, so every
// later save would fail: edits holding such a number are refused.
#include <cmath>
#include <map>

#include "Ostrel/model/AudioGraph.hpp"
#include "Ostrel/model/Geometry.hpp"

namespace velorin {

inline bool isFinite(double v) { return std::isfinite(v); }
inline bool isFinite(const ostrel::Point& p) { return isFinite(p.x) && isFinite(p.y); }
inline bool isFinite(const ostrel::Size& s) { return isFinite(s.width) && isFinite(s.height); }
inline bool isFinite(const ostrel::Rect& r) { return isFinite(r.origin) && isFinite(r.size); }

bool isFinite(const ostrel::ProcessorSettings& settings);
bool isFinite(const ostrel::AudioNode& node);
bool isFinite(const ostrel::AudioGraph& graph);

template <class Key, class Value>
bool isFinite(const std::map<Key, Value>& map) {
    for (const auto& [key, value] : map)
        if (!isFinite(value)) return false;
    return true;
}

}  // namespace velorin
