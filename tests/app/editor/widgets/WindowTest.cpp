// The main window around the canvas: panel row by view mode and flags,
// toolbar actions, the status panel, the alerts and the install question
// (which cannot start a second install while one is asked or running).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QToolTip>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>
#include <QSignalSpy>
#include <QUndoStack>

#include "Ostrel/realtime/rt.hpp"
#include "app/editor/CardItem.hpp"
#include "app/editor/DriverBanner.hpp"
#include "app/editor/EngineStatusOverlay.hpp"
#include "app/editor/PaletteView.hpp"
#include "app/editor/logic/PlainText.hpp"
#include "app/editor/Placeholders.hpp"
#include "app/editor/ViewModeSwitch.hpp"
#include "tests/app/editor/widgets/EditorRig.hpp"
#include "platform/hal/SignalSource.hpp"
#include "tests/app/editor/widgets/PatchFixtures.hpp"

namespace velorin::test {
namespace {

// Holds one editor per test. Tests that need a document or devices make the rig themselves instead
// of calling open(), because both have to be in place before the editor opens.
class EditorWindowTest : public ::testing::Test {
protected:
    EditorWindow& open(ModelRigOptions options = {}) {
        editor = std::make_unique<EditorRig>(options);
        return editor->open();
    }
    std::unique_ptr<EditorRig> editor;
};

TEST_F(EditorWindowTest, MixerModeHidesPaletteAndKeepsInspector) {
    EditorWindow& window = open();
    GraphModel& model = editor->model();
    GraphView& view = window.graphView();
    EXPECT_EQ(window.size(), QSize(EditorWindow::defaultWidth, EditorWindow::defaultHeight));
    EXPECT_TRUE(view.paletteView().isVisible());
    EXPECT_EQ(view.paletteView().width(), PaletteView::fixedWidth);
    EXPECT_EQ(view.inspector().width(), inspectorWidth);
    EXPECT_EQ(view.middle(), &view.canvas());

    window.viewModeSwitch().segment(ViewMode::mixer)->click();
    editor->settle();
    EXPECT_EQ(model.viewMode(), ViewMode::mixer);
    // The flag and the visibility are separate: the mixer hides the palette without touching
    // showPalette, which is how the palette comes back with the wiring view.
    EXPECT_FALSE(view.paletteView().isVisible()) << "the palette is absent even though showPalette is on";
    EXPECT_TRUE(model.showPalette());
    EXPECT_EQ(view.middle(), &view.mixer());
    EXPECT_TRUE(view.inspector().isVisible());

    // The palette button still flips the flag in the mixer view.
    window.toolbarAction(QStringLiteral("Palette ein-/ausblenden"))->trigger();
    EXPECT_FALSE(model.showPalette());
    // Triggered a second time so that the flag is on again; the check after the return to the
    // wiring view depends on it.
    window.toolbarAction(QStringLiteral("Palette ein-/ausblenden"))->trigger();
    window.viewModeSwitch().segment(ViewMode::wiring)->click();
    editor->settle();
    EXPECT_TRUE(view.paletteView().isVisible());

    window.toolbarAction(QStringLiteral("Inspektor ein-/ausblenden"))->trigger();
    editor->settle();
    EXPECT_FALSE(view.inspector().isVisible());
}

// A title too long for its line takes a second one before it is cut, so the
// two noise reducers, whose titles begin alike, read differently; every
// title of the catalogue is shown whole at the palette's width, at the
// system font sizes of the usual desktops.
TEST_F(EditorWindowTest, PaletteTitlesWrapToASecondLineBeforeTheyAreCut) {
    const QFont saved = QApplication::font();
    for (const int points : {9, 10, 11}) {
        SCOPED_TRACE(points);
        // The font is set before the editor is made, so the rows are measured and wrapped with it
        // from the start.
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), points));
        EditorWindow& window = open();
        QString denoise, rnnoise;
        for (PaletteRow* row : window.graphView().paletteView().rows()) {
            const QString full = paletteText(row->item().titleKey);
            const QString shown = row->shownTitle();
            // A break may stand where the title had a space, so both are dropped before comparing.
            // A title cut short would still lack letters or carry an ellipsis, and differ.
            const auto letters = [](QString text) { return text.remove(QLatin1Char(' ')).remove(QLatin1Char('\n')); };
            EXPECT_EQ(letters(shown), letters(full)) << shown.toStdString();
            EXPECT_LE(shown.count(QLatin1Char('\n')), 1) << shown.toStdString();
            EXPECT_GE(row->height(), row->heightForWidth(row->width())) << "the row holds its lines";
            if (row->item().id == "fx.denoise") denoise = shown;
            if (row->item().id == "fx.rnnoise") rnnoise = shown;
        }
        // Also fails when the row is not in the catalogue at all, since the string then stays
        // empty.
        EXPECT_EQ(rnnoise, QStringLiteral("Rauschunterdrückung\n(RNNoise)"));
        EXPECT_NE(denoise, rnnoise);
        editor->window->grab().save(QStringLiteral(VELORIN_ARTIFACT_DIR "/editor/palette-%1pt.png").arg(points));
        // The old window goes before the font changes again and before open() makes the next rig.
        // Assigning over it would build the new editor while the old one still exists.
        editor.reset();
    }
    QApplication::setFont(saved);
}

