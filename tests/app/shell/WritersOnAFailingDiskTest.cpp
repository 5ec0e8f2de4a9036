// The shell's writers (the diagnostics report and the autostart entry) on
// file systems that refuse the write: the old file stays, the error comes
// back in German.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/shell/DiagnosticsExport.hpp"
#include "app/shell/LoginItem.hpp"
#include "tests/app/model/FailingFolder.hpp"
#include "tests/platform/support/TempFolder.hpp"

namespace velorin {
namespace {

namespace fs = std::filesystem;
using namespace velorin::test;

// Runs both writers against each failure case by the same steps. The old file is written while the
// folder still accepts it, then the failure is armed, the writer is called and the failure is
// lifted. After that the error text and the old content are checked.
class ShellWriterOnAFailingDisk : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(ShellWriterOnAFailingDisk, TheDiagnosticsReportKeepsTheOldFile) {
    TempFolder scratch;
    FailingFolder folder(GetParam().how, scratch.path() / "disk");
    const fs::path target = folder.folder() / "Velorin-Diagnose.txt";
    writeText(target, "alter Bericht\n");
    // arm() is tried only where the folder is available; a case that can't be set up is skipped
    // and not failed.
    if (!folder.available() || !folder.arm()) GTEST_SKIP() << "cannot be arranged here (needs root)";
    // An ä takes two bytes in UTF-8, so in that encoding the text is longer than the case's byte
    // count.
    const std::optional<QString> error =
        writeReportFile(QString::fromStdString(target.string()), QString(qsizetype(GetParam().bytes), u'ä'));
    // Lifted before the ASSERT, which leaves the test when it fails, and before the file is read
    // back.
    folder.disarm();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith(QString::fromUtf8("Die Datei lässt sich nicht"))) << error->toStdString();
    EXPECT_EQ(readText(target), "alter Bericht\n");
    // The old file must be the sole entry, so a temporary file left beside it fails the test.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Velorin-Diagnose.txt"});
}

TEST_P(ShellWriterOnAFailingDisk, TheAutostartEntryKeepsTheOldEntry) {
    // The entry is a few hundred bytes: a cut at 4096 never reaches it.
    if (GetParam().bytes > 4096) GTEST_SKIP() << "the entry is a few hundred bytes";
    TempFolder scratch;
    FailingFolder folder(GetParam().how, scratch.path() / "autostart");
    const fs::path entry = folder.folder() / "velorin.desktop";
    // Hidden=true marks the entry as switched off, which is why status() must still say
    // notRegistered at the end.
    writeText(entry, "[Desktop Entry]\nHidden=true\n");
    XdgAutostart autostart(QString::fromStdString(entry.string()), QStringLiteral("/opt/velorin/bin/velorin"));
    if (!folder.available() || !folder.arm()) GTEST_SKIP() << "cannot be arranged here (needs root)";
    std::optional<QString> error;
    // registerItem() reports failure by throwing. Without an exception the optional stays empty
    // and the ASSERT below fails.
    try {
        autostart.registerItem();
    } catch (const LoginItemError& e) {
        error = e.description;
    }
    folder.disarm();
    ASSERT_TRUE(error) << "a failed write is no registration";
    EXPECT_TRUE(error->startsWith(QString::fromUtf8("Die Datei lässt sich nicht"))) << error->toStdString();
    EXPECT_EQ(readText(entry), "[Desktop Entry]\nHidden=true\n");
    EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
}

INSTANTIATE_TEST_SUITE_P(Failures, ShellWriterOnAFailingDisk, ::testing::ValuesIn(writeFailureCases()),
                         [](const auto& p) { return writeFailureCaseName(p.param); });

}  // namespace
}  // namespace velorin
