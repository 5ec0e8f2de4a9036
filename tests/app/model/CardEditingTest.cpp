// Card editing on the rig: adding by click and drop, splicing and its
// refusal, the generic edit with the cables it drops, devices with
// swap-for-all, fallbacks, processor changes on the live and the rebuild
// path, copies, duplicates and deletion.
#include <gtest/gtest.h>

#include "app/model/EngineReport.hpp"
#include "tests/app/model/EditingRig.hpp"

using namespace velorin;
using namespace velorin::test;
using ostrel::AudioNode;
using ostrel::Connection;
using ostrel::NodeDirection;
using ostrel::NodeID;
using ostrel::NodeKind;
using ostrel::Point;
using S = ostrel::ProcessorSettings;

namespace {

// A position as it was placed, before the origin shift moved everything.
Point placed(const GraphModel& m, const NodeID& id) {
    // at() throws when the card has no position, so a missing entry fails the test loudly instead
    // of comparing some default point with the expected corner.
    Point p = m.positions().at(id);
    // The model stores positions after the shift, so taking the delta off again gives the corner
    // the edit chose. With a delta of (100, 50), a card stored at (160, 150) was placed at (60,
    // 100).
    if (m.scrollShift()) p = {p.x - m.scrollShift()->delta.width, p.y - m.scrollShift()->delta.height};
    return p;
}

// ---- adding from the palette

struct AddCase {
    // Becomes the test's suffix through the lambda at the end of the instantiation, so it has to
    // be unique among the cases and hold no spaces.
    const char* name;
    const char* item;
    // Where the palette item is dropped. Without a value the item was clicked, and the model picks
    // the spot itself.
    std::optional<Point> point;
    bool snap;
    bool defaultOutput;  // the system has a default output named "Boxen"
    // Expected upper left corner in the coordinates before the origin shift, not the pointer
    // position: a drop at (300, 200) without snapping puts the corner at (200, 162), so the
    // pointer sits 100 right of and 38 below it.
    Point corner;
    const char* cardName;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name on failure. Without
// it the parameter would show up as a dump of raw bytes.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

// Carries no state of its own: the test body builds a new rig for each case, so neither cards nor
// undo steps leak from one case to the next.
class AddItem : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddItem, PlacesNamesAndSelectsTheNewCard) {
    const auto& c = GetParam();
    EditingRig rig;
    const auto speakers = rig.device("spk", "Boxen", {}, {2});
    // The device named Boxen exists in every case and just its role varies. Passing 0 leaves the
    // system without a default output, so a card that takes the name Boxen must have asked for the
    // default and not simply picked a device it found.
    rig.sys->setDefaultOutputDevice(c.defaultOutput ? speakers : 0);
    GraphModel& m = rig.open();
    m.setSnapToGrid(c.snap);
    m.addItem(item(c.item), c.point);
    // Stops here when the count is wrong, because the next line dereferences begin(), which is not
    // allowed on an empty map.
    ASSERT_EQ(m.graph().nodes.size(), 1u);
    const AudioNode& card = m.graph().nodes.begin()->second;
    EXPECT_EQ(placed(m, card.id), c.corner);
    EXPECT_EQ(card.name, c.cardName);
    EXPECT_EQ(m.selection(), card.id);
    EXPECT_TRUE(card.inputLimiter);
    EXPECT_EQ(card.gainDB, 0);
    // A device is expected for a speaker card with a default output present and for nothing else.
    // An effect card must stay without one, and so must a speaker card when there is no default.
    EXPECT_EQ(card.deviceUID.has_value(), std::string(c.item) == "out.speakers" && c.defaultOutput);
    EXPECT_EQ(rig.steps(), 1u) << "one edit, one undo step";
}

// The drop corners follow from the offset (100, 38). Pointer (300, 200) gives (200, 162), which
// snaps to (200, 160). Pointer (50, 10) would give (-50, -28) and is held at (0, 0). For clicks,
// the unsnapped corner (60, 90) becomes (60, 100) with snapping on.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddItem,
    ::testing::Values(AddCase{"dropSnapped", "fx.gain", Point{300, 200}, true, false, {200, 160}, "Gain"},
                      AddCase{"dropUnsnapped", "fx.gain", Point{300, 200}, false, false, {200, 162}, "Gain"},
                      AddCase{"dropClamped", "fx.gain", Point{50, 10}, true, false, {0, 0}, "Gain"},
                      AddCase{"clickStaircase", "fx.limiter", std::nullopt, true, false, {60, 100}, "Limiter"},
                      AddCase{"outputTakesDefaultName", "out.speakers", std::nullopt, false, true, {60, 90}, "Boxen"},
                      AddCase{"outputWithoutDefault", "out.speakers", std::nullopt, false, false, {60, 90},
                              "Kopfhörer"}),
    [](const auto& p) { return std::string(p.param.name); });

