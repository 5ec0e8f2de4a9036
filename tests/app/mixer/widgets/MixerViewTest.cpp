// The mixer view offscreen: which cards it shows in which form and order,
// fader drags through the model (one write per step, one undo step, the
// strip kept through the graph changes), the cable volume panel's grouping
// and order, the layout editor's edits, and the click that clears the
// selection.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QToolButton>

#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/mixer/FaderLaw.hpp"
#include "app/mixer/GainText.hpp"
#include "app/mixer/widgets/CableVolumePanel.hpp"
#include "app/mixer/widgets/ChannelRow.hpp"
#include "app/mixer/widgets/ChannelStrip.hpp"
#include "app/mixer/widgets/Faders.hpp"
#include "app/mixer/widgets/LayoutEditor.hpp"
#include "app/mixer/widgets/LayoutEdits.hpp"
#include "app/mixer/widgets/MixerHeader.hpp"
#include "app/mixer/widgets/MixerView.hpp"
#include "app/mixer/widgets/MuteButton.hpp"
#include "app/mixer/widgets/SymbolLabel.hpp"
#include "tests/app/mixer/widgets/MixerRig.hpp"

using namespace velorin;
using namespace velorin::test;

namespace {

// Names come out in the order the view returns its strips, so one vector comparison checks
// membership, count and order together.
std::vector<std::string> names(const std::vector<ChannelStrip*>& strips) {
    std::vector<std::string> out;
    for (auto* s : strips) out.push_back(s->card().name);
    return out;
}
std::vector<std::string> names(const std::vector<ChannelRow*>& rows) {
    std::vector<std::string> out;
    for (auto* r : rows) out.push_back(r->card().name);
    return out;
}


}  // namespace

// The patch puts Musik at x = 0 and Mikro at x = 100, so Musik comes first although Mikro was
// added first. Boxen and Kopfhörer share x = 400, and there y = 0 against y = 200 decides.
TEST(MixerForms, StripsWithoutLayoutInputsByPositionThenOutputs) {
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    MixerView view(m);
    EXPECT_EQ(view.content(), MixerView::Content::strips);
    EXPECT_EQ(names(view.strips()), (std::vector<std::string>{"Musik", "Mikro", "Boxen", "Kopfhörer"}))
        << "processors never appear; x then y decides";
    EXPECT_TRUE(view.showsSeparator());
}

TEST(MixerForms, CompactLayoutShowsRowsInItsOrderAndSwitchesBackAtOnce) {
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    MixerView view(m);
    m.addMixerLayout();
    // This is a copy, so its id and its four node IDs stay as they were while the toggles below
    // change the layout in the model.
    auto layout = *m.activeLayout();
    ASSERT_EQ(layout.nodeIDs.size(), 4u);
    m.toggleLayoutNode(rig.patch.music, layout.id);  // untick and tick: Musik moves to the end
    m.toggleLayoutNode(rig.patch.music, layout.id);
    m.toggleLayoutNode(rig.patch.phones, layout.id);  // Kopfhörer leaves the layout
    ASSERT_TRUE(setMixerLayoutCompact(m, layout.id, true));
    EXPECT_EQ(view.content(), MixerView::Content::rows);
    // Musik was added again at the end, after Boxen, yet it is expected before it: inputs still
    // precede outputs, and the layout's order counts within each group. That is why Mikro now
    // leads Musik.
    EXPECT_EQ(names(view.rows()), (std::vector<std::string>{"Mikro", "Musik", "Boxen"}));
    ChannelRow* musicRow = view.row(rig.patch.music);
    ASSERT_NE(musicRow, nullptr);

    // No event loop runs between the edit and the checks, so the view has to swap rows for strips
    // within the call itself.
    ASSERT_TRUE(setMixerLayoutCompact(m, layout.id, false));
    EXPECT_EQ(view.content(), MixerView::Content::strips);
    EXPECT_EQ(names(view.strips()), (std::vector<std::string>{"Mikro", "Musik", "Boxen"}));
    // Choosing no layout brings back all four cards, including Kopfhörer, which the layout had
    // dropped.
    chooseMixerLayout(m, std::nullopt);
    EXPECT_EQ(view.strips().size(), 4u) << "Alle Fader";
    // The view is never shown, so isVisible() would be false for any child. isVisibleTo() asks
    // whether the button would appear if the view did.
    EXPECT_FALSE(view.header().editorButton().isVisibleTo(&view));
}

