// The section and cable panes, and the panel's choice of pane over time.
#include <gtest/gtest.h>

#include <QAccessible>

#include <QLabel>
#include <QPushButton>

#include "app/editor/logic/Theme.hpp"
#include "app/inspector/AppBindingEditor.hpp"
#include "app/inspector/CableInspector.hpp"
#include "app/inspector/ColorSwatch.hpp"
#include "app/inspector/DebouncedNameField.hpp"
#include "app/inspector/NodeInspector.hpp"
#include "app/inspector/SectionInspector.hpp"
#include "app/mixer/FaderLaw.hpp"
#include "app/mixer/widgets/Faders.hpp"
#include "app/mixer/GainText.hpp"
#include "tests/app/inspector/InspectorRig.hpp"

namespace velorin {
namespace {

using ostrel::AudioGraph;
using ostrel::AudioNode;
using ostrel::Connection;
using ostrel::NodeDirection;

// Exercises the section pane, the cable pane and the panel that picks between them. The two
// fixtures each put their object into a graph, select it and return the pane shown for it; the
// tests then click, type or drag and compare the model with what the pane displays. The panel
// tests follow one view while the selection changes, the window goes away or the appearance flips.
// Several of them compare pane pointers, because keeping a pane and replacing it are both part of
// the expected behaviour.
int ringAt(const std::vector<ColorSwatch*>& swatches) {
    // -1 stands for no ring. The first selected swatch stores its index and a further one turns
    // the result into -2, where it stays: with 3 and 5 both selected it goes 3, then -2. Comparing
    // with one index therefore also proves that no other swatch is ringed.
    int ring = -1;
    for (int i = 0; i < static_cast<int>(swatches.size()); ++i)
        if (swatches[i]->isSelected()) ring = ring == -1 ? i : -2;
    return ring;
}

// Tests change the section member first and then call open(), which copies it into the graph;
// later changes to the member don't reach the model.
class SectionPane : public ::testing::Test {
protected:
    test::InspectorRig rig;
    ostrel::GraphSection section;

    SectionInspector* open() {
        AudioGraph graph;
        graph.sections[section.id] = section;
        rig.setGraph(graph);
        // The section gets a frame of its own in addition to its entry in the graph.
        rig.model().editSectionFrames([&](GraphModel::SectionFrames& f) { f[section.id] = {{0, 0}, {400, 300}}; });
        rig.model().setSelectedSection(section.id);
        return qobject_cast<SectionInspector*>(rig.show().pane());
    }
    // Refers to the section inside the model, so it shows the state at the time of the call. It
    // throws once the section is gone.
    const ostrel::GraphSection& stored() { return rig.model().graph().sections.at(section.id); }
};

TEST_F(SectionPane, ColourRingAndChoice) {
    section.name = "Stream";
    section.colorIndex = 3;
    SectionInspector* pane = open();
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->swatches().size(), 9u);
    EXPECT_EQ(ringAt(pane->swatches()), 3);
    test::InspectorRig::click(pane->swatches()[5]);
    EXPECT_EQ(stored().colorIndex, 5);
    EXPECT_EQ(ringAt(pane->swatches()), 5);
    // Recolouring edits the object on show, so the panel must keep the pane and only move the
    // ring.
    EXPECT_EQ(rig.view->pane(), pane);
}

TEST_F(SectionPane, AutomaticColourRingsItsSwatch) {
    // Byte 0 with lowest bits 2 picks teal (index 2).
    ostrel::UUID::Bytes bytes{};
    bytes[0] = 0x02;
    // The automatic colour comes from the id, so the id has to be fixed before open() uses it as
    // the key. No colour index is set here.
    section.id = ostrel::SectionID(ostrel::UUID(bytes));
    SectionInspector* pane = open();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(ringAt(pane->swatches()), 2);
}

TEST_F(SectionPane, RenameBindingDuplicateAndDelete) {
    section.name = "Spiel";
    SectionInspector* pane = open();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->binding()->statusText()->text(),
              QStringLiteral("Alle Karten in diesem Abschnitt sind nur aktiv, solange das Programm läuft. Ziehe Karten "
                             "in den Rahmen hinein oder heraus, um sie zuzuordnen."));
    // Selecting all, Delete and Return commit an empty name. It is stored as it is, without a
    // replacement text, and the duplicate's name further down builds on it.
    pane->nameField()->setFocus();
    pane->nameField()->selectAll();
    QTest::keyClick(pane->nameField(), Qt::Key_Delete);
    QTest::keyClick(pane->nameField(), Qt::Key_Return);
    EXPECT_EQ(stored().name, "");