// Sections group cards on the canvas and carry no audio, so adding one must leave the running
// engine's report untouched. The report text is taken before the first edit and compared after the
// last.
TEST(AddSection, ByClickAndByDropNeverRestart) {
    EditingRig rig;
    rig.device("spk", "Boxen", {}, {2});
    GraphModel& m = rig.open();
    rig.startEngine();
    const std::string before = m.engineReport().toStdString();
    m.addItem(item("section"), std::nullopt);
    ASSERT_EQ(m.sectionFrames().size(), 1u);
    const auto first = m.sectionFrames().begin();
    EXPECT_EQ(first->second, (ostrel::Rect{{60, 40}, {400, 260}}));
    EXPECT_EQ(m.graph().sections.at(first->first).name, "Neuer Abschnitt");
    EXPECT_EQ(m.selectedSection(), first->first);
    ASSERT_TRUE(m.revealRequest());
    // The area to scroll into view is the new frame with a margin of 40 on each side: 60 - 40 = 20
    // and 40 - 40 = 0 for the corner, 400 + 80 = 480 and 260 + 80 = 340 for the size.
    EXPECT_EQ(m.revealRequest()->rect, (ostrel::Rect{{20, 0}, {480, 340}}));

    m.addItem(item("section"), Point{100, 50});
    bool dropped = false;
    // The frames are keyed by section ID, which says nothing about the order of adding, so the
    // dropped one is searched by its rectangle instead of being taken from the end of the map.
    for (const auto& [id, frame] : m.sectionFrames()) dropped = dropped || frame == ostrel::Rect{{0, 0}, {400, 260}};
    EXPECT_TRUE(dropped);
    rig.run(std::chrono::seconds(1));
    EXPECT_EQ(m.engineReport().toStdString(), before) << "no restart was scheduled";
}

// ---- splicing

class Splice : public ::testing::Test {
protected:
    // Builds a patch with one cable from a to b, the cards 2000 apart so that a card fits between
    // them. The cable gets a volume, a mute state and a colour that differ from a new cable's, so
    // a splice that removed and recreated it would be noticed.
    void SetUp() override {
        ostrel::AudioGraph g;
        a = add(g, processorCard("A"));
        b = add(g, processorCard("B"));
        g.connect(a, b, 0, false);
        g.updateConnection(Connection(a, b), [](Connection& c) {
            c.gainDB = -12;
            c.muted = true;
            c.colorIndex = 3;
        });
        rig.open(documentWith(g, {{a, {600, 400}}, {b, {2600, 400}}}));
    }
    GraphModel& m() { return *rig.model; }
    EditingRig rig;
    NodeID a, b;
};

