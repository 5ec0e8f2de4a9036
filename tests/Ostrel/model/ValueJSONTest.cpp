// JSON of identities, cards, cables, sections, mute switches and the graph.

#include <gtest/gtest.h>

#include <functional>

#include "Ostrel/model/ModelJSON.hpp"
#include "tests/Ostrel/model/ModelTestSupport.hpp"

namespace ostrel {
namespace {

using nlohmann::json;
using namespace ostrel::testing;
using Kind = DecodingError::Kind;

// One row of a decoding table for the type T. With error set, decoding must throw that kind and
// check stays empty; with error unset, decoding must succeed and check inspects the value. The
// text is an owning string because many rows are joined together at run time from idJSON and
// fixedText.
template <class T>
struct DecodeCase {
    const char* name;
    std::string text;
    std::optional<Kind> error;            // none: decodes
    std::function<void(const T&)> check;  // for cases that decode
};

// The text is parsed outside the failure capture, so a row with broken JSON syntax throws out of
// the test instead of passing for a decoding error. Checks use EXPECT, so one bad row doesn't hide
// the rows after it.
template <class T>
void runDecodeTable(const std::vector<DecodeCase<T>>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json j = json::parse(c.text);
        std::optional<T> value;
        // emplace runs only once fromJSON has returned, so value stays empty after a throw. The
        // optional also spares T a default constructor.
        const auto failure = decodingFailure([&] { value.emplace(fromJSON<T>(j)); });
        // Comparing the two optionals catches both mistakes: an error where none was expected, and
        // a success where an error was due.
        EXPECT_EQ(kindText(failure), kindText(c.error));
        // Rows that expect an error pass {} as check, and calling an empty std::function would
        // throw, hence the second test.
        if (value && c.check) c.check(*value);
    }
}

// A card object with the three required keys, plus `extra` members.
std::string cardJSON(const std::string& extra = "", const std::string& kind = R"("processor")") {
    // Both arguments are spliced in as raw JSON. The kind must bring its own quotes, and extra
    // must have no comma at either end: "gainDB":"0" gives ...,"kind":"processor","gainDB":"0"}.
    return R"({"id":)" + idJSON(1) + R"(,"name":"Gate","kind":)" + kind + (extra.empty() ? "" : "," + extra) + "}";
}

// The values a card takes when its optional keys are missing or null. It fits only cards built
// with cardJSON's own kind, since it also checks for processor. The input limiter is the one flag
// that defaults to on, so a missing key must not simply read as false.
void expectDefaults(const AudioNode& n) {
    EXPECT_EQ(n.id, nid(1));
    EXPECT_EQ(n.name, "Gate");
    EXPECT_EQ(n.kind, NodeKind::processor);
    EXPECT_EQ(n.direction, NodeDirection::both);
    EXPECT_FALSE(n.boundAppBundleID);
    EXPECT_FALSE(n.processor);
    EXPECT_FALSE(n.deviceUID);
    EXPECT_FALSE(n.sectionID);
    EXPECT_TRUE(n.inputLimiter);
    EXPECT_EQ(n.gainDB, 0);
    EXPECT_FALSE(n.muted);
    EXPECT_TRUE(n.fallbackDevices.empty());
    EXPECT_FALSE(n.lastDevice);
}

// An identity is an object holding its text under raw. Each way to get it wrong has its own error
// kind: missing key, null, wrong type and unreadable text must stay distinguishable. Letter case
// and extra keys are tolerated.
TEST(IdentityJSON, ReadsRawTextStrictly) {
    const std::string lower = [] {
        std::string t = fixedText(7);
        // std::tolower is undefined for negative values other than EOF, and plain char may be
        // signed, so the character goes through unsigned char first.
        for (auto& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return t;
    }();
    runDecodeTable<NodeID>({
        {"canonical", idJSON(7), std::nullopt, [](const NodeID& id) { EXPECT_EQ(id, nid(7)); }},
        {"lower case", R"({"raw":")" + lower + R"("})", std::nullopt, [](const NodeID& id) { EXPECT_EQ(id, nid(7)); }},
        {"extra key beside raw", R"({"raw":")" + fixedText(7) + R"(","x":1})", std::nullopt,
         [](const NodeID& id) { EXPECT_EQ(id, nid(7)); }},
        {"no raw", R"({"id":")" + fixedText(7) + R"("})", Kind::keyNotFound, {}},
        {"raw null", R"({"raw":null})", Kind::valueNotFound, {}},
        {"raw not a string", R"({"raw":7})", Kind::typeMismatch, {}},
        {"malformed uuid", R"({"raw":"A0000000-0000-4000-8000-00000000000"})", Kind::dataCorrupted, {}},
        {"bare text instead of object", "\"" + fixedText(7) + "\"", Kind::typeMismatch, {}},
    });
    // Writing produces the object form again, with raw as its only key; an added key would break
    // this equality.
    EXPECT_EQ(toJSON(nid(7)), json::parse(idJSON(7)));
    EXPECT_EQ(toJSON(sid(2)), json({{"raw", sid(2).raw.text()}}));
}

TEST(EnumJSON, RawTextsOnly) {
    EXPECT_EQ(toJSON(NodeKind::virtualChannel), "virtualChannel");
    EXPECT_EQ(toJSON(NodeDirection::both), "both");
    EXPECT_EQ(fromJSON<NodeKind>(json("hardwareDevice")), NodeKind::hardwareDevice);
    EXPECT_EQ(fromJSON<NodeDirection>(json("output")), NodeDirection::output);
    // Case matters for enum texts. "Processor" has the right JSON type but matches no case, so it
    // is corrupted data, while the number on the next line is a type mismatch.
    EXPECT_EQ(decodingFailure([] { fromJSON<NodeKind>(json("Processor")); }), Kind::dataCorrupted);
    EXPECT_EQ(decodingFailure([] { fromJSON<NodeDirection>(json(1)); }), Kind::typeMismatch);
}

// Required means present and not null, but not non-empty: two empty strings decode to a default
// DeviceRef. A missing key and a null one give different kinds, and the unknown key seen is
// skipped.
TEST(DeviceRefJSON, BothKeysRequired) {
    runDecodeTable<DeviceRef>({
        {"both", R"({"uid":"usb-1","name":"USB Mikro","seen":3})", std::nullopt,
         [](const DeviceRef& d) {
             EXPECT_EQ(d, (DeviceRef{"usb-1", "USB Mikro"}));
         }},
        {"empty texts", R"({"uid":"","name":""})", std::nullopt, [](const DeviceRef& d) { EXPECT_EQ(d, DeviceRef{}); }},
        {"no uid", R"({"name":"A"})", Kind::keyNotFound, {}},
        {"name null", R"({"uid":"a","name":null})", Kind::valueNotFound, {}},
        {"uid a number", R"({"uid":1,"name":"A"})", Kind::typeMismatch, {}},
    });
    // Empty strings are still written out; leaving them off would produce text that the decoder
    // refuses with keyNotFound.
    EXPECT_EQ(toJSON(DeviceRef{"", ""}), json::parse(R"({"name":"","uid":""})"));
}

// The rows fall into three groups: optional keys that are missing or null take their defaults,
// required keys that are missing or null fail, and a key with a bad value fails even if it is
// optional. A default never covers up a wrong type: "gainDB":"0" is a mismatch, not 0. Errors
// inside a nested processor, section id or fallback device fail the whole card with the nested
// kind.
TEST(AudioNodeJSON, DecodeTable) {
    runDecodeTable<AudioNode>({
        {"only the required keys", cardJSON(), std::nullopt, expectDefaults},
        {"defaulted keys null",
         cardJSON(R"("direction":null,"inputLimiter":null,"gainDB":null,"muted":null,"fallbackDevices":null,)"
                  R"("boundAppBundleID":null,"processor":null,"deviceUID":null,"sectionID":null,"lastDevice":null)"),
         std::nullopt, expectDefaults},
        {"unknown keys ignored", cardJSON(R"("colour":"red","x":{"y":[1]})"), std::nullopt, expectDefaults},
        {"every member",
         cardJSON(R"("direction":"input","boundAppBundleID":"org.example.chat","processor":{"gain":{"db":-3.5}},)"
                  R"("deviceUID":"usb-1","sectionID":)" +
                      idJSON(9) +
                      R"(,"inputLimiter":false,"gainDB":-6,"muted":true,)"
                      R"("fallbackDevices":[{"uid":"a","name":"A"},{"uid":"b","name":"B"}],)"
                      R"("lastDevice":{"uid":"c","name":"C"})",
                  R"("hardwareDevice")"),
         std::nullopt,
         [](const AudioNode& n) {
             // Each value checked here differs from the one in expectDefaults, so a key that the
             // decoder silently skipped would show up. Keep that so when adding members.
             EXPECT_EQ(n.kind, NodeKind::hardwareDevice);
             EXPECT_EQ(n.direction, NodeDirection::input);
             EXPECT_EQ(n.boundAppBundleID, "org.example.chat");
             // The single key of the processor object picks the variant and the inner object
             // carries its values, so {"gain":{"db":-3.5}} becomes Gain with -3.5.
             EXPECT_EQ(n.processor, ProcessorSettings(ProcessorSettings::Gain{-3.5}));
             EXPECT_EQ(n.deviceUID, "usb-1");
             EXPECT_EQ(n.sectionID, SectionID(fixedUUID(9)));
             EXPECT_FALSE(n.inputLimiter);
             // The text holds the integer -6, so a gain need not be written with a fraction.
             EXPECT_EQ(n.gainDB, -6);
             EXPECT_TRUE(n.muted);
             EXPECT_EQ(n.fallbackDevices, (std::vector<DeviceRef>{{"a", "A"}, {"b", "B"}}));
             EXPECT_EQ(n.lastDevice, (DeviceRef{"c", "C"}));
         }},
        {"direction missing on a device card stays both", cardJSON("", R"("virtualChannel")"), std::nullopt,
         [](const AudioNode& n) { EXPECT_EQ(n.direction, NodeDirection::both); }},
        {"no id", R"({"name":"Gate","kind":"processor"})", Kind::keyNotFound, {}},
        {"no name", R"({"id":)" + idJSON(1) + R"(,"kind":"processor"})", Kind::keyNotFound, {}},
        {"name null", R"({"id":)" + idJSON(1) + R"(,"name":null,"kind":"processor"})", Kind::valueNotFound, {}},
        {"no kind", R"({"id":)" + idJSON(1) + R"(,"name":"Gate"})", Kind::keyNotFound, {}},
        {"kind names no case", cardJSON("", R"("mixer")"), Kind::dataCorrupted, {}},
        {"direction names no case", cardJSON(R"("direction":"sideways")"), Kind::dataCorrupted, {}},
        {"gainDB as a string", cardJSON(R"("gainDB":"0")"), Kind::typeMismatch, {}},
        {"inputLimiter as a number", cardJSON(R"("inputLimiter":1)"), Kind::typeMismatch, {}},
        {"name as a number", R"({"id":)" + idJSON(1) + R"(,"name":3,"kind":"processor"})", Kind::typeMismatch, {}},
        {"malformed section id", cardJSON(R"("sectionID":{"raw":"nope"})"), Kind::dataCorrupted, {}},
        {"fallback device without name", cardJSON(R"("fallbackDevices":[{"uid":"a"}])"), Kind::keyNotFound, {}},
        {"fallbackDevices not an array",
         cardJSON(R"("fallbackDevices":{"uid":"a","name":"A"})"),
         Kind::typeMismatch,
         {}},
        {"bad processor fails the card", cardJSON(R"("processor":{"gain":{}})"), Kind::keyNotFound, {}},
        {"not an object", "[1,2]", Kind::typeMismatch, {}},
    });
}

// Pins down which keys are written. Unset optionals are left out altogether, while plain members
// are written even at their defaults: eight keys for the bare card, thirteen for the full one. The
// expected lists are in alphabetical order.
TEST(AudioNodeJSON, WritesExactKeySets) {
    AudioNode bare(nid(1), "Gate", NodeKind::processor, NodeDirection::both);
    const json minimal = toJSON(bare);
    EXPECT_EQ(keysOf(minimal), (std::vector<std::string>{"direction", "fallbackDevices", "gainDB", "id", "inputLimiter",
                                                         "kind", "muted", "name"}));
    // An empty list is written as [] rather than dropped, unlike an unset optional.
    EXPECT_EQ(minimal["fallbackDevices"], json::array());
    // Searching the dumped text also covers nested values. It works because neither the name nor
    // the id of this card contains the word null.
    EXPECT_EQ(minimal.dump().find("null"), std::string::npos);

    // Starting from a copy of the bare card means that the five additional keys can only come from
    // the optionals set below.
    AudioNode full = bare;
    full.boundAppBundleID = "org.example.chat";
    full.processor = ProcessorSettings::defaultLimiter();
    full.deviceUID = "usb-1";
    full.sectionID = sid(1);
    full.lastDevice = DeviceRef{"c", "C"};
    full.fallbackDevices = {{"a", "A"}};
    EXPECT_EQ(
        keysOf(toJSON(full)),
        (std::vector<std::string>{"boundAppBundleID", "deviceUID", "direction", "fallbackDevices", "gainDB", "id",
                                  "inputLimiter", "kind", "lastDevice", "muted", "name", "processor", "sectionID"}));
    EXPECT_EQ(toJSON(full)["fallbackDevices"], json::parse(R"([{"name":"A","uid":"a"}])"));
    EXPECT_EQ(fromJSON<AudioNode>(toJSON(full)), full);
}

// JSON has no NaN or infinity, and nlohmann dumps such numbers as null. The decoder reads a null
// gainDB as 0, so without this refusal a bad gain would come back as a silent 0 dB.
TEST(AudioNodeJSON, NonFiniteGainIsRefused) {
    AudioNode n(nid(1), "Gate", NodeKind::processor, NodeDirection::both);
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        n.gainDB = bad;
        try {
            (void)toJSON(n);
            // ADD_FAILURE lets the loop go on to the remaining values, where FAIL would leave the
            // test at the first one.
            ADD_FAILURE() << "written: " << bad;
        } catch (const EncodingError& e) {
            EXPECT_EQ(e.codingPath(), "gainDB");
        }
    }
}

// Builds a cable with default gain, mute and colour; it also serves as a lookup key in the graph
// table below.
Connection cable(std::uint8_t from, std::uint8_t to, std::int64_t port = 0) {
    return Connection(nid(from), nid(to), port);
}

// Only the two ends are required. Ports and colours have no range check, but they must be whole
// numbers that fit: 1.0 is taken as 1, 0.5 is refused, and 9223372036854775808, one above the
// largest signed 64-bit value, is refused rather than wrapped to a negative port.
TEST(ConnectionJSON, DecodeTable) {
    const std::string ends = R"("from":)" + idJSON(1) + R"(,"to":)" + idJSON(2);
    // Uses sameAttributes because the identity of a cable leaves out its gain, as the graph table
    // shows; a comparison by identity could miss a wrong default.
    auto expectPlain = [](const Connection& c) {
        EXPECT_TRUE(c.sameAttributes(Connection(nid(1), nid(2), 0, 0, false, std::nullopt)));
    };
    runDecodeTable<Connection>({
        {"only the ends", "{" + ends + "}", std::nullopt, expectPlain},
        {"defaulted keys null", "{" + ends + R"(,"port":null,"gainDB":null,"muted":null,"colorIndex":null})",
         std::nullopt, expectPlain},
        {"every member", "{" + ends + R"(,"port":1,"gainDB":-6.5,"muted":true,"colorIndex":3,"extra":0})", std::nullopt,
         [](const Connection& c) { EXPECT_TRUE(c.sameAttributes(Connection(nid(1), nid(2), 1, -6.5, true, 3))); }},
        {"any port and colour", "{" + ends + R"(,"port":-4,"colorIndex":-99})", std::nullopt,
         [](const Connection& c) {
             EXPECT_EQ(c.port, -4);
             EXPECT_EQ(c.colorIndex, -99);
         }},
        {"integral port written with a fraction", "{" + ends + R"(,"port":1.0})", std::nullopt,
         [](const Connection& c) { EXPECT_EQ(c.port, 1); }},
        {"no from", R"({"to":)" + idJSON(2) + "}", Kind::keyNotFound, {}},
        {"no to", R"({"from":)" + idJSON(1) + "}", Kind::keyNotFound, {}},
        {"to null", R"({"from":)" + idJSON(1) + R"(,"to":null})", Kind::valueNotFound, {}},
        {"fractional port", "{" + ends + R"(,"port":0.5})", Kind::typeMismatch, {}},
        {"port beyond 64 bits", "{" + ends + R"(,"port":9223372036854775808})", Kind::typeMismatch, {}},
        {"muted as a string", "{" + ends + R"(,"muted":"yes"})", Kind::typeMismatch, {}},
        {"colour as a string", "{" + ends + R"(,"colorIndex":"2"})", Kind::typeMismatch, {}},
    });
}

// port, gainDB and muted are written even at their defaults, but colorIndex appears only when it
// is set.
TEST(ConnectionJSON, WritesExactKeySets) {
    EXPECT_EQ(keysOf(toJSON(cable(1, 2))), (std::vector<std::string>{"from", "gainDB", "muted", "port", "to"}));
    const Connection coloured(nid(1), nid(2), 1, -3, true, 4);
    EXPECT_EQ(keysOf(toJSON(coloured)),
              (std::vector<std::string>{"colorIndex", "from", "gainDB", "muted", "port", "to"}));
    EXPECT_TRUE(fromJSON<Connection>(toJSON(coloured)).sameAttributes(coloured));
}

// A section needs an id and a name. The app binding and the colour are optional both ways: missing
// keys decode to nullopt, and nullopt writes no key.
TEST(GraphSectionJSON, TableAndKeys) {
    runDecodeTable<GraphSection>({
        {"id and name", R"({"id":)" + idJSON(5) + R"(,"name":"Stream"})", std::nullopt,
         [](const GraphSection& s) {
             EXPECT_EQ(s, (GraphSection{SectionID(fixedUUID(5)), "Stream", std::nullopt, std::nullopt}));
         }},
        {"binding and colour",
         R"({"id":)" + idJSON(5) + R"(,"name":"S","boundAppBundleID":"org.example.game","colorIndex":2})", std::nullopt,
         [](const GraphSection& s) {
             EXPECT_EQ(s.boundAppBundleID, "org.example.game");
             EXPECT_EQ(s.colorIndex, 2);
         }},
        {"no name", R"({"id":)" + idJSON(5) + "}", Kind::keyNotFound, {}},
        {"binding as a number",
         R"({"id":)" + idJSON(5) + R"(,"name":"S","boundAppBundleID":1})",
         Kind::typeMismatch,
         {}},
    });
    const GraphSection plain{sid(1), "S", std::nullopt, std::nullopt};
    EXPECT_EQ(keysOf(toJSON(plain)), (std::vector<std::string>{"id", "name"}));
    const GraphSection full{sid(1), "S", "org.example.game", 7};
    EXPECT_EQ(keysOf(toJSON(full)), (std::vector<std::string>{"boundAppBundleID", "colorIndex", "id", "name"}));
    EXPECT_EQ(fromJSON<GraphSection>(toJSON(full)), full);
}

// The id of a mute switch is a bare UUID string, not the {"raw":...} object that cards and
// sections use, so the object form is a type mismatch here. Its member entries do use the object
// form.
TEST(MuteSwitchJSON, TableAndKeys) {
    const std::string id = "\"" + fixedText(3) + "\"";
    runDecodeTable<MuteSwitch>({
        {"empty members", R"({"id":)" + id + R"(,"name":"Mics","nodes":[]})", std::nullopt,
         [](const MuteSwitch& m) {
             EXPECT_EQ(m, (MuteSwitch{fixedUUID(3), "Mics", {}}));
         }},
        {"duplicate and unknown members kept",
         R"({"id":)" + id + R"(,"name":"M","nodes":[)" + idJSON(1) + "," + idJSON(1) + "," + idJSON(9) + "]}",
         std::nullopt,
         [](const MuteSwitch& m) {
             // Decoding keeps the list exactly as written: order and repeats survive, and a switch
             // read on its own has no graph to check its members against.
             EXPECT_EQ(m.nodes, (std::vector<NodeID>{nid(1), nid(1), nid(9)}));
         }},
        {"id as an identity object", R"({"id":)" + idJSON(3) + R"(,"name":"M","nodes":[]})", Kind::typeMismatch, {}},
        {"no nodes", R"({"id":)" + id + R"(,"name":"M"})", Kind::keyNotFound, {}},
        {"nodes null", R"({"id":)" + id + R"(,"name":"M","nodes":null})", Kind::valueNotFound, {}},
        {"malformed member", R"({"id":)" + id + R"(,"name":"M","nodes":[{"raw":""}]})", Kind::dataCorrupted, {}},
    });
    const MuteSwitch empty{fixedUUID(3), "M", {}};
    // The nodes key must be written even when empty, because the decoder treats a missing one as
    // an error, unlike fallbackDevices on a card.
    EXPECT_EQ(toJSON(empty), json::parse(R"({"id":")" + fixedText(3) + R"(","name":"M","nodes":[]})"));
}

// Cards and sections are stored as flat arrays that alternate key and value: [id1, card1, id2,
// card2]. An odd length therefore leaves a key without a value and counts as corrupted data. nodes
// and connections are required, while sections and muteSwitches may be missing or null.
TEST(AudioGraphJSON, DecodeTable) {
    const std::string node1 = R"({"id":)" + idJSON(1) + R"(,"name":"A","kind":"processor"})";
    const std::string node2 = R"({"id":)" + idJSON(2) + R"(,"name":"B","kind":"processor"})";
    // The closing brace is left off on purpose so that a row can append gainDB or port before
    // closing the object itself.
    const std::string c12 = R"({"from":)" + idJSON(1) + R"(,"to":)" + idJSON(2);
    runDecodeTable<AudioGraph>({
        {"nodes and connections only", R"({"nodes":[)" + idJSON(1) + "," + node1 + R"(],"connections":[]})",
         std::nullopt,
         [](const AudioGraph& g) {
             // Two array elements, the id and the card, make one entry.
             EXPECT_EQ(g.nodes.size(), 1u);
             EXPECT_TRUE(g.sections.empty());
             EXPECT_TRUE(g.muteSwitches.empty());
         }},
        {"sections and switches null", R"({"nodes":[],"connections":[],"sections":null,"muteSwitches":null})",
         std::nullopt, [](const AudioGraph& g) { EXPECT_TRUE(g.sections.empty()); }},
        {"later pair with the same key replaces",
         R"({"nodes":[)" + idJSON(1) + "," + node1 + "," + idJSON(1) + "," + node2 + R"(],"connections":[]})",
         std::nullopt,
         [](const AudioGraph& g) {
             // ASSERT returns from this lambda only, so the remaining rows still run.
             ASSERT_EQ(g.nodes.size(), 1u);
             EXPECT_EQ(g.nodes.at(nid(1)).name, "B");  // the key stands even though the card's id differs
             EXPECT_EQ(g.nodes.at(nid(1)).id, nid(2));
         }},
        {"later cable with the same identity dropped",
         R"({"nodes":[],"connections":[)" + c12 + R"(,"gainDB":-1},)" + c12 + R"(,"gainDB":-9},)" + c12 +
             R"(,"port":1}]})",
         std::nullopt,
         [](const AudioGraph& g) {
             // Three cables go in and two remain. The first two share ends and port and differ
             // only in gain, so the second is dropped; the third has port 1 and counts as another
             // cable. Here the first one wins, whereas for cards with the same key the last one
             // does.
             ASSERT_EQ(g.connections.size(), 2u);
             // The lookup key has gain 0 and still finds the cable stored with -1, since gain is
             // no part of the identity.
             EXPECT_EQ(g.connections.find(cable(1, 2))->gainDB, -1);
         }},
        {"cables naming absent cards taken as they are", R"({"nodes":[],"connections":[)" + c12 + "}]}", std::nullopt,
         [](const AudioGraph& g) { EXPECT_EQ(g.connections.size(), 1u); }},
        {"no connections", R"({"nodes":[]})", Kind::keyNotFound, {}},
        {"no nodes", R"({"connections":[]})", Kind::keyNotFound, {}},
        {"odd nodes array", R"({"nodes":[)" + idJSON(1) + R"(],"connections":[]})", Kind::dataCorrupted, {}},
        {"odd sections array",
         R"({"nodes":[],"connections":[],"sections":[)" + idJSON(1) + "]}",
         Kind::dataCorrupted,
         {}},
        {"nodes as an object", R"({"nodes":{},"connections":[]})", Kind::typeMismatch, {}},
        {"a bad card fails the graph",
         R"({"nodes":[)" + idJSON(1) + R"(,{"id":)" + idJSON(1) + R"(,"name":"A","kind":"dsp"}],"connections":[]})",
         Kind::dataCorrupted,
         {}},
    });
}

TEST(AudioGraphJSON, ErrorNamesTheFailingValue) {
    const std::string text = R"({"nodes":[)" + idJSON(1) + R"(,{"id":)" + idJSON(1) +
                             R"(,"name":"A","kind":"processor","gainDB":"loud"}],"connections":[]})";
    try {
        (void)fromJSON<AudioGraph>(json::parse(text));
        FAIL() << "decoded";
    } catch (const DecodingError& e) {
        // The index counts array elements, not cards: element 0 is the key and element 1 the card,
        // so the first card's gain is at nodes[1].
        EXPECT_EQ(e.codingPath(), "nodes[1].gainDB");
        EXPECT_NE(std::string(e.what()).find("nodes[1].gainDB"), std::string::npos);
    }
}

TEST(AudioGraphJSON, WritesAllFourKeysAndRoundTrips) {
    AudioGraph g;
    // Both cards go in before the cable and the switch membership that refer to them.
    g.addNode(card(1, NodeKind::hardwareDevice, NodeDirection::input, std::nullopt, "mic"));
    g.addNode(card(2, NodeKind::processor, NodeDirection::both, ProcessorSettings::defaultDucking()));
    g.connect(nid(1), nid(2), 1, false);
    g.addSection(GraphSection{sid(1), "S", std::nullopt, 1});
    const UUID sw = g.addMuteSwitch("M");
    g.setMuteSwitchMember(nid(2), sw, true);

    const json j = toJSON(g);
    EXPECT_EQ(keysOf(j), (std::vector<std::string>{"connections", "muteSwitches", "nodes", "sections"}));
    // Two cards give four elements, because each is preceded by its key; the single section below
    // gives two in the same way.
    EXPECT_EQ(j["nodes"].size(), 4u);
    EXPECT_EQ(j["nodes"][0], toJSON(nid(1)));
    EXPECT_EQ(j["sections"].size(), 2u);
    // Full equality after the round trip covers what the size checks can't see, such as the
    // cable's port and the switch's member.
    EXPECT_EQ(fromJSON<AudioGraph>(j), g);
    // nlohmann's own entry points use the same coders.
    const json viaLibrary = g;
    EXPECT_EQ(viaLibrary, j);
    EXPECT_EQ(viaLibrary.get<AudioGraph>(), g);
}

}  // namespace
}  // namespace ostrel
