// Setup export and import on the model: the round trip with fresh
// identities, add and replace, the replace as one undoable edit, and files
// from outside that point at the current patch, carry absurd numbers or
// are no setup at all.
#include <gtest/gtest.h>

#include <fstream>

#include "app/model/setup/SetupFile.hpp"
#include "tests/app/model/EditingRig.hpp"

using namespace velorin;
using namespace velorin::test;
using ostrel::AudioNode;
using ostrel::Connection;
using ostrel::NodeDirection;
using ostrel::NodeID;
using ostrel::Point;
using ostrel::Rect;
using S = ostrel::ProcessorSettings;
using Kind = RecordingDialogService::Request::Kind;

namespace {

// Drives a GraphModel through setup export and import and checks the patch, the undo steps and the
// dialogs that result. A test opens a patch through the rig, gets a setup file from the model's
// own export or from writeSetup(), and hands its path back to the model. On a canvas that already
// holds cards the import stops at a question, and the patch changes once answerNext() picks an
// option: 0 adds, 1 replaces, 2 cancels. Imported cards get new identities, so the tests look them
// up by name or count them.
QString u(const char* text) { return QString::fromUtf8(text); }

// Binary mode keeps the bytes as they lie on disk, without line-end translation. A file that
// cannot be opened gives an empty string and no error; the key-order check in the export test then
// fails, because npos is not less than npos.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A mic into a ducking card, a virtual channel on its second input with a
// muted, coloured cable at -12 dB, into speakers; two cards in a section.
struct Sample {
    ostrel::GraphDocument doc;
    NodeID mic, duck, channel, speakers;
    ostrel::SectionID section;
};
// Builds the patch from default-constructed ids, so two calls give documents with different
// identities. Tests that compare ids must therefore keep one Sample and not call this again.
Sample sample() {
    Sample s;
    auto& g = s.doc.graph;
    g.addSection({s.section, "Stimme", std::nullopt, 3});
    s.mic = add(g, deviceCard("Mikro", NodeDirection::input, "mic"));
    s.duck = add(g, processorCard("Vorrang", S::Ducking{}));
    s.channel = add(g, virtualCard("Musik", NodeDirection::input));
    s.speakers = add(g, deviceCard("Boxen", NodeDirection::output, "spk"));
    g.connect(s.mic, s.duck, 0, false);
    g.connect(s.channel, s.duck, 1, false);
    g.connect(s.duck, s.speakers, 0, false);
    // The cable is looked up by its two ends and its input port; port 1 is the second input.
    // Volume, mute and colour are set away from their defaults so that a loss on the way through
    // the file shows up.
    g.updateConnection(Connection(s.channel, s.duck, 1), [](Connection& c) {
        c.gainDB = -12;
        c.muted = true;
        c.colorIndex = 5;
    });
    s.doc.positions = {{s.mic, {40, 100}}, {s.duck, {300, 100}}, {s.channel, {40, 220}}, {s.speakers, {600, 160}}};
    // The frame spans x 20 to 540 and y 60 to 220. With a card's centre at its position plus (100,
    // 38), the mic (140, 138) and the ducking card (400, 138) lie inside, the channel (140, 258)
    // and the speakers (700, 198) outside. No card gets its section set here; moving a card or the
    // frame changes who belongs to it.
    s.doc.sectionFrames = {{s.section, Rect{{20, 60}, {520, 160}}}};
    // The speakers come before the mic on purpose: the export test checks that this order survives
    // the exchange of ids.
    s.doc.mixerLayouts = {{ostrel::UUID::random(), "Live", {s.speakers, s.mic}, true}};
    return s;
}

// Googletest builds a new fixture for each test, so the rig, its scratch folder and its recorded
// dialogs are not shared between tests.
class Setup : public ::testing::Test {
protected:
    std::filesystem::path file(const char* name) const { return rig.scratch.path() / name; }
    QString path(const char* name) const { return QString::fromStdString(file(name).string()); }
    // Encodes a document straight into a file, with no model in between. This is how a test gets a
    // setup that the editor itself would not produce.
    void writeSetup(const char* name, const ostrel::GraphDocument& doc) {
        SetupFile setup;
        setup.document = doc;
        writeText(file(name), encodeSetupFile(setup));
    }
    GraphModel& m() { return *rig.model; }
    // The model may move the whole patch and report the move in scrollShift(). Taking that delta
    // off again gives the coordinates the import chose, so a test can compare fixed numbers. An id
    // without a position makes at() throw.
    Point unshifted(const NodeID& id) {
        Point p = m().positions().at(id);
        if (m().scrollShift()) p = {p.x - m().scrollShift()->delta.width, p.y - m().scrollShift()->delta.height};
        return p;
    }
    EditingRig rig;
};

// The patch is exported by one model and imported by a second one that starts empty. Ids differ
// afterwards, so the comparison goes through names, attributes and positions.
TEST_F(Setup, ExportThenImportIntoAnEmptyCanvasGivesTheSamePatchUnderNewIdentities) {
    const Sample s = sample();
    rig.open(s.doc);
    ASSERT_TRUE(m().exportSetupTo(path("mein.velorin")));
    const std::string bytes = readAll(file("mein.velorin"));
    // Which mixer layout is active belongs to the running editor and stays out of the file; line
    // by line below, the imported layout arrives without being made the active one.
    EXPECT_EQ(bytes.find("\"activeMixerLayout\""), std::string::npos);
    EXPECT_LT(bytes.find("\"document\""), bytes.find("\"format\""));

    // The exporting model is destroyed before the document is removed and a new model opened. The
    // import has to meet an empty canvas, or it would ask first and the checks below would run
    // before any card arrived.
    rig.model.reset();
    rig.removeFile();
    rig.open();
    ASSERT_TRUE(m().importSetupFrom(path("mein.velorin")));
    EXPECT_TRUE(rig.dialogs.requests.empty()) << "an empty canvas is not asked";
    ASSERT_EQ(m().graph().nodes.size(), 4u);
    ASSERT_EQ(m().graph().sections.size(), 1u);
    for (const auto& [id, node] : m().graph().nodes) EXPECT_FALSE(s.doc.graph.nodes.count(id)) << node.name;
    EXPECT_FALSE(s.doc.graph.sections.count(m().graph().sections.begin()->first));

    // Names are unique within the sample, so they can serve as the bridge from the exported cards
    // to the new ids.
    std::map<std::string, NodeID> byName;
    for (const auto& [id, node] : m().graph().nodes) byName[node.name] = id;
    const auto cable = m().graph().findConnection(Connection(byName.at("Musik"), byName.at("Vorrang"), 1));
    ASSERT_TRUE(cable);
    EXPECT_TRUE(cable->sameAttributes(Connection(cable->from, cable->to, 1, -12, true, 5)))
        << "volume, mute state and colour arrive as exported";
    // The frame's top edge (60) is the import's top: it lands at 80.
    const Rect frame = m().sectionFrames().begin()->second;
    // The frame is corrected for the scroll shift in the same way as the cards in unshifted().
    // From 60 to 80 is a move of 20 down, so the mic goes from y 100 to 120 and the speakers from
    // 160 to 180, while x stays as exported.
    const double shiftY = m().scrollShift() ? m().scrollShift()->delta.height : 0;
    EXPECT_EQ(frame.origin.y - shiftY, 80);
    EXPECT_EQ(unshifted(byName.at("Mikro")), (Point{40, 120}));
    EXPECT_EQ(unshifted(byName.at("Boxen")), (Point{600, 180}));
    EXPECT_EQ(m().graph().nodes.at(byName.at("Mikro")).sectionID, m().graph().sections.begin()->first);
    ASSERT_EQ(m().mixerLayouts().size(), 1u);
    EXPECT_NE(m().mixerLayouts()[0].id, s.doc.mixerLayouts[0].id);
    // The layout lists the new ids in the exported order, speakers first.
    EXPECT_EQ(m().mixerLayouts()[0].nodeIDs, (std::vector<NodeID>{byName.at("Boxen"), byName.at("Mikro")}));
    EXPECT_FALSE(m().activeMixerLayout());
    ASSERT_TRUE(m().revealRequest());
    // Cards, cables, section and layout arrive together as a single undo step.
    EXPECT_EQ(rig.steps(), 1u);
}

// Covers the question and two of its answers. The first import finds an empty canvas and goes
// through at once; the second and third find cards and have to wait.
TEST_F(Setup, AddingTwiceAsksAndPutsTheSecondCopyBelowTheFirst) {
    const Sample s = sample();
    writeSetup("s.velorin", s.doc);
    rig.open();
    m().importSetupFrom(path("s.velorin"));
    const double firstBottom = m().contentBottom();
    // True here means that the file was accepted as a setup, not that it has been added: the
    // question is still open and the card count below is still 4.
    ASSERT_TRUE(m().importSetupFrom(path("s.velorin")));
    ASSERT_EQ(rig.dialogs.requests.size(), 1u);
    const auto& question = rig.dialogs.requests[0];
    EXPECT_EQ(question.kind, Kind::ask);
    EXPECT_EQ(question.title, u("Setup importieren"));
    EXPECT_EQ(question.text, u("Das Setup enthält 4 Karten. Zum aktuellen Setup hinzufügen oder es ersetzen?\n\n"
                               "Geräte, die es auf diesem System nicht gibt, bleiben leer und lassen sich im "
                               "Inspektor neu zuweisen."));
    EXPECT_EQ(question.options, (QStringList{u("Hinzufügen"), u("Ersetzen"), u("Abbrechen")}));
    EXPECT_EQ(m().graph().nodes.size(), 4u) << "nothing happens before the answer";
    rig.dialogs.answerNext(0);
    EXPECT_EQ(m().graph().nodes.size(), 8u);
    double top = 1e9;
    // Both copies hold a card named Mikro. The height test skips the first copy's, which lies more
    // than a card height (76) above the old bottom edge, and keeps the second's.
    for (const auto& [id, node] : m().graph().nodes)
        if (node.name == "Mikro" && m().positions().at(id).y > firstBottom - 76) top = m().positions().at(id).y;
    EXPECT_GE(top, firstBottom + 60) << "the second copy starts below the first";

    // A third import asks again, and option 2 must leave the 8 cards alone.
    ASSERT_TRUE(m().importSetupFrom(path("s.velorin")));
    rig.dialogs.answerNext(2);
    EXPECT_EQ(m().graph().nodes.size(), 8u) << "Abbrechen changes nothing";
}

// A large patch makes the difference plain between one edit and one edit per card. It also holds
// what a replace has to clear away: virtual channels known to the driver, a frame, a layout and
// three kinds of selection.
TEST_F(Setup, ReplaceOfA150CardPatchIsOneEditThatOneUndoTakesBack) {
    ostrel::AudioGraph g;
    std::map<NodeID, Point> positions;
    std::vector<NodeID> channels;
    NodeID previous;
    for (int i = 0; i < 150; ++i) {
        // Cards 0, 10, 20 and so on are virtual channels, 15 in all. The card after a channel
        // starts a new chain without a cable, and the next eight are chained to their predecessor,
        // which gives 8 cables in each of the 15 rows.
        const AudioNode card = i % 10 == 0 ? virtualCard("Kanal " + std::to_string(i), NodeDirection::input)
                                           : processorCard("Karte " + std::to_string(i), S::Gain{});
        add(g, card);
        if (card.kind == ostrel::NodeKind::virtualChannel) channels.push_back(card.id);
        else if (i % 10 != 1) g.connect(previous, card.id, 0, false);
        previous = card.id;
        // Ten columns and fifteen rows: card 23 sits in column 3, row 2, at (1160, 520).
        positions[card.id] = {500.0 + 220 * (i % 10), 320.0 + 100 * (i / 10)};
    }
    ostrel::GraphDocument old = documentWith(g, positions);
    old.sectionFrames[ostrel::SectionID()] = {{500, 320}, {400, 300}};
    old.mixerLayouts.push_back({ostrel::UUID::random(), "Alt", {channels[0]}, false});
    rig.open(old);
    const auto section = m().sectionFrames().begin()->first;
    // A card, a section and a cable are selected so that the checks after the replace can show
    // that no selection points at something deleted.
    m().selectNode(channels[1]);
    m().setSelectedSection(section);
    m().setSelectedCable(*m().graph().connections.begin());
    // Taken after the selections and before the import, so that the comparison after undo() covers
    // the replace and nothing else.
    const auto bytes = m().snapshot();
    const std::size_t steps = rig.steps();

    writeSetup("s.velorin", sample().doc);
    ASSERT_TRUE(m().importSetupFrom(path("s.velorin")));
    rig.dialogs.answerNext(1);
    EXPECT_EQ(m().graph().nodes.size(), 4u);
    EXPECT_EQ(m().graph().sections.size(), 1u);
    EXPECT_EQ(m().mixerLayouts().size(), 1u);
    EXPECT_EQ(rig.steps(), steps + 1) << "one undo step, not one per deleted card";
    EXPECT_FALSE(m().selection());
    EXPECT_FALSE(m().selectedSection());
    EXPECT_FALSE(m().selectedCable());
    std::size_t removes = 0;
    // The comparison adds 1 for a remove command and 0 for another one. The expected sum is 15,
    // one for each old channel.
    for (const auto& [action, uid] : rig.driverCommands()) removes += action == "remove";
    EXPECT_EQ(removes, channels.size()) << "the old virtual channels leave the driver";

    m().undo();
    EXPECT_EQ(m().snapshot(), bytes) << "one undo gives the old patch back, byte for byte";
}

// ---- files from outside

TEST_F(Setup, ReferencesIntoTheCurrentPatchAreDroppedAndNumbersHeldToTheEditors) {
    // The current patch has two cards, a cable between them and a section. Their ids are used
    // again in the crafted file below, as if it came from somebody who knows this patch.
    ostrel::AudioGraph g;
    const ostrel::GraphSection mine{ostrel::SectionID(), "Meins", std::nullopt, std::nullopt};
    g.addSection(mine);
    const auto kept = add(g, processorCard("Bleibt"));
    const auto other = add(g, processorCard("Auch"));
    g.connect(kept, other, 0, false);
    auto current = documentWith(g, {{kept, {600, 400}}, {other, {900, 400}}});
    current.sectionFrames[mine.id] = {{560, 360}, {300, 160}};
    rig.open(current);
    const auto before = m().snapshot();
    // These are copies, not references, so they keep the old values while the import changes the
    // model.
    const auto own = m().graph();
    const auto ownPositions = m().positions();
    const auto ownFrames = m().sectionFrames();

    ostrel::GraphDocument crafted;
    AudioNode loud = processorCard("Laut", S::Gain{200});
    loud.gainDB = 200;
    loud.sectionID = mine.id;
    crafted.graph.addNode(loud);
    // The cables go straight into the connection set because one end of each is a card that the
    // crafted graph does not contain.
    crafted.graph.connections.insert(Connection(kept, loud.id, 0, 200));
    crafted.graph.connections.insert(Connection(loud.id, other, 0));
    // The position for kept, the frame for mine.id and the layout entry for kept all aim at things
    // of the current patch. Taken over as they stand, they would move its card, shrink its frame
    // to 5 by 5 and put its card into a foreign layout.
    crafted.positions = {{loud.id, {1e300, 1e300}}, {kept, {0, 0}}};
    crafted.sectionFrames = {{mine.id, {{0, 0}, {5, 5}}}};
    crafted.mixerLayouts = {{ostrel::UUID::random(), "X", {kept, loud.id}, false}};
    writeSetup("crafted.velorin", crafted);
    ASSERT_TRUE(m().importSetupFrom(path("crafted.velorin")));
    rig.dialogs.answerNext(0);

    EXPECT_EQ(m().graph().nodes.size(), 3u);
    // Whole nodes are compared, so a changed name, gain or section of an existing card fails here
    // as well.
    for (const auto& [id, node] : own.nodes) EXPECT_EQ(m().graph().nodes.at(id), node) << node.name;
    EXPECT_EQ(m().graph().sections, own.sections);
    for (const auto& [id, p] : ownPositions) EXPECT_EQ(m().positions().at(id), p);
    EXPECT_EQ(m().sectionFrames().at(mine.id), ownFrames.at(mine.id));
    EXPECT_EQ(m().graph().connections.size(), 1u) << "no cable reaches into the current patch";
    const AudioNode* imported = nullptr;
    for (const auto& [id, node] : m().graph().nodes)
        if (node.name == "Laut") imported = &node;
    ASSERT_TRUE(imported);
    EXPECT_FALSE(imported->sectionID) << "not in a section of the current patch";
    EXPECT_EQ(imported->gainDB, 10) << "held to the fader's range";
    EXPECT_LE(imported->processor->get<S::Gain>()->db, 24);
    const Point at = m().positions().at(imported->id);
    EXPECT_LE(at.x, 1e6);
    // The y bound has 1000 to spare, since added cards are also moved down below the existing
    // patch after their numbers are limited.
    EXPECT_LE(at.y, 1e6 + 1e3);
    // The layout itself is kept; the foreign id is dropped from it and the imported card stays
    // under its new id.
    EXPECT_EQ(m().mixerLayouts().back().nodeIDs, std::vector<NodeID>{imported->id});
    EXPECT_NE(m().snapshot(), before);
}

// Each case writes one bad file and expects false, a single alert with the matching text and an
// unchanged snapshot.
TEST_F(Setup, FilesThatAreNoSetupAreRefusedWithoutTouchingThePatch) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> write;
        const char* alert;
    };
    const std::vector<Case> cases{
        {"hundredMiB",
         [](const std::filesystem::path& p) {
             std::ofstream out(p, std::ios::binary);
             // Seeking to 100 MiB and writing one byte gives a file of 104857601 bytes without
             // producing its content, which is well above the 32 MiB in the alert.
             out.seekp(100LL << 20);
             out.put('}');
         },
         "Die Datei ist größer als 32 MiB."},
        {"versionTwo",
         [](const std::filesystem::path& p) {
             // The document part is complete and empty, so the version number is what gets this
             // file refused.
             writeText(p, R"({"document": {"graph": {"nodes": [], "connections": [], "sections": [], "muteSwitches": []},
                          "positions": []}, "format": "velorin-setup", "version": 2})");
         },
         "Die Datei ist kein Velorin-Setup."},
        {"noVersion", [](const std::filesystem::path& p) { writeText(p, R"({"document": {}, "format": "velorin-setup"})"); },
         "Die Datei ist kein Velorin-Setup."},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); },
         "Das ist keine gewöhnliche Datei."},
    };
    const Sample s = sample();
    rig.open(s.doc);
    const auto before = m().snapshot();
    for (const Case& c : cases) {
        const auto p = rig.scratch.path() / c.name;
        c.write(p);
        // Cleared before each import, so that requests[0] is the alert of this case and not one
        // left by the case before.
        rig.dialogs.requests.clear();
        EXPECT_FALSE(m().importSetupFrom(QString::fromStdString(p.string()))) << c.name;
        ASSERT_EQ(rig.dialogs.requests.size(), 1u) << c.name;
        EXPECT_EQ(rig.dialogs.requests[0].kind, Kind::alert) << c.name;
        EXPECT_EQ(rig.dialogs.requests[0].text, u(c.alert)) << c.name;
        EXPECT_EQ(m().snapshot(), before) << c.name;
    }
}

