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

void layout(const Bar& bar, float width, float height, std::vector<Segment>& out) {
    out.clear();
    const int n = scaleSegments(bar);
    const auto hold = holdIndex(bar.hold, n);
    for (int i = 0; i < n; ++i) {
        const bool lit = bar.level > thresholdDB(n, i) || hold == i;
        out.push_back({segmentRect(bar, i, width, height), scaleColour(n, i), lit});
    }
    out.push_back({segmentRect(bar, n, width, height), Colour::red, clipLit(bar)});
}

float scaleLabelOffset(int labelValue, float height) {
    const float seg = height / 31.0f;
    return seg + static_cast<float>(10 - labelValue) / 60.0f * (height - seg) - 6.0f;
}

}  // namespace velorin::ledbar