TEST_F(EditorWindowTest, SelectedSegmentClickedAgainSendsNoChange) {
    EditorWindow& window = open();
    // Attached once the window is open, so signals sent during opening are not counted.
    QSignalSpy spy(&editor->model(), &GraphModel::viewModeChanged);
    window.viewModeSwitch().segment(ViewMode::wiring)->click();
    EXPECT_EQ(spy.count(), 0);
    // A plain checkable button would be unchecked by a second click; the segment has to stay on,
    // as the view has not changed.
    EXPECT_TRUE(window.viewModeSwitch().segment(ViewMode::wiring)->isChecked());
    EXPECT_FALSE(window.viewModeSwitch().segment(ViewMode::mixer)->isChecked());
    EXPECT_EQ(window.viewModeSwitch().accessibleName(), QStringLiteral("Ansicht"));
}

TEST_F(EditorWindowTest, ZoomAndFitButtonsChangeTheCanvasZoom) {
    // The cards lie 2000 apart across and 1300 down, too far for the window at full size, so
    // fitting them has to bring the zoom below 1.
    TwoCards t = micToPhones(false, {400, 300}, {2400, 1600});
    editor = std::make_unique<EditorRig>();
    editor->rig.writeDocument(t.doc);
    EditorWindow& window = editor->open();
    GraphModel& model = editor->model();
    window.toolbarAction(QStringLiteral("Vergrößern"))->trigger();
    EXPECT_DOUBLE_EQ(model.zoom(), 1.2);
    // m11 is the horizontal scale of the view. Comparing it with the model's zoom shows that the
    // button reached the canvas and not just the number.
    EXPECT_DOUBLE_EQ(editor->canvas().transform().m11(), 1.2);
    window.toolbarAction(QStringLiteral("Verkleinern"))->trigger();
    EXPECT_DOUBLE_EQ(model.zoom(), 1.0);
    window.toolbarAction(QStringLiteral("Alles einpassen"))->trigger();
    editor->settle();
    EXPECT_LT(model.zoom(), 1.0);
    EXPECT_GE(model.zoom(), 0.3);
    EXPECT_DOUBLE_EQ(editor->canvas().transform().m11(), model.zoom());
}

TEST_F(EditorWindowTest, GridToggleOffSavesNothingAndOnSnaps) {
    TwoCards t = micToPhones(false, {400, 300}, {800, 300});
    editor = std::make_unique<EditorRig>();
    editor->rig.writeDocument(t.doc);
    EditorWindow& window = editor->open();
    GraphModel& model = editor->model();
    QAction* grid = window.toolbarAction(QStringLiteral("Am Raster ausrichten"));
    ASSERT_TRUE(grid->isChecked());
    // Taken before the switch, to show that turning the grid off is not recorded as a step to
    // undo.
    const int steps = window.undoStack().count();
    grid->trigger();
    EXPECT_FALSE(model.snapToGrid());
    EXPECT_EQ(window.undoStack().count(), steps);
    // Moved off the grid while snapping is off. Turning it on must then pull the card to the
    // nearest grid point without a drag: 403 goes down to 400 and 297 up to 300.
    model.editPositions([&](GraphModel::Positions& p) { p[t.source] = {403, 297}; });
    grid->trigger();
    EXPECT_TRUE(model.snapToGrid());
    EXPECT_EQ(model.positions().at(t.source), (ostrel::Point{400, 300}));
}