TEST(MixerForms, EmptyStatesTellAnEmptyPatchFromALayoutThatHidesEverything) {
    MixerRig rig;
    ostrel::GraphDocument doc;
    // A processor gets no strip, so a patch holding just this card counts as empty for the mixer.
    add(doc.graph, processorCard("Summe", std::nullopt));
    GraphModel& m = rig.make(doc);
    MixerView view(m);
    EXPECT_EQ(view.content(), MixerView::Content::empty);
    EXPECT_EQ(view.emptyText().toStdString(),
              "Noch nichts da. Wechsle zur Verkabelung und ziehe Ein- und Ausgänge auf die Arbeitsfläche.");
    EXPECT_TRUE(view.cablePanel().isHidden()) << "no cable to list, no panel";

    MixerRig second;
    GraphModel& full = second.makePatch();
    MixerView other(full);
    full.addMixerLayout();
    const ostrel::MixerLayout layout = *full.activeLayout();
    // The loop walks the copied list, because each toggle removes an entry from the live layout
    // and would disturb an iteration over it.
    for (const auto& id : layout.nodeIDs) full.toggleLayoutNode(id, layout.id);
    EXPECT_EQ(other.content(), MixerView::Content::empty);
    EXPECT_EQ(other.emptyText().toStdString(),
              "Keine Fader in dieser Ansicht. Wähle über „Fader auswählen“, welche du sehen möchtest.");
    // The panel lists the cables of the graph, not those of the visible faders, so hiding every
    // fader leaves it in place.
    EXPECT_FALSE(other.cablePanel().isHidden());
}

TEST(MixerFaders, DragWritesOncePerStepKeepsTheStripAndLeavesOneUndoStep) {
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    MixerView view(m);
    ChannelStrip* strip = view.strip(rig.patch.mic);
    ASSERT_NE(strip, nullptr);
    VerticalFader& fader = strip->fader();
    QSignalSpy graph(&m, &GraphModel::graphChanged);
    // The same geometry constants as the strip's are used to turn a gain into a pointer position.
    // Adding the same 20 points to every knobTop() keeps the grip point constant, so each position
    // stands for exactly one gain.
    const fader::VerticalGeometry g{ChannelStrip::kMeterHeight, ChannelStrip::kKnobHeight};
    const double x = VerticalFader::kWidth / 2.0;
    press(fader, {x, g.knobTop(-20) + 20});
    moveTo(fader, {x, g.knobTop(-20) + 20});  // same place: no write
    moveTo(fader, {x, g.knobTop(-10) + 20});
    moveTo(fader, {x, g.knobTop(5) + 20});
    release(fader, {x, g.knobTop(5) + 20});
    // The press jumps to -20, the repeated position adds nothing, and the moves to -10 and 5 write
    // once each. The count is read after the release, so the release must not write either.
    EXPECT_EQ(graph.count(), 3) << "press and two moves that changed the value";
    EXPECT_DOUBLE_EQ(m.graph().nodes.at(rig.patch.mic).gainDB, 5.0);
    EXPECT_EQ(view.strip(rig.patch.mic), strip) << "the strip under the pointer survives";
    EXPECT_EQ(strip->gainText(), formatDB(5.0));
    EXPECT_EQ(rig.stack.count(), 0) << "nothing saved while dragging";
    // Saving waits for the debounce time, which the rig lets pass here. The three writes fall into
    // one save and so into one undo step.
    rig.rig.run(GraphModel::kSaveDebounce);
    EXPECT_EQ(rig.stack.count(), 1);

    // The helper sends an ordinary press and release before the double click, and these may move
    // the fader. Only the gain left after the whole sequence is checked, and it has to be 0 dB.
    doubleClick(fader, {x, 5});
    EXPECT_DOUBLE_EQ(m.graph().nodes.at(rig.patch.mic).gainDB, 0.0);
}

