// A graph.json that loading had to change (a hand edit beyond the editors'
// ranges, keys a newer version wrote): the file as it was is kept once
// beside it, the user is told once, and the format stays as it is.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/model/setup/SetupTexts.hpp"
#include "app/model/setup/UnknownKeys.hpp"
#include "tests/app/model/FolderLock.hpp"
#include "tests/app/model/ModelRig.hpp"

namespace velorin {
namespace {

namespace fs = std::filesystem;
using namespace velorin::test;
using Kind = RecordingDialogService::Request::Kind;

// Only names that begin with the prefix count: rfind with start 0 can match nowhere but at the
// front, so graph.json itself is left out. A directory has no fixed order, so callers first check
// that there is exactly one copy and then read copies[0].
std::vector<fs::path> copiesIn(const fs::path& folder) {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("graph.json.before-", 0) == 0) copies.push_back(entry.path());
    return copies;
}

// A card with a gain no fader makes, as a text edit leaves it.
std::string handEdited() {
    ostrel::GraphDocument doc;
    ostrel::AudioNode card = processorCard("Pegel", ostrel::ProcessorSettings::Gain{});
    card.gainDB = 5;
    doc.graph.addNode(card);
    doc.positions = {{card.id, {40, 40}}};
    nlohmann::json json = doc.toJSONValue();
    // The only card's fields sit at index 1 of the list, not 0. An index past the end would not
    // fail here: the JSON library would append a new element, and the card would keep its valid
    // gain of 5.
    json["graph"]["nodes"][1]["gainDB"] = 55;
    return json.dump(2);
}

// The same card with a key from a newer version.
std::string fromANewerVersion() {
    ostrel::GraphDocument doc;
    const ostrel::AudioNode card = processorCard("Neu");
    doc.graph.addNode(card);
    doc.positions = {{card.id, {40, 40}}};
    nlohmann::json json = doc.toJSONValue();
    // Two unknown entries, one inside the card and one at the top level. The object under
    // "surround" counts once, whatever it holds, which gives the 2 in the expected alert.
    json["graph"]["nodes"][1]["surround"] = {{"channels", 6}};
    json["theme"] = "dunkel";
    return json.dump(2);
}

// The pointers lead into rig.dialogs.requests, so they hold only until that list is cleared or
// grows.
std::vector<const RecordingDialogService::Request*> alerts(ModelRig& rig) {
    std::vector<const RecordingDialogService::Request*> found;
    for (const auto& r : rig.dialogs.requests)
        if (r.kind == Kind::alert) found.push_back(&r);
    return found;
}

// Each case starts the model three times on the same data folder: with the changed file, again
// before a save, and once more after a save.
TEST(AdjustedDocument, TheOriginalIsKeptOnceAndTheUserToldOnce) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* told;
    };
    const Case cases[] = {
        {"hand-edited gain", handEdited(), "1 Wert auf den erlaubten Bereich gebracht"},
        {"newer version", fromANewerVersion(),
         "2 unbekannte Einträge (etwa von einer neueren Version) werden nicht übernommen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelRig rig;
        // The file has to be in the folder before make(), or the first start would have nothing to
        // adjust.
        rig.writeFile(c.bytes);
        {
            rig.make();
            rig.run();
            const auto copies = copiesIn(rig.dataDir());
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(readText(copies[0]), c.bytes) << "kept byte for byte";
            EXPECT_EQ(rig.readFile(), c.bytes) << "nothing is written at start";
            const auto told = alerts(rig);
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0]->title, QStringLiteral("Gespeicherter Patch angepasst"));
            EXPECT_TRUE(told[0]->text.contains(QString::fromUtf8(c.told))) << told[0]->text.toStdString();
            // The user must be able to find the copy, so its full path is part of the text.
            EXPECT_TRUE(told[0]->text.contains(QString::fromStdString(copies[0].string())));
        }
        // Started again before any save: the same file, kept already.
        rig.model.reset();
        // The dialogs belong to the rig and outlive the model. Without this, the first start's
        // alert would be counted again below.
        rig.dialogs.requests.clear();
        rig.make();
        rig.run();
        EXPECT_EQ(copiesIn(rig.dataDir()).size(), 1u);
        EXPECT_TRUE(alerts(rig).empty());
        // After a save the file is as this version writes it: nothing to tell.
        rig.model->save();
        rig.model.reset();
        rig.make();
        rig.run();
        // Still the copy from the first start: neither the save nor the third start adds another.
        EXPECT_EQ(copiesIn(rig.dataDir()).size(), 1u);
        EXPECT_TRUE(alerts(rig).empty());
    }
}

