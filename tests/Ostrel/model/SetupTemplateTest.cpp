// Setup templates: the catalogue, instantiation geometry and the template rules.

#include <gtest/gtest.h>

#include "Ostrel/model/AudioGraph.hpp"
#include "Ostrel/model/SetupTemplate.hpp"
#include "tests/Ostrel/model/ModelTestSupport.hpp"

namespace ostrel {
namespace {

using PS = ProcessorSettings;

// Hands each key back unchanged, so the tests can compare names with the keys of the catalogue.
const SetupTemplate::Localize identity = [](const std::string& s) { return s; };
const Point origin{100, 100};
const Size cardSize{200, 76};

SetupTemplate::Instance make(const SetupTemplate& t, std::optional<std::string> in = "mic-uid",
                             std::optional<std::string> out = "out-uid") {
    return t.instantiate(identity, in, out, origin, cardSize);
}

// Positions are stored by card ID, and IDs differ between instances. Following the node order
// gives a list that can be compared with fixed points or with another instance.
std::vector<Point> positionsInOrder(const SetupTemplate::Instance& inst) {
    std::vector<Point> v;
    for (const auto& n : inst.nodes) v.push_back(inst.positions.at(n.id));
    return v;
}

TEST(SetupTemplateCatalogue, FiveTemplatesInOrder) {
    const auto& all = SetupTemplate::all();
    std::vector<std::string> ids;
    for (const auto& t : all) ids.push_back(t.id);
    EXPECT_EQ(ids,
              (std::vector<std::string>{"tpl.mic-clean", "tpl.echo-free", "tpl.discord", "tpl.leveler", "tpl.mix"}));
    // Equal addresses show that repeated calls return the same stored template and not a new copy.
    EXPECT_EQ(&SetupTemplate::micClean(), &SetupTemplate::micClean());
    EXPECT_EQ(SetupTemplate::discord().titleKey, "Discord hören und weiterleiten");
    EXPECT_EQ(SetupTemplate::discord().sectionNameKey, "Discord");
    // No processor at all and an `Effects` processor with an empty set are different states, and
    // the catalogue uses both.
    EXPECT_EQ(SetupTemplate::mix().items[2].processor, std::nullopt);  // the plain mixer
    EXPECT_EQ(SetupTemplate::micClean().items[3].processor, PS(PS::Effects{}));
}

// Each cable is tried in a graph that already holds the cables before it, so the rules are checked
// against the template as it grows.
TEST(SetupTemplateCatalogue, EveryLinkPassesTheConnectRules) {
    for (const auto& t : SetupTemplate::all()) {
        SCOPED_TRACE(t.id);
        const auto inst = make(t);
        AudioGraph g;
        for (const auto& n : inst.nodes) g.addNode(n);
        for (const auto& c : inst.connections) EXPECT_NO_THROW(g.connect(c.from, c.to, c.port, false));
        // `instantiate` drops links whose keys match no item, so only an equal count shows that
        // every key in the catalogue resolves.
        EXPECT_EQ(inst.connections.size(), t.links.size());
    }
}

// Columns are 215 apart, so the seventh card starts at 100 + 6 * 215 = 1390.
TEST(SetupTemplateInstance, MicCleanGeometry) {
    const auto inst = make(SetupTemplate::micClean());
    ASSERT_EQ(inst.nodes.size(), 7u);
    const std::vector<double> xs{100, 315, 530, 745, 960, 1175, 1390};
    const auto positions = positionsInOrder(inst);
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(positions[i], (Point{xs[i], 100})) << i;
    ASSERT_EQ(inst.connections.size(), 6u);
    for (const auto& c : inst.connections) EXPECT_EQ(c.port, 0);
    EXPECT_EQ(inst.section.name, "Mikrofon säubern");
    // The cards span x 100 to 1590 and y 100 to 176. The frame adds 24 on the left, right and
    // bottom and 58 on top: x 100 - 24 = 76, y 100 - 58 = 42, width 1490 + 48 = 1538, height 76 +
    // 82 = 158.
    EXPECT_EQ(inst.sectionFrame, (Rect{{76, 42}, {1538, 158}}));
}

TEST(SetupTemplateInstance, DiscordGeometry) {
    const auto inst = make(SetupTemplate::discord());
    // Rows are 96 apart: the first two cards sit one row below the origin, and the last two at
    // rows 0 and 2.
    EXPECT_EQ(positionsInOrder(inst), (std::vector<Point>{{100, 196}, {315, 196}, {530, 100}, {530, 292}}));
    EXPECT_EQ(inst.sectionFrame, (Rect{{76, 42}, {678, 350}}));
    EXPECT_EQ(inst.section.name, "Discord");
}

TEST(SetupTemplateInstance, EchoFreeHasOneReferenceCable) {
    const auto inst = make(SetupTemplate::echoFree());
    ASSERT_EQ(inst.nodes.size(), 9u);
    ASSERT_EQ(inst.connections.size(), 8u);
    // The count keeps the loop from passing without having met a port 1 cable. That cable runs
    // backwards, from a later card to an earlier one.
    int port1 = 0;
    for (const auto& c : inst.connections) {
        if (c.port != 1) continue;
        ++port1;
        EXPECT_EQ(c.from, inst.nodes[7].id);  // lim2
        EXPECT_EQ(c.to, inst.nodes[2].id);    // aec
    }
    EXPECT_EQ(port1, 1);
}

TEST(SetupTemplateInstance, CardsCarryTheirFieldsAndTheSection) {
    // The input device is given and the output is not, so the empty UIDs below have two causes:
    // the headphones lack a default to take, and the other cards take none.
    const auto inst = make(SetupTemplate::leveler(), "mic-uid", std::nullopt);
    ASSERT_EQ(inst.nodes.size(), 4u);
    const AudioNode& phones = inst.nodes[3];
    EXPECT_EQ(phones.name, "Kopfhörer");
    EXPECT_EQ(phones.deviceUID, std::nullopt);
    EXPECT_EQ(inst.nodes[1].processor, PS::defaultCompressor());
    for (const auto& n : inst.nodes) {
        EXPECT_EQ(n.sectionID, inst.section.id);
        EXPECT_EQ(n.deviceUID, std::nullopt);  // no card of this template takes the input
        EXPECT_TRUE(n.inputLimiter);
        EXPECT_EQ(n.gainDB, 0);
        EXPECT_FALSE(n.muted);
        EXPECT_FALSE(n.boundAppBundleID);
        EXPECT_TRUE(n.fallbackDevices.empty());
        EXPECT_FALSE(n.lastDevice);
    }
    EXPECT_FALSE(inst.section.boundAppBundleID);
    EXPECT_FALSE(inst.section.colorIndex);

    const auto mix = make(SetupTemplate::mix(), "mic-uid", "out-uid");
    EXPECT_EQ(mix.nodes[0].deviceUID, "mic-uid");
    // Both defaults were supplied here, so the empty UID comes from the card and not from a
    // missing argument.
    EXPECT_EQ(mix.nodes[4].deviceUID, std::nullopt);  // a virtual card gets no default device
    EXPECT_EQ(make(SetupTemplate::discord()).nodes[2].deviceUID, "out-uid");
}

TEST(SetupTemplateInstance, TextsGoThroughTheLocalisation) {
    std::vector<std::string> asked;
    const auto inst = SetupTemplate::mix().instantiate(
        [&](const std::string& s) {
            asked.push_back(s);
            return "<" + s + ">";
        },
        std::nullopt, std::nullopt, origin, cardSize);
    EXPECT_EQ(inst.section.name, "<Mikro und Musik mischen>");
    EXPECT_EQ(inst.nodes[1].name, "<Musik>");
    // One call per text: the template's own title is not asked for, and no name is translated
    // twice.
    EXPECT_EQ(asked.size(), 6u);  // the section and five cards
}

TEST(SetupTemplateInstance, FreshIdentitiesSameGeometry) {
    const auto a = make(SetupTemplate::echoFree());
    const auto b = make(SetupTemplate::echoFree());
    // Fresh IDs let the same template be placed more than once without two cards or sections
    // sharing an identity.
    EXPECT_NE(a.section.id, b.section.id);
    for (std::size_t i = 0; i < a.nodes.size(); ++i) EXPECT_NE(a.nodes[i].id, b.nodes[i].id);
    EXPECT_EQ(positionsInOrder(a), positionsInOrder(b));
    EXPECT_EQ(a.sectionFrame, b.sectionFrame);
}

// Covers what the catalogue does not contain: unresolved and repeated keys, fractional and
// negative grid places, and a template without items.
TEST(SetupTemplateInstance, UnusualTemplates) {
    SetupTemplate t;
    t.sectionNameKey = "S";
    // A link to a missing key is skipped; a repeated key maps to the later item.
    t.items = {
        {"a", "A", NodeKind::hardwareDevice, NodeDirection::input, std::nullopt, 0, 0,
         SetupTemplate::DeviceHint::defaultInput},
        {"b", "B", NodeKind::processor, NodeDirection::both, std::nullopt, 1, -1, SetupTemplate::DeviceHint::none},
        {"b", "B2", NodeKind::processor, NodeDirection::both, std::nullopt, 0.5, 2, SetupTemplate::DeviceHint::none}};
    t.links = {{"a", "b", 0}, {"a", "ghost", 0}, {"ghost", "b", 0}};
    const auto inst = t.instantiate(identity, std::nullopt, std::nullopt, {0, 0}, {10, 10});
    ASSERT_EQ(inst.connections.size(), 1u);
    // Both "b" items still become cards; the repeated key only decides that the cable ends at the
    // later one, index 2.
    EXPECT_EQ(inst.connections[0].to, inst.nodes[2].id);
    // The item asks for the default input, but none was passed, so the card stays without a
    // device.
    EXPECT_EQ(inst.nodes[0].deviceUID, std::nullopt);
    // Cards span x 0 … 215 + 10 and y -96 … 192 + 10.
    EXPECT_EQ(inst.sectionFrame, (Rect{{-24, -96 - 58}, {225 + 48, 298 + 82}}));

    SetupTemplate empty;
    const auto none = empty.instantiate(identity, std::nullopt, std::nullopt, {30, 40}, cardSize);
    EXPECT_TRUE(none.nodes.empty());
    // With no cards to enclose, the frame is an empty rectangle at the origin, without the usual
    // margins.
    EXPECT_EQ(none.sectionFrame, (Rect{{30, 40}, {0, 0}}));
}

}  // namespace
}  // namespace ostrel
