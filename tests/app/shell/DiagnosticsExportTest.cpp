// Saving the support report: the questions first, then the report as it is
// at that moment, written whole or not at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/shell/DiagnosticsCollect.hpp"
#include "app/shell/DiagnosticsExport.hpp"
#include "tests/app/shell/ShellRig.hpp"

namespace velorin::test {
namespace {

using Kind = RecordingDialogService::Request::Kind;

// Holds a model with one microphone cabled to one output, dialogs that wait for scripted answers,
// and a temporary folder as the target.
class DiagnosticsExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = &rig.make();
        ostrel::AudioGraph graph;
        const ostrel::NodeID mic = add(graph, deviceCard("Annas Mikrofon", ostrel::NodeDirection::input, "mic-1"));
        const ostrel::NodeID out = add(graph, deviceCard("Kopfhörer", ostrel::NodeDirection::output, "phones-1"));
        // The 0 and false reappear in the report's cable line as "0.0 dB" and "stumm: nein".
        graph.connect(mic, out, 0, false);
        ASSERT_TRUE(model->setGraph(graph));
    }

    // Runs the export; `answers` closes each dialog in turn.
    void run(std::vector<std::pair<int, std::optional<QString>>> answers) {
        // Captured by reference in the callback, so it has to outlive the whole export, including
        // the write on another thread.
        bool finished = false;
        // The exporter is a temporary that is gone after this statement, while its dialogs are
        // answered later. The pending steps must therefore not depend on the object itself.
        DiagnosticsExport{rig.model.dialogs, *model, *rig.updater, rig.login}.run([&] { finished = true; });
        for (auto& [button, path] : answers) {
            // Dialogs come strictly one after another. A failed ASSERT leaves only this helper,
            // and the calling test goes on.
            ASSERT_EQ(rig.model.dialogs.openCount(), 1u);
            rig.model.dialogs.answerNext(button, path);
            // The write reports back from its own thread.
            (void)QTest::qWaitFor([&] { return finished || rig.model.dialogs.openCount() > 0; }, 5000);
        }
        // Fails if the export still waits for a dialog that answers did not cover, so each test
        // has to list all of them.
        EXPECT_TRUE(finished);
    }

    // Requests pile up over several runs and stay listed after they are answered. An index past
    // the end throws.
    const RecordingDialogService::Request& request(std::size_t i) { return rig.model.dialogs.requests.at(i); }

    ShellRig rig;
    GraphModel* model = nullptr;
    QTemporaryDir folder;
};

TEST_F(DiagnosticsExportTest, CancellingEitherQuestionWritesNothing) {
    // The number is the index into the dialog's options: 0 is "Speichern" and 1 is "Abbrechen".
    run({{1, std::nullopt}});
    ASSERT_EQ(rig.model.dialogs.requests.size(), 1u);
    EXPECT_EQ(request(0).kind, Kind::ask);
    EXPECT_EQ(request(0).title, QStringLiteral("Diagnose speichern"));
    EXPECT_EQ(request(0).options, (QStringList{"Speichern", "Abbrechen"}));
    // The first question is accepted, then the file dialog is closed without a path, which counts
    // as cancelling. With the one request from the first run that makes three.
    run({{0, std::nullopt}, {0, std::nullopt}});
    ASSERT_EQ(rig.model.dialogs.requests.size(), 3u);
    EXPECT_EQ(request(2).kind, Kind::save);
    EXPECT_EQ(request(2).text, QStringLiteral("Velorin-Diagnose.txt"));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(DiagnosticsExportTest, TheReportIsWrittenAsItIsWhenTheFileIsChosen) {
    const QString path = folder.filePath(QStringLiteral("Velorin-Diagnose.txt"));
    QFile::remove(path);
    rig.model.dialogs.requests.clear();
    bool finished = false;
    DiagnosticsExport{rig.model.dialogs, *model, *rig.updater, rig.login}.run([&] { finished = true; });
    rig.model.dialogs.answerNext(0);
    // A change between the two questions is in the file.
    model->updateGraph([](ostrel::AudioGraph& g) {
        for (auto& [id, node] : g.nodes)
            if (node.name == "Kopfhörer") node.name = "Lautsprecher";
    });
    // The report is collected after this answer, so it must name the output "Lautsprecher", not
    // "Kopfhörer" as at the start of the export.
    rig.model.dialogs.answerNext(0, path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Velorin – Diagnose\n\n== System ==\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("- Annas Mikrofon → Lautsprecher | 0.0 dB | stumm: nein\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n")));
    EXPECT_EQ(rig.model.dialogs.openCount(), 0u) << "success says nothing";
}

