// The saved document: writer settings, golden bytes, reader defaults and a
// seeded round trip over varied graphs.

#include <gtest/gtest.h>

#include <cfloat>
#include <random>

#include "Ostrel/model/GraphDocument.hpp"
#include "Ostrel/model/ModelJSON.hpp"
#include "tests/Ostrel/model/ModelTestSupport.hpp"

namespace ostrel {
namespace {

using nlohmann::json;
using namespace ostrel::testing;
using Kind = DecodingError::Kind;
using PS = ProcessorSettings;

std::vector<NodeID> ids_(std::initializer_list<int> numbers) {
    std::vector<NodeID> v;
    for (int n : numbers) v.push_back(nid(static_cast<std::uint8_t>(n)));
    return v;
}

// The golden text and the error paths further down both depend on this document: a card or
// position added here shifts their indexes.
GraphDocument smallDocument() {
    GraphDocument doc;
    AudioNode mic(nid(1), "Mikrofon", NodeKind::hardwareDevice, NodeDirection::input, std::nullopt, std::nullopt,
                  "usb-mic");
    AudioNode lim(nid(2), "Limiter", NodeKind::processor, NodeDirection::both, std::nullopt, PS::defaultLimiter(),
                  std::nullopt, sid(1), true, -2.5, false);
    doc.graph.addNode(mic);
    doc.graph.addNode(lim);
    doc.graph.connect(nid(1), nid(2), 0, false);
    // The limiter card already names this section before it is added; adding a card does not
    // require its section to exist.
    doc.graph.addSection(GraphSection{sid(1), "Stimme", std::nullopt, 3});
    doc.positions[nid(1)] = {100, 96.5};
    doc.positions[nid(2)] = {315, 100};
    doc.sectionFrames[sid(1)] = Rect{{76, 42}, {1538, 158}};
    // Card 2 stands before card 1, against the id order, so that a writer which sorts the layout
    // would show up in the golden text.
    doc.mixerLayouts.push_back(MixerLayout{fixedUUID(50), "Alles", {nid(2), nid(1)}, true});
    doc.activeMixerLayout = fixedUUID(50);
    return doc;
}

// Maps keyed by an id become flat arrays of alternating keys and values, so card 1 stands at index
// 1 of nodes and card 2 at index 3. Optional members without a value are left out instead of
// written as null. Whole numbers have no fraction, as in 0 or 315. Node and section ids are
// objects with "raw", while layout ids are plain strings.
TEST(GraphDocumentWriter, GoldenBytes) {
    const std::string id1 = fixedText(1), id2 = fixedText(2), s1 = sid(1).raw.text(), l = fixedText(50);
    const std::string expected = R"({
  "activeMixerLayout": ")" + l + R"(",
  "graph": {
    "connections": [
      {
        "from": {
          "raw": ")" + id1 + R"("
        },
        "gainDB": 0,
        "muted": false,
        "port": 0,
        "to": {
          "raw": ")" + id2 + R"("
        }
      }
    ],
    "muteSwitches": [],
    "nodes": [
      {
        "raw": ")" + id1 + R"("
      },
      {
        "deviceUID": "usb-mic",
        "direction": "input",
        "fallbackDevices": [],
        "gainDB": 0,
        "id": {
          "raw": ")" + id1 + R"("
        },
        "inputLimiter": true,
        "kind": "hardwareDevice",
        "muted": false,
        "name": "Mikrofon"
      },
      {
        "raw": ")" + id2 + R"("
      },
      {
        "direction": "both",
        "fallbackDevices": [],
        "gainDB": -2.5,
        "id": {
          "raw": ")" + id2 + R"("
        },
        "inputLimiter": true,
        "kind": "processor",
        "muted": false,
        "name": "Limiter",
        "processor": {
          "limiter": {
            "ceilingDB": -1,
            "releaseMs": 80
          }
        },
        "sectionID": {
          "raw": ")" + s1 + R"("
        }
      }
    ],
    "sections": [
      {
        "raw": ")" + s1 + R"("
      },
      {
        "colorIndex": 3,
        "id": {
          "raw": ")" + s1 + R"("
        },
        "name": "Stimme"
      }
    ]
  },
  "mixerLayouts": [
    {
      "compact": true,
      "id": ")" + l + R"(",
      "name": "Alles",
      "nodeIDs": [
        {
          "raw": ")" + id2 + R"("
        },
        {
          "raw": ")" + id1 + R"("
        }
      ]
    }
  ],
  "positions": [
    {
      "raw": ")" + id1 + R"("
    },
    [
      100,
      96.5
    ],
    {
      "raw": ")" + id2 + R"("
    },
    [
      315,
      100
    ]
  ],
  "sectionFrames": [
    {
      "raw": ")" + s1 + R"("
    },
    [
      [
        76,
        42
      ],
      [
        1538,
        158
      ]
    ]
  ]
})";
    const GraphDocument doc = smallDocument();
    EXPECT_EQ(doc.jsonData(), expected);
    // Reading the text and writing it again must give the same bytes, so the reader may not add
    // anything that the writer would then put out.
    EXPECT_EQ(GraphDocument::fromJSON(expected).jsonData(), expected);
}