// Uses a suite name of its own because GoogleTest does not allow TEST and TEST_F in one suite, and
// Splice is already a fixture.
TEST(SpliceOnDrop, DroppedProcessorIsSplicedAndMovedBetweenFarNeighbours) {
    struct Drop {
        Point point;
        Point corner;
    };
    // Both drops must end at the same place. The first lands there by itself: 1700 - 100 = 1600
    // and 440 - 38 = 402, snapped to 400. The second would put the corner at x = 800 and is moved
    // to the middle between the neighbours, (600 + 2600) / 2 = 1600.
    for (const Drop& drop : {Drop{{1700, 440}, {1600, 400}}, Drop{{900, 440}, {1600, 400}}}) {
        EditingRig rig;
        ostrel::AudioGraph g;
        const auto a = add(g, processorCard("A"));
        const auto b = add(g, processorCard("B"));
        g.connect(a, b, 0, false);
        GraphModel& m = rig.open(documentWith(g, {{a, {600, 400}}, {b, {2600, 400}}}));
        const auto before = cardIDs(m);
        m.addItem(item("fx.gain"), drop.point);
        const NodeID card = newCard(m, before);
        // Comparing the whole set also proves that the direct cable from a to b is gone. Checking
        // for the two new cables alone would miss a signal that still bypasses the card.
        EXPECT_EQ(m.graph().connections, (std::set<Connection>{Connection(a, card, 0), Connection(card, b, 0)}));
        EXPECT_EQ(m.positions().at(card), drop.corner);
        EXPECT_EQ(rig.steps(), 2u) << "saved once for the card, once for the splice";
        EXPECT_FALSE(m.spliceTarget());
    }
}

TEST(SpliceOnDrop, OntoTheSecondInputOfAnEchoCancellerUsesPortOne) {
    EditingRig rig;
    ostrel::AudioGraph g;
    const auto src = add(g, processorCard("Quelle"));
    const auto aec = add(g, processorCard("AEC", S::EchoCancellation{}));
    g.connect(src, aec, 1, false);
    GraphModel& m = rig.open(documentWith(g, {{src, {600, 400}}, {aec, {1200, 400}}}));
    const auto before = cardIDs(m);
    // The output anchor is where the cable leaves its source card, so dropping there hits the
    // cable without the test having to know how its curve runs.
    m.addItem(item("fx.gain"), m.outputAnchor(src));
    const NodeID card = newCard(m, before);
    // The second half of the split cable has to keep the input port of the cable it replaces.
    // Falling back to port 0 would feed the signal into the canceller's other input.
    EXPECT_TRUE(m.graph().connections.count(Connection(card, aec, 1)));
}

// Calls splice() directly instead of dropping a card, so the refusal is tested apart from placing
// and hit testing.
TEST_F(Splice, RefusedSpliceLeavesThePatchByteIdentical) {
    // b already leads back to a: a card between a and b would close a loop.
    m().updateGraph([&](ostrel::AudioGraph& g) { g.connect(b, a, 0, true); });
    const auto card = processorCard("Gain", S::Gain{});
    m().updateGraph([&](ostrel::AudioGraph& g) { g.addNode(card); });
    // Saving first writes out the two preparing edits. The snapshot and the step count taken next
    // are then a settled baseline, and any later difference comes from splice() alone.
    m().save();
    const auto bytes = m().snapshot();
    const std::size_t steps = rig.steps();
    m().splice(card.id, Connection(a, b));
    EXPECT_EQ(m().snapshot(), bytes) << "the cable keeps its volume, mute state and colour";
    const auto cable = m().graph().findConnection(Connection(a, b));
    ASSERT_TRUE(cable);
    // The lookup finds the cable by its ends although it is muted and at -12 dB, so finding it
    // proves nothing about its settings. These are compared separately here.
    EXPECT_TRUE(cable->sameAttributes(Connection(a, b, 0, -12, true, 3)));
    EXPECT_EQ(rig.steps(), steps) << "nothing saved";
}

// Three additions that must leave the cable whole: a processor at an invalid point, a card that is
// no processor dropped at the cable's height, and a processor that was clicked and so has no drop
// point to hit a cable with.
TEST_F(Splice, NeitherNonProcessorsNorClickedProcessorsAreSpliced) {
    const auto before = cardIDs(m());
    m().addItem(item("fx.gain"), Point{std::nan(""), 440});
    EXPECT_EQ(cardIDs(m()), before) << "a drop point that is no number adds nothing";
    m().addItem(item("out.mic"), Point{1700, 440});
    m().addItem(item("fx.gain"), std::nullopt);
    EXPECT_EQ(m().graph().connections.size(), 1u);
    // Without this check the unchanged cable count would also hold if the last two calls had added
    // nothing at all.
    EXPECT_GT(cardIDs(m()).size(), before.size());
}