TEST(MixerFaders, AccessibilityNamesTheGainAndStepsByOneDecibel) {
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    MixerView view(m);
    VerticalFader& fader = view.strip(rig.patch.speakers)->fader();
    // Starting half a decibel below the top shows the clamp: 9.5 + 1 would be 10.5, but the gain
    // stops at 10. In the same way -59.5 - 1 stops at -60 further down.
    m.setNodeGain(rig.patch.speakers, 9.5);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&fader);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Lautstärke"));
    EXPECT_EQ(a->childCount(), 0);
    ASSERT_NE(a->actionInterface(), nullptr);
    a->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_DOUBLE_EQ(m.graph().nodes.at(rig.patch.speakers).gainDB, 10.0);
    // The interface obtained before the change is asked again, so its value text has to be read
    // live from the fader.
    EXPECT_EQ(a->text(QAccessible::Value), formatDB(10.0));
    m.setNodeGain(rig.patch.speakers, -59.5);
    a->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_DOUBLE_EQ(m.graph().nodes.at(rig.patch.speakers).gainDB, -60.0);
}

TEST(MixerFaders, HorizontalFaderOfARowJumpsToAClick) {
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    MixerView view(m);
    m.addMixerLayout();
    setMixerLayoutCompact(m, m.activeLayout()->id, true);
    ChannelRow* row = view.row(rig.patch.music);
    ASSERT_NE(row, nullptr);
    // The geometry below is built from the fader's current width, so the row needs its size first.
    row->resize(700, ChannelRow::kHeight);
    HorizontalFader& fader = row->fader();
    const fader::HorizontalGeometry g{double(fader.width()), 18};
    // The knob is 18 wide in this geometry, so adding 9 to its left edge aims at its middle. The
    // press alone must move it there, as no move event follows.
    press(fader, {g.knobX(-30) + 9, 11});
    release(fader, {g.knobX(-30) + 9, 11});
    // The gain is computed back from a position along the track, so a small tolerance replaces the
    // exact comparison used for the vertical fader.
    EXPECT_NEAR(m.graph().nodes.at(rig.patch.music).gainDB, -30.0, 0.05);
}

TEST(MixerStrips, MuteButtonAndSelectionGoThroughTheModel) {
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    MixerView view(m);
    ChannelStrip* strip = view.strip(rig.patch.mic);
    strip->muteButton().click();
    EXPECT_TRUE(m.graph().nodes.at(rig.patch.mic).muted);
    EXPECT_TRUE(strip->muteButton().muted());
    // No debounce time has passed at this point, unlike after a fader drag, so the undo step must
    // come from the click itself.
    EXPECT_EQ(rig.stack.count(), 1) << "a mute saves at once";

    press(*strip, strip->plate().center() + QPointF(0, -150));
    EXPECT_EQ(m.selection(), rig.patch.mic);
    EXPECT_TRUE(strip->isSelected());
    EXPECT_FALSE(view.strip(rig.patch.music)->isSelected());
    // Any cable of the patch will do; it is selected so that the following press has to leave
    // neither a card nor a cable selected.
    m.setSelectedCable(*m.graph().connections.begin());
    press(view, {5, double(view.height() - 5)});
    EXPECT_FALSE(m.selection().has_value()) << "free space clears the selection";
    EXPECT_FALSE(m.selectedCable().has_value());
}

TEST(MixerStrips, InactiveCardsAreDimmedAndSayWhatTheyWaitFor) {
    MixerRig rig;
    ostrel::GraphDocument doc;
    auto bound = virtualCard("Spiel", ostrel::NodeDirection::input);
    // Binding the card to an app that is not running is what makes it inactive; the status line
    // then names that bundle ID.
    bound.boundAppBundleID = "org.example.NotRunning";
    const auto id = add(doc.graph, bound);
    GraphModel& m = rig.make(doc);
    MixerView view(m);
    ChannelStrip* strip = view.strip(id);
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->isActive());
    EXPECT_EQ(strip->statusLine(), QStringLiteral("wartet auf org.example.NotRunning"));
    // Setting the fader has to reach the model although the card is dimmed: inactive changes the
    // look and the status line, not the editing.
    strip->fader().setDB(-12);
    EXPECT_DOUBLE_EQ(m.graph().nodes.at(id).gainDB, -12.0) << "the fader keeps working";
}

