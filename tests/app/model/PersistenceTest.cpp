// Saving graph.json, the debounced save, undo and redo through the undo
// stack, and what the model does when the file cannot be written.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>
#include <QUndoStack>

#include "app/model/gui/UndoStackRegistrar.hpp"
#include "tests/app/model/FolderLock.hpp"
#include "tests/app/model/ModelRig.hpp"

using namespace velorin;
using namespace velorin::test;
using ostrel::NodeDirection;

namespace {

// A running model with an undo stack attached. The registrar joins after make(), so the stack is
// empty when a test begins, and a save that changes the document adds a step.
class Persistence : public ::testing::Test {
protected:
    void SetUp() override {
        model = &rig.make();
        model->attachUndoRegistrar(&undo);
    }

    // A structural edit: change, then save at once.
    ostrel::NodeID addCard(const ostrel::AudioNode& card, ostrel::Point at = {0, 0}) {
        // Card and position are two edits but share one save, so they form one undo step and
        // vanish or return together.
        model->updateGraph([&](ostrel::AudioGraph& g) { g.addNode(card); });
        model->editPositions([&](GraphModel::Positions& p) { p[card.id] = at; });
        model->save();
        return card.id;
    }
    void setGain(const ostrel::NodeID& id, double db) {
        // Changes the graph in memory only. The caller decides whether to follow with save() or
        // scheduleSave().
        model->updateGraph([&](ostrel::AudioGraph& g) { g.updateNode(id, [&](ostrel::AudioNode& n) { n.gainDB = db; }); });
    }
    // at() throws when the card is gone, so tests that doubt this check nodes.count() first.
    double gainOf(const ostrel::NodeID& id) const { return model->graph().nodes.at(id).gainDB; }