// ---- the generic edit

TEST(UpdateNode, DirectionAndKindChangesDropTheCablesTheCardNoLongerTakes) {
    // The canceller is fed on both ports and Mix is both a target and a source, so each change
    // below has one cable to drop. The cable on port 0 has to survive the first change.
    EditingRig rig;
    ostrel::AudioGraph g;
    const auto src = add(g, processorCard("Quelle"));
    const auto aec = add(g, processorCard("AEC", S::EchoCancellation{}));
    const auto hw = add(g, processorCard("Mix"));
    g.connect(src, aec, 0, false);
    g.connect(hw, aec, 1, false);
    g.connect(src, hw, 0, false);
    GraphModel& m = rig.open(documentWith(g));

    m.selectNode(aec);
    // Selecting the cable that is about to go checks that the edit also clears the selection.
    // Otherwise it would name a cable the graph no longer holds.
    m.setSelectedCable(Connection(hw, aec, 1));
    m.updateNode(aec, [](AudioNode& n) { n.processor = S::Gain{}; });
    EXPECT_FALSE(m.graph().connections.count(Connection(hw, aec, 1))) << "a gain card has one input";
    EXPECT_TRUE(m.graph().connections.count(Connection(src, aec, 0)));
    EXPECT_FALSE(m.selectedCable()) << "the removed cable is no longer selected";

    // A card turned into an input is a source and takes no incoming cable, so the one from Quelle
    // has to go although neither of its ends was removed.
    m.updateNode(hw, [](AudioNode& n) { n.direction = NodeDirection::input; });
    EXPECT_FALSE(m.graph().connections.count(Connection(src, hw, 0)));
}

TEST(UpdateNode, RenamingAnOwnVirtualChannelReannouncesIt) {
    EditingRig rig;
    ostrel::AudioGraph g;
    const auto channel = add(g, virtualCard("Musik", NodeDirection::input));
    const auto mic = add(g, deviceCard("Mikro", NodeDirection::input, "mic"));
    GraphModel& m = rig.open(documentWith(g));
    m.updateNode(channel, [](AudioNode& n) { n.name = "Spiel"; });
    m.updateNode(mic, [](AudioNode& n) { n.name = "Headset"; });
    // Two cards were renamed but one command is expected: the microphone belongs to the system,
    // and its card name is no business of the driver. The count is asserted because the next lines
    // index the first command.
    ASSERT_EQ(rig.driverCommands().size(), 1u);
    // The uid is built from the card's ID and not from its name, so a rename addresses the same
    // channel again with new properties.
    EXPECT_EQ(rig.driverCommands()[0], std::make_pair(std::string("create"), "cable-" + channel.raw.text()));
    EXPECT_EQ(rig.sys->receivedCommands()[0].at("name"), hal::CommandValue(std::string("Spiel")));
    EXPECT_EQ(rig.sys->receivedCommands()[0].at("channels"), hal::CommandValue(std::int64_t(2)));
}

// ---- devices

class Devices : public ::testing::Test {
protected:
    // Three input cards and one output card share device x. That lets the tests catch both ways a
    // swap can go wrong: leaving out a card on the same side, or reaching over to the other side.
    void SetUp() override {
        rig.device("x", "Gerät X", {2}, {});
        rig.device("y", "Gerät Y", {2}, {});
        ostrel::AudioGraph g;
        for (const char* name : {"In 1", "In 2", "In 3"}) inputs.push_back(add(g, deviceCard(name, NodeDirection::input, "x")));
        output = add(g, deviceCard("Aus", NodeDirection::output, "x"));
        rig.open(documentWith(g));
    }
    GraphModel& m() { return *rig.model; }
    EditingRig rig;
    std::vector<NodeID> inputs;
    NodeID output;
};

