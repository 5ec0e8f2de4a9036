// Pictures of the shell's windows and tray pictures, saved beside the build
// for a look, with a few probes that they are drawn at all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

#include "app/editor/EditorWindow.hpp"
#include "app/model/gui/WidgetDialogService.hpp"
#include "app/mixer/widgets/EffectsBar.hpp"
#include "app/mixer/widgets/SymbolLabel.hpp"
#include "app/shell/AppShell.hpp"
#include "app/shell/DesktopLanguage.hpp"
#include "app/shell/MenuCommands.hpp"
#include "app/shell/SettingsWindow.hpp"
#include "app/shell/TrayIcons.hpp"
#include "tests/app/shell/ShellRig.hpp"

namespace velorin::test {
namespace {

// Builds real windows, the file dialog and the tray icons from small prepared patches, grabs them
// as images and saves these to the artifacts folder. Checks on sizes, colours, texts and widget
// bounds guard against blank or cut drawings, and the saved files are there for a person to judge.
// A patch must be written to the rig before its model is made. Windows get a short run of the
// event loop between show and grab, so that layout and painting have happened.
QString artifact(const char* name) {
    // Creates missing parent folders as well, and succeeds when the folder already exists.
    QDir().mkpath(QStringLiteral(VELORIN_ARTIFACTS));
    return QStringLiteral(VELORIN_ARTIFACTS "/") + QString::fromLatin1(name);
}

// How many different colours a picture holds: a blank one has one or two.
int colourCount(const QImage& image) {
    // Every third pixel in both directions is enough: a 1320 by 820 picture gives 440 times 274
    // samples, 120560 instead of over a million. A detail one or two pixels wide can be missed, so
    // the callers compare with low thresholds.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    return colours.size();
}

TEST(ShellPictures, MainWindowWithItsMenusAndTheSettingsWindow) {
    ShellRig rig;
    {
        ostrel::AudioGraph graph;
        const ostrel::NodeID mic = add(graph, deviceCard("Mikrofon", ostrel::NodeDirection::input, "mic-1"));
        const ostrel::NodeID phones = add(graph, deviceCard("Kopfhörer", ostrel::NodeDirection::output, "phones-1"));
        graph.connect(mic, phones, 0, false);
        ostrel::GraphDocument document;
        document.graph = graph;
        document.positions[mic] = ostrel::Point{80, 120};
        document.positions[phones] = ostrel::Point{420, 120};
        // Written before make, so that the model finds the cards and their positions when it is
        // built.
        rig.model.writeDocument(document);
    }
    GraphModel& model = rig.make();
    model.selectNode(model.graph().nodes.begin()->first);
    std::unique_ptr<EditorWindow> shown = AppShell::makeMainWindow(model, rig.model.dialogs, rig.updater.get());
    EditorWindow& window = *shown;
    // The shell callbacks are left empty, since this test only draws the menus and triggers none
    // of their commands.
    addMenuCommands(*window.menuBar(), model, *rig.updater, {});
    window.show();
    // Runs the event loop for 50 ms so that the window is laid out and painted before the grab.
    QTest::qWait(50);
    const QImage main = window.grab().toImage();
    ASSERT_TRUE(main.save(artifact("main-window.png")));
    // Pins the default size exactly; a change of the window's default must be made here too.
    EXPECT_EQ(main.size(), QSize(1320, 820));
    EXPECT_GT(window.menuBar()->height(), 0);
    EXPECT_GT(colourCount(main), 20);

    SettingsWindow settings(model, *rig.updater, rig.login, {});
    settings.show();
    QTest::qWait(50);
    const QImage form = settings.grab().toImage();
    ASSERT_TRUE(form.save(artifact("settings-window.png")));
    EXPECT_EQ(form.size(), QSize(460, 790));
    EXPECT_GT(colourCount(form), 10);
}

TEST(ShellPictures, TheExportDialogInGerman) {
    // A German desktop, whatever the machine's locale.
    const QLocale german(QLocale::German, QLocale::Germany);
    // The dialog's standard buttons and labels take their words from Qt's own translations, so the
    // German checks below depend on these being installed.
    const auto qtTexts = installQtTranslations(german);
    ASSERT_NE(qtTexts, nullptr);
    // A default-constructed QLocale is the current default, so this has to stand before setDefault
    // to remember the old one.
    const QLocale before;
    QLocale::setDefault(german);
    // A home folder of its own, with a setup and a file of another kind.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // Set before the rig and the dialog exist, so that the panel starts in this folder and shows
    // its two files instead of the machine's own.
    qputenv("HOME", home.path().toLocal8Bit());
    QDir(home.path()).mkdir(QStringLiteral("Musik"));
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(home.filePath(QStringLiteral("Studio.velorin"))).open(QIODevice::WriteOnly);
    QFile(home.filePath(QStringLiteral("Notizen.txt"))).open(QIODevice::WriteOnly);

    ShellRig rig;
    rig.make();
    WidgetDialogService dialogs;
    rig.model.model.reset();
    ModelServices services = rig.model.services();
    services.dialogs = &dialogs;
    // Declared after the dialog service it points to, so it is destroyed first.
    GraphModel model(std::move(services));
    model.exportSetup();
    QFileDialog* panel = nullptr;
    // The panel opens without blocking this test, so the event loop runs until it is visible, for
    // at most 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) panel = d;
            return panel != nullptr;
        },
        20000));
    // A fixed size keeps the picture the same whatever size the panel chose for itself.
    panel->resize(760, 460);
    QTest::qWait(50);
    const QImage picture = panel->grab().toImage();
    ASSERT_TRUE(picture.save(artifact("export-dialog-de.png")));
    // The environment and the default locale belong to the whole process, so both are put back
    // once the picture is taken. The checks below read a panel that is already built.
    qputenv("HOME", oldHome);
    QLocale::setDefault(before);

    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Setup exportieren"));
    // Both sides are made canonical, because a temporary folder may be reached through a symbolic
    // link and the plain paths would then differ.
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(home.path()).canonicalPath());
    // This is the object name inside Qt's own file dialog; a native panel of the desktop would
    // have no such child.
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), QStringLiteral("Mein Setup.velorin"));
    QStringList buttons;
    // Button texts carry the mnemonic mark, as in "&Speichern", which has to go before the
    // comparison.
    for (QPushButton* b : panel->findChildren<QPushButton*>()) buttons << b->text().remove(u'&');
    EXPECT_TRUE(buttons.contains(QStringLiteral("Speichern"))) << buttons.join(u'|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Abbrechen"))) << buttons.join(u'|').toStdString();
    QStringList labels;
    for (QLabel* l : panel->findChildren<QLabel*>()) labels << l->text().remove(u'&');
    EXPECT_TRUE(labels.contains(QStringLiteral("Dateiname:"))) << labels.join(u'|').toStdString();
    EXPECT_GT(colourCount(picture), 10);
    // Closes the panel through its cancelling path, so no setup is exported.
    panel->reject();
}

