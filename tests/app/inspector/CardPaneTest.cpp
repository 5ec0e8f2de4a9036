// The card pane for every kind of card: which sections it shows, and the
// edits of its controls as the model sees them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "app/inspector/AppBindingEditor.hpp"
#include "app/inspector/DebouncedNameField.hpp"
#include "app/inspector/DeviceSections.hpp"
#include "app/inspector/ExperimentalBanner.hpp"
#include "app/inspector/NodeInspector.hpp"
#include "app/inspector/NumberEntry.hpp"
#include "app/inspector/ParameterRowWidget.hpp"
#include "app/inspector/ProcessorEditor.hpp"
#include "app/mixer/widgets/LevelMeters.hpp"
#include "tests/app/inspector/InspectorRig.hpp"

namespace velorin {
namespace {

using ostrel::AudioGraph;
using ostrel::AudioNode;
using ostrel::NodeDirection;
using ostrel::NodeKind;
using S = ostrel::ProcessorSettings;

// Each test builds a patch of cards, selects one, and takes the `NodeInspector` that the rig's
// view shows for it. From there it either compares the pane with what is expected for that card,
// or clicks and types in it and reads the result back from the model. The table from `cardCases()`
// covers what is shown for each kind of card; the later tests cover single controls, their effect
// on the patch, and how the pane follows changes made elsewhere. The graph is set first, then the
// selection, and the pane is fetched last. Several tests also compare pane pointers, since an edit
// has to update the pane in place.
const QString kHelp = QStringLiteral("Wofür ist das?");
const QString kGeneral = QStringLiteral("Allgemein");
const QString kLevel = QStringLiteral("Pegel");
const QString kSwitches = QStringLiteral("Stumm-Schalter");
const QString kDevice = QStringLiteral("Gerät");
const QString kFallbacks = QStringLiteral("Ersatz-Geräte (Priorität)");
const QString kVirtual = QStringLiteral("Virtueller Kanal");
const QString kProcessing = QStringLiteral("Verarbeitung");
const QString kInput = QStringLiteral("Eingang");
const QString kBinding = QStringLiteral("Programm-Bindung");
const QString kCopy = QStringLiteral("Kopieren");
const QString kBanner = QStringLiteral("Experimentell");

// One row of the table in `cardCases()`. `name` is a bare pointer, so it has to point at a string
// literal or something else that outlives the row.
struct CardCase {
    const char* name;
    AudioNode card;
    // Compared as a whole list, so the order of the titles counts as well as their presence.
    QStringList sections;
    bool direction;    // the "Richtung" segments
    bool copyAsInput;  // "Als Eingang kopieren"
    // Checked only when the pane has a processor editor; for a card without one the value has no
    // effect.
    int parameterRows;
};

// Expected titles for a processor card, top to bottom. An experimental processor has the same
// eight entries with the notice in front, so nine in all.
QStringList processorSections(bool experimental) {
    QStringList s;
    if (experimental) s << kBanner;
    s << kHelp << kGeneral << kLevel << kSwitches << kProcessing << kBinding << kCopy << QString();
    return s;
}

// Six rows are written out because their sections differ by kind and direction, and eleven more
// are generated from the processor list, which gives 17 cases. Among the device cards, only an
// input has both the fallback list and the input section; an output has the fallbacks alone, and a
// card of both directions has neither.
std::vector<CardCase> cardCases() {
    std::vector<CardCase> cases{
        {"virtualInput", test::virtualCard("Musik", NodeDirection::input),
         {kHelp, kGeneral, kLevel, kSwitches, kVirtual, kInput, kBinding, kCopy, QString()}, true, true, 0},
        {"virtualOutput", test::virtualCard("Stream", NodeDirection::output),
         {kHelp, kGeneral, kLevel, kSwitches, kVirtual, kBinding, kCopy, QString()}, true, true, 0},
        {"hardwareInput", test::deviceCard("USB-Mikro", NodeDirection::input, "mic-usb"),
         {kHelp, kGeneral, kLevel, kSwitches, kDevice, kFallbacks, kInput, kBinding, kCopy, QString()}, true, true, 0},
        {"hardwareOutput", test::deviceCard("Kopfhörer", NodeDirection::output, "phones"),
         {kHelp, kGeneral, kLevel, kSwitches, kDevice, kFallbacks, kBinding, kCopy, QString()}, true, false, 0},
        {"hardwareBoth", test::deviceCard("Headset", NodeDirection::both, "headset"),
         {kHelp, kGeneral, kLevel, kSwitches, kDevice, kBinding, kCopy, QString()}, true, true, 0},
        {"mixer", test::processorCard("Summe"), processorSections(false), false, false, 0},
    };
    // Each entry holds the case name, default settings, whether the experimental notice is
    // expected, and the number of parameter rows. A processor that gains or loses a parameter row
    // needs its number changed here.
    const std::vector<std::tuple<const char*, S, bool, int>> processors{
        {"gain", S(S::Gain{}), false, 1},
        {"limiter", S(S::Limiter{}), false, 2},
        {"compressor", S(S::Compressor{}), false, 5},
        {"highPass", S(S::HighPass{}), true, 1},
        {"noiseGate", S(S::NoiseGate{}), false, 2},
        {"noiseReduction", S(S::NoiseReduction{}), true, 1},
        {"rnnoise", S(S::RNNoise{}), true, 1},
        {"echoCancellation", S(S::EchoCancellation{}), true, 1},
        {"monoToStereo", S(S::MonoToStereo{}), false, 0},
        {"ducking", S(S::Ducking{}), false, 4},
        {"effects", S(S::Effects{}), false, 0},
    };
    // The name serves as trace label and as card name. Copying the pointer out of this local list
    // is fine because it points at a literal. Processor cards expect neither direction segments
    // nor the copy button, hence the two fixed `false` values.
    for (const auto& [name, settings, experimental, rows] : processors)
        cases.push_back({name, test::processorCard(name, settings), processorSections(experimental), false, false, rows});
    return cases;
}

// The pane of `selected` on a patch of `cards`.
NodeInspector* openCard(test::InspectorRig& rig, const std::vector<AudioNode>& cards, const ostrel::NodeID& selected) {
    AudioGraph graph;
    for (const AudioNode& card : cards) graph.addNode(card);
    rig.setGraph(graph);
    rig.model().selectNode(selected);
    // The cast gives null when the view shows some other pane. A fatal gtest assertion can't be
    // used in a function that returns a value, so callers check the pointer themselves.
    return qobject_cast<NodeInspector*>(rig.show().pane());
}

// Walks the whole table with a new rig per row, so neither the selection nor the undo count
// carries over from the previous card.
TEST(CardPane, SectionsFollowKindDirectionAndSettings) {
    for (const CardCase& c : cardCases()) {
        // Adds the case name to every failure in this pass; without it a mismatch would not tell
        // which of the 17 cards it came from.
        SCOPED_TRACE(c.name);
        test::InspectorRig rig;
        AudioGraph graph;
        graph.addNode(c.card);
        rig.setGraph(graph);
        rig.model().selectNode(c.card.id);
        InspectorView& view = rig.show();
        auto* pane = qobject_cast<NodeInspector*>(view.pane());
        // A fatal failure leaves the whole test, so the remaining cases are not run after it.
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->visibleSections(), c.sections);
        // The segments are tested by whether they exist, while the copy button below is there for
        // each card and only its visibility changes.
        EXPECT_EQ(pane->inputSegment() != nullptr, c.direction);
        // `isVisibleTo(pane)` asks whether the button would show if the pane did, so the answer
        // doesn't depend on the window being on screen.
        EXPECT_EQ(pane->copyAsInputButton()->isVisibleTo(pane), c.copyAsInput);
        EXPECT_EQ(pane->nameField()->text(), QString::fromStdString(c.card.name));
        if (pane->processorEditor()) {
            EXPECT_EQ(static_cast<int>(pane->processorEditor()->rows().size()), c.parameterRows);
        }
        // Showing a card writes nothing.
        EXPECT_EQ(rig.model().graph().nodes.at(c.card.id), c.card);
        // The card comparison above catches a control that writes back a changed value; this one
        // catches a write that leaves the card equal but still adds an undo step.
        EXPECT_EQ(rig.stack.count(), 0);
    }
}

// A card of both directions matches neither segment, so both start unchecked. Once the headset is
// made an output, its cable to the phones would join two outputs, so the same click has to change
// the direction and remove the cable.
TEST(CardPane, DirectionOfAnOldBothCardShowsNoSegmentAndAChoiceDropsUnfitCables) {
    test::InspectorRig rig;
    AudioGraph graph;
    const AudioNode headset = test::deviceCard("Headset", NodeDirection::both, "headset");
    const AudioNode phones = test::deviceCard("Kopfhörer", NodeDirection::output, "phones");
    graph.addNode(headset);
    graph.addNode(phones);
    graph.connections.insert(ostrel::Connection(headset.id, phones.id));
    rig.setGraph(graph);
    rig.model().selectNode(headset.id);
    auto* pane = qobject_cast<NodeInspector*>(rig.show().pane());
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->inputSegment()->isChecked());
    EXPECT_FALSE(pane->outputSegment()->isChecked());

