// The device sections of a hardware card: options by direction, choosing,
// the last-device restore, change-for-all, and the fallback list.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "app/inspector/DeviceChoice.hpp"
#include "app/inspector/DeviceSections.hpp"
#include "app/inspector/NodeInspector.hpp"
#include "tests/app/inspector/InspectorRig.hpp"

namespace velorin {
namespace {

using ostrel::AudioGraph;
using ostrel::AudioNode;
using ostrel::NodeDirection;

// Drives the device part of a hardware card's pane through its real widgets and checks both what
// the controls show and what the model stores. Each pane test calls open(), which puts the cards
// into the rig's graph, selects `mic` and returns the device sections of its pane; the test then
// acts through choose(), click() or a menu action and reads cards back with stored(). The rig
// starts with four simulated devices, whose channel counts decide the expected picker and menu
// entries. The last test needs no widgets and calls the device choice functions on a small device
// table.
QStringList items(QComboBox* picker) {
    QStringList out;
    for (int i = 0; i < picker->count(); ++i) out << picker->itemText(i);
    return out;
}

// Holds the card under test and the rig that shows it. The fixture is made anew for each test, so
// a test may alter `mic`, but must do so before open(), which puts the card into the graph.
class DevicePane : public ::testing::Test {
protected:
    test::InspectorRig rig;
    AudioNode mic = test::deviceCard("USB-Mikro", NodeDirection::input, "mic-usb");