// Both panels are opened before either is answered: the calls return at once and the result comes
// later through the dialog service.
TEST_F(Setup, PanelsAndAFailedExport) {
    rig.open(sample().doc);
    m().exportSetup();
    m().importSetup();
    ASSERT_EQ(rig.dialogs.requests.size(), 2u);
    EXPECT_EQ(rig.dialogs.requests[0].kind, Kind::save);
    EXPECT_EQ(rig.dialogs.requests[0].text, u("Mein Setup.velorin"));
    EXPECT_EQ(rig.dialogs.requests[1].kind, Kind::open);
    EXPECT_EQ(rig.dialogs.requests[1].options,
              (QStringList{u("Velorin-Setup (*.velorin)"), u("JSON (*.json)")}));
    const auto before = m().snapshot();
    // An answer without a path stands for a closed panel.
    rig.dialogs.answerNext(0, std::nullopt);
    rig.dialogs.answerNext(0, std::nullopt);
    EXPECT_EQ(m().snapshot(), before) << "cancelled panels change nothing";

    // The folders in this path do not exist in the scratch folder, so the export cannot open its
    // file. It returns false and tells the user.
    EXPECT_FALSE(m().exportSetupTo(path("kein/ordner/da.velorin")));
    ASSERT_EQ(rig.dialogs.requests.size(), 3u);
    EXPECT_EQ(rig.dialogs.requests[2].kind, Kind::alert);
    EXPECT_FALSE(rig.dialogs.requests[2].text.isEmpty());
}

