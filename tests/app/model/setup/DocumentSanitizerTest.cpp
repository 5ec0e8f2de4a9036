/*
 * Exercises sanitizeDocument, which repairs a GraphDocument in place and returns a SanitizeReport
 * with a count per kind of repair, along with the helpers sanitizedName and isValidBundleID. The
 * document tests take a fresh sampleDocument, damage one aspect, sanitise it and then compare the
 * count, the resulting document or both. The sample must need no repair of its own: the expected
 * numbers build on its three cables, four positions and one section frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/model/setup/DocumentSanitizer.hpp"
#include "tests/app/model/setup/SetupTestSupport.hpp"

namespace velorin {
namespace {

using namespace velorin::testing;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(DocumentSanitizer, LeavesADocumentTheEditorsMadeAlone) {
    GraphDocument doc = sampleDocument();
    // Comparing the encoded text as well catches a change that the report fails to count.
    const std::string before = doc.jsonData();
    EXPECT_EQ(sanitizeDocument(doc), SanitizeReport{});
    EXPECT_EQ(doc.jsonData(), before);
}

TEST(DocumentSanitizer, DropsReferencesThatLeaveTheDocument) {
    GraphDocument doc = sampleDocument();
    // A reference, not a copy, so the checks after the sanitising see the repaired graph.
    auto& g = doc.graph;
    g.connections.insert(Connection(nid(2), nid(50), 0));  // to a card the document lacks
    g.connections.insert(Connection(nid(51), nid(4), 0));  // from one
    doc.positions[nid(52)] = {10, 10};
    doc.sectionFrames[sid(53)] = Rect{{0, 0}, {400, 260}};
    g.updateNode(nid(3), [](AudioNode& n) { n.sectionID = sid(54); });
    // The stray id goes in front, so the check below also shows that the remaining members keep
    // their order.
    doc.mixerLayouts[0].nodeIDs.insert(doc.mixerLayouts[0].nodeIDs.begin(), nid(55));
    g.muteSwitches[0].nodes.push_back(nid(56));

    SanitizeReport expected;
    expected.cablesDropped = 2;
    expected.positionsDropped = 1;
    expected.framesDropped = 1;
    expected.sectionReferencesCleared = 1;
    expected.layoutMembersDropped = 1;
    expected.switchMembersDropped = 1;
    EXPECT_EQ(sanitizeDocument(doc), expected);
    EXPECT_EQ(g.connections.size(), 3u);
    EXPECT_EQ(doc.positions.size(), 4u);
    EXPECT_EQ(doc.sectionFrames.size(), 1u);
    EXPECT_EQ(g.nodes.at(nid(3)).sectionID, std::nullopt);
    EXPECT_EQ(doc.mixerLayouts[0].nodeIDs, (std::vector<NodeID>{nid(4), nid(1)}));
    EXPECT_EQ(g.muteSwitches[0].nodes, (std::vector<NodeID>{nid(1)}));
    EXPECT_EQ(sanitizeDocument(doc), SanitizeReport{});  // a second pass finds nothing
}

TEST(DocumentSanitizer, DropsCablesTheGraphWouldRefuse) {
    // All three cables join cards that exist, so they fail on direction or port and not on a
    // missing end. The sample's own three cables must survive.
    GraphDocument doc = sampleDocument();
    doc.graph.connections.insert(Connection(nid(4), nid(2), 0));  // out of an output card
    doc.graph.connections.insert(Connection(nid(1), nid(3), 0));  // into an input card
    doc.graph.connections.insert(Connection(nid(1), nid(4), 1));  // port 1 of a single-input card
    EXPECT_EQ(sanitizeDocument(doc).cablesDropped, 3u);
    EXPECT_EQ(doc.graph.connections.size(), 3u);
}

TEST(DocumentSanitizer, ClearsTheActiveLayoutWhenItNamesNoLayout) {
    GraphDocument doc = sampleDocument();
    doc.activeMixerLayout = UUID::random();
    EXPECT_EQ(sanitizeDocument(doc).activeLayoutCleared, 1u);
    EXPECT_EQ(doc.activeMixerLayout, std::nullopt);
}

TEST(DocumentSanitizer, StoresCardsAndSectionsUnderTheirOwnKey) {
    GraphDocument doc = sampleDocument();
    // The map key wins over the id inside the value: the card stored under 3 but calling itself 99
    // becomes 3 again. Cables, positions and layouts name a card by that key, so following the
    // inner id instead would cut them off.
    doc.graph.nodes.at(nid(3)).id = nid(99);
    doc.graph.sections.at(sid(1)).id = sid(99);
    EXPECT_EQ(sanitizeDocument(doc).identitiesFixed, 2u);
    EXPECT_EQ(doc.graph.nodes.at(nid(3)).id, nid(3));
    EXPECT_EQ(doc.graph.sections.at(sid(1)).id, sid(1));
}

TEST(DocumentSanitizer, KeepsCoordinatesFiniteAndBounded) {
    struct Case {
        Point in, out;
    };
    // Coordinates are limited to ±1e6, so 1e300 becomes 1e6, while NaN has no nearest bound and
    // becomes 0. Values exactly on the bounds are left alone and not counted.
    for (const Case c : {Case{{1e300, 40}, {1e6, 40}}, {{-1e300, -5}, {-1e6, -5}}, {{nan, 20}, {0, 20}},
                         {{1e6, -1e6}, {1e6, -1e6}}}) {
        GraphDocument doc = sampleDocument();
        doc.positions[nid(1)] = c.in;
        EXPECT_EQ(sanitizeDocument(doc).coordinatesClamped, c.in == c.out ? 0u : 1u);
        EXPECT_EQ(doc.positions.at(nid(1)), c.out);
    }
    struct FrameCase {
        Rect in, out;
    };
    // A frame's size runs from 0 to 1e6, so a width of -5 becomes 0. The count is per frame and
    // not per number: the second case corrects three values and still reports 1.
    for (const FrameCase c : {FrameCase{{{0, 0}, {-5, 100}}, {{0, 0}, {0, 100}}},
                              {{{2e6, 0}, {1e300, 1e300}}, {{1e6, 0}, {1e6, 1e6}}},
                              {{{0, nan}, {nan, 10}}, {{0, 0}, {0, 10}}}}) {
        GraphDocument doc = sampleDocument();
        doc.sectionFrames[sid(1)] = c.in;
        EXPECT_EQ(sanitizeDocument(doc).coordinatesClamped, 1u);
        EXPECT_EQ(doc.sectionFrames.at(sid(1)), c.out);
        // JSON has no form for NaN or infinity, so encoding shows that the frame holds finite
        // numbers again.
        EXPECT_NO_THROW(doc.jsonData());
    }
}

TEST(DocumentSanitizer, ClampsGainsToTheFaderRange) {
    struct Case {
        double in, out;
    };
    // Gains run from -60 to 10 dB. Infinity does not clamp to 10: like NaN it becomes 0 dB, so a
    // broken value never turns into the loudest one.
    for (const Case c : {Case{200, 10}, {-500, -60}, {nan, 0}, {std::numeric_limits<double>::infinity(), 0},
                         {-60, -60}, {10, 10}, {-3.5, -3.5}}) {
        GraphDocument doc = sampleDocument();
        doc.graph.updateNode(nid(4), [&](AudioNode& n) { n.gainDB = c.in; });
        doc.graph.updateConnection(Connection(nid(2), nid(4)), [&](Connection& k) { k.gainDB = c.in; });
        const bool changed = !(c.in == c.out);
        // The same value went into a card and a cable, hence two repairs when it is out of range.
        EXPECT_EQ(sanitizeDocument(doc).gainsClamped, changed ? 2u : 0u) << c.in;
        EXPECT_EQ(doc.graph.nodes.at(nid(4)).gainDB, c.out);
        EXPECT_EQ(doc.graph.findConnection(Connection(nid(2), nid(4)))->gainDB, c.out);
        // The cable keeps its other attributes.
        EXPECT_TRUE(doc.graph.findConnection(Connection(nid(3), nid(2), 1))->sameAttributes(
            Connection(nid(3), nid(2), 1, -12, true, 5)));
    }
}

TEST(DocumentSanitizer, ClampsProcessorParametersToTheEditorRanges) {
    using S = ProcessorSettings;
    struct Case {
        const char* name;
        S in, out;
    };
    // Finite values move to the nearest bound, so a gain of 200 becomes 24. NaN becomes a fixed
    // value within the range, -1 for the limiter ceiling and 1 for the RNNoise strength. Mode
    // numbers and effect bits are not clamped at all, so unknown ones survive loading.
    const Case cases[] = {
        {"gain +200", S::Gain{200}, S::Gain{24}},
        {"compressor ratio 0, negative times", S::Compressor{-24, 0, -5, -5, 6}, S::Compressor{-24, 1, 1, 20, 6}},
        {"compressor in range", S::defaultCompressor(), S::defaultCompressor()},
        {"limiter NaN ceiling", S::Limiter{nan, 80}, S::Limiter{-1, 80}},
        {"strength 100", S::NoiseReduction{100}, S::NoiseReduction{1}},
        {"echo strength -1", S::EchoCancellation{-1}, S::EchoCancellation{0}},
        {"rnnoise NaN", S::RNNoise{nan}, S::RNNoise{1}},
        {"high-pass 5 Hz", S::HighPass{5}, S::HighPass{20}},
        {"gate", S::NoiseGate{0, 5000}, S::NoiseGate{-10, 1000}},
        // Any mode but 1 and 2 means automatic: kept, never made a side.
        {"mono mode 3", S::MonoToStereo{3}, S::MonoToStereo{3}},
        {"mono mode 7", S::MonoToStereo{7}, S::MonoToStereo{7}},
        {"mono mode -1", S::MonoToStereo{-1}, S::MonoToStereo{-1}},
        {"mono mode 2", S::MonoToStereo{2}, S::MonoToStereo{2}},
        {"ducking", S::Ducking{0, 100, 0, 10, false}, S::Ducking{-10, 40, 1, 50, false}},
        {"effects keep unknown bits", S::Effects{EffectSet(0xFFFFFFFFu)}, S::Effects{EffectSet(0xFFFFFFFFu)}},
    };
    for (const Case& c : cases) {
        GraphDocument doc = sampleDocument();
        doc.graph.updateNode(nid(2), [&](AudioNode& n) { n.processor = c.in; });
        const bool changed = !(c.in == c.out);  // NaN compares unequal, so its cases count as changed
        // Counted per card: the ducking case corrects four fields and still reports 1.
        EXPECT_EQ(sanitizeDocument(doc).parametersClamped, changed ? 1u : 0u) << c.name;
        EXPECT_EQ(doc.graph.nodes.at(nid(2)).processor, c.out) << c.name;
    }
}

TEST(SanitizedName, RemovesControlCharactersAndCapsTheLength) {
    struct Case {
        std::string in, out;
    };
    // "ä" takes two bytes in UTF-8, so the 256 that remain are 512 bytes: the cap counts
    // characters and never cuts one in half.
    std::string umlauts;
    for (int i = 0; i < 300; ++i) umlauts += "ä";
    std::string capped;
    for (int i = 0; i < 256; ++i) capped += "ä";
    // The literals are split after a hex escape because a following "b" is itself a hex digit and
    // would be read as part of the escape.
    const Case cases[] = {
        {"Mikrofon", "Mikrofon"},
        {"Mi\nkro\tfon\r", "Mikrofon"},
        {std::string("a\0b", 3), "ab"},
        {"a\x7f" "b", "ab"},
        {"a\xc2\x85" "b", "ab"},           // U+0085, a C1 control
        {"a\xff\xfe" "b", "ab"},           // bytes that are not UTF-8
        {"a\xc3" "b", "ab"},               // a cut sequence
        {"a\xed\xa0\x80" "b", "ab"},       // a surrogate
        {"Kopfhörer → 🎧", "Kopfhörer → 🎧"},
        {umlauts, capped},
        {std::string(256, 'x'), std::string(256, 'x')},
    };
    for (const Case& c : cases) EXPECT_EQ(sanitizedName(c.in), c.out) << c.in.substr(0, 20);
}

TEST(DocumentSanitizer, CleansEveryNameOfTheDocument) {
    GraphDocument doc = sampleDocument();
    doc.graph.updateNode(nid(1), [](AudioNode& n) {
        n.name = "Mik\nro";
        n.fallbackDevices = {DeviceRef{"u", "Ge\trät"}};
        n.lastDevice = DeviceRef{"v", "Alt\x01"};
    });
    doc.graph.updateSection(sid(1), [](GraphSection& s) { s.name = std::string(400, 's'); });
    doc.graph.muteSwitches[0].name = "Stumm\x1b[31m";
    doc.mixerLayouts[0].name = "Live\n";
    // Six names are damaged: the card, its fallback device, its last device, the section, the mute
    // switch and the layout.
    EXPECT_EQ(sanitizeDocument(doc).namesCleaned, 6u);
    const AudioNode& n = doc.graph.nodes.at(nid(1));
    EXPECT_EQ(n.name, "Mikro");
    EXPECT_EQ(n.fallbackDevices[0].name, "Gerät");
    EXPECT_EQ(n.lastDevice->name, "Alt");
    EXPECT_EQ(doc.graph.sections.at(sid(1)).name.size(), 256u);
    // Just the escape byte is removed; the printable rest of the terminal sequence stays as
    // ordinary text.
    EXPECT_EQ(doc.graph.muteSwitches[0].name, "Stumm[31m");
    EXPECT_EQ(doc.mixerLayouts[0].name, "Live");
}

TEST(BundleIDs, AcceptOnlyTheSafeAlphabet) {
    struct Case {
        std::string id;
        bool valid;
    };
    // Length is limited to 1 to 255 characters. Slashes, spaces, semicolons, line breaks and
    // non-ASCII letters are refused.
    const Case cases[] = {{"com.example.Talk", true}, {"org.mozilla-firefox_2", true}, {std::string(255, 'a'), true},
                          {"", false},           {std::string(256, 'a'), false},    {"../../etc/passwd", false},
                          {"com example", false}, {"com.exämple", false},           {"a\nb", false},
                          {"a;rm -rf", false}};
    for (const Case& c : cases) EXPECT_EQ(isValidBundleID(c.id), c.valid) << c.id.substr(0, 20);

    GraphDocument doc = sampleDocument();
    // An invalid id is dropped, not repaired, which leaves the card or section unbound. An id that
    // is present but empty counts as invalid too.
    doc.graph.updateNode(nid(2), [](AudioNode& n) { n.boundAppBundleID = "../x"; });
    doc.graph.updateSection(sid(1), [](GraphSection& s) { s.boundAppBundleID = ""; });
    EXPECT_EQ(sanitizeDocument(doc).bundleIDsDropped, 2u);
    EXPECT_EQ(doc.graph.nodes.at(nid(2)).boundAppBundleID, std::nullopt);
    EXPECT_EQ(doc.graph.sections.at(sid(1)).boundAppBundleID, std::nullopt);
}

}  // namespace
}  // namespace velorin
