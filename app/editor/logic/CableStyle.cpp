/*
 * Turns a cable's state into the numbers, colours and pens that draw it. cableLevel() reduces the
 * source's decibels to a fraction, cableStyle() derives width, opacity, dash and glow from it, and
 * cablePen() and cableGlowColor() turn that style into Qt objects. Everything here is a pure
 * function of its arguments, so a redraw can call it in any state.
 */
#include "app/editor/logic/CableStyle.hpp"

#include <algorithm>
#include <cmath>

#include "Ostrel/model/Hashing.hpp"
#include "app/editor/logic/SectionLook.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"

namespace velorin {

double cableLevel(bool active, bool muted, float leftDB, float rightDB) {
    if (!active || muted) return 0;
    const double loudest = std::fmax(leftDB, rightDB);  // fmax skips a single NaN
    if (std::isnan(loudest)) return 0;
    // With −20 dB left and −35 dB right, the louder side gives (−20 + 50) / 50 = 0.6.
    return std::clamp((loudest + 50.0) / 50.0, 0.0, 1.0);
}

CableStyle cableStyle(const CableState& s) {
    // std::clamp passes NaN through, so a level that isn't finite becomes 0 before it reaches
    // width and opacity.
    const double level = std::isfinite(s.level) ? std::clamp(s.level, 0.0, 1.0) : 0.0;
    CableStyle out{};
    out.plainInput = s.spliceTarget;
    if (s.spliceTarget) {
        out.opacity = 1;
        out.width = 6;
    } else {
        // An unselected, active cable at level 0.5 gets opacity 0.8, width 3.1, glow opacity 0.275
        // and glow radius 5.5.
        out.opacity = !s.active ? 0.3 : (s.selected ? 1.0 : level * 0.4 + 0.6);
        out.width = s.selected ? 4.5 : level * 1.2 + 2.5;
    }
    // Inactive wins over muted when both hold, and a splice target keeps its dash.
    if (!s.active)
        out.dash = {6, 5};
    else if (s.muted)
        out.dash = {2, 6};
    out.glowFromInput = s.spliceTarget;
    out.glowOpacity = s.spliceTarget ? 0.8 : (s.selected ? 0.9 : level * 0.55);
    out.glowRadius = s.selected ? 7 : level * 7 + 2;
    return out;
}

CableColors cableColors(std::optional<std::int64_t> colorIndex, std::optional<QColor> fromAccent,
                        std::optional<QColor> toAccent, bool dark) {
    if (colorIndex) {
        const QColor c = (*colorIndex >= 0 && *colorIndex < sectionColorCount)
                             ? sectionColors(dark).at(static_cast<int>(*colorIndex))
                             : standardColor(StandardColor::accent, dark);
        return {c, c};
    }
    const QColor missing = Theme::color(ThemeColor::output, dark);
    return {fromAccent.value_or(missing), toAccent.value_or(missing)};
}

QLinearGradient cableGradient(QPointF start, QPointF end, const CableColors& colors) {
    QLinearGradient g(start, end);
    g.setColorAt(0, colors.start);
    g.setColorAt(1, colors.end);
    return g;
}

QPen cablePen(const CableStyle& style, const QBrush& brush) {
    QPen pen(brush, style.width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    if (!style.dash.isEmpty()) {
        QList<qreal> units;
        // Qt multiplies dash lengths by the pen width. A 6-point dash at width 2.5 is stored as
        // 2.4 units. The width must not be 0, and cableStyle() gives at least 2.5.
        for (qreal v : style.dash) units << v / style.width;
        pen.setDashPattern(units);
        pen.setDashOffset(0);
    }
    return pen;
}

QColor cableGlowColor(const CableStyle& style, const CableColors& colors, bool dark) {
    QColor c = style.glowFromInput ? Theme::color(ThemeColor::input, dark) : colors.end;
    c.setAlphaF(static_cast<float>(c.alphaF() * style.glowOpacity));
    return c;
}

QColor pendingCableColor(bool wouldFeedback, bool hasTarget, bool dark) {
    // The loop warning is tested first, so it also wins over a valid target.
    if (wouldFeedback) return standardColor(StandardColor::red, dark);
    return standardColor(hasTarget ? StandardColor::green : StandardColor::secondary, dark);
}

QPen pendingCablePen(const QColor& color) {
    constexpr double width = 3;
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    pen.setDashPattern({7 / width, 5 / width});
    return pen;
}

std::size_t cableDrawKey(const ostrel::Connection& cable) {
    ostrel::Hasher h;
    h.bytes(cable.from.raw.bytes().data(), cable.from.raw.bytes().size());
    h.bytes(cable.to.raw.bytes().data(), cable.to.raw.bytes().size());
    h.word(static_cast<std::uint64_t>(cable.port));
    // Hashing the presence flag first feeds the hasher different input for no index and for index
    // 0.
    h.boolean(cable.colorIndex.has_value());
    if (cable.colorIndex) h.word(static_cast<std::uint64_t>(*cable.colorIndex));
    h.boolean(cable.muted);
    return h.value();
}

}  // namespace velorin