TEST_F(Devices, SwapForAllMovesEveryCardOfTheSideAsOneEdit) {
    EXPECT_TRUE(m().isDeviceShared(inputs[0]));
    rig.startEngine();
    const std::size_t steps = rig.steps();
    // Chooses the device on the middle card, so the cards before and after it can change only
    // through swap-for-all, which is on unless a test turns it off.
    m().setDevice(inputs[1], "y");
    for (const auto& id : inputs) {
        EXPECT_EQ(m().graph().nodes.at(id).deviceUID, "y");
        EXPECT_EQ(m().graph().nodes.at(id).name, "Gerät Y");
    }
    EXPECT_EQ(m().graph().nodes.at(output).deviceUID, "x") << "the other side stays";
    EXPECT_EQ(rig.steps(), steps + 1) << "one undo step for the whole choice";
    // A single undo has to bring back all three cards. If each card had been saved by itself, this
    // would restore just the last one.
    rig.undo.undo();
    for (const auto& id : inputs) EXPECT_EQ(m().graph().nodes.at(id).deviceUID, "x");
}

// Clearing follows swap-for-all just as choosing does: one call empties all three input cards, and
// each keeps a reference to what it had.
TEST_F(Devices, ClearingRemembersTheLastDevice) {
    m().setDevice(inputs[0], std::nullopt);
    for (const auto& id : inputs) {
        const AudioNode& n = m().graph().nodes.at(id);
        EXPECT_FALSE(n.deviceUID);
        ASSERT_TRUE(n.lastDevice);
        // The remembered name is the device's own, Gerät X, and not the card's earlier name such
        // as In 1.
        EXPECT_EQ(*n.lastDevice, (ostrel::DeviceRef{"x", "Gerät X"}));
    }
    m().setSwapDeviceForAll(false);
    m().setDevice(inputs[0], "y");
    // Choosing a device again ends the memory of the old one, so a card never holds a current and
    // a last device at once here.
    EXPECT_FALSE(m().graph().nodes.at(inputs[0]).lastDevice);
    EXPECT_FALSE(m().graph().nodes.at(inputs[1]).deviceUID) << "without swap-for-all only the card changes";
}

// The list functions are static and work on a bare node, so no rig or model is needed. The list
// goes from [a, b] to [b, a] by the move and to [a] by the final removal.
TEST(FallbackDevices, AddRemoveAndMoveKeepTheListSound) {
    AudioNode n = deviceCard("Mikro", NodeDirection::input, "mic");
    GraphModel::addFallbackDevice(n, {"a", "A"});
    GraphModel::addFallbackDevice(n, {"b", "B"});
    // The same uid under another name is ignored, not merged: the last check of this test still
    // finds the entry with its first name, A.
    GraphModel::addFallbackDevice(n, {"a", "anders"});
    ASSERT_EQ(n.fallbackDevices.size(), 2u) << "one entry per uid";
    GraphModel::moveFallbackDevice(n, 0, 1);
    EXPECT_EQ(n.fallbackDevices[0].uid, "b");
    GraphModel::moveFallbackDevice(n, 1, 1);
    GraphModel::moveFallbackDevice(n, -1, 1);
    EXPECT_EQ(n.fallbackDevices[0].uid, "b") << "moves outside the list do nothing";
    // Index 2 is one past the end of a list of two and -1 lies before it. Both calls must leave
    // the list alone instead of touching the nearest entry.
    GraphModel::removeFallbackDevice(n, 2);
    GraphModel::removeFallbackDevice(n, -1);
    EXPECT_EQ(n.fallbackDevices.size(), 2u);
    GraphModel::removeFallbackDevice(n, 0);
    EXPECT_EQ(n.fallbackDevices, (std::vector<ostrel::DeviceRef>{{"a", "A"}}));
}

// ---- processor settings on the running engine

