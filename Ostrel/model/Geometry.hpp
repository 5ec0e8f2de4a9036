#pragma once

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

    double minX() const noexcept { return origin.x; }
    double minY() const noexcept { return origin.y; }
    double maxX() const noexcept { return origin.x + size.width; }
    double maxY() const noexcept { return origin.y + size.height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace ostrel
