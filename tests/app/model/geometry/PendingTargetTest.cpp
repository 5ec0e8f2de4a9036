#include <gtest/gtest.h>

#include "app/model/geometry/HitTests.hpp"
#include "tests/Ostrel/model/ModelTestSupport.hpp"

namespace velorin::geometry {
namespace {

using ostrel::AudioGraph;
using ostrel::GraphSection;
using ostrel::NodeDirection;
using ostrel::NodeKind;
using ostrel::ProcessorSettings;
using ostrel::testing::card;
using ostrel::testing::nid;
using ostrel::testing::sid;

// Source 1 (an input) at (0, 0); a ducking card 2 at (400, 0); a gain card 3
// at (400, 200) overlapping a gain card 4 at (450, 220); an input card 5 at
// (800, 0); card 6 has no position.
class PendingTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.addNode(card(1, NodeKind::hardwareDevice, NodeDirection::input));
        g.addNode(card(2, NodeKind::processor, NodeDirection::both, ProcessorSettings::defaultDucking()));
        g.addNode(card(3, NodeKind::processor, NodeDirection::both, ProcessorSettings::Gain{}));
        g.addNode(card(4, NodeKind::processor, NodeDirection::both, ProcessorSettings::Gain{}));
        g.addNode(card(5, NodeKind::hardwareDevice, NodeDirection::input));
        g.addNode(card(6, NodeKind::processor, NodeDirection::both));
        positions = {{nid(1), {0, 0}}, {nid(2), {400, 0}}, {nid(3), {400, 200}}, {nid(4), {450, 220}},
                     {nid(5), {800, 0}}};
    }
    PendingTarget at(Point p, std::optional<NodeID> selection = std::nullopt, std::uint8_t source = 1) {
        return pendingTarget(g, positions, selection, nid(source), p);
    }
    AudioGraph g;
    PositionMap positions;
};

TEST_F(PendingTargetTest, HitsTheCardGrownByTwelvePoints) {
    struct Case {
        Point point;
        std::optional<std::uint8_t> target;
    };
    for (const Case c : {Case{{500, 30}, 2}, {{388, 30}, 2}, {{400, -12}, 2},  // 12 left of and above: inside
                         {{612, 30}, std::nullopt},                            // 12 right: the edge lies outside
                         {{500, 88}, std::nullopt},                            // 12 below
                         {{700, 500}, std::nullopt}}) {
        const auto t = at(c.point);
        ASSERT_EQ(t.target.has_value(), c.target.has_value()) << c.point.x << "," << c.point.y;
        if (c.target) {
            EXPECT_EQ(*t.target, nid(*c.target));
        }
    }
}

TEST_F(PendingTargetTest, TakesTheTopmostCardAndTheSelectedOneOnTop) {
    EXPECT_EQ(at({470, 250}).target, nid(4));  // both hit; 4 is drawn above 3
    EXPECT_EQ(at({470, 250}, nid(3)).target, nid(3));
}

TEST_F(PendingTargetTest, TheSourceHidesTheCardsBelowIt) {
    // Card 4 drawn from and hovered over the overlap: no target, although 3 lies below.
    EXPECT_EQ(at({470, 250}, std::nullopt, 4).target, std::nullopt);
    EXPECT_EQ(at({470, 250}, std::nullopt, 3).target, nid(4));
}

TEST_F(PendingTargetTest, RefusedDirectionsGiveNoTarget) {
    EXPECT_EQ(at({900, 30}).target, std::nullopt);                 // into an input card
    EXPECT_EQ(at({500, 30}, std::nullopt, 6).target, nid(2));     // an unplaced source may still draw
}

TEST_F(PendingTargetTest, SecondPortFromTheMiddleOfADualInputCard) {
    struct Case {
        Point point;
        std::int64_t port;
    };
    for (const Case c : {Case{{500, 38}, 1}, {{500, 37.99}, 0}, {{500, 80}, 1}, {{500, -5}, 0},
                         {{420, 260}, 0}})  // a gain card is port 0 anywhere
        EXPECT_EQ(at(c.point).port, c.port) << c.point.y;
}

TEST_F(PendingTargetTest, PreviewsAFeedbackLoop) {
    g.connect(nid(2), nid(3), 0, false);
    EXPECT_FALSE(at({420, 220}, std::nullopt, 2).wouldFeedback);
    EXPECT_TRUE(at({500, 30}, std::nullopt, 3).wouldFeedback);
    EXPECT_FALSE(at({700, 700}, std::nullopt, 3).wouldFeedback);
}

TEST(SectionsContaining, KeepsExistingSectionsWhoseFrameHoldsThePoint) {
    AudioGraph g;
    GraphSection s1;
    s1.id = sid(1);
    GraphSection s2;
    s2.id = sid(2);
    g.addSection(s1);
    g.addSection(s2);
    const FrameMap frames{{sid(1), Rect{{0, 0}, {400, 260}}},
                          {sid(2), Rect{{100, 100}, {400, 260}}},
                          {sid(3), Rect{{0, 0}, {1000, 1000}}}};  // its section is gone
    EXPECT_EQ(sectionsContaining(g, frames, {200, 200}).size(), 2u);
    const auto onEdge = sectionsContaining(g, frames, {400, 200});  // right edge of section 1
    ASSERT_EQ(onEdge.size(), 1u);
    EXPECT_TRUE(onEdge.contains(sid(2)));
}

}  // namespace
}  // namespace velorin::geometry