TEST(CablePanel, GroupsByTargetSortsByNamesAndListsOnlyEndpointCables) {
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    CableVolumePanel panel(m);
    std::vector<std::pair<std::string, std::string>> shown;
    for (auto* row : panel.rows())
        shown.emplace_back(m.nodeName(row->current().to).toStdString(), row->sourceName().toStdString());
    // The patch has five cables and four appear. They sort by target name and then by source name,
    // so Mikro comes before Musik under Boxen.
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{
                         {"Boxen", "Mikro"}, {"Boxen", "Musik"}, {"Kopfhörer", "Musik"}, {"Summe", "Musik"}}))
        << "the gate's cable is not listed; the plain mixer's is";
    std::vector<std::string> headers;
    for (auto* h : panel.headers()) headers.push_back(h->text().toStdString());
    // Four rows need three headers, because the two neighbouring Boxen rows share one.
    EXPECT_EQ(headers, (std::vector<std::string>{"Boxen", "Kopfhörer", "Summe"}));

    EXPECT_FALSE(panel.isOpen());
    // This has to be checked before the click below, which stores the flag. Building the panel and
    // reading its state must leave the settings untouched.
    EXPECT_FALSE(m.settings().store().contains(QStringLiteral("cableVolumePanelOpen"))) << "never writes the default";
    panel.disclosure().click();
    EXPECT_TRUE(m.settings().flag(AppSettings::Flag::cableVolumePanelOpen));

    // The pointer is kept across the edits below, which works only because the panel updates its
    // rows in place. The cable itself is fetched through current() each time, since a copy taken
    // earlier would not show the new mute state.
    CableRow* first = panel.rows().front();
    first->fader().setDB(-6);
    EXPECT_DOUBLE_EQ(m.graph().findConnection(first->current())->gainDB, -6.0);
    first->muteButton().click();
    EXPECT_TRUE(first->current().muted);
    EXPECT_EQ(panel.rows().front(), first) << "rows stay through the changes they make";
    m.setCableColor(first->current(), 9);
    // The expected colour is looked up for the current appearance, so the check does not depend on
    // whether the test runs in light or dark.
    EXPECT_EQ(first->dotColor(), standardColor(StandardColor::accent, Theme::isDark()));
}

// Both targets are called Aus, so the source names decide: A to out1, B to out2, C to out1. The
// target changes at every step, which gives three runs and three headers, although there are only
// two targets.
TEST(CablePanel, SameTargetNamesInterleaveWithAHeaderPerRun) {
    MixerRig rig;
    ostrel::GraphDocument doc;
    const auto a = add(doc.graph, deviceCard("A", ostrel::NodeDirection::input, "a"));
    const auto c = add(doc.graph, deviceCard("C", ostrel::NodeDirection::input, "c"));
    const auto b = add(doc.graph, deviceCard("B", ostrel::NodeDirection::input, "b"));
    const auto out1 = add(doc.graph, deviceCard("Aus", ostrel::NodeDirection::output, "o1"));
    const auto out2 = add(doc.graph, deviceCard("Aus", ostrel::NodeDirection::output, "o2"));
    // The cables are connected in the order A, C, B, so B in the middle of the result comes from
    // sorting and not from insertion order.
    doc.graph.connect(a, out1, 0, false);
    doc.graph.connect(c, out1, 0, false);
    doc.graph.connect(b, out2, 0, false);
    GraphModel& m = rig.make(doc);
    const auto items = cablePanelItems(m);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(m.nodeName(items[1].cable.from), QStringLiteral("B"));
    EXPECT_TRUE(items[0].header && items[1].header && items[2].header);
}

// A rename that keeps the order changes no item of the list: the headers
// follow the names all the same, as the rows do.
TEST(CablePanel, HeadersFollowATargetsRename) {
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    CableVolumePanel panel(m);
    const auto headerTexts = [&] {
        std::vector<std::string> out;
        for (auto* h : panel.headers()) out.push_back(h->text().toStdString());
        return out;
    };
    const std::vector<CableRow*> rows = panel.rows();
    // Both new names keep their places: "Boxen links" still sorts before "Kopfhörer", and "Mikro
    // 2" before "Musik". Comparing the row pointers then proves that nothing was rebuilt, while
    // the texts must still change.
    m.updateNode(rig.patch.speakers, [](ostrel::AudioNode& n) { n.name = "Boxen links"; });
    m.updateNode(rig.patch.mic, [](ostrel::AudioNode& n) { n.name = "Mikro 2"; });
    EXPECT_EQ(panel.rows(), rows) << "same order: the list stays";
    EXPECT_EQ(headerTexts(), (std::vector<std::string>{"Boxen links", "Kopfhörer", "Summe"}));
    EXPECT_EQ(panel.rows().front()->sourceName(), QStringLiteral("Mikro 2"));
}

