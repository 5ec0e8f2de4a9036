// Qt's own texts in German for a German locale: key names, standard
// buttons and the file dialogs, from the system's Qt translations. The
// locale is set here, whatever the machine's is.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/model/gui/WidgetDialogService.hpp"
#include "app/shell/DesktopLanguage.hpp"
#include "app/shell/MenuCommands.hpp"
#include "tests/app/shell/ShellRig.hpp"

namespace velorin::test {
namespace {

const QLocale german(QLocale::German, QLocale::Germany);

// Builds a new box on each call, so the button's text comes from the translator installed at that
// moment.
QString cancelText() {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

// NativeText is the form with translated key names; the portable form would stay English under any
// translator.
QString keyText(const char* portable) {
    return QKeySequence(QString::fromLatin1(portable)).toString(QKeySequence::NativeText);
}

TEST(DesktopLanguage, AGermanLocaleGetsQtsGermanTexts) {
    const struct {
        QLocale locale;
        bool german;
    } cases[] = {
        {german, true},
        {QLocale(QLocale::German, QLocale::Austria), true},
        {QLocale(QLocale::English, QLocale::UnitedStates), false},
        {QLocale(QLocale::French, QLocale::France), false},
    };
    for (const auto& c : cases) {
        // The returned object owns the installation. It is destroyed at the end of each pass, so
        // the next locale starts without the previous one's texts. A locale without German texts
        // gets nullptr.
        const auto installed = installQtTranslations(c.locale);
        EXPECT_EQ(installed != nullptr, c.german) << c.locale.name().toStdString();
        EXPECT_EQ(keyText("Ctrl+Shift+E"), c.german ? QStringLiteral("Strg+Umschalt+E") : QStringLiteral("Ctrl+Shift+E"))
            << c.locale.name().toStdString();
        EXPECT_EQ(cancelText(), c.german ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"))
            << c.locale.name().toStdString();
    }
    EXPECT_EQ(keyText("Ctrl+Q"), QStringLiteral("Ctrl+Q")) << "gone with its translator";
}

TEST(DesktopLanguage, WithoutTheTranslationsNothingIsInstalled) {
    // An empty folder stands in for a system without Qt's translation files.
    QTemporaryDir empty;
    EXPECT_EQ(installQtTranslations(german, empty.path()), nullptr);
    EXPECT_EQ(keyText("Ctrl+Q"), QStringLiteral("Ctrl+Q"));
}

TEST(DesktopLanguage, TheMenusShowStrg) {
    // Has to stay alive until the shortcuts have been turned into text below, since the German
    // names go away with it.
    const auto installed = installQtTranslations(german);
    ASSERT_NE(installed, nullptr);
    ShellRig rig;
    GraphModel& model = rig.make();
    QMenuBar bar;
    addMenuCommands(bar, model, *rig.updater, {});
    QStringList shown;
    // Looks at the direct entries of each top-level menu and does not descend into submenus. Each
    // entry of the bar must carry a menu. Actions without a shortcut are skipped.
    for (QAction* menu : bar.actions())
        for (QAction* action : menu->menu()->actions())
            if (!action->shortcut().isEmpty()) shown << action->shortcut().toString(QKeySequence::NativeText);
    EXPECT_TRUE(shown.contains(QStringLiteral("Strg+Umschalt+E"))) << shown.join(u' ').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Strg+Q"))) << shown.join(u' ').toStdString();
    // This loop would pass on an empty list, so the two checks above also prove that shortcuts
    // were collected.
    for (const QString& key : shown) EXPECT_FALSE(key.contains(QStringLiteral("Ctrl"))) << key.toStdString();
}

}  // namespace
}  // namespace velorin::test
