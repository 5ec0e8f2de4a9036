// The processor section of a card: the type, parameters by field and by
// slider, the other controls, the echo values, the effect grid, and one
// undo step for one slider drag.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include "app/inspector/EffectGrid.hpp"
#include "app/mixer/widgets/BarTiles.hpp"
#include "app/mixer/widgets/EffectsBar.hpp"
#include "app/inspector/NodeInspector.hpp"
#include "app/inspector/NumberEntry.hpp"
#include "app/inspector/ParameterRowWidget.hpp"
#include "app/inspector/ProcessorEditor.hpp"
#include "tests/app/inspector/InspectorRig.hpp"

namespace velorin {
namespace {

using ostrel::AudioGraph;
using ostrel::AudioNode;
using S = ostrel::ProcessorSettings;

// Drives the processor section through real widgets and checks what arrives in the model. Each
// test puts one card into a graph, selects it and takes the editor from the pane that the panel
// then shows. Input goes in through the type picker, number fields, sliders, toggles and tiles,
// and the result is read back from the model's graph. Edits reach the undo stack with a delay, so
// the tests that count undo steps let the rig settle first.
class ProcessorPane : public ::testing::Test {
protected:
    test::InspectorRig rig;
    AudioNode card = test::processorCard("Filter");

    // The order matters: the card gets its settings before it is copied into the graph, and the
    // graph is in the model before the card is selected. An empty optional makes the card a mixer.
    // The result is null when the panel shows some other pane, which is why callers assert on it
    // first.
    ProcessorEditor* open(std::optional<S> settings) {
        card.processor = std::move(settings);
        AudioGraph graph;
        graph.addNode(card);
        rig.setGraph(graph);
        rig.model().selectNode(card.id);
        auto* pane = qobject_cast<NodeInspector*>(rig.show().pane());
        return pane ? pane->processorEditor() : nullptr;
    }
    // Refers into the model's current graph, so call it again after each edit instead of keeping
    // the reference. A card that is not in the graph makes at() throw.
    const std::optional<S>& stored() { return rig.model().graph().nodes.at(card.id).processor; }
    // Selecting the old text first makes the typed text replace it instead of adding to it, and
    // Return commits the entry.
    static void typeInto(NumberEntry* entry, const QString& text) {
        entry->setFocus();
        entry->selectAll();
        QTest::keyClicks(entry, text);
        QTest::keyClick(entry, Qt::Key_Return);
        QApplication::processEvents();
    }
};

TEST_F(ProcessorPane, MixerShowsOnlyItsCaption) {
    ProcessorEditor* editor = open(std::nullopt);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->typePicker()->currentText(), QStringLiteral("Mixer"));
    ASSERT_NE(editor->caption(), nullptr);
    EXPECT_EQ(editor->caption()->text(), QStringLiteral("Addiert alle eingehenden Kabel."));
    EXPECT_TRUE(editor->rows().empty());
}

TEST_F(ProcessorPane, TypeChoiceWritesTheKindsDefaultsAndKeepsCables) {
    const AudioNode music = test::virtualCard("Musik", ostrel::NodeDirection::input);
    const AudioNode voice = test::virtualCard("Stimme", ostrel::NodeDirection::input);
    // Built by hand instead of with open(), because the graph also needs two sources and their
    // cables. The values differ from Ducking's defaults, and the two cables end on inputs 0 and 1.
    card.processor = S(S::Ducking{-30, 20, 10, 900, false});
    AudioGraph graph;
    graph.addNode(card);
    graph.addNode(music);
    graph.addNode(voice);
    graph.connections.insert(ostrel::Connection(music.id, card.id, 0));
    graph.connections.insert(ostrel::Connection(voice.id, card.id, 1));
    rig.setGraph(graph);
    rig.model().selectNode(card.id);
    auto* pane = qobject_cast<NodeInspector*>(rig.show().pane());
    ASSERT_NE(pane, nullptr);
    ProcessorEditor* editor = pane->processorEditor();

    // The item is looked up by its title, so the test does not depend on the picker's order.
    test::InspectorRig::choose(editor->typePicker(), editor->typePicker()->findText(QStringLiteral("Gain")));
    EXPECT_EQ(stored(), S(S::Gain{0}));
    // The editor removes no cable; what the model keeps on the second input
    // of a kind with one input is the model's rule.
    EXPECT_TRUE(rig.model().graph().connections.contains(ostrel::Connection(music.id, card.id, 0)));
    ASSERT_EQ(editor->rows().size(), 1u);
    // The caption is there for some kinds and null for others, so the pointer has to be read again
    // after the type changes.
    EXPECT_EQ(editor->caption(), nullptr);

    test::InspectorRig::choose(editor->typePicker(), editor->typePicker()->findText(QStringLiteral("Kompressor")));
    EXPECT_EQ(stored(), S(S::Compressor{-24, 4, 10, 200, 6}));
    // Choosing the same kind again resets its values too.
    rig.model().setProcessor(card.id, S(S::Compressor{-10, 2, 3, 50, 0}));
    // The picker already stands on this item, so a handler that reacts only to a changed index
    // would miss the choice and leave -10, 2, 3, 50, 0 in place.
    test::InspectorRig::choose(editor->typePicker(), editor->typePicker()->findText(QStringLiteral("Kompressor")));
    EXPECT_EQ(stored(), S(S::Compressor{-24, 4, 10, 200, 6}));

    test::InspectorRig::choose(editor->typePicker(), editor->typePicker()->findText(QStringLiteral("Mixer")));
    EXPECT_FALSE(stored().has_value());
    // Four type choices later the panel still holds the same pane; only the contents of the editor
    // have changed.
    EXPECT_EQ(rig.view->pane(), pane);
}

TEST_F(ProcessorPane, StrengthShowsAsPercentAndAFieldEntryStoresTheFraction) {
    ProcessorEditor* editor = open(S(S::NoiseReduction{0.6}));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->rows().size(), 1u);
    ParameterRowWidget* row = editor->rows()[0];
    EXPECT_EQ(row->entry()->text(), QStringLiteral("60.0"));
    // positionOf takes the shown unit, so it is asked for 60 and not for the stored 0.6.
    EXPECT_EQ(row->slider()->value(), row->positionOf(60));
    typeInto(row->entry(), QStringLiteral("45"));
    ASSERT_TRUE(stored().has_value());
    EXPECT_DOUBLE_EQ(stored()->get<S::NoiseReduction>()->strength, 0.45);
    // An entry beyond the shown range is limited to it: 250 becomes 100 percent and is stored as
    // 1.0.
    typeInto(row->entry(), QStringLiteral("250"));
    EXPECT_DOUBLE_EQ(stored()->get<S::NoiseReduction>()->strength, 1.0);
}

