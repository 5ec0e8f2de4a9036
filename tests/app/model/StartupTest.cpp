// Start-up of the model: loading graph.json in its good and bad shapes, the
// clean-up of a loaded patch, the device list and the launch-time start.
#include <gtest/gtest.h>

#include <regex>

#include <QDir>
#include <QStandardPaths>
#include <QSignalSpy>

#include "app/model/DocumentFile.hpp"
#include "app/model/EngineReport.hpp"
#include "tests/app/model/FolderLock.hpp"
#include "tests/app/model/ModelRig.hpp"

using namespace velorin;
using namespace velorin::test;
using ostrel::NodeDirection;

namespace {

// Builds a ModelRig with a prepared document, device list or environment, lets make() construct
// the GraphModel, and checks what it loaded, reported and left on disk. Order matters: whatever a
// start should find has to be in place before make(), and results that come through the event
// loop, such as the device list and the dialogs, are read after run(). Files that cannot be read
// are followed through their rename beside graph.json and through the next save. The last test
// leaves start-up and counts the signals the model's setters send.
std::vector<std::filesystem::path> asideFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("graph.json.unreadable-")) found.push_back(entry.path());
    return found;
}

TEST(ModelStartup, WithoutADocumentStartsEmptyAndListsRealDevices) {
    ModelRig rig;
    // The two lists are the input and output channels. The third device is one of the program's
    // own channels, recognised by its uid, and must not show up among the real ones.
    rig.device("mic", "Mikrofon", {1}, {});
    rig.device("spk", "Lautsprecher", {}, {2});
    rig.device("cable-1234", "Eigener Kanal", {2}, {2});
    GraphModel& m = rig.make();
    rig.run(1s);

    EXPECT_TRUE(m.graph().nodes.empty());
    ASSERT_EQ(m.devices().size(), 2u);
    EXPECT_EQ(m.devices()[0].uid, "mic");
    EXPECT_EQ(m.devices()[1].uid, "spk");
    EXPECT_EQ(m.knownRealUIDs(), (std::set<std::string>{"mic", "spk"}));
    ASSERT_TRUE(m.lastSnapshot());
    // The baseline is the JSON of an empty document although no file exists, so an untouched start
    // does not count as a change.
    EXPECT_EQ(m.lastSnapshot()->toStdString(), ostrel::GraphDocument{}.jsonData());
    EXPECT_FALSE(std::filesystem::exists(rig.documentPath())) << "a start writes nothing";
    EXPECT_TRUE(rig.dialogs.requests.empty()) << "a first start is normal";
    EXPECT_EQ(m.engineReport(), EngineReport::stoppedText());
    EXPECT_EQ(m.zoom(), 1);
    EXPECT_EQ(m.viewport(), (ostrel::Size{1000, 640}));
}

// A document whose old device cards decoded as `both`, placed off the grid.
TEST(ModelStartup, LoadedDocumentIsMigratedSnappedAndSorted) {
    // The cables decide the direction of an old device card. With outgoing cables alone, source
    // becomes an input; with incoming ones alone, sink becomes an output; relay has both kinds and
    // lonely none, so they stay as they are.
    ModelRig rig;
    ostrel::GraphDocument doc;
    auto& g = doc.graph;
    const auto source = add(g, deviceCard("Quelle", NodeDirection::both, "mic"));
    const auto sink = add(g, deviceCard("Ziel", NodeDirection::both, "spk"));
    const auto relay = add(g, deviceCard("Beides", NodeDirection::both, "usb"));
    const auto lonely = add(g, deviceCard("Ohne", NodeDirection::both, "usb"));
    const auto mixer = add(g, processorCard("Mixer"));
    g.connections.insert(ostrel::Connection(source, relay));
    g.connections.insert(ostrel::Connection(relay, sink));
    g.connections.insert(ostrel::Connection(mixer, sink));
    // Chosen for the 20-point grid: 13 and 27 both go to 20, while 10, 30, -10 and -30 lie exactly
    // between two grid lines and go to 20, 40, -20 and -40. The mixer gets no position.
    doc.positions = {{source, {13, 27}}, {sink, {10, 30}}, {relay, {500, 500}}, {lonely, {-10, -30}}};
    ostrel::GraphSection section{ostrel::SectionID(), "Bereich", std::nullopt, std::nullopt};
    g.addSection(section);
    doc.sectionFrames = {{section.id, {{5, 5}, {100, 100}}}};
    rig.writeDocument(doc);
    // The bytes on disk before the model exists, kept to show that loading changes the state in
    // memory and not the file.
    const std::string original = rig.readFile();

    GraphModel& m = rig.make();
    const auto direction = [&](const ostrel::NodeID& id) { return m.graph().nodes.at(id).direction; };
    EXPECT_EQ(direction(source), NodeDirection::input);
    EXPECT_EQ(direction(sink), NodeDirection::output);
    EXPECT_EQ(direction(relay), NodeDirection::both) << "cables both ways";
    EXPECT_EQ(direction(lonely), NodeDirection::both) << "no cables";
    EXPECT_EQ(direction(mixer), NodeDirection::both) << "processors keep it";

    EXPECT_EQ(m.positions().at(source), (ostrel::Point{20, 20}));
    EXPECT_EQ(m.positions().at(sink), (ostrel::Point{20, 40})) << "halves go away from zero";
    EXPECT_EQ(m.positions().at(lonely), (ostrel::Point{-20, -40}));
    // The corner snaps from (5, 5) to (0, 0). The size grows from 100 by 100 to the smallest a
    // section may have.
    EXPECT_EQ(m.sectionFrames().at(section.id), (ostrel::Rect{{0, 0}, {240, 160}}));
    // Centre (120, 58) lies in the snapped frame; the others do not.
    EXPECT_EQ(m.graph().nodes.at(source).sectionID, section.id);
    EXPECT_EQ(m.graph().nodes.at(relay).sectionID, std::nullopt);

    EXPECT_NE(m.lastSnapshot()->toStdString(), original) << "the baseline holds the migrated, snapped state";
    EXPECT_EQ(rig.readFile(), original) << "loading writes nothing";
    EXPECT_TRUE(rig.dialogs.requests.empty());
}