// Writes a document with the program's own writer and loads it back. A field that the loader
// changes or does not know would show up here as a copy and an alert.
TEST(AdjustedDocument, WhatThisVersionWroteIsNoAdjustment) {
    ModelRig rig;
    // Every kind of field: device, virtual and processor cards, a cable with
    // a colour, a section with a program, a mute switch, a layout.
    ostrel::GraphDocument doc;
    const ostrel::SectionID section;
    doc.graph.addSection({section, "Bühne", std::string("org.example.player"), 2});
    const auto mic = add(doc.graph, deviceCard("Mikro", ostrel::NodeDirection::input, "mic-1"));
    const auto gate = add(doc.graph, processorCard("Tor", ostrel::ProcessorSettings::NoiseGate{}));
    const auto duck = add(doc.graph, processorCard("Vorrang", ostrel::ProcessorSettings::Ducking{}));
    const auto music = add(doc.graph, virtualCard("Musik", ostrel::NodeDirection::input, "org.example.player"));
    const auto out = add(doc.graph, deviceCard("Boxen", ostrel::NodeDirection::output, "spk-1"));
    doc.graph.connect(mic, gate, 0, false);
    doc.graph.connect(gate, duck, 0, false);
    doc.graph.connect(music, duck, 1, false);
    doc.graph.connect(duck, out, 0, false);
    // The Connection passed in serves as a key of source, target and port; the colour is set on
    // the stored cable through the callback.
    doc.graph.updateConnection(ostrel::Connection(music, duck, 1), [](ostrel::Connection& c) { c.colorIndex = 4; });
    doc.graph.muteSwitches.push_back({ostrel::UUID::random(), "Alles", {mic, music}});
    doc.positions = {{mic, {0, 0}}, {gate, {240, 0}}, {duck, {480, 0}}, {music, {0, 120}}, {out, {720, 0}}};
    doc.sectionFrames = {{section, ostrel::Rect{{-20, -20}, {960, 240}}}};
    doc.mixerLayouts = {{ostrel::UUID::random(), "Live", {mic, out}, true}};
    // Like the ids used above, this one belongs to something in the document. A reference to a
    // missing item would count as an adjustment.
    doc.activeMixerLayout = doc.mixerLayouts[0].id;
    rig.writeDocument(doc);
    rig.make();
    rig.run();
    EXPECT_TRUE(copiesIn(rig.dataDir()).empty());
    // The text after << is evaluated only when the expectation fails, and then the list has a
    // first element.
    EXPECT_TRUE(alerts(rig).empty()) << alerts(rig)[0]->text.toStdString();
}

TEST(AdjustedDocument, WithoutRoomForTheCopyTheOriginalIsNotWrittenOver) {
    ModelRig rig;
    const std::string original = handEdited();
    rig.writeFile(original);
    // Locked after the file is written but before the model starts, so loading can read the
    // original and cannot put a copy beside it.
    FolderLock lock(rig.dataDir());
    if (!lock.lock()) GTEST_SKIP() << "this file system cannot lock a folder";
    GraphModel& m = rig.make();
    rig.run();
    const auto told = alerts(rig);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0]->text.contains(QString::fromUtf8("lässt sich nicht anlegen"))) << told[0]->text.toStdString();
    lock.unlock();
    // A folder that takes new files again, but the copy must come first:
    // with the folder locked once more, the save is refused as a whole.
    ASSERT_TRUE(lock.lock());
    m.save();
    EXPECT_EQ(rig.readFile(), original);
    ASSERT_TRUE(m.saveProblem());
    EXPECT_TRUE(m.saveProblem()->contains(QString::fromUtf8("ursprüngliche „graph.json“"))) << m.saveProblem()->toStdString();
    lock.unlock();
    // The failed copy is not forgotten: this save first makes it from the untouched original and
    // only then replaces graph.json, and the problem is cleared.
    m.save();
    EXPECT_EQ(m.saveProblem(), std::nullopt);
    const auto copies = copiesIn(rig.dataDir());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readText(copies[0]), original);
    EXPECT_NE(rig.readFile(), original);
}

// A key is unknown when the original has it and the written form does not. The result is a list of
// paths, with [] for a list element.
TEST(AdjustedDocument, UnknownKeysByPath) {
    struct Case {
        const char* original;
        const char* written;
        std::vector<std::string> unknown;
    };
    // Only the topmost unknown key is named: "x", not "x.y.z". List elements are compared
    // together, so colorIndex in the first original element is known because the second written
    // one has it. A null that is not written back is no loss, and a key found only in the written
    // form, such as q, is not reported.
    const Case cases[] = {
        {R"({"a":1,"b":{"c":2}})", R"({"a":1,"b":{"c":2}})", {}},
        {R"({"a":1,"x":{"y":{"z":1}}})", R"({"a":1})", {"x"}},
        {R"({"l":[{"k":1},{"k":2,"n":3}]})", R"({"l":[{"k":1},{"k":2}]})", {"l[].n"}},
        {R"({"l":[{"k":1,"colorIndex":2}],"m":null})", R"({"l":[{"k":1},{"k":2,"colorIndex":1}]})", {}},
        {R"({"a":{"b":null}})", R"({"a":{}})", {}},
        {R"([[{"p":1}]])", R"([[{"q":1}]])", {"[][].p"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unknownKeys(nlohmann::json::parse(c.original), nlohmann::json::parse(c.written)), c.unknown)
            << c.original;
}

TEST(AdjustedDocument, SummaryTexts) {
    // With nothing counted there is no text at all, which lets a caller tell that no alert is due.
    EXPECT_EQ(adjustmentSummary({}, 0), QString());
    SanitizeReport r;
    r.gainsClamped = 2;
    r.parametersClamped = 1;
    r.cablesDropped = 1;
    r.positionsDropped = 1;
    r.activeLayoutCleared = 1;
    r.namesCleaned = 1;
    // Related counts share one phrase: 2 gains and 1 parameter make the 3 values, and a dropped
    // position and a cleared active layout make the 2 references. Counts of zero get no phrase,
    // and a count of one takes the singular.
    EXPECT_EQ(adjustmentSummary(r, 1),
              QString::fromUtf8("1 unbekannter Eintrag (etwa von einer neueren Version) wird nicht übernommen, "
                                "3 Werte auf den erlaubten Bereich gebracht, 1 ungültiges Kabel entfernt, "
                                "1 Name oder Programmkennung bereinigt, 2 Verweise auf Fehlendes entfernt"));
}

}  // namespace
}  // namespace velorin
