// The editor's gestures on the offscreen platform: palette drops onto
// cables, cables drawn from port to port, the loop refusal, move
// thresholds, the delete key and undo after each.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

#include "app/editor/CableItem.hpp"
#include "app/editor/CardItem.hpp"
#include "app/editor/SectionItem.hpp"
#include "app/editor/logic/CableStyle.hpp"
#include "tests/app/editor/widgets/EditorRig.hpp"
#include "tests/app/editor/widgets/PatchFixtures.hpp"

namespace velorin::test {
namespace {

using ostrel::Connection;
using ostrel::NodeDirection;
using ostrel::Point;

// Base of the gesture tests. open() has to come before the other helpers, because the model and
// the window they reach into do not exist until then. Edits are judged by comparing snapshots of
// the document as bytes, which also reveals changes a test does not look for by name.
class EditorInteraction : public ::testing::Test {
protected:
    GraphModel& open(const ostrel::GraphDocument& doc) {
        editor.rig.writeDocument(doc);
        editor.open();
        return editor.model();
    }
    QByteArray bytes() { return *editor.model().snapshot(); }
    // Undoes the last step and checks the document is back to `before`.
    void expectUndoRestores(const QByteArray& before) {
        editor.model().undo();
        // The scene catches up with the model in deferred work, so callers may look at cards and
        // cables right after this helper.
        editor.settle();
        EXPECT_EQ(bytes(), before);
    }

    // The canvas point is turned into a viewport position at the moment of the call, so it holds
    // for the current scroll position only.
    void dropText(const QString& text, QPointF canvasPoint) { dropAtPointer(text, editor.at(canvasPoint)); }
    // A drop with the pointer at `p` in the canvas's viewport.
    void dropAtPointer(const QString& text, QPoint p) {
        // The three events only point to this object, so it has to outlive them all.
        QMimeData mime;
        mime.setText(text);
        // Sends the order a real drag has, enter, move, drop, straight to the viewport without
        // starting a system drag.
        QDragEnterEvent enter(p, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &enter);
        QDragMoveEvent move(p, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &move);
        // Read between the last move and the drop, because the drop clears the target and the test
        // could no longer see it.
        hoveredSplice = editor.model().spliceTarget();
        QDropEvent drop(p, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &drop);
        editor.settle();
    }

