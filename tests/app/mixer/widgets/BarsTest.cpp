// The bar under the canvas and the mixer: the effect tiles with one and with
// several effects cards, the hint without one, and the mute-switch chips
// with their state, tool tips, context menu and rename rule.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QApplication>
#include <QTest>

#include "app/mixer/widgets/BarTiles.hpp"
#include "app/mixer/widgets/EffectsBar.hpp"
#include "app/mixer/widgets/MuteSwitchesBar.hpp"
#include "tests/app/mixer/widgets/MixerRig.hpp"

using namespace velorin;
using namespace velorin::test;

namespace {
// Without a second argument the card starts with an empty set, so its tiles are all off.
ostrel::AudioNode effectsCard(const std::string& name, ostrel::EffectSet set = {}) {
    return processorCard(name, ostrel::ProcessorSettings(ostrel::ProcessorSettings::Effects{set}));
}
}  // namespace

TEST(EffectsBarContent, WithoutEffectsCardOffersToAddOne) {
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    EffectsBar bar(m);
    EXPECT_FALSE(bar.showsTiles());
    // The bar itself is not shown in this test, which would make isVisible false for its parts
    // whatever their state. isHidden tells whether a part was hidden on its own account.
    EXPECT_FALSE(bar.hint().isHidden());
    EXPECT_TRUE(bar.picker().isHidden());
    bar.addButton().click();
    ASSERT_EQ(m.effectsNodes().size(), 1u);
    EXPECT_TRUE(bar.showsTiles());
    for (auto* tile : bar.tiles()) EXPECT_FALSE(tile->isOn()) << "a new card has every effect off";
}

TEST(EffectsBarContent, OneCardNoPickerAndATileFlipsOnlyItsEffect) {
    MixerRig rig;
    ostrel::GraphDocument doc;
    // Echo belongs to tile 0 and robot to tile 2. Clicking tile 2 must take robot out and leave
    // echo, so comparing the whole raw value also catches a click that touches another effect.
    const auto fx = add(doc.graph, effectsCard("Stimme", {ostrel::EffectSet::echo, ostrel::EffectSet::robot}));
    GraphModel& m = rig.make(doc);
    EffectsBar bar(m);
    EXPECT_TRUE(bar.picker().isHidden());
    ASSERT_EQ(bar.tiles().size(), 7u);
    EXPECT_TRUE(bar.tiles()[0]->isOn());
    EXPECT_TRUE(bar.tiles()[2]->isOn());
    bar.tiles()[2]->click();
    EXPECT_EQ(m.effects(fx)->rawValue, ostrel::EffectSet::echo.rawValue);
    EXPECT_FALSE(bar.tiles()[2]->isOn());
    EXPECT_EQ(rig.stack.count(), 1) << "a switch saves at once";
}

TEST(EffectsBarContent, SeveralCardsPickerInNameOrderActsOnTheChoice) {
    MixerRig rig;
    ostrel::GraphDocument doc;
    // The names are chosen so that the order of adding and a plain byte comparison would both put
    // "B" first. The expected "a" at index 0 therefore shows that the sorting ignores case.
    const auto upper = add(doc.graph, effectsCard("B"));
    const auto lower = add(doc.graph, effectsCard("a"));
    GraphModel& m = rig.make(doc);
    EffectsBar bar(m);
    ASSERT_FALSE(bar.picker().isHidden());
    ASSERT_EQ(bar.picker().count(), 2);
    EXPECT_EQ(bar.picker().itemText(0), QStringLiteral("a"));
    EXPECT_EQ(bar.picker().currentIndex(), 0);
    // Nothing has been picked yet, so the click goes to the preselected entry 0, which is the card
    // added second.
    bar.tiles()[0]->click();
    EXPECT_TRUE(m.effects(lower)->contains(ostrel::EffectSet::echo));
    // Qt sends activated for a choice made by the user, not for setCurrentIndex, so the signal is
    // raised by hand to stand for picking "B". Tile 0 was just switched on for "a" and has to go
    // dark, because "B" has no echo.
    emit bar.picker().activated(1);
    EXPECT_EQ(m.currentEffectsTarget(), upper);
    EXPECT_FALSE(bar.tiles()[0]->isOn()) << "the tiles show the chosen card";
}