// The arrays are written even when empty, whereas the active layout disappears as a key. The
// search for "null" covers the nested graph as well.
TEST(GraphDocumentWriter, EmptyDocumentKeepsItsArraysAndHasNoActiveLayout) {
    const std::string bytes = GraphDocument{}.jsonData();
    const json j = json::parse(bytes);
    EXPECT_EQ(keysOf(j), (std::vector<std::string>{"graph", "mixerLayouts", "positions", "sectionFrames"}));
    EXPECT_EQ(j["positions"], json::array());
    EXPECT_EQ(j["sectionFrames"], json::array());
    EXPECT_EQ(j["mixerLayouts"], json::array());
    EXPECT_EQ(bytes.find("null"), std::string::npos);
}

// JSON has no way to write NaN or infinity. The write must fail as a whole and say where, instead
// of putting out null or a partial text.
TEST(GraphDocumentWriter, NonFiniteNumbersFailTheWholeWrite) {
    struct Case {
        const char* name;
        std::function<void(GraphDocument&)> spoil;
        const char* path;
    };
    // The paths follow the flat arrays. "positions[1][1]" is the value after the first key and in
    // it y, the second number. "sectionFrames[1][1][0]" is the first frame, its size, then the
    // width. Card 2 is the second pair in nodes, so its value is index 3.
    const std::vector<Case> cases{
        {"position", [](GraphDocument& d) { d.positions[nid(1)].y = std::nan(""); }, "positions[1][1]"},
        {"frame size", [](GraphDocument& d) { d.sectionFrames[sid(1)].size.width = HUGE_VAL; },
         "sectionFrames[1][1][0]"},
        {"card gain", [](GraphDocument& d) { d.graph.updateNode(nid(2), [](AudioNode& n) { n.gainDB = -HUGE_VAL; }); },
         "graph.nodes[3].gainDB"},
        {"cable gain",
         [](GraphDocument& d) {
             d.graph.updateConnection(Connection(nid(1), nid(2)), [](Connection& c) { c.gainDB = std::nan(""); });
         },
         "graph.connections[0].gainDB"},
        {"processor parameter",
         [](GraphDocument& d) {
             d.graph.updateNode(nid(2), [](AudioNode& n) { n.processor = PS(PS::Gain{HUGE_VAL}); });
         },
         "graph.nodes[3].processor.gain.db"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GraphDocument doc = smallDocument();
        c.spoil(doc);
        try {
            const std::string written = doc.jsonData();
            // Reached only when the write did not throw; the text is cut to 80 characters to keep
            // the message readable.
            ADD_FAILURE() << "written: " << written.substr(0, 80);
        } catch (const EncodingError& e) {
            EXPECT_EQ(e.kind(), EncodingError::Kind::invalidValue);
            EXPECT_EQ(e.codingPath(), c.path);
        }
    }
}

TEST(GraphDocumentWriter, TextThatIsNotUTF8IsRefused) {
    GraphDocument doc = smallDocument();
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is no continuation byte, so the name cannot
    // be written as JSON text.
    doc.graph.updateNode(nid(1), [](AudioNode& n) { n.name = "\xC3\x28"; });
    EXPECT_THROW((void)doc.jsonData(), EncodingError);
}

TEST(GraphDocumentReader, Table) {
    // The smallest graph the reader accepts: nodes and connections are given, sections and mute
    // switches may be missing.
    const std::string graph = R"("graph":{"nodes":[],"connections":[]})";
    const std::string layout = R"({"id":")" + fixedText(50) + R"(","name":"L","nodeIDs":[)" + idJSON(2) + "," +
                               idJSON(1) + R"(],"compact":false})";
    // A row without an error must be read and may then inspect the result; a row with one compares
    // only the kind of failure.
    struct Case {
        const char* name;
        std::string text;
        std::optional<Kind> error;
        std::function<void(const GraphDocument&)> check;
    };
    // Broken syntax, bad UTF-8, a number too large for a double, an odd number of key and value
    // entries and a malformed UUID all count as dataCorrupted. A point with one number runs out of
    // values, which is valueNotFound, while a point of strings or a frame of plain numbers is a
    // typeMismatch.
    const std::vector<Case> cases{
        {"graph and positions only", "{" + graph + R"(,"positions":[]})", std::nullopt,
         [](const GraphDocument& d) {
             EXPECT_TRUE(d.sectionFrames.empty());
             EXPECT_TRUE(d.mixerLayouts.empty());
             EXPECT_FALSE(d.activeMixerLayout);
         }},
        {"optional keys null",
         "{" + graph + R"(,"positions":[],"sectionFrames":null,"mixerLayouts":null,"activeMixerLayout":null})",
         std::nullopt, [](const GraphDocument& d) { EXPECT_FALSE(d.activeMixerLayout); }},
        {"pairs, layout order and an active id without layout",
         "{" + graph + R"(,"positions":[)" + idJSON(1) + ",[1,2]," + idJSON(1) + R"(,[3.5,-4]],"sectionFrames":[)" +
             idJSON(9) + R"(,[[1,2],[3,4]]],"mixerLayouts":[)" + layout + "," + layout + R"(],"activeMixerLayout":")" +
             fixedText(77) + R"(","unknown":[1]})",
         std::nullopt,
         [](const GraphDocument& d) {
             ASSERT_EQ(d.positions.size(), 1u);
             // The key for card 1 occurs twice in the text, first with 1, 2 and then with 3.5, -4.
             // The later pair wins, and one entry remains.
             EXPECT_EQ(d.positions.at(nid(1)), (Point{3.5, -4}));
             EXPECT_EQ(d.sectionFrames.at(SectionID(fixedUUID(9))), (Rect{{1, 2}, {3, 4}}));
             // Both layouts have the same id and both are kept; the reader does not look for
             // repeats in this list.
             ASSERT_EQ(d.mixerLayouts.size(), 2u);
             EXPECT_EQ(d.mixerLayouts[0].nodeIDs, (std::vector<NodeID>{nid(2), nid(1)}));
             // The active id names none of the layouts and is still kept as read, so whoever uses
             // it must be ready to find no layout.
             EXPECT_EQ(d.activeMixerLayout, fixedUUID(77));
         }},
        {"not JSON", "{\"graph\":", Kind::dataCorrupted, {}},
        {"not UTF-8", "{" + graph + ",\"positions\":[],\"x\":\"\xC3\x28\"}", Kind::dataCorrupted, {}},
        {"number beyond a double",
         "{" + graph + R"(,"positions":[)" + idJSON(1) + ",[1e400,0]]}",
         Kind::dataCorrupted,
         {}},
        {"not an object", "[]", Kind::typeMismatch, {}},
        {"no positions", "{" + graph + "}", Kind::keyNotFound, {}},
        {"no graph", R"({"positions":[]})", Kind::keyNotFound, {}},
        {"graph without connections", R"({"graph":{"nodes":[]},"positions":[]})", Kind::keyNotFound, {}},
        {"odd positions", "{" + graph + R"(,"positions":[)" + idJSON(1) + "]}", Kind::dataCorrupted, {}},
        {"point lacking a number", "{" + graph + R"(,"positions":[)" + idJSON(1) + ",[1]]}", Kind::valueNotFound, {}},
        {"point of strings", "{" + graph + R"(,"positions":[)" + idJSON(1) + R"(,["1","2"]]})", Kind::typeMismatch, {}},
        {"rectangle of numbers",
         "{" + graph + R"(,"positions":[],"sectionFrames":[)" + idJSON(9) + ",[1,2]]}",
         Kind::typeMismatch,
         {}},
        {"layout without compact",
         "{" + graph + R"(,"positions":[],"mixerLayouts":[{"id":")" + fixedText(50) + R"(","name":"L","nodeIDs":[]}]})",
         Kind::keyNotFound,
         {}},
        {"layout id as an object",
         "{" + graph + R"(,"positions":[],"mixerLayouts":[{"id":)" + idJSON(50) +
             R"(,"name":"L","nodeIDs":[],"compact":true}]})",
         Kind::typeMismatch,
         {}},
        {"active layout not a UUID",
         "{" + graph + R"(,"positions":[],"activeMixerLayout":"main"})",
         Kind::dataCorrupted,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<GraphDocument> doc;
        // The document is built inside the call, so it stays empty when reading fails and the
        // check below is skipped.
        const auto failure = decodingFailure([&] { doc.emplace(GraphDocument::fromJSON(c.text)); });
        EXPECT_EQ(kindText(failure), kindText(c.error));
        if (doc && c.check) c.check(*doc);
    }
}

