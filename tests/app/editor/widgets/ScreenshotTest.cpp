// Pictures of the editor for a person to look at, written under the build
// folder (artifacts/editor). Each is checked at a few pixel probes with a
// tolerance, never compared as a golden image.
#include <gtest/gtest.h>

#include "app/editor/CardItem.hpp"
#include "app/editor/DriverBanner.hpp"
#include "app/editor/logic/CardLayout.hpp"
#include "app/model/geometry/CableShape.hpp"
#include "app/editor/logic/StandardColors.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/model/levels/LevelStore.hpp"
#include "tests/app/editor/widgets/EditorRig.hpp"
#include "tests/app/editor/widgets/PatchFixtures.hpp"

namespace velorin::test {
namespace {

using ostrel::Connection;
using ostrel::NodeDirection;
using ostrel::Point;
using ostrel::ProcessorSettings;

// A microphone and program audio into a gain (muted) and a ducking card,
// out to headphones, with the gain and headphones in a section.
struct SmallPatch {
    // The ids are kept beside the document because the tests look up positions, cards and cable
    // ends by them once the model has loaded it.
    ostrel::GraphDocument doc;
    ostrel::NodeID mic, music, gain, duck, phones;
    ostrel::SectionID section;
    SmallPatch() {
        mic = add(doc.graph, deviceCard("Mikrofon", NodeDirection::input, "mic"));
        music = add(doc.graph, virtualCard("Musik", NodeDirection::input));
        auto g = processorCard("Gain", ProcessorSettings(ProcessorSettings::Gain{-3.5}));
        // Muted before the card goes into the graph, since the picture test probes the badge that
        // a muted card shows.
        g.muted = true;
        gain = add(doc.graph, g);
        duck = add(doc.graph, processorCard("Vorrang", ProcessorSettings::defaultDucking()));
        phones = add(doc.graph, deviceCard("Kopfhörer", NodeDirection::output, "phones"));
        doc.positions[mic] = {420, 420};
        doc.positions[music] = {420, 580};
        doc.positions[gain] = {720, 420};
        doc.positions[duck] = {720, 600};
        doc.positions[phones] = {1040, 500};
        // The microphone is cabled to the gain alone, so a cable pulled from it to the ducking
        // card is a new one.
        doc.graph.connect(mic, gain, 0, false);
        doc.graph.connect(gain, phones, 0, false);
        doc.graph.connect(music, duck, 0, false);
        doc.graph.connect(duck, phones, 0, false);
        ostrel::GraphSection s;
        s.name = "Sprache & Musik";
        s.colorIndex = 2;
        // The id exists as soon as the section is made, so it can be kept here and used again for
        // the assignment and the frame.
        section = s.id;
        doc.graph.addSection(s);
        doc.graph.assignSection(gain, s.id);
        // The frame starts 40 left of and 60 above the gain card at {720, 420}, so its edge shows
        // around that card.
        doc.sectionFrames[s.id] = ostrel::Rect{{680, 360}, {280, 160}};
    }
};

QPalette darkPalette() {
    QPalette p;
    const QColor window(0x2a, 0x2c, 0x32), base(0x1f, 0x21, 0x26), text(0xe8, 0xe8, 0xea);
    // setColor without a group sets the role in the active, inactive and disabled groups alike, so
    // these colours hold whatever state a widget is in.
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase}) p.setColor(role, window);
    p.setColor(QPalette::Base, base);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText}) p.setColor(role, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9c, 0xa3));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x8b, 0xff));
    return p;
}

