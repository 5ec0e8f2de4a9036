/*
 * Works out which segments of a level bar are lit, where they lie and which area a change touches.
 * A bar has n scale segments covering 60 dB and one clip segment at index n, so loops over
 * segments run up to and including n. layout repeats the formulas of thresholdDB and segmentRect,
 * while changedRect calls segmentRect, so a change to one copy must be made in the other.
 */
#include "app/mixer/LEDBarModel.hpp"

#include <algorithm>

namespace velorin::ledbar {

int scaleSegments(const Bar& bar) { return std::max(bar.segments, 0); }

// No segments give a step of 0 instead of a division by zero; holdIndex returns before it would
// divide by that step.
float stepDB(int segments) { return segments > 0 ? 60.0f / static_cast<float>(segments) : 0.0f; }

float thresholdDB(int segments, int i) { return stepDB(segments) * static_cast<float>(i) - 60.0f; }

Colour scaleColour(int segments, int i) { return thresholdDB(segments, i) >= -10.0f ? Colour::yellow : Colour::green; }

std::optional<int> holdIndex(float hold, int segments) {
    if (segments <= 0 || !(hold > -60.0f)) return std::nullopt;
    // Clamped while still a float: truncating an out-of-range float to an
    // integer is undefined.
    const float top = static_cast<float>(segments - 1);
    // With 30 segments the step is 2 dB: a hold of -13 gives 47 / 2 = 23.5 and so segment 23. A
    // hold of 0 gives 30, which the clamp brings back to 29, the last scale segment.
    const float raw = (std::min(hold, 0.0f) + 60.0f) / stepDB(segments);
    const float index = std::clamp(raw, 0.0f, top);
    return static_cast<int>(index);
}

bool clipLit(const Bar& bar) { return bar.level > 0.0f || bar.hold > 0.0f; }

float gap(bool vertical) { return vertical ? 1.5f : 1.2f; }

Rect segmentRect(const Bar& bar, int i, float width, float height) {
    const int n = scaleSegments(bar);
    const float g = gap(bar.vertical);
    const float count = static_cast<float>(n + 1);
    const float fi = static_cast<float>(i);
    if (bar.vertical) {
        const float h = (height - g * static_cast<float>(n)) / count;
        return {0.0f, height - h * (fi + 1.0f) - g * fi, width, h};
    }
    const float w = (width - g * static_cast<float>(n)) / count;
    return {(w + g) * fi, 0.0f, w, height};
}

namespace {

// Which segments a bar lights: a run from the bottom, the hold and the clip.
struct Lighting {
    int n;
    int run;   // scale segments 0 … run − 1 lit by the level
    int hold;  // −1: none
    bool clip;
    // The clip segment ignores run and hold. A hold of -1 matches nothing, since i starts at 0.
    bool at(int i) const { return i == n ? clip : i < run || i == hold; }
};

// A threshold must be exceeded, not just reached: with 30 segments a level of -57 passes -60 and
// -58 but not -56, so run is 2.
Lighting lighting(const Bar& bar) {
    const int n = scaleSegments(bar);
    const float step = stepDB(n);
    // The thresholds (thresholdDB, term for term) rise with i, so the level
    // lights a run from the bottom.
    int run = 0;
    while (run < n && bar.level > step * static_cast<float>(run) - 60.0f) ++run;
    return {n, run, holdIndex(bar.hold, n).value_or(-1), clipLit(bar)};
}

}  // namespace

void layout(const Bar& bar, float width, float height, std::vector<Segment>& out) {
    out.clear();
    const Lighting lit = lighting(bar);
    const int n = lit.n;
    const float step = stepDB(n);
    // segmentRect's terms, with the size of a segment worked out once.
    const float g = gap(bar.vertical);
    const float count = static_cast<float>(n + 1);
    const float h = (height - g * static_cast<float>(n)) / count;
    const float w = (width - g * static_cast<float>(n)) / count;
    for (int i = 0; i <= n; ++i) {
        const float fi = static_cast<float>(i);
        const Rect rect = bar.vertical ? Rect{0.0f, height - h * (fi + 1.0f) - g * fi, width, h}
                                       : Rect{(w + g) * fi, 0.0f, w, height};
        const Colour colour = i == n                           ? Colour::red
                              : step * fi - 60.0f >= -10.0f ? Colour::yellow
                                                               : Colour::green;
        out.push_back({rect, colour, lit.at(i)});
    }
}

std::optional<Rect> changedRect(const Bar& before, const Bar& after, float width, float height) {
    const Lighting was = lighting(before);
    const Lighting is = lighting(after);
    // Another direction or segment count moves every segment, so comparing them by index would
    // mean nothing.
    if (before.vertical != after.vertical || was.n != is.n) return Rect{0, 0, width, height};
    int first = -1, last = -1;
    for (int i = 0; i <= is.n; ++i)
        if (was.at(i) != is.at(i)) {
            if (first < 0) first = i;
            last = i;
        }
    if (first < 0) return std::nullopt;
    const Rect a = segmentRect(after, first, width, height);
    const Rect b = segmentRect(after, last, width, height);
    const float g = gap(after.vertical);
    // Vertical bars count upwards: the last changed segment is the highest.
    if (after.vertical) {
        // The area spans from the first to the last changed segment, unchanged ones between them
        // included, plus one gap on each side, cut off at the bar's edges.
        const float top = std::max(0.0f, b.y - g);
        return Rect{0, top, width, std::min(height, a.y + a.height + g) - top};
    }
    const float left = std::max(0.0f, a.x - g);
    return Rect{left, 0, std::min(width, b.x + b.width + g) - left, height};
}

// The divisor is fixed and does not follow a bar's segment count. At height 310 a segment is 10
// high: label 10 lands at 4 and label -50 at 304.
float scaleLabelOffset(int labelValue, float height) {
    const float seg = height / 31.0f;
    return seg + static_cast<float>(10 - labelValue) / 60.0f * (height - seg) - 6.0f;
}

}  // namespace velorin::ledbar