// A card belongs to the smallest frame that holds its centre. Left and top edges count as inside,
// right and bottom edges as outside.
TEST(ModelStartup, SectionMembershipTakesTheSmallestFrameWithHalfOpenEdges) {
    ModelRig rig;
    GraphModel& m = rig.make();
    // With the grid on, a value such as 462 could be moved, and the centres would no longer lie
    // exactly on the edges.
    m.setSnapToGrid(false);
    ostrel::AudioGraph g;
    const ostrel::GraphSection outer{ostrel::SectionID(), "Außen", {}, {}};
    const ostrel::GraphSection inner{ostrel::SectionID(), "Innen", {}, {}};
    const ostrel::SectionID gone;
    g.addSection(outer);
    g.addSection(inner);
    const auto onLeft = add(g, processorCard("links"));
    const auto onRight = add(g, processorCard("rechts"));
    const auto nested = add(g, processorCard("innen"));
    const auto unplaced = add(g, processorCard("ohne Platz"));
    const auto inGone = add(g, processorCard("verwaist"));
    // Set by hand beforehand: without a position there is no centre to test, so the update has to
    // leave this value alone.
    g.updateNode(unplaced, [&](ostrel::AudioNode& n) { n.sectionID = inner.id; });
    ASSERT_TRUE(m.setGraph(g));
    // Card centres are the position plus (100, 38).
    m.setSectionFrames({{outer.id, {{0, 0}, {1000, 1000}}}, {inner.id, {{400, 400}, {300, 300}}}, {gone, {{2000, 0}, {500, 500}}}});
    m.setPositions({{onLeft, {300, 462}},     // centre x 400: the inner frame's left edge
                    {onRight, {600, 462}},    // centre x 700: its right edge, outside
                    {nested, {450, 450}},
                    {inGone, {2100, 100}}});  // only inside a frame whose section is gone
    m.updateSectionMembership();
    const auto sectionOf = [&](const ostrel::NodeID& id) { return m.graph().nodes.at(id).sectionID; };
    EXPECT_EQ(sectionOf(onLeft), inner.id);
    // The centre (700, 500) is on the right edge of the inner frame, which covers x from 400 up to
    // but not including 700, so the outer frame takes the card.
    EXPECT_EQ(sectionOf(onRight), outer.id);
    // The centre (550, 488) lies in both frames. The inner one wins with 300 by 300 against 1000
    // by 1000.
    EXPECT_EQ(sectionOf(nested), inner.id);
    EXPECT_EQ(sectionOf(unplaced), inner.id) << "a card without a position keeps its section";
    // The centre (2200, 138) lies in the third frame, but no section with that id is in the graph,
    // and a card must not point at one.
    EXPECT_EQ(sectionOf(inGone), std::nullopt);
}

