// Pictures of the editor for a person to look at, written under the build
// folder (artifacts/editor). Each is checked at a few pixel probes with a
// tolerance, never compared as a golden image.
#include <gtest/gtest.h>

#include "app/editor/CardItem.hpp"
#include "app/editor/DriverBanner.hpp"
#include "app/editor/logic/CardLayout.hpp"
#include "app/model/geometry/CableShape.hpp"
#include "app/editor/logic/Theme.hpp"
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
    ostrel::GraphDocument doc;
    ostrel::NodeID mic, music, gain, duck, phones;
    ostrel::SectionID section;
    SmallPatch() {
        mic = add(doc.graph, deviceCard("Mikrofon", NodeDirection::input, "mic"));
        music = add(doc.graph, virtualCard("Musik", NodeDirection::input));
        auto g = processorCard("Gain", ProcessorSettings(ProcessorSettings::Gain{-3.5}));
        g.muted = true;
        gain = add(doc.graph, g);
        duck = add(doc.graph, processorCard("Vorrang", ProcessorSettings::defaultDucking()));
        phones = add(doc.graph, deviceCard("Kopfhörer", NodeDirection::output, "phones"));
        doc.positions[mic] = {420, 420};
        doc.positions[music] = {420, 580};
        doc.positions[gain] = {720, 420};
        doc.positions[duck] = {720, 600};
        doc.positions[phones] = {1040, 500};
        doc.graph.connect(mic, gain, 0, false);
        doc.graph.connect(gain, phones, 0, false);
        doc.graph.connect(music, duck, 0, false);
        doc.graph.connect(duck, phones, 0, false);
        ostrel::GraphSection s;
        s.name = "Sprache & Musik";
        s.colorIndex = 2;
        section = s.id;
        doc.graph.addSection(s);
        doc.graph.assignSection(gain, s.id);
        doc.sectionFrames[s.id] = ostrel::Rect{{680, 360}, {280, 160}};
    }
};

QPalette darkPalette() {
    QPalette p;
    const QColor window(0x2a, 0x2c, 0x32), base(0x1f, 0x21, 0x26), text(0xe8, 0xe8, 0xea);
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase}) p.setColor(role, window);
    p.setColor(QPalette::Base, base);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText}) p.setColor(role, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9c, 0xa3));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x8b, 0xff));
    return p;
}

class EditorPictures : public ::testing::Test {
protected:
    GraphModel& open(const ostrel::GraphDocument& doc, ModelRigOptions options = {}) {
        editor = std::make_unique<EditorRig>(options);
        editor->rig.writeDocument(doc);
        editor->open();
        // The reveal of the content 0.1 s after the canvas shows.
        QTest::qWait(150);
        editor->settle();
        return editor->model();
    }
    QPoint cardPixel(const ostrel::NodeID& card, QPointF offset) {
        const auto& p = editor->model().positions().at(card);
        return editor->inWindow(QPointF(p.x, p.y) + offset);
    }
    QPoint canvasBackgroundPixel() {
        auto* vp = editor->viewport();
        return vp->mapTo(editor->window.get(), QPoint(vp->width() / 2, 6));
    }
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

    const QPalette light = QApplication::palette();
    for (const bool dark : {false, true}) {
        // The appearance follows the application palette, as a desktop's dark style sets it.
        QApplication::setPalette(dark ? darkPalette() : light);
        editor->settle();
        ASSERT_EQ(Theme::isDark(), dark);
        const QImage image = editor->shoot(dark ? QStringLiteral("small-patch-dark") : QStringLiteral("small-patch-light"));
        const QPoint bg = canvasBackgroundPixel();
        EXPECT_TRUE(nearColor(image, bg, Theme::color(ThemeColor::canvas, dark), 6)) << describe(image, bg).toStdString();

        const QRectF badge = cardLayout(model.graph().nodes.at(patch.gain)).mutedBadge;
        const QPoint red = cardPixel(patch.gain, QPointF(badge.center().x(), badge.top() + 2));
        EXPECT_TRUE(nearColor(image, red, Theme::color(ThemeColor::alert, dark), 30)) << describe(image, red).toStdString();

        const QPoint outline = cardPixel(patch.mic, QPointF(100, 0.9));
        EXPECT_TRUE(nearColor(image, outline, Theme::color(ThemeColor::input, dark), 30, 1))
            << describe(image, outline).toStdString();
        // An unselected card keeps the hairline, not the accent.
        const QPoint plain = cardPixel(patch.music, QPointF(100, 0.5));
        EXPECT_FALSE(nearColor(image, plain, Theme::color(ThemeColor::input, dark), 30, 0))
            << describe(image, plain).toStdString();
    }
    QApplication::setPalette(light);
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
    const QImage image = editor->shoot(QStringLiteral("pending-cable-dual-input"));
    const QPoint port1 = cardPixel(patch.duck, QPointF(0, 50));
    EXPECT_TRUE(nearColor(image, port1, Theme::color(ThemeColor::input, false), 24)) << describe(image, port1).toStdString();
    // Port 0 stays unlit.
    const QPoint port0 = cardPixel(patch.duck, QPointF(0, 24));
    EXPECT_TRUE(nearColor(image, port0, Theme::color(ThemeColor::well, false), 24)) << describe(image, port0).toStdString();
}

TEST_F(EditorPictures, SpliceTargetCableTurnsGreen) {
    const SmallPatch patch;
    GraphModel& model = open(patch.doc);
    const Connection target(patch.gain, patch.phones);
    const auto from = model.outputAnchor(patch.gain);
    const auto to = model.inputAnchor(patch.phones, 0);
    const auto middle = geometry::CableShape::between(from, to).at(0.5);
    const QPoint probe = editor->inWindow(QPointF(middle.x, middle.y));

    QImage image = editor->shoot(QStringLiteral("splice-target-before"));
    EXPECT_FALSE(nearColor(image, probe, Theme::color(ThemeColor::input, false), 20, 0)) << describe(image, probe).toStdString();
    model.setSpliceTarget(target);
    image = editor->shoot(QStringLiteral("splice-target"));
    EXPECT_TRUE(nearColor(image, probe, Theme::color(ThemeColor::input, false), 20, 1)) << describe(image, probe).toStdString();
}

TEST_F(EditorPictures, DriverBannerWhileDriverIsMissing) {
    ModelRigOptions options;
    options.driverLoaded = false;
    open({}, options);
    DriverBanner& banner = editor->window->graphView().canvas().banner();
    ASSERT_TRUE(banner.isVisible());
    EXPECT_EQ(banner.textLabel()->text(), QStringLiteral("Der virtuelle Audiotreiber ist noch nicht installiert."));
    EXPECT_EQ(banner.button()->text(), QStringLiteral("Installieren …"));
    const QImage image = editor->shoot(QStringLiteral("driver-banner"));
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
