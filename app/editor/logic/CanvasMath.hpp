#pragma once
// The canvas arithmetic that does not need a widget: content size, the fit
// and pinch zooms, the dot grid and whether a drag may drop here.

#include <optional>

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

class QMimeData;

namespace velorin {

inline constexpr double canvasMinZoom = 0.3;
inline constexpr double canvasMaxZoom = 2.0;

// The content in canvas points fills at least the visible area (viewport
// W × H screen points at the zoom) and at least the model's canvas size.
QSizeF canvasContentSize(QSizeF viewport, double zoom, QSizeF canvasSize);
// The content grown, where needed, to reach the right and bottom edges of
// what the viewport shows at `scroll` (screen points): a scroll shift moves
// the view as far as the content moved, also beyond the canvas's own end,
// so the content keeps its place on screen, and that room stays while it
// is on screen.
QSizeF contentHoldingView(QSizeF content, QPointF scroll, QSizeF viewport, double zoom);
// The scroll view's document size in screen points.
QSizeF canvasDocumentSize(QSizeF viewport, double zoom, QSizeF canvasSize);

// The pinch zoom from the zoom at its start and the gesture's magnification, unrounded.
double pinchZoom(double startZoom, double magnification);

struct FitResult {
    double zoom;
    std::optional<QRectF> reveal;  // the content grown by 30 points; none for an empty canvas
};
// Fits the content bounds into the viewport with a 30-point margin, never
// above 1, rounded down to 0.01, at least the minimum zoom. An empty
// content fits at zoom 1 and reveals nothing.
FitResult fitContent(const QRectF& contentBounds, QSizeF viewport);

// Dots every 20 points, every 100 below zoom 0.6.
double gridSpacing(double zoom);
// The grid's dots (squares of 1.5 points on the grid points of the content
// width × height) that touch the exposed rectangle, as one path in canvas points.
QPainterPath gridDots(const QRectF& exposed, double width, double height, double zoom);
inline constexpr double gridDotOpacity = 0.16;  // of the primary colour

// A drag may drop onto the canvas when it carries plain text; what the text
// names is decided on the drop.
bool canvasAcceptsDrag(const QMimeData* mime);

}  // namespace velorin
