/*
 * Builds a document of two device cards with an optional cable between them, and gives the canvas
 * points at which a test can press, drop or probe on a card placed at a known position.
 */
#pragma once
// Small documents the editor tests open.
#include "Ostrel/model/GraphDocument.hpp"
#include "tests/app/model/ModelRig.hpp"

namespace velorin::test {

struct TwoCards {
    ostrel::GraphDocument doc;
    ostrel::NodeID source;
    ostrel::NodeID target;
};

// A microphone at `a` and headphones at `b`, cabled when `cabled`.
inline TwoCards micToPhones(bool cabled, ostrel::Point a = {400, 300}, ostrel::Point b = {800, 300}) {
    TwoCards t;
    t.source = add(t.doc.graph, deviceCard("Mikrofon", ostrel::NodeDirection::input, "mic"));
    t.target = add(t.doc.graph, deviceCard("Kopfhörer", ostrel::NodeDirection::output, "phones"));
    t.doc.positions[t.source] = a;
    t.doc.positions[t.target] = b;
    if (cabled) t.doc.graph.connect(t.source, t.target, 0, false);
    return t;
}

// For a card at {400, 300} this is {600, 330}, on the right edge.
inline QPointF outputOf(ostrel::Point card) { return {card.x + 200, card.y + 30}; }
inline QPointF inputOf(ostrel::Point card, double y = 30) { return {card.x, card.y + y}; }
inline QPointF bodyOf(ostrel::Point card) { return {card.x + 100, card.y + 50}; }

}  // namespace velorin::test
