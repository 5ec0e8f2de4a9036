#include <gtest/gtest.h>

#include "app/shell/DiagnosticsPatch.hpp"
#include "tests/app/services/support/QtPrint.hpp"

using namespace velorin;
using ostrel::AudioNode;
using ostrel::NodeDirection;
using ostrel::NodeID;
using ostrel::NodeKind;
using ostrel::ProcessorSettings;

namespace {

NodeID idOf(const char* text) { return NodeID(*ostrel::UUID::parse(text)); }

// Numbers follow the ids' upper-case UUID text, not the names: "09…" sorts
// before "0A…", which sorts before "a0…" (written in lower case, read as A0).
class DiagnosticsPatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        graph.addNode(AudioNode(gate, "Aaa Tor", NodeKind::processor, NodeDirection::both, std::nullopt,
                                ProcessorSettings(ProcessorSettings::NoiseGate{})));
        graph.addNode(AudioNode(mic, "Zulu Mikro", NodeKind::hardwareDevice, NodeDirection::input));
        graph.addNode(AudioNode(call, "Anruf", NodeKind::virtualChannel, NodeDirection::output,
                                std::string("org.example.Call")));
        graph.addNode(AudioNode(mixer, "Summe", NodeKind::processor, NodeDirection::both));
        graph.connect(mic, gate, 0, false);
        graph.connect(gate, mixer, 0, false);
        graph.connect(mixer, call, 0, false);
    }
    const NodeID mic = idOf("09000000-0000-0000-0000-000000000000");
    const NodeID gate = idOf("0A000000-0000-0000-0000-000000000000");
    const NodeID call = idOf("a0000000-0000-0000-0000-000000000000");
    const NodeID mixer = idOf("B0000000-0000-0000-0000-000000000000");
    ostrel::AudioGraph graph;
};

TEST_F(DiagnosticsPatchTest, CardsAreNumberedByTheirIdsText) {
    const auto cards = diagnosticsCards(graph, {});
    ASSERT_EQ(cards.size(), 4u);
    const DiagnosticsInput::Card expected[] = {
        {1, QStringLiteral("Zulu Mikro"), QStringLiteral("Gerät"), QStringLiteral("Eingang"), std::nullopt, true},
        {2, QStringLiteral("Aaa Tor"), QStringLiteral("Filter"), QStringLiteral("beides"), QStringLiteral("Rauschtor"), true},
        {3, QStringLiteral("Anruf"), QStringLiteral("virtuelles Kabel"), QStringLiteral("Ausgang"), std::nullopt, false},
        {4, QStringLiteral("Summe"), QStringLiteral("Filter"), QStringLiteral("beides"), QStringLiteral("Mischer"), true},
    };
    for (size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cards[i].id, expected[i].id);
        EXPECT_EQ(cards[i].name, expected[i].name);
        EXPECT_EQ(cards[i].kind, expected[i].kind);
        EXPECT_EQ(cards[i].direction, expected[i].direction);
        EXPECT_EQ(cards[i].filter, expected[i].filter);
        EXPECT_EQ(cards[i].active, expected[i].active);
    }
    EXPECT_TRUE(diagnosticsCards(graph, {"org.example.Call"})[2].active);
}

TEST_F(DiagnosticsPatchTest, CablesAreSortedByNamesAndAMissingCardIsAQuestionMark) {
    graph.connections.insert(ostrel::Connection(NodeID{}, mixer, 0, -6, true));
    const auto cables = diagnosticsCables(graph);
    QStringList lines;
    for (const auto& c : cables) lines << c.fromName + QStringLiteral(" → ") + c.toName;
    EXPECT_EQ(lines, (QStringList{QStringLiteral("? → Summe"), QStringLiteral("Aaa Tor → Summe"),
                                  QStringLiteral("Summe → Anruf"), QStringLiteral("Zulu Mikro → Aaa Tor")}));
    EXPECT_EQ(cables[0].gainDB, -6);
    EXPECT_TRUE(cables[0].muted);
}

TEST(DiagnosticsPatch, FilterNamesOfEveryProcessor) {
    EXPECT_EQ(filterText(std::nullopt), QStringLiteral("Mischer"));
    EXPECT_EQ(filterText(ProcessorSettings(ProcessorSettings::Gain{})), QStringLiteral("Lautstärke"));
    EXPECT_EQ(filterText(ProcessorSettings(ProcessorSettings::MonoToStereo{})), QStringLiteral("Mono → Stereo"));
    EXPECT_EQ(filterText(ProcessorSettings(ProcessorSettings::Ducking{})), QStringLiteral("Vorrang (Ducking)"));
}

TEST(DiagnosticsPatch, DevicesKeepTheirOrderAndTheAppsOwnAreMarked) {
    const std::vector<ostrel::AudioDeviceInfo> list = {
        {7, "cable-1234", "Anruf", 2, 2, 48000},
        {3, "usb-mic", "Mikro", 1, 0, 44100},
        {4, "xcable-", "Fremd", 0, 2, 0},
    };
    const auto devices = diagnosticsDevices(list);
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_TRUE(devices[0].isCable);
    EXPECT_FALSE(devices[1].isCable);
    EXPECT_FALSE(devices[2].isCable);
    EXPECT_EQ(devices[1].name, QStringLiteral("Mikro"));
    EXPECT_EQ(devices[1].uid, QStringLiteral("usb-mic"));
    EXPECT_EQ(devices[1].inputChannels, 1);
    EXPECT_EQ(devices[1].sampleRate, 44100);
}

}  // namespace