TEST_F(DiagnosticsExportTest, TheReportAlwaysEndsInTxt) {
    // The ending is added, not swapped: "Bericht.log" becomes "Bericht.log.txt". A name that
    // already ends in .txt stays as it is.
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"Bericht", "Bericht.txt"}, {"Bericht.log", "Bericht.log.txt"}, {"Bericht.txt", "Bericht.txt"}};
    for (const auto& c : cases) {
        run({{0, std::nullopt}, {0, folder.filePath(QString::fromUtf8(c.typed))}});
        // The last request is the file dialog, because a successful write opens nothing after it.
        EXPECT_EQ(rig.model.dialogs.requests.back().extension, QStringLiteral("txt"));
        EXPECT_TRUE(QFile::exists(folder.filePath(QString::fromUtf8(c.written)))) << c.typed;
        // Where both names are equal, the typed file is the report itself and has to exist.
        if (QString::fromUtf8(c.typed) != QString::fromUtf8(c.written)) {
            EXPECT_FALSE(QFile::exists(folder.filePath(QString::fromUtf8(c.typed)))) << c.typed;
        }
    }
}

TEST_F(DiagnosticsExportTest, AFailedWriteIsShownAndLeavesNoFile) {
    // The folder "fehlt" is never created, so the file can't be opened for writing.
    const QString path = folder.filePath(QStringLiteral("fehlt/Velorin-Diagnose.txt"));
    // The third answer closes the alert that the failed write brings up.
    run({{0, std::nullopt}, {0, path}, {0, std::nullopt}});
    ASSERT_EQ(rig.model.dialogs.requests.size(), 3u);
    EXPECT_EQ(request(2).kind, Kind::alert);
    EXPECT_FALSE(request(2).text.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DiagnosticsExportTest, ReplacingAFileIsAllOrNothing) {
    const QString path = folder.filePath(QStringLiteral("alt.txt"));
    {
        // The scope closes the old file before it is replaced. Its text is longer than the new
        // one, so overwriting in place without truncating would leave a tail behind.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alter Bericht, der viel länger ist als der neue Inhalt");
    }
    // No value means success; a failure would return one.
    EXPECT_EQ(writeReportFile(path, QStringLiteral("neu\n")), std::nullopt);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("neu\n"));
}

TEST_F(DiagnosticsExportTest, CollectedSettingsAndStates) {
    // Passed in rather than read from the system, so the expected values hold on any machine.
    MachineFacts machine{QStringLiteral("Debian 12"), QStringLiteral("?"), QStringLiteral("x86_64"),
                         QStringLiteral("de-DE")};
    // A stored value that is no flag counts as on for the update checks.
    rig.settings().store().setValue(QStringLiteral("checkForUpdates"), QStringLiteral("vielleicht"));
    rig.settings().setFlag(AppSettings::Flag::allowFeedback, true);
    rig.login.current = LoginItemStatus::enabled;
    DiagnosticsInput in = collectDiagnostics(*model, *rig.updater, rig.login, machine);
    EXPECT_TRUE(in.checkForUpdates);
    EXPECT_TRUE(in.allowFeedback);
    EXPECT_FALSE(in.hideDockWhenClosed);
    EXPECT_EQ(in.launchAtLogin, QStringLiteral("an"));
    EXPECT_EQ(in.driverState, QStringLiteral("installiert, aktuell"));
    EXPECT_EQ(in.appVersion, QStringLiteral("1.0.0"));
    EXPECT_EQ(in.build, QStringLiteral("?"));
    EXPECT_FALSE(in.selfUpdate);
    EXPECT_EQ(in.engineReport, model->engineReport());
    // The two cards and the one cable come from the graph in SetUp().
    EXPECT_EQ(in.cards.size(), 2u);
    EXPECT_EQ(in.cables.size(), 1u);
    EXPECT_EQ(in.osVersion, QStringLiteral("Debian 12"));
    EXPECT_EQ(in.architecture, QStringLiteral("x86_64"));

    const struct {
        DriverInstaller::State state;
        const char* text;
    } states[] = {{DriverInstaller::State::notInstalled, "nicht installiert"},
                  {DriverInstaller::State::upToDate, "installiert, aktuell"},
                  {DriverInstaller::State::updateAvailable, "installiert, Update verfügbar"},
                  {DriverInstaller::State::bundleMissing, "in der App nicht enthalten"}};
    // Covers the mapping for states that the rig's own driver, which is up to date, does not
    // reach.
    for (const auto& row : states) EXPECT_EQ(driverStateReportText(row.state), QString::fromUtf8(row.text));
}

}  // namespace
}  // namespace velorin::test
