// Every file the model writes, on file systems that refuse the write: the
// old bytes stay, the error comes back, no temporary file is left; and the
// temporaries a killed save left are cleared at the next start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "app/model/DocumentFile.hpp"
#include "app/model/setup/FileWrite.hpp"
#include "app/model/setup/SetupTexts.hpp"
#include "tests/app/model/FailingFolder.hpp"
#include "tests/app/model/ModelRig.hpp"

namespace velorin {
namespace {

namespace fs = std::filesystem;
using namespace velorin::test;

QString qpath(const fs::path& p) { return QString::fromStdString(p.string()); }

// Runs its tests once for each entry of writeFailureCases(). A case supplies `how`, the way the
// folder is made to refuse, and `bytes`, the size the new content must reach. The tests prepare
// their files before arm() and read them back after disarm(), so the refusal covers just the write
// under test.
class OnAFailingDisk : public ::testing::TestWithParam<WriteFailureCase> {
protected:
    void arm(FailingFolder& folder) {
        if (!folder.available() || !folder.arm()) GTEST_SKIP() << "cannot be arranged here (needs root)";
    }
};

TEST_P(OnAFailingDisk, ReplacingAFileKeepsTheOldBytesAndSaysWhy) {
    TempFolder scratch;
    FailingFolder folder(GetParam().how, scratch.path() / "disk");
    const fs::path target = folder.folder() / "file.txt";
    // Has to be on disk before arm(), because the folder may refuse this write too once it is
    // armed.
    writeText(target, "die alten Bytes\n");
    arm(folder);
    // A run of 'n' of the case's length shares no beginning with the old text, so even a partly
    // overwritten target would show in the comparison below.
    const FileWriteResult r = replaceFile(target, std::string(GetParam().bytes, 'n'));
    folder.disarm();
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.systemError, 0);
    EXPECT_FALSE(fileWriteErrorText(r).isEmpty());
    EXPECT_EQ(readText(target), "die alten Bytes\n");
    // The whole listing is compared: a leftover temporary beside the target would be a second
    // entry and fail here.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"file.txt"}) << "the temporary file is gone";
}

TEST_P(OnAFailingDisk, TheDocumentStaysAndTheSaveProblemShowsUntilASaveSucceeds) {
    ModelRig rig;
    // Laid over the data folder before make(), so that graph.json lies on the failing folder from
    // the first save on.
    FailingFolder folder(GetParam().how, rig.dataDir());
    GraphModel& m = rig.make();
    m.updateGraph([&](ostrel::AudioGraph& g) { g.addNode(processorCard("Alt")); });
    m.save();
    const std::string old = rig.readFile();
    // readFile() also gives an empty string for a file it cannot open. Without this check the
    // later comparison with `old` could pass with no file there at all.
    ASSERT_FALSE(old.empty());
    ASSERT_EQ(m.saveProblem(), std::nullopt);

    arm(folder);
    // The document grows by one card a round until its JSON is at least as long as the case asks;
    // a smaller document might still fit and be written.
    while (m.snapshot()->size() < qsizetype(GetParam().bytes))
        m.updateGraph([&](ostrel::AudioGraph& g) { g.addNode(processorCard("Neu")); });
    m.save();
    folder.disarm();
    EXPECT_EQ(rig.readFile(), old);
    // Asserted, not expected, because the next line dereferences the optional.
    ASSERT_TRUE(m.saveProblem());
    EXPECT_TRUE(m.saveProblem()->startsWith(QString::fromUtf8("Speichern fehlgeschlagen: ")))
        << m.saveProblem()->toStdString();
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"graph.json"});

    // Nothing was edited since the failed save, yet this one must write. A save that skips
    // unchanged content has to compare with what reached the disk, not with what it last tried to
    // write.
    m.save();
    EXPECT_EQ(m.saveProblem(), std::nullopt);
    EXPECT_EQ(rig.readFile(), m.snapshot()->toStdString());
}