// Holds one editor per test. A test opens a document, takes a picture, and asks the helpers below
// for window pixels at which to compare it with the theme's colours.
class EditorPictures : public ::testing::Test {
protected:
    // The document is written before the editor opens, so that opening finds it. The returned
    // model belongs to `editor` and is gone once that is replaced or reset.
    GraphModel& open(const ostrel::GraphDocument& doc, ModelRigOptions options = {}) {
        editor = std::make_unique<EditorRig>(options);
        editor->rig.writeDocument(doc);
        editor->open();
        // The reveal of the content 0.1 s after the canvas shows.
        QTest::qWait(150);
        editor->settle();
        return editor->model();
    }
    // `offset` is in canvas units from the card's top left corner. The position is read from the
    // model at each call, and an unknown card throws from at().
    QPoint cardPixel(const ostrel::NodeID& card, QPointF offset) {
        const auto& p = editor->model().positions().at(card);
        return editor->inWindow(QPointF(p.x, p.y) + offset);
    }
    // Taken from the viewport, not from a canvas point, so zoom and scrolling do not move it: the
    // middle of the width, 6 pixels below the top edge. Cards must stay clear of that spot.
    QPoint canvasBackgroundPixel() {
        auto* vp = editor->viewport();
        return vp->mapTo(editor->window.get(), QPoint(vp->width() / 2, 6));
    }
    // Compares every seventh pixel of every seventh row with one at the left edge, halfway down.
    // One differing sample is enough for false; a detail narrower than the step can slip through,
    // and an image without pixels counts as blank.
    static bool blank(const QImage& image) {
        const QColor first = image.pixelColor(0, image.height() / 2);
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                if (image.pixelColor(x, y) != first) return false;
        return true;
    }

    std::unique_ptr<EditorRig> editor;
};

TEST_F(EditorPictures, EmptyCanvas) {
    open({});
    const QImage image = editor->shoot(QStringLiteral("empty-canvas"));
    EXPECT_FALSE(blank(image));
    EXPECT_TRUE(editor->window->graphView().canvas().emptyState().isVisible());
    const QPoint bg = canvasBackgroundPixel();
    EXPECT_TRUE(nearColor(image, bg, Theme::color(ThemeColor::canvas, false), 6)) << describe(image, bg).toStdString();
}

TEST_F(EditorPictures, SmallPatchInLightAndDark) {
    const SmallPatch patch;
    GraphModel& model = open(patch.doc);
    model.setSelection(patch.mic);
    EXPECT_FALSE(editor->window->graphView().canvas().emptyState().isVisible());

    // Kept so that the first pass runs with the palette the application came with, and so that it
    // can be put back after the loop.
    const QPalette light = QApplication::palette();
    for (const bool dark : {false, true}) {
        // The appearance follows the application palette, as a desktop's dark style sets it.
        QApplication::setPalette(dark ? darkPalette() : light);
        editor->settle();
        // The probes below take their expected colours from `dark`, so they mean something only
        // once the theme has followed the palette.
        ASSERT_EQ(Theme::isDark(), dark);
        const QImage image = editor->shoot(dark ? QStringLiteral("small-patch-dark") : QStringLiteral("small-patch-light"));
        const QPoint bg = canvasBackgroundPixel();
        EXPECT_TRUE(nearColor(image, bg, Theme::color(ThemeColor::canvas, dark), 6)) << describe(image, bg).toStdString();

        // The layout gives the badge in the card's own coordinates, which is what cardPixel adds
        // to the card's position. The probe therefore also checks that the badge is painted where
        // the layout puts it.
        const QRectF badge = cardLayout(model.graph().nodes.at(patch.gain)).mutedBadge;
        const QPoint red = cardPixel(patch.gain, QPointF(badge.center().x(), badge.top() + 2));
        EXPECT_TRUE(nearColor(image, red, Theme::color(ThemeColor::alert, dark), 30)) << describe(image, red).toStdString();

        const QPoint outline = cardPixel(patch.mic, QPointF(100, 0.9));
        EXPECT_TRUE(nearColor(image, outline, Theme::color(ThemeColor::input, dark), 30, 1))
            << describe(image, outline).toStdString();
        // An unselected card keeps the hairline, not the accent.
        const QPoint plain = cardPixel(patch.music, QPointF(100, 0.5));
        // The same spot near the top edge as on the microphone. Both are input cards, so the
        // selection is what should tell the two outlines apart.
        EXPECT_FALSE(nearColor(image, plain, Theme::color(ThemeColor::input, dark), 30, 0))
            << describe(image, plain).toStdString();
    }
    QApplication::setPalette(light);
}

