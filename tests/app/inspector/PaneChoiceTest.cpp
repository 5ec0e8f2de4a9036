// Which pane the inspector shows for a selection.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/inspector/PaneChoice.hpp"

namespace velorin {
namespace {

using ostrel::AudioGraph;
using ostrel::AudioNode;
using ostrel::Connection;
using ostrel::NodeDirection;
using ostrel::NodeID;
using ostrel::NodeKind;
using ostrel::SectionID;

// Checks which pane results from a selection that may name a card, a section and a cable at once,
// and when two choices count as the same target. Each table row gets a fresh Patch, turns its
// flags into up to three optional selections and compares what choosePane() returns. A card goes
// before a section and a section before a cable; a card or section the graph lacks is passed over,
// while a cable it lacks is still shown, marked as not stored. The default-made ids must differ
// from each other, since the gone ones never enter the graph.
struct Patch {
    AudioGraph graph;
    NodeID mic;
    NodeID out;
    SectionID section;
    NodeID goneCard;
    SectionID goneSection;
    Patch() {
        graph.addNode(AudioNode(mic, "Mikro", NodeKind::hardwareDevice, NodeDirection::input));
        graph.addNode(AudioNode(out, "Kopfhörer", NodeKind::hardwareDevice, NodeDirection::output));
        graph.connections.insert(Connection(mic, out, 0, -6, true, 3));
        ostrel::GraphSection s;
        s.id = section;
        s.name = "Abschnitt";
        graph.sections[section] = s;
    }
};

// The two cable outcomes differ in whose values the pane carries: the graph's or those of the
// selected copy.
enum class Shown { empty, card, section, storedCable, staleCable };

// A flag and its gone partner fill the same optional, so a row sets at most one of each pair; with
// both set, the gone one would win as the later assignment.
struct Case {
    const char* name;
    bool card, goneCard, section, goneSection, cable, goneCable;
    Shown shown;
};

TEST(PaneChoice, FirstApplicableRuleWins) {
    const std::vector<Case> cases{
        {"nothing", false, false, false, false, false, false, Shown::empty},
        {"card", true, false, false, false, false, false, Shown::card},
        {"cardBeatsSectionAndCable", true, false, true, false, true, false, Shown::card},
        {"section", false, false, true, false, false, false, Shown::section},
        {"sectionBeatsCable", false, false, true, false, true, false, Shown::section},
        {"goneCardFallsThroughToSection", false, true, true, false, false, false, Shown::section},
        {"goneCardAloneIsEmpty", false, true, false, false, false, false, Shown::empty},
        {"goneSectionFallsThroughToCable", false, false, false, true, true, false, Shown::storedCable},
        {"cable", false, false, false, false, true, false, Shown::storedCable},
        {"goneCableStaysOnShow", false, true, false, true, false, true, Shown::staleCable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Patch p;
        std::optional<NodeID> selection;
        if (c.card) selection = p.mic;
        if (c.goneCard) selection = p.goneCard;
        std::optional<SectionID> section;
        if (c.section) section = p.section;
        if (c.goneSection) section = p.goneSection;
        std::optional<Connection> cable;
        // The selected copy carries old values: the pane shows the stored ones.
        if (c.cable) cable = Connection(p.mic, p.out, 0, 0, false, std::nullopt);
        // The graph's cable runs from mic to out, so the reverse direction names a cable it does
        // not hold.
        if (c.goneCable) cable = Connection(p.out, p.mic, 0, -12, false, std::nullopt);

        const PaneChoice choice = choosePane(selection, section, cable, p.graph);
        switch (c.shown) {
            case Shown::empty: EXPECT_TRUE(std::holds_alternative<EmptyPane>(choice)); break;
            case Shown::card:
                // Asserted, not expected: std::get throws when the variant holds another type.
                ASSERT_TRUE(std::holds_alternative<CardPane>(choice));
                EXPECT_EQ(std::get<CardPane>(choice).card, p.mic);
                break;
            case Shown::section:
                ASSERT_TRUE(std::holds_alternative<SectionPane>(choice));
                EXPECT_EQ(std::get<SectionPane>(choice).section, p.section);
                break;
            case Shown::storedCable: {
                ASSERT_TRUE(std::holds_alternative<CablePane>(choice));
                const CablePane& pane = std::get<CablePane>(choice);
                // Gain -6, muted and colour 3 come from the graph; the selected copy said 0, not
                // muted and no colour.
                EXPECT_TRUE(pane.stored);
                EXPECT_EQ(pane.cable.gainDB, -6);
                EXPECT_TRUE(pane.cable.muted);
                EXPECT_EQ(pane.cable.colorIndex, 3);
                break;
            }
            case Shown::staleCable: {
                ASSERT_TRUE(std::holds_alternative<CablePane>(choice));
                const CablePane& pane = std::get<CablePane>(choice);
                EXPECT_FALSE(pane.stored);
                // With no stored cable to read, the copy's own -12 is what remains to show.
                EXPECT_EQ(pane.cable.gainDB, -12);
                break;
            }
        }
    }
}

// Gains of -6 and 3 on the same cable are one target, so a change of value alone does not count as
// a new selection. A different third argument makes another cable, cards compare by id, and two
// empty panes are equal.
TEST(PaneChoice, ATargetIsTheObjectNotItsValues) {
    Patch p;
    const PaneChoice a = CablePane{Connection(p.mic, p.out, 0, -6), true};
    const PaneChoice b = CablePane{Connection(p.mic, p.out, 0, 3), true};
    const PaneChoice other = CablePane{Connection(p.mic, p.out, 1, -6), true};
    EXPECT_TRUE(sameTarget(a, b));
    EXPECT_FALSE(sameTarget(a, other));
    EXPECT_FALSE(sameTarget(PaneChoice(CardPane{p.mic}), PaneChoice(CardPane{p.out})));
    EXPECT_TRUE(sameTarget(PaneChoice(EmptyPane{}), PaneChoice(EmptyPane{})));
}

}  // namespace
}  // namespace velorin