    test::InspectorRig::click(pane->outputSegment());
    EXPECT_EQ(rig.model().graph().nodes.at(headset.id).direction, NodeDirection::output);
    EXPECT_TRUE(rig.model().graph().connections.empty());
    EXPECT_TRUE(pane->outputSegment()->isChecked());
    EXPECT_FALSE(pane->inputSegment()->isChecked());
    // The same pointer means the edit refreshed the existing pane and did not replace it.
    EXPECT_EQ(rig.view->pane(), pane);
}

TEST(CardPane, VirtualChannelCaptionAndUID) {
    test::InspectorRig rig;
    AudioGraph graph;
    // The name carries a Qt placeholder, an ampersand and a tag. Filling the caption in several
    // `arg()` passes could replace the `%1`, and rich text would swallow the `<b>`; the caption
    // must show all three as typed.
    const AudioNode channel = test::virtualCard("Stream %1 & <b>", NodeDirection::output);
    graph.addNode(channel);
    rig.setGraph(graph);
    rig.model().selectNode(channel.id);
    auto* pane = qobject_cast<NodeInspector*>(rig.show().pane());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->virtualCaption()->text(),
              QStringLiteral("Erscheint als Mikrofon „Stream %1 & <b>“, solange die Engine läuft. Programme wählen "
                             "es als Eingang."));
    // A label left on automatic format may take text with tags for rich text, so the format is
    // pinned as well as the string.
    EXPECT_EQ(pane->virtualCaption()->textFormat(), Qt::PlainText);
    // The UID is built from the card's id and not from its name, so a rename leaves it alone.
    EXPECT_EQ(pane->uidText()->text(), QStringLiteral("cable-") + QString::fromStdString(channel.id.raw.text()));

    // An output channel is described as a microphone, an input channel as an audio device. The
    // caption has to change wording with the direction while the pane stays open; only its start
    // is compared.
    test::InspectorRig::click(pane->inputSegment());
    EXPECT_TRUE(pane->virtualCaption()->text().startsWith(QStringLiteral("Erscheint als Audiogerät „")));
}

