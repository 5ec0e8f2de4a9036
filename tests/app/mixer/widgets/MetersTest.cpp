// Meter views and the strip's texts: a meter follows only its own card's
// entry, repaints only the segments that change yet leaves the picture a
// full paint gives, bars and faders without room draw and map without
// dividing by zero, and the status line puts names in as they are.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "app/mixer/widgets/CardLook.hpp"
#include "app/mixer/widgets/ChannelRow.hpp"
#include "app/mixer/widgets/ChannelStrip.hpp"
#include "app/mixer/widgets/Faders.hpp"
#include "app/mixer/widgets/LayoutEdits.hpp"
#include "app/mixer/widgets/LevelMeters.hpp"
#include "app/mixer/widgets/MixerPaint.hpp"
#include "app/mixer/widgets/MixerView.hpp"
#include "tests/app/mixer/widgets/MixerRig.hpp"

using namespace velorin;
using namespace velorin::test;

// Follows one watch through the store's updates and counts its signals. The two ids are made by
// default construction and must differ, or the first update would already count as the watched
// card's own.
TEST(MeterWatch, ChangesOnlyWithItsOwnCardsEntry) {
    LevelStore store;
    const ostrel::NodeID mine, other;
    LevelWatch watch(store, mine, nullptr);
    QSignalSpy changed(&watch, &LevelWatch::changed);
    store.update({{other, {0.5f, 0.5f}}}, 1 / 30.0f);
    EXPECT_EQ(changed.count(), 0) << "another card's level is not this meter's business";
    // Both cards change in this update, yet one signal is expected. The peak 0.5 turns into 20 *
    // log10(0.5) = -6.02 dB.
    store.update({{other, {0.4f, 0.4f}}, {mine, {0.5f, 0.25f}}}, 1 / 30.0f);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NEAR(watch.level().left, -6.02f, 0.01f);
    store.update({{other, {0.0f, 0.0f}}, {mine, {0.5f, 0.25f}}}, 1 / 30.0f);
    EXPECT_EQ(changed.count(), 1) << "a steady level repaints nothing";
    // Clearing drops the watched entry as well, which counts as a change to silence.
    store.clear();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(watch.level(), ballistics::kSilent);
}

TEST(MeterWatch, AHiddenMeterLeavesTheStoreAloneAndCatchesUpWhenShown) {
    LevelStore store;
    const ostrel::NodeID card;
    QWidget window;
    auto* meter = new VerticalMeter(store, card, 200, &window);
    window.show();
    // The meter has to be on screen once before it is hidden, so that the test covers the switch
    // from following to not following.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.hide();
    // The left peak climbs from 0.02 to 0.6 and differs on each tick, so a meter that still
    // listened could not stay at silence.
    for (int tick = 1; tick <= 30; ++tick) store.update({{card, {0.02f * float(tick), 0.01f}}}, 1 / 30.0f);
    EXPECT_EQ(meter->shownLevel(), ballistics::kSilent) << "followed a level nobody could see";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(meter->shownLevel(), store.level(card));
}

TEST(MeterWatch, NonFinitePeaksNeitherPinTheLevelNorTheHold) {
    LevelStore store;
    const ostrel::NodeID card;
    LevelWatch watch(store, card, nullptr);
    // Both rounds use the same store, so an infinite hold left behind by the first would also show
    // up in the second. A hold at the floor means the bad peak counted as no signal.
    for (const float bad : {INFINITY, NAN}) {
        store.update({{card, {bad, bad}}}, 1 / 30.0f);
        EXPECT_TRUE(std::isfinite(watch.level().left));
        EXPECT_TRUE(std::isfinite(watch.level().holdLeft));
        EXPECT_EQ(watch.level().holdLeft, ballistics::kFloorDB);
    }
}

// Each step repaints only what its meters say changed; the window's pixels
// (the offscreen screen hands out what was painted) must then match a
// fresh paint of the whole window, for lit, falling, held and clipping bars,
// on a dimmed card too.
class MeterRepaint : public ::testing::TestWithParam<bool> {};