TEST_F(ProcessorPane, SliderChangesOnlyItsParameter) {
    ProcessorEditor* editor = open(S(S::Compressor{-30, 3, 10, 250, 2}));
    ASSERT_NE(editor, nullptr);
    ParameterRowWidget* attack = editor->rows()[2];
    // Rows are picked by position; checking the key makes the test stop here if the order of the
    // rows ever changes.
    ASSERT_EQ(attack->row().key, "attackMs");
    // A page step moves the slider as a user's action would, without needing a pixel position.
    attack->slider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QApplication::processEvents();
    const auto* c = stored()->get<S::Compressor>();
    ASSERT_NE(c, nullptr);
    // The slider has whole steps only, so the expected value is the one its new position stands
    // for, not a round number.
    EXPECT_DOUBLE_EQ(c->attackMs, attack->valueAt(attack->slider()->value()));
    EXPECT_GT(c->attackMs, 10);
    EXPECT_EQ(c->thresholdDB, -30);
    EXPECT_EQ(c->ratio, 3);
    EXPECT_EQ(c->releaseMs, 250);
    EXPECT_EQ(c->makeupDB, 2);
}

// Neither showing nor walking through the fields changes a stored value,
// also one outside its row's range.
TEST_F(ProcessorPane, OutOfRangeValueIsShownAndNotWrittenBack) {
    // 30.4 lies above the Gain row's range: the field shows the true value while the slider can
    // only rest at its last step. Writing either the slider's value or a limited one back would
    // change the card merely by looking at it.
    ProcessorEditor* editor = open(S(S::Gain{30.4}));
    ASSERT_NE(editor, nullptr);
    ParameterRowWidget* row = editor->rows()[0];
    EXPECT_EQ(row->entry()->text(), QStringLiteral("30.4"));
    EXPECT_EQ(row->slider()->value(), ParameterRowWidget::kSliderSteps);
    // Focus goes into the field and out again without a key being typed, since leaving a field is
    // a moment at which it could commit.
    row->entry()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(row->entry()->hasFocus());
    editor->typePicker()->setFocus();
    QApplication::processEvents();
    // A write that was merely delayed would land during this wait, so the checks below also rule
    // out a late one.
    rig.settle();
    EXPECT_EQ(stored(), S(S::Gain{30.4}));
    EXPECT_EQ(rig.stack.count(), 0);
}

