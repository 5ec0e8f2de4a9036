#include "app/editor/logic/StandardColors.hpp"

namespace velorin {
namespace {

struct Pair {
    QRgb light;
    QRgb dark;
};

// Indexed by StandardColor up to `accent`. Dark values are a little lighter
// so they keep their contrast on the dark canvas.
constexpr Pair table[] = {
    {0xFF1A73E8, 0xFF3D8BFF},  // blue
    {0xFF9B51D0, 0xFFB06CE6},  // purple
    {0xFF2A9BB5, 0xFF4FBCD6},  // teal
    {0xFFE8336A, 0xFFFF4F80},  // pink
    {0xFFEF8A05, 0xFFFF9E1F},  // orange
    {0xFF12B8A6, 0xFF5AD3C4},  // mint
    {0xFFE5392E, 0xFFFF5147},  // red
    {0xFFE8B900, 0xFFFFD023},  // yellow
    {0xFF8A8A91, 0xFF96969D},  // gray
    {0xFF2AA84A, 0xFF3CC862},  // green
    {0xFF1A73E8, 0xFF3D8BFF},  // accent: the blue
};

QColor withAlpha(QColor c, float alpha) {
    c.setAlphaF(alpha);
    return c;
}

}  // namespace

QColor standardColor(StandardColor which, bool dark) {
    const QColor fg = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    switch (which) {
        case StandardColor::label: return withAlpha(fg, 0.88f);
        case StandardColor::secondary: return withAlpha(fg, 0.55f);
        case StandardColor::tertiary: return withAlpha(fg, 0.30f);
        default: {
            const Pair& p = table[static_cast<int>(which)];
            return QColor::fromRgba(dark ? p.dark : p.light);
        }
    }
}

}  // namespace velorin
