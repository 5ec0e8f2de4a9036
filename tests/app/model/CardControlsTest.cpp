// The live controls of cards on a running engine: gain and mute from the
// mixer, mute switches and the effects bar.
#include <gtest/gtest.h>

#include "app/model/EngineReport.hpp"
#include "tests/app/model/EditingRig.hpp"

using namespace velorin;
using namespace velorin::test;
using ostrel::AudioNode;
using ostrel::EffectSet;
using ostrel::NodeDirection;
using ostrel::NodeID;
using S = ostrel::ProcessorSettings;

namespace {

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        rig.device("mic", "Mikro", {1}, {});
        rig.device("spk", "Boxen", {}, {2});
        ostrel::AudioGraph g;
        mic = add(g, deviceCard("Mikro", NodeDirection::input, "mic"));
        // The two effects cards differ in their wiring: this one lies between microphone and
        // speaker, while the other has no cable.
        fx = add(g, processorCard("beta", S::Effects{}));
        other = add(g, processorCard("Alpha", S::Effects{EffectSet::echo}));
        spk = add(g, deviceCard("Boxen", NodeDirection::output, "spk"));
        g.connect(mic, fx, 0, false);
        g.connect(fx, spk, 0, false);
        rig.open(documentWith(g));
        rig.startEngine();
        ASSERT_TRUE(m().engine().isRunning());
        // Taken last, so that the tests count only the steps of their own edits.
        steps = rig.steps();
    }
    GraphModel& m() { return *rig.model; }
    // The card must exist: at() throws for one that has been deleted. The reference is read afresh
    // on every call.
    const AudioNode& card(const NodeID& id) { return m().graph().nodes.at(id); }
    // The restart after an edit would show "Starte …" 0.5 s later.
    bool restarted() {
        rig.run(std::chrono::milliseconds(500));
        return m().engineReport() == EngineReport::startingText();
    }
    EditingRig rig;
    NodeID mic, fx, other, spk;
    std::size_t steps = 0;
};

TEST_F(Controls, FaderDragReachesTheStripLiveAndSavesOnceAfterwards) {
    rig.removeFile();
    // No time passes between the three values, so no save can fall between them.
    for (double db : {-1.0, -2.0, -3.0}) m().setNodeGain(mic, db);
    EXPECT_FALSE(rig.fileExists());
    EXPECT_EQ(card(mic).gainDB, -3);
    EXPECT_EQ(m().engine().strips().at(mic)->gainDB(), -3.0f) << "the running strip has the value already";
    // This wait is also what brings the file checked next, so the two lines must keep their order.
    EXPECT_FALSE(restarted());
    EXPECT_TRUE(rig.fileExists());
    EXPECT_EQ(rig.steps(), steps + 1);
    // Infinity has no form in JSON, so it is turned away and the last good value stays.
    m().setNodeGain(mic, std::numeric_limits<double>::infinity());
    EXPECT_EQ(card(mic).gainDB, -3) << "a value that cannot be saved is refused";
}

TEST_F(Controls, MuteSavesAtOnceWithoutRestart) {
    m().toggleNodeMute(mic);
    EXPECT_TRUE(card(mic).muted);
    EXPECT_TRUE(m().engine().strips().at(mic)->muted());
    EXPECT_EQ(rig.steps(), steps + 1);
    EXPECT_FALSE(restarted());
}