TEST_F(ProcessorPane, OneSliderDragIsOneUndoStep) {
    ProcessorEditor* editor = open(S(S::Limiter{-1, 80}));
    ASSERT_NE(editor, nullptr);
    QSlider* slider = editor->rows()[1]->slider();
    // The handle's place depends on the style, so it is asked for with the slider's own state. A
    // press beside the handle would not start a drag, and the assertion after the press would stop
    // the test.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    QPoint at = handle.center();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(slider->isSliderDown());
    std::vector<double> seen;
    // Twelve moves of 8 pixels take the pointer 96 pixels to the right. Events are processed after
    // each one, so the model is changed and the editor refreshed in the middle of the drag.
    for (int step = 0; step < 12; ++step) {
        at += QPoint(8, 0);
        // A move is caused by no button, hence NoButton, while the left one is listed as still
        // held.
        QMouseEvent move(QEvent::MouseMove, at, slider->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        QApplication::processEvents();
        seen.push_back(stored()->get<S::Limiter>()->releaseMs);
        // The model changed under the drag; the slider is the same one and still held.
        ASSERT_EQ(editor->rows()[1]->slider(), slider);
        ASSERT_TRUE(slider->isSliderDown());
    }
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at);
    // Growth is checked from the start value to the last one and from the first move to the last;
    // the exact numbers depend on the slider's width and style.
    EXPECT_GT(seen.back(), 80);
    EXPECT_LT(seen.front(), seen.back());
    EXPECT_EQ(stored()->get<S::Limiter>()->ceilingDB, -1);
    // The open edit has to be closed before counting. The drag stored many values on its way, yet
    // they must form one step, and undoing it must lead back to 80 and not to the value before the
    // last move.
    rig.settle();
    EXPECT_EQ(rig.stack.count(), 1);
    rig.model().undo();
    EXPECT_EQ(stored(), S(S::Limiter{-1, 80}));
}

TEST_F(ProcessorPane, MonoSourceMatchesOnlyTheThreeModes) {
    // This number is 4294967297, which is 1 once cut to 32 bits. The picker has to stay at -1, or
    // it would claim the second mode for a value that is none of the three.
    ProcessorEditor* editor = open(S(S::MonoToStereo{(std::int64_t{1} << 32) + 1}));
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->sourcePicker(), nullptr);
    EXPECT_EQ(editor->sourcePicker()->currentIndex(), -1);
    test::InspectorRig::choose(editor->sourcePicker(), 2);
    EXPECT_EQ(stored(), S(S::MonoToStereo{2}));
    EXPECT_EQ(editor->sourcePicker()->currentIndex(), 2);
}

TEST_F(ProcessorPane, DuckingPriorityKeepsTheShownParameters) {
    ProcessorEditor* editor = open(S(S::Ducking{-35, 9, 30, 700, true}));
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->priorityToggle(), nullptr);
    EXPECT_TRUE(editor->priorityToggle()->isChecked());
    test::InspectorRig::click(editor->priorityToggle());
    EXPECT_EQ(stored(), S(S::Ducking{-35, 9, 30, 700, false}));
}

// No engine reading is supplied here, so both texts are dashes and the warning is hidden, while
// the strength row shows its stored value as usual.
TEST_F(ProcessorPane, EchoValuesFollowTheEngineState) {
    ProcessorEditor* editor = open(S(S::EchoCancellation{0.7}));
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->referenceText(), nullptr);
    EXPECT_EQ(editor->referenceText()->text(), QStringLiteral("–"));
    EXPECT_EQ(editor->reductionText()->text(), QStringLiteral("–"));
    // isVisibleTo asks whether the label would show if the editor did, so the answer does not
    // depend on the window or on a scrolled position.
    EXPECT_FALSE(editor->referenceWarning()->isVisibleTo(editor));
    EXPECT_EQ(editor->rows()[0]->entry()->text(), QStringLiteral("70.0"));
}