// What the reader takes as it stands: a map key that differs from its card's
// id, cables and switch members naming absent cards, a port no card has, a
// member listed twice. Every operation must cope without crashing.
TEST(GraphDocumentReader, UncheckedRelationsAreSafeForEveryOperation) {
    // This card calls itself 2 but is stored under key 1 in the text below, which makes key and id
    // disagree.
    const std::string vcard = R"({"id":)" + idJSON(2) + R"(,"name":"V","kind":"virtualChannel","direction":"input"})";
    // Card 3 gives no direction and two of the cables give no port, so this text also relies on
    // the reader's defaults.
    const std::string text = R"({"graph":{"nodes":[)" + idJSON(1) + "," + vcard + "," + idJSON(3) +
                             R"(,{"id":)" + idJSON(3) + R"(,"name":"P","kind":"processor","sectionID":)" + idJSON(9) +
                             R"(}],"connections":[{"from":)" + idJSON(1) + R"(,"to":)" + idJSON(3) + R"(,"port":5},)" +
                             R"({"from":)" + idJSON(3) + R"(,"to":)" + idJSON(77) + R"(},{"from":)" + idJSON(77) +
                             R"(,"to":)" + idJSON(1) + R"(}],"muteSwitches":[{"id":")" + fixedText(60) +
                             R"(","name":"M","nodes":[)" + idJSON(3) + "," + idJSON(3) + "," + idJSON(88) +
                             R"(]}]},"positions":[)" + idJSON(99) + R"(,[0,0]],"activeMixerLayout":")" + fixedText(61) +
                             R"("})";
    GraphDocument doc = GraphDocument::fromJSON(text);
    AudioGraph& g = doc.graph;
    ASSERT_EQ(g.nodes.size(), 2u);
    EXPECT_EQ(g.connections.size(), 3u);

    EXPECT_EQ(g.loopKey(nid(1)), "dev:cable-" + fixedText(2));  // the card's own id names its device
    // The route runs through 77, which is not a card. Its last step reaches key 1, because cables
    // refer to map keys and not to the id inside the card.
    EXPECT_EQ(g.findPath(nid(3), nid(1)), ids_({3, 77, 1}));
    EXPECT_TRUE(g.wouldCreateLoop(nid(1), nid(3)));
    EXPECT_TRUE(g.isActive(nid(3), {}));  // its section does not exist
    EXPECT_EQ(g.activeGraph({}).nodes.size(), 2u);
    // Reading members drops the absent 88 but keeps the repeated 3, so a caller may meet the same
    // card twice.
    EXPECT_EQ(g.muteSwitchMembers(fixedUUID(60)), ids_({3, 3}));
    EXPECT_FALSE(g.isMuteSwitchOn(fixedUUID(60)));
    EXPECT_THROW(g.connect(nid(3), nid(1), 0, false), GraphError);  // input card as target
    g.updateNode(nid(1), [](AudioNode& n) { n.name = "renamed"; });
    EXPECT_EQ(g.nodes.at(nid(1)).id, nid(1));  // stored under its key again
    const auto copies = g.duplicateNodes(ids_({1, 3, 77}), " 2");
    EXPECT_EQ(copies.size(), 2u);
    // All three cables read from the text have to go here: 1→3 uses port 5, and the other two have
    // an end at 77.
    g.dropInvalidConnections();
    for (const auto& c : g.connections) {
        EXPECT_TRUE(g.nodes.contains(c.from));
        EXPECT_TRUE(g.nodes.contains(c.to));
    }
    g.removeNode(nid(77));
    g.removeNode(nid(3));
    EXPECT_TRUE(g.muteSwitchMembers(fixedUUID(60)).empty());
    // The position still names card 99 and the active layout id has no layout, yet the document
    // can be written: the writer does not check such relations either.
    EXPECT_NO_THROW((void)doc.jsonData());
}