    // Replaces the three sources of the binding editor: the list of running apps is empty, the
    // chooser answers at once with an identifier instead of opening a dialog, and an app's name is
    // its identifier.
    pane->binding()->setSources([] { return std::vector<RunningApps::App>{}; }, [] {
        return std::optional<QString>(QStringLiteral("org.example.Game"));
    }, [](const QString& id) { return id; });
    test::InspectorRig::click(pane->binding()->chooseButton());
    EXPECT_EQ(stored().boundAppBundleID, "org.example.Game");
    // The bound app is not in the empty list of running ones, so the pane reports it as resting.
    EXPECT_EQ(pane->binding()->statusSymbolName(), QStringLiteral("moon.zzz"));
    EXPECT_EQ(pane->binding()->statusText()->text(),
              QStringLiteral("org.example.Game läuft nicht – Karte ruht und verbraucht nichts"));
    // Item 0 means no binding, and the app chosen by hand has taken the place after it. Choosing
    // item 0 clears the stored identifier altogether.
    EXPECT_EQ(pane->binding()->picker()->currentIndex(), 1);
    test::InspectorRig::choose(pane->binding()->picker(), 0);
    EXPECT_FALSE(stored().boundAppBundleID.has_value());

    test::InspectorRig::click(pane->duplicateButton());
    ASSERT_EQ(rig.model().graph().sections.size(), 2u);
    // Duplicating also selects the copy, so the panel now shows another pane and the earlier
    // pointer must not be used for it.
    auto* copy = qobject_cast<SectionInspector*>(rig.view->pane());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, pane);
    // The copy's name is the original's plus a space and a 2; with the empty name from above only
    // that ending is left.
    EXPECT_EQ(copy->nameField()->text(), QStringLiteral(" 2"));

    test::InspectorRig::click(copy->deleteButton());
    QApplication::processEvents();
    // Only the copy is deleted. The original is still there but does not become selected, so the
    // panel has no pane.
    EXPECT_EQ(rig.model().graph().sections.size(), 1u);
    EXPECT_EQ(rig.view->pane(), nullptr);
}

// The microphone's name contains %2 on purpose: put together with chained QString::arg calls, the
// title could take it for a placeholder.
class CablePane : public ::testing::Test {
protected:
    test::InspectorRig rig;
    AudioNode mic = test::deviceCard("Mikro %2", NodeDirection::input, "mic-usb");
    AudioNode phones = test::deviceCard("Kopfhörer", NodeDirection::output, "phones");

    // The cable may have any gain, mute state or colour, but it is selected by its ends alone, so
    // the pane has to look up the stored one to show its values.
    CableInspector* open(Connection cable) {
        AudioGraph graph;
        graph.addNode(mic);
        graph.addNode(phones);
        graph.connections.insert(cable);
        rig.setGraph(graph);
        rig.model().setSelectedCable(Connection(mic.id, phones.id));
        return qobject_cast<CableInspector*>(rig.show().pane());
    }
    // Returns a copy, so a result kept from before an edit doesn't change. The cable must be in
    // the graph, since the lookup is dereferenced without a check.
    Connection stored() { return *rig.model().graph().findConnection(Connection(mic.id, phones.id)); }
};

TEST_F(CablePane, ShowsTheStoredCableAndItsNames) {
    CableInspector* pane = open(Connection(mic.id, phones.id, 0, -75, true, std::nullopt));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->title()->text(), QStringLiteral("Mikro %2 → Kopfhörer"));
    // The text shows -75 as minus infinity, while the fader below still reports the stored number,
    // so nothing is lost by showing it.
    EXPECT_EQ(pane->gainText()->text(), QStringLiteral("−∞ dB"));
    EXPECT_TRUE(pane->muteButton()->isChecked());
    // Swatch 0 stands for a cable without a colour of its own.
    EXPECT_EQ(ringAt(pane->swatches()), 0);
    EXPECT_DOUBLE_EQ(pane->fader()->dB(), -75);
}