TEST_F(ProcessorPane, EffectTilesSwitchTheirBits) {
    ProcessorEditor* editor = open(S(S::Effects{}));
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->effectGrid(), nullptr);
    const auto& tiles = editor->effectGrid()->tiles();
    ASSERT_EQ(tiles.size(), 7u);
    for (EffectButton* tile : tiles) {
        EXPECT_FALSE(tile->isOn());
        EXPECT_TRUE(tile->isCompact());
    }
    EffectButton* reverb = tiles[1];
    EXPECT_EQ(reverb->text(), QStringLiteral("Hall"));
    test::InspectorRig::click(reverb);
    // A tile's position is its bit: tile 1 switches 1 << 1, which is 2. A second click clears the
    // bit again and leaves the empty set.
    EXPECT_EQ(rig.model().effects(card.id), ostrel::EffectSet(2));
    // The tile is fetched again after the click instead of using the earlier pointer, so the check
    // holds for whichever tile the grid has now.
    EXPECT_TRUE(editor->effectGrid()->tiles()[1]->isOn());
    test::InspectorRig::click(editor->effectGrid()->tiles()[1]);
    EXPECT_EQ(rig.model().effects(card.id), ostrel::EffectSet(0));
    // The caption stands above the grid.
    EXPECT_LT(editor->caption()->geometry().top(), editor->effectGrid()->geometry().top());
}

// An effect that is on looks the same in the card's grid as in the effects
// bar: the same compact tile, drawn alike pixel for pixel.
TEST_F(ProcessorPane, GridTilesAreTheEffectsBarsTiles) {
    ProcessorEditor* editor = open(S(S::Effects{ostrel::EffectSet::reverb}));
    ASSERT_NE(editor, nullptr);
    EffectsBar bar(rig.model());
    EffectButton* inGrid = editor->effectGrid()->tiles()[1];
    EffectButton* inBar = bar.tiles()[1];
    ASSERT_TRUE(inGrid->isOn());
    ASSERT_TRUE(inBar->isOn());
    EXPECT_EQ(inGrid->size(), inBar->size());
    // A tile widget is larger than the tile it paints, by the glow margin on each of the four
    // sides.
    EXPECT_EQ(inGrid->size(), QSize(66, 44) + 2 * QSize(EffectButton::kGlowMargin, EffectButton::kGlowMargin));
    // Cuts the margin off again, so the pictures compare the tile itself and not the glow around
    // it, which may lie over different backgrounds.
    const QRect tile = inGrid->rect().adjusted(EffectButton::kGlowMargin, EffectButton::kGlowMargin,
                                               -EffectButton::kGlowMargin, -EffectButton::kGlowMargin);
    EXPECT_EQ(inGrid->grab(tile).toImage(), inBar->grab(tile).toImage());

    // Seven tiles in columns of at least 66 points, 6 apart, none overlapping.
    EffectGrid* grid = editor->effectGrid();
    EXPECT_EQ(grid->columns(), EffectGrid::columnsFor(grid->width()));
    for (std::size_t i = 1; i < grid->tiles().size(); ++i) {
        const QRect a = grid->tiles()[i - 1]->geometry(), b = grid->tiles()[i]->geometry();
        if (a.top() == b.top()) {
            // QRect::right() is left + width - 1, so the free pixels between two neighbours are
            // b.left - a.right - 1. The widgets reach into the gap by one glow margin each, so the
            // difference may be negative while the painted tiles are still 6 apart. Tiles in
            // different rows are not compared.
            EXPECT_GE(b.left() - a.right() - 1, 6 - 2 * EffectButton::kGlowMargin);
        }
        EXPECT_TRUE(grid->rect().contains(b));
    }
    // The grid's height follows from its width, so a layout that ignored heightForWidth would cut
    // off the lower row.
    EXPECT_GE(grid->height(), grid->heightForWidth(grid->width()));
}

}  // namespace
}  // namespace velorin