// The experimental notice is one element for assistive technology: it reads
// "Experimentell. " and the notice, and its labels are not read again.
TEST(CardPane, ExperimentalNoticeIsOneAccessibleElement) {
    test::InspectorRig rig;
    // Noise reduction is one of the four processors the table marks as experimental, so its pane
    // has the banner.
    const AudioNode card = test::processorCard("Rauschen", S(S::NoiseReduction{0.6}));
    NodeInspector* pane = openCard(rig, {card}, card.id);
    ASSERT_NE(pane, nullptr);
    ExperimentalBanner* banner = pane->banner();
    ASSERT_NE(banner, nullptr);
    // Qt keeps ownership of the returned interface, so the test must not delete it.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(banner);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Experimentell. ") + banner->text());
    EXPECT_FALSE(banner->text().isEmpty());
    // With no children reported, a screen reader walking the tree does not reach the labels. They
    // still exist as widgets, which is why `findChildren` finds them below.
    EXPECT_EQ(element->childCount(), 0);
    const auto labels = banner->findChildren<QLabel*>();
    // Guards the loop: with an empty list it would pass without having checked a label.
    ASSERT_GE(labels.size(), 2);
    for (QLabel* label : labels) {
        QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(inner, nullptr);
        EXPECT_TRUE(inner->state().invisible) << label->text().toStdString();
    }
}