TEST(MuteChips, StateToolTipsAndToggle) {
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    MuteSwitchesBar bar(m);
    bar.addButton().click();  // nothing selected: no members
    ASSERT_EQ(bar.chips().size(), 1u);
    EXPECT_FALSE(bar.chips()[0]->hasMembers());
    EXPECT_EQ(bar.chips()[0]->toolTip().toStdString(),
              "Keine Karte zugewiesen. Karte wählen und rechts unter „Stumm-Schalter“ ankreuzen.");
    bar.chips()[0]->click();
    // The single entry comes from adding the switch; a click that did something would have pushed
    // a second one.
    EXPECT_EQ(rig.stack.count(), 1) << "a chip without members does nothing";

    // The new switch takes the selected card as its member, which is what makes the second chip
    // usable at once.
    m.selectNode(rig.patch.mic);
    bar.addButton().click();
    ASSERT_EQ(bar.chips().size(), 2u);
    EXPECT_EQ(m.graph().muteSwitches[1].name, "Stumm 2");
    EXPECT_TRUE(bar.chips()[1]->hasMembers());
    EXPECT_FALSE(bar.chips()[1]->isOn());
    // The chip has no state of its own to check against: the click mutes the member card in the
    // graph, and the chip then reads as on.
    bar.chips()[1]->click();
    EXPECT_TRUE(m.graph().nodes.at(rig.patch.mic).muted);
    EXPECT_TRUE(bar.chips()[1]->isOn());
}

TEST(MuteChips, MenuRenamesByTheTrimRuleAndDeletes) {
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    MuteSwitchesBar bar(m);
    m.addMuteSwitch(rig.patch.mic);
    QMenu* menu = bar.menuFor(0);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Umbenennen …"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Löschen"));

    struct Case { const char* typed; const char* stored; };
    // The cases share one switch, so their order counts: the two blank inputs must leave "Stumm 1"
    // in place for the next round. A name that is not blank is stored as typed, with its outer
    // spaces; trimming just decides whether it is blank.
    for (const Case c : {Case{" \t ", "Stumm 1"}, Case{"", "Stumm 1"}, Case{" Band ", " Band "}}) {
        // The trigger returns while the dialog is open, which lets the test fill in the field and
        // accept it like a user.
        menu->actions()[0]->trigger();
        ASSERT_NE(bar.renameDialog(), nullptr);
        EXPECT_EQ(bar.renameField()->text(), QString::fromStdString(m.graph().muteSwitches[0].name));
        bar.renameField()->setText(QString::fromUtf8(c.typed));
        bar.renameDialog()->accept();
        EXPECT_EQ(m.graph().muteSwitches[0].name, c.stored) << '"' << c.typed << '"';
        // The menu is asked for again after each rename, so the next round does not work on one
        // built before the change.
        menu = bar.menuFor(0);
    }
    menu->actions()[1]->trigger();
    EXPECT_TRUE(m.graph().muteSwitches.empty());
    EXPECT_FALSE(m.graph().nodes.at(rig.patch.mic).muted) << "members keep their mute state";
}

// A switch without members is disabled, but a right click on its chip still
// opens rename and delete; the click goes the way of a real pointer, through
// the window, which a disabled widget would otherwise swallow.
TEST(MuteChips, AnEmptySwitchIsDisabledButItsMenuStaysReachable) {
    MixerRig rig;
    GraphModel& m = rig.makePatch();
    QWidget window;
    // The window owns the bar and is declared after the rig, so both are destroyed while the model
    // they use still exists.
    auto* bar = new MuteSwitchesBar(m, &window);
    window.resize(600, 80);
    bar->resize(600, 70);
    m.addMuteSwitch(std::nullopt);
    const auto withMember = m.addMuteSwitch(rig.patch.mic);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(bar->chips().size(), 2u);
    MuteSwitchChip* empty = bar->chips()[0];
    EXPECT_FALSE(empty->isEnabled());
    EXPECT_TRUE(bar->chips()[1]->isEnabled());

    // The chip with a member first, then the empty one, whose menu deletes it.
    for (const int index : {1, 0}) {
        // The chips are read again in each round, as an earlier round may have led the bar to
        // rebuild them.
        MuteSwitchChip* chip = bar->chips()[index];
        const QPoint at = chip->mapTo(&window, chip->rect().center());
        // The click goes to the native window handle, so Qt itself finds the widget under the
        // point. Sending it to the chip directly would skip the step this test is about.
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                                    20000))
            << "no menu on chip " << index;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_EQ(menu->actions().size(), 2) << index;
        EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Umbenennen …"));
        QAction* remove = menu->actions()[1];
        // An open popup takes the mouse input, so it has to be gone before the next right click.
        // The action is still used afterwards and must outlive the closing.
        menu->close();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 20000));
        // The deletion waits for the last round because removing switch 0 moves the other one down
        // to index 0.
        if (index == 0) remove->trigger();  // "Löschen"
    }
    ASSERT_EQ(m.graph().muteSwitches.size(), 1u) << "the empty switch was deleted from its menu";
    EXPECT_EQ(m.graph().muteSwitches[0].id, withMember);
}
