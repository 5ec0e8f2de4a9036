#pragma once
// Applying the model's one-shot scroll requests to the canvas's scroll
// position. Scroll values are in screen points of the zoomed document with
// y growing downwards; the scroll bars clamp them to their range.

#include <optional>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace velorin {

// A shift by a distance in canvas points, unclamped.
QPointF shiftedScroll(QPointF scroll, QSizeF deltaCanvas, double zoom);

// Where the canvas scrolls to reveal a rectangle in canvas points: its
// top-left corner at the viewport's (not before the document's start) when
// aligning top-left, otherwise the least movement that shows it.
QPointF revealScroll(QPointF scroll, QSizeF viewport, const QRectF& rectCanvas, double zoom, bool alignTopLeft);

// Remembers the last request it acted on, so a request that stays set in the
// model is applied once however often the view is updated.
template <class Id>
class OnceById {
public:
    // True, and remembered, when the id differs from the last one taken.
    bool take(const Id& id) {
        if (handled_ && *handled_ == id) return false;
        handled_ = id;
        return true;
    }

private:
    std::optional<Id> handled_;
};

}  // namespace velorin