TEST(LayoutEditing, NameBurstIsOneUndoStepAndAMissingLayoutSavesNothing) {
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    MixerHeader header(m);
    header.newLayoutButton().click();
    ASSERT_TRUE(m.activeLayout());
    // Creating the layout may leave undo steps of its own, so the later counts are measured from
    // here.
    const int afterCreate = rig.stack.count();
    LayoutEditor& editor = header.editor();
    for (const char* text : {"B", "Bü", "Büh", "Bühne"}) {
        editor.nameField().setText(QString::fromUtf8(text));
        // QLineEdit emits textEdited only for input by the user, not for setText(), so the signal
        // is sent by hand after each text.
        emit editor.nameField().textEdited(editor.nameField().text());
    }
    EXPECT_EQ(m.activeLayout()->name, "Bühne");
    EXPECT_EQ(header.picker().currentText(), QStringLiteral("Bühne")) << "the picker follows each keystroke";
    rig.rig.run(GraphModel::kSaveDebounce);
    // Four edits fell within one debounce time, so together they add a single step.
    EXPECT_EQ(rig.stack.count(), afterCreate + 1);

    // The file is read after the name has been saved, so a later difference could come only from
    // the two refused edits.
    const std::string before = rig.rig.readFile();
    const ostrel::UUID gone = ostrel::UUID::random();
    EXPECT_FALSE(renameMixerLayout(m, gone, "x"));
    EXPECT_FALSE(setMixerLayoutCompact(m, gone, true));
    // A refused edit could still have scheduled a save; letting the debounce time pass would bring
    // it to light in the file or on the undo stack.
    rig.rig.run(GraphModel::kSaveDebounce);
    EXPECT_EQ(rig.rig.readFile(), before);
    EXPECT_EQ(rig.stack.count(), afterCreate + 1);
}

TEST(LayoutEditing, EditorListsEveryCardAndTogglesMembership) {
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    MixerHeader header(m);
    header.newLayoutButton().click();
    auto toggles = header.editor().cardToggles();
    ASSERT_EQ(toggles.size(), 4u);
    EXPECT_EQ(toggles[0]->text(), QStringLiteral("Musik"));
    EXPECT_TRUE(toggles[0]->isChecked());
    toggles[0]->click();
    EXPECT_EQ(m.activeLayout()->nodeIDs.size(), 3u);
    // The toggles are fetched again instead of using the earlier vector, because the editor may
    // have replaced its boxes when the layout changed.
    EXPECT_FALSE(header.editor().cardToggles()[0]->isChecked());
    EXPECT_EQ(header.editor().cardToggles().size(), 4u) << "the list never depends on the layout";
    header.editor().deleteButton().click();
    EXPECT_FALSE(m.activeLayout());
    // With the only layout deleted, the picker is left with the single entry for all faders.
    EXPECT_EQ(header.picker().count(), 1);
}

TEST(MixerForms, AnotherCardKeepsTheStripsOfTheCardsThatStay) {
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    MixerView view(m);
    // The pointers serve as identity: equal addresses after a graph change mean that the strip was
    // kept and not built anew, so a drag in progress would survive. After the deletion below, the
    // speakers' pointer must no longer be used.
    ChannelStrip* mic = view.strip(rig.patch.mic);
    ChannelStrip* speakers = view.strip(rig.patch.speakers);
    m.updateGraph([](ostrel::AudioGraph& g) { g.addNode(virtualCard("Neu", ostrel::NodeDirection::input)); });
    EXPECT_EQ(view.strips().size(), 5u);
    EXPECT_EQ(view.strip(rig.patch.mic), mic);
    EXPECT_EQ(view.strip(rig.patch.speakers), speakers);
    m.deleteNode(rig.patch.speakers);
    EXPECT_EQ(view.strip(rig.patch.speakers), nullptr);
    EXPECT_EQ(view.strip(rig.patch.mic), mic);
}

TEST(MixerForms, ClickOnACompactRowOutsideItsControlsClearsTheSelection) {
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    MixerView view(m);
    view.resize(900, 600);
    m.addMixerLayout();
    setMixerLayoutCompact(m, m.activeLayout()->id, true);
    // A card is selected first so that there is something to clear. It is the pressed row's own
    // card, so a row that selected on a press would fail the check.
    m.selectNode(rig.patch.mic);
    ChannelRow* row = view.row(rig.patch.mic);
    ASSERT_NE(row, nullptr);
    // The event is sent to the row itself. Qt passes a mouse press that a widget ignores on to its
    // parents, which lets the mixer around the row react to it.
    press(*row, {40, 24});  // on the name
    EXPECT_FALSE(m.selection().has_value()) << "a row never selects; the mixer clears";
}