TEST_F(CablePane, ColourVolumeAndMuteEdits) {
    CableInspector* pane = open(Connection(mic.id, phones.id));
    ASSERT_NE(pane, nullptr);
    test::InspectorRig::click(pane->swatches()[7]);
    // The swatch without a colour comes first, so swatch 7 stores index 6, and clicking swatch 0
    // clears the index instead of storing 0.
    EXPECT_EQ(stored().colorIndex, 6);
    EXPECT_EQ(ringAt(pane->swatches()), 7);
    test::InspectorRig::click(pane->swatches()[0]);
    EXPECT_FALSE(stored().colorIndex.has_value());

    HorizontalFader* fader = pane->fader();
    // Uses the mixer's own geometry with this fader's width and its knob of 18, so the test finds
    // the place for -30 dB the way the fader does.
    const fader::HorizontalGeometry geometry{static_cast<double>(fader->width()), 18};
    // Adding 9, half the knob's width, aims at the middle of the knob.
    const QPoint quarter(qRound(geometry.knobX(-30) + 9), fader->height() / 2);
    QTest::mousePress(fader, Qt::LeftButton, Qt::NoModifier, quarter);
    QTest::mouseRelease(fader, Qt::LeftButton, Qt::NoModifier, quarter);
    // The click lands on a whole pixel, so the gain is only close to -30. The text is compared
    // with the gain really stored.
    EXPECT_NEAR(stored().gainDB, -30, 0.6);
    EXPECT_EQ(pane->gainText()->text(), formatDB(stored().gainDB));
    // Goes to the same spot as the click before, so the result of 0 must come from the double
    // click and not from the position.
    QTest::mouseDClick(fader, Qt::LeftButton, Qt::NoModifier, quarter);
    EXPECT_EQ(stored().gainDB, 0);
    EXPECT_EQ(rig.view->pane(), pane);

    test::InspectorRig::click(pane->muteButton());
    EXPECT_TRUE(stored().muted);
    EXPECT_TRUE(pane->muteButton()->isChecked());
    // Muted, the fader still stores the gain.
    fader->setFocus();
    // The double click left the gain at 0, so one step down gives -1, with the cable still muted.
    QTest::keyClick(fader, Qt::Key_Down);
    EXPECT_EQ(stored().gainDB, -1);
}

// The volume is the mixer's horizontal fader: its tooltip, its height here,
// and for assistive technology one adjustable element whose value is the
// gain text and whose actions step the stored gain by 1 dB.
TEST_F(CablePane, VolumeIsTheMixersFaderWithItsAccessibility) {
    CableInspector* pane = open(Connection(mic.id, phones.id, 0, -6.5, false, std::nullopt));
    ASSERT_NE(pane, nullptr);
    HorizontalFader* fader = pane->fader();
    EXPECT_EQ(fader->toolTip(), QStringLiteral("Doppelklick setzt den Fader auf 0 dB zurück."));
    EXPECT_EQ(fader->height(), 24);
    EXPECT_EQ(fader->knob(), 18);
    // Queried from the widget, as assistive technology would do, so the test covers the interface
    // registered for the fader and not just its helper functions.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(fader);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Lautstärke"));
    EXPECT_EQ(element->text(QAccessible::Value), formatDB(-6.5));
    EXPECT_EQ(element->childCount(), 0);
    QAccessibleActionInterface* actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    // One step adds exactly 1 dB: -6.5 becomes -5.5. The two steps down after it lead to -7.5,
    // past the starting value.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_DOUBLE_EQ(stored().gainDB, -5.5) << "one step up, not snapped";
    EXPECT_EQ(element->text(QAccessible::Value), formatDB(-5.5));
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_DOUBLE_EQ(stored().gainDB, -7.5);
    EXPECT_EQ(pane->gainText()->text(), formatDB(-7.5));
}

TEST_F(CablePane, AColourOutsideTheRowSelectsNoSwatch) {
    // Colour 12 has no swatch in the row. The ring must then be missing instead of falling back to
    // the swatch for no colour.
    CableInspector* pane = open(Connection(mic.id, phones.id, 0, 0, false, 12));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(ringAt(pane->swatches()), -1);
}

TEST_F(CablePane, AGoneCableStaysOnShowUntilDisconnected) {
    CableInspector* pane = open(Connection(mic.id, phones.id, 0, -6));
    ASSERT_NE(pane, nullptr);
    // Empties the graph's cables but leaves the selection alone, so the pane stays. It can no
    // longer find the stored cable with its -6 dB and shows the selected one, which open() built
    // from the ends alone and so has a gain of 0.
    rig.model().updateGraph([&](AudioGraph& g) { g.connections.clear(); });
    QApplication::processEvents();
    ASSERT_EQ(rig.view->pane(), pane);
    EXPECT_EQ(pane->gainText()->text(), formatDB(0));  // the selected copy's values
    // Disconnecting still has work to do when the cable is already gone: it clears the selection,
    // and with it the pane.
    test::InspectorRig::click(pane->disconnectButton());
    QApplication::processEvents();
    EXPECT_FALSE(rig.model().selectedCable().has_value());
    EXPECT_EQ(rig.view->pane(), nullptr);
}

