// Pictures of the panel for a person to look at (build/artifacts/inspector):
// a hardware card, an echo canceller, an effects card, a section and a
// cable. They are not compared with golden images; the checks only make
// sure each picture shows its pane at the panel's width.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "app/inspector/InspectorPane.hpp"
#include "tests/app/inspector/InspectorRig.hpp"

namespace velorin {
namespace {

using ostrel::AudioGraph;
using ostrel::AudioNode;
using ostrel::Connection;
using ostrel::NodeDirection;
using S = ostrel::ProcessorSettings;

// The whole form, not only what the panel's height shows: the panel is
// made tall enough, and the picture ends below the last section.
void save(InspectorView& view, const QString& name) {
    view.resize(InspectorView::kWidth, 2600);
    QApplication::processEvents();
    InspectorPane* pane = view.pane();
    ASSERT_NE(pane, nullptr);
    int bottom = 0;
    for (QWidget* child : pane->widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible()) bottom = std::max(bottom, child->geometry().bottom());
    const QImage image = view.grab(QRect(0, 0, InspectorView::kWidth, bottom + 14)).toImage();
    EXPECT_EQ(image.width(), InspectorView::kWidth);
    const QString dir = QStringLiteral(VELORIN_ARTIFACT_DIR "/inspector");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

struct Patch {
    AudioNode mic = test::deviceCard("USB-Mikro", NodeDirection::input, "mic-usb");
    AudioNode phones = test::deviceCard("Kopfhörer", NodeDirection::output, "phones");
    AudioNode aec = test::processorCard("Echo-Unterdrückung", S(S::EchoCancellation{0.7}));
    AudioNode fx = test::processorCard("Effekt-Box", S(S::Effects{ostrel::EffectSet(2 | 16)}));
    ostrel::GraphSection section;
    AudioGraph graph() {
        mic.fallbackDevices = {{"headset", "Headset"}, {"gone", "Altes Interface"}};
        AudioGraph g;
        for (const AudioNode* n : {&mic, &phones, &aec, &fx}) g.addNode(*n);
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

    rig.model().selectNode(p.mic.id);
    save(view, QStringLiteral("card-hardware"));
    rig.model().selectNode(p.aec.id);
    save(view, QStringLiteral("card-echo-canceller"));
    rig.model().selectNode(p.fx.id);
    save(view, QStringLiteral("card-effects"));

    rig.model().setSelection(std::nullopt);
    rig.model().setSelectedSection(p.section.id);
    save(view, QStringLiteral("section"));

    rig.model().setSelectedSection(std::nullopt);
    rig.model().setSelectedCable(Connection(p.mic.id, p.phones.id));
    save(view, QStringLiteral("cable"));

    rig.model().setSelectedCable(std::nullopt);
    QApplication::processEvents();
    view.resize(InspectorView::kWidth, 600);
    EXPECT_TRUE(view.grab().toImage().save(QStringLiteral(VELORIN_ARTIFACT_DIR "/inspector/empty.png")));
    QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace velorin
