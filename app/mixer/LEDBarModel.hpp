#pragma once
// What an LED level bar shows: `segments` scale segments on a -60…0 dBFS
// scale (green, yellow from -10 dB), a red clip segment after them, and a
// lit hold segment. Pure arithmetic for the painting code.
#include <optional>
#include <vector>

namespace velorin::ledbar {

enum class Colour { green, yellow, red };

struct Bar {
    float level = -80.0f;  // dBFS
    float hold = -80.0f;   // dBFS
    bool vertical = false; // true: bottom to top; false: left to right
    int segments = 24;     // scale segments, not counting the clip segment
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Segment {
    Rect rect;
    Colour colour = Colour::green;
    bool lit = false;
};

inline constexpr float kDarkOpacity = 0.16f;
inline constexpr float kCornerRadius = 1.0f;

// Scale segments of a bar; a negative count counts as none.
int scaleSegments(const Bar& bar);
// 60 / segments dB; 0 when the bar has no scale segments.
float stepDB(int segments);
// The threshold t(i) = step·i − 60 that segment i stands for.
float thresholdDB(int segments, int i);
Colour scaleColour(int segments, int i);
// The scale segment that marks the hold: none at -60 dB and below (or for a
// hold that is not a number, or a bar without scale segments); a hold at or
// above 0 dB marks the highest segment.
std::optional<int> holdIndex(float hold, int segments);
bool clipLit(const Bar& bar);
// Gap between rectangles: 1.5 points vertical, 1.2 horizontal.
float gap(bool vertical);
// Rectangle i (0 … segments; `segments` is the clip segment) in a canvas of
// width × height.
Rect segmentRect(const Bar& bar, int i, float width, float height);

// All segments + 1 rectangles, scale segments first, the clip segment last.
// `out` is cleared and reused.
void layout(const Bar& bar, float width, float height, std::vector<Segment>& out);

// The part of a width × height canvas whose picture differs between `before`
// and `after`: the segments lit in one and dark in the other, with the gaps
// on either side of them (where a lit neighbour's edge shows). None when both
// light the same segments; the whole canvas when their orientation or
// segment count differ.
std::optional<Rect> changedRect(const Bar& before, const Bar& after, float width, float height);

// Vertical meter scale: the label texts and the distance of each label's
// top from the meter's top, for a meter `height` points tall.
inline constexpr int kScaleLabels[] = {10, 0, -10, -20, -30, -40, -50};
float scaleLabelOffset(int labelValue, float height);

}  // namespace velorin::ledbar