// Sixty compressors in a grid of six columns, each cabled to the next in its
// row: more level changes in one tick than cards on screen.
struct MeteredGrid {
    ostrel::GraphDocument doc;
    std::vector<ostrel::NodeID> cards;
    MeteredGrid() {
        for (int i = 0; i < 60; ++i) {
            const auto& id = add(doc.graph, processorCard("Kanal " + std::to_string(i), ProcessorSettings::defaultCompressor()));
            // Whole-number division gives the row and the remainder the column: card 13 is in
            // column 1 of row 2, at {660, 620}.
            doc.positions[id] = {420.0 + (i % 6) * 240.0, 420.0 + (i / 6) * 100.0};
            cards.push_back(id);
        }
        // The last column is skipped so that no cable runs back to the next row: card 4 is joined
        // to 5, but 5 not to 6. That makes five cables in each of the ten rows.
        for (int i = 0; i + 1 < 60; ++i)
            if (i % 6 != 5) doc.graph.connect(cards[i], cards[i + 1], 0, false);
    }
};

TEST_F(EditorPictures, LevelStripsFollowEveryTick) {
    const MeteredGrid grid;
    GraphModel& model = open(grid.doc);
    // Segment 18 of the upper bar: yellow once lit (from −15 dBFS).
    const double segment = (172 - 1.5 * 23) / 24;
    // The strip begins 14 from the card's left edge. Eighteen segments with their gaps take about
    // 130.1 and half a segment 2.9, so the probe is at x 147, in the middle of segment 18.
    const QPointF probe(14 + 18 * (segment + 1.5) + segment / 2, 60);
    // Starts from a copy of the current table and writes it back in one call, so cards from
    // `count` on keep their levels while the others change in the same update.
    const auto setAll = [&](float db, std::size_t count) {
        LevelStore::Levels table = model.levels().levels();
        for (std::size_t i = 0; i < count; ++i) table[grid.cards[i]] = {db, db, db, db, 0, 0};
        model.levels().setLevels(table);
        editor->settle();
    };
    const QColor lit = standardColor(StandardColor::yellow, false);
    const QColor unlit = Theme::color(ThemeColor::well, false);
    const std::size_t shown[] = {0, 7, 13};  // cards on screen, in three rows

    struct Step {
        const char* what;
        float db;
        std::size_t count;  // the first cards of the grid set to `db`
        bool card0Lit, card7Lit, card13Lit;
    };
    // The steps build on each other: each starts from the levels the one before left. In the last,
    // cards 0 and 7 are among the ten that fall, while 13 lies beyond them and must stay lit from
    // the third step.
    const Step steps[] = {
        {"all sixty rise", -6, 60, true, true, true},
        {"all sixty fall", -80, 60, false, false, false},
        {"all sixty rise again", -6, 60, true, true, true},
        {"the first ten fall, the rest stay", -80, 10, false, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        setAll(step.db, step.count);
        const QImage image = editor->window->grab().toImage();
        const bool expected[] = {step.card0Lit, step.card7Lit, step.card13Lit};
        for (int k = 0; k < 3; ++k) {
            const QPoint p = cardPixel(grid.cards[shown[k]], probe);
            EXPECT_TRUE(nearColor(image, p, expected[k] ? lit : unlit, 30, 0))
                << "card " << shown[k] << " " << describe(image, p).toStdString();
        }
    }
    // The picture kept is of the last step, with the first ten strips down and the rest still up.
    editor->shoot(QStringLiteral("level-strips"));
}

TEST_F(EditorPictures, PendingCableOverDualInputCard) {
    const SmallPatch patch;
    GraphModel& model = open(patch.doc);
    const auto& duck = model.positions().at(patch.duck);
    // Over the lower half of the ducking card: its priority input.
    model.updatePendingCable(patch.mic, {duck.x + 20, duck.y + 60});
    ASSERT_TRUE(model.pending().has_value());
    ASSERT_EQ(model.pending()->target, patch.duck);
    ASSERT_EQ(model.pending()->targetPort, 1);
    // The port grows over 0.12 s rather than jumping.
    CardItem* card = editor->scene().cardItem(patch.duck);
    ASSERT_NE(card, nullptr);
    // Read before events run again, while the animation cannot have reached its end. A port that
    // jumped to full size would already give 1.0 here.
    EXPECT_LT(card->portEmphasis(1), 1.0);
    // The exact comparison holds because the animation ends on 1.0 itself. The long limit allows
    // for a slow machine; the wait returns as soon as the value is reached.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->portEmphasis(1) == 1.0; }, 20000));
    EXPECT_EQ(card->portEmphasis(0), 0.0);
    const QImage image = editor->shoot(QStringLiteral("pending-cable-dual-input"));
    // The two ports sit on the card's left edge, 26 apart: port 1 at y 650 and port 0 at y 624 for
    // the card at {720, 600}.
    const QPoint port1 = cardPixel(patch.duck, QPointF(0, 50));
    EXPECT_TRUE(nearColor(image, port1, Theme::color(ThemeColor::input, false), 24)) << describe(image, port1).toStdString();
    // Port 0 stays unlit.
    const QPoint port0 = cardPixel(patch.duck, QPointF(0, 24));
    EXPECT_TRUE(nearColor(image, port0, Theme::color(ThemeColor::well, false), 24)) << describe(image, port0).toStdString();
    // Moved off the card, the port shrinks back the same way.
    model.updatePendingCable(patch.mic, {duck.x + 600, duck.y + 400});
    EXPECT_GT(card->portEmphasis(1), 0.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->portEmphasis(1) == 0.0; }, 20000));
}

