// The main window as the program builds it: one effects bar, with its mute
// switches, under the canvas and under the mixer alike, working in both
// views; and the mixer's own driver notice under its header.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include "app/editor/CanvasView.hpp"
#include "app/editor/DriverBanner.hpp"
#include "app/editor/EditorWindow.hpp"
#include "app/editor/GraphView.hpp"
#include "app/editor/logic/Theme.hpp"
#include "app/mixer/widgets/BarTiles.hpp"
#include "app/mixer/widgets/EffectsBar.hpp"
#include "app/mixer/widgets/MixerHeader.hpp"
#include "app/mixer/widgets/MixerView.hpp"
#include "app/mixer/widgets/MuteSwitchesBar.hpp"
#include "app/shell/AppShell.hpp"
#include "tests/app/shell/ShellRig.hpp"

namespace velorin::test {
namespace {

struct Window {
    explicit Window(ModelRigOptions options = {}) : rig(options) {
        ostrel::GraphDocument document;
        mic = add(document.graph, deviceCard("Mikrofon", ostrel::NodeDirection::input, "mic-1"));
        phones = add(document.graph, deviceCard("Kopfhörer", ostrel::NodeDirection::output, "phones-1"));
        fx = add(document.graph,
                 processorCard("Stimme", ostrel::ProcessorSettings(ostrel::ProcessorSettings::Effects{})));
        document.graph.connect(mic, fx, 0, false);
        document.graph.connect(fx, phones, 0, false);
        document.positions[mic] = ostrel::Point{80, 120};
        document.positions[fx] = ostrel::Point{320, 120};
        document.positions[phones] = ostrel::Point{560, 120};
        rig.model.writeDocument(document);
        model = &rig.make();
        window = AppShell::makeMainWindow(*model, rig.model.dialogs, rig.updater.get());
        window->resize(EditorWindow::minimumWidth, EditorWindow::minimumHeight);
        window->show();
        settle();
    }

    static void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

    GraphView& view() const { return window->graphView(); }
    EffectsBar& bar() const {
        auto* bar = qobject_cast<EffectsBar*>(view().effectsBar());
        EXPECT_NE(bar, nullptr);
        return *bar;
    }
    MixerView& mixer() const { return *qobject_cast<MixerView*>(&view().mixer()); }