    // Selects the card before showing the panel, so the pane is there once show() has run the
    // pending events. Returns null when that pane is no NodeInspector, so callers assert on the
    // pointer first. setGraph() also empties the undo stack, which leaves a test to count just its
    // own steps.
    DeviceSections* open(std::vector<AudioNode> extra = {}) {
        AudioGraph graph;
        graph.addNode(mic);
        for (const AudioNode& n : extra) graph.addNode(n);
        rig.setGraph(graph);
        rig.model().selectNode(mic.id);
        auto* pane = qobject_cast<NodeInspector*>(rig.show().pane());
        return pane ? pane->deviceSections() : nullptr;
    }
    // Looks the card up in the model by id, since edits land there and not in the fixture's `mic`.
    const AudioNode& stored(const ostrel::NodeID& id) { return rig.model().graph().nodes.at(id); }
};

TEST_F(DevicePane, OptionsSuitTheDirectionAndShowBothChannelCounts) {
    DeviceSections* devices = open();
    ASSERT_NE(devices, nullptr);
    // "Keins" comes first, then the devices with at least one input: Kopfhörer has none and is
    // left out, Headset (1 in, 2 out) stays. The card's own device therefore sits at index 1.
    EXPECT_EQ(items(devices->picker()),
              (QStringList{QStringLiteral("Keins"), QStringLiteral("USB-Mikro (1 ein / 0 aus)"),
                           QStringLiteral("Tischmikro (2 ein / 0 aus)"), QStringLiteral("Headset (1 ein / 2 aus)")}));
    EXPECT_EQ(devices->picker()->currentIndex(), 1);
    // Nothing to restore yet, and no second card on the device. isVisibleTo() asks relative to the
    // sections, whatever the state of their ancestors.
    EXPECT_FALSE(devices->restoreButton()->isVisibleTo(devices));
    EXPECT_FALSE(devices->swapForAll()->isVisibleTo(devices));
}

TEST_F(DevicePane, ChoosingRenamesAndNoneRemembersTheDeviceForRestore) {
    DeviceSections* devices = open();
    ASSERT_NE(devices, nullptr);
    // Found by uid, not position. choose() also emits activated(), which setCurrentIndex() alone
    // does not.
    test::InspectorRig::choose(devices->picker(), devices->picker()->findData(QStringLiteral("mic-desk")));
    EXPECT_EQ(stored(mic.id).deviceUID, "mic-desk");
    EXPECT_EQ(stored(mic.id).name, "Tischmikro");

    // Item 0 clears the uid, while uid and name of the device just left move to lastDevice.
    test::InspectorRig::choose(devices->picker(), 0);
    EXPECT_FALSE(stored(mic.id).deviceUID.has_value());
    EXPECT_EQ(stored(mic.id).lastDevice, (ostrel::DeviceRef{"mic-desk", "Tischmikro"}));
    ASSERT_TRUE(devices->restoreButton()->isVisibleTo(devices));
    EXPECT_EQ(devices->restoreButton()->text(), QStringLiteral("Zuletzt genutztes Gerät wiederherstellen: Tischmikro"));

    test::InspectorRig::click(devices->restoreButton());
    EXPECT_EQ(stored(mic.id).deviceUID, "mic-desk");
    EXPECT_FALSE(devices->restoreButton()->isVisibleTo(devices));
}

TEST_F(DevicePane, AnAbsentDeviceShowsNoSelectionAndIsKept) {
    mic.deviceUID = "unplugged";
    DeviceSections* devices = open();
    ASSERT_NE(devices, nullptr);
    // -1 is Qt's index for no selection; index 0 would claim "Keins". Opening the pane must not
    // touch the stored uid either.
    EXPECT_EQ(devices->picker()->currentIndex(), -1);
    EXPECT_EQ(stored(mic.id).deviceUID, "unplugged");
}

TEST_F(DevicePane, ChangeForAllMovesEveryCardOnTheDevice) {
    // All three cards use "mic-usb"; `output` differs in direction.
    const AudioNode second = test::deviceCard("Zweites Mikro", NodeDirection::input, "mic-usb");
    const AudioNode output = test::deviceCard("Headset aus", NodeDirection::output, "mic-usb");
    DeviceSections* devices = open({second, output});
    ASSERT_NE(devices, nullptr);
    ASSERT_TRUE(devices->swapForAll()->isVisibleTo(devices));
    EXPECT_TRUE(devices->swapForAll()->isChecked());
    // Headset could serve both directions, so this shows that the card's direction decides: the
    // two input cards move and the output card stays.
    test::InspectorRig::choose(devices->picker(), devices->picker()->findData(QStringLiteral("headset")));
    EXPECT_EQ(stored(mic.id).deviceUID, "headset");
    EXPECT_EQ(stored(second.id).deviceUID, "headset");
    EXPECT_EQ(stored(second.id).name, "Headset");
    EXPECT_EQ(stored(output.id).deviceUID, "mic-usb");
    // Two cards changed, yet one undo step takes both back.
    EXPECT_EQ(rig.stack.count(), 1);

    // The box started checked, so this click clears it, and the next choice moves the selected
    // card alone although `second` shares its device.
    test::InspectorRig::click(devices->swapForAll());
    EXPECT_FALSE(rig.model().swapDeviceForAll());
    test::InspectorRig::choose(devices->picker(), devices->picker()->findData(QStringLiteral("mic-desk")));
    EXPECT_EQ(stored(mic.id).deviceUID, "mic-desk");
    EXPECT_EQ(stored(second.id).deviceUID, "headset");
}

TEST_F(DevicePane, FallbackListAddsMovesAndRemoves) {
    rig.rig.device("mic-rock", "Rock & Roll", {2}, {});
    // The device joins after the rig was built, so the model has to read the device list again
    // before the pane opens.
    rig.model().refreshDevices();
    DeviceSections* devices = open();
    ASSERT_NE(devices, nullptr);
    QMenu* menu = devices->addFallbackMenu();
    QStringList candidates;
    for (QAction* a : menu->actions()) candidates << a->text();
    // The card's own device is no candidate; "&" shows as itself.
    EXPECT_EQ(candidates, (QStringList{QStringLiteral("Tischmikro"), QStringLiteral("Headset"),
                                       QStringLiteral("Rock && Roll")}));

    menu->actions()[1]->trigger();
    QApplication::processEvents();
    // The menu is asked for again, not reused through `menu`, because the first choice has changed
    // the list it belongs to.
    devices->addFallbackMenu()->actions()[0]->trigger();
    QApplication::processEvents();
    ASSERT_EQ(stored(mic.id).fallbackDevices.size(), 2u);
    EXPECT_EQ(stored(mic.id).fallbackDevices[0].uid, "headset");
    EXPECT_EQ(stored(mic.id).fallbackDevices[1].uid, "mic-desk");
    ASSERT_EQ(devices->fallbackRows().size(), 2u);
    // The ends of the list limit the moves: the first row cannot go up, the last cannot go down.
    EXPECT_FALSE(devices->fallbackRows()[0].up->isEnabled());
    EXPECT_TRUE(devices->fallbackRows()[0].down->isEnabled());
    EXPECT_FALSE(devices->fallbackRows()[1].down->isEnabled());
    EXPECT_EQ(devices->fallbackRows()[0].dot->toolTip(), QStringLiteral("Angeschlossen"));

    // Moving row 0 down turns headset, mic-desk into mic-desk, headset, in the model and in the
    // rows alike.
    test::InspectorRig::click(devices->fallbackRows()[0].down);
    EXPECT_EQ(stored(mic.id).fallbackDevices[0].uid, "mic-desk");
    EXPECT_EQ(stored(mic.id).fallbackDevices[1].uid, "headset");
    EXPECT_EQ(devices->fallbackRows()[0].name->text(), QStringLiteral("Tischmikro"));

    test::InspectorRig::click(devices->fallbackRows()[1].remove);
    ASSERT_EQ(stored(mic.id).fallbackDevices.size(), 1u);
    EXPECT_EQ(stored(mic.id).fallbackDevices[0].uid, "mic-desk");
    ASSERT_EQ(devices->fallbackRows().size(), 1u);
    // A single row is first and last at once, so both moves are off.
    EXPECT_FALSE(devices->fallbackRows()[0].up->isEnabled());
    EXPECT_FALSE(devices->fallbackRows()[0].down->isEnabled());
}

TEST(DeviceChoice, CandidatesAndConnectedEntries) {
    // For an output card on "out", "in" falls away for its 0 outputs and "out" as the card's own
    // device, which leaves "duo".
    const std::vector<ostrel::AudioDeviceInfo> devices{
        {1, "in", "In", 2, 0, 48000}, {2, "out", "Out", 0, 2, 48000}, {3, "duo", "Duo", 1, 1, 48000}};
    AudioNode card = test::deviceCard("Out", NodeDirection::output, "out");
    card.fallbackDevices = {{"gone", "Weg"}};
    const auto candidates = fallbackCandidates(card, devices);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].uid, "duo");
    // `both` sets no demand on the channels: "in" without outputs and "out" without inputs still
    // count.
    EXPECT_EQ(deviceOptions(devices, NodeDirection::both).size(), 3u);
    EXPECT_FALSE(isConnected(card.fallbackDevices[0], devices));
    // The uid alone decides; the name "x" differs from "In" and does no harm.
    EXPECT_TRUE(isConnected({"in", "x"}, devices));
    // One substitution: a name with placeholders stays as it is.
    EXPECT_EQ(deviceOptionText({9, "x", "A %2 %1", 3, 4, 0}), QStringLiteral("A %2 %1 (3 ein / 4 aus)"));
}

}  // namespace
}  // namespace velorin
