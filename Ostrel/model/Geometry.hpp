#pragma once

#include <algorithm>

namespace ostrel {

// Canvas geometry in points.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    double minX() const noexcept { return std::min(origin.x, origin.x + size.width); }
    double minY() const noexcept { return std::min(origin.y, origin.y + size.height); }
    double maxX() const noexcept { return std::max(origin.x, origin.x + size.width); }
    double maxY() const noexcept { return std::max(origin.y, origin.y + size.height); }

    // The smallest rectangle holding both; a negative size counts as the
    // same rectangle drawn from its other corner.
    Rect unionWith(const Rect& other) const noexcept {
        const double x0 = std::min(minX(), other.minX());
        const double y0 = std::min(minY(), other.minY());
        const double x1 = std::max(maxX(), other.maxX());
        const double y1 = std::max(maxY(), other.maxY());
        return Rect{{x0, y0}, {x1 - x0, y1 - y0}};
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace ostrel