// Calls applySetup() directly, past the file reader. The second argument is false to add and true
// to replace.
TEST_F(Setup, ApplyHoldsWhateverDocumentItIsHanded) {
    const Sample s = sample();
    rig.open(s.doc);
    const auto own = m().graph().nodes;
    // The patch's own document once more, without fresh identities and
    // with a gain no fader can make.
    ostrel::GraphDocument again = s.doc;
    // The ids stay those of the open patch. If the model did not hand out new ones itself, the
    // four cards would land on the existing four and the count would stay at 4.
    again.graph.updateNode(s.mic, [](AudioNode& n) { n.gainDB = 200; });
    m().applySetup(again, false);
    EXPECT_EQ(m().graph().nodes.size(), 8u) << "added beside the patch, not over it";
    for (const auto& [id, node] : own) EXPECT_EQ(m().graph().nodes.at(id), node) << node.name;
    for (const auto& [id, node] : m().graph().nodes) EXPECT_LE(node.gainDB, 10) << node.name;
}

// The document is opened as the model's own file here, not imported, and has to be held to the
// same limits.
TEST_F(Setup, LoadedGraphJsonPassesTheSameChecks) {
    ostrel::GraphDocument doc;
    // The name ends in a control character, which is dropped. The other bad values are a gain of
    // 200, a bundle id that is a path, an x of 1e300 and a position for a card that does not
    // exist.
    AudioNode card = processorCard("Laut\x01", S::Gain{});
    card.gainDB = 200;
    card.boundAppBundleID = "../../etc/passwd";
    doc.graph.addNode(card);
    doc.positions = {{card.id, {1e300, 5}}, {NodeID(), {1, 1}}};
    rig.open(doc);
    const AudioNode& loaded = m().graph().nodes.at(card.id);
    EXPECT_EQ(loaded.name, "Laut");
    EXPECT_EQ(loaded.gainDB, 10);
    EXPECT_FALSE(loaded.boundAppBundleID);
    EXPECT_EQ(m().positions().size(), 1u);
    EXPECT_LE(m().positions().at(card.id).x, 1e6);
}

}  // namespace