TEST_F(EditorWindowTest, EngineButtonFollowsTheEngine) {
    EditorWindow& window = open();
    // Looked up by a fixed name, unlike the other actions, because this one's text changes with
    // the engine. The text names what a click will do, not the present state.
    QAction* engine = window.toolbarAction(QStringLiteral("engine"));
    EXPECT_EQ(engine->text(), QStringLiteral("Engine starten"));
    engine->trigger();
    // Starting takes time on the rig's clock, so that is moved on before the state is read.
    // Stopping below needs no such run.
    editor->rig.run(std::chrono::milliseconds(500));
    editor->settle();
    ASSERT_TRUE(editor->model().engineRunning());
    EXPECT_EQ(engine->text(), QStringLiteral("Engine stoppen"));
    engine->trigger();
    editor->settle();
    EXPECT_EQ(engine->text(), QStringLiteral("Engine starten"));
}

TEST_F(EditorWindowTest, StatusPanelShowsFiguresOnlyWhileRunning) {
    EditorWindow& window = open();
    EngineStatusOverlay& status = window.graphView().canvas().status();
    EXPECT_TRUE(status.rowTexts().isEmpty());
    EXPECT_EQ(status.reportLabel()->text(), editor->model().engineReport());
    // As plain text, a report that contains angle brackets or other markup is shown literally.
    EXPECT_EQ(status.reportLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(status.reportLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    editor->model().start();
    editor->rig.run(std::chrono::milliseconds(500));
    editor->settle();
    ASSERT_TRUE(editor->model().engineRunning());
    const QStringList rows = status.rowTexts();
    ASSERT_EQ(rows.size(), 2);
    // Just the labels are compared, since the figures after them depend on the run.
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Auslastung"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("Puffer"))) << rows[1].toStdString();
}

TEST_F(EditorWindowTest, HiddenWindowLeavesPanelAndMetersAloneAndShowsTheCurrentValuesAgain) {
    TwoCards t = micToPhones(true);
    editor = std::make_unique<EditorRig>();
    // The names match those of the two cards in micToPhones, so the cards find their devices when
    // the engine starts.
    const auto mic = editor->rig.device("mic", "Mikrofon", {1}, {});
    const auto phones = editor->rig.device("phones", "Kopfhörer", {}, {2});
    editor->rig.sys->setInputSource(mic, hal::makeSine(440, 0.5f));
    editor->rig.writeDocument(t.doc);
    EditorWindow& window = editor->open();
    GraphModel& model = editor->model();
    model.start();
    editor->rig.run(std::chrono::milliseconds(500));
    editor->settle();
    ASSERT_TRUE(model.engine().isRunning());
    EngineStatusOverlay& status = window.graphView().canvas().status();
    CanvasScene& scene = editor->scene();

    window.hide();
    // Whatever hiding itself sets off is handled here, before the counts are taken, so that a
    // later difference can come only from the ticks.
    editor->settle();
    const int paints = status.paintCount(), rebuilds = status.rebuildCount(), passes = scene.levelPassCount();
    const float silentLevel = model.levels().level(t.source).left;
    // One second of the running engine: the microphone plays and the load
    // climbs, so every tick changes what the panel and the meters show.
    for (int tick = 0; tick < 30; ++tick) {
        // The cell counts in tenths of a percent, as the store near the end of this test relies
        // on. The last pass writes 29 * 25 = 725, well past the 50 asserted below.
        rt_cell_store(model.engine().loadFlags(), std::uint32_t(tick * 25));
        editor->rig.sys->step(mic, 1);
        editor->rig.sys->step(phones, 1);
        editor->rig.run(GraphModel::kMeterInterval);
        // Queued repaints and updates are delivered here. Without this the counts would stay the
        // same merely because nothing had been handled.
        QApplication::processEvents();
    }
    EXPECT_TRUE(model.levels().levels().empty()) << "nobody sees the meters: the store rests";
    // Shows that the model did move on while the window was hidden; otherwise unchanged counts
    // would prove nothing.
    ASSERT_GT(model.audioLoad(), 50);
    EXPECT_EQ(status.paintCount(), paints);
    EXPECT_EQ(status.rebuildCount(), rebuilds);
    EXPECT_EQ(scene.levelPassCount(), passes) << "the cards' meters followed unseen ticks";

    // The microphone plays on; the window shown again shows its peaks.
    editor->rig.sys->step(mic, 1);
    editor->rig.sys->step(phones, 1);
    window.show();
    // A window is not painted before it is exposed, so the paint count and the rows are read after
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    editor->settle();
    ASSERT_GT(model.levels().level(t.source).left, silentLevel);
    EXPECT_GT(status.paintCount(), paints);
    const QStringList rows = status.rowTexts();
    ASSERT_EQ(rows.size(), 2);
    // Cast to int as the panel shows whole numbers: a load of 72.5 reads as 72.
    EXPECT_EQ(rows[0], QStringLiteral("Auslastung %1 %").arg(int(model.audioLoad())));
    EXPECT_EQ(rows[1], QStringLiteral("Puffer %1 ms").arg(int(model.bufferedMs())));
    // The panel took the size of its new rows (orange: the load is past 50).
    const QImage picture = editor->shoot(QStringLiteral("status-after-hidden"));
    // The middle of the panel, in window coordinates. The width check below is what tells that the
    // panel has grown to hold its rows.
    const QPoint corner = status.mapTo(&window, QPoint(status.width() / 2, status.height() / 2));
    EXPECT_TRUE(picture.rect().contains(corner));
    EXPECT_GE(status.width(), status.sizeHint().width());
    const auto& level = model.levels().level(t.source);
    // The strip is handed the level it should already hold, so there is nothing for it to change.
    // A strip left behind while hidden would give a result that is not empty.
    EXPECT_TRUE(scene.cardItem(t.source)->levelStrip().takeLevels(level.left, level.right).isEmpty())
        << "the card's meter caught up with the level when shown";

    // Shown, a tick that leaves the whole numbers as they are rebuilds nothing.
    const int shownRebuilds = status.rebuildCount();
    // Changes the raw value but not the whole percent: at 72.5 it writes 721, which is 72.1 and
    // still reads 72.
    rt_cell_store(model.engine().loadFlags(), std::uint32_t(std::floor(model.audioLoad()) * 10 + 1));
    editor->rig.run(GraphModel::kMeterInterval);
    editor->settle();
    EXPECT_EQ(status.rowTexts()[0], rows[0]);
    EXPECT_EQ(status.rebuildCount(), shownRebuilds);
}

TEST_F(EditorWindowTest, TheStatusPanelStaysAtTheFootOfTheVisibleCanvasAsScrollBarsComeAndGo) {
    // Wider and taller than the canvas at zoom 2, well inside it at 0.3.
    editor = std::make_unique<EditorRig>();
    editor->rig.writeDocument(micToPhones(true, {400, 300}, {1200, 900}).doc);
    EditorWindow& window = editor->open();
    CanvasView& canvas = window.graphView().canvas();
    EngineStatusOverlay& status = canvas.status();
    QScrollBar* bar = canvas.canvas().horizontalScrollBar();
    // The panel's bottom edge, 10 points above the visible canvas's bottom edge.
    const auto gap = [&] {
        const QRect viewport = canvas.canvas().viewport()->geometry();
        return viewport.bottom() - status.geometry().bottom();
    };
    // Settles on each try, because a scroll bar can come or go in a later layout pass than the
    // zoom that caused it. Gives false if the bar has not followed within 20 seconds.
    const auto waitForBar = [&](bool shown) {
        return QTest::qWaitFor(
            [&] {
                editor->settle();
                return bar->isVisible() == shown;
            },
            20000);
    };
    // The cards start 800 apart, which is 240 pixels at this zoom and 1600 at 2.0, so the same
    // document gives both cases.
    editor->model().setZoom(0.3);
    ASSERT_TRUE(waitForBar(false));
    EXPECT_EQ(gap(), 10);
    // Kept as the reference for both later checks: the panel has to rise above the scroll bar and
    // then come back to exactly this place.
    const int lowest = status.geometry().bottom();
    editor->model().setZoom(2.0);
    ASSERT_TRUE(waitForBar(true)) << "the canvas at zoom 2 is wider than the window";
    EXPECT_EQ(gap(), 10) << "above the scroll bar";
    EXPECT_LT(status.geometry().bottom(), lowest);
    editor->model().setZoom(0.3);
    ASSERT_TRUE(waitForBar(false));
    EXPECT_EQ(gap(), 10) << "back down once the scroll bar is gone";
    EXPECT_EQ(status.geometry().bottom(), lowest);
}

TEST_F(EditorWindowTest, ScrollBarsSettleAtEveryZoom) {
    // The canvas's padding follows the canvas area, not the part the scroll
    // bars leave: a bar that comes must not shrink the canvas so that it
    // goes again, on and on, with the window frozen.
    EditorWindow& window = open();
    CanvasGraphicsView& view = window.graphView().canvas().canvas();
    for (const double zoom : {0.3, 0.5, 1.0, 1.5, 2.0}) {
        editor->model().setZoom(zoom);
        // Ten rounds for the layout to come to rest. Each is limited to 5 ms, so a layout that
        // kept posting events could not hold the test here.
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const bool h = view.horizontalScrollBar()->isVisible(), v = view.verticalScrollBar()->isVisible();
        int flips = 0;
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // Adds one for each round in which either bar differs from the state noted above, so a
            // bar that goes and stays away is counted in the remaining rounds too.
            flips += view.horizontalScrollBar()->isVisible() != h || view.verticalScrollBar()->isVisible() != v;
        }
        EXPECT_EQ(flips, 0) << "zoom " << zoom;
    }
}

TEST_F(EditorWindowTest, TheExperimentalBadgeSaysExperimentellAndLeavesClicksToItsRow) {
    EditorWindow& window = open();
    QStringList badged;
    PaletteRow* first = nullptr;
    for (PaletteRow* row : window.graphView().paletteView().rows()) {
        // Null for a row without a badge.
        ExperimentalBadge* badge = row->badge();
        if (!badge) continue;
        badged << QString::fromStdString(row->item().id);
        if (!first) first = row;
        EXPECT_EQ(badge->toolTip(), QStringLiteral("Experimentell"));
        // What a screen reader would be given; the badge must carry the word as its accessible
        // name and not just as a tooltip.
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(badge);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Experimentell"));
        EXPECT_TRUE(row->rect().contains(badge->geometry())) << row->item().id;
        // After the title, or under it where a title fills its line; never over the tile.
        EXPECT_GE(badge->x(), 6 + 30 + 10) << "beside or under the title, not over the tile";
    }
    // Sorted so that the order of the palette does not matter to the comparison.
    badged.sort();
    EXPECT_EQ(badged, (QStringList{"fx.aec", "fx.denoise", "fx.hp", "fx.rnnoise"}));
    ASSERT_NE(first, nullptr);
    // Its own help text where the pointer rests on it.
    ExperimentalBadge* badge = first->badge();
    const QPoint centre = badge->rect().center();
    QHelpEvent help(QEvent::ToolTip, centre, badge->mapToGlobal(centre));
    // sendEvent handles the event before it returns, so the tooltip's text can be read in the next
    // line without waiting.
    QApplication::sendEvent(badge, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Experimentell"));
    QToolTip::hideText();
    // A click on it adds the entry like a click anywhere on the row.
    QTest::mouseClick(badge, Qt::LeftButton, Qt::NoModifier, centre);
    editor->settle();
    EXPECT_EQ(editor->model().graph().nodes.size(), 1u);
}

TEST_F(EditorWindowTest, TheToolbarCannotBeHidden) {
    EditorWindow& window = open();
    QToolBar& toolbar = window.toolbar();
    // QMainWindow calls this for its context menu of toolbars and docks; a null result means there
    // is none to show.
    EXPECT_EQ(window.createPopupMenu(), nullptr);
    // A right click on the toolbar, as a person would make it.
    const QPoint at(toolbar.width() - 4, toolbar.height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, toolbar.mapToGlobal(at));
    QApplication::sendEvent(&toolbar, &event);
    editor->settle();
    // An open menu is a window of its own, not a child found inside the toolbar, so the search
    // goes through the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMenu*>(w) && w->isVisible()) << "no menu offers to hide the toolbar";
    EXPECT_TRUE(toolbar.isVisible());
}

TEST_F(EditorWindowTest, InstallQuestionIsAskedOnceAndStartsOneInstall) {
    ModelRigOptions options;
    options.driverLoaded = false;
    EditorWindow& window = open(options);
    GraphModel& model = editor->model();
    DriverBanner& banner = window.graphView().canvas().banner();
    // The rig records each dialog here and the test answers it. The reference is to the list, and
    // entries are indexed afresh each time since the list grows.
    auto& requests = editor->rig.dialogs.requests;
    ASSERT_TRUE(banner.isVisible());
    ASSERT_TRUE(banner.button()->isEnabled());

    banner.button()->click();
    editor->settle();
    EXPECT_TRUE(model.showInstallConfirm());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, QStringLiteral("Virtuellen Audiotreiber installieren?"));
    EXPECT_FALSE(requests[0].text.contains(QStringLiteral("macOS")));
    EXPECT_FALSE(banner.button()->isEnabled()) << "no second question while one is open";
    // Both calls go round the disabled button, so the single question has to be kept by the banner
    // and the model as well.
    banner.requestInstall();
    model.setShowInstallConfirm(true);
    editor->settle();
    EXPECT_EQ(requests.size(), 1u);

    requests[0].answer(1);  // "Abbrechen"
    editor->settle();
    EXPECT_FALSE(model.showInstallConfirm());
    // Declining clears the flag, starts no command and frees the button, so the question can be
    // asked again below.
    EXPECT_TRUE(editor->rig.runner->calls.empty());
    EXPECT_TRUE(banner.button()->isEnabled());

    banner.button()->click();
    editor->settle();
    ASSERT_EQ(requests.size(), 2u);
    requests[1].answer(0);  // "Installieren …"
    // A second request while the first install works starts nothing.
    EXPECT_FALSE(model.installDriver());
    // Each round gives the task 10 ms of real time and 250 ms on the rig's clock. The bound of 200
    // rounds ends the loop after about 2 seconds if the task never finishes.
    for (int i = 0; i < 200 && model.driverTaskRunning(); ++i) {
        QTest::qWait(10);
        editor->rig.run(std::chrono::milliseconds(250));
    }
    editor->settle();
    EXPECT_EQ(editor->rig.runner->calls.size(), 1u);
}

TEST_F(EditorWindowTest, MessageAlertsCloseBackToNone) {
    open();
    GraphModel& model = editor->model();
    auto& requests = editor->rig.dialogs.requests;
    model.setDriverMessage(QStringLiteral("Treiber installiert."));
    editor->settle();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, QStringLiteral("Audiotreiber"));
    EXPECT_EQ(requests[0].text, QStringLiteral("Treiber installiert."));
    requests[0].done();
    // Closing the alert clears the message at once, with no settling in between.
    EXPECT_FALSE(model.driverMessage().has_value());
}

TEST_F(EditorWindowTest, UndoShortcutGoesThroughTheModel) {
    EditorWindow& window = open();
    GraphModel& model = editor->model();
    EXPECT_EQ(window.undoStack().undoLimit(), 100);
    // A copy of the bytes, taken before the card is added. Comparing whole snapshots means that
    // anything the undo left behind in them would show, not just a card still in the graph.
    const QByteArray before = *model.snapshot();
    QTest::mouseClick(window.graphView().paletteView().rows().front(), Qt::LeftButton);
    editor->settle();
    EXPECT_EQ(model.graph().nodes.size(), 1u) << "a click on a palette row adds its card";
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    editor->settle();
    EXPECT_EQ(*model.snapshot(), before);
}

}  // namespace
}  // namespace velorin::test
