// Graph operations: connect checks in their order, feedback search over loop
// keys, activity, duplication and mute switches.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <random>

#include "Ostrel/model/AudioGraph.hpp"
#include "tests/Ostrel/model/ModelTestSupport.hpp"

namespace ostrel {
namespace {

using namespace ostrel::testing;
using PS = ProcessorSettings;
using EK = GraphError::Kind;

constexpr auto hw = NodeKind::hardwareDevice;
constexpr auto vc = NodeKind::virtualChannel;
constexpr auto proc = NodeKind::processor;
constexpr auto in = NodeDirection::input;
constexpr auto out = NodeDirection::output;
constexpr auto both = NodeDirection::both;

// Turns the outcome of connect into a value, so that a table row can compare it: the caught
// GraphError, or nullopt when the cable was accepted. In the accepted case the graph has really
// changed, so later calls on the same graph see the new cable. Other exception types pass through
// and fail the test.
std::optional<GraphError> connectError(AudioGraph& g, std::uint8_t from, std::uint8_t to, std::int64_t port = 0,
                                       bool allowFeedback = false) {
    try {
        g.connect(nid(from), nid(to), port, allowFeedback);
    } catch (const GraphError& e) {
        return e;
    }
    return std::nullopt;
}

// The cast to uint8_t limits card numbers to 0 to 255; a larger one would wrap round to another
// card.
std::vector<NodeID> ids(std::initializer_list<int> numbers) {
    std::vector<NodeID> v;
    for (int n : numbers) v.push_back(nid(static_cast<std::uint8_t>(n)));
    return v;
}

// 1 microphone, 2 speakers, 3 gain, 4 echo canceller, 5 ducking, 6 plain
// mixer; cables 1→3 and 3→6. Ids 98 and 99 are not in the graph.
AudioGraph connectFixture() {
    AudioGraph g;
    g.addNode(card(1, hw, in, std::nullopt, "mic"));
    g.addNode(card(2, hw, out, std::nullopt, "spk"));
    g.addNode(card(3, proc, both, PS(PS::Gain{0})));
    g.addNode(card(4, proc, both, PS::defaultEchoCancellation()));
    g.addNode(card(5, proc, both, PS::defaultDucking()));
    g.addNode(card(6, proc, both));
    // These two cables go through connect itself, so the fixture already needs a working accept
    // path: a GraphError here would escape into whichever test asked for the graph.
    g.connect(nid(1), nid(3), 0, false);
    g.connect(nid(3), nid(6), 0, false);
    return g;
}

// Rows that break two rules at once show which check wins. 98→99 reports 98, so the source is
// looked up first. 2→99 reports 99 although card 2 is an output card and no source, so existence
// comes before direction. 2→3 at port 5 reports the direction, not the port.
TEST(Connect, ChecksInTheirFixedOrder) {
    struct Case {
        const char* name;
        int from, to;
        std::int64_t port;
        bool allowFeedback;
        std::optional<GraphError> expected;  // none: the cable is stored
    };
    // An expected loop lists the route from the refused cable's target back to its source, then
    // the target again. For 6→3 the stored cable 3→6 gives the path 3, 6, and adding the target
    // makes 3, 6, 3. A self-loop 3→3 has the one-card path 3, which becomes 3, 3.
    const std::vector<Case> cases{
        {"both absent reports the source", 98, 99, 0, false, GraphError::unknownNode(nid(98))},
        {"absent source", 98, 2, 0, false, GraphError::unknownNode(nid(98))},
        {"absent target", 1, 99, 0, false, GraphError::unknownNode(nid(99))},
        {"absent target before direction", 2, 99, 0, false, GraphError::unknownNode(nid(99))},
        {"output card as source", 2, 3, 0, false, GraphError::invalidDirection()},
        {"input card as target", 3, 1, 0, false, GraphError::invalidDirection()},
        {"direction before port", 2, 3, 5, false, GraphError::invalidDirection()},
        {"port 1 into echo cancellation", 1, 4, 1, false, std::nullopt},
        {"port 1 into ducking", 1, 5, 1, false, std::nullopt},
        {"port 2 into echo cancellation", 1, 4, 2, false, GraphError::invalidPort()},
        {"port 1 into gain", 1, 3, 1, false, GraphError::invalidPort()},
        {"port 1 into the plain mixer", 1, 6, 1, false, GraphError::invalidPort()},
        {"port 1 into an output card", 3, 2, 1, false, GraphError::invalidPort()},
        {"negative port", 1, 4, -1, false, GraphError::invalidPort()},
        {"duplicate", 1, 3, 0, false, GraphError::duplicateConnection()},
        {"duplicate before feedback", 3, 6, 0, true, GraphError::duplicateConnection()},
        {"same cards, other valid port", 1, 4, 0, false, std::nullopt},
        {"loop back through the mixer", 6, 3, 0, false, GraphError::feedbackLoop(ids({3, 6, 3}))},
        {"loop allowed", 6, 3, 0, true, std::nullopt},
        {"self-loop", 3, 3, 0, false, GraphError::feedbackLoop(ids({3, 3}))},
        {"self-loop allowed", 3, 3, 0, true, std::nullopt},
        {"hardware in to out", 1, 2, 0, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new graph for each row, since an accepted cable would otherwise make later rows
        // duplicates or loops.
        AudioGraph g = connectFixture();
        const AudioGraph before = g;
        const auto error = connectError(g, static_cast<std::uint8_t>(c.from), static_cast<std::uint8_t>(c.to), c.port,
                                        c.allowFeedback);
        // Comparing presence first reports a wrong accept or a wrong refusal with its text; the
        // payload is compared only when both sides hold an error.
        EXPECT_EQ(error.has_value(), c.expected.has_value()) << (error ? error->what() : "stored");
        if (error && c.expected) {
            EXPECT_EQ(*error, *c.expected) << error->what();
        }
        // A refused cable must leave the graph as it was, so the checks have to run before
        // anything is inserted.
        if (c.expected) {
            EXPECT_EQ(g, before);
        } else {
            // The lookup goes by from, to and port alone, so the attributes need their own check:
            // a new cable starts at gain 0, unmuted and without a colour.
            auto stored = g.findConnection(
                Connection(nid(static_cast<std::uint8_t>(c.from)), nid(static_cast<std::uint8_t>(c.to)), c.port));
            ASSERT_TRUE(stored);
            EXPECT_TRUE(stored->sameAttributes(Connection(stored->from, stored->to, c.port, 0, false, std::nullopt)));
            // Exactly one more cable: the new one neither replaced a stored cable nor brought a
            // second one along. This matters for 1→4, which is accepted at port 0 as well as at
            // port 1.
            EXPECT_EQ(g.connections.size(), before.connections.size() + 1);
        }
    }
}

// The stored cable 1→3 now has gain -6, is muted and has colour 2, while connect offers one with
// default attributes. It still counts as a duplicate because from, to and port agree; if
// attributes were part of the identity, two cables would join the same pair of ports.
TEST(Connect, DuplicateIgnoresAttributes) {
    AudioGraph g = connectFixture();
    g.updateConnection(Connection(nid(1), nid(3)), [](Connection& c) {
        c.gainDB = -6;
        c.muted = true;
        c.colorIndex = 2;
    });
    EXPECT_EQ(connectError(g, 1, 3), GraphError::duplicateConnection());
}

TEST(GraphErrorValue, EqualityByCaseAndPayload) {
    EXPECT_EQ(GraphError::duplicateConnection(), GraphError::duplicateConnection());
    // The route is compared in order, so the same cards in another sequence make a different
    // error.
    EXPECT_NE(GraphError::feedbackLoop(ids({1, 2})), GraphError::feedbackLoop(ids({2, 1})));
    EXPECT_NE(GraphError::unknownNode(nid(1)), GraphError::unknownNode(nid(2)));
    EXPECT_NE(GraphError::invalidPort(), GraphError::invalidDirection());
    // An empty route leaves the two errors with nothing but their kind to tell them apart, so the
    // kind itself has to be compared.
    EXPECT_NE(GraphError::feedbackLoop({}), GraphError::duplicateConnection());
}

class FeedbackPath : public ::testing::Test {
protected:
    // The card gets no processor settings; only kind, direction and device matter to the loop keys
    // tested here.
    void add(int n, NodeKind kind, NodeDirection dir, std::optional<std::string> device = std::nullopt) {
        g.addNode(card(static_cast<std::uint8_t>(n), kind, dir, std::nullopt, std::move(device)));
    }
    // Inserts straight into the set, past the checks of connect. That lets a test lay cables whose
    // ends are not cards, and build the state a search starts from without depending on the
    // search.
    void cable(int from, int to, std::int64_t port = 0) {
        g.connections.insert(
            Connection(nid(static_cast<std::uint8_t>(from)), nid(static_cast<std::uint8_t>(to)), port));
    }
    // GoogleTest builds a new fixture object for each TEST_F, so each test starts with an empty
    // graph.
    AudioGraph g;
};

// Connecting 1→2 asks whether 2 already leads to 1. It does over 2→3→1, and the target is added at
// the end: 2, 3, 1, 2.
TEST_F(FeedbackPath, ChainGivesTheRouteBack) {
    for (int n : {1, 2, 3}) add(n, proc, both);  // A, B, C
    cable(2, 3);                                 // B → C
    cable(3, 1);                                 // C → A
    EXPECT_EQ(connectError(g, 1, 2), GraphError::feedbackLoop(ids({2, 3, 1, 2})));
    EXPECT_TRUE(g.wouldCreateLoop(nid(1), nid(2)));
    // From 3 the only way on is to 1, where it ends, because the refused cable 1→2 was not stored.
    // Had it been kept, 3→1→2 would close the loop and the answer would be true.
    EXPECT_FALSE(g.wouldCreateLoop(nid(2), nid(3)));
}

TEST_F(FeedbackPath, ShortestInCablesAndPortsDoNotMatter) {
    for (int n = 1; n <= 6; ++n) add(n, proc, both);
    // Long way 1→2→3→4→5 and a shortcut 1→6→5 through a muted port-1 cable.
    cable(1, 2);
    cable(2, 3);
    cable(3, 4);
    cable(4, 5);
    cable(1, 6);
    g.connections.insert(Connection(nid(6), nid(5), 1, -20, true));
    // The long way takes four cables, the shortcut two. Neither the mute, the -20 dB nor port 1 on
    // 6→5 makes that cable count for less, so a muted cable still closes a loop.
    EXPECT_EQ(g.findPath(nid(1), nid(5)), ids({1, 6, 5}));
    EXPECT_EQ(g.findPath(nid(5), nid(1)), std::nullopt);
    // Start and goal are the same card, so the path is that one card and needs no cable.
    // Connecting a card to itself depends on this result.
    EXPECT_EQ(g.findPath(nid(4), nid(4)), ids({4}));
}

// Two cards that name the same virtual device share a loop key, so sound written to one comes out
// of the other although no cable joins them. A search by card id alone would miss this loop.
TEST_F(FeedbackPath, SharedVirtualDeviceIsOneVertex) {
    add(1, vc, in, "vdev");  // what programs play into the device
    add(2, proc, both);
    add(3, vc, out, "vdev");  // the same device, written by the patch
    cable(1, 2);
    EXPECT_EQ(g.loopKey(nid(1)), "dev:vdev");
    EXPECT_EQ(g.loopKey(nid(1)), g.loopKey(nid(3)));
    // The cable leaves the device through card 1, which the path does not list.
    EXPECT_EQ(connectError(g, 2, 3), GraphError::feedbackLoop(ids({3, 2, 3})));
    // Directly from one card of the device to another.
    AudioGraph direct;
    direct.addNode(card(1, vc, in, std::nullopt, "vdev"));
    direct.addNode(card(3, vc, out, std::nullopt, "vdev"));
    // Source and target have the same key, so the path back is only the target card 3, and the
    // reported route is 3, 3 although the cable runs from 1 to 3. No cable has to exist for this
    // to be a loop.
    EXPECT_EQ(connectError(direct, 1, 3), GraphError::feedbackLoop(ids({3, 3})));
    EXPECT_TRUE(direct.wouldCreateLoop(nid(1), nid(3)));
}

// The goal is card 1, but the only cable enters card 3 of the same device. The search stops there
// and lists the card it reached, so callers must not expect the last id of a path to equal the
// goal they passed.
TEST_F(FeedbackPath, PathEndsAtAnyCardOfTheGoalsDevice) {
    add(1, vc, in, "vdev");
    add(2, proc, both);
    add(3, vc, out, "vdev");
    cable(2, 3);
    EXPECT_EQ(g.findPath(nid(2), nid(1)), ids({2, 3}));
}

// With no device named, the key is made from the card's own id, so two such cards do not meet by
// accident. An explicit name equal to that derived one does share the vertex, as card 3 shows with
// card 1.
TEST_F(FeedbackPath, VirtualCardWithoutDeviceUsesItsOwnCableDevice) {
    add(1, vc, in);
    add(2, vc, out);
    EXPECT_EQ(g.loopKey(nid(1)), "dev:cable-" + fixedText(1));
    // This call stores 1→2 in the graph. It does not affect the later check, because card 3 shares
    // its key with card 1 and the route 3, 3 needs no cable.
    EXPECT_EQ(connectError(g, 1, 2), std::nullopt);  // two distinct virtual devices
    add(3, vc, out, "cable-" + fixedText(1));        // names card 1's device explicitly
    EXPECT_EQ(connectError(g, 1, 3), GraphError::feedbackLoop(ids({3, 3})));
}

TEST_F(FeedbackPath, CablesThroughAbsentCardsCount) {
    // As a document may hold them: cables whose ends are not cards.
    add(1, proc, both);
    add(2, proc, both);
    cable(1, 99);
    cable(99, 2);
    // Card 99 serves as an ordinary vertex because the cables alone carry the search. Skipping
    // absent ids would hide a route that the document still holds.
    EXPECT_EQ(g.findPath(nid(1), nid(2)), ids({1, 99, 2}));
    EXPECT_EQ(g.findPath(nid(98), nid(2)), std::nullopt);
    // Equal start and goal are answered before anything asks whether the card exists, so even an
    // unknown id without cables has a path to itself. From 98 to 2 there is none, since no cable
    // leaves 98.
    EXPECT_EQ(g.findPath(nid(98), nid(98)), ids({98}));
}

// For hardware the key comes from the card and not from its device name, so the input and output
// card of the same "usb" device remain two vertices and a cable between them is no feedback. An id
// that names no card takes the same "node:" form.
TEST_F(FeedbackPath, HardwareCardsOfOneDeviceStayApart) {
    add(1, hw, in, "usb");
    add(2, hw, out, "usb");
    EXPECT_EQ(g.loopKey(nid(1)), "node:" + fixedText(1));
    EXPECT_NE(g.loopKey(nid(1)), g.loopKey(nid(2)));
    EXPECT_EQ(connectError(g, 1, 2), std::nullopt);
    EXPECT_EQ(g.loopKey(nid(77)), "node:" + fixedText(77));  // absent id
}

// The search word for word over loop-key texts, as the oracle for the
// indexed search the graph uses.
std::optional<std::vector<NodeID>> referencePath(const AudioGraph& g, const NodeID& start, const NodeID& goal) {
    const std::string goalKey = g.loopKey(goal);
    // Equal keys give a path holding the start card, not the goal. For two cards of one virtual
    // device, from 3 to 1, the result is just 3.
    if (g.loopKey(start) == goalKey) return std::vector<NodeID>{start};
    // Visited holds keys and not card ids, so a device with several cards is entered once, by
    // whichever card a cable reaches first.
    std::set<std::string> visited{g.loopKey(start)};
    // Maps each reached card to the queued card it was reached from. That may differ from the
    // cable's own source when the cable leaves through another card of the same device, which is
    // why such a card does not appear in the path.
    std::map<NodeID, NodeID> parent;
    std::vector<NodeID> queue{start};
    // The queue grows inside the loop, so it is read by index; push_back may move the elements and
    // would invalidate iterators.
    for (std::size_t read = 0; read < queue.size(); ++read) {
        // A copy, because the push_back further down may reallocate the queue while this id is
        // still in use.
        const NodeID current = queue[read];
        const std::string currentKey = g.loopKey(current);
        // The order of this walk decides between routes of equal length. The random test compares
        // whole paths, so the graph's own search has to settle ties in the same way.
        for (const auto& c : g.connections) {
            if (g.loopKey(c.from) != currentKey) continue;
            const std::string k = g.loopKey(c.to);
            // A key is marked when it is discovered, not when it is read from the queue. The first
            // arrival in a breadth-first search is a shortest one, so later cables into the same
            // key can be dropped.
            if (!visited.insert(k).second) continue;
            parent[c.to] = current;
            if (k == goalKey) {
                std::vector<NodeID> path{c.to};
                // Follows the parents back to the start, the one card on the way without a parent:
                // its key was marked before the search began, so no cable could enter it. With 2→3
                // and 3→1, searching from 2 to 1 collects 1, 3, 2, and the reversal gives 2, 3, 1.
                for (auto p = parent.find(c.to); p != parent.end(); p = parent.find(p->second)) path.push_back(p->second);
                std::reverse(path.begin(), path.end());
                return path;
            }
            queue.push_back(c.to);
        }
    }
    return std::nullopt;
}

TEST(FeedbackSearch, AgreesWithTheLoopKeySearchOnRandomGraphs) {
    // The fixed seed repeats the same graphs on each run. The standard leaves the algorithm of
    // uniform_int_distribution to the library, so another standard library may produce other
    // graphs from the same seed.
    std::mt19937 rng(2);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        AudioGraph g;
        const int cardCount = pick(1, 24);
        for (int i = 1; i <= cardCount; ++i) {
            // The casts of 0 to 2 cover three kinds and, below, three directions; an enumerator
            // added later is not drawn until the range grows with it.
            const auto kind = static_cast<NodeKind>(pick(0, 2));
            std::optional<std::string> device;
            if (pick(0, 2) > 0) device = "dev-" + std::to_string(pick(0, 3));  // few devices, often shared
            // Now and then a map key that differs from the card's own id.
            AudioNode n = card(static_cast<std::uint8_t>(i), kind, static_cast<NodeDirection>(pick(0, 2)),
                               std::nullopt, device);
            // About one card in ten gets an id from 1 to 40 that need not match its map key. The
            // loop key of a virtual card without a device comes from that id, so two entries may
            // meet in one vertex.
            if (pick(0, 9) == 0) n.id = nid(static_cast<std::uint8_t>(pick(1, 40)));
            // Written straight into the map, so that the entry keeps key i even when the card's
            // own id says otherwise.
            g.nodes.insert_or_assign(nid(static_cast<std::uint8_t>(i)), n);
        }
        // Cable ends up to id 30 also name cards that do not exist.
        for (int i = 0, n = pick(0, 60); i < n; ++i)
            g.connections.insert(
                Connection(nid(static_cast<std::uint8_t>(pick(1, 30))), nid(static_cast<std::uint8_t>(pick(1, 30)))));
        // The steps of 3 and 2 give 10 starts and 15 goals, so 150 pairs for each graph, with
        // absent ids among them. ASSERT ends the test at the first difference, and the trace then
        // names the round and the pair.
        for (int a = 1; a <= 30; a += 3)
            for (int b = 1; b <= 30; b += 2)
                ASSERT_EQ(g.findPath(nid(static_cast<std::uint8_t>(a)), nid(static_cast<std::uint8_t>(b))),
                          referencePath(g, nid(static_cast<std::uint8_t>(a)), nid(static_cast<std::uint8_t>(b))))
                    << a << " -> " << b;
    }
}

TEST(GraphCards, UpdateRemoveAndValidity) {
    AudioGraph g = connectFixture();
    bool called = false;
    // An absent id must not reach the edit function at all, since there is no card to hand to it.
    g.updateNode(nid(99), [&](AudioNode&) { called = true; });
    EXPECT_FALSE(called);
    g.updateNode(nid(3), [](AudioNode& n) {
        n.name = "renamed";
        // The edit may change the id, but the map key wins afterwards. Otherwise the entry would
        // sit under key 3 and call itself 50.
        n.id = nid(50);  // the stored card keeps its identity
    });
    EXPECT_EQ(g.nodes.at(nid(3)).name, "renamed");
    EXPECT_EQ(g.nodes.at(nid(3)).id, nid(3));

    // A direction change leaves a cable that the rules no longer allow.
    g.updateNode(nid(3), [](AudioNode& n) { n.direction = out; });
    g.connections.insert(Connection(nid(1), nid(4), 7));  // port invalid, read from a document say
    // Card 3 is now an output card: it still takes sound, so 1→3 stays, but it cannot be a source,
    // so 3→6 goes. The cable 1→4 goes because the echo canceller has ports 0 and 1 only.
    g.dropInvalidConnections();
    EXPECT_FALSE(g.findConnection(Connection(nid(3), nid(6))));
    EXPECT_FALSE(g.findConnection(Connection(nid(1), nid(4), 7)));
    EXPECT_TRUE(g.findConnection(Connection(nid(1), nid(3))));
}

TEST(GraphCards, RemovingAnAbsentIdStillClearsItsTraces) {
    AudioGraph g = connectFixture();
    g.connections.insert(Connection(nid(1), nid(98)));
    const UUID sw = g.addMuteSwitch("S");
    // Members are written directly, as setMuteSwitchMember ignores absent cards and does not list
    // a card twice. Removal has to clear both entries of 98 and leave 3 in place.
    g.muteSwitches[0].nodes = {nid(98), nid(3), nid(98)};
    g.removeNode(nid(98));
    EXPECT_FALSE(g.findConnection(Connection(nid(1), nid(98))));
    EXPECT_EQ(g.muteSwitches[0].nodes, ids({3}));
    g.removeNode(nid(3));
    EXPECT_TRUE(g.muteSwitchMembers(sw).empty());
    // Both cables of the fixture touch card 3, one as target and one as source, so removing it
    // leaves none.
    EXPECT_EQ(g.connections.size(), 0u);
}

TEST(GraphCables, FindAndUpdateByIdentity) {
    AudioGraph g = connectFixture();
    // The probe shares only from, to and port with the stored cable. Its gain, mute and colour are
    // there to show that they play no part in the lookup.
    const Connection probe(nid(1), nid(3), 0, -40, true, 9);
    g.updateConnection(probe, [](Connection& c) { c.gainDB = -3; });
    auto found = g.findConnection(probe);
    ASSERT_TRUE(found);
    // The edit worked on the stored attributes: the gain is the -3 just set, while mute and colour
    // did not come over from the probe.
    EXPECT_TRUE(found->sameAttributes(Connection(nid(1), nid(3), 0, -3, false, std::nullopt)));
    const AudioGraph before = g;
    // The reversed pair names another cable. Updating one that is not stored changes nothing and
    // does not create it.
    g.updateConnection(Connection(nid(3), nid(1)), [](Connection& c) { c.gainDB = 5; });
    EXPECT_EQ(g, before);
    g.removeConnection(probe);
    EXPECT_FALSE(g.findConnection(probe));
}

TEST(GraphDuplicate, CopiesCardsAndTheCablesAmongThem) {
    AudioGraph g = connectFixture();
    g.updateConnection(Connection(nid(1), nid(3)), [](Connection& c) {
        c.gainDB = -6;
        c.muted = true;
        c.colorIndex = 1;
    });
    g.assignSection(nid(3), sid(1));
    g.updateNode(nid(3), [](AudioNode& n) { n.fallbackDevices = {{"a", "A"}}; });

    // Card 3 is listed twice and gets two copies, while 99 is skipped: three new cards, but two
    // entries in the returned map, where 3 leads to its later copy.
    const auto copies = g.duplicateNodes(ids({1, 3, 99, 3}), " 2");
    ASSERT_EQ(copies.size(), 2u);  // 99 skipped; 3 listed twice maps to the later copy
    EXPECT_EQ(g.nodes.size(), 6u + 3u);
    const NodeID c1 = copies.at(nid(1)), c3 = copies.at(nid(3));
    const AudioNode& copy = g.nodes.at(c3);
    EXPECT_EQ(copy.name, "card 3 2");
    // A copy starts outside any section although card 3 was assigned to one; its processor and
    // fallback devices are taken over.
    EXPECT_FALSE(copy.sectionID);
    EXPECT_EQ(copy.fallbackDevices, g.nodes.at(nid(3)).fallbackDevices);
    EXPECT_EQ(copy.processor, g.nodes.at(nid(3)).processor);

    auto made = g.findConnection(Connection(c1, c3));
    ASSERT_TRUE(made);
    // The original cable has gain -6, is muted and has colour 1. The copied one starts with
    // default attributes, so only the wiring is duplicated.
    EXPECT_TRUE(made->sameAttributes(Connection(c1, c3, 0, 0, false, std::nullopt)));
    // 3→6 leaves the copied set: not copied.
    std::size_t fromCopies = 0;
    for (const auto& c : g.connections)
        if (c.from == c3) ++fromCopies;
    EXPECT_EQ(fromCopies, 0u);
    // Two original cables and one copy. The earlier copy of card 3 has no cable, because cables
    // follow the returned map and that names only the later one.
    EXPECT_EQ(g.connections.size(), 3u);
}

TEST(GraphSections, RemoveAndAssign) {
    AudioGraph g = connectFixture();
    g.addSection(GraphSection{sid(1), "S", std::nullopt, std::nullopt});
    g.assignSection(nid(3), sid(1));
    g.assignSection(nid(99), sid(1));  // absent card: nothing
    // Removing a section keeps its cards and clears their section id, so nothing is left pointing
    // at it.
    g.removeSection(sid(1));
    EXPECT_TRUE(g.sections.empty());
    EXPECT_EQ(g.nodes.size(), 6u);
    EXPECT_FALSE(g.nodes.at(nid(3)).sectionID);
    EXPECT_FALSE(g.nodes.contains(nid(99)));
    // An update for an id that is gone must not bring the section back.
    g.updateSection(sid(1), [](GraphSection& s) { s.name = "again"; });
    EXPECT_TRUE(g.sections.empty());

    // A section id that names no section is stored as given; the card then
    // counts as outside any section, so a bound section elsewhere does not hold it back.
    g.addSection(GraphSection{sid(2), "Game", "org.game", std::nullopt});
    g.assignSection(nid(3), sid(7));
    EXPECT_EQ(g.nodes.at(nid(3)).sectionID, sid(7));
    EXPECT_TRUE(g.isActive(nid(3), {}));
    g.assignSection(nid(3), sid(2));
    // Section 2 is bound to "org.game" and the running set is empty, so the card is held back by
    // its section although it has no binding of its own.
    EXPECT_FALSE(g.isActive(nid(3), {}));
    g.assignSection(nid(3), std::nullopt);
    EXPECT_FALSE(g.nodes.at(nid(3)).sectionID);
    EXPECT_TRUE(g.isActive(nid(3), {}));
}

// A card is active when its own binding and that of its section are both met; a missing binding or
// a missing section counts as met. Card 4 has both, so it appears only when chat and game run
// together. Card 7 has an empty binding, which is not the same as none, and stays inactive in all
// four cases.
TEST(GraphActivity, BoundCardsAndSections) {
    AudioGraph g;
    auto bound = [](AudioNode n, std::optional<std::string> app, std::optional<SectionID> section) {
        n.boundAppBundleID = std::move(app);
        n.sectionID = section;
        return n;
    };
    g.addNode(bound(card(1, hw, in), std::nullopt, std::nullopt));    // free
    g.addNode(bound(card(2, proc, both), "org.chat", std::nullopt));  // bound to chat
    g.addNode(bound(card(3, proc, both), std::nullopt, sid(1)));      // in the game section
    g.addNode(bound(card(4, proc, both), "org.chat", sid(1)));        // both bindings
    g.addNode(bound(card(5, proc, both), std::nullopt, sid(2)));      // section without binding
    g.addNode(bound(card(6, proc, both), std::nullopt, sid(9)));      // section that does not exist
    g.addNode(bound(card(7, proc, both), "", std::nullopt));          // empty binding matches nothing
    g.addNode(bound(card(8, hw, out), std::nullopt, std::nullopt));
    g.addSection(GraphSection{sid(1), "Game", "org.game", std::nullopt});
    g.addSection(GraphSection{sid(2), "Free", std::nullopt, std::nullopt});
    // Each of the cards 2 to 5 gets a cable in and one out, so an inactive one would leave cables
    // with a missing end if activeGraph dropped only the card.
    for (int n : {2, 3, 4, 5}) g.connections.insert(Connection(nid(1), nid(static_cast<std::uint8_t>(n))));
    for (int n : {2, 3, 4, 5}) g.connections.insert(Connection(nid(static_cast<std::uint8_t>(n)), nid(8)));
    const UUID sw = g.addMuteSwitch("All");
    for (int n : {2, 3, 4, 5}) g.setMuteSwitchMember(nid(static_cast<std::uint8_t>(n)), sw, true);

    struct Case {
        BundleIDSet running;
        std::vector<NodeID> active;
    };
    const std::vector<Case> cases{
        {{}, ids({1, 5, 6, 8})},
        {{"org.chat"}, ids({1, 2, 5, 6, 8})},
        {{"org.game"}, ids({1, 3, 5, 6, 8})},
        {{"org.chat", "org.game", "other"}, ids({1, 2, 3, 4, 5, 6, 8})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active.size());
        std::vector<NodeID> active;
        for (const auto& [id, node] : g.nodes)
            if (g.isActive(id, c.running)) active.push_back(id);
        // The expected ids ascend, so this comparison also relies on the node map iterating in id
        // order.
        EXPECT_EQ(active, c.active);

        const AudioGraph a = g.activeGraph(c.running);
        std::vector<NodeID> kept;
        for (const auto& [id, node] : a.nodes) kept.push_back(id);
        EXPECT_EQ(kept, c.active);
        // Sections and the switch itself survive the filtering; what shrinks is the set of cards,
        // the cables and the members of the switch.
        EXPECT_EQ(a.sections, g.sections);
        ASSERT_EQ(a.muteSwitches.size(), 1u);
        for (const auto& cable : a.connections) {
            EXPECT_TRUE(a.nodes.contains(cable.from));
            EXPECT_TRUE(a.nodes.contains(cable.to));
        }
        for (const auto& n : a.muteSwitches[0].nodes) EXPECT_TRUE(a.nodes.contains(n));
    }
    EXPECT_FALSE(g.isActive(nid(99), {"org.chat"}));
    EXPECT_EQ(g.nodes.size(), 8u);  // the graph itself is untouched
}

TEST(GraphMuteSwitches, MembershipRules) {
    AudioGraph g = connectFixture();
    const UUID a = g.addMuteSwitch("Mics");
    const UUID b = g.addMuteSwitch("Mics");  // names need not be unique
    EXPECT_NE(a, b);
    g.setMuteSwitchMember(nid(3), a, true);
    g.setMuteSwitchMember(nid(3), a, true);
    g.setMuteSwitchMember(nid(1), a, true);
    EXPECT_EQ(g.muteSwitchMembers(a), ids({3, 1}));
    // Setting a member that is already there moves it to the end instead of listing it twice: 3, 1
    // becomes 1, 3.
    g.setMuteSwitchMember(nid(3), a, true);  // moves to the end
    EXPECT_EQ(g.muteSwitchMembers(a), ids({1, 3}));
    g.muteSwitches[0].nodes.push_back(nid(99));
    // The absent card is checked before the on or off value, so the stale entry stays in the raw
    // list. muteSwitchMembers filters it out when reading, which is why the two views differ
    // below.
    g.setMuteSwitchMember(nid(99), a, false);  // absent card: not even a removal
    EXPECT_EQ(g.muteSwitches[0].nodes, ids({1, 3, 99}));
    EXPECT_EQ(g.muteSwitchMembers(a), ids({1, 3}));

    EXPECT_FALSE(g.isMuteSwitchOn(a));
    for (int n : {1, 3}) g.updateNode(nid(static_cast<std::uint8_t>(n)), [](AudioNode& c) { c.muted = true; });
    // The switch counts as on once its existing members are muted. The stale 99 is still listed
    // here and does not stop that.
    EXPECT_TRUE(g.isMuteSwitchOn(a));
    EXPECT_FALSE(g.isMuteSwitchOn(b));  // no members
    g.removeNode(nid(1));
    g.removeNode(nid(3));
    // Only the absent 99 is left in the list. A switch without existing members is off; "all are
    // muted" must not hold merely because there is nothing to check.
    EXPECT_FALSE(g.isMuteSwitchOn(a));  // members all gone

    g.renameMuteSwitch(b, "Music");
    EXPECT_EQ(g.muteSwitches[1].name, "Music");
    g.removeMuteSwitch(a);
    ASSERT_EQ(g.muteSwitches.size(), 1u);
    // The remaining switch moves to index 0, so positions in the list are not stable and callers
    // should keep the id.
    EXPECT_EQ(g.muteSwitches[0].id, b);
    EXPECT_TRUE(g.muteSwitchMembers(a).empty());
}

}  // namespace
}  // namespace ostrel
