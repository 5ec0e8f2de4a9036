// Pictures of the mixer for a person to look at (build/artifacts): strips
// without a layout and compact rows of a layout, in light and dark, with
// lit meters, the open cable panel and the effects bar beneath. Only a few
// pixels at computed places are checked, never text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QVBoxLayout>

#include "app/editor/logic/Theme.hpp"
#include "app/mixer/widgets/CableVolumePanel.hpp"
#include "app/mixer/widgets/ChannelStrip.hpp"
#include "app/mixer/widgets/EffectsBar.hpp"
#include "app/mixer/widgets/LayoutEdits.hpp"
#include "app/mixer/widgets/LevelMeters.hpp"
#include "app/mixer/widgets/MixerView.hpp"
#include "tests/app/mixer/widgets/MixerRig.hpp"

using namespace velorin;
using namespace velorin::test;

namespace {

// Light returns a default-constructed palette untouched. Dark replaces only six roles, each in all
// colour groups, so any other role keeps its default.
QPalette appearance(bool dark) {
    QPalette p;
    if (!dark) return p;
    p.setColor(QPalette::Window, QColor(0x1E, 0x21, 0x29));
    p.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xF0));
    p.setColor(QPalette::Base, QColor(0x14, 0x16, 0x1C));
    p.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xF0));
    p.setColor(QPalette::Button, QColor(0x2A, 0x2E, 0x38));
    p.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xF0));
    return p;
}

// The theme override and the application palette are both process-wide, so they are set before any
// widget exists and reset at the end. The two flags choose the image name, so the four calls below
// write four different files.
void shoot(bool dark, bool compact) {
    Theme::setDarkOverride(dark);
    QApplication::setPalette(appearance(dark));
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    m.settings().setFlag(AppSettings::Flag::cableVolumePanelOpen, true);
    auto fx = processorCard("Stimme", ostrel::ProcessorSettings(ostrel::ProcessorSettings::Effects{ostrel::EffectSet::robot}));
    auto waiting = virtualCard("Spiel", ostrel::NodeDirection::input);
    waiting.boundAppBundleID = "org.example.Game";  // not running: dimmed, "wartet auf …"
    m.updateGraph([&](ostrel::AudioGraph& g) {
        g.addNode(fx);
        g.addNode(waiting);
    });
    // With x = 200 the waiting card sorts after Musik (0) and Mikro (100), as the last input.
    m.editPositions([&](GraphModel::Positions& p) { p[waiting.id] = {200, 0}; });
    const auto switchID = m.addMuteSwitch(rig.patch.music);
    m.addMuteSwitch(std::nullopt);
    m.toggleMuteSwitch(switchID);
    m.setNodeGain(rig.patch.mic, -6.5);
    m.selectNode(rig.patch.speakers);
    if (compact) {
        m.addMixerLayout();
        setMixerLayoutCompact(m, m.activeLayout()->id, true);
    }
    // The engine is never started here, so the meters show just these values, written straight
    // into the store.
    LevelStore::Levels levels;
    levels[rig.patch.mic] = {-12, -18, -4, -9, 0, 0};
    levels[rig.patch.speakers] = {-3, -1, 2, -0.5f, 0, 0};
    levels[rig.patch.phones] = {-40, -42, -30, -33, 0, 0};
    m.levels().setLevels(levels);

    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* mixer = new MixerView(m, &window);
    column->addWidget(mixer, 1);
    column->addWidget(new EffectsBar(m, &window));
    window.resize(1120, compact ? 620 : 900);
    window.show();
    // Pending show and layout events have to run before the grab, or the picture could catch
    // widgets without their final geometry.
    QApplication::processEvents();

    const QImage image = window.grab().toImage();
    const QString dir = QStringLiteral(VELORIN_ARTIFACT_DIR);
    QDir().mkpath(dir);
    const QString name = QStringLiteral("%1/mixer-%2-%3.png").arg(dir, compact ? "rows" : "strips", dark ? "dark" : "light");
    EXPECT_TRUE(image.save(name)) << name.toStdString();

    // Only the strip form has channel strips to sample; the compact pictures are saved without
    // pixel checks.
    if (!compact) {
        // The speakers' right bar is lit up to the clip segment's neighbour.
        ChannelStrip* strip = mixer->strip(rig.patch.speakers);
        ASSERT_NE(strip, nullptr);
        VerticalMeter& meter = strip->meter();
        const QRectF bar = meter.barRect(1);
        // Three points above the bar's bottom edge is inside its lowest segment. The point is
        // mapped into window coordinates and used as a pixel index, which matches the grabbed
        // image at a device pixel ratio of 1.
        const QPoint lowSegment = meter.mapTo(&window, QPointF(bar.center().x(), bar.bottom() - 3).toPoint());
        const QColor lit = image.pixelColor(lowSegment);
        EXPECT_GT(lit.saturationF(), 0.4) << "a lit green segment at the bottom";

        // A dimmed strip's meter paints the same plate behind it as the strip does.
        ChannelStrip* dimmed = mixer->strip(waiting.id);
        ASSERT_NE(dimmed, nullptr);
        VerticalMeter& quiet = dimmed->meter();
        const QPoint insideMeter = quiet.mapTo(&window, QPoint(int(VerticalMeter::kScaleWidth) + 2, 150));
        // A negative x leaves the meter on its left side and lands on the strip's own plate, at
        // the same height as the inside point, so a vertical gradient would not disturb the
        // comparison.
        const QPoint besideMeter = quiet.mapTo(&window, QPoint(-3, 150));
        const QColor a = image.pixelColor(insideMeter), b = image.pixelColor(besideMeter);
        // The three channel differences are summed: (40, 42, 50) against (42, 44, 52) gives 6 and
        // still passes, while one more step in any channel fails.
        EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 6)
            << a.name().toStdString() << " vs " << b.name().toStdString();
    }
    Theme::setDarkOverride(std::nullopt);
    QApplication::setPalette(QPalette());
}

}  // namespace

TEST(MixerPictures, StripsLight) { shoot(false, false); }
TEST(MixerPictures, StripsDark) { shoot(true, false); }
TEST(MixerPictures, RowsLight) { shoot(false, true); }
TEST(MixerPictures, RowsDark) { shoot(true, true); }