    ShellRig rig;
    GraphModel* model = nullptr;
    std::unique_ptr<EditorWindow> window;
    ostrel::NodeID mic, phones, fx;
};

// Where a widget lies in the window.
QRect inWindow(const QWidget& w, const QWidget& window) { return QRect(w.mapTo(&window, QPoint(0, 0)), w.size()); }

TEST(MainWindowBars, OneEffectsBarUnderTheCanvasAndTheMixerWorksInBothViews) {
    Window w;
    EffectsBar& bar = w.bar();
    for (const ViewMode mode : {ViewMode::wiring, ViewMode::mixer, ViewMode::wiring}) {
        SCOPED_TRACE(mode == ViewMode::mixer ? "mixer" : "wiring");
        w.model->setViewMode(mode);
        Window::settle();
        QWidget* middle = w.view().middle();
        ASSERT_EQ(middle, mode == ViewMode::mixer ? &w.view().mixer() : static_cast<QWidget*>(&w.view().canvas()));
        EXPECT_EQ(w.bar().parentWidget(), bar.parentWidget()) << "the same instance in both views";
        ASSERT_TRUE(bar.isVisible());
        const QRect barRect = inWindow(bar, *w.window);
        const QRect middleRect = inWindow(*middle, *w.window);
        EXPECT_EQ(barRect.top(), middleRect.bottom() + 1) << "directly below, no spacing";
        EXPECT_EQ(barRect.left(), middleRect.left());
        EXPECT_EQ(barRect.width(), middleRect.width());
        EXPECT_LE(barRect.bottom(), w.window->height() - 1) << "inside the window";
        EXPECT_GE(middle->height(), 380) << "the middle keeps its minimum at the window's minimum";

        // A tile switches the card's effect; the chips come and work.
        EffectButton* echo = bar.tiles()[0];
        ASSERT_TRUE(echo->isVisible());
        const bool wasOn = w.model->effects(w.fx)->contains(ostrel::EffectSet::echo);
        QTest::mouseClick(echo, Qt::LeftButton, Qt::NoModifier, echo->rect().center());
        EXPECT_NE(w.model->effects(w.fx)->contains(ostrel::EffectSet::echo), wasOn);
        EXPECT_EQ(echo->isOn(), !wasOn);

        w.model->selectNode(w.mic);
        const std::size_t before = w.model->graph().muteSwitches.size();
        QPushButton& addSwitch = bar.muteSwitches().addButton();
        ASSERT_TRUE(addSwitch.isVisible());
        QTest::mouseClick(&addSwitch, Qt::LeftButton);
        Window::settle();
        ASSERT_EQ(w.model->graph().muteSwitches.size(), before + 1);
        MuteSwitchChip* chip = bar.muteSwitches().chips().back();
        EXPECT_TRUE(chip->isVisible());
        const bool muted = w.model->graph().nodes.at(w.mic).muted;
        QTest::mouseClick(chip, Qt::LeftButton, Qt::NoModifier, chip->rect().center());
        EXPECT_NE(w.model->graph().nodes.at(w.mic).muted, muted);
    }
}

TEST(MainWindowBars, TheMixerShowsTheDriverNoticeUnderItsHeaderWithEightPointsBelow) {
    ModelRigOptions options;
    options.driverLoaded = false;  // not installed: the notice shows
    Window w(options);
    w.model->setViewMode(ViewMode::mixer);
    Window::settle();
    QWidget* banner = w.mixer().banner();
    ASSERT_NE(qobject_cast<DriverBanner*>(banner), nullptr);
    ASSERT_TRUE(banner->isVisible());
    EXPECT_FALSE(banner->isWindow());
    QWidget* slot = banner->parentWidget();
    const QRect header = inWindow(w.mixer().header(), *w.window);
    const QRect slotRect = inWindow(*slot, *w.window);
    EXPECT_EQ(slotRect.top(), header.bottom() + 1) << "right under the header";
    EXPECT_EQ(banner->geometry().bottom() + 1 + MixerView::kBannerMargin + MixerView::kBannerSpace, slot->height())
        << "8 points after the banner's own margin";
    EXPECT_EQ(qobject_cast<DriverBanner*>(banner)->button()->text(), QStringLiteral("Installieren …"));
    // It follows the appearance with the rest of the window.
    Theme::setDarkOverride(true);
    w.view().refreshLook();
    EXPECT_TRUE(qobject_cast<DriverBanner*>(banner)->textLabel()->styleSheet().contains(Theme::primary(true).name()));
    Theme::setDarkOverride(std::nullopt);
    w.view().refreshLook();
    // Its button asks the window's install question, as the canvas's does.
    QTest::mouseClick(qobject_cast<DriverBanner*>(banner)->button(), Qt::LeftButton);
    EXPECT_TRUE(w.model->showInstallConfirm());
}

TEST(MainWindowBars, WithTheDriverInstalledTheMixerHasNoNoticeAndNoSpaceForIt) {
    Window w;  // the rig's driver is installed and current
    w.model->setViewMode(ViewMode::mixer);
    Window::settle();
    QWidget* banner = w.mixer().banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_FALSE(banner->parentWidget()->isVisible()) << "no 8 points either";
    EXPECT_FALSE(banner->isWindow());
}

// A picture of the mixer view in the window for a person to look at, with
// the driver notice, lit meters, the effects bar and two mute switches.
TEST(MainWindowBars, PictureOfTheMixerViewWithItsBars) {
    ModelRigOptions options;
    options.driverLoaded = false;
    Window w(options);
    w.window->resize(EditorWindow::defaultWidth, EditorWindow::defaultHeight);
    w.model->toggleEffect(ostrel::EffectSet::robot, w.fx);
    const auto muteMic = w.model->addMuteSwitch(w.mic);
    w.model->addMuteSwitch(std::nullopt);
    w.model->toggleMuteSwitch(muteMic);
    LevelStore::Levels levels;
    levels[w.phones] = {-8, -6, -2, -1, 0, 0};
    w.model->levels().setLevels(levels);
    w.model->setViewMode(ViewMode::mixer);
    w.model->selectNode(w.phones);
    Window::settle();
    QTest::qWait(20);
    const QImage picture = w.window->grab().toImage();
    QDir().mkpath(QStringLiteral(VELORIN_ARTIFACTS));
    ASSERT_TRUE(picture.save(QStringLiteral(VELORIN_ARTIFACTS "/mixer-window.png")));

    // The bar's surface lies under the mixer, the "on" chip glows red.
    EffectsBar& bar = w.bar();
    MuteSwitchChip* on = bar.muteSwitches().chips().front();
    ASSERT_TRUE(on->isOn());
    const QColor chip = picture.pixelColor(on->mapTo(w.window.get(), QPoint(on->width() / 2, 10)));
    EXPECT_GT(chip.red(), chip.green() + 60) << chip.name().toStdString();
    for (MuteSwitchChip* each : bar.muteSwitches().chips())
        EXPECT_EQ(each->visibleRegion().boundingRect(), each->rect()) << "every chip shows whole while there is room";
    const QRect banner = inWindow(*w.mixer().banner(), *w.window);
    EXPECT_LT(banner.bottom(), inWindow(bar, *w.window).top());
}

}  // namespace
}  // namespace velorin::test