// The order of the cards is part of a layout's value, so it has to count in equality and hash and
// survive the coding.
TEST(MixerLayoutValue, OrderCountsInEqualityAndCoding) {
    const MixerLayout a{fixedUUID(1), "A", {nid(1), nid(2)}, false};
    MixerLayout b = a;
    std::swap(b.nodeIDs[0], b.nodeIDs[1]);
    EXPECT_NE(a, b);
    EXPECT_NE(a.hash(), b.hash());
    EXPECT_EQ(keysOf(toJSON(a)), (std::vector<std::string>{"compact", "id", "name", "nodeIDs"}));
    EXPECT_EQ(fromJSON<MixerLayout>(toJSON(b)), b);
}

// ---- Seeded round trip --------------------------------------------------------

class RandomPatch {
public:
    // The generator's state depends on the seed alone, so the seed in a failure's trace is enough
    // to build that document again with the same build.
    explicit RandomPatch(std::uint32_t seed) : rng_(seed) {}

    // Sections come first and cards second, because the later parts draw from the ids made before
    // them: cards choose among the sections; cables, switches and layouts among the cards.
    GraphDocument document() {
        GraphDocument doc;
        const int cardCount = pick(0, 40);
        std::vector<NodeID> cards;
        std::vector<SectionID> sections;
        for (int i = 0, n = pick(0, 4); i < n; ++i) {
            GraphSection s{SectionID(uuid()), text(), maybe(text()), maybeInt()};
            sections.push_back(s.id);
            doc.graph.addSection(s);
            doc.sectionFrames[s.id] = Rect{{number(), number()}, {number(), number()}};
        }
        for (int i = 0; i < cardCount; ++i) {
            // The empty test has to stand first: it short-circuits, so pick is not called with the
            // range 0 to -1. C++ leaves the order of these arguments to the compiler, so another
            // compiler may build a different card from the same seed.
            AudioNode n(NodeID(uuid()), text(), static_cast<NodeKind>(pick(0, 2)),
                        static_cast<NodeDirection>(pick(0, 2)), maybe(text()), maybeSettings(), maybe(text()),
                        sections.empty() || coin()
                            ? std::nullopt
                            : std::optional(sections[pick(0, static_cast<int>(sections.size()) - 1)]),
                        coin(), number(), coin());
            for (int k = 0, m = pick(0, 2); k < m; ++k) n.fallbackDevices.push_back({text(), text()});
            if (coin()) n.lastDevice = DeviceRef{text(), text()};
            cards.push_back(n.id);
            doc.graph.addNode(n);
            if (coin()) doc.positions[n.id] = Point{number(), number()};
        }
        // Inserted without connect, which would refuse port -1, wrong directions and loops; the
        // document must carry them all the same. With no cards the loop does not start, because
        // any needs at least one. Repeated triples collapse, so there may be fewer than twice as
        // many cables as cards.
        for (int i = 0, n = cardCount * 2; i < n && !cards.empty(); ++i)
            doc.graph.connections.insert(Connection(any(cards), any(cards), pick(-1, 2), number(), coin(), maybeInt()));
        for (int i = 0, n = pick(0, 3); i < n; ++i) {
            MuteSwitch sw{uuid(), text(), {}};
            // The same card may be drawn twice, so repeated members are part of what the round
            // trip has to preserve.
            for (int k = 0, m = pick(0, 4); k < m && !cards.empty(); ++k) sw.nodes.push_back(any(cards));
            doc.graph.muteSwitches.push_back(sw);
        }
        for (int i = 0, n = pick(0, 3); i < n; ++i) {
            MixerLayout l{uuid(), text(), {}, coin()};
            for (int k = 0, m = pick(0, 5); k < m && !cards.empty(); ++k) l.nodeIDs.push_back(any(cards));
            doc.mixerLayouts.push_back(l);
        }
        if (!doc.mixerLayouts.empty() && coin()) doc.activeMixerLayout = doc.mixerLayouts.front().id;
        return doc;
    }

private:
    // Both ends are included, and lo must not exceed hi, which the distribution requires.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool coin() { return pick(0, 1) == 1; }
    // The argument is evaluated before the coin is tossed, so its random draws are spent even when
    // the result is empty.
    template <class T>
    std::optional<T> maybe(T v) {
        return coin() ? std::optional<T>(std::move(v)) : std::nullopt;
    }
    std::optional<std::int64_t> maybeInt() {
        if (!coin()) return std::nullopt;
        // INT64_MAX has no exact double, so an integer that passed through floating point on its
        // way would come back changed.
        const std::int64_t extremes[] = {INT64_MIN, INT64_MAX, -1, 0};
        return pick(0, 3) == 0 ? extremes[pick(0, 3)] : pick(-50, 50);
    }
    // Takes its bytes from the seeded generator, as UUID::random would differ on each run. No
    // version bits are set, so the reader must accept ids of any version.
    UUID uuid() {
        UUID::Bytes b{};
        for (auto& x : b) x = static_cast<std::uint8_t>(pick(0, 255));
        return UUID(b);
    }
    // Mixes characters that JSON must escape, such as quotes, backslash, newline and tab, with
    // multi-byte UTF-8. Drawing no piece gives an empty string, which an optional member must keep
    // apart from having no value.
    std::string text() {
        static const char* pieces[] = {"Mikro", "Kopfhörer", " ", "\"q\"", "\\", "\n", "→", "ß", "a/b", "\t", "x"};
        std::string s;
        for (int i = 0, n = pick(0, 4); i < n; ++i) s += pieces[pick(0, 10)];
        return s;
    }
    // Finite values only, since the writer refuses the others. The specials include -0.0, the
    // largest double and the smallest subnormal 5e-324. 9007199254740993 is 2^53 + 1 and is
    // already rounded to 2^53 as a double; 1e19 is a whole number beyond the range of int64.
    double number() {
        static const double specials[] = {0.0,     -0.0,
                                          0.1,     -24,
                                          1e300,   -1e-300,
                                          DBL_MAX, DBL_MIN,
                                          5e-324,  9007199254740993.0,
                                          1e19,    -9223372036854775808.0};
        switch (pick(0, 3)) {
            case 0:
                return specials[pick(0, 11)];
            case 1:
                return pick(-1000, 1000);
            default:
                return std::uniform_real_distribution<double>(-1e4, 1e4)(rng_);
        }
    }
    std::optional<PS> maybeSettings() {
        // Eleven kinds of settings and, for the value 11, none. A new kind needs its own case and
        // a wider range, or the round trip does not cover it.
        switch (pick(0, 11)) {
            case 0:
                return PS(PS::Gain{number()});
            case 1:
                return PS(PS::Limiter{number(), number()});
            case 2:
                return PS(PS::Compressor{number(), number(), number(), number(), number()});
            case 3:
                return PS(PS::HighPass{number()});
            case 4:
                return PS(PS::NoiseGate{number(), number()});
            case 5:
                return PS(PS::NoiseReduction{number()});
            case 6:
                return PS(PS::RNNoise{number()});
            case 7:
                return PS(PS::EchoCancellation{number()});
            case 8:
                return PS(PS::MonoToStereo{pick(-3, 9)});
            case 9:
                return PS(PS::Ducking{number(), number(), number(), number(), coin()});
            case 10:
                // Any 32 bits, including ones that may stand for no effect; the round trip expects
                // them back unchanged.
                return PS(PS::Effects{EffectSet(static_cast<std::uint32_t>(rng_()))});
            default:
                return std::nullopt;
        }
    }
    // The vector must not be empty, as the range would otherwise end at -1; the callers check that
    // first.
    NodeID any(const std::vector<NodeID>& v) {
        return v[static_cast<std::size_t>(pick(0, static_cast<int>(v.size()) - 1))];
    }