TEST_F(EditorPictures, SpliceTargetCableTurnsGreen) {
    const SmallPatch patch;
    GraphModel& model = open(patch.doc);
    const Connection target(patch.gain, patch.phones);
    const auto from = model.outputAnchor(patch.gain);
    const auto to = model.inputAnchor(patch.phones, 0);
    // The probe comes from the cable's own curve between the model's anchors, so it lies on the
    // cable even where that bends away from a straight line.
    const auto middle = geometry::CableShape::between(from, to).at(0.5);
    const QPoint probe = editor->inWindow(QPointF(middle.x, middle.y));

    QImage image = editor->shoot(QStringLiteral("splice-target-before"));
    // The same pixel is checked before the target is set; otherwise a cable that was green from
    // the start would pass the check below.
    EXPECT_FALSE(nearColor(image, probe, Theme::color(ThemeColor::input, false), 20, 0)) << describe(image, probe).toStdString();
    model.setSpliceTarget(target);
    image = editor->shoot(QStringLiteral("splice-target"));
    EXPECT_TRUE(nearColor(image, probe, Theme::color(ThemeColor::input, false), 20, 1)) << describe(image, probe).toStdString();
}

TEST_F(EditorPictures, DriverBannerWhileDriverIsMissing) {
    ModelRigOptions options;
    // Set before the editor is opened, because the rig is built from these options.
    options.driverLoaded = false;
    open({}, options);
    DriverBanner& banner = editor->window->graphView().canvas().banner();
    ASSERT_TRUE(banner.isVisible());
    EXPECT_EQ(banner.textLabel()->text(), QStringLiteral("Der virtuelle Audiotreiber ist noch nicht installiert."));
    EXPECT_EQ(banner.button()->text(), QStringLiteral("Installieren …"));
    const QImage image = editor->shoot(QStringLiteral("driver-banner"));
    // In window coordinates, like the picture, while the position checks below use the banner's
    // place within its parent.
    const QRect shown(banner.mapTo(editor->window.get(), QPoint(0, 0)), banner.size());
    const QWidget& area = *banner.parentWidget();
    EXPECT_EQ(banner.y(), 10);
    EXPECT_NEAR(banner.geometry().center().x(), area.width() / 2, 2);
    // The capsule is drawn over the canvas, not the canvas colour.
    const QPoint inside = shown.center() - QPoint(shown.width() / 2 - 6, 0);
    EXPECT_FALSE(nearColor(image, inside, Theme::color(ThemeColor::canvas, false), 4, 0)) << describe(image, inside).toStdString();
}

}  // namespace
}  // namespace velorin::test