TEST_P(OnAFailingDisk, AnExportKeepsTheOlderFileAndAlertsTheReason) {
    ModelRig rig;
    // A folder of its own, apart from the data folder: the failure hits the export target and
    // leaves graph.json out of it.
    FailingFolder folder(GetParam().how, rig.scratch.path() / "exports");
    GraphModel& m = rig.make();
    const fs::path target = folder.folder() / "Mein Setup.velorin";
    writeText(target, "älteres Setup");
    while (m.snapshot()->size() < qsizetype(GetParam().bytes))
        m.updateGraph([&](ostrel::AudioGraph& g) { g.addNode(processorCard("Karte")); });
    arm(folder);
    const bool written = m.exportSetupTo(qpath(target));
    folder.disarm();
    EXPECT_FALSE(written);
    EXPECT_EQ(readText(target), "älteres Setup");
    // A failed export reports through its return value and exactly one dialog. The size is
    // asserted because requests[0] is read next.
    ASSERT_EQ(rig.dialogs.requests.size(), 1u);
    EXPECT_EQ(rig.dialogs.requests[0].title, QStringLiteral("Setup exportieren"));
    EXPECT_FALSE(rig.dialogs.requests[0].text.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Failures, OnAFailingDisk, ::testing::ValuesIn(writeFailureCases()),
                         [](const auto& p) { return writeFailureCaseName(p.param); });

// The write is addressed to the link but has to land in the file behind it. Renaming a temporary
// over the link itself would turn the link into a plain file and leave real.json at "alt".
TEST(FileWrite, ReplacesTheWholeFileKeepingItsRightsAndALinkToIt) {
    TempFolder scratch;
    const fs::path real = scratch.path() / "real.json";
    writeText(real, "alt");
    ::chmod(real.c_str(), 0640);
    const fs::path link = scratch.path() / "link.json";
    fs::create_symlink(real, link);

    ASSERT_TRUE(replaceFile(link, "neu").ok());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readText(real), "neu");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode. 0640 differs from the 0644 a new file gets
    // under the common umask 022 and from the 0600 of mkstemp, so it shows that the old rights
    // were carried over.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // The other end of the range: no file there before and no bytes to write still gives an
    // existing file of length 0.
    const fs::path fresh = scratch.path() / "neu.txt";
    ASSERT_TRUE(replaceFile(fresh, "").ok());
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_EQ(fs::file_size(fresh), 0u);
}

TEST(FileWrite, NoFileNameIsNoTarget) {
    TempFolder scratch;
    EXPECT_EQ(replaceFile({}, "x").failedAt, FileWriteStep::open);
    // Appending "" leaves a path that ends in a separator and so has no file name. It is refused
    // like the empty path, before a temporary is created, which the empty folder confirms.
    EXPECT_EQ(replaceFile(scratch.path() / "", "x").failedAt, FileWriteStep::open);
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

TEST(FileWrite, AFolderInTheTargetsPlaceIsRefused) {
    TempFolder scratch;
    fs::create_directories(scratch.path() / "graph.json");
    const FileWriteResult r = replaceFile(scratch.path() / "graph.json", "x");
    EXPECT_EQ(r.failedAt, FileWriteStep::open);
    // The folder is noticed at the open step with EISDIR, not later when the finished temporary
    // would be moved into place.
    EXPECT_EQ(r.systemError, EISDIR);
    EXPECT_TRUE(fs::is_directory(scratch.path() / "graph.json"));
}

TEST(FileWrite, TemporaryNames) {
    struct Case {
        const char* name;
        bool temporary;
    };
    // What the cases have in common: the document's name, a dot, then exactly six letters or
    // digits from at least two of the kinds upper case, lower case and digit. "123abc" mixes two
    // kinds and counts; "backup", "BACKUP" and "123456" have one kind each and are left to the
    // user.
    const Case cases[] = {
        {"graph.json.RJMsix", true},  {"graph.json.aB3xY9", true},  {"graph.json.123abc", true},
        {"graph.json.backup", false}, {"graph.json.BACKUP", false}, {"graph.json.123456", false},
        {"graph.json.Ab12", false},   {"graph.json.AbCdEfG", false}, {"graph.json.Ab-12x", false},
        {"graph.jsonXRJMsix", false}, {"other.json.RJMsix", false}, {"graph.json.before-20261231-101010", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isTemporaryNameOf("graph.json", c.name), c.temporary) << c.name;
}

TEST(FileWrite, LeftoverTemporariesOfTheDocumentAreRemovedAtStartAndNothingElse) {
    ModelRig rig;
    const fs::path data = rig.dataDir();
    fs::create_directories(data);
    ostrel::GraphDocument document;
    document.graph.addNode(processorCard("Bleibt"));
    rig.writeDocument(document);
    for (const char* name : {"graph.json.RJMsix", "graph.json.aB3xY9"}) writeText(data / name, "{\"halb");
    // Near misses that must survive: a suffix of one kind, one that is too long, one that is too
    // short, and a proper suffix on another file's name.
    const std::vector<std::string> kept = {"graph.json.backup", "graph.json.before-20260101-120000", "notes.txt",
                                           "graph.json.Ab12", "other.json.RJMsix"};
    for (const auto& name : kept) writeText(data / name, "des Benutzers");
    // A folder and a symbolic link whose names do match the pattern. Both stay, so the name alone
    // is not enough for removal, and the file behind the link keeps its bytes.
    fs::create_directories(data / "graph.json.QwE456");
    writeText(rig.scratch.path() / "elsewhere", "fremd");
    fs::create_symlink(rig.scratch.path() / "elsewhere", data / "graph.json.LnK123");

    GraphModel& m = rig.make();
    EXPECT_EQ(m.graph().nodes.size(), 1u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data)) names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so both lists are sorted. Comparing them whole catches
    // a file too many as well as one too few.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {"graph.json", "graph.json.LnK123", "graph.json.QwE456"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(readText(rig.scratch.path() / "elsewhere"), "fremd");
    for (const auto& name : kept) EXPECT_EQ(readText(data / name), "des Benutzers") << name;
}

}  // namespace
}  // namespace velorin