    std::mt19937 rng_;
};

// Bitwise, so that -0 and 0 count as different.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Checks the text as well as the value: writing twice gives the same bytes, and so does writing
// what was read back. Comparing values alone would miss details that equality ignores.
TEST(GraphDocumentRoundTrip, VariedRandomGraphs) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        const GraphDocument doc = RandomPatch(seed).document();
        const std::string bytes = doc.jsonData();
        EXPECT_EQ(doc.jsonData(), bytes);  // one value, one text
        const GraphDocument back = GraphDocument::fromJSON(bytes);

        EXPECT_EQ(back.graph, doc.graph);
        // The loop below moves two iterators but tests only one for its end, so equal sizes have
        // to be certain before it starts.
        ASSERT_EQ(back.graph.connections.size(), doc.graph.connections.size());
        for (auto a = back.graph.connections.begin(), b = doc.graph.connections.begin();
             a != back.graph.connections.end(); ++a, ++b) {
            // Two cables are equal once from, to and port agree, so a lost gain, mute or colour
            // has to be looked for separately.
            EXPECT_TRUE(a->sameAttributes(*b));
            // A -0 that came back as 0 would still pass ==, so the gain is also compared bit by
            // bit.
            EXPECT_TRUE(sameBits(a->gainDB, b->gainDB));
        }
        for (const auto& [id, node] : doc.graph.nodes)
            EXPECT_TRUE(sameBits(back.graph.nodes.at(id).gainDB, node.gainDB));
        EXPECT_EQ(back.positions, doc.positions);
        EXPECT_EQ(back.sectionFrames, doc.sectionFrames);
        EXPECT_EQ(back.mixerLayouts, doc.mixerLayouts);
        EXPECT_EQ(back.activeMixerLayout, doc.activeMixerLayout);
        EXPECT_EQ(back.jsonData(), bytes);
    }
}

TEST(GraphDocumentRoundTrip, KeysOfEveryObjectAreSorted) {
    const std::string bytes = RandomPatch(7).document().jsonData();
    // An ordered reading keeps the order of the text, so sorted keys there
    // mean the writer sorted them.
    const auto doc = nlohmann::ordered_json::parse(bytes);
    // A named std::function captured by reference, so that the check can call itself for nested
    // objects and arrays.
    std::function<void(const nlohmann::ordered_json&)> check = [&](const nlohmann::ordered_json& j) {
        if (j.is_object()) {
            // Starts afresh for each object, since the order holds only within one. The strict
            // comparison also rejects a key that equals the one before it, as well as an empty
            // first key.
            std::string last;
            for (auto it = j.begin(); it != j.end(); ++it) {
                EXPECT_LT(last, it.key());
                last = it.key();
                check(it.value());
            }
        } else if (j.is_array()) {
            for (const auto& e : j) check(e);
        }
    };
    check(doc);
}

}  // namespace
}  // namespace ostrel