    EditorRig editor;
    // The cable that was marked just before the latest drop, empty if there was none.
    std::optional<Connection> hoveredSplice;
};

TEST_F(EditorInteraction, PaletteItemDroppedOntoCableIsSplicedIn) {
    const TwoCards t = micToPhones(true);
    GraphModel& model = open(t.doc);
    // Content already clear of the top-left padding, as after any edit.
    model.normalizeOrigin();
    model.save();
    editor.settle();
    // Taken after the origin is normalised and saved, so that shift is not mistaken for a part of
    // the drop when the undo is compared.
    const QByteArray before = bytes();
    const auto from = model.outputAnchor(t.source);
    const auto to = model.inputAnchor(t.target, 0);
    // Halfway between the two ports lies on the cable, which is what makes this drop a splice.
    dropText(QStringLiteral("velorin-item:fx.gain"), QPointF((from.x + to.x) / 2, (from.y + to.y) / 2));

    ASSERT_TRUE(hoveredSplice.has_value());
    EXPECT_EQ(*hoveredSplice, Connection(t.source, t.target));
    const auto& graph = model.graph();
    ASSERT_EQ(graph.nodes.size(), 3u);
    // The microphone and the headphones are device cards, so the one processor in the patch must
    // be the card just dropped.
    ostrel::NodeID gain;
    for (const auto& [id, node] : graph.nodes)
        if (node.kind == ostrel::NodeKind::processor) gain = id;
    EXPECT_TRUE(graph.connections.count(Connection(t.source, gain)));
    EXPECT_TRUE(graph.connections.count(Connection(gain, t.target)));
    EXPECT_FALSE(graph.connections.count(Connection(t.source, t.target)));
    EXPECT_FALSE(model.spliceTarget().has_value());
    EXPECT_NE(editor.scene().cardItem(gain), nullptr);
    // Adding and splicing are two steps.
    model.undo();
    // The call above takes back one step and this helper the other, and only then do the bytes
    // have to match.
    expectUndoRestores(before);
    EXPECT_EQ(editor.scene().cardCount(), 2u);
}

// The dropped card is centred under the pointer, within half a grid step,
// whatever the origin normalisation and scroll shift do to make room; on an
// empty canvas and on one scrolled far from the origin.
TEST_F(EditorInteraction, DroppedCardLandsUnderThePointer) {
    struct Case {
        const char* what;
        bool farContent;   // a card far right and below, scrolled to
        QPoint pointer;    // in the viewport
    };
    const Case cases[] = {
        {"empty canvas, first drop", false, QPoint(400, 300)},
        {"empty canvas, near the top-left corner", false, QPoint(130, 60)},
        {"empty canvas, far right and low", false, QPoint(700, 420)},
        {"scrolled away from the origin", true, QPoint(300, 200)},
        {"scrolled away, near the viewport's top-left", true, QPoint(120, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a window of its own, so scroll position and origin start fresh. The
        // fixture's editor is not opened in this test.
        EditorRig rig;
        ostrel::GraphDocument doc;
        if (c.farContent) {
            const ostrel::NodeID far = add(doc.graph, deviceCard("Mikrofon", NodeDirection::input, "mic"));
            doc.positions[far] = Point{2400, 1600};
        }
        rig.rig.writeDocument(doc);
        rig.open();
        GraphModel& model = rig.model();
        if (c.farContent) {
            model.normalizeOrigin();
            rig.settle();
            CanvasGraphicsView& canvas = rig.canvas();
            canvas.horizontalScrollBar()->setValue(1500);
            canvas.verticalScrollBar()->setValue(1000);
            rig.settle();
            // A scroll bar silently limits a value to its range. Without this check, a canvas too
            // small to scroll would turn this case into the unscrolled one.
            ASSERT_GT(canvas.horizontalScrollBar()->value(), 0);
        }
        // A copy, not a reference, so the new card can be found later as the id that is missing
        // here.
        const auto before = model.graph().nodes;
        QMimeData mime;
        mime.setText(QStringLiteral("velorin-item:fx.gain"));
        // One event class serves both kinds through its type argument, and the enter has to come
        // before the move.
        for (QEvent::Type type : {QEvent::DragEnter, QEvent::DragMove}) {
            QDragMoveEvent move(c.pointer, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier, type);
            QApplication::sendEvent(rig.viewport(), &move);
        }
        QDropEvent drop(c.pointer, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(rig.viewport(), &drop);
        rig.settle();
        ostrel::NodeID added;
        for (const auto& [id, node] : model.graph().nodes)
            if (!before.count(id)) added = id;
        ASSERT_TRUE(model.positions().count(added));
        const ostrel::Point corner = model.positions().at(added);
        // The stored position is the card's top-left corner, and 100 and 38 lead to its centre: a
        // corner at (500, 262) gives (600, 300). The conversion runs after the drop has settled,
        // so it includes any new scroll shift.
        const QPoint centre = rig.at(QPointF(corner.x + 100, corner.y + 38));
        // A pointer at 400 accepts a centre from 390 to 410.
        EXPECT_LE(std::abs(centre.x() - c.pointer.x()), 10) << "centre " << centre.x() << "," << centre.y();
        EXPECT_LE(std::abs(centre.y() - c.pointer.y()), 10) << "centre " << centre.x() << "," << centre.y();
    }
}

TEST_F(EditorInteraction, EveryDropOntoACableEndsWithNoSpliceTarget) {
    // Every kind of item marks the cable while it hovers; after the drop
    // none stays marked, whether it was spliced in or not.
    const TwoCards t = micToPhones(true);
    GraphModel& model = open(t.doc);
    // The splicing one last: it takes the cable away.
    const char* items[] = {"section", "in.mic", "out.speakers", "fx.gain"};
    for (const char* id : items) {
        // Read anew in each round, since an earlier drop may have moved the content and with it
        // the cable.
        const auto from = model.outputAnchor(t.source);
        const auto to = model.inputAnchor(t.target, 0);
        dropText(QStringLiteral("velorin-item:") + QString::fromLatin1(id),
                 QPointF((from.x + to.x) / 2, (from.y + to.y) / 2));
        // Compared as optionals, so a missing target fails the check instead of being
        // dereferenced.
        EXPECT_EQ(hoveredSplice, std::optional<Connection>(Connection(t.source, t.target))) << id;
        EXPECT_FALSE(model.spliceTarget().has_value()) << id;
    }
}

TEST_F(EditorInteraction, DroppedTextsThatNameNoItemAddNothing) {
    const TwoCards t = micToPhones(true);
    GraphModel& model = open(t.doc);
    const QByteArray before = bytes();
    // Each text misses the exact form in one way: no known id, wrong case, an added space or line
    // break, a missing or different prefix, or a very long tail. Trimming or ignoring case in the
    // parser would let some of them through.
    const QString texts[] = {
        QString(),
        QStringLiteral("velorin-item:"),
        QStringLiteral("velorin-item:fx.mixer"),
        QStringLiteral("velorin-item:FX.GAIN"),
        QStringLiteral("velorin-item: fx.gain"),
        QStringLiteral("velorin-item:fx.gain\n"),
        QStringLiteral("fx.gain"),
        QStringLiteral("item:fx.gain"),
        QStringLiteral("velorin-item:") + QString(5000, QLatin1Char('a')),
        QStringLiteral("velorin-item:fx.gain") + QString(5000, QLatin1Char(' ')),
    };
    for (const QString& text : texts) {
        // This point lies on the cable, so a text wrongly taken for an item would also show up as
        // a splice or a marked cable.
        dropText(text, QPointF(700, 330));
        EXPECT_EQ(model.graph().nodes.size(), 2u) << text.left(40).toStdString();
        EXPECT_FALSE(model.spliceTarget().has_value()) << text.left(40).toStdString();
    }
    // The node count would not notice an added section, but the bytes do.
    EXPECT_EQ(bytes(), before);
}

TEST_F(EditorInteraction, DragFromOutputPortToInputPortLaysCable) {
    const Point a{400, 300}, b{800, 300};
    const TwoCards t = micToPhones(false, a, b);
    GraphModel& model = open(t.doc);
    const QByteArray before = bytes();

    editor.press(outputOf(a));
    editor.moveTo(outputOf(a) + QPointF(40, 5));
    EXPECT_TRUE(model.pending().has_value()) << "the cable appears at the first movement";
    editor.moveTo(inputOf(b));
    ASSERT_TRUE(model.pending().has_value());
    // The target is already set while the button is held over the input port, before the release
    // lays the cable.
    EXPECT_EQ(model.pending()->target, t.target);
    editor.release(inputOf(b));
    editor.settle();

    EXPECT_FALSE(model.pending().has_value());
    EXPECT_TRUE(model.graph().connections.count(Connection(t.source, t.target)));
    EXPECT_NE(editor.scene().cableItem(Connection(t.source, t.target)), nullptr);
    expectUndoRestores(before);
    // The undo has to remove the drawn cable too, not only the connection in the model.
    EXPECT_EQ(editor.scene().cableCount(), 0u);
}

TEST_F(EditorInteraction, CableThatWouldCloseLoopRaisesAlertAndIsNotLaid) {
    ostrel::GraphDocument doc;
    const auto first = add(doc.graph, processorCard("Gate"));
    const auto second = add(doc.graph, processorCard("Kompressor"));
    const Point a{400, 300}, b{800, 300};
    doc.positions[first] = a;
    doc.positions[second] = b;
    // The cable first to second exists, so one drawn from second back to first would close the
    // loop.
    doc.graph.connect(first, second, 0, false);
    GraphModel& model = open(doc);
    const QByteArray before = bytes();

    editor.press(outputOf(b));
    editor.moveTo(outputOf(b) + QPointF(10, 40));
    editor.moveTo(inputOf(a));
    ASSERT_TRUE(model.pending().has_value());
    // The loop is recognised while hovering, and the release then only has to refuse it.
    EXPECT_TRUE(model.pending()->wouldFeedback);
    editor.release(inputOf(a));
    editor.settle();

    EXPECT_FALSE(model.graph().connections.count(Connection(second, first)));
    EXPECT_EQ(bytes(), before);
    // The rig's dialogs record what is asked instead of waiting for a person, so the test can read
    // the alert and close it by itself.
    const auto& requests = editor.rig.dialogs.requests;
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().title, QStringLiteral("Rückkopplung erkannt"));
    EXPECT_TRUE(requests.back().text.contains(QStringLiteral("Kompressor → Gate"))) << requests.back().text.toStdString();
    ASSERT_TRUE(requests.back().done);
    // Stands for the person closing the alert, which must also clear the message in the model.
    requests.back().done();
    EXPECT_FALSE(model.feedbackMessage().has_value());
}

TEST_F(EditorInteraction, MoveStartsAtThreePointsAndUndoPutsCardBack) {
    const Point a{400, 300}, b{800, 300};
    const TwoCards t = micToPhones(true, a, b);
    GraphModel& model = open(t.doc);
    // With snapping on, a shift of 3 points could be rounded to the grid and the exact comparison
    // below would fail.
    model.setSnapToGrid(false);
    const QByteArray before = bytes();
    // Measures the moved card against the one that stays. Normalising the origin shifts both
    // alike, which would change their absolute positions but cancels out in the difference.
    const auto offset = [&] {
        const auto& p = model.positions();
        return QPointF(p.at(t.source).x - p.at(t.target).x, p.at(t.source).y - p.at(t.target).y);
    };
    const QPointF start = offset();

    // Two steps give moves of 1 and 2 points, both below the threshold.
    editor.drag(bodyOf(a), bodyOf(a) + QPointF(2, 0), 2);
    EXPECT_EQ(offset(), start) << "a 2-point drag is a click";
    EXPECT_EQ(model.selection(), t.source);
    EXPECT_EQ(bytes(), before);

    // A single move lands exactly on the threshold, and the card must travel the full 3 points,
    // not just the part beyond it.
    editor.drag(bodyOf(a), bodyOf(a) + QPointF(3, 0), 1);
    EXPECT_EQ(offset(), start + QPointF(3, 0));
    // The cable follows the card: its clickable stroke starts at the moved
    // output port (the curve leaves it to the right).
    const auto* cable = editor.scene().cableItem(Connection(t.source, t.target));
    ASSERT_NE(cable, nullptr);
    const auto& pos = model.positions().at(t.source);
    // The card is 200 points wide, so its output port sits at x + 200.
    EXPECT_NEAR(cable->shape().boundingRect().left(), pos.x + 200, 1e-6);
    // A graphics scene finds and repaints items by their bounding rectangle, so a stroke reaching
    // outside it could miss clicks or leave traces.
    EXPECT_TRUE(cable->boundingRect().contains(cable->shape().boundingRect()));
    expectUndoRestores(before);
}

TEST_F(EditorInteraction, DeleteKeyRemovesSelectedCardAndUndoBringsItBack) {
    const Point a{400, 300};
    const TwoCards t = micToPhones(true, a);
    GraphModel& model = open(t.doc);
    const QByteArray before = bytes();
    editor.click(bodyOf(a));
    ASSERT_EQ(model.selection(), t.source);
    EXPECT_TRUE(editor.canvas().hasFocus()) << "the click gives the canvas the keyboard";

    QTest::keyClick(&editor.canvas(), Qt::Key_Delete);
    editor.settle();
    EXPECT_FALSE(model.graph().nodes.count(t.source));
    // Deleting the card takes its cable along, and the one undo below has to bring back both.
    EXPECT_TRUE(model.graph().connections.empty());
    EXPECT_EQ(editor.scene().cardItem(t.source), nullptr);
    expectUndoRestores(before);
    EXPECT_NE(editor.scene().cardItem(t.source), nullptr);
    EXPECT_NE(editor.scene().cableItem(Connection(t.source, t.target)), nullptr);
}

TEST_F(EditorInteraction, DeleteKeyRemovesSelectedCable) {
    const TwoCards t = micToPhones(true);
    GraphModel& model = open(t.doc);
    const QByteArray before = bytes();
    // The cable passes through (700, 330), halfway between the ports at 600 and 800.
    editor.click(QPointF(700, 330 + 7));  // within 8 points of the curve
    ASSERT_EQ(model.selectedCable(), Connection(t.source, t.target));
    QTest::keyClick(&editor.canvas(), Qt::Key_Delete);
    editor.settle();
    EXPECT_TRUE(model.graph().connections.empty());
    EXPECT_EQ(model.graph().nodes.size(), 2u);
    expectUndoRestores(before);
}

TEST_F(EditorInteraction, ClickBesideCableOrOnEmptyCanvasClearsSelection) {
    const TwoCards t = micToPhones(true);
    GraphModel& model = open(t.doc);
    // Gives the click something to clear. At 12 points from the curve it is too far to pick the
    // cable and counts as empty canvas.
    model.setSelection(t.source);
    editor.click(QPointF(700, 330 + 12));
    EXPECT_FALSE(model.selectedCable().has_value());
    EXPECT_FALSE(model.selection().has_value());
}

TEST_F(EditorInteraction, SectionTakesClicksOnlyOnItsHeader) {
    const TwoCards t = micToPhones(false, {400, 300}, {800, 500});
    ostrel::GraphDocument doc = t.doc;
    ostrel::GraphSection section;
    section.name = "Gespräch";
    doc.graph.addSection(section);
    // Origin and size: the frame covers x 360 to 1060 and y 240 to 640, with both cards' corners
    // inside.
    doc.sectionFrames[section.id] = ostrel::Rect{{360, 240}, {700, 400}};
    GraphModel& model = open(doc);
    model.setSelection(t.target);

    // Inside the frame but clear of the cards: the first ends at x 600 and the second begins at y
    // 500.
    editor.click(QPointF(900, 320));  // body: falls through to the canvas
    EXPECT_FALSE(model.selectedSection().has_value());
    EXPECT_FALSE(model.selection().has_value());

    model.setSelection(t.target);
    // 15 points below the frame's top edge at 240.
    editor.click(QPointF(600, 255));  // header band
    EXPECT_EQ(model.selectedSection(), section.id);
    EXPECT_FALSE(model.selection().has_value());

    editor.click(bodyOf({400, 300}));  // a card inside the frame stays reachable
    EXPECT_EQ(model.selection(), t.source);
}

TEST_F(EditorInteraction, SectionHeaderDragMovesFrameWithItsCardsInOneUndoStep) {
    const TwoCards t = micToPhones(false, {400, 300}, {800, 300});
    ostrel::GraphDocument doc = t.doc;
    ostrel::GraphSection section;
    section.name = "Gespräch";
    doc.graph.addSection(section);
    // Only the microphone belongs to the section. The headphones stay behind and serve as the
    // fixed point for measuring the move.
    doc.graph.assignSection(t.source, section.id);
    doc.sectionFrames[section.id] = ostrel::Rect{{360, 240}, {300, 200}};
    GraphModel& model = open(doc);
    const QByteArray before = bytes();
    const auto gap = [&] { return model.positions().at(t.source).x - model.positions().at(t.target).x; };
    const double start = gap();
    editor.drag(QPointF(500, 255), QPointF(580, 255));
    // The gap starts at 400 - 800 = -400 and must end at -320, the 80 points of the drag.
    EXPECT_EQ(gap(), start + 80);
    EXPECT_EQ(model.selectedSection(), section.id);
    expectUndoRestores(before);
}

TEST_F(EditorInteraction, BurstOfPatchNoticesInOnePassIsOneRefreshOfTheChangedCardsOnly) {
    const TwoCards t = micToPhones(true);
    GraphModel& model = open(t.doc);
    CanvasScene& scene = editor.scene();
    // Opening the window already caused refreshes, so the checks below count from here.
    const int refreshes = scene.graphRefreshCount(), cardRefreshes = scene.cardRefreshCount();
    // One real change among a hundred notices of one event-loop pass, as
    // the card-by-card operations send them.
    model.updateNode(t.target, [](ostrel::AudioNode& n) { n.name = "Studio"; });
    // With the notice from the rename this makes a hundred, all before the event loop gets a turn.
    for (int i = 0; i < 99; ++i) emit model.graphChanged();
    EXPECT_EQ(scene.graphRefreshCount(), refreshes) << "nothing before the pass ends";
    QApplication::processEvents();
    EXPECT_EQ(scene.graphRefreshCount(), refreshes + 1);
    EXPECT_EQ(scene.cardRefreshCount(), cardRefreshes + 1) << "only the renamed card";

    // A look-up in the middle of a burst sees the patch as it is.
    model.deleteNode(t.source);
    // No events have run since the deletion, so the look-up itself must bring the scene up to date
    // first.
    EXPECT_EQ(scene.cardItem(t.source), nullptr);
    EXPECT_EQ(scene.cardCount(), 1u);
    EXPECT_EQ(scene.cableCount(), 0u);
}

// Edit by edit, the canvas holds one item per card and per cable of the
// patch, each drawn with the cable's colour and mute as they are now; a
// volume change keeps the cable's item, a new colour or mute draws it anew.
TEST_F(EditorInteraction, ItemsFollowEachEditOfCardsAndCables) {
    TwoCards t = micToPhones(true);
    const auto mixer = add(t.doc.graph, processorCard("Mixer"));
    t.doc.positions[mixer] = {600, 600};
    t.doc.graph.connect(t.source, mixer, 0, false);
    GraphModel& model = open(t.doc);
    CanvasScene& scene = editor.scene();
    const Connection toPhones(t.source, t.target), toMixer(t.source, mixer);
    struct Step {
        const char* name;
        std::function<void()> edit;
        // The cable whose item must still be the same object after the edit, empty where the step
        // asks for no such thing.
        std::optional<Connection> keepsItem;
    };
    // The steps build on each other and must stay in this order. The patch starts with 2 cables
    // and holds 2, 2, 2, 3, 2 and 1 after them, as the last step also removes the cable to the
    // headphones.
    const Step steps[] = {
        {"volume", [&] { model.setCableGain(toPhones, -6); }, toPhones},
        {"colour", [&] { model.setCableColor(toPhones, 2); }, std::nullopt},
        {"mute", [&] { model.toggleCableMute(toMixer); }, std::nullopt},
        {"new cable", [&] { model.connect(mixer, t.target, 0); }, toPhones},
        {"cable gone", [&] { model.deleteCable(toMixer); }, toPhones},
        {"card gone", [&] { model.deleteNode(t.source); }, std::nullopt},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Fetched before the edit, so the comparison below can tell a kept item from one drawn
        // anew.
        const CableItem* kept = step.keepsItem ? scene.cableItem(*step.keepsItem) : nullptr;
        step.edit();
        editor.settle();
        const auto& graph = model.graph();
        EXPECT_EQ(scene.cardCount(), graph.nodes.size());
        for (const auto& [id, node] : graph.nodes) EXPECT_NE(scene.cardItem(id), nullptr);
        EXPECT_EQ(scene.cableCount(), graph.connections.size());
        for (const Connection& cable : graph.connections) {
            const CableItem* item = scene.cableItem(cable);
            ASSERT_NE(item, nullptr);
            // The key is worked out again from the present cable, so an item still showing an old
            // colour or mute would not match.
            EXPECT_EQ(item->drawKey(), cableDrawKey(cable)) << "drawn from the cable as it is";
        }
        if (step.keepsItem) {
            EXPECT_EQ(scene.cableItem(*step.keepsItem), kept);
        }
    }
    EXPECT_EQ(scene.cardItem(t.source), nullptr);
    EXPECT_EQ(scene.cableItem(toPhones), nullptr);
}

TEST_F(EditorInteraction, AProgramThatStartsRefreshesOnlyTheCardsBoundToIt) {
    TwoCards t = micToPhones(true);
    const auto bound = add(t.doc.graph, virtualCard("Musik", NodeDirection::input, "zeta"));
    t.doc.positions[bound] = {400, 600};
    GraphModel& model = open(t.doc);
    CanvasScene& scene = editor.scene();
    const int cardRefreshes = scene.cardRefreshCount();
    editor.rig.programs->launch("/opt/zeta");
    // The model learns of the launch through this refresh, and the check after it makes sure the
    // program really counts as running.
    model.runningApps().refresh();
    ASSERT_TRUE(model.runningApps().bundleIDs().contains("zeta"));
    editor.settle();
    EXPECT_EQ(scene.cardRefreshCount(), cardRefreshes + 1) << "the card bound to it, now active";
    editor.rig.programs->launch("/opt/other");
    model.runningApps().refresh();
    editor.settle();
    // Still one above the starting count, so the second launch touched no card.
    EXPECT_EQ(scene.cardRefreshCount(), cardRefreshes + 1) << "another program changes no card";
}

TEST_F(EditorInteraction, CardMenuOffersCopyAsInputOnlyWhereItApplies) {
    struct Case {
        // Kept as a whole card because its id is needed later to find the matching item in the
        // scene.
        ostrel::AudioNode card;
        bool copies;
    };
    const Case cases[] = {
        {processorCard("Gain", ostrel::ProcessorSettings(ostrel::ProcessorSettings::Gain{0})), false},
        {deviceCard("Kopfhörer", NodeDirection::output, "phones"), false},
        {virtualCard("Virtuelles Mikro", NodeDirection::output), true},
    };
    ostrel::GraphDocument doc;
    double x = 400;
    for (const Case& c : cases) {
        doc.graph.addNode(c.card);
        doc.positions[c.card.id] = {x, 300};
        // Cards are 200 points wide, so steps of 300 keep them apart.
        x += 300;
    }
    GraphModel& model = open(doc);
    for (const Case& c : cases) {
        auto menu = editor.scene().cardItem(c.card.id)->buildContextMenu();
        QStringList texts;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) texts << action->text();
        QStringList expected{QStringLiteral("Duplizieren"), QStringLiteral("Karte löschen")};
        // Where the copy entry exists it comes first, and the list comparison checks the order as
        // well as the texts.
        if (c.copies) expected.prepend(QStringLiteral("Als Eingang kopieren"));
        EXPECT_EQ(texts, expected) << c.card.name;
    }
    auto menu = editor.scene().cardItem(cases[0].card.id)->buildContextMenu();
    // The first case offers no copy entry, so its action 0 is the one that duplicates, and three
    // cards become four.
    menu->actions().at(0)->trigger();
    editor.settle();
    EXPECT_EQ(model.graph().nodes.size(), 4u);
    EXPECT_EQ(editor.scene().cardCount(), 4u);
}

}  // namespace
}  // namespace velorin::test
