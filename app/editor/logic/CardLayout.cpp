/*
 * Computes a card's geometry from its node and, separately, the looks that depend on state.
 * cardLayout() places ports, content and badge by the node's direction and processor kind, and the
 * port texts and icons follow the same kind, so both must agree on which port is which. The port
 * looks come in two overloads: the bool one gives the two end states, and the double one blends
 * between them. targetPortEase() supplies a curve for that blend from linear progress.
 */
#include "app/editor/logic/CardLayout.hpp"

#include <algorithm>

#include <QCoreApplication>

#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"

namespace velorin {
namespace {

using M = CardMetrics;
using Kind = ostrel::ProcessorSettings::Kind;

// Shares the translation context of the NodeCard view.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(NodeCard)
};

// An empty result compares unequal to every kind, so callers can test it with == without checking
// for a processor first.
std::optional<Kind> processorKind(const ostrel::AudioNode& node) {
    if (!node.processor) return std::nullopt;
    return node.processor->kind();
}

QRectF circleAt(QPointF centre, double diameter) {
    return {centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter};
}

QString inputToolTip(std::optional<Kind> kind, int port) {
    // For both dual-input kinds port 0 carries the main signal and any other port the second one.
    // portIcon() keeps the same order.
    if (kind == Kind::echoCancellation)
        return port == 0 ? Texts::tr("Mikrofon") : Texts::tr("Referenz: das Signal, das zu den Lautsprechern geht");
    if (kind == Kind::ducking)
        return port == 0 ? Texts::tr("Hauptsignal, z. B. Musik")
                         : Texts::tr("Priorität, z. B. deine Stimme: senkt das Hauptsignal ab");
    return Texts::tr("Eingang");
}

std::optional<QString> portIcon(std::optional<Kind> kind, int port) {
    if (kind == Kind::echoCancellation)
        return port == 0 ? QStringLiteral("mic.fill") : QStringLiteral("speaker.wave.2.fill");
    if (kind == Kind::ducking) return port == 0 ? QStringLiteral("music.note") : QStringLiteral("person.wave.2.fill");
    return std::nullopt;
}

}  // namespace

bool isDualInput(const ostrel::AudioNode& node) {
    const auto kind = processorKind(node);
    return kind == Kind::echoCancellation || kind == Kind::ducking;
}

CardLayout cardLayout(const ostrel::AudioNode& node) {
    CardLayout out{};
    out.dualInput = isDualInput(node);
    out.accentStripe = QRectF(5, 13, 3.5, 50);
    const auto kind = processorKind(node);
    // The two direction tests are independent, so a node with direction both gets inputs and an
    // output.
    if (node.direction != ostrel::NodeDirection::input) {
        if (out.dualInput) {
            const QPointF icons[] = {{9, 18}, {8, 44}};
            // The centres lie 26 points apart, so the ports stay clear of each other even when one
            // grows to 16 × 1.35 = 21.6 points.
            const double ys[] = {24, 50};
            for (int p = 0; p < 2; ++p) {
                const QPointF c(0, ys[p]);
                out.inputs.push_back(
                    {p, c, circleAt(c, M::portDiameter), inputToolTip(kind, p), portIcon(kind, p), icons[p]});
            }
        } else {
            const QPointF c(0, 30);
            out.inputs.push_back({0, c, circleAt(c, M::portDiameter), inputToolTip(kind, 0), std::nullopt, {}});
        }
    }
    if (node.direction != ostrel::NodeDirection::output) {
        const QPointF c(M::width, 30);
        out.outputCentre = c;
        out.outputFrame = circleAt(c, M::portDiameter);
        out.outputHitRect = circleAt(c, M::outputHitDiameter);
    }
    // The wider inset of a dual-input card leaves room for the port icons at its left edge. The
    // content is then 160 points wide instead of 172.
    const double leading = out.dualInput ? 26 : 14;
    out.content = QRectF(leading, 9, M::width - leading - 14, M::height - 9 - 8);
    // Symbol and margins give 10 + 2 × 4 = 18 points, so the badge starts at x = 200 − 5 − 18 =
    // 177.
    const double badge = M::badgeSymbolPt + 2 * M::badgeMargin;
    out.mutedBadge = QRectF(M::width - M::badgeInset - badge, M::badgeInset, badge, badge);
    return out;
}