// "Pegel" shows the mixer strips' meter for the card, 176 points tall,
// centred, with 4 points above and below, following the level store.
TEST(CardPane, LevelRowIsTheMixersMeterForTheCard) {
    test::InspectorRig rig;
    const AudioNode mic = test::deviceCard("Mikro", NodeDirection::input, "mic-usb");
    const AudioNode other = test::deviceCard("Kopfhörer", NodeDirection::output, "phones");
    NodeInspector* pane = openCard(rig, {mic, other}, mic.id);
    ASSERT_NE(pane, nullptr);
    VerticalMeter* meter = pane->meter();
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->card(), mic.id);
    EXPECT_EQ(meter->meterHeight(), 176);
    // The height of the temporary meter differs on purpose (232 against 176), so the match shows
    // that the text does not depend on the size.
    EXPECT_EQ(meter->toolTip(), VerticalMeter(rig.model().levels(), mic.id, 232).toolTip()) << "the strips' own text";
    QWidget* row = meter->parentWidget();
    // `geometry()` is relative to the parent, so its centre can be compared with half the row's
    // width directly. The tolerance absorbs integer rounding: a meter 20 wide at x = 90 in a row
    // of 200 spans 90 to 109, and its centre comes out as 99, not 100.
    const int centre = meter->geometry().center().x();
    EXPECT_NEAR(centre, row->width() / 2, 2) << "centred in its row";

    LevelStore::Levels levels;
    levels[mic.id] = {-12, -9, -3, 2, 0.5f, 0};
    // The second card gets clearly different values, so a meter reading the wrong entry would fail
    // the comparison.
    levels[other.id] = {-40, -40, -40, -40, 0, 0};
    rig.model().levels().setLevels(levels);
    EXPECT_EQ(meter->shownLevel(), levels[mic.id]);
    rig.model().levels().clear();
    EXPECT_EQ(meter->shownLevel(), LevelStore::Level{}) << "a card without an entry reads silent";
}

TEST(CardPane, MuteSwitchesLimiterAndBinding) {
    test::InspectorRig rig;
    AudioGraph graph;
    const AudioNode mic = test::deviceCard("USB-Mikro", NodeDirection::input, "mic-usb");
    graph.addNode(mic);
    // The switch starts with no cards in its list, which is why its toggle is unchecked at first.
    graph.muteSwitches.push_back({ostrel::UUID::random(), "Rock & Roll", {}});
    rig.setGraph(graph);
    rig.model().selectNode(mic.id);
    auto* pane = qobject_cast<NodeInspector*>(rig.show().pane());
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->switchToggles().size(), 1u);
    // Qt reads a single ampersand in a button's text as a shortcut marker and hides it. The stored
    // name has one, the button text needs two for one to be seen.
    EXPECT_EQ(pane->switchToggles()[0]->text(), QStringLiteral("Rock && Roll"));
    EXPECT_FALSE(pane->switchToggles()[0]->isChecked());

    test::InspectorRig::click(pane->switchToggles()[0]);
    // Switching the toggle on puts the card's id in the switch's own list; membership is stored
    // there.
    EXPECT_EQ(rig.model().graph().muteSwitches[0].nodes, std::vector<ostrel::NodeID>{mic.id});
    EXPECT_TRUE(pane->switchToggles()[0]->isChecked());

    // The button appends a new switch that already contains this card, so its toggle must appear
    // checked. The toggles are read from the pane again because the list has grown.
    test::InspectorRig::click(pane->addSwitchButton());
    ASSERT_EQ(rig.model().graph().muteSwitches.size(), 2u);
    EXPECT_EQ(rig.model().graph().muteSwitches[1].nodes, std::vector<ostrel::NodeID>{mic.id});
    ASSERT_EQ(pane->switchToggles().size(), 2u);
    EXPECT_TRUE(pane->switchToggles()[1]->isChecked());

    // The limiter is on for a new device input, so the first click turns it off.
    EXPECT_TRUE(pane->limiterToggle()->isChecked());
    test::InspectorRig::click(pane->limiterToggle());
    EXPECT_FALSE(rig.model().graph().nodes.at(mic.id).inputLimiter);
    EXPECT_EQ(rig.view->pane(), pane);
}