TEST(MixerHeaderContent, EngineFiguresWhileRunningAndTheReportWhileStopped) {
    MixerRig rig;
    // The names "spk" and "mic" match those the patch's device cards refer to. No device is made
    // for "hp", and the engine is expected to run all the same.
    rig.rig.device("spk", "Lautsprecher", {}, {2});
    rig.rig.device("mic", "Mikrofon", {2}, {});
    GraphModel& m = rig.makePatch();
    MixerHeader header(m);
    header.show();  // a hidden header leaves its figures until it is shown
    EXPECT_FALSE(header.reportLabel().isHidden());
    // The figures are hidden through the widget that holds them, so the parent is asked;
    // isHidden() on the label would report only its own flag.
    EXPECT_TRUE(header.loadLabel().parentWidget()->isHidden());
    EXPECT_EQ(header.reportLabel().text(), m.engineReport());
    m.start();
    // Starting takes effect after the apply delay, so the engine state is checked only once the
    // rig has let that time pass.
    rig.rig.run(GraphModel::kApplyDelay);
    ASSERT_TRUE(m.engineRunning());
    EXPECT_TRUE(header.reportLabel().isHidden());
    EXPECT_FALSE(header.loadLabel().parentWidget()->isHidden());
    EXPECT_EQ(header.loadLabel().text(), QStringLiteral("0 %"));
    // Only the unit is compared, so the test does not depend on the buffer size.
    EXPECT_EQ(header.bufferLabel().text().right(3), QStringLiteral(" ms"));
    m.stop();
    EXPECT_EQ(header.reportLabel().text(), QStringLiteral("Engine gestoppt"));
    EXPECT_FALSE(header.reportLabel().isHidden());
}

TEST(MixerHeaderContent, NewLayoutOpensTheEditorAndTheButtonFlipsIt) {
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    MixerHeader header(m);
    header.show();
    EXPECT_TRUE(header.editorButton().isHidden()) << "no layout active";
    header.newLayoutButton().click();
    EXPECT_FALSE(header.editorButton().isHidden());
    EXPECT_TRUE(header.showEditor());
    // Two entries: the one for all faders at index 0 and the new layout, which is also the current
    // one.
    EXPECT_EQ(header.picker().count(), 2);
    EXPECT_EQ(header.picker().currentText(), QStringLiteral("Neue Ansicht"));
    header.editorButton().click();
    EXPECT_FALSE(header.showEditor());
    // Changing a combo box from code does not emit activated(), so a user's choice of the first
    // entry is imitated by emitting it.
    emit header.picker().activated(0);
    EXPECT_FALSE(m.activeMixerLayout().has_value()) << "Alle Fader";
    EXPECT_TRUE(header.editorButton().isHidden());
}

// The empty state's text wraps onto several lines: at every size down to
// the view's minimum it gets the height its lines need, and at most 360
// points of width.
TEST(MixerForms, EmptyStateTextShowsWholeAtEverySize) {
    MixerRig rig;
    GraphModel& m = rig.make(ostrel::GraphDocument{});
    MixerView view(m);
    ASSERT_EQ(view.content(), MixerView::Content::empty);
    view.show();
    const QLabel& text = view.emptyLabel();
    for (const QSize size : {QSize(520, 380), QSize(600, 420), QSize(819, 500), QSize(1020, 788), QSize(1400, 1000)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "×" << size.height());
        view.resize(size);
        // The new size reaches the label through pending layout events, so they are processed
        // before anything is measured.
        QApplication::processEvents();
        EXPECT_LE(text.width(), 360);
        EXPECT_GE(text.height(), text.heightForWidth(text.width())) << "every wrapped line has room";
        // A text at most 360 wide needs at least two lines, so this bound also catches a label
        // whose own height calculation allows for one line only.
        EXPECT_GE(text.height(), 2 * text.fontMetrics().lineSpacing()) << "more than the first line";
        const QRect shown(text.mapTo(&view, QPoint(0, 0)), text.size());
        EXPECT_TRUE(view.rect().contains(shown));
        // Integer division and QRect::center() both round, so at odd widths such as 819 the two
        // centres may differ slightly.
        EXPECT_NEAR(shown.center().x(), view.width() / 2, 2) << "centred";
    }
}
