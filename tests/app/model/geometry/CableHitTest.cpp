/*
 * Checks where cables attach to cards, what curve they follow and which cable a point hits. Card
 * positions give the output and input anchors, the anchors give a curve with two control points,
 * and the distance from a point to the sampled curve decides the hit. Fixed cases pin the geometry
 * with numbers that can be worked out by hand, and the last test compares the search with a plain
 * loop over a generated graph. Positions are kept in a map beside the graph, so either one may
 * know a card that the other lacks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "app/model/geometry/CableShape.hpp"
#include "app/model/geometry/HitTests.hpp"
#include "tests/Ostrel/model/ModelTestSupport.hpp"

namespace velorin::geometry {
namespace {

using ostrel::AudioGraph;
using ostrel::Connection;
using ostrel::NodeDirection;
using ostrel::NodeKind;
using ostrel::ProcessorSettings;
using ostrel::testing::card;
using ostrel::testing::nid;

TEST(PortAnchors, FollowTheCardAndItsInputs) {
    AudioGraph g;
    g.addNode(card(1, NodeKind::processor, NodeDirection::both, ProcessorSettings::Gain{}));
    g.addNode(card(2, NodeKind::processor, NodeDirection::both, ProcessorSettings::defaultDucking()));
    g.addNode(card(3, NodeKind::processor, NodeDirection::both, ProcessorSettings::defaultEchoCancellation()));
    const PositionMap positions{{nid(1), {100, 200}}, {nid(2), {400, 100}}, {nid(3), {0, 0}}};

    // The output anchor lies 200 right of and 30 below the card's corner, so (100, 200) gives
    // (300, 230). A card without a position counts as placed at (0, 0).
    EXPECT_EQ(outputAnchor(positions, nid(1)), (Point{300, 230}));
    EXPECT_EQ(outputAnchor(positions, nid(9)), (Point{200, 30}));  // no position

    struct Case {
        std::uint8_t card;
        std::int64_t port;
        Point anchor;
    };
    // A single input lies 30 below the corner. Dual-input cards have theirs at 24 and 50, so card
    // 2 at y 100 gives 124 and 150, and port 5 lands on the second input.
    for (const Case c : {Case{1, 0, {100, 230}}, {1, 1, {100, 230}},  // a gain card ignores the port
                         {2, 0, {400, 124}}, {2, 1, {400, 150}}, {2, 5, {400, 150}},
                         {3, 1, {0, 50}},
                         {9, 1, {0, 30}}})  // neither card nor position
        EXPECT_EQ(inputAnchor(g, positions, nid(c.card), c.port), c.anchor) << int(c.card) << "/" << c.port;
}

TEST(CableShapeTest, ControlPointsAreShiftedByHalfTheWidthOrSixty) {
    struct Case {
        Point start, end;
        double d;
    };
    // The shift ignores the sign of the horizontal distance: 100 wide gives 50, which is raised to
    // 60, while 400 gives 200 in either direction.
    for (const Case c : {Case{{0, 0}, {100, 50}, 60}, {{0, 0}, {400, 50}, 200}, {{500, 0}, {100, 80}, 200},
                         {{0, 0}, {0, 300}, 60}}) {
        const CableShape s = CableShape::between(c.start, c.end);
        EXPECT_EQ(s.control1, (Point{c.start.x + c.d, c.start.y}));
        EXPECT_EQ(s.control2, (Point{c.end.x - c.d, c.end.y}));
        EXPECT_EQ(s.at(0), c.start);
        EXPECT_EQ(s.at(1), c.end);
    }
    // A backwards cable still leaves to the right: its first samples lie right of the start.
    const CableShape back = CableShape::between({500, 0}, {100, 80});
    EXPECT_GT(back.samples()[1].x, 500);
}

// Both cables leave the same output anchor, (200, 30), so a point there is equally near to both.
class CableAt : public ::testing::Test {
protected:
    void SetUp() override {
        g.addNode(card(1, NodeKind::hardwareDevice, NodeDirection::input));
        g.addNode(card(2, NodeKind::hardwareDevice, NodeDirection::output));
        g.addNode(card(3, NodeKind::hardwareDevice, NodeDirection::output));
        positions = {{nid(1), {0, 0}}, {nid(2), {600, 0}}, {nid(3), {600, 300}}};
        g.connect(nid(1), nid(2), 0, false);  // straight, at y = 30 from x 200 to 600
        g.connect(nid(1), nid(3), 0, false);  // down to (600, 330)
    }
    AudioGraph g;
    PositionMap positions;
};

TEST_F(CableAt, FindsTheNearestCableWithinTheTolerance) {
    const Connection straight(nid(1), nid(2));
    const Connection down(nid(1), nid(3));
    struct Case {
        Point point;
        std::optional<Connection> cable;
    };
    // The default tolerance is 34 and inclusive: (600, 64) is exactly 34 below the end at (600,
    // 30). The S-curve is symmetric, so its middle is the mean of its ends, (200 + 600) / 2 and
    // (30 + 330) / 2.
    for (const Case& c : {Case{{200, 30}, straight},  // the output anchor: distance 0 to both; the first is kept
                          {{400, 20}, straight},
                          {{600, 64}, straight},                // 34 below the straight cable's end
                          {{600, 64.5}, std::nullopt},          // just beyond
                          {{600, 300}, down},
                          {{400, 180}, down},                   // the middle of the S-curve
                          {{1000, 1000}, std::nullopt}}) {
        const auto hit = cableAt(g, positions, c.point);
        ASSERT_EQ(hit.has_value(), c.cable.has_value()) << c.point.x << "," << c.point.y;
        if (hit) {
            EXPECT_EQ(*hit, *c.cable) << c.point.x << "," << c.point.y;
        }
    }
    EXPECT_EQ(nearestCable(g, positions, {200, 30}, 34)->distance, 0);
    // A negative tolerance rules out even a distance of 0.
    EXPECT_EQ(cableAt(g, positions, {200, 30}, -1), std::nullopt);
}

TEST_F(CableAt, ReturnsTheStoredCableWithItsAttributes) {
    // The attributes are set on the stored cable after connecting, so a hit rebuilt from the two
    // cards and the port alone would lack them.
    g.updateConnection(Connection(nid(1), nid(2)), [](Connection& c) {
        c.gainDB = -12;
        c.muted = true;
    });
    const auto hit = cableAt(g, positions, {400, 30});
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->sameAttributes(Connection(nid(1), nid(2), 0, -12, true)));
}

// The bounds check that skips far cables must never skip a cable the full
// sampling would have found.
TEST(CableAtAgreement, MatchesSamplingEveryCable) {
    // The fixed seed makes the engine deliver the same numbers on every run, so a failure can be
    // repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(0, 1500);
    AudioGraph g;
    PositionMap positions;
    for (std::uint8_t i = 1; i <= 40; ++i) {
        g.addNode(card(i, NodeKind::processor, NodeDirection::both,
                       i % 5 == 0 ? std::optional(ProcessorSettings::defaultDucking()) : std::nullopt));
        positions[nid(i)] = {coord(rng), coord(rng)};
    }
    for (int k = 0; k < 80; ++k) {
        // A refused connection throws and is skipped, so this loop adds at most 80 cables.
        try {
            g.connect(nid(1 + rng() % 40), nid(1 + rng() % 40), rng() % 2, true);
        } catch (const ostrel::GraphError&) {
        }
    }
    // Cards without a position, a position without a card, and cables whose
    // ends are gone take the anchors' defaults.
    positions.erase(nid(3));
    positions.erase(nid(10));
    positions[nid(200)] = {700, 700};
    // Inserting into the set directly bypasses connect, which lets these cables name cards 200,
    // 201 and 202 that were never added to the graph.
    g.connections.insert(Connection(nid(1), nid(201), 0));
    g.connections.insert(Connection(nid(202), nid(5), 1));
    g.connections.insert(Connection(nid(200), nid(4), 0));
    for (int k = 0; k < 3000; ++k) {
        // The first 20 points fall in the square from 0 to 75, around the default input anchor (0,
        // 30), where few evenly spread points would land.
        const Point p = k < 20 ? Point{coord(rng) / 20, coord(rng) / 20} : Point{coord(rng), coord(rng)};
        std::optional<CableHit> reference;
        for (const auto& c : g.connections) {
            const double d = cableShape(g, positions, c).sampledDistance(p);
            // The strict comparison keeps the first of equally near cables in the set's order. The
            // search must break ties the same way, or cables sharing an anchor would give
            // different results.
            if (d <= 34 && (!reference || d < reference->distance)) reference = CableHit{c, d};
        }
        const auto hit = nearestCable(g, positions, p, 34);
        ASSERT_EQ(hit.has_value(), reference.has_value());
        if (hit) {
            EXPECT_EQ(hit->cable, reference->cable);
            EXPECT_EQ(hit->distance, reference->distance);
        }
    }
}

}  // namespace
}  // namespace velorin::geometry