TEST_F(Controls, MuteSwitchMutesAllUnlessAllAreMuted) {
    const auto first = m().addMuteSwitch(mic);
    const auto second = m().addMuteSwitch(std::nullopt);
    EXPECT_EQ(m().graph().muteSwitches[0].name, "Stumm 1");
    EXPECT_EQ(m().graph().muteSwitches[1].name, "Stumm 2");
    m().removeMuteSwitch(first);
    // One switch is left, so the new one is number 1 + 1 = 2 and shares its name with the one that
    // stayed. Names are therefore not unique; the switches are told apart by their ids.
    const auto third = m().addMuteSwitch(std::nullopt);
    EXPECT_EQ(m().graph().muteSwitches[1].name, "Stumm 2") << "the count plus one";
    (void)third;

    m().setMuteSwitchMember(mic, second, true);
    m().setMuteSwitchMember(spk, second, true);
    // Mutes one of the two members by hand. The switch must then mute the rest as well, not flip
    // each card on its own.
    m().toggleNodeMute(mic);
    m().toggleMuteSwitch(second);
    EXPECT_TRUE(card(mic).muted);
    EXPECT_TRUE(card(spk).muted) << "partly muted counts as off";
    EXPECT_TRUE(m().engine().strips().at(spk)->muted());
    // Now all members are muted, so all are released, also the one that was muted by hand before.
    m().toggleMuteSwitch(second);
    EXPECT_FALSE(card(mic).muted);
    EXPECT_FALSE(card(spk).muted);
    EXPECT_FALSE(restarted());

    m().renameMuteSwitch(second, "  Chat ");
    // The name is kept as typed, spaces included. The switch is at index 0 since the first one was
    // removed.
    EXPECT_EQ(m().graph().muteSwitches[0].name, "  Chat ");
    m().deleteNode(mic);
    m().deleteNode(spk);
    const std::size_t before = rig.steps();
    m().toggleMuteSwitch(second);
    EXPECT_EQ(rig.steps(), before) << "a switch without members does nothing";
}

TEST_F(Controls, EffectTogglesAndTheStaleTargetFallsBack) {
    struct Step {
        EffectSet bits;
        EffectSet after;
    };
    // Starts with echo alone, so that the first step of the loop meets a set that is only partly
    // on.
    m().updateNode(fx, [](AudioNode& n) { n.processor = S::Effects{EffectSet::echo}; });
    const EffectSet both{EffectSet::echo, EffectSet::robot};
    // Each step starts from the result of the one before. Echo plus both bits gives both, since
    // one was missing; both again gives none; an empty set changes nothing.
    for (const Step& s : {Step{both, both}, Step{both, EffectSet()}, Step{EffectSet(), EffectSet()}}) {
        m().toggleEffect(s.bits, fx);
        EXPECT_EQ(m().effects(fx), s.after);
        EXPECT_EQ(m().engine().effectApplied().at(fx), s.after) << "pushed live";
    }
    // A card without effects has no set at all, which differs from an empty one, and toggling does
    // not give it one.
    EXPECT_FALSE(m().effects(mic));
    m().toggleEffect(EffectSet::echo, mic);
    EXPECT_FALSE(m().effects(mic));

    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& n : m().effectsNodes()) out.push_back(n.name);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "beta"})) << "case is ignored";
    // Selecting an effects card also makes it the target of the effects bar.
    m().selectNode(fx);
    EXPECT_EQ(m().effectsTarget(), fx);
    EXPECT_EQ(m().currentEffectsTarget(), fx);
    m().deleteNode(fx);
    EXPECT_EQ(m().effectsTarget(), fx) << "never cleared by the deletion";
    // The stored target is checked against the graph when it is asked for; with its card gone, the
    // effects card that is left takes over.
    EXPECT_EQ(m().currentEffectsTarget(), other);
}

// A card's bottom is its position plus 76, so 10 gives 86 and 100 gives 176. The two effects cards
// have no position here and add nothing.
TEST_F(Controls, BottomEdgesFollowCardsAndFrames) {
    m().setPositions({{mic, {0, 10}}, {spk, {0, 100}}});
    m().setSectionFrames({{ostrel::SectionID(), {{0, 0}, {240, 500}}}});
    auto cards = m().cardBottoms();
    // Sorted because the order of the edges is not part of what is tested.
    std::sort(cards.begin(), cards.end());
    EXPECT_EQ(cards, (std::vector<double>{86, 176}));
    EXPECT_EQ(m().sectionBottoms(), std::vector<double>{500});
}

}  // namespace
