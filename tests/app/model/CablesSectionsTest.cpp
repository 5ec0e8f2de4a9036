// Cables, sections and the two canvas drags: the pending cable with its
// target, port and loop preview, the feedback alert, cable volume, mute and
// colour, splice-target tracking during a card drag, deleting the selection,
// and moving and resizing sections with their cards.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/model/EngineReport.hpp"
#include "tests/app/model/EditingRig.hpp"

using namespace velorin;
using namespace velorin::test;
using ostrel::AudioNode;
using ostrel::Connection;
using ostrel::NodeDirection;
using ostrel::NodeID;
using ostrel::Point;
using S = ostrel::ProcessorSettings;

namespace {

// ---- the pending cable

class Pending : public ::testing::Test {
protected:
    // Cards are 200 wide and 76 high, so the source covers x 500 to 700 and y 400 to 476, and the
    // echo card x 900 to 1100 at the same height. The pointer positions in the tests are worked
    // out from these places.
    void SetUp() override {
        ostrel::AudioGraph g;
        src = add(g, processorCard("Quelle"));
        aec = add(g, processorCard("AEC", S::EchoCancellation{}));
        gain = add(g, processorCard("Gain", S::Gain{}));
        mic = add(g, deviceCard("Mikro", NodeDirection::input, "mic"));
        rig.open(documentWith(g, {{src, {500, 400}}, {aec, {900, 400}}, {gain, {900, 600}}, {mic, {500, 600}}}));
    }
    GraphModel& m() { return *rig.model; }
    EditingRig rig;
    NodeID src, aec, gain, mic;
};

// The catch area reaches 12 beyond the card's sides: 888 is 900 - 12 and still hits, while 1112 is
// 1100 + 12 and is already outside. On a card with two inputs the middle, 400 + 38 = 438, is the
// first height that belongs to port 1.
TEST_F(Pending, TargetAndPortFollowThePointer) {
    struct Case {
        const char* name;
        Point pointer;
        std::optional<NodeID> target;
        // Stays 0 when there is no target.
        std::int64_t port;
    };
    const std::vector<Case> cases{
        {"overTheSourceItself", {550, 420}, std::nullopt, 0},
        {"emptyCanvas", {700, 100}, std::nullopt, 0},
        {"twelveLeftOfTheCard", {888, 420}, aec, 0},
        {"twelveRightIsOutside", {1112, 420}, std::nullopt, 0},
        {"justAboveTheMiddle", {1000, 437.9}, aec, 0},
        {"middleOfADualCardIsPortOne", {1000, 438}, aec, 1},
        {"anyHeightOfAGainCardIsPortZero", {1000, 670}, gain, 0},
        {"anInputCardTakesNoCable", {600, 620}, std::nullopt, 0},
    };
    // The drag is not ended between the cases, so a miss that follows a hit also shows that the
    // earlier target is dropped.
    for (const Case& c : cases) {
        m().updatePendingCable(src, c.pointer);
        ASSERT_TRUE(m().pending()) << c.name;
        EXPECT_EQ(m().pending()->target, c.target) << c.name;
        EXPECT_EQ(m().pending()->targetPort, c.port) << c.name;
        // The point is kept as given, without snapping to the grid, so that the loose end stays
        // under the pointer.
        EXPECT_EQ(m().pending()->point, c.pointer) << c.name;
    }
}

TEST_F(Pending, EveryPointerChangeNotifiesAndReleaseClears) {
    QSignalSpy spy(&m(), &GraphModel::pendingChanged);
    m().updatePendingCable(src, {700, 100});
    // The same point a second time still notifies; the model does not compare it with the last
    // one.
    m().updatePendingCable(src, {700, 100});
    EXPECT_EQ(spy.count(), 2);
    const auto before = m().snapshot();
    m().commitPendingCable();
    EXPECT_FALSE(m().pending());
    EXPECT_EQ(m().snapshot(), before) << "released over empty canvas: nothing made";

    // A height of 460 is below the middle at 438, so the cable goes to port 1.
    m().updatePendingCable(src, {1000, 460});
    m().commitPendingCable();
    EXPECT_TRUE(m().graph().connections.count(Connection(src, aec, 1)));
    const std::size_t steps = rig.steps();
    // Connecting the same ends and port again must neither add a step nor be taken for a loop.
    m().connect(src, aec, 1);
    EXPECT_EQ(rig.steps(), steps) << "an existing cable changes nothing";
    EXPECT_FALSE(m().feedbackMessage());
}

TEST_F(Pending, LoopIsPreviewedAndRefusedWithTheCardNames) {
    m().connect(src, gain, 0);
    // The pointer lies on the source card. Since Quelle already feeds Gain, a cable from Gain back
    // to it would close a loop. The target is still reported, together with wouldFeedback, so the
    // preview can show what is about to be refused.
    m().updatePendingCable(gain, {550, 420});
    ASSERT_TRUE(m().pending());
    EXPECT_EQ(m().pending()->target, src);
    EXPECT_TRUE(m().pending()->wouldFeedback);
    const auto before = m().snapshot();
    m().commitPendingCable();
    EXPECT_EQ(m().snapshot(), before);
    ASSERT_TRUE(m().feedbackMessage());
    // The path starts and ends with the card the refused cable would have entered, and runs along
    // the cables that already exist.
    EXPECT_EQ(*m().feedbackMessage(),
              QString::fromUtf8("Rückkopplung: Quelle → Gain → Quelle\n\nDas Kabel wurde nicht gesetzt. In den "
                                "Einstellungen (Strg+,) kannst du die Prüfung ausschalten – das ist meist nicht "
                                "sinnvoll."));

    // With the check switched off, the very cable that was refused above is accepted.
    rig.settings->setFlag(AppSettings::Flag::allowFeedback, true);
    m().connect(gain, src, 0);
    EXPECT_TRUE(m().graph().connections.count(Connection(gain, src, 0)));
}

// A card name may itself contain %1. If names were filled in one after another, a later
// replacement would also hit the text of an earlier name, so the whole first line is compared
// here.
TEST_F(Pending, CardNamesInTheAlertAreNotReadAsPlaceholders) {
    m().updateNode(src, [](AudioNode& n) { n.name = "%1 %2"; });
    m().connect(src, gain, 0);
    // Refused through connect() directly, without a drag: the message does not depend on a pending
    // cable.
    m().connect(gain, src, 0);
    ASSERT_TRUE(m().feedbackMessage());
    EXPECT_TRUE(m().feedbackMessage()->startsWith(QString::fromUtf8("Rückkopplung: %1 %2 → Gain → %1 %2\n\n")));
}

// ---- cable volume, mute and colour

class Cables : public ::testing::Test {
protected:
    void SetUp() override {
        rig.device("mic", "Mikro", {1}, {});
        rig.device("spk", "Boxen", {}, {2});
        ostrel::AudioGraph g;
        mic = add(g, deviceCard("Mikro", NodeDirection::input, "mic"));
        spk = add(g, deviceCard("Boxen", NodeDirection::output, "spk"));
        g.connect(mic, spk, 0, false);
        rig.open(documentWith(g));
        rig.startEngine();
        // A fatal failure in SetUp keeps the test body from running. The tests look up this link
        // with at(), which would throw if the engine had not made it.
        ASSERT_TRUE(m().engine().links().count(cable()));
    }
    GraphModel& m() { return *rig.model; }
    // A key made of source, target and port. It carries no volume, mute or colour; those are read
    // through stored().
    Connection cable() const { return Connection(mic, spk, 0); }
    // Returns a copy of the cable as it is now, so it has to be called again after each edit. The
    // cable must exist, since the result of the search is dereferenced unchecked.
    const Connection stored() { return *m().graph().findConnection(cable()); }
    EditingRig rig;
    NodeID mic, spk;
};

TEST_F(Cables, VolumeSliderSavesOnceAfterTwentyStepsWithoutRestart) {
    const std::size_t steps = rig.steps();
    // With the file gone, its return proves that a save took place.
    rig.removeFile();
    // Twenty steps of 10 ms take 200 ms, and no save may fall into that time. The last value is
    // -19, and the whole drag counts as a single step.
    for (int i = 0; i < 20; ++i) {
        m().setCableGain(cable(), -i);
        rig.run(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(rig.fileExists());
    rig.run(std::chrono::milliseconds(400));
    EXPECT_TRUE(rig.fileExists());
    EXPECT_EQ(rig.steps(), steps + 1);
    EXPECT_EQ(stored().gainDB, -19);
    EXPECT_EQ(m().engine().links().at(cable())->gainDB(), -19.0f) << "each step reached the running link";
    // A restart would have put the starting text into the report by the end of this wait.
    rig.run(std::chrono::milliseconds(500));
    EXPECT_NE(m().engineReport(), EngineReport::startingText());
}

TEST_F(Cables, MuteAndColourSaveAtOnce) {
    const std::size_t steps = rig.steps();
    m().toggleCableMute(cable());
    EXPECT_TRUE(stored().muted);
    EXPECT_TRUE(m().engine().links().at(cable())->muted());
    m().setCableColor(cable(), 4);
    EXPECT_EQ(stored().colorIndex, 4);
    m().setCableColor(cable(), std::nullopt);
    EXPECT_FALSE(stored().colorIndex);
    // One step each for the mute, the colour and its removal: unlike the slider, these edits are
    // not gathered.
    EXPECT_EQ(rig.steps(), steps + 3);
}

// None of these cables is in the graph. Both functions judge a Connection by the cards at its ends
// alone.
TEST(CableList, EndpointCablesAndTheirOrder) {
    EditingRig rig;
    ostrel::AudioGraph g;
    const auto a = add(g, processorCard("a"));
    const auto b = add(g, processorCard("B"));
    const auto mixer = add(g, processorCard("Mischer"));
    const auto gain = add(g, processorCard("Gain", S::Gain{}));
    const auto out = add(g, deviceCard("Aus", NodeDirection::output, "spk"));
    GraphModel& m = rig.open(documentWith(g));
    EXPECT_TRUE(m.isEndpointCable(Connection(a, out)));
    EXPECT_TRUE(m.isEndpointCable(Connection(a, mixer)));
    EXPECT_FALSE(m.isEndpointCable(Connection(a, gain)));
    // A target that is not in the graph makes no endpoint cable, and the look-up must cope with
    // it.
    EXPECT_FALSE(m.isEndpointCable(Connection(a, NodeID())));
    EXPECT_TRUE(m.cableSortsBefore(Connection(a, out), Connection(a, mixer))) << "by target name";
    EXPECT_TRUE(m.cableSortsBefore(Connection(b, out), Connection(a, out))) << "then by source, upper case first";
    // Nothing sorts before itself; std::sort needs such a strict order.
    EXPECT_FALSE(m.cableSortsBefore(Connection(a, out), Connection(a, out)));
}

// ---- moving cards and the splice target

TEST(CardDrag, SpliceTargetIsTrackedOnlyForFreeProcessors) {
    EditingRig rig;
    ostrel::AudioGraph g;
    const auto a = add(g, processorCard("A"));
    const auto b = add(g, processorCard("B"));
    const auto card = add(g, processorCard("Gain", S::Gain{}));
    const auto wired = add(g, processorCard("Limiter", S::Limiter{}));
    g.connect(a, b, 0, false);
    g.connect(wired, a, 0, false);
    GraphModel& m = rig.open(documentWith(g, {{a, {600, 400}}, {b, {2600, 400}}, {card, {600, 800}},
                                              {wired, {500, 1000}}}));
    QSignalSpy spy(&m, &GraphModel::spliceTargetChanged);
    // The position snaps to the grid of 20: 1590 becomes 1600 and 395 becomes 400. The card then
    // lies across the cable from A to B, which runs level at y 430 from x 800 to 2600.
    m.moveNode(card, {1590, 395});
    EXPECT_EQ(m.positions().at(card), (Point{1600, 400}));
    EXPECT_EQ(m.spliceTarget(), Connection(a, b));
    m.moveNode(card, {1610, 405});
    EXPECT_EQ(spy.count(), 1) << "written only when it changes";

    // The same place as the free card, but this one already feeds A, so the target is cleared.
    m.moveNode(wired, {1600, 400});
    EXPECT_FALSE(m.spliceTarget()) << "a card with a cable never gets one";
    // Sets the splice target again, which finishMove() below acts on.
    m.moveNode(card, {1600, 400});
    m.setSelectedCable(Connection(a, b));
    const std::size_t steps = rig.steps();
    // The end of the drag replaces the cable from A to B by one into the card and one out of it. A
    // selection of the old cable would point at nothing, so it is cleared too.
    m.finishMove(card);
    EXPECT_FALSE(m.spliceTarget());
    EXPECT_FALSE(m.selectedCable()) << "the spliced cable is gone";
    EXPECT_TRUE(m.graph().connections.count(Connection(a, card, 0)));
    EXPECT_TRUE(m.graph().connections.count(Connection(card, b, 0)));
    EXPECT_GE(rig.steps(), steps + 1);
    // Negative coordinates are raised to 0, so no card can leave the canvas at the top or left.
    m.moveNode(card, {-50, -50});
    EXPECT_EQ(m.positions().at(card), (Point{0, 0}));
    m.moveNode(card, {std::nan(""), 10});
    EXPECT_EQ(m.positions().at(card), (Point{0, 0})) << "a position that cannot be saved is refused";
}

// ---- deleting and sections

class Sections : public ::testing::Test {
protected:
    void SetUp() override {
        ostrel::AudioGraph g;
        section = ostrel::GraphSection{ostrel::SectionID(), "Stimme", std::nullopt, std::nullopt};
        g.addSection(section);
        a = add(g, processorCard("A"));
        b = add(g, processorCard("B"));
        g.connect(a, b, 0, false);
        auto doc = documentWith(g, {{a, {20, 20}}, {b, {600, 20}}});
        // Card A at 20, 20 lies inside this frame and B at 600, 20 outside. Neither is given a
        // section by hand.
        doc.sectionFrames[section.id] = {{0, 0}, {400, 260}};
        rig.open(doc);
    }
    GraphModel& m() { return *rig.model; }
    EditingRig rig;
    ostrel::GraphSection section;
    NodeID a, b;
};

TEST_F(Sections, MoveTakesTheCardsAlongAndResizeKeepsTheMinimum) {
    // Membership has come from the card's place within the frame. Were it missing, the move below
    // would prove nothing, hence the fatal check.
    ASSERT_EQ(m().graph().nodes.at(a).sectionID, section.id);
    // The point is the new origin, not a distance: -15 is raised to 0 and 33 snaps to 40. The
    // cards follow the movement really made, 0 and 40, not the one asked for.
    m().moveSection(section.id, {-15, 33});
    EXPECT_EQ(m().sectionFrames().at(section.id).origin, (Point{0, 40}));
    EXPECT_EQ(m().positions().at(a), (Point{20, 60}));
    EXPECT_EQ(m().positions().at(b), (Point{600, 20})) << "not a member";
    QSignalSpy spy(&m(), &GraphModel::sectionFramesChanged);
    // Leads to 0, 40 once more, where the frame already is.
    m().moveSection(section.id, {-5, 35});
    EXPECT_EQ(spy.count(), 0) << "no movement, nothing written";
    // Each side is raised to its own minimum, 240 and 160. Resizing leaves the cards where they
    // are.
    m().resizeSection(section.id, {100, 100});
    EXPECT_EQ(m().sectionFrames().at(section.id).size, (ostrel::Size{240, 160}));
    EXPECT_EQ(m().positions().at(a), (Point{20, 60}));
    // The frame now starts at 0, 40 and is 240 wide. Its left and top edges belong to it and its
    // right edge does not, so a point on the border between two adjoining frames falls into one of
    // them.
    EXPECT_TRUE(m().sectionContains(*m().sectionFrames().find(section.id), {0, 40}));
    EXPECT_FALSE(m().sectionContains(*m().sectionFrames().find(section.id), {240, 100})) << "right edge is outside";
}

// Card, cable and section can be selected together. Each call deletes one of them and clears only
// that selection, so three calls are needed.
TEST_F(Sections, DeleteSelectionTakesCableThenCardThenSection) {
    m().selectNode(a);
    m().setSelectedCable(Connection(a, b));
    m().setSelectedSection(section.id);
    m().deleteSelection();
    EXPECT_TRUE(m().graph().connections.empty());
    EXPECT_FALSE(m().selectedCable());
    EXPECT_TRUE(m().graph().nodes.count(a));
    m().deleteSelection();
    EXPECT_FALSE(m().graph().nodes.count(a));
    EXPECT_FALSE(m().selection());
    m().deleteSelection();
    EXPECT_TRUE(m().graph().sections.empty());
    EXPECT_FALSE(m().selectedSection());
    EXPECT_FALSE(m().sectionFrames().count(section.id));
    // B was never selected and keeps its place, although its cable and the section are gone.
    EXPECT_TRUE(m().positions().count(b));
}

// Covers both directions: B is dragged into the frame and gets the section, A is dragged out and
// loses it.
TEST_F(Sections, CardDraggedInOrOutChangesItsSectionAtTheEndOfTheDrag) {
    m().moveNode(b, {100, 100});
    EXPECT_FALSE(m().graph().nodes.at(b).sectionID) << "only the end of the drag decides";
    m().finishMove(b);
    EXPECT_EQ(m().graph().nodes.at(b).sectionID, section.id);
    m().moveNode(a, {1000, 600});
    m().finishMove(a);
    EXPECT_FALSE(m().graph().nodes.at(a).sectionID);
}

TEST_F(Sections, EditsOfTheSectionAndItsDeletionKeepTheCards) {
    m().updateSection(section.id, [](ostrel::GraphSection& s) {
        s.name = "Chat";
        s.boundAppBundleID = "org.example.chat";
    });
    EXPECT_EQ(m().graph().sections.at(section.id).boundAppBundleID, "org.example.chat");
    // Deleting a section only releases its cards; they stay in the graph and at their places.
    m().deleteSection(section.id);
    EXPECT_FALSE(m().graph().nodes.at(a).sectionID);
    EXPECT_EQ(m().positions().at(a), (Point{20, 20}));
}

}  // namespace