TEST(InspectorPanel, KeepsThePaneForTheSameObjectAndSwapsItForAnother) {
    test::InspectorRig rig;
    AudioGraph graph;
    const AudioNode mic = test::deviceCard("Mikro", NodeDirection::input, "mic-usb");
    const AudioNode phones = test::deviceCard("Kopfhörer", NodeDirection::output, "phones");
    graph.addNode(mic);
    graph.addNode(phones);
    graph.connections.insert(Connection(mic.id, phones.id));
    rig.setGraph(graph);
    // The view exists before anything is selected, so the test also covers the empty state and the
    // first pane built into a living panel.
    InspectorView& view = rig.show();
    EXPECT_EQ(view.pane(), nullptr);
    EXPECT_TRUE(view.emptyState()->isVisible());

    rig.model().selectNode(mic.id);
    // A QPointer turns null when its object is destroyed, which is how the end of the test for
    // this pane can tell replaced from deleted.
    QPointer<InspectorPane> first = view.pane();
    ASSERT_NE(qobject_cast<NodeInspector*>(first.data()), nullptr);
    // Editing the shown card or a cable attached to it changes the graph but not the selection, so
    // the pane must survive both.
    rig.model().setNodeGain(mic.id, -3);
    rig.model().setCableGain(Connection(mic.id, phones.id), -4);
    EXPECT_EQ(view.pane(), first.data());

    rig.model().selectNode(phones.id);
    EXPECT_NE(view.pane(), first.data());
    QApplication::processEvents();
    // An object given to deleteLater() is not reliably deleted by processEvents() when no event
    // loop is running, so the deferred deletions are sent by hand before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    rig.model().setSelection(std::nullopt);
    rig.model().setSelectedCable(Connection(mic.id, phones.id));
    ASSERT_NE(qobject_cast<CableInspector*>(view.pane()), nullptr);
    // Deleting a card takes its cable along, selection included, unlike the plain graph edit in
    // the test above, after which the pane stays.
    rig.model().deleteNode(mic.id);
    QApplication::processEvents();
    EXPECT_EQ(view.pane(), nullptr);
    // The panel keeps its width with no pane to show, so the space beside it doesn't jump.
    EXPECT_EQ(view.width(), InspectorView::kWidth);
}

}  // namespace
}  // namespace velorin

namespace velorin {
namespace {

// Closing the panel (the window goes, or the program quits) keeps a name
// that was still waiting for its commit.
TEST(InspectorPanel, GoingAwayCommitsAWaitingName) {
    test::InspectorRig rig;
    ostrel::GraphSection section;
    section.name = "Spiel";
    AudioGraph graph;
    graph.sections[section.id] = section;
    rig.setGraph(graph);
    rig.model().setSelectedSection(section.id);
    auto* pane = qobject_cast<SectionInspector*>(rig.show().pane());
    ASSERT_NE(pane, nullptr);
    pane->nameField()->setFocus();
    // One letter is typed at the end of Spiel and Return is not pressed, so the new name is still
    // waiting in the field.
    QTest::keyClicks(pane->nameField(), QStringLiteral("e"));
    // Destroys the view while the model lives on in the rig; the name has to be stored during this
    // call.
    rig.view.reset();
    EXPECT_EQ(rig.model().graph().sections.at(section.id).name, "Spiele");
    // Runs on for three seconds so that a commit timer left over from the field would fire; the
    // name must not change again.
    rig.rig.run(std::chrono::seconds(3));
    EXPECT_EQ(rig.model().graph().sections.at(section.id).name, "Spiele");
}

}  // namespace
}  // namespace velorin

namespace velorin {
namespace {

TEST(InspectorPanel, AnAppearanceFlipBuildsThePaneAnew) {
    test::InspectorRig rig;
    AudioGraph graph;
    const AudioNode mic = test::deviceCard("Mikro", NodeDirection::input, "mic-usb");
    graph.addNode(mic);
    rig.setGraph(graph);
    rig.model().selectNode(mic.id);
    InspectorView& view = rig.show();
    const InspectorPane* before = view.pane();
    // Flips away from whatever appearance is active, so the test works from a light and from a
    // dark start.
    Theme::setDarkOverride(!Theme::isDark());
    QApplication::processEvents();
    EXPECT_NE(view.pane(), before);
    EXPECT_NE(qobject_cast<NodeInspector*>(view.pane()), nullptr);
    // The override applies to the whole process, so it is taken back for the tests that follow.
    Theme::setDarkOverride(std::nullopt);
}

}  // namespace
}  // namespace velorin
