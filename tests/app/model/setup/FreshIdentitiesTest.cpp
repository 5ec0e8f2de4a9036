/*
 * Checks withFreshIdentities, which copies a document, gives cards, sections and mixer layouts new
 * ids and returns the maps from old to new beside the copy. The tests use those maps to follow
 * references through cables, positions, frames, switches, layouts and id texts embedded in
 * strings. One test compares the result with a plain text replacement in the encoded document,
 * which serves as an independent second way to the same answer.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/model/setup/FreshIdentities.hpp"
#include "tests/app/model/setup/SetupTestSupport.hpp"

namespace velorin {
namespace {

using namespace velorin::testing;

// Searching resumes behind the inserted text, so a replacement is never scanned again. The text to
// replace must not be empty, or the loop would not end.
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Cards 5 and 6 refer to other cards by text: a copy that listens to the
// virtual device of card 3, and a name that quotes card 1's id.
GraphDocument documentWithTextReferences() {
    GraphDocument doc = sampleDocument();
    AudioNode copy = card(5, NodeKind::virtualChannel, NodeDirection::input, std::nullopt, "cable-" + nid(3).raw.text());
    copy.fallbackDevices = {DeviceRef{"cable-" + nid(3).raw.text(), "Kopie"}};
    doc.graph.addNode(copy);
    AudioNode quoting = card(6, NodeKind::processor, NodeDirection::both);
    // Quotes one full id text and one shortened to eight characters; the full one is to be
    // replaced and the short one kept.
    quoting.name = "nach " + nid(1).raw.text() + " und " + ostrel::testing::fixedText(1).substr(0, 8);
    doc.graph.addNode(quoting);
    AudioNode lower = card(7, NodeKind::processor, NodeDirection::both);
    std::string lowered = nid(1).raw.text();
    // The cast matters because std::tolower is undefined for negative values other than EOF, which
    // a plain char may hold.
    for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    lower.name = lowered;
    doc.graph.addNode(lower);
    doc.positions[nid(5)] = {40, 340};
    return doc;
}

TEST(FreshIdentities, EveryReferenceFollowsItsCardOrSection) {
    const GraphDocument doc = documentWithTextReferences();
    const FreshIdentities fresh = withFreshIdentities(doc);
    const GraphDocument& d = fresh.document;

    ASSERT_EQ(fresh.nodes.size(), doc.graph.nodes.size());
    ASSERT_EQ(fresh.sections.size(), 1u);
    std::set<NodeID> newIDs;
    // Goes through the pairs of old and new id. A new id may not occur among the old ones, and the
    // stored card must carry the id it is stored under.
    for (const auto& [old, now] : fresh.nodes) {
        EXPECT_FALSE(doc.graph.nodes.contains(now));
        newIDs.insert(now);
        ASSERT_TRUE(d.graph.nodes.contains(now));
        EXPECT_EQ(d.graph.nodes.at(now).id, now);
        // Cards 6 and 7 have no position, so this also shows that none is invented for them.
        EXPECT_EQ(d.positions.contains(now), doc.positions.contains(old));
    }
    // Two cards given the same new id would make the set smaller than the map.
    EXPECT_EQ(newIDs.size(), fresh.nodes.size());
    const SectionID s = fresh.sections.at(sid(1));
    EXPECT_EQ(d.graph.nodes.at(fresh.nodes.at(nid(1))).sectionID, s);
    EXPECT_EQ(d.graph.nodes.at(fresh.nodes.at(nid(3))).sectionID, std::nullopt);
    EXPECT_EQ(d.sectionFrames.at(s), doc.sectionFrames.at(sid(1)));
    EXPECT_EQ(d.positions.at(fresh.nodes.at(nid(4))), doc.positions.at(nid(4)));

    // Cables keep their ports, volume, mute and colour.
    const auto cable = d.graph.findConnection(Connection(fresh.nodes.at(nid(3)), fresh.nodes.at(nid(2)), 1));
    ASSERT_TRUE(cable);
    EXPECT_TRUE(cable->sameAttributes(Connection(cable->from, cable->to, 1, -12, true, 5)));
    EXPECT_EQ(d.graph.connections.size(), doc.graph.connections.size());

    // Mute switches keep their id and just have their members renamed, whereas a layout gets a new
    // id, which the active layout must follow.
    EXPECT_EQ(d.graph.muteSwitches[0].id, doc.graph.muteSwitches[0].id);
    EXPECT_EQ(d.graph.muteSwitches[0].nodes, (std::vector<NodeID>{fresh.nodes.at(nid(1))}));
    EXPECT_NE(d.mixerLayouts[0].id, doc.mixerLayouts[0].id);
    EXPECT_EQ(d.activeMixerLayout, d.mixerLayouts[0].id);
    EXPECT_EQ(d.mixerLayouts[0].nodeIDs, (std::vector<NodeID>{fresh.nodes.at(nid(4)), fresh.nodes.at(nid(1))}));
}

TEST(FreshIdentities, IdTextsInsideTextsFollowToo) {
    const GraphDocument doc = documentWithTextReferences();
    const FreshIdentities fresh = withFreshIdentities(doc);
    const auto& nodes = fresh.document.graph.nodes;
    const AudioNode& copy = nodes.at(fresh.nodes.at(nid(5)));
    // The id is replaced inside a longer string, so the prefix "cable-" stays and the copy goes on
    // listening to the renamed card 3.
    EXPECT_EQ(copy.deviceUID, "cable-" + fresh.nodes.at(nid(3)).raw.text());
    EXPECT_EQ(copy.fallbackDevices[0].uid, "cable-" + fresh.nodes.at(nid(3)).raw.text());
    EXPECT_EQ(nodes.at(fresh.nodes.at(nid(6))).name,
              "nach " + fresh.nodes.at(nid(1)).raw.text() + " und " + ostrel::testing::fixedText(1).substr(0, 8));
    EXPECT_EQ(nodes.at(fresh.nodes.at(nid(7))).name, doc.graph.nodes.at(nid(7)).name);  // lower case: not an id text
}

// The same document as replacing every old id text by the new one in the
// encoded document, apart from the layouts' fresh ids.
TEST(FreshIdentities, AgreesWithReplacingTheIdTextsInTheEncodedDocument) {
    const GraphDocument doc = documentWithTextReferences();
    FreshIdentities fresh = withFreshIdentities(doc);
    std::string text = doc.jsonData();
    for (const auto& [old, now] : fresh.nodes) replaceAll(text, old.raw.text(), now.raw.text());
    for (const auto& [old, now] : fresh.sections) replaceAll(text, old.raw.text(), now.raw.text());
    // Layout ids are new as well but no map for them is used here, so the old ones are put back
    // before comparing.
    fresh.document.mixerLayouts[0].id = doc.mixerLayouts[0].id;
    fresh.document.activeMixerLayout = doc.activeMixerLayout;
    // Decoding the edited text and encoding it again brings both sides into the encoder's own
    // form, as new ids may sort differently from the old ones.
    EXPECT_EQ(fresh.document.jsonData(), GraphDocument::fromJSON(text).jsonData());
}

TEST(FreshIdentities, TwoImportsOfOneFileShareNoIdentity) {
    // Both calls start from the same document, so the new ids cannot be derived from the old ones
    // alone.
    const GraphDocument doc = sampleDocument();
    const auto a = withFreshIdentities(doc), b = withFreshIdentities(doc);
    for (const auto& [old, id] : a.nodes) EXPECT_NE(id, b.nodes.at(old));
    EXPECT_NE(a.sections.at(sid(1)), b.sections.at(sid(1)));
    EXPECT_NE(a.document.mixerLayouts[0].id, b.document.mixerLayouts[0].id);
}

TEST(FreshIdentities, ReferencesOutsideTheDocumentAreNotCarriedOver) {
    // Plants one stray id in each of five places: a cable, a position, a section frame, a card's
    // section and a layout.
    GraphDocument doc = sampleDocument();
    doc.graph.connections.insert(Connection(nid(2), nid(60), 0));
    doc.positions[nid(61)] = {0, 0};
    doc.sectionFrames[sid(62)] = Rect{{0, 0}, {10, 10}};
    doc.graph.updateNode(nid(3), [](AudioNode& n) { n.sectionID = sid(63); });
    doc.mixerLayouts[0].nodeIDs.push_back(nid(64));
    // Searching the encoded text finds a leftover id wherever it sits, without checking the
    // containers one by one.
    const std::string bytes = withFreshIdentities(doc).document.jsonData();
    for (const auto& old : {nid(60).raw, nid(61).raw, sid(62).raw, sid(63).raw, nid(64).raw})
        EXPECT_EQ(bytes.find(old.text()), std::string::npos) << old.text();
}

}  // namespace
}  // namespace velorin
