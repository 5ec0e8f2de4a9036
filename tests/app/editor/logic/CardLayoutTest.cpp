/*
 * Checks where the parts of a card sit and how its ports, outline and binding badge look.
 * cardLayout derives the geometry from the node's direction and processor settings, in coordinates
 * whose origin is the card's top left corner, with input ports centred on x 0 and the output port
 * on x 200. The look functions know nothing of positions: they turn flags, an accent colour and
 * the dark setting into colours and sizes. targetPortEase shapes the progress of the port's change
 * over time, and inputPortLook mixes the plain and the target look by a given share.
 */
#include "app/editor/logic/CardLayout.hpp"

#include <gtest/gtest.h>

#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "tests/app/services/support/QtPrint.hpp"

using namespace velorin;
using S = ostrel::ProcessorSettings;
using ostrel::NodeDirection;
using ostrel::NodeKind;

namespace {

// Builds a node with the three things the layout tests vary. Without settings a processor is the
// mixer.
ostrel::AudioNode card(NodeKind kind, NodeDirection direction, std::optional<S> settings = std::nullopt) {
    return ostrel::AudioNode(ostrel::NodeID(), "Karte", kind, direction, std::nullopt, settings);
}

// Reduces the ports to their centres, so that one comparison covers both their number and their
// order.
std::vector<QPointF> inputCentres(const CardLayout& l) {
    std::vector<QPointF> out;
    for (const auto& p : l.inputs) out.push_back(p.centre);
    return out;
}

TEST(PortLayout, InputCardHasOnlyAnOutputPort) {
    const auto l = cardLayout(card(NodeKind::hardwareDevice, NodeDirection::input));
    EXPECT_TRUE(l.inputs.empty());
    ASSERT_TRUE(l.outputCentre);
    EXPECT_EQ(*l.outputCentre, QPointF(200, 30));
    // The frame is 16 wide around the centre, 200 - 8 = 192. The area that reacts to the pointer
    // reaches 6 further on each side, 28 in all, and so extends past the card's edge.
    EXPECT_EQ(l.outputFrame, QRectF(192, 22, 16, 16));
    EXPECT_EQ(l.outputHitRect, QRectF(186, 16, 28, 28));
    EXPECT_EQ(l.content.left(), 14);
}

TEST(PortLayout, OutputCardHasOneInputAndNoOutput) {
    const auto l = cardLayout(card(NodeKind::virtualChannel, NodeDirection::output));
    EXPECT_FALSE(l.outputCentre);
    ASSERT_EQ(l.inputs.size(), 1u);
    // The port straddles the left edge: half of its 16 points lie outside the card, hence the
    // negative x.
    EXPECT_EQ(l.inputs[0].frame, QRectF(-8, 22, 16, 16));
    EXPECT_EQ(l.inputs[0].toolTip, "Eingang");
    EXPECT_FALSE(l.inputs[0].iconSymbol);
}

// The settings decide on two inputs, not the node kind: echo cancellation and ducking have them,
// the limiter below does not. The order is fixed, with the microphone or main signal first and the
// reference or priority signal second.
TEST(PortLayout, DualInputCardsHaveTwoLabelledInputsAndAWiderInset) {
    const auto echo = cardLayout(card(NodeKind::processor, NodeDirection::both, S::defaultEchoCancellation()));
    ASSERT_EQ(echo.inputs.size(), 2u);
    EXPECT_EQ(inputCentres(echo), (std::vector<QPointF>{{0, 24}, {0, 50}}));
    EXPECT_EQ(echo.inputs[0].frame, QRectF(-8, 16, 16, 16));
    EXPECT_EQ(echo.inputs[1].frame, QRectF(-8, 42, 16, 16));
    EXPECT_EQ(echo.inputs[0].iconSymbol, "mic.fill");
    EXPECT_EQ(echo.inputs[1].iconSymbol, "speaker.wave.2.fill");
    EXPECT_EQ(echo.inputs[0].iconOrigin, QPointF(9, 18));
    EXPECT_EQ(echo.inputs[1].iconOrigin, QPointF(8, 44));
    EXPECT_EQ(echo.inputs[0].toolTip, "Mikrofon");
    EXPECT_EQ(echo.inputs[1].toolTip, "Referenz: das Signal, das zu den Lautsprechern geht");
    // The content starts at 26 instead of 14 to leave room for the icons, but its right edge stays
    // at 186, as 26 + 160 and 14 + 172 agree.
    EXPECT_EQ(echo.content, QRectF(26, 9, 160, 59));
    EXPECT_TRUE(echo.outputCentre);

    const auto duck = cardLayout(card(NodeKind::processor, NodeDirection::both, S::defaultDucking()));
    ASSERT_EQ(duck.inputs.size(), 2u);
    EXPECT_EQ(duck.inputs[0].iconSymbol, "music.note");
    EXPECT_EQ(duck.inputs[1].iconSymbol, "person.wave.2.fill");
    EXPECT_EQ(duck.inputs[0].toolTip, "Hauptsignal, z. B. Musik");
    EXPECT_EQ(duck.inputs[1].toolTip, QString::fromUtf8("Priorität, z. B. deine Stimme: senkt das Hauptsignal ab"));
}

TEST(PortLayout, PlainProcessorAndMixerHaveOneInputAndOneOutput) {
    for (const auto& n : {card(NodeKind::processor, NodeDirection::both),
                          card(NodeKind::processor, NodeDirection::both, S::defaultLimiter())}) {
        const auto l = cardLayout(n);
        EXPECT_FALSE(l.dualInput);
        EXPECT_EQ(inputCentres(l), (std::vector<QPointF>{{0, 30}}));
        EXPECT_TRUE(l.outputCentre);
        EXPECT_EQ(l.content, QRectF(14, 9, 172, 59));
        EXPECT_EQ(l.accentStripe, QRectF(5, 13, 3.5, 50));
        EXPECT_EQ(l.mutedBadge, QRectF(177, 5, 18, 18));
    }
}

// The first flag marks the port as the target, the second says the connection would close a loop.
// The loop changes the colour alone; the port grows to 1.35 in either case.
TEST(PortLook, TargetPortGrowsGreenOrRedOnALoop) {
    const QColor accent = Theme::color(ThemeColor::filter, false);
    const auto normal = inputPortLook(false, false, accent, false);
    EXPECT_EQ(normal.fill, Theme::color(ThemeColor::well, false));
    // The ring is the accent at 0.8 opacity, so the colour is compared without alpha and the alpha
    // separately.
    EXPECT_EQ(normal.ring.rgb(), accent.rgb());
    EXPECT_NEAR(normal.ring.alphaF(), 0.8, 1.0 / 255);
    EXPECT_DOUBLE_EQ(normal.scale, 1);
    const auto target = inputPortLook(true, false, accent, true);
    EXPECT_EQ(target.fill, Theme::color(ThemeColor::input, true));
    EXPECT_EQ(target.ring, Theme::color(ThemeColor::input, true));
    EXPECT_DOUBLE_EQ(target.scale, 1.35);
    const auto warns = inputPortLook(true, true, accent, true);
    EXPECT_EQ(warns.fill, Theme::color(ThemeColor::alert, true));
    EXPECT_DOUBLE_EQ(warns.scale, 1.35);
}

// Progress is the curve's x, so its parameter t has to be found first. For progress 0.5, t is
// about 0.626 and the share 3t² - 2t³ is 0.685; using 0.5 directly as t would give 0.5. Progress
// outside 0 to 1 is held at the ends.
TEST(PortLook, TheChangeEasesOut) {
    // cubic-bezier(0, 0, 0.58, 1): fast at first, slow at the end.
    const std::pair<double, double> points[] = {{0, 0},          {0.1, 0.1606}, {0.25, 0.3781}, {0.5, 0.6846},
                                                {0.75, 0.9065}, {1, 1},        {-1, 0},         {2, 1}};
    for (auto [progress, share] : points) EXPECT_NEAR(targetPortEase(progress), share, 1e-3) << progress;
    // The share may stand still between two steps but must not fall back, or the port would shrink
    // while growing.
    double last = 0;
    for (int i = 1; i <= 100; ++i) {
        const double now = targetPortEase(i / 100.0);
        EXPECT_GE(now, last) << i;
        last = now;
    }
}

// The first argument may also be a share between plain and target. The mix is linear, 1 + 0.35 ×
// 0.5 = 1.175, so a caller that wants the eased motion has to pass an already eased share.
TEST(PortLook, OnTheWayTheLookLiesBetweenPlainAndTarget) {
    const QColor accent = Theme::color(ThemeColor::filter, false);
    const auto plain = inputPortLook(false, false, accent, false);
    const auto target = inputPortLook(true, false, accent, false);
    EXPECT_EQ(inputPortLook(0.0, false, accent, false).fill, plain.fill);
    EXPECT_EQ(inputPortLook(1.0, false, accent, false).fill, target.fill);
    EXPECT_EQ(inputPortLook(1.0, true, accent, false).fill, Theme::color(ThemeColor::alert, false));
    const auto half = inputPortLook(0.5, false, accent, false);
    EXPECT_DOUBLE_EQ(half.scale, 1.175);
    // The small tolerance allows for QColor rounding its channels to whole steps.
    EXPECT_NEAR(half.fill.redF(), (plain.fill.redF() + target.fill.redF()) / 2, 1e-3);
    EXPECT_NEAR(half.fill.greenF(), (plain.fill.greenF() + target.fill.greenF()) / 2, 1e-3);
}

// A selected card trades the hairline for a wider accent outline and its shadow for an accent
// glow. An inactive, unselected card keeps the hairline and is drawn at half opacity.
TEST(CardLook, SelectionOutlinesInTheAccentAndInactiveCardsFade) {
    const QColor accent = Theme::color(ThemeColor::output, true);
    const auto selected = cardLook(true, true, accent, true);
    EXPECT_EQ(selected.outline, accent);
    EXPECT_DOUBLE_EQ(selected.outlineWidth, 1.8);
    EXPECT_EQ(selected.shadow.rgb(), accent.rgb());
    EXPECT_NEAR(selected.shadow.alphaF(), 0.35, 1.0 / 255);
    EXPECT_DOUBLE_EQ(selected.shadowRadius, 10);
    EXPECT_DOUBLE_EQ(selected.opacity, 1);
    const auto plain = cardLook(false, false, accent, true);
    EXPECT_EQ(plain.outline, Theme::color(ThemeColor::hairline, true));
    EXPECT_DOUBLE_EQ(plain.outlineWidth, 1);
    EXPECT_EQ(plain.shadowOffset, QPointF(0, 1));
    EXPECT_DOUBLE_EQ(plain.opacity, 0.5);
}

// Without a bound program there is no badge at all. With one, the second argument, whether the
// program runs, picks the symbol and the tool tip.
TEST(BindingBadge, OnlyForTheCardsOwnBinding) {
    auto n = card(NodeKind::virtualChannel, NodeDirection::input);
    EXPECT_FALSE(bindingBadge(n, false, false));
    n.boundAppBundleID = "org.example.studio";
    const auto running = bindingBadge(n, true, false);
    // Ends the test if there is no badge, since reading through an empty optional is undefined.
    ASSERT_TRUE(running);
    EXPECT_EQ(running->symbol, "link");
    EXPECT_EQ(running->color, standardColor(StandardColor::green, false));
    EXPECT_EQ(running->toolTip, QString::fromUtf8("Programm läuft"));
    const auto waiting = bindingBadge(n, false, false);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->symbol, "link.badge.plus");
    EXPECT_EQ(waiting->toolTip, "Wartet auf das Programm");
}

}  // namespace