InputPortLook inputPortLook(bool isTarget, bool warns, const QColor& accent, bool dark) {
    // A warning counts only on the target port; elsewhere the port keeps its plain look.
    if (isTarget && warns) {
        const QColor red = Theme::color(ThemeColor::alert, dark);
        return {red, red, M::targetPortScale};
    }
    if (isTarget) {
        const QColor green = Theme::color(ThemeColor::input, dark);
        return {green, green, M::targetPortScale};
    }
    QColor ring = accent;
    // Scales the accent's own alpha instead of replacing it, so a translucent accent stays lighter
    // than an opaque one.
    ring.setAlphaF(static_cast<float>(accent.alphaF() * 0.8));
    return {Theme::color(ThemeColor::well, dark), ring, 1.0};
}

namespace {

QColor mix(const QColor& from, const QColor& to, double t) {
    // Blends each channel, alpha included, on its own: t = 0 gives the first colour and t = 1 the
    // second.
    const auto lerp = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
    QColor out;
    out.setRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()), lerp(from.blueF(), to.blueF()),
                lerp(from.alphaF(), to.alphaF()));
    return out;
}

}  // namespace

InputPortLook inputPortLook(double emphasis, bool warns, const QColor& accent, bool dark) {
    const double t = std::clamp(emphasis, 0.0, 1.0);
    // The literal false selects the bool overload. Passing 0.0 here would call this function again
    // without end.
    const InputPortLook plain = inputPortLook(false, false, accent, dark);
    if (t <= 0) return plain;
    const InputPortLook target = inputPortLook(true, warns, accent, dark);
    if (t >= 1) return target;
    // Halfway to the target the scale is 1 + 0.35 × 0.5 = 1.175.
    return {mix(plain.fill, target.fill, t), mix(plain.ring, target.ring, t), plain.scale + (target.scale - plain.scale) * t};
}

double targetPortEase(double progress) {
    const double x = std::clamp(progress, 0.0, 1.0);
    // The curve's x(u) is monotonic: u is found by halving, then y(u).
    constexpr double x1 = 0.0, x2 = 0.58, y1 = 0.0, y2 = 1.0;
    const auto bezier = [](double u, double p1, double p2) {
        const double v = 1 - u;
        return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
    };
    // Forty halvings shrink the interval to 2^-40, far finer than a visible step, with a fixed
    // cost per call. Progress 0.5 leads to u of about 0.626 and a result of about 0.68, which
    // shows the fast start and slow end.
    double lo = 0, hi = 1;
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        (bezier(mid, x1, x2) < x ? lo : hi) = mid;
    }
    return bezier((lo + hi) / 2, y1, y2);
}

CardLook cardLook(bool selected, bool active, const QColor& accent, bool dark) {
    CardLook out{};
    // Opacity depends on activity alone, so a selected inactive card keeps its accent outline but
    // is drawn at half strength.
    out.opacity = active ? 1.0 : 0.5;
    if (selected) {
        out.outline = accent;
        out.outlineWidth = 1.8;
        out.shadow = accent;
        out.shadow.setAlphaF(0.35f);
        out.shadowRadius = 10;
        out.shadowOffset = {0, 0};
    } else {
        out.outline = Theme::color(ThemeColor::hairline, dark);
        out.outlineWidth = 1;
        out.shadow = QColor::fromRgbF(0, 0, 0, 0.18f);
        out.shadowRadius = 2;
        out.shadowOffset = {0, 1};
    }
    return out;
}

std::optional<BindingBadge> bindingBadge(const ostrel::AudioNode& node, bool active, bool dark) {
    // A node without a binding of its own gets no badge, whatever its activity.
    if (!node.boundAppBundleID) return std::nullopt;
    if (active)
        return BindingBadge{QStringLiteral("link"), standardColor(StandardColor::green, dark),
                            Texts::tr("Programm läuft")};
    return BindingBadge{QStringLiteral("link.badge.plus"), standardColor(StandardColor::secondary, dark),
                        Texts::tr("Wartet auf das Programm")};
}

QString mutedBadgeSymbol() { return QStringLiteral("speaker.slash.fill"); }
QString mutedBadgeToolTip() { return Texts::tr("Stumm"); }
QString outputPortToolTip() { return Texts::tr("Ausgang – ziehen, um ein Kabel zu legen"); }

}  // namespace velorin