// Every text of the effects bar shown whole, and nothing of the bar past
// its own edges: with the hint and with the tiles and mute chips, at the
// window's default size and at its least width.
QStringList cutInBar(EffectsBar& bar) {
    QStringList out;
    const QRect inside = bar.rect();
    for (QWidget* child : bar.findChildren<QWidget*>()) {
        // Visibility is asked relative to the bar, so hidden parts do not count. Children that are
        // windows of their own, such as popups, have no place inside the bar's edges.
        if (!child->isVisibleTo(&bar) || child->window() != bar.window()) continue;
        // Tiles and chips scroll in their own strips; the strips must fit.
        bool inStrip = false;
        // Starts at the parent, so a scroll area itself is still checked and only what lies inside
        // one is skipped.
        for (QWidget* up = child->parentWidget(); up && up != &bar; up = up->parentWidget())
            inStrip = inStrip || qobject_cast<QScrollArea*>(up) != nullptr;
        if (inStrip) continue;
        // A child's own position is relative to its direct parent, so it is mapped to the bar
        // before the comparison with the bar's rectangle.
        const QRect r(child->mapTo(&bar, QPoint(0, 0)), child->size());
        QString what = QString::fromLatin1(child->metaObject()->className());
        if (!inside.contains(r)) out << QStringLiteral("%1 outside the bar").arg(what);
        if (auto* label = qobject_cast<QLabel*>(child)) {
            // A wrapping label is cut when it needs more height than it has, a single-line one
            // when its text is wider than the label: an advance of 130 in a width of 120 is
            // reported, 120 in 120 is not.
            const bool whole = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                                 : label->fontMetrics().horizontalAdvance(label->text()) <= label->width();
            if (!whole) out << QStringLiteral("label \"%1\" cut").arg(label->text());
        }
        // These widgets are measured against their size hint, which also covers what they draw
        // around the text.
        if (auto* symbol = qobject_cast<SymbolLabel*>(child); symbol && symbol->width() < symbol->sizeHint().width())
            out << QStringLiteral("title \"%1\" cut").arg(symbol->text());
        if (auto* button = qobject_cast<QPushButton*>(child); button && button->width() < button->sizeHint().width())
            out << QStringLiteral("button \"%1\" cut").arg(button->text());
    }
    return out;
}

