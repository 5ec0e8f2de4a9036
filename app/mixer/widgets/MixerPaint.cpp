/*
 * Holds the drawing helpers shared by the mixer's widgets: plates, borders, shadows, LED bars,
 * fonts, symbols and hairlines. The level bars take the most care, because they are painted at the
 * meter rate. ledBar() gets two cached pictures of the bar, one fully lit and one fully dark, and
 * copies the matching stretches from each. Shapes are drawn only when a size, appearance or pixel
 * ratio is not in the cache.
 */
#include "app/mixer/widgets/MixerPaint.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include <QLinearGradient>
#include <QPainterPath>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/editor/logic/TextScale.hpp"

namespace velorin::mixerpaint {

// Scales the existing alpha rather than replacing it: a colour at 0.5 with opacity 0.4 ends at
// 0.2. The clamp keeps factors above 1 within the valid range.
QColor withAlpha(QColor color, double opacity) {
    color.setAlphaF(std::clamp(color.alphaF() * opacity, 0.0, 1.0));
    return color;
}

void gradientPlate(QPainter& painter, const QRectF& rect, double radius, const QColor& top, const QColor& bottom) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(rect, radius, radius);
}

// A pen is centred on its path, so the path moves inwards by half the width to keep the line
// inside the rectangle. With width 2 and radius 8, it is inset by 1 and gets radius 7, and the
// outer edge of the line matches the plate's corner.
void innerBorder(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double width) {
    const double half = width / 2;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, width));
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), std::max(0.0, radius - half),
                            std::max(0.0, radius - half));
}