// The status line follows the bound program starting and quitting.
TEST(CardPane, BindingStatusFollowsTheProgram) {
    test::InspectorRig rig;
    AudioGraph graph;
    const AudioNode music = test::virtualCard("Musik", NodeDirection::input, std::string("player"));
    graph.addNode(music);
    rig.setGraph(graph);
    rig.model().selectNode(music.id);
    auto* pane = qobject_cast<NodeInspector*>(rig.show().pane());
    ASSERT_NE(pane, nullptr);
    AppBindingEditor* binding = pane->binding();
    EXPECT_EQ(binding->statusSymbolName(), QStringLiteral("moon.zzz"));
    EXPECT_EQ(binding->statusText()->text(), QStringLiteral("player läuft nicht – Karte ruht und verbraucht nichts"));
    // Entry 0 stands for no binding, and the bound program follows at 1 although it isn't running.
    // Were it missing from the list, the picker could not show the stored binding.
    EXPECT_EQ(binding->picker()->currentIndex(), 1);
    EXPECT_EQ(binding->picker()->itemText(1), QStringLiteral("player"));

    // The last part of the path matches the id the card is bound to. The pid is kept for `quit()`
    // below, and each change is followed by an explicit `refresh()` before the status is read.
    const int pid = rig.rig.programs->launch("/usr/bin/player");
    rig.model().runningApps().refresh();
    EXPECT_EQ(binding->statusSymbolName(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(binding->statusText()->text(), QStringLiteral("player läuft – Karte aktiv"));
    rig.rig.programs->quit(pid);
    rig.model().runningApps().refresh();
    EXPECT_EQ(binding->statusSymbolName(), QStringLiteral("moon.zzz"));

    // Choosing entry 0 clears the optional altogether instead of storing an empty id, and the
    // status line goes back to the general hint.
    test::InspectorRig::choose(binding->picker(), 0);
    EXPECT_FALSE(rig.model().graph().nodes.at(music.id).boundAppBundleID.has_value());
    EXPECT_EQ(binding->statusText()->text(),
              QStringLiteral("Mit Bindung ist die Karte nur aktiv, solange das Programm läuft – das spart Leistung."));
}

// A fader moved in the mixer changes the patch on every step; the pane
// follows without reading the program list again each time.
TEST(CardPane, GainStepsDoNotReadTheProgramListAgain) {
    test::InspectorRig rig;
    AudioGraph graph;
    const AudioNode mic = test::deviceCard("USB-Mikro", NodeDirection::input, "mic-usb");
    graph.addNode(mic);
    rig.setGraph(graph);
    rig.model().selectNode(mic.id);
    auto* pane = qobject_cast<NodeInspector*>(rig.show().pane());
    ASSERT_NE(pane, nullptr);
    int reads = 0;
    // The first source supplies the program list and counts its calls; the other two return no
    // value and the id unchanged.
    pane->binding()->setSources(
        [&reads] {
            ++reads;
            return std::vector<RunningApps::App>{{QStringLiteral("org.example.Player"), QStringLiteral("Player")}};
        },
        [] { return std::optional<QString>(); }, [](const QString& id) { return id; });
    // Setting the sources may itself read the list, so the count is taken here and only reads
    // caused by the gain steps matter.
    const int afterSetup = reads;
    // Twenty separate changes of the patch, from 0 down to -9.5 in steps of 0.5.
    for (int step = 0; step < 20; ++step) rig.model().setNodeGain(mic.id, -step * 0.5);
    EXPECT_EQ(reads, afterSetup);
    EXPECT_EQ(rig.view->pane(), pane);
    // The entry from the injected list is still there, so the picker was not emptied to save the
    // reads.
    EXPECT_EQ(pane->binding()->picker()->itemText(1), QStringLiteral("Player"));
}

// A rename typed into the card's name field survives a click on another
// card that does not take the keyboard focus.
TEST(CardPane, TypedNameIsCommittedWhenAnotherCardIsSelected) {
    test::InspectorRig rig;
    AudioGraph graph;
    const AudioNode mic = test::deviceCard("USB-Mikro", NodeDirection::input, "mic-usb");
    const AudioNode phones = test::deviceCard("Kopfhörer", NodeDirection::output, "phones");
    graph.addNode(mic);
    graph.addNode(phones);
    rig.setGraph(graph);
    rig.model().selectNode(mic.id);
    auto* pane = qobject_cast<NodeInspector*>(rig.show().pane());
    ASSERT_NE(pane, nullptr);
    pane->nameField()->setFocus();
    // Selecting everything makes the typed text replace the old name; otherwise it would be
    // inserted into it.
    pane->nameField()->selectAll();
    QTest::keyClicks(pane->nameField(), QStringLiteral("Sprecher"));
    // Half a second is well inside the two-second wait, so the model still has the old name and
    // the commit below can only come from the change of selection.
    rig.rig.run(std::chrono::milliseconds(500));
    EXPECT_EQ(rig.model().graph().nodes.at(mic.id).name, "USB-Mikro");

    rig.model().selectNode(phones.id);
    QApplication::processEvents();
    EXPECT_EQ(rig.model().graph().nodes.at(mic.id).name, "Sprecher");
    EXPECT_EQ(rig.model().graph().nodes.at(phones.id).name, "Kopfhörer");
    // The pane is fetched again after the selection changes; the earlier pointer must not be
    // relied on for the new card.
    auto* next = qobject_cast<NodeInspector*>(rig.view->pane());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->nameField()->text(), QStringLiteral("Kopfhörer"));
    // Runs past the two-second wait. A timer left over from the first card would fire in this time
    // and could rename the second one.
    rig.rig.run(std::chrono::seconds(3));
    EXPECT_EQ(rig.model().graph().nodes.at(phones.id).name, "Kopfhörer");
}

// Same wait as in the controller's own tests, here through real key events and the model. 1999 ms
// leaves the old name and one more millisecond commits it, which pins the limit at exactly 2000
// ms.
TEST(CardPane, NameCommitsTwoSecondsAfterTyping) {
    test::InspectorRig rig;
    AudioGraph graph;
    const AudioNode mic = test::deviceCard("USB-Mikro", NodeDirection::input, "mic-usb");
    graph.addNode(mic);
    rig.setGraph(graph);
    rig.model().selectNode(mic.id);
    auto* pane = qobject_cast<NodeInspector*>(rig.show().pane());
    ASSERT_NE(pane, nullptr);
    pane->nameField()->setFocus();
    QTest::keyClick(pane->nameField(), Qt::Key_Backspace);
    rig.rig.run(std::chrono::milliseconds(1999));
    EXPECT_EQ(rig.model().graph().nodes.at(mic.id).name, "USB-Mikro");
    rig.rig.run(std::chrono::milliseconds(1));
    EXPECT_EQ(rig.model().graph().nodes.at(mic.id).name, "USB-Mikr");
    // The field kept its widget and its focus through the commit.
    EXPECT_EQ(rig.view->pane(), pane);
    EXPECT_TRUE(pane->nameField()->hasFocus());
}

}  // namespace
}  // namespace velorin