// The file exists but cannot be used: it is kept aside with its bytes, the
// model starts empty, the user hears of it once, and saving later writes a
// new file beside the kept one.
struct UnreadableCase {
    // prepare puts the bad file in place before the model is made. compareBytes is false where
    // there are no bytes to compare, as with a folder, or where the file is very large.
    const char* name;
    std::function<void(ModelRig&)> prepare;
    bool compareBytes;
};
// Googletest finds this overload by its argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableDocument : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableDocument, IsKeptAsideAndNeverOverwritten) {
    ModelRig rig;
    GetParam().prepare(rig);
    // Read before make(), because afterwards the file is no longer under its old name.
    const std::string before = GetParam().compareBytes ? rig.readFile() : std::string();

    GraphModel& m = rig.make();
    EXPECT_TRUE(m.graph().nodes.empty());
    const auto aside = asideFiles(rig.dataDir());
    ASSERT_EQ(aside.size(), 1u);
    // regex_match() takes the whole name, so anything before or after the pattern fails: eight
    // digits, a dash and six digits.
    EXPECT_TRUE(std::regex_match(aside[0].filename().string(),
                                 std::regex(R"(graph\.json\.unreadable-\d{8}-\d{6})")));
    if (GetParam().compareBytes) {
        QFile kept(QString::fromStdString(aside[0].string()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll().toStdString(), before);
    }
    // The message is looked for after the event loop has run. It must name the kept file so that
    // the user can find it.
    rig.run(1s);
    ASSERT_EQ(rig.dialogs.requests.size(), 1u);
    EXPECT_TRUE(rig.dialogs.requests[0].text.contains(QString::fromStdString(aside[0].filename().string())));

    m.updateGraph([](ostrel::AudioGraph& g) { g.addNode(processorCard("Neu")); });
    m.save();
    EXPECT_EQ(m.saveProblem(), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_regular_file(rig.documentPath()));
    EXPECT_EQ(ostrel::GraphDocument::fromJSON(rig.readFile()).graph.nodes.size(), 1u);
    // The save has written graph.json anew without adding, renaming or removing a kept file.
    EXPECT_EQ(asideFiles(rig.dataDir()), aside);
    rig.run(1s);
    EXPECT_EQ(rig.dialogs.requests.size(), 1u) << "told once";
}

// The last argument turns a case into a part of the test name. Googletest accepts letters, digits
// and underscores there, so a new case needs a name without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Shapes, UnreadableDocument,
    ::testing::Values(
        UnreadableCase{"notJSON", [](ModelRig& r) { r.writeFile("{\"graph\": {\"nodes\": [tru"); }, true},
        UnreadableCase{"notADocument", [](ModelRig& r) { r.writeFile("{\"graph\": 17, \"positions\": []}"); }, true},
        UnreadableCase{"emptyFile", [](ModelRig& r) { r.writeFile(""); }, true},
        UnreadableCase{"directory",
                       [](ModelRig& r) { std::filesystem::create_directories(r.documentPath() / "inner"); }, false},
        UnreadableCase{"oversized",
                       [](ModelRig& r) {
                           r.writeFile("{}");
                           // Growing the file by resize_file() fills it with zero bytes. One byte
                           // above the limit is the smallest size that must be refused.
                           std::filesystem::resize_file(r.documentPath(), DocumentFile::kMaxBytes + 1);
                       },
                       false}),
    [](const auto& p) { return std::string(p.param.name); });

