// Meter views and the strip's texts: a meter follows only its own card's
// entry, bars and faders without room draw and map without dividing by
// zero, and the status line puts names in as they are.
#include <gtest/gtest.h>

#include <cmath>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include "app/mixer/widgets/CardLook.hpp"
#include "app/mixer/widgets/Faders.hpp"
#include "app/mixer/widgets/LevelMeters.hpp"
#include "app/mixer/widgets/MixerPaint.hpp"
#include "tests/app/mixer/widgets/MixerRig.hpp"

using namespace velorin;
using namespace velorin::test;

TEST(MeterWatch, ChangesOnlyWithItsOwnCardsEntry) {
    LevelStore store;
    const ostrel::NodeID mine, other;
    LevelWatch watch(store, mine, nullptr);
    QSignalSpy changed(&watch, &LevelWatch::changed);
    store.update({{other, {0.5f, 0.5f}}}, 1 / 30.0f);
    EXPECT_EQ(changed.count(), 0) << "another card's level is not this meter's business";
    store.update({{other, {0.4f, 0.4f}}, {mine, {0.5f, 0.25f}}}, 1 / 30.0f);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NEAR(watch.level().left, -6.02f, 0.01f);
    store.update({{other, {0.0f, 0.0f}}, {mine, {0.5f, 0.25f}}}, 1 / 30.0f);
    EXPECT_EQ(changed.count(), 1) << "a steady level repaints nothing";
    store.clear();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(watch.level(), ballistics::kSilent);
}

TEST(MeterWatch, NonFinitePeaksNeitherPinTheLevelNorTheHold) {
    LevelStore store;
    const ostrel::NodeID card;
    LevelWatch watch(store, card, nullptr);
    for (const float bad : {INFINITY, NAN}) {
        store.update({{card, {bad, bad}}}, 1 / 30.0f);
        EXPECT_TRUE(std::isfinite(watch.level().left));
        EXPECT_TRUE(std::isfinite(watch.level().holdLeft));
        EXPECT_EQ(watch.level().holdLeft, ballistics::kFloorDB);
    }
}

TEST(MeterDrawing, BarsWithoutSegmentsOrRoomDrawNothingHarmful) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    std::vector<ledbar::Segment> scratch;
    for (const ledbar::Bar bar : {ledbar::Bar{0, 0, true, 0}, ledbar::Bar{-10, 3, false, -4},
                                  ledbar::Bar{NAN, INFINITY, true, 30}}) {
        mixerpaint::ledBar(painter, QRectF(0, 0, 14, 30), bar, false, scratch);
        mixerpaint::ledBar(painter, QRectF(0, 0, 0, 0), bar, false, scratch);
    }
    SUCCEED();
}

TEST(MeterDrawing, VerticalFaderWhoseKnobFillsItsHeightStillMapsDrags) {
    VerticalFader fader(40, 40);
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
    section.name = "Stream %1";
    section.boundAppBundleID = "org.example.Obs";
    graph.addSection(section);
    auto card = virtualCard("Chat", ostrel::NodeDirection::input);
    card.sectionID = section.id;
    graph.addNode(card);
    const auto name = [](const QString& id) { return id == "org.example.Obs" ? QStringLiteral("OBS %2 Studio") : id; };
    EXPECT_EQ(channelStatusLine(graph, card, false, name), QStringLiteral("wartet auf OBS %2 Studio"))
        << "the section's program, its name put in once and literally";
    EXPECT_EQ(channelStatusLine(graph, card, true, name), QStringLiteral("Stream %1")) << "active: the section's name";
    card.boundAppBundleID = "org.example.Own";
    EXPECT_EQ(channelStatusLine(graph, card, false, name), QStringLiteral("wartet auf org.example.Own"))
        << "the card's own binding first; an unknown program by its identifier";
    ostrel::AudioNode loose = virtualCard("Frei", ostrel::NodeDirection::input);
    EXPECT_EQ(channelStatusLine(graph, loose, true, name), QStringLiteral(" ")) << "keeps the header's height";
}
