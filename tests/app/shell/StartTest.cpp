// The installed program, started as a user starts it: installed with
// `cmake --install` into a scratch prefix and run on a virtual X display
// with a scratch data folder, settings folder and runtime folder.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tests/app/model/FolderLock.hpp"
#include "tests/app/shell/DesktopExecParser.hpp"

namespace {

constexpr char kTitle[] = "Velorin";

class StartTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A prefix the entry's quoting has to carry: a space, a dollar sign
        // and a percent sign.
        prefix_ = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/Velorin Prefix $HOME 100%-XXXXXX"));
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(VELORIN_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(VELORIN_BUILD_DIR), QStringLiteral("--prefix"),
                       prefix_->path()});
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    }
    static void TearDownTestSuite() {
        delete prefix_;
        prefix_ = nullptr;
    }

    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "the test runs on a virtual display";
        QDir(scratch.path()).mkpath(QStringLiteral("data"));
        QDir(scratch.path()).mkpath(QStringLiteral("config"));
        QDir(scratch.path()).mkpath(QStringLiteral("plugins"));
        QDir(scratch.path()).mkpath(QStringLiteral("runtime"));
        // No update check goes out from a test: the user's own switch is off.
        QDir(scratch.path()).mkpath(QStringLiteral("config/Velorin"));
        QFile settings(scratch.filePath(QStringLiteral("config/Velorin/Velorin.conf")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\ncheckForUpdates=false\n");
        settings.close();
        QFile::setPermissions(scratch.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override {
        for (QProcess* process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
            delete process;
        }
    }

    static QString program() { return prefix_->filePath(QStringLiteral("bin/velorin")); }

    // `adjust` changes the environment; with it the program's stderr is
    // kept for the test to read instead of being passed on.
    QProcess* start(const QStringList& arguments = {},
                    const std::function<void(QProcessEnvironment&)>& adjust = {}) {
        auto* process = new QProcess;
        processes << process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
        env.insert(QStringLiteral("VELORIN_DATA_DIR"), scratch.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("VELORIN_HAL_PLUGIN_DIR"), scratch.filePath(QStringLiteral("plugins")));
        if (adjust) adjust(env);
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(adjust ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
        process->start(program(), arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    static int probe(const QStringList& arguments) {
        return QProcess::execute(QStringLiteral(VELORIN_X_PROBE), arguments);
    }
    static bool windowShown() { return probe({QStringLiteral("viewable"), QString::fromLatin1(kTitle)}) == 0; }
    static bool waitForWindow(bool shown, int ms = 15000) {
        return QTest::qWaitFor([&] { return windowShown() == shown; }, ms);
    }

    QJsonObject document() const {
        QFile file(scratch.filePath(QStringLiteral("data/graph.json")));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    static int exitOf(QProcess* process, int ms = 15000) {
        if (!process->waitForFinished(ms)) return -1;
        return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -2;
    }

    static QTemporaryDir* prefix_;
    QTemporaryDir scratch;
    QList<QProcess*> processes;
};

QTemporaryDir* StartTest::prefix_ = nullptr;

TEST_F(StartTest, TheInstallPutsTheProgramItsEntryIconAndDriverInPlace) {
    EXPECT_TRUE(QFileInfo(program()).isExecutable());
    QFile entry(prefix_->filePath(QStringLiteral("share/applications/velorin.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\nCategories=AudioVideo;Audio;Mixer;\n")));
    // Exec names the installed program and nothing else, read back by the format's rules.
    EXPECT_EQ(testing_desktop::execArguments(text), std::optional<QStringList>(QStringList{program()}))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=velorin\n")));
    EXPECT_TRUE(QFile::exists(prefix_->filePath(QStringLiteral("share/icons/hicolor/scalable/apps/velorin.svg"))));
    EXPECT_TRUE(QFile::exists(prefix_->filePath(QStringLiteral("share/velorin/Velorin.driver/Contents/Info.plist"))));
}

TEST_F(StartTest, TheWindowAppearsASecondStartHandsOverAndAnEditSurvivesSigterm) {
    QProcess* first = start();
    ASSERT_TRUE(waitForWindow(true)) << "no window";

    // A second start finds the first, asks it for its window and leaves.
    QProcess* second = start();
    EXPECT_EQ(exitOf(second), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(windowShown());

    // A click on the palette's first entry adds a card; the quit comes at once.
    ASSERT_EQ(probe({QStringLiteral("click"), QString::fromLatin1(kTitle), QStringLiteral("110"),
                     QStringLiteral("190")}),
              0);
    const auto nodes = [this] {
        return document().value(QStringLiteral("graph")).toObject().value(QStringLiteral("nodes")).toArray();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !nodes().isEmpty(); }, 5000)) << "the click made no edit";
    ::kill(static_cast<pid_t>(first->processId()), SIGTERM);
    EXPECT_EQ(exitOf(first), 0);
    // One card: its id and the card itself.
    EXPECT_EQ(nodes().size(), 2) << QJsonDocument(document()).toJson().toStdString();

    // The lock went with the first: the next start is a first start again.
    QProcess* again = start();
    ASSERT_TRUE(waitForWindow(true));
    again->terminate();
    EXPECT_EQ(exitOf(again), 0);
}

TEST_F(StartTest, AnAutostartShowsNoWindowButAnswersASecondStart) {
    QProcess* quiet = start({QStringLiteral("--autostart")});
    // Long enough for a window to have come.
    QTest::qWait(2500);
    EXPECT_EQ(quiet->state(), QProcess::Running);
    EXPECT_FALSE(windowShown());
    QProcess* second = start();
    EXPECT_EQ(exitOf(second), 0);
    EXPECT_TRUE(waitForWindow(true)) << "the second start did not bring the window";
    quiet->terminate();
    EXPECT_EQ(exitOf(quiet), 0);
}

// Every start that cannot run shows why in a box on the screen, says it on
// stderr and ends with 1 once the box is closed.
TEST_F(StartTest, ARefusedStartSaysWhyOnScreenAndOnStderr) {
    const QString data = scratch.filePath(QStringLiteral("data"));
    const QString file = scratch.filePath(QStringLiteral("a-file"));
    QFile(file).open(QIODevice::WriteOnly);
    velorin::test::FolderLock readOnly(data.toStdString());
    QLockFile held(data + QStringLiteral("/velorin.lock"));  // a live holder that never answers
    struct Case {
        const char* name;
        std::function<bool()> arrange;  // false: cannot be arranged here
        std::function<void(QProcessEnvironment&)> adjust;
        const char* reason;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"data folder is a file", [] { return true; },
         [&](QProcessEnvironment& env) { env.insert(QStringLiteral("VELORIN_DATA_DIR"), file); },
         "ist kein Ordner, sondern eine Datei", [] {}},
        {"no home", [] { return true; },
         [](QProcessEnvironment& env) {
             for (const char* name : {"VELORIN_DATA_DIR", "HOME", "XDG_DATA_HOME"}) env.remove(QString::fromLatin1(name));
         },
         "Weder HOME noch XDG_DATA_HOME", [] {}},
        {"read-only data folder", [&] { return readOnly.lock(); }, [](QProcessEnvironment&) {},
         "lässt sich nicht schreiben", [&] { readOnly.unlock(); }},
        {"first start does not answer", [&] { return held.tryLock(0); }, [](QProcessEnvironment&) {},
         "läuft bereits, antwortet aber nicht", [&] { held.unlock(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.arrange()) {
            std::printf("skipped: %s cannot be arranged here\n", c.name);
            continue;
        }
        QProcess* refused = start({}, c.adjust);
        const bool shown = QTest::qWaitFor(
            [] { return probe({QStringLiteral("viewable"), QStringLiteral("Velorin kann nicht starten")}) == 0; }, 20000);
        EXPECT_TRUE(shown) << "no box on the screen";
        EXPECT_EQ(refused->state(), QProcess::Running) << "the box waits for the user";
        if (shown) probe({QStringLiteral("return"), QStringLiteral("Velorin kann nicht starten")});
        EXPECT_EQ(exitOf(refused), 1);
        const QString errors = QString::fromUtf8(refused->readAllStandardError());
        EXPECT_TRUE(errors.contains(QString::fromUtf8(c.reason))) << errors.toStdString();
        c.undo();
    }
}

}  // namespace