// The unreadable file cannot even be moved aside: no save replaces it
// until it can be.
TEST(ModelStartup, UnreadableDocumentThatCannotMoveIsNotOverwritten) {
    ModelRig rig;
    rig.writeFile("{\"graph\": nic");
    // The lock has to be in place before make(), since the attempt to move the file aside happens
    // while the model loads. A rename needs write access to the folder, not to the file.
    FolderLock lock(rig.dataDir());
    if (!lock.lock()) GTEST_SKIP() << "this file system cannot lock a folder";
    GraphModel& m = rig.make();
    EXPECT_TRUE(asideFiles(rig.dataDir()).empty());
    rig.run();
    ASSERT_EQ(rig.dialogs.requests.size(), 1u);
    // Gives the model something worth saving. The save must then report a problem instead of
    // writing over the broken file, whose bytes are checked after unlock().
    m.updateGraph([](ostrel::AudioGraph& g) { g.addNode(processorCard("Neu")); });
    m.save();
    EXPECT_TRUE(m.saveProblem());
    lock.unlock();
    EXPECT_EQ(rig.readFile(), "{\"graph\": nic");

    // The same save now succeeds in two steps: the old file is moved aside with its bytes, and
    // then the new document takes its name.
    m.save();
    EXPECT_EQ(m.saveProblem(), std::nullopt);
    const auto aside = asideFiles(rig.dataDir());
    ASSERT_EQ(aside.size(), 1u);
    QFile kept(QString::fromStdString(aside[0].string()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll().toStdString(), "{\"graph\": nic");
    EXPECT_EQ(ostrel::GraphDocument::fromJSON(rig.readFile()).graph.nodes.size(), 1u);
}

TEST(ModelStartup, DataDirectoryFromTheEnvironmentOnlyWhenAbsolute) {
    ModelRig rig;  // sets VELORIN_DATA_DIR
    // Worked out from Qt's own location and not written as a fixed path, so the test holds for any
    // user and platform.
    const QString fallback =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Velorin");
    struct Case {
        const char* value;
        QString expected;
    };
    const QString nested = QString::fromStdString((rig.scratch.path() / "a" / "b").string());
    // None of these values is an absolute path. The tilde is not expanded, as it is the shell that
    // does so, and it counts as a relative name here.
    const Case cases[] = {
        {"", fallback},
        {"relative/folder", fallback},
        {"~/Velorin", fallback},
    };
    for (const auto& c : cases) {
        qputenv("VELORIN_DATA_DIR", c.value);
        EXPECT_EQ(DocumentFile::dataDirectory(), c.expected) << c.value;
    }
    // No user data location at all: no guess under the root folder.
    const QByteArray home = qgetenv("HOME");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qunsetenv("HOME");
    qunsetenv("XDG_DATA_HOME");
    qputenv("VELORIN_DATA_DIR", "");
    EXPECT_EQ(DocumentFile::dataDirectory(), QString());
    qputenv("HOME", home);
    // A variable that was not set before is removed again and not left behind as an empty one.
    if (dataHome.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", dataHome);
    // The part /./c/.. cancels itself out, so the expected path is the plain nested folder.
    // Neither a nor b exists yet, which lets the last check show that asking for the document path
    // creates them.
    qputenv("VELORIN_DATA_DIR", (nested + "/./c/..").toUtf8());
    EXPECT_EQ(GraphModel::documentURL(), nested + "/graph.json");
    EXPECT_TRUE(QDir(nested).exists()) << "created on the way";
}

// The flag is set before make() so that the new model finds it. The report is read at three
// moments: stopped right after construction, starting after a short run, and ready after a second.
// Without the flag it stays stopped throughout.
TEST(ModelStartup, EngineWasRunningStartsTheEngineOnceAfterConstruction) {
    for (const bool wasRunning : {true, false}) {
        ModelRig rig;
        rig.settings->setFlag(AppSettings::Flag::engineWasRunning, wasRunning);
        GraphModel& m = rig.make();
        EXPECT_EQ(m.engineReport(), EngineReport::stoppedText()) << "never inside the constructor";
        rig.run();
        EXPECT_EQ(m.engineReport(), wasRunning ? EngineReport::startingText() : EngineReport::stoppedText());
        rig.run(1s);
        EXPECT_EQ(m.engineRunning(), wasRunning);
        EXPECT_EQ(m.engineReport(), wasRunning ? QString::fromUtf8("Bereit – keine aktiven Verbindungen")
                                               : EngineReport::stoppedText());
    }
}

// The spies are connected before the first setter runs, and most values are set twice. The counts
// show which setters compare with the old value and which send a signal regardless.
TEST(ModelObservation, SettersNotifyByTheirRule) {
    ModelRig rig;
    GraphModel& m = rig.make();
    QSignalSpy selection(&m, &GraphModel::selectionChanged);
    QSignalSpy pending(&m, &GraphModel::pendingChanged);
    QSignalSpy cable(&m, &GraphModel::selectedCableChanged);
    QSignalSpy graph(&m, &GraphModel::graphChanged);
    QSignalSpy positions(&m, &GraphModel::positionsChanged);
    QSignalSpy fit(&m, &GraphModel::fitTokenChanged);

    const ostrel::NodeID a;
    m.setSelection(a);
    m.setSelection(a);
    EXPECT_EQ(selection.count(), 1);

    m.setPending(PendingCable{a, {1, 2}, std::nullopt, 0, false});
    m.setPending(PendingCable{a, {1, 2}, std::nullopt, 0, false});
    EXPECT_EQ(pending.count(), 2) << "pending always notifies";

    // A cable is recognised by its ends and port. The second call changes volume and mute alone,
    // so no signal is sent, but the new values must still be stored.
    const ostrel::NodeID b;
    m.setSelectedCable(ostrel::Connection(a, b, 0, 0));
    m.setSelectedCable(ostrel::Connection(a, b, 0, -12, true));
    EXPECT_EQ(cable.count(), 1) << "same ends and port";
    EXPECT_EQ(m.selectedCable()->gainDB, -12) << "stored silently";

    m.setGraph(m.graph());
    m.setGraph(m.graph());
    EXPECT_EQ(graph.count(), 2) << "graph always notifies";

    m.setPositions({{a, {1, 1}}});
    m.setPositions({{a, {1, 1}}});
    EXPECT_EQ(positions.count(), 1);
    // The function changes nothing. The signal comes anyway, because the model does not compare
    // the positions before and after an edit in place.
    m.editPositions([](GraphModel::Positions&) {});
    EXPECT_EQ(positions.count(), 2) << "an in-place change always notifies";

    // The token starts at 0, so setting 0 is no change and stays silent.
    m.setFitToken(0);
    EXPECT_EQ(fit.count(), 0);
    m.setFitToken(1);
    EXPECT_EQ(fit.count(), 1);
}

}  // namespace