namespace {

// The extension is appended and does not replace another one, so Studio.json becomes
// Studio.json.velorin. A name that already ends in it is kept, whatever its case.
TEST_F(Setup, ExportAlwaysWritesASetupFileByItsName) {
    rig.open(sample().doc);
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"Studio", "Studio.velorin"},
                 {"Studio.json", "Studio.json.velorin"},
                 {"Mein.Setup", "Mein.Setup.velorin"},
                 {"Live.velorin", "Live.velorin"},
                 {"Probe.VELORIN", "Probe.VELORIN"}};
    for (const auto& c : cases) {
        m().exportSetup();
        // One open panel per pass shows that the previous one was answered; requests keeps the
        // answered ones, which is why the checks below read back().
        ASSERT_EQ(rig.dialogs.openCount(), 1u);
        EXPECT_EQ(rig.dialogs.requests.back().kind, Kind::save);
        EXPECT_EQ(rig.dialogs.requests.back().extension, u("velorin"));
        rig.dialogs.answerNext(0, path(c.typed));
        EXPECT_TRUE(std::filesystem::is_regular_file(file(c.written))) << c.typed;
        // Where the name was changed, no second file may exist under the typed one.
        if (std::string(c.typed) != c.written) {
            EXPECT_FALSE(std::filesystem::exists(file(c.typed))) << c.typed;
        }
    }
}