class Processor : public ::testing::Test {
protected:
    // One chain from microphone to speakers with a limiter and an echo canceller in between. The
    // limiter can be tuned while the engine runs, the canceller cannot, so both ways of applying a
    // setting are within reach.
    void SetUp() override {
        rig.device("mic", "Mikro", {1}, {});
        rig.device("spk", "Boxen", {}, {2});
        ostrel::AudioGraph g;
        mic = add(g, deviceCard("Mikro", NodeDirection::input, "mic"));
        limiter = add(g, processorCard("Limiter", S::Limiter{}));
        aec = add(g, processorCard("AEC", S::EchoCancellation{}));
        spk = add(g, deviceCard("Boxen", NodeDirection::output, "spk"));
        g.connect(mic, limiter, 0, false);
        g.connect(limiter, aec, 0, false);
        g.connect(aec, spk, 0, false);
        rig.open(documentWith(g));
    }
    GraphModel& m() { return *rig.model; }
    // Takes the addresses purely as identities to compare before and after. They are not
    // dereferenced, and the map keeps no endpoint alive.
    std::map<NodeID, const void*> endpoints() {
        std::map<NodeID, const void*> out;
        for (const auto& [id, ref] : m().engine().endpoints()) out[id] = ref.get();
        return out;
    }
    EditingRig rig;
    NodeID mic, limiter, aec, spk;
};

