#include "app/mixer/LEDBarModel.hpp"

#include <algorithm>

namespace velorin::ledbar {

int scaleSegments(const Bar& bar) { return std::max(bar.segments, 0); }

float stepDB(int segments) { return segments > 0 ? 60.0f / static_cast<float>(segments) : 0.0f; }

float thresholdDB(int segments, int i) { return stepDB(segments) * static_cast<float>(i) - 60.0f; }

Colour scaleColour(int segments, int i) { return thresholdDB(segments, i) >= -10.0f ? Colour::yellow : Colour::green; }

std::optional<int> holdIndex(float hold, int segments) {
    if (segments <= 0 || !(hold > -60.0f)) return std::nullopt;
    // Clamped while still a float: truncating an out-of-range float to an
    // integer is undefined.
    const float top = static_cast<float>(segments - 1);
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

// Segment i of `bar` (the clip segment at i = n) with the hold index taken once.
bool lit(const Bar& bar, int n, const std::optional<int>& hold, int i) {
    return i == n ? clipLit(bar) : bar.level > thresholdDB(n, i) || hold == i;
}

}  // namespace

void layout(const Bar& bar, float width, float height, std::vector<Segment>& out) {
    out.clear();
    const int n = scaleSegments(bar);
    const auto hold = holdIndex(bar.hold, n);
    for (int i = 0; i < n; ++i) out.push_back({segmentRect(bar, i, width, height), scaleColour(n, i), lit(bar, n, hold, i)});
    out.push_back({segmentRect(bar, n, width, height), Colour::red, lit(bar, n, hold, n)});
}

std::optional<Rect> changedRect(const Bar& before, const Bar& after, float width, float height) {
    const int n = scaleSegments(after);
    if (before.vertical != after.vertical || scaleSegments(before) != n) return Rect{0, 0, width, height};
    const auto holdBefore = holdIndex(before.hold, n);
    const auto holdAfter = holdIndex(after.hold, n);
    int first = -1, last = -1;
    for (int i = 0; i <= n; ++i)
        if (lit(before, n, holdBefore, i) != lit(after, n, holdAfter, i)) {
            if (first < 0) first = i;
            last = i;
        }
    if (first < 0) return std::nullopt;
    const Rect a = segmentRect(after, first, width, height);
    const Rect b = segmentRect(after, last, width, height);
    const float g = gap(after.vertical);
    // Vertical bars count upwards: the last changed segment is the highest.
    if (after.vertical) {
        const float top = std::max(0.0f, b.y - g);
        return Rect{0, top, width, std::min(height, a.y + a.height + g) - top};
    }
    const float left = std::max(0.0f, a.x - g);
    return Rect{left, 0, std::min(width, b.x + b.width + g) - left, height};
}

float scaleLabelOffset(int labelValue, float height) {
    const float seg = height / 31.0f;
    return seg + static_cast<float>(10 - labelValue) / 60.0f * (height - seg) - 6.0f;
}

}  // namespace velorin::ledbar