// The value is checked after both ways into the model. The 2 in the list is the counterpart from
// inside the valid range.
TEST_F(Setup, AMonoToStereoModeOutsideTheSidesStaysAutomaticOnLoadAndImport) {
    // 1 and 2 pick a side; any other value means automatic and is kept.
    for (const std::int64_t mode : {3, 0, 2, -1, 7}) {
        ostrel::GraphDocument doc;
        const AudioNode card = processorCard("Mono", S::MonoToStereo{mode});
        doc.graph.addNode(card);
        doc.positions = {{card.id, {100, 100}}};
        // The model from the previous pass goes before the next document is opened, so a pass
        // starts with one card and has two after the import.
        rig.model.reset();
        rig.open(doc);
        EXPECT_EQ(m().graph().nodes.at(card.id).processor, S(S::MonoToStereo{mode})) << "loaded, mode " << mode;

        writeSetup("mono.velorin", doc);
        ASSERT_TRUE(m().importSetupFrom(path("mono.velorin")));
        rig.dialogs.answerNext(0);
        ASSERT_EQ(m().graph().nodes.size(), 2u);
        for (const auto& [id, node] : m().graph().nodes)
            EXPECT_EQ(node.processor, S(S::MonoToStereo{mode})) << "imported, mode " << mode;
    }
}

}  // namespace
// An imported cable passes the check a drawn one passes: with feedback
// refused, the cables that close a loop stay out and the user hears how
// many; with feedback allowed they all come in.
TEST_F(Setup, ImportedCablesFollowTheFeedbackSetting) {
    ostrel::GraphDocument doc;
    const NodeID a = add(doc.graph, processorCard("Hall"));
    const NodeID b = add(doc.graph, processorCard("Echo"));
    const NodeID self = add(doc.graph, processorCard("Selbst"));
    // The last argument of connect() lets a cable close a loop, which is needed to build this
    // file. The loops are a to b and back, and self into itself.
    doc.graph.connect(a, b, 0, true);
    doc.graph.connect(b, a, 0, true);
    doc.graph.connect(self, self, 0, true);
    doc.positions = {{a, {0, 0}}, {b, {300, 0}}, {self, {0, 200}}};
    writeSetup("schleife.velorin", doc);
    rig.open({});
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        // Replacing with an empty document clears what the previous pass imported. The requests
        // are cleared after it, so that the text read below comes from this import.
        m().applySetup({}, true);  // an empty canvas: no question
        rig.dialogs.requests.clear();
        rig.settings->setFlag(AppSettings::Flag::allowFeedback, allowed);
        ASSERT_TRUE(m().importSetupFrom(path("schleife.velorin")));
        EXPECT_EQ(m().graph().nodes.size(), 3u);
        // With feedback refused, the first cable between a and b closes no loop and comes in. The
        // second one does, and so does the cable from self to itself, which makes the 2 in the
        // message.
        EXPECT_EQ(m().graph().connections.size(), allowed ? 3u : 1u);
        const std::optional<QString> told =
            rig.dialogs.requests.empty() ? std::nullopt : std::optional<QString>(rig.dialogs.requests.back().text);
        if (allowed) {
            // A message about something else is allowed. The text after the check is evaluated on
            // failure alone, and then told holds a value.
            EXPECT_TRUE(!told || !told->contains(u("Rückkopplung"))) << told->toStdString();
        } else {
            ASSERT_TRUE(told);
            EXPECT_TRUE(told->startsWith(u("2 Kabel des Setups wurden nicht übernommen"))) << told->toStdString();
        }
    }
}
