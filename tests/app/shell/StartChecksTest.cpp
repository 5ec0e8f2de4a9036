// The data folder a start needs, and the reasons it gives when it refuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/shell/StartChecks.hpp"
#include "tests/app/model/FailingFolder.hpp"
#include "tests/platform/support/TempFolder.hpp"

namespace velorin {
namespace {

namespace fs = std::filesystem;
using namespace velorin::test;

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

TEST(StartChecks, ADataFolderThatCannotBeUsedIsRefusedWithItsReason) {
    TempFolder scratch;
    writeText(scratch.path() / "a-file", "x");
    // Constructed here but harmless until arm(), which is called just before the case that needs
    // it.
    FailingFolder readOnly(WriteFailure::readOnlyFolder, scratch.path() / "read-only");
    FailingFolder full(WriteFailure::fullDisk, scratch.path() / "full");
    struct Case {
        const char* name;
        QString folder;
        // This runs right before the check of its own case. For the full disk, available() is
        // asked first and arm() is skipped when it says no.
        std::function<bool()> arrange;  // false: cannot be arranged here
        const char* reason;             // nullptr: accepted
    };
    const Case cases[] = {
        {"none found", QString(), [] { return true; }, "Weder HOME noch XDG_DATA_HOME ist gesetzt"},
        {"a regular file", q(scratch.path() / "a-file"), [] { return true; },
         "„%1“ ist kein Ordner, sondern eine Datei."},
        {"below a regular file", q(scratch.path() / "a-file" / "Velorin"), [] { return true; },
         "„%1“ lässt sich nicht anlegen: Ein Teil des Pfads ist kein Ordner."},
        {"read-only", q(readOnly.folder()), [&] { return readOnly.arm(); },
         "In den Datenordner „%1“ lässt sich nicht schreiben: Keine Berechtigung."},
        {"full disk", q(full.folder()), [&] { return full.available() && full.arm(); },
         "In den Datenordner „%1“ lässt sich nicht schreiben: Kein Platz mehr auf dem Datenträger."},
        {"missing, made on the way", q(scratch.path() / "new" / "Velorin"), [] { return true; }, nullptr},
        {"an ordinary folder", q(scratch.path()), [] { return true; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.arrange()) {
            std::printf("skipped: %s cannot be arranged here\n", c.name);
            continue;
        }
        const std::optional<QString> refusal = dataFolderRefusal(c.folder);
        // Both folders are disarmed before any assertion, since ASSERT_TRUE below can leave the
        // test and the later cases should meet an ordinary file system.
        readOnly.disarm();
        full.disarm();
        if (!c.reason) {
            EXPECT_EQ(refusal, std::nullopt);
            // Acceptance also promises that the folder exists afterwards. For "new/Velorin"
            // neither level was there before, so the check itself must have created both.
            EXPECT_TRUE(fs::is_directory(c.folder.toStdString()));
            continue;
        }
        // Fatal, because the next lines dereference the refusal.
        ASSERT_TRUE(refusal);
        const QString expected = QString::fromUtf8(c.reason);
        // The folder is filled in only where the text has a %1; the reason for a missing home
        // names no path. The message may say more than the expected part.
        EXPECT_TRUE(refusal->contains(expected.contains(QStringLiteral("%1")) ? expected.arg(c.folder) : expected))
            << refusal->toStdString();
    }
    // Looked at after disarming, so a file written while testing for access would show up here.
    EXPECT_TRUE(fs::is_empty(readOnly.folder())) << "the probe leaves nothing behind";
}

TEST(StartChecks, OnlyTheTwoFailedInstanceOutcomesRefuse) {
    using O = SingleInstance::Outcome;
    EXPECT_EQ(instanceRefusal(O::first, QStringLiteral("/d")), std::nullopt);
    // A forwarded start has done its job by reaching the first instance, so it gives no reason for
    // refusal, just like a start that became the first.
    EXPECT_EQ(instanceRefusal(O::forwarded, QStringLiteral("/d")), std::nullopt);
    EXPECT_TRUE(instanceRefusal(O::otherUnreachable, QStringLiteral("/d"))->contains(QStringLiteral("antwortet aber nicht")));
    EXPECT_TRUE(instanceRefusal(O::lockFailed, QStringLiteral("/d"))->contains(QString::fromUtf8("„/d“ nicht sperren")));
}

}  // namespace
}  // namespace velorin
