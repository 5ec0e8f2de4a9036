// The canvas geometry as the model answers it (zoom steps, anchors, padding,
// canvas size, the origin shift with its scroll request, reveal, the cable
// hit test, automatic placement, look-ups), and the mixer layouts.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "tests/app/model/EditingRig.hpp"

using namespace velorin;
using namespace velorin::test;
using ostrel::AudioNode;
using ostrel::Connection;
using ostrel::NodeDirection;
using ostrel::NodeID;
using ostrel::Point;
using ostrel::Rect;
using ostrel::Size;
using S = ostrel::ProcessorSettings;

namespace {

TEST(Canvas, ZoomStepsAndTheirLimits) {
    EditingRig rig;
    GraphModel& m = rig.open();
    std::vector<double> up;
    for (int i = 0; i < 5; ++i) {
        m.zoomIn();
        up.push_back(m.zoom());
    }
    EXPECT_EQ(up, (std::vector<double>{1.2, 1.44, 1.73, 2.0, 2.0}));
    // Attached only once the limit is reached, so the earlier steps are not counted.
    QSignalSpy spy(&m, &GraphModel::zoomChanged);
    m.zoomIn();
    EXPECT_EQ(spy.count(), 0) << "a step at the limit notifies nobody";
    m.setZoom(0.33);
    m.zoomOut();
    EXPECT_EQ(m.zoom(), 0.3);
}

TEST(Canvas, AnchorsPaddingSizeAndNames) {
    EditingRig rig;
    rig.device("spk", "Boxen", {}, {2});
    ostrel::AudioGraph g;
    const auto duck = add(g, processorCard("Vorrang", S::Ducking{}));
    const auto gain = add(g, processorCard("Gain", S::Gain{}));
    GraphModel& m = rig.open(documentWith(g, {{duck, {100, 200}}}));
    // The output sits on the right edge, 200 across and 30 down from the card's corner.
    EXPECT_EQ(m.outputAnchor(duck), (Point{300, 230}));
    // A card without a position is treated as if it stood at 0, 0.
    EXPECT_EQ(m.outputAnchor(gain), (Point{200, 30})) << "no position";
    // A card with two inputs has them 24 and 50 down. A card with one has it at 30, whatever port
    // is asked for, as the last of these checks shows.
    EXPECT_EQ(m.inputAnchor(duck, 0), (Point{100, 224}));
    EXPECT_EQ(m.inputAnchor(duck, 1), (Point{100, 250}));
    EXPECT_EQ(m.inputAnchor(gain, 1), (Point{0, 30}));

    // The padding before a viewport is known. The canvas ends that far beyond the content: 100 +
    // 200 + 500 = 800 across and 200 + 76 + 320 = 596 down.
    EXPECT_EQ(m.canvasPadding(), (Size{500, 320}));
    EXPECT_EQ(m.canvasSize(), (Size{800, 596}));
    m.setViewport({300, 300});
    EXPECT_EQ(m.canvasPadding(), (Size{240, 200}));

    EXPECT_EQ(m.nodeName(duck), QString::fromUtf8("Vorrang"));
    // An id that is not in the graph gives a placeholder name, so callers need no check of their
    // own.
    EXPECT_EQ(m.nodeName(NodeID()), QStringLiteral("?"));
    EXPECT_EQ(m.deviceName(std::string("spk")), "Boxen");
    EXPECT_FALSE(m.deviceName(std::string("cable-x")));
    EXPECT_FALSE(m.deviceName(std::nullopt));
}

TEST(Canvas, OriginShiftMovesContentOnceAndPostsTheScroll) {
    EditingRig rig;
    ostrel::AudioGraph g;
    const auto a = add(g, processorCard("A"));
    GraphModel& m = rig.open(documentWith(g, {{a, {0, 0}}}));
    // The content is moved until the padding is free at its left and top. The same distance is
    // posted as a scroll, so that the view can follow and the cards seem to stand still.
    m.normalizeOrigin();
    EXPECT_EQ(m.positions().at(a), (Point{500, 320}));
    ASSERT_TRUE(m.scrollShift());
    EXPECT_EQ(m.scrollShift()->delta, (Size{500, 320}));
    // A copy, to be compared after the second call.
    const auto shift = m.scrollShift();
    m.normalizeOrigin();
    EXPECT_EQ(m.positions().at(a), (Point{500, 320}));
    EXPECT_EQ(m.scrollShift(), shift) << "nothing posted the second time";

    // Short of the padding by 5 across and 10 down. The shift is rounded up to a full step of 20
    // each way, so cards keep their place relative to the grid.
    m.setPositions({{a, {495, 310}}});
    m.normalizeOrigin();
    EXPECT_EQ(m.positions().at(a), (Point{515, 330})) << "whole grid steps";

    // A reveal replaces a scroll still waiting, as the two would compete for the view. The
    // rectangle is the card at 515, 330, widened by 40 on every side: 200 + 80 = 280 and 76 + 80 =
    // 156.
    m.revealContent();
    EXPECT_FALSE(m.scrollShift());
    ASSERT_TRUE(m.revealRequest());
    EXPECT_EQ(m.revealRequest()->rect, (Rect{{475, 290}, {280, 156}}));
    EXPECT_TRUE(m.revealRequest()->alignTopLeft);
}

TEST(Canvas, EmptyPatchRevealsNothingAndPlacesByButtonOnTheStaircase) {
    EditingRig rig;
    GraphModel& m = rig.open();
    m.revealContent();
    EXPECT_FALSE(m.revealRequest());
    EXPECT_EQ(m.contentBounds(), Rect{});
    EXPECT_EQ(m.contentBottom(), 0);
    EXPECT_EQ(m.autoPlacePoint(), (Point{60, 90}));

    ostrel::AudioGraph g;
    for (int i = 0; i < 3; ++i) add(g, processorCard("P"));
    for (int i = 0; i < 2; ++i) g.addSection({ostrel::SectionID(), "S", std::nullopt, std::nullopt});
    EXPECT_TRUE(m.setGraph(g));
    // Three cards and two sections move the point by 160 both ways, from 60, 90 to 220, 250. They
    // count although none of them has a position.
    EXPECT_EQ(m.autoPlacePoint(), (Point{220, 250}));
}

TEST(Canvas, CableUnderAPointAndSelectionOrder) {
    EditingRig rig;
    ostrel::AudioGraph g;
    const auto a = add(g, processorCard("A"));
    const auto b = add(g, processorCard("B"));
    g.connect(a, b, 0, false);
    GraphModel& m = rig.open(documentWith(g, {{a, {600, 400}}, {b, {1200, 400}}}));
    // Both anchors are 430 down, so the cable runs level there. A point at 463 is 33 away and
    // within the reach of 34; one at 470 is 40 away and misses.
    EXPECT_EQ(m.cableAt(m.outputAnchor(a), 34), Connection(a, b));
    EXPECT_EQ(m.cableAt({1000, 463}, 34), Connection(a, b));
    EXPECT_FALSE(m.cableAt({1000, 470}, 34));

    m.selectNode(a);
    EXPECT_FALSE(m.nodeSortsBefore(a, b)) << "the selected card is drawn last";
    EXPECT_TRUE(m.nodeSortsBefore(b, a));
    // Comparing a card with itself must give false, or the order could not be used for sorting.
    EXPECT_FALSE(m.nodeSortsBefore(a, a));
}

// ---- mixer layouts

class Layouts : public ::testing::Test {
protected:
    void SetUp() override {
        ostrel::AudioGraph g;
        // Both microphones stand at the same place, so only their names can decide their order.
        // The processor card is there to show that the mixer leaves it out.
        micB = add(g, deviceCard("b", NodeDirection::input, "m1"));
        micA = add(g, deviceCard("B", NodeDirection::input, "m2"));
        both = add(g, virtualCard("Kanal", NodeDirection::both));
        out = add(g, deviceCard("Aus", NodeDirection::output, "spk"));
        fx = add(g, processorCard("Gain", S::Gain{}));
        g.connect(micA, out, 0, false);
        rig.open(documentWith(g, {{micB, {100, 100}}, {micA, {100, 100}}, {both, {400, 0}}, {out, {900, 0}}}));
    }
    GraphModel& m() { return *rig.model; }
    // Returns the ids in the order the mixer shows them. Without a layout argument the active
    // layout applies, if there is one; filter set to false also brings the cards the layout does
    // not hold.
    std::vector<NodeID> ids(bool inputs, const std::optional<ostrel::MixerLayout>& layout = std::nullopt,
                            bool filter = true) {
        std::vector<NodeID> result;
        for (const auto& n : m().mixerNodes(inputs, layout, filter)) result.push_back(n.id);
        return result;
    }
    EditingRig rig;
    NodeID micB, micA, both, out, fx;
};

TEST_F(Layouts, WithoutLayoutsEveryDeviceAndChannelInCanvasOrder) {
    EXPECT_EQ(ids(true), (std::vector<NodeID>{micA, micB})) << "same place: B before b";
    EXPECT_EQ(ids(false), (std::vector<NodeID>{both, out})) << "a card of both directions without outgoing cable";
    // The outgoing cable moves the card from the outputs to the inputs. It comes after the
    // microphones because 400 is further right than 100, although it stands higher up.
    m().connect(both, out, 0);
    EXPECT_EQ(ids(true), (std::vector<NodeID>{micA, micB, both}));
}

TEST_F(Layouts, CreateToggleAndDelete) {
    m().addMixerLayout();
    ASSERT_EQ(m().mixerLayouts().size(), 1u);
    const auto first = m().mixerLayouts()[0];
    EXPECT_EQ(first.name, "Neue Ansicht");
    // A new layout starts with every mixer card, inputs first and then outputs, each group in
    // canvas order. It becomes active at once, and its name need not be unique.
    EXPECT_EQ(first.nodeIDs, (std::vector<NodeID>{micA, micB, both, out}));
    EXPECT_EQ(m().activeMixerLayout(), first.id);
    m().addMixerLayout();
    EXPECT_EQ(m().mixerLayouts()[1].name, "Neue Ansicht");
    EXPECT_EQ(m().activeMixerLayout(), m().mixerLayouts()[1].id);

    m().setActiveMixerLayout(first.id);
    m().toggleLayoutNode(micA, first.id);
    EXPECT_EQ(ids(true), (std::vector<NodeID>{micB}));
    m().toggleLayoutNode(micA, first.id);
    EXPECT_EQ(ids(true), (std::vector<NodeID>{micB, micA})) << "toggled back in goes to the end";
    // An id that belongs to no layout changes nothing: the active layout still holds this card
    // further down.
    m().toggleLayoutNode(micA, ostrel::UUID::random());

    // Passed in directly and never stored; it takes precedence over the active layout.
    ostrel::MixerLayout empty{ostrel::UUID::random(), "leer", {}, false};
    EXPECT_TRUE(ids(true, empty).empty());
    EXPECT_EQ(ids(true, empty, false).size(), 2u);

    m().deleteNode(micB);
    EXPECT_EQ(ids(true), std::vector<NodeID>{micA});
    m().deleteMixerLayout(first.id);
    EXPECT_FALSE(m().activeMixerLayout()) << "no other layout becomes active";
    EXPECT_EQ(m().mixerLayouts().size(), 1u);
    // Without an active layout all inputs are shown again, and only this one is left after the
    // deletion.
    EXPECT_EQ(ids(true), std::vector<NodeID>{micA});
}

TEST_F(Layouts, LayoutOrderBeatsCanvasOrderAndStaleMembersAreIgnored) {
    const NodeID gone;
    // The order here is the reverse of the canvas, where the channel at 400 comes before the
    // output at 900.
    ostrel::MixerLayout layout{ostrel::UUID::random(), "L", {out, gone, both}, false};
    m().setMixerLayouts({layout});
    m().setActiveMixerLayout(layout.id);
    EXPECT_EQ(ids(false), (std::vector<NodeID>{out, both}));
    // The member without a card is skipped when the mixer is listed, but it stays in the stored
    // layout.
    EXPECT_EQ(m().activeLayout(), layout);
}

}  // namespace