TEST(ShellPictures, EffectsBarShowsItsTextsWholeAtDefaultAndLeastWidth) {
    // The first pass has no card, so the bar shows its hint; the second has an effects card and
    // shows the tiles.
    for (const bool withCard : {false, true}) {
        ShellRig rig;
        if (withCard) {
            ostrel::GraphDocument document;
            const ostrel::NodeID fx = add(document.graph, processorCard("Stimme", ostrel::ProcessorSettings(
                                                                                    ostrel::ProcessorSettings::Effects{})));
            document.positions[fx] = ostrel::Point{80, 120};
            // One switch holds the card and the other is empty, so the chips are drawn for both
            // cases.
            document.graph.muteSwitches.push_back({ostrel::UUID::random(), "Stumm 1", {fx}});
            document.graph.muteSwitches.push_back({ostrel::UUID::random(), "Musik", {}});
            rig.model.writeDocument(document);
        }
        GraphModel& model = rig.make();
        std::unique_ptr<EditorWindow> window = AppShell::makeMainWindow(model, rig.model.dialogs, rig.updater.get());
        window->show();
        // The list is built before the first resize, so the least size is read from the fresh
        // window.
        for (const QSize size : {QSize(1320, 820), window->minimumSize()}) {
            // Names the pass in each failure inside the loop, for example "tiles at 1320x820".
            SCOPED_TRACE(QStringLiteral("%1 at %2x%3").arg(withCard ? "tiles" : "hint").arg(size.width()).arg(size.height()).toStdString());
            window->resize(size);
            QTest::qWait(50);
            auto* bar = window->findChild<EffectsBar*>();
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->showsTiles(), withCard);
            const QStringList cut = cutInBar(*bar);
            // The list is joined into the message, so one run names every cut text and not just
            // the first.
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
            // State and width make up the name, as in effects-bar-tiles-1320.png, which keeps the
            // passes from overwriting each other.
            const QString name = QStringLiteral("effects-bar-%1-%2.png").arg(withCard ? "tiles" : "hint").arg(size.width());
            ASSERT_TRUE(bar->grab().toImage().save(artifact(name.toLatin1().constData())));
        }
    }
}

// The whole window at an 11 pt system font, as GNOME sets it: the palette,
// the canvas, the bar and the inspector with a card, for a person to look at.
TEST(ShellPictures, MainWindowAtElevenPoints) {
    const QFont saved = QApplication::font();
    // Set before the window is built, so that its widgets take their size hints from the larger
    // font.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    {
        // The inner block destroys the window and its rig before the old font is restored.
        ShellRig rig;
        ostrel::GraphDocument document;
        const ostrel::NodeID mic = add(document.graph, deviceCard("Mikrofon", ostrel::NodeDirection::input, "mic-1"));
        const ostrel::NodeID gate = add(document.graph, processorCard("Noise-Gate", ostrel::ProcessorSettings(
                                                                                       ostrel::ProcessorSettings::NoiseGate{})));
        document.positions[mic] = ostrel::Point{80, 120};
        document.positions[gate] = ostrel::Point{420, 120};
        document.graph.connect(mic, gate, 0, false);
        rig.model.writeDocument(document);
        GraphModel& model = rig.make();
        // Selects the card so that the inspector has something to show in the picture.
        model.selectNode(gate);
        std::unique_ptr<EditorWindow> window = AppShell::makeMainWindow(model, rig.model.dialogs, rig.updater.get());
        window->show();
        QTest::qWait(50);
        auto* bar = window->findChild<EffectsBar*>();
        ASSERT_NE(bar, nullptr);
        // The larger font needs more room at the same default window size, so the cut check is
        // repeated here.
        const QStringList cut = cutInBar(*bar);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(window->grab().toImage().save(artifact("main-window-11pt.png")));
    }
    QApplication::setFont(saved);
}

TEST(ShellPictures, TrayPicturesAreOneInkOnClear) {
    // Both states are drawn and held to the same rules, each with its own file.
    for (bool running : {true, false}) {
        const QImage picture = trayIcon(running, QColor(0x20, 0x20, 0x20)).pixmap(64, 64).toImage();
        ASSERT_TRUE(picture.save(artifact(running ? "tray-running.png" : "tray-stopped.png")));
        // The corners stay clear; the plug's body in the middle carries the ink.
        EXPECT_EQ(qAlpha(picture.pixel(1, 62)), 0);
        // Above 200 of 255 means nearly solid ink, with some room for smoothing.
        EXPECT_GT(qAlpha(picture.pixel(44, 26)), 200);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const QRgb p = picture.pixel(x, y);
                // Only fully opaque pixels are compared. Smoothed edges are partly transparent,
                // and their colour can be off by rounding when it is converted back from the
                // blended form.
                if (qAlpha(p) == 255) {
                    EXPECT_EQ(qRgb(qRed(p), qGreen(p), qBlue(p)), qRgb(0x20, 0x20, 0x20));
                }
            }
    }
}

}  // namespace
}  // namespace velorin::test