TEST_F(Processor, SameKindWhileRunningIsLiveAndKeepsTheEndpoints) {
    rig.startEngine();
    ASSERT_TRUE(m().engine().isRunning());
    const auto running = endpoints();
    const std::size_t steps = rig.steps();
    for (int i = 0; i < 10; ++i) {
        // Steps come 100 ms apart, which is shorter than the save delay, so each one pushes the
        // save back. The values run from -1 to -10, the last from i = 9.
        m().setProcessor(limiter, S::Limiter{-1.0 - i, 80});
        rig.run(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(rig.steps(), steps) << "still dragging";
    rig.run(std::chrono::milliseconds(400));
    EXPECT_EQ(rig.steps(), steps + 1) << "the drag is one undo step";
    // Two seconds are more than the 900 ms in which a change of kind restarts the engine in the
    // next test, so a wrongly scheduled restart would have replaced the endpoints by now.
    rig.run(std::chrono::seconds(2));
    EXPECT_EQ(endpoints(), running) << "no restart rebuilt the endpoints";
    EXPECT_EQ(m().engine().liveParamsKind().at(limiter), S(S::Limiter{-10, 80}));
}

// Live values are written into cells laid out for the running kind. A new kind therefore has to
// wait for the rebuild, and the engine keeps reporting the limiter until then.
TEST_F(Processor, KindChangeTakesTheRebuildPathEvenWhileRunning) {
    rig.startEngine();
    m().setProcessor(limiter, S::Compressor{});
    EXPECT_EQ(m().engine().liveParamsKind().at(limiter).kind(), S::Kind::limiter)
        << "the engine's limiter cells were not handed compressor values";
    // Two delays follow each other: by 500 ms the edit is saved and the restart announced, and 400
    // ms later the rebuilt engine holds the compressor.
    rig.run(std::chrono::milliseconds(500));
    EXPECT_EQ(m().engineReport(), EngineReport::startingText()) << "the change restarts the engine";
    rig.run(std::chrono::milliseconds(400));
    EXPECT_EQ(m().engine().liveParamsKind().at(limiter).kind(), S::Kind::compressor);
}

TEST_F(Processor, StoppedOrNotLiveTunableSavesOnceAfterTheDrag) {
    struct Case {
        bool running;
        NodeID card;
        S settings;
    };
    rig.startEngine();
    // The running case has to come first, because the second one stops the engine and nothing
    // starts it again.
    for (const Case& c : {Case{true, aec, S::EchoCancellation{0.2}}, Case{false, limiter, S::Limiter{-3, 80}}}) {
        if (!c.running) m().stop();
        // Lets saves and restarts left over from starting, stopping or the previous case finish. A
        // late one would otherwise recreate the file or add a step after the baseline was taken.
        rig.run(std::chrono::seconds(2));
        const std::size_t steps = rig.steps();
        // With the file gone, its reappearance shows a write without any need to compare contents
        // or timestamps.
        rig.removeFile();
        // No time passes between the five calls, so the delayed save cannot fire in between. They
        // must merge into the one write seen 400 ms later.
        for (int i = 0; i < 5; ++i) m().setProcessor(c.card, c.settings);
        EXPECT_FALSE(rig.fileExists()) << "no write per step of the drag";
        rig.run(std::chrono::milliseconds(400));
        EXPECT_TRUE(rig.fileExists());
        EXPECT_EQ(rig.steps(), steps + 1);
        EXPECT_EQ(m().graph().nodes.at(c.card).processor, c.settings);
    }
}

TEST_F(Processor, MixerRemovesTheSettingsAndNonFiniteValuesAreRefused) {
    m().setProcessor(limiter, std::nullopt);
    EXPECT_FALSE(m().graph().nodes.at(limiter).processor);
    m().setProcessor(aec, S::EchoCancellation{std::nan("")});
    // Comparing with the default settings proves the refusal, since NaN equals nothing, itself
    // included.
    EXPECT_EQ(m().graph().nodes.at(aec).processor, S(S::EchoCancellation{}));
}

// ---- copies and deletion

TEST(Copies, CopyAsInputAndDuplicate) {
    EditingRig rig;
    ostrel::AudioGraph g;
    const auto mic = add(g, deviceCard("Mikrofon", NodeDirection::input, "mic"));
    const auto channel = add(g, virtualCard("Musik", NodeDirection::input));
    const auto out = add(g, deviceCard("Boxen", NodeDirection::output, "spk"));
    GraphModel& m = rig.open(documentWith(g, {{mic, {600, 400}}, {channel, {900, 400}}, {out, {1200, 400}}}));

    EXPECT_TRUE(GraphModel::canCopyAsInput(m.graph().nodes.at(mic)));
    EXPECT_FALSE(GraphModel::canCopyAsInput(m.graph().nodes.at(out)));
    // Taken again before each copy, because newCard() returns the first card not in this set and
    // would otherwise find an earlier copy.
    auto before = cardIDs(m);
    m.copyAsInput(mic);
    const NodeID copy = newCard(m, before);
    const AudioNode& c = m.graph().nodes.at(copy);
    EXPECT_EQ(c.name, "Kopie von Mikrofon");
    EXPECT_EQ(c.direction, NodeDirection::input);
    EXPECT_EQ(c.deviceUID, "mic");
    EXPECT_EQ(m.positions().at(copy), (Point{640, 520}));
    EXPECT_EQ(m.selection(), copy);

    before = cardIDs(m);
    m.copyAsInput(channel);
    // The copy of a virtual channel is a card that points at the original's channel by uid. It
    // does not announce a channel of its own.
    EXPECT_EQ(m.graph().nodes.at(newCard(m, before)).deviceUID, "cable-" + channel.raw.text());
    before = cardIDs(m);
    m.copyAsInput(out);
    EXPECT_EQ(cardIDs(m), before) << "an output card is not copied";

    // A name that already ends in a number shows that duplicating appends another 2 instead of
    // counting up to Mikrofon 3.
    m.updateNode(mic, [](AudioNode& n) { n.name = "Mikrofon 2"; });
    before = cardIDs(m);
    m.duplicateNode(mic);
    const NodeID dup = newCard(m, before);
    EXPECT_EQ(m.graph().nodes.at(dup).name, "Mikrofon 2 2");
    // The offset gives (630, 506). On the grid of 20 the x value lies halfway and goes up to 640,
    // while 506 goes down to 500.
    EXPECT_EQ(m.positions().at(dup), (Point{640, 500})) << "(600, 400) + (30, 106), snapped";
}

TEST(Copies, DuplicateSectionCopiesMembersAndInnerCablesOnly) {
    EditingRig rig;
    ostrel::AudioGraph g;
    const ostrel::GraphSection section{ostrel::SectionID(), "Stimme", std::nullopt, 2};
    g.addSection(section);
    const auto a = add(g, processorCard("A"));
    const auto b = add(g, processorCard("B"));
    const auto outside = add(g, processorCard("C"));
    g.connect(a, b, 0, false);
    g.connect(b, outside, 0, false);
    auto doc = documentWith(g, {{a, {520, 340}}, {b, {760, 340}}, {outside, {1400, 340}}});
    // The frame spans x from 500 to 1000 and y from 320 to 580, so a and b lie inside while the
    // card at x = 1400 stays out.
    doc.sectionFrames[section.id] = {{500, 320}, {500, 260}};
    GraphModel& m = rig.open(doc);
    // No card was given a section when it was added. Membership comes from the positions while the
    // document is opened, and the copy below depends on it.
    ASSERT_EQ(m.graph().nodes.at(a).sectionID, section.id);

    m.duplicateSection(section.id);
    ASSERT_EQ(m.graph().sections.size(), 2u);
    const auto copy = *m.selectedSection();
    EXPECT_EQ(m.graph().sections.at(copy).name, "Stimme 2");
    EXPECT_FALSE(m.graph().sections.at(copy).colorIndex);
    // The copy goes right below the original with a gap of 40: 320 + 260 + 40 = 620. Its cards
    // move by the same 300, from y = 340 to 640.
    EXPECT_EQ(m.sectionFrames().at(copy), (ostrel::Rect{{500, 620}, {500, 260}}));
    std::vector<NodeID> members;
    for (const auto& [id, n] : m.graph().nodes)
        if (n.sectionID == copy) members.push_back(id);
    ASSERT_EQ(members.size(), 2u);
    // Two original cables plus one copy. A copied b→c would make four and connect the new section
    // to a card outside it.
    EXPECT_EQ(m.graph().connections.size(), 3u) << "a→b copied, b→c not";
    for (const auto& id : members) EXPECT_EQ(m.positions().at(id).y, 640);
}

TEST(Delete, VirtualChannelIsRemovedFromTheDriverFirstAndEverythingPointingAtItGoes) {
    EditingRig rig;
    ostrel::AudioGraph g;
    const auto channel = add(g, virtualCard("Musik", NodeDirection::input));
    const auto spk = add(g, deviceCard("Boxen", NodeDirection::output, "spk"));
    g.connect(channel, spk, 0, false);
    auto doc = documentWith(g, {{channel, {600, 400}}});
    // The channel appears twice in the layout, so removing just the first match would leave an ID
    // that no longer has a card.
    doc.mixerLayouts.push_back({ostrel::UUID::random(), "L", {channel, spk, channel}, false});
    GraphModel& m = rig.open(doc);
    m.selectNode(channel);
    m.setSelectedCable(Connection(channel, spk));
    std::optional<std::size_t> commandsWhenTheCardWent;
    QObject::connect(&m, &GraphModel::graphChanged, [&] {
        // Records the first notification in which the card is missing and ignores later ones. If
        // the card never went, the value stays empty and the comparison with 1 fails too.
        if (!commandsWhenTheCardWent && !m.graph().nodes.count(channel))
            commandsWhenTheCardWent = rig.driverCommands().size();
    });

    m.deleteNode(channel);
    EXPECT_EQ(commandsWhenTheCardWent, 1u) << "the driver heard of it before the card left the patch";
    EXPECT_EQ(rig.driverCommands(), (std::vector<std::pair<std::string, std::string>>{
                                        {"remove", "cable-" + channel.raw.text()}}));
    EXPECT_FALSE(m.graph().nodes.count(channel));
    EXPECT_TRUE(m.graph().connections.empty());
    EXPECT_FALSE(m.positions().count(channel));
    EXPECT_EQ(m.mixerLayouts()[0].nodeIDs, std::vector<NodeID>{spk});
    EXPECT_FALSE(m.selection());
    EXPECT_FALSE(m.selectedCable()) << "the cable went with the card";
}

}  // namespace
