// Pictures of the panel for a person to look at (build/artifacts/inspector):
// a hardware card, an echo canceller, an effects card, a section and a
// cable. They are not compared with golden images; the checks only make
// sure each picture shows its pane at the panel's width.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "app/inspector/InspectorPane.hpp"
#include "app/inspector/NodeInspector.hpp"
#include "app/mixer/widgets/LevelMeters.hpp"
#include "tests/app/inspector/InspectorRig.hpp"
#include "tests/app/inspector/PanePicture.hpp"

namespace velorin {
namespace {

using ostrel::AudioGraph;
using ostrel::AudioNode;
using ostrel::Connection;
using ostrel::NodeDirection;
using S = ostrel::ProcessorSettings;

// Selects one object after another in a prepared graph and saves the pane that the panel shows for
// it, once in the light and once in the dark appearance. One Patch supplies the cards, the cable
// and the section, and its ids are used to select them. Each picture goes through the shared
// helper, which needs a pane on show and gives the view its old size back. Locale and palette
// belong to the whole process, so each test sets them before building its rig and puts them back
// at the end.
void save(InspectorView& view, const QString& name) { test::savePanePicture(view, name); }

// The cards and the section stay members, so their ids remain at hand for selecting after the
// graph has been handed to the model.
struct Patch {
    AudioNode mic = test::deviceCard("USB-Mikro", NodeDirection::input, "mic-usb");
    AudioNode phones = test::deviceCard("Kopfhörer", NodeDirection::output, "phones");
    AudioNode aec = test::processorCard("Echo-Unterdrückung", S(S::EchoCancellation{0.7}));
    AudioNode fx = test::processorCard("Effekt-Box", S(S::Effects{ostrel::EffectSet(2 | 16)}));
    ostrel::GraphSection section;
    // Completes the microphone card and the section before copying them into the graph, so the
    // copies carry the fallback devices, the name and the colour. The ids are the same in both.
    AudioGraph graph() {
        mic.fallbackDevices = {{"headset", "Headset"}, {"gone", "Altes Interface"}};
        AudioGraph g;
        for (const AudioNode* n : {&mic, &phones, &aec, &fx}) g.addNode(*n);
        // A cable at -6.5 dB, not muted, with colour index 6, so that the cable pane has something
        // other than defaults to show.
        g.connections.insert(Connection(mic.id, phones.id, 0, -6.5, false, 6));
        g.muteSwitches.push_back({ostrel::UUID::random(), "Stumm 1", {mic.id}});
        section.name = "Stream";
        section.colorIndex = 4;
        g.sections[section.id] = section;
        return g;
    }
};

TEST(InspectorScreenshots, CardSectionAndCablePanes) {
    // The program's texts are German; its numbers follow the user's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    test::InspectorRig rig;
    Patch p;
    rig.setGraph(p.graph());
    InspectorView& view = rig.show(700);

    LevelStore::Levels levels;
    // Levels are stored under the card's id and set before the card is selected, so the meter has
    // them when the picture is taken.
    levels[p.mic.id] = {-12, -9, -3, 2, 0, 0};
    rig.model().levels().setLevels(levels);
    rig.model().selectNode(p.mic.id);
    save(view, QStringLiteral("card-hardware"));
    {
        // The mixer's meter: lit green low in the left bar, the right one's clip segment red.
        auto* pane = qobject_cast<NodeInspector*>(view.pane());
        ASSERT_NE(pane, nullptr);
        VerticalMeter* meter = pane->meter();
        // Colours are read a few pixels inside each bar, 3 above the bottom and 2 below the top,
        // to stay off the edge. The checks ask for a clear lead of one channel over the other, not
        // for an exact colour, so a slightly changed shade still passes.
        const QImage picture = meter->grab().toImage();
        const QRectF left = meter->barRect(0), right = meter->barRect(1);
        const QColor low = picture.pixelColor(QPointF(left.center().x(), left.bottom() - 3).toPoint());
        const QColor clip = picture.pixelColor(QPointF(right.center().x(), right.top() + 2).toPoint());
        EXPECT_GT(low.green(), low.red() + 60) << low.name().toStdString();
        EXPECT_GT(clip.red(), clip.green() + 80) << clip.name().toStdString();
    }
    rig.model().selectNode(p.aec.id);
    save(view, QStringLiteral("card-echo-canceller"));
    rig.model().selectNode(p.fx.id);
    save(view, QStringLiteral("card-effects"));

    // The card is deselected before the section is selected, and the section before the cable, so
    // one kind of object is selected at a time.
    rig.model().setSelection(std::nullopt);
    rig.model().setSelectedSection(p.section.id);
    save(view, QStringLiteral("section"));

    rig.model().setSelectedSection(std::nullopt);
    // The two ends are enough to name the cable; its gain and colour come from the one stored in
    // the graph.
    rig.model().setSelectedCable(Connection(p.mic.id, p.phones.id));
    save(view, QStringLiteral("cable"));

    rig.model().setSelectedCable(std::nullopt);
    QApplication::processEvents();
    view.resize(InspectorView::kWidth, 600);
    // With nothing selected there is no pane, which the shared helper insists on, so this picture
    // is grabbed directly at a fixed height of 600.
    EXPECT_TRUE(view.grab().toImage().save(QStringLiteral(VELORIN_ARTIFACT_DIR "/inspector/empty.png")));
    QLocale::setDefault(QLocale::c());
}

// The same panes in the dark appearance: every text must stay readable.
TEST(InspectorScreenshots, DarkAppearance) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Kept so that the same palette can be put back for the tests that run after this one.
    const QPalette light = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x1B, 0x1D, 0x23));
    dark.setColor(QPalette::WindowText, QColor(0xE8, 0xEA, 0xEF));
    dark.setColor(QPalette::Base, QColor(0x14, 0x16, 0x1C));
    dark.setColor(QPalette::AlternateBase, QColor(0x22, 0x25, 0x2D));
    dark.setColor(QPalette::Text, QColor(0xE8, 0xEA, 0xEF));
    dark.setColor(QPalette::Button, QColor(0x2A, 0x2E, 0x38));
    dark.setColor(QPalette::ButtonText, QColor(0xE8, 0xEA, 0xEF));
    dark.setColor(QPalette::Highlight, QColor(0x3D, 0x8B, 0xFF));
    // Set before the rig exists, so the widgets are created in the dark palette already.
    QApplication::setPalette(dark);
    {
        // The inner scope destroys the rig and its view before the palette changes back, so no
        // living pane has to follow that change.
        test::InspectorRig rig;
        Patch p;
        rig.setGraph(p.graph());
        InspectorView& view = rig.show(700);
        rig.model().selectNode(p.mic.id);
        save(view, QStringLiteral("dark-card-hardware"));
        rig.model().selectNode(p.aec.id);
        save(view, QStringLiteral("dark-card-echo-canceller"));
        rig.model().setSelection(std::nullopt);
        rig.model().setSelectedCable(Connection(p.mic.id, p.phones.id));
        save(view, QStringLiteral("dark-cable"));
    }
    QApplication::setPalette(light);
    QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace velorin
