// The panel at the system font sizes of the usual desktops (9, 10 and
// 11 pt DejaVu Sans): nothing of a pane may reach past its right edge, where
// it would be cut without a way to scroll to it. Pictures of the 9 and 11 pt
// panes go to build/artifacts/inspector for a person to look at.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QScrollBar>

#include "app/inspector/InspectorPane.hpp"
#include "app/inspector/NumberEntry.hpp"
#include "tests/app/inspector/InspectorRig.hpp"
#include "tests/app/inspector/PanePicture.hpp"

namespace velorin {
namespace {

using ostrel::AudioGraph;
using ostrel::AudioNode;
using ostrel::Connection;
using ostrel::NodeDirection;
using S = ostrel::ProcessorSettings;

// The application font for one case, and back to the tests' 10 pt.
class SystemFont {
public:
    explicit SystemFont(int points) { QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), points)); }
    ~SystemFont() { QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10)); }
};

// Every shown widget of the pane whose right edge lies past the visible
// width of the pane's scroll area, by name and class.
QStringList pastRightEdge(InspectorPane& pane) {
    QStringList out;
    const int edge = pane.viewport()->width();
    if (pane.widget()->width() > edge)
        out << QStringLiteral("form %1 > %2").arg(pane.widget()->width()).arg(edge);
    for (QWidget* child : pane.widget()->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(pane.widget())) continue;
        const int right = child->mapTo(pane.viewport(), QPoint(child->width(), 0)).x();
        if (right > edge) {
            QString what = QString::fromLatin1(child->metaObject()->className());
            if (auto* label = qobject_cast<QLabel*>(child)) what += QStringLiteral(" \"%1\"").arg(label->text().left(30));
            if (auto* button = qobject_cast<QAbstractButton*>(child))
                what += QStringLiteral(" \"%1\"").arg(button->text().left(30));
            out << QStringLiteral("%1 ends at %2 > %3").arg(what).arg(right).arg(edge);
        }
    }
    return out;
}

struct Patch {
    AudioNode mic = test::deviceCard("Built-in Microphone Analog Stereo", NodeDirection::input, "mic-long");
    AudioNode phones = test::deviceCard("Kopfhörer", NodeDirection::output, "phones");
    AudioNode gate = test::processorCard("Noise-Gate", S(S::NoiseGate{-62, 150}));
    AudioNode aec = test::processorCard("Echo-Unterdrückung", S(S::EchoCancellation{0.7}));
    AudioNode ducking = test::processorCard("Vorrang", S(S::Ducking{-70, 40, 500, 3000, true}));
    AudioNode fx = test::processorCard("Effekt-Box", S(S::Effects{ostrel::EffectSet(2 | 16)}));
    AudioNode channel = test::virtualCard("Virtueller Kanal für den Stream", NodeDirection::output);
    ostrel::GraphSection section;
    AudioGraph graph() {
        mic.fallbackDevices = {{"headset", "Headset"}, {"gone", "Altes USB-Audio-Interface mit langem Namen"}};
        mic.boundAppBundleID = "org.example.Streaming";
        AudioGraph g;
        for (const AudioNode* n : {&mic, &phones, &gate, &aec, &ducking, &fx, &channel}) g.addNode(*n);
        g.connections.insert(Connection(mic.id, phones.id, 0, -62, false, 6));
        g.muteSwitches.push_back({ostrel::UUID::random(), "Stumm 1", {mic.id}});
        g.muteSwitches.push_back({ostrel::UUID::random(), "Alles außer der Stimme im Stream", {}});
        section.name = "Stream mit einem recht langen Namen";
        section.boundAppBundleID = "org.example.Streaming";
        g.sections[section.id] = section;
        return g;
    }
};

class PanesFit : public ::testing::TestWithParam<int> {};

TEST_P(PanesFit, NothingReachesPastTheRightEdge) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const int points = GetParam();
    const SystemFont font(points);
    test::InspectorRig rig(std::vector<std::pair<std::string, std::string>>{{"mic-long", "Built-in Microphone Analog Stereo"}});
    Patch p;
    rig.setGraph(p.graph());
    // A usual height: the form scrolls, and its scroll bar takes width too.
    InspectorView& view = rig.show(300);

    struct Shown {
        QString name;
        std::function<void()> select;
    };
    const std::vector<Shown> panes = {
        {QStringLiteral("card-hardware"), [&] { rig.model().selectNode(p.mic.id); }},
        {QStringLiteral("card-noise-gate"), [&] { rig.model().selectNode(p.gate.id); }},
        {QStringLiteral("card-echo-canceller"), [&] { rig.model().selectNode(p.aec.id); }},
        {QStringLiteral("card-ducking"), [&] { rig.model().selectNode(p.ducking.id); }},
        {QStringLiteral("card-effects"), [&] { rig.model().selectNode(p.fx.id); }},
        {QStringLiteral("card-virtual-channel"), [&] { rig.model().selectNode(p.channel.id); }},
        {QStringLiteral("section"),
         [&] {
             rig.model().setSelection(std::nullopt);
             rig.model().setSelectedSection(p.section.id);
         }},
        {QStringLiteral("cable"),
         [&] {
             rig.model().setSelectedSection(std::nullopt);
             rig.model().setSelectedCable(Connection(p.mic.id, p.phones.id));
         }},
    };
    for (const Shown& shown : panes) {
        SCOPED_TRACE(shown.name.toStdString());
        shown.select();
        QApplication::processEvents();
        InspectorPane* pane = view.pane();
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->verticalScrollBar()->isVisible()) << "the case is meant to scroll";
        const QStringList past = pastRightEdge(*pane);
        EXPECT_TRUE(past.isEmpty()) << points << " pt:\n" << past.join(QLatin1Char('\n')).toStdString();
        // A number field shows its whole value, the sign and one fraction digit.
        for (NumberEntry* entry : pane->findChildren<NumberEntry*>()) {
            // Frame and text margins take about 4 pixels on each side.
            const int needed = entry->fontMetrics().horizontalAdvance(entry->text()) + 8;
            EXPECT_LE(needed, entry->width()) << entry->text().toStdString();
        }
        if (points != 10) test::savePanePicture(view, QStringLiteral("fit-%1pt-%2").arg(points).arg(shown.name));
    }
    QLocale::setDefault(QLocale::c());
}

INSTANTIATE_TEST_SUITE_P(SystemFontSizes, PanesFit, ::testing::Values(9, 10, 11),
                         [](const ::testing::TestParamInfo<int>& point) { return std::to_string(point.param) + "pt"; });

}  // namespace
}  // namespace velorin