void softShadow(QPainter& painter, const QRectF& rect, double radius, const QColor& color, double blur, double dx,
                double dy) {
    if (blur <= 0 || color.alpha() == 0) return;
    // Rings of falling strength stand in for a Gaussian blur.
    const int rings = std::clamp(int(std::ceil(blur)), 2, 10);
    painter.save();
    // Only outside the shape: under a dimmed (translucent) plate the shadow
    // must not show through.
    QPainterPath outside;
    // The margin exceeds the reach of the largest ring, so the clip cuts out only the shape. With
    // blur 6 and dy 2 it is 10 above and below, while the ring reaches 8.
    outside.addRect(rect.adjusted(-blur - 2 - std::abs(dx), -blur - 2 - std::abs(dy), blur + 2 + std::abs(dx),
                                  blur + 2 + std::abs(dy)));
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.setClipPath(outside.subtracted(shape), Qt::IntersectClip);
    painter.setPen(Qt::NoPen);
    const QRectF base = rect.translated(dx, dy);
    // Goes from the widest ring inwards, and the overlaps add up towards the shape. With blur 6,
    // the ring at i = 6 grows by 6 with strength 0, i = 3 grows by 3 with about 0.09, and i = 1
    // grows by 1 with about 0.25.
    for (int i = rings; i >= 1; --i) {
        const double t = double(i) / rings;
        const double grow = blur * t;
        const double strength = (1 - t) * (1 - t) * 2.2 / rings;
        painter.setBrush(withAlpha(color, strength));
        painter.drawRoundedRect(base.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
    painter.restore();
}

namespace {

// A bar drawn once with every segment lit and once with every segment dark;
// painting a bar then copies runs of segments out of the two pictures, so a
// meter tick costs a few image copies instead of dozens of rounded shapes.
struct BarPictures {
    QImage lit;
    QImage dark;
};

// Uses the lit argument for all segments and ignores each segment's own flag, which is how one
// layout yields both pictures.
void drawSegments(QPainter& painter, const std::vector<ledbar::Segment>& segments, bool dark, bool lit, double dx,
                  double dy) {
    const QColor green = standardColor(StandardColor::green, dark);
    const QColor yellow = standardColor(StandardColor::yellow, dark);
    const QColor red = standardColor(StandardColor::red, dark);
    painter.setPen(Qt::NoPen);
    for (const auto& segment : segments) {
        const QColor& base = segment.colour == ledbar::Colour::red      ? red
                             : segment.colour == ledbar::Colour::yellow ? yellow
                                                                        : green;
        painter.setBrush(lit ? base : withAlpha(base, ledbar::kDarkOpacity));
        const QRectF r(dx + segment.rect.x, dy + segment.rect.y, segment.rect.width, segment.rect.height);
        // Very small bars can leave segments without any area.
        if (r.width() <= 0 || r.height() <= 0) continue;
        painter.drawRoundedRect(r, ledbar::kCornerRadius, ledbar::kCornerRadius);
    }
}

// The level is left out of the key on purpose: the pictures depend only on size, direction,
// segment count, appearance and pixel ratio, so one pair serves all levels.
const BarPictures& barPictures(const ledbar::Bar& bar, float width, float height, bool dark, double ratio,
                               std::vector<ledbar::Segment>& scratch) {
    struct Key {
        float width, height;
        bool vertical;
        int segments;
        bool dark;
        double ratio;
        auto operator<=>(const Key&) const = default;
    };
    static std::map<Key, BarPictures> cache;
    const Key key{width, height, bar.vertical, bar.segments, dark, ratio};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Clearing invalidates references returned earlier, so a caller must be done with one pair
    // before it asks for the next.
    if (cache.size() > 256) cache.clear();  // rows come in many widths while a window is resized
    BarPictures pictures;
    const QSize pixels(std::max(1, int(std::ceil(width * ratio))), std::max(1, int(std::ceil(height * ratio))));
    ledbar::layout({bar.level, bar.hold, bar.vertical, bar.segments}, width, height, scratch);
    for (const bool lit : {true, false}) {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawSegments(p, scratch, dark, lit, 0, 0);
        (lit ? pictures.lit : pictures.dark) = std::move(image);
    }
    return cache.emplace(key, std::move(pictures)).first->second;
}

}  // namespace

void ledBar(QPainter& painter, const QRectF& rect, const ledbar::Bar& bar, bool dark,
            std::vector<ledbar::Segment>& scratch, const QRectF& visible) {
    const float w = float(rect.width());
    const float h = float(rect.height());
    if (w <= 0 || h <= 0) return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const BarPictures& pictures = barPictures(bar, w, h, dark, ratio, scratch);
    // Has to follow barPictures(), which overwrites scratch when it draws a new pair.
    ledbar::layout(bar, w, h, scratch);
    // Copy maximal runs of equally lit segments, gaps included.
    std::size_t i = 0;
    while (i < scratch.size()) {
        std::size_t j = i + 1;
        while (j < scratch.size() && scratch[j].lit == scratch[i].lit) ++j;
        const auto& first = scratch[i].rect;
        const auto& last = scratch[j - 1].rect;
        // Vertical segments count upwards from the bottom, so the last of a run is its top edge. A
        // run from y 90, height 8, up to y 60 gives a part at y 60 with height 38.
        QRectF part = bar.vertical ? QRectF(0, last.y, w, first.y + first.height - last.y)
                                   : QRectF(first.x, 0, last.x + last.width - first.x, h);
        part = part.intersected(QRectF(0, 0, w, h));
        const QRectF target = part.translated(rect.topLeft());
        // A null visible rectangle means no limit; otherwise runs outside it are skipped.
        if (!part.isEmpty() && (visible.isNull() || target.intersects(visible))) {
            // The source is given in image pixels, the target in painter units: at ratio 2, y 60
            // and height 38 become 120 and 76.
            const QRectF source(part.x() * ratio, part.y() * ratio, part.width() * ratio, part.height() * ratio);
            painter.drawImage(target, scratch[i].lit ? pictures.lit : pictures.dark, source);
        }
        i = j;
    }
}

QFont font(double points, QFont::Weight weight) { return scaledPixelFont(points, weight); }

// The families are tried in order; the style hint helps Qt choose a substitute if neither exists.
QFont monoFont(double points, QFont::Weight weight) {
    QFont f = font(points, weight);
    f.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    f.setStyleHint(QFont::Monospace);
    return f;
}

// Fits a centred square into the rectangle and asks for the image in device pixels, so it stays
// sharp: a side of 16 at ratio 1.5 asks for 24 pixels.
void symbol(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color) {
    const double side = std::min(rect.width(), rect.height());
    if (side <= 0) return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage image = Icons::image(name, color, std::max(1, int(std::lround(side * ratio))));
    const QRectF target(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.drawImage(target, image);
}

QWidget* hairline(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    // Without this a plain child widget would not paint its Window colour, and the line would be
    // invisible.
    line->setAutoFillBackground(true);
    QPalette colours = line->palette();
    colours.setColor(QPalette::Window, Theme::color(ThemeColor::hairline));
    line->setPalette(colours);
    return line;
}

}  // namespace velorin::mixerpaint
