#pragma once
// Where the parts of a card sit and how they look in each state, in canvas
// points relative to the card's top-left corner. The port centres are the
// points where cables leave and enter the card.

#include <optional>
#include <vector>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "Ostrel/model/AudioNode.hpp"

namespace velorin {

struct CardMetrics {
    static constexpr double width = 200;
    static constexpr double height = 76;
    static constexpr double cornerRadius = 12;
    static constexpr double portDiameter = 16;
    static constexpr double outputHitDiameter = 28;
    static constexpr double targetPortScale = 1.35;
    static constexpr int targetPortAnimationMs = 120;
    static constexpr double portRingWidth = 2;
    static constexpr double symbolTile = 22;
    static constexpr double symbolTileRadius = 7;
    static constexpr double symbolPt = 11;
    static constexpr double titlePt = 13;
    static constexpr double subtitlePt = 11;
    static constexpr double subtitleIndent = 29;  // the symbol tile and the row spacing
    static constexpr double titleSpacing = 7;
    static constexpr double portIconPt = 9;
    static constexpr double badgeSymbolPt = 10;
    static constexpr double badgeMargin = 4;  // around the symbol, inside the circle
    static constexpr double badgeInset = 5;   // circle from the top and trailing edges
};

struct InputPortPlace {
    int port;
    QPointF centre;
    QRectF frame;  // the circle's bounding square
    QString toolTip;
    std::optional<QString> iconSymbol;  // labels the two inputs of a dual-input card
    QPointF iconOrigin;
};

struct CardLayout {
    bool dualInput;
    QRectF accentStripe;
    std::vector<InputPortPlace> inputs;   // none on an input card
    std::optional<QPointF> outputCentre;  // none on an output card
    QRectF outputFrame;
    QRectF outputHitRect;  // the circle grown by 6 on every side
    QRectF content;        // inside the insets: title row, subtitle, level strip
    QRectF mutedBadge;     // the red circle at the top-trailing corner
};

// Echo cancellation and ducking take a second (reference or priority) input.
bool isDualInput(const ostrel::AudioNode& node);
CardLayout cardLayout(const ostrel::AudioNode& node);

// Input port look while a cable is drawn: the port the cable would reach
// grows and turns green, or red when the cable would close a loop.
struct InputPortLook {
    QColor fill;
    QColor ring;
    double scale;
};
InputPortLook inputPortLook(bool isTarget, bool warns, const QColor& accent, bool dark);
// The look on the way between the plain port (emphasis 0) and the target
// port (1): scale and colours in proportion.
InputPortLook inputPortLook(double emphasis, bool warns, const QColor& accent, bool dark);
// The ease-out of the port's change (a cubic Bézier through (0, 0),
// (0.58, 1), (1, 1)): the share of the way done at `progress` (0…1) of
// the targetPortAnimationMs.
double targetPortEase(double progress);

struct CardLook {
    double opacity;  // the whole card, ports included
    QColor outline;
    double outlineWidth;
    QColor shadow;
    double shadowRadius;
    QPointF shadowOffset;
};
CardLook cardLook(bool selected, bool active, const QColor& accent, bool dark);

// The link badge in the title row of a card bound to a program itself.
struct BindingBadge {
    QString symbol;
    QColor color;
    QString toolTip;
};
std::optional<BindingBadge> bindingBadge(const ostrel::AudioNode& node, bool active, bool dark);

QString mutedBadgeSymbol();
QString mutedBadgeToolTip();
QString outputPortToolTip();

}  // namespace velorin
