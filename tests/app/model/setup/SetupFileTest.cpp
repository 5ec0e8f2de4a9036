/*
 * Checks the setup file from export to import: the encoded text, what the decoder accepts and what
 * prepareImport alters or drops. A shared helper turns the sample document into a SetupFile, which
 * the tests encode, change or compare. Decoding gives an empty result for refused text;
 * prepareImport goes further and returns a corrected document along with a report that counts the
 * changes by kind.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/model/setup/SetupFile.hpp"
#include "tests/app/model/setup/SetupTestSupport.hpp"

namespace velorin {
namespace {

using namespace velorin::testing;
using Json = nlohmann::json;

// The active mixer layout is not passed on, although the sample has one; the encoding test relies
// on that when it looks for the key.
SetupFile exported() {
    const GraphDocument doc = sampleDocument();
    return SetupFile::forExport(doc.graph, doc.positions, doc.sectionFrames, doc.mixerLayouts);
}

TEST(SetupFileEncoding, WritesSortedKeysAndNoActiveLayout) {
    const std::string text = encodeSetupFile(exported());
    const auto document = text.find("\"document\"");
    const auto format = text.find("\"format\": \"velorin-setup\"");
    const auto version = text.find("\"version\": 1");
    ASSERT_NE(document, std::string::npos);
    ASSERT_NE(format, std::string::npos);
    ASSERT_NE(version, std::string::npos);
    EXPECT_LT(document, format);
    EXPECT_LT(format, version);
    EXPECT_EQ(text.find("activeMixerLayout"), std::string::npos);
    EXPECT_NE(text.find(nid(1).raw.text()), std::string::npos);  // upper-case id text
}

TEST(SetupFileEncoding, RoundTripKeepsTheWholeDocument) {
    const SetupFile file = exported();
    const auto decoded = decodeSetupFile(encodeSetupFile(file));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->format, "velorin-setup");
    EXPECT_EQ(decoded->version, 1);
    EXPECT_EQ(decoded->document.jsonData(), file.document.jsonData());
    // The look-up goes by source, target and port, since this key carries none of the sample's
    // gain, mute or colour; those are compared next.
    const auto cable = decoded->document.graph.findConnection(Connection(nid(3), nid(2), 1));
    ASSERT_TRUE(cable);
    EXPECT_TRUE(cable->sameAttributes(Connection(nid(3), nid(2), 1, -12, true, 5)));
}

TEST(SetupFileDecoding, AcceptsOnlyTheFormatBelowVersionTwo) {
    const Json document = exported().document.toJSONValue();
    // Starts from a valid file, applies one edit and returns the text, so a refusal can be traced
    // to that single change.
    auto with = [&](auto edit) {
        Json j = {{"format", "velorin-setup"}, {"version", 1}, {"document", document}};
        edit(j);
        return j.dump();
    };
    struct Case {
        std::string name, text;
        bool accepted;
    };
    // Whole numbers below 2 pass, even -3 or 1.0, while 1.5 and the text "1" do not. The huge
    // value is 2^64 - 1, which would turn into -1 if forced into a signed 64-bit integer and then
    // look like an old version.
    const Case cases[] = {
        {"version 1", with([](Json&) {}), true},
        {"version 0", with([](Json& j) { j["version"] = 0; }), true},
        {"negative version", with([](Json& j) { j["version"] = -3; }), true},
        {"version 1.0", with([](Json& j) { j["version"] = 1.0; }), true},
        {"extra keys", with([](Json& j) { j["comment"] = "hallo"; }), true},
        {"version 2", with([](Json& j) { j["version"] = 2; }), false},
        {"huge version", with([](Json& j) { j["version"] = 18446744073709551615ULL; }), false},
        {"version 1.5", with([](Json& j) { j["version"] = 1.5; }), false},
        {"version as text", with([](Json& j) { j["version"] = "1"; }), false},
        {"no version", with([](Json& j) { j.erase("version"); }), false},
        {"no format", with([](Json& j) { j.erase("format"); }), false},
        {"other format", with([](Json& j) { j["format"] = "Velorin-setup"; }), false},
        {"format as number", with([](Json& j) { j["format"] = 1; }), false},
        {"no document", with([](Json& j) { j.erase("document"); }), false},
        {"document without graph", with([](Json& j) { j["document"].erase("graph"); }), false},
        {"document as text", with([](Json& j) { j["document"] = "x"; }), false},
        {"an array", "[1, 2]", false},
        {"not JSON", "velorin-setup", false},
        {"cut short", with([](Json&) {}).substr(0, 200), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeSetupFile(c.text).has_value(), c.accepted) << c.name;
}

TEST(SetupFileDecoding, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    const std::size_t depth = 2'000'000;
    // The brackets balance, so this is well-formed JSON and the refusal cannot come from a syntax
    // error. Code that called itself once per level would need two million stack frames.
    const std::string text = R"({"format":"velorin-setup","version":1,"document":)" + std::string(depth, '[') +
                             std::string(depth, ']') + "}";
    EXPECT_FALSE(decodeSetupFile(text));
}

TEST(PrepareImport, SanitisesAndGivesFreshIdentities) {
    // The edits below each add to one counter of the report: an x and a gain out of range are to
    // be clamped, while the cable, position, frame and layout member that point to card 77 or
    // section 9 are to be dropped.
    SetupFile file = exported();
    file.document.positions[nid(1)] = {1e300, 40};
    file.document.graph.updateNode(nid(4), [](AudioNode& n) { n.gainDB = 200; });
    const NodeID existing = nid(77);  // a card of somebody's current patch, not in the file
    file.document.graph.connections.insert(Connection(nid(2), existing, 0));
    file.document.positions[existing] = {0, 0};
    file.document.sectionFrames[sid(9)] = Rect{{0, 0}, {400, 260}};
    file.document.mixerLayouts[0].nodeIDs.push_back(existing);

    const auto prepared = prepareImport(encodeSetupFile(file));
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->report.cablesDropped, 1u);
    EXPECT_EQ(prepared->report.positionsDropped, 1u);
    EXPECT_EQ(prepared->report.framesDropped, 1u);
    EXPECT_EQ(prepared->report.layoutMembersDropped, 1u);
    EXPECT_EQ(prepared->report.coordinatesClamped, 1u);
    EXPECT_EQ(prepared->report.gainsClamped, 1u);

    const GraphDocument& d = prepared->document;
    // The whole output is searched as text, so an old identifier left behind in a cable, frame or
    // layout would show up too.
    const std::string bytes = d.jsonData();
    for (const auto& old : {nid(1).raw, nid(2).raw, nid(3).raw, nid(4).raw, existing.raw, sid(1).raw, sid(9).raw})
        EXPECT_EQ(bytes.find(old.text()), std::string::npos) << old.text();
    EXPECT_EQ(d.graph.nodes.size(), 4u);
    EXPECT_EQ(d.graph.connections.size(), 3u);
    // The starting values lie below the expected limits, so the maxima come from the document:
    // 1e300 ends at 1e6 and 200 at 10.
    double maxX = 0, maxGain = -100;
    for (const auto& [id, p] : d.positions) maxX = std::max(maxX, p.x);
    for (const auto& [id, n] : d.graph.nodes) maxGain = std::max(maxGain, n.gainDB);
    EXPECT_EQ(maxX, 1e6);
    EXPECT_EQ(maxGain, 10);
    EXPECT_FALSE(prepareImport("{}"));
}

}  // namespace
}  // namespace velorin