    ModelRig rig;
    GraphModel* model = nullptr;
    UndoStackRegistrar undo;
};

TEST_F(Persistence, SliderEditsEveryTenthSecondForTwoSecondsWriteOnceAt2400ms) {
    const auto card = addCard(processorCard("Pegel"));
    const int stepsBefore = undo.stack()->count();
    std::string last = rig.readFile();
    std::vector<long long> writes;
    // 301 rounds cover 3 s, which leaves 600 ms after the expected write for an unwanted second
    // one to show.
    for (int tick = 0; tick <= 300; ++tick) {  // 10 ms steps
        // 21 edits, at 0, 100 and so on up to 2000 ms. Each scheduleSave() starts the wait again,
        // so the write comes 400 ms after the last one, at 2400.
        if (tick % 10 == 0 && tick <= 200) {
            setGain(card, -tick / 10.0);
            model->scheduleSave();
        }
        const std::string now = rig.readFile();
        // A write is noticed by changed bytes. The file is read before the clock moves on, so
        // `tick * 10` is the virtual time at which the new content was first there.
        if (now != last) writes.push_back(tick * 10);
        last = now;
        rig.run(10ms);
    }
    EXPECT_EQ(writes, std::vector<long long>{2400});
    // The last edit is at tick 200: -200 / 10.0 = -20 dB.
    EXPECT_EQ(ostrel::GraphDocument::fromJSON(last).graph.nodes.at(card).gainDB, -20);
    EXPECT_EQ(undo.stack()->count(), stepsBefore + 1) << "one drag, one step";
}

TEST_F(Persistence, UndoAndRedoOfStructuralEditsRestoreTheSameBytes) {
    // The file after each step: [0] one card, [1] both cards, [2] with the cable, [3] with the
    // input card deleted. Two undos lead from [3] to [1], and two redos back to [3].
    std::vector<std::string> files;
    const auto in = addCard(deviceCard("Mikro", NodeDirection::input, "mic"), {0, 0});
    files.push_back(rig.readFile());
    const auto out = addCard(deviceCard("Boxen", NodeDirection::output, "spk"), {400, 0});
    files.push_back(rig.readFile());
    model->updateGraph([&](ostrel::AudioGraph& g) { g.connect(in, out, 0, false); });
    model->save();
    files.push_back(rig.readFile());
    model->updateGraph([&](ostrel::AudioGraph& g) { g.removeNode(in); });
    // Positions are kept apart from the graph, so deleting a card takes a second edit. Both come
    // before the one save and are undone together.
    model->editPositions([&](GraphModel::Positions& p) { p.erase(in); });
    model->save();
    files.push_back(rig.readFile());
    ASSERT_EQ(undo.stack()->count(), 4);

    model->undo();  // the deleted card comes back with its cable and position
    // No time passes between undo() and this read: a restore writes the file at once and does not
    // wait like a slider edit.
    EXPECT_EQ(rig.readFile(), files[2]);
    EXPECT_EQ(model->graph().connections.size(), 1u);
    EXPECT_EQ(model->positions().at(in), (ostrel::Point{0, 0}));
    model->undo();
    EXPECT_EQ(rig.readFile(), files[1]);
    model->redo();
    model->redo();
    EXPECT_EQ(rig.readFile(), files[3]);
    EXPECT_FALSE(model->graph().nodes.count(in));
    EXPECT_EQ(model->lastSnapshot()->toStdString(), files[3]);
    EXPECT_EQ(undo.stack()->count(), 4) << "restoring registers nothing new";
}

TEST_F(Persistence, SaveWithEqualBytesRegistersNoStepAndNoRegistrarNone) {
    addCard(processorCard("Eins"));
    ASSERT_EQ(undo.stack()->count(), 1);
    model->save();
    EXPECT_EQ(undo.stack()->count(), 1);

    // Without a registrar a save still writes but has nowhere to register a step, so the count
    // stays at 1 while the file gains the second card.
    model->attachUndoRegistrar(nullptr);
    addCard(processorCard("Zwei"));
    EXPECT_EQ(undo.stack()->count(), 1);
    EXPECT_EQ(ostrel::GraphDocument::fromJSON(rig.readFile()).graph.nodes.size(), 2u) << "still written";
}

// Undo while a slider's save still waits undoes the slider move only.
TEST_F(Persistence, UndoRightAfterASliderMoveUndoesExactlyThatMove) {
    const auto card = addCard(processorCard("Pegel"));
    setGain(card, -6);
    model->scheduleSave();
    // Shorter than the 400 ms wait, so the slider's save is still open when undo() is called.
    // undo() has to turn it into a step first; otherwise the newest step would be the card's
    // creation, and the card would go.
    rig.run(200ms);
    model->undo();
    EXPECT_TRUE(model->graph().nodes.count(card)) << "the card's creation stays";
    EXPECT_EQ(gainOf(card), 0);
    model->redo();
    EXPECT_EQ(gainOf(card), -6);
    // Well past the wait. A timer left over from the slider move would have fired by now.
    rig.run(1s);
    EXPECT_EQ(gainOf(card), -6) << "nothing left waiting";
    EXPECT_EQ(ostrel::GraphDocument::fromJSON(rig.readFile()).graph.nodes.at(card).gainDB, -6);

    // A move that waits when redo is asked for is kept, as a step of its own.
    model->undo();
    // The gain is 0 after the undo, and the step to -6 could be redone. Redo first stores the
    // waiting -9 as a new step, and a push on a QUndoStack discards the undone ones, so nothing is
    // left to redo and -9 stays. One undo then leads back to 0.
    setGain(card, -9);
    model->scheduleSave();
    model->redo();
    EXPECT_EQ(gainOf(card), -9);
    model->undo();
    EXPECT_EQ(gainOf(card), 0);
}

TEST_F(Persistence, RestoreTellsTheDriverAboutVanishedVirtualChannelsOnly) {
    const auto channel = addCard(virtualCard("Musik", NodeDirection::input));
    ostrel::AudioNode ownDevice = virtualCard("Kopie", NodeDirection::output);
    // A device uid set on the card itself marks a device that this card does not own as a virtual
    // channel, even though the text starts with "cable-".
    ownDevice.deviceUID = "cable-elsewhere";
    addCard(ownDevice);
    // For a card without its own device uid, the uid is formed from the card's id. It is worked
    // out before the undo so that the command can be matched after the card is gone.
    const std::string uid = "cable-" + channel.raw.text();

    model->undo();  // drops the copy with its own device: no command
    EXPECT_TRUE(rig.driverCommands().empty());
    model->undo();  // drops the channel
    EXPECT_EQ(rig.driverCommands(), (std::vector<std::pair<std::string, std::string>>{{"remove", uid}}));
    model->redo();  // brings it back: announced by the next start, not here
    EXPECT_EQ(rig.driverCommands().size(), 1u);
}

TEST_F(Persistence, RestoreDropsSelectionOfWhatIsGone) {
    const auto kept = addCard(processorCard("bleibt"));
    const auto dropped = addCard(processorCard("geht"));
    model->setSelection(dropped);
    model->setEffectsTarget(kept);
    // The second card's creation is the newest step, so it disappears while the first stays. The
    // selection pointed to the one and is cleared; the effects target pointed to the other and is
    // kept.
    model->undo();
    EXPECT_EQ(model->selection(), std::nullopt);
    EXPECT_EQ(model->effectsTarget(), kept);
}

TEST_F(Persistence, NonFiniteNumbersNeverReachTheDocument) {
    const auto card = addCard(processorCard("Gain", ostrel::ProcessorSettings::Gain{0}));
    // A copy, since the model's own snapshot may be replaced by the save further down.
    const auto before = *model->lastSnapshot();
    const double bad[] = {std::numeric_limits<double>::infinity(), std::nan("")};
    // Infinity and NaN have no form in JSON. Each is tried in the four places a number can enter
    // here: gain, processor setting, position and section frame. The edit must be refused as a
    // whole and report false.
    for (double v : bad) {
        EXPECT_FALSE(model->updateGraph([&](ostrel::AudioGraph& g) { g.updateNode(card, [&](ostrel::AudioNode& n) { n.gainDB = v; }); }));
        EXPECT_FALSE(model->updateGraph([&](ostrel::AudioGraph& g) {
            g.updateNode(card, [&](ostrel::AudioNode& n) { n.processor = ostrel::ProcessorSettings::Gain{v}; });
        }));
        EXPECT_FALSE(model->editPositions([&](GraphModel::Positions& p) { p[card] = {v, 0}; }));
        EXPECT_FALSE(model->setSectionFrames({{ostrel::SectionID(), {{0, 0}, {v, 10}}}}));
    }
    model->save();
    // With the edits refused, the save finds the same bytes as before and has no problem to
    // report.
    EXPECT_EQ(*model->lastSnapshot(), before);
    EXPECT_EQ(model->saveProblem(), std::nullopt);
}

TEST_F(Persistence, AWaitingSaveIsWrittenWhenTheApplicationQuits) {
    const auto card = addCard(processorCard("Pegel"));
    // The rig's virtual clock is not moved in this test, so the waiting save cannot fall due by
    // itself; what is read at the end was written by the quit.
    setGain(card, -3);
    model->scheduleSave();
    // exec() ends with aboutToQuit.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_EQ(ostrel::GraphDocument::fromJSON(rig.readFile()).graph.nodes.at(card).gainDB, -3);
}

// The same without an event loop: destroying the model has to write the waiting save. From the
// reset on, `m` must not be used.
TEST(PersistenceEnd, AWaitingSaveIsWrittenWhenTheModelGoes) {
    ModelRig rig;
    GraphModel& m = rig.make();
    const ostrel::AudioNode card = processorCard("Pegel");
    m.updateGraph([&](ostrel::AudioGraph& g) { g.addNode(card); });
    m.scheduleSave();
    rig.model.reset();
    EXPECT_EQ(ostrel::GraphDocument::fromJSON(rig.readFile()).graph.nodes.count(card.id), 1u);
}

// The file cannot be written for a while: the model says so until a save
// succeeds, keeps editing and undoing, and loses nothing once it can write.
struct BlockCase {
    // Serves as the suffix of the test's name, so it must be unique and consist of letters, digits
    // or underscores.
    const char* name;
    std::function<bool(ModelRig&, FolderLock&)> block;  // false: cannot be arranged here
    std::function<void(ModelRig&, FolderLock&)> unblock;
};
// googletest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class FailedSave : public ::testing::TestWithParam<BlockCase> {};

TEST_P(FailedSave, ShowsUntilASaveSucceedsAndLosesNothing) {
    ModelRig rig;
    GraphModel& m = rig.make();
    FolderLock lock(rig.dataDir());
    UndoStackRegistrar undo;
    m.attachUndoRegistrar(&undo);
    // Counts changes of the problem, not failed saves: one signal when it appears, none when the
    // retry fails in the same way, and a second when it clears.
    QSignalSpy problem(&m, &GraphModel::saveProblemChanged);
    const ostrel::AudioNode first = processorCard("Eins");
    m.updateGraph([&](ostrel::AudioGraph& g) { g.addNode(first); });
    // This save must succeed before anything is blocked: it puts the folder and graph.json in
    // place, which the block functions work on.
    m.save();
    ASSERT_EQ(m.saveProblem(), std::nullopt);

    if (!GetParam().block(rig, lock)) GTEST_SKIP() << "this file system cannot lock a folder";
    const ostrel::AudioNode second = processorCard("Zwei");
    m.updateGraph([&](ostrel::AudioGraph& g) { g.addNode(second); });
    m.save();
    ASSERT_TRUE(m.saveProblem());
    EXPECT_TRUE(m.saveProblem()->startsWith(QString::fromUtf8("Speichern fehlgeschlagen: "))) << m.saveProblem()->toStdString();
    EXPECT_EQ(problem.count(), 1);
    // The step belongs to the edit and not to the write, so the second card can be undone although
    // it never reached the disk.
    EXPECT_EQ(undo.stack()->count(), 2) << "the edit is still a step";
    m.save();  // the retry fails too: the state stays
    EXPECT_EQ(problem.count(), 1);

    GetParam().unblock(rig, lock);
    m.prepareForQuit();  // quit retries the write
    EXPECT_EQ(m.saveProblem(), std::nullopt);
    EXPECT_EQ(problem.count(), 2);
    const auto saved = ostrel::GraphDocument::fromJSON(rig.readFile());
    // Both cards are there, including the one whose two saves failed.
    EXPECT_EQ(saved.graph.nodes.size(), 2u);
}

// Two causes that strike at different points: a folder that takes no new entries, and a writable
// folder in which the target's own path is occupied.
INSTANTIATE_TEST_SUITE_P(
    Causes, FailedSave,
    ::testing::Values(
        BlockCase{"readOnlyFolder", [](ModelRig&, FolderLock& l) { return l.lock(); },
                  [](ModelRig&, FolderLock& l) { l.unlock(); }},
        BlockCase{"folderInTheFilesPlace",
                  [](ModelRig& r, FolderLock&) {
                      // The file has to go first, because create_directories() cannot make a
                      // folder where a file lies.
                      std::filesystem::remove(r.documentPath());
                      // The subfolder makes the obstacle non-empty, so neither a rename nor a
                      // plain remove can clear it away. Unblocking therefore uses remove_all and
                      // leaves no graph.json behind: what the test reads afterwards was written by
                      // the retry.
                      std::filesystem::create_directories(r.documentPath() / "blocker");
                      return true;
                  },
                  [](ModelRig& r, FolderLock&) { std::filesystem::remove_all(r.documentPath()); }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
