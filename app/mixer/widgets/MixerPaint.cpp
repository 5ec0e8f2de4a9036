#include "app/mixer/widgets/MixerPaint.hpp"

#include <algorithm>
#include <cmath>

#include <QLinearGradient>
#include <QPainterPath>

#include "app/editor/logic/Icons.hpp"
#include "app/editor/logic/StandardColors.hpp"

namespace velorin::mixerpaint {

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
    painter.setPen(Qt::NoPen);
    const QRectF base = rect.translated(dx, dy);
    for (int i = rings; i >= 1; --i) {
        const double t = double(i) / rings;
        const double grow = blur * t;
        const double strength = (1 - t) * (1 - t) * 2.2 / rings;
        painter.setBrush(withAlpha(color, strength));
        painter.drawRoundedRect(base.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
}

void ledBar(QPainter& painter, const QRectF& rect, const ledbar::Bar& bar, bool dark,
            std::vector<ledbar::Segment>& scratch) {
    ledbar::layout(bar, float(rect.width()), float(rect.height()), scratch);
    const QColor green = standardColor(StandardColor::green, dark);
    const QColor yellow = standardColor(StandardColor::yellow, dark);
    const QColor red = standardColor(StandardColor::red, dark);
    painter.setPen(Qt::NoPen);
    for (const auto& segment : scratch) {
        const QColor& base = segment.colour == ledbar::Colour::red      ? red
                             : segment.colour == ledbar::Colour::yellow ? yellow
                                                                        : green;
        painter.setBrush(segment.lit ? base : withAlpha(base, ledbar::kDarkOpacity));
        const QRectF r(rect.x() + segment.rect.x, rect.y() + segment.rect.y, segment.rect.width,
                       segment.rect.height);
        if (r.width() <= 0 || r.height() <= 0) continue;
        painter.drawRoundedRect(r, ledbar::kCornerRadius, ledbar::kCornerRadius);
    }
}

QFont font(double points, QFont::Weight weight) {
    QFont f;
    f.setPixelSize(std::max(1, int(std::lround(points))));
    f.setWeight(weight);
    return f;
}

QFont monoFont(double points, QFont::Weight weight) {
    QFont f = font(points, weight);
    f.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    f.setStyleHint(QFont::Monospace);
    return f;
}

void symbol(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color) {
    const double side = std::min(rect.width(), rect.height());
    if (side <= 0) return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage image = Icons::image(name, color, std::max(1, int(std::lround(side * ratio))));
    const QRectF target(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.drawImage(target, image);
}

}  // namespace velorin::mixerpaint