// Runs once for the strips and once for the compact rows. Each step sets new levels, lets the
// pending repaints happen and compares the screen with a newly rendered picture of the window,
// pixel by pixel.
TEST_P(MeterRepaint, PiecewiseRepaintsLeaveWhatAFullPaintShows) {
    const bool compact = GetParam();
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    auto waiting = virtualCard("Spiel", ostrel::NodeDirection::input);
    waiting.boundAppBundleID = "org.example.Game";  // not running: dimmed
    m.updateGraph([&](ostrel::AudioGraph& g) { g.addNode(waiting); });
    if (compact) {
        m.addMixerLayout();
        setMixerLayoutCompact(m, m.activeLayout()->id, true);
    }
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* view = new MixerView(m, &window);
    column->addWidget(view);
    window.resize(1000, compact ? 500 : 700);
    window.show();
    QApplication::processEvents();
    // Four cards come from the patch and one is the waiting card; they are the five that get
    // levels below.
    ASSERT_EQ(compact ? view->rows().size() : view->strips().size(), 5u);

    const LevelStore::Level steps[] = {
        {-12, -30, -4, -9, 0, 0},   {-11, -29, -4, -9, 0, 0},     {-3, -1, 2, -0.5f, 0, 0},
        {-20, -8, 2, -0.5f, 0, 0},  {-41, -7.5f, -25, -7, 0, 0},  {-80, -80, -80, -80, 0, 0},
        {0.5f, -59, 1, -58, 0, 0},  {-59.5f, 0.2f, -59, 3, 0, 0}, {-33, -34, -30, -10, 0, 0}};
    const ostrel::NodeID cards[] = {rig.patch.mic, rig.patch.music, rig.patch.speakers, rig.patch.phones, waiting.id};
    for (std::size_t step = 0; step < std::size(steps); ++step) {
        SCOPED_TRACE(step);
        // At step 7 the first card gets entry 7, the third wraps round to entry 0. Nine steps take
        // each card through the whole table.
        LevelStore::Levels levels;
        // Each card a step apart, so neighbours differ.
        for (std::size_t c = 0; c < std::size(cards); ++c) levels[cards[c]] = steps[(step + c) % std::size(steps)];
        // The dB values are set directly, without the peak conversion and timing of update, so the
        // picture depends on the table alone.
        m.levels().setLevels(levels);
        // Widget updates are queued, so the events must run before the screen is read, or it would
        // still show the previous step.
        QApplication::processEvents();
        // Here the screen's existing pixels are read, while grab on the next line renders the
        // widgets anew. Both are brought to one format so that equal colours compare equal.
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage full = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The loop below reads both pictures at the same coordinates, so a difference in size has
        // to stop the test first.
        ASSERT_EQ(shown.size(), full.size());
        int differing = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x) differing += shown.pixel(x, y) != full.pixel(x, y);
        EXPECT_EQ(differing, 0) << "pixels a repaint left stale";
    }
    // Two pictures would also match if no meter had drawn anything, so the paint counts of strips
    // and rows are added up and must not be zero.
    int meterPaints = 0;
    for (auto* strip : view->strips()) meterPaints += strip->meter().paintCount();
    for (auto* row : view->rows()) meterPaints += row->barPaintCount();
    EXPECT_GT(meterPaints, 0) << "the levels were shown at all";
}

INSTANTIATE_TEST_SUITE_P(Forms, MeterRepaint, ::testing::Values(false, true),
                         [](const auto& form) { return std::string(form.param ? "Rows" : "Strips"); });

TEST(MeterDrawing, BarsWithoutSegmentsOrRoomDrawNothingHarmful) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The painter is declared after the image and so ends before it; a paint device must not go
    // away under an active painter.
    QPainter painter(&image);
    std::vector<ledbar::Segment> scratch;
    // The bars have no segments, a negative count, and values that are not finite. Each is drawn
    // once with room and once into an empty rectangle; getting through without a crash is the
    // result.
    for (const ledbar::Bar bar : {ledbar::Bar{0, 0, true, 0}, ledbar::Bar{-10, 3, false, -4},
                                  ledbar::Bar{NAN, INFINITY, true, 30}}) {
        mixerpaint::ledBar(painter, QRectF(0, 0, 14, 30), bar, false, scratch);
        mixerpaint::ledBar(painter, QRectF(0, 0, 0, 0), bar, false, scratch);
    }
    SUCCEED();
}

TEST(MeterDrawing, VerticalFaderWhoseKnobFillsItsHeightStillMapsDrags) {
    VerticalFader fader(40, 40);
    // The start value lies outside the fader's range, so a press that never called the setter
    // would fail the upper limit check below.
    double written = 1234;
    fader.bind([] { return 0.0; }, [&](double dB) { written = dB; });
    press(fader, {18, 10});
    EXPECT_TRUE(std::isfinite(written));
    EXPECT_GE(written, -60.0);
    EXPECT_LE(written, 10.0);
    fader.grab();  // draws without dividing by zero
}

TEST(StripTexts, StatusLineNamesTheWaitedForProgramOrTheSection) {
    ostrel::AudioGraph graph;
    ostrel::GraphSection section;
    // The section and program names contain %1 and %2 on purpose. QString::arg would treat them as
    // places to fill if a name were run through it again, so the expected texts keep them
    // unchanged.
    section.name = "Stream %1";
    section.boundAppBundleID = "org.example.Obs";
    graph.addSection(section);
    auto card = virtualCard("Chat", ostrel::NodeDirection::input);
    // The card has no binding of its own yet, so the program it waits for has to come from its
    // section.
    card.sectionID = section.id;
    graph.addNode(card);
    // Stands in for the lookup of program names: one identifier is known, any other comes back
    // unchanged.
    const auto name = [](const QString& id) { return id == "org.example.Obs" ? QStringLiteral("OBS %2 Studio") : id; };
    EXPECT_EQ(channelStatusLine(graph, card, false, name), QStringLiteral("wartet auf OBS %2 Studio"))
        << "the section's program, its name put in once and literally";
    EXPECT_EQ(channelStatusLine(graph, card, true, name), QStringLiteral("Stream %1")) << "active: the section's name";
    card.boundAppBundleID = "org.example.Own";
    EXPECT_EQ(channelStatusLine(graph, card, false, name), QStringLiteral("wartet auf org.example.Own"))
        << "the card's own binding first; an unknown program by its identifier";
    // This card has neither a section nor a binding, so there is nothing to name, and a single
    // space is expected in place of an empty text.
    ostrel::AudioNode loose = virtualCard("Frei", ostrel::NodeDirection::input);
    EXPECT_EQ(channelStatusLine(graph, loose, true, name), QStringLiteral(" ")) << "keeps the header's height";
}
