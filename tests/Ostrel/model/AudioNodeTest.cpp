// Cards and cables as values: identity text, device UIDs, ports, equality and hashing.

#include <gtest/gtest.h>

#include <functional>

#include "Ostrel/model/Connection.hpp"
#include "Ostrel/model/GraphSection.hpp"
#include "Ostrel/model/MuteSwitch.hpp"
#include "tests/Ostrel/model/ModelTestSupport.hpp"

namespace ostrel {
namespace {

using namespace ostrel::testing;
using PS = ProcessorSettings;

// The text has 32 hex digits and 4 hyphens, 36 characters in all. Index 14 is the first digit of
// the third group, where the UUID layout keeps its version number.
TEST(UUIDText, CanonicalUpperCaseAndRandomVersion4) {
    const UUID u = UUID::random();
    const std::string t = u.text();
    ASSERT_EQ(t.size(), 36u);
    for (std::size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(t[i], '-');
    for (char c : t) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << t;
    EXPECT_EQ(t[14], '4');
    EXPECT_EQ(UUID::parse(t), u);
    EXPECT_NE(UUID::random(), u);
    // Both rejected texts have the right length of 36. The first ends in G, which is no hex digit;
    // the second has its hyphens in the wrong places, so a parser that only counts characters and
    // hyphens would let it through.
    EXPECT_FALSE(UUID::parse("A0000000-0000-4000-8000-00000000000G"));
    EXPECT_FALSE(UUID::parse("A00000000000-4000-8000-0000-00000000"));
}

// A device name that is set wins for each kind of card, even for a processor. Only a virtual
// channel without one gets a derived name, and this same name reappears in its loop key, so
// changing its form changes which cards share a device.
TEST(AudioNodeValue, EffectiveDeviceUID) {
    struct Case {
        NodeKind kind;
        std::optional<std::string> deviceUID;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases{
        {NodeKind::virtualChannel, std::nullopt, "cable-" + fixedText(1)},
        {NodeKind::virtualChannel, "vdev", "vdev"},
        {NodeKind::hardwareDevice, std::nullopt, std::nullopt},
        {NodeKind::hardwareDevice, "usb", "usb"},
        {NodeKind::processor, std::nullopt, std::nullopt},
        {NodeKind::processor, "odd", "odd"},
    };
    for (const auto& c : cases) {
        const AudioNode n = card(1, c.kind, NodeDirection::both, std::nullopt, c.deviceUID);
        EXPECT_EQ(n.effectiveDeviceUID(), c.expected);
    }
    // "cable-" has 6 characters and the id text 36, which makes 42.
    EXPECT_EQ(card(1, NodeKind::virtualChannel, NodeDirection::input).effectiveDeviceUID()->size(), 42u);
}

// Echo cancellation and ducking take a second input, so ports 0 and 1 are valid for them; the
// other cards here have port 0 alone. The port check in connect follows the same numbers.
TEST(AudioNodeValue, Ports) {
    struct Case {
        std::optional<PS> processor;
        int count;
    };
    const std::vector<Case> cases{
        {PS::defaultEchoCancellation(), 2}, {PS::defaultDucking(), 2}, {std::nullopt, 1},
        {PS::defaultLimiter(), 1},          {PS(PS::Effects{}), 1},    {PS::defaultMonoToStereo(), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(card(1, NodeKind::processor, NodeDirection::both, c.processor).inputPortCount(), c.count);
    const AudioNode inCard = card(1, NodeKind::hardwareDevice, NodeDirection::input);
    const AudioNode outCard = card(1, NodeKind::hardwareDevice, NodeDirection::output);
    // Direction is seen from the device, ports from the graph: an input card delivers sound into
    // the graph, so it has an output port and no input port. An output card is the reverse.
    EXPECT_FALSE(inCard.hasInputPort());
    EXPECT_TRUE(inCard.hasOutputPort());
    EXPECT_TRUE(outCard.hasInputPort());
    EXPECT_FALSE(outCard.hasOutputPort());
    EXPECT_EQ(outCard.inputPortCount(), 1);
}

// Each edit changes one member of a fresh copy, so a failure names by its index the member that
// equality or the hash leaves out. A new member of the card needs its own edit here, or nothing
// notices when it is forgotten.
TEST(AudioNodeValue, EqualityAndHashCoverEveryMember) {
    const AudioNode base = card(1, NodeKind::processor, NodeDirection::both, PS::defaultLimiter());
    const std::vector<std::function<void(AudioNode&)>> edits{
        [](AudioNode& n) { n.name += "x"; },
        [](AudioNode& n) { n.kind = NodeKind::hardwareDevice; },
        [](AudioNode& n) { n.direction = NodeDirection::input; },
        [](AudioNode& n) { n.boundAppBundleID = "org.x"; },
        [](AudioNode& n) { n.processor = PS::defaultCompressor(); },
        [](AudioNode& n) { n.deviceUID = "d"; },
        [](AudioNode& n) { n.sectionID = SectionID(fixedUUID(3)); },
        [](AudioNode& n) { n.inputLimiter = false; },
        [](AudioNode& n) { n.gainDB = 0.5; },
        [](AudioNode& n) { n.muted = true; },
        [](AudioNode& n) {
            n.fallbackDevices.push_back({"a", "A"});
        },
        [](AudioNode& n) {
            n.lastDevice = DeviceRef{"a", "A"};
        },
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        AudioNode other = base;
        edits[i](other);
        EXPECT_NE(other, base) << i;
        // Unequal values may legally share a hash, so this asks more than the hash contract does.
        // It is there to show that the edited member enters the hash at all.
        EXPECT_NE(other.hash(), base.hash()) << i;
    }
    AudioNode negZero = base;
    // -0.0 == 0.0 holds for doubles although their bits differ. The hash therefore may not work on
    // the raw bits, or two equal cards would land in different buckets of a hash container.
    negZero.gainDB = -0.0;
    EXPECT_EQ(negZero, base);
    EXPECT_EQ(negZero.hash(), base.hash());
    EXPECT_NE((DeviceRef{"a", "A"}), (DeviceRef{"a", "B"}));
}

// Equality and hash look at from, to and port only, so a set holds one cable for each such triple
// whatever its gain, mute or colour. To compare the rest, use sameAttributes.
TEST(ConnectionValue, IdentityIsFromToPort) {
    const Connection a(nid(1), nid(2), 0, 0, false, std::nullopt);
    const Connection b(nid(1), nid(2), 0, -6, true, 3);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_FALSE(a.sameAttributes(b));
    EXPECT_NE(a, Connection(nid(1), nid(2), 1));
    EXPECT_NE(a, Connection(nid(2), nid(1), 0));
    // A default-constructed NodeID is a new identity and no empty value, so it cannot serve as a
    // marker for "no card".
    EXPECT_NE(NodeID(), NodeID());  // each new card gets its own identity
}

TEST(SectionAndSwitchValues, MemberwiseEquality) {
    const MuteSwitch m{fixedUUID(1), "M", {nid(1), nid(2)}};
    MuteSwitch reordered = m;
    std::swap(reordered.nodes[0], reordered.nodes[1]);
    EXPECT_NE(m, reordered);
    const GraphSection s{sid(1), "S", std::nullopt, std::nullopt};
    GraphSection coloured = s;
    // Colour index 0 is a colour of its own and must stay distinct from having none.
    coloured.colorIndex = 0;
    EXPECT_NE(s, coloured);
    EXPECT_NE(s.hash(), coloured.hash());
}

}  // namespace
}  // namespace ostrel
