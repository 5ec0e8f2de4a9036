/*
 * Checks readRegularFile against real files: the size limit, the refusal of anything that is not a
 * regular file, and the error kinds with their German texts. The fixture gives a test its own
 * temporary directory and removes it afterwards. Results carry either bytes or an error, and
 * systemError holds the errno value for unreadable files.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/model/setup/FileRead.hpp"
#include "app/model/setup/SetupTexts.hpp"

namespace velorin {
namespace {

namespace fs = std::filesystem;

class FileReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run in parallel out of each other's directory.
        dir = fs::temp_directory_path() / ("velorin-read-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The error_code overloads do not throw, so tests that never made "locked" pass through
        // here as well.
        std::error_code ec;
        fs::permissions(dir / "locked", fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    fs::path write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the path is returned.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }
    fs::path dir;
};

TEST_F(FileReadTest, ReadsARegularFileUpToTheLimit) {
    const auto r = readRegularFile(write("a.velorin", "{\"format\":1}"));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.bytes, "{\"format\":1}");
    EXPECT_TRUE(readRegularFile(write("empty", "")).ok());

    // The limit is inclusive: ten bytes pass a limit of 10, eleven do not.
    EXPECT_EQ(readRegularFile(write("ten", std::string(10, 'x')), 10).bytes, std::string(10, 'x'));
    EXPECT_EQ(readRegularFile(write("eleven", std::string(11, 'x')), 10).error, FileReadError::tooLarge);

    fs::create_symlink(dir / "a.velorin", dir / "link");
    EXPECT_TRUE(readRegularFile(dir / "link").ok());
}

TEST_F(FileReadTest, RefusesAHundredMebibyteFileWithoutReadingIt) {
    const fs::path big = dir / "big.velorin";
    std::ofstream(big).close();
    fs::resize_file(big, std::uintmax_t{100} << 20);  // sparse: nothing written
    EXPECT_EQ(readRegularFile(big).error, FileReadError::tooLarge);
    // The default limit is inclusive too.
    fs::resize_file(big, maxDocumentFileBytes);
    EXPECT_TRUE(readRegularFile(big).ok());
}

TEST_F(FileReadTest, RefusesWhatIsNotARegularFile) {
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    // No writer ever opens the pipe: the read must not wait for one.
    EXPECT_EQ(readRegularFile(dir / "pipe").error, FileReadError::notRegularFile);
    EXPECT_EQ(readRegularFile(dir).error, FileReadError::notRegularFile);
    // This device never reaches an end, so the file type has to be settled before reading starts.
    EXPECT_EQ(readRegularFile("/dev/zero").error, FileReadError::notRegularFile);
    EXPECT_EQ(readRegularFile(dir / "missing").error, FileReadError::notFound);
    EXPECT_EQ(readRegularFile(dir / "missing" / "deeper").error, FileReadError::notFound);
}

TEST_F(FileReadTest, ReadsFilesThatReportNoSize) {
    // Files in /proc report a size of 0 yet have content, so the reader must go on to the end of
    // the file instead of relying on the reported size.
    const auto r = readRegularFile("/proc/self/status");
    ASSERT_TRUE(r.ok());
    EXPECT_NE(r.bytes.find("Name:"), std::string::npos);
}

TEST_F(FileReadTest, AnUnreadableFileNamesTheSystemError) {
    // Two symlinks pointing at each other: no one can open that, root
    // included. A file without rights stops every user but root.
    fs::create_symlink(dir / "loop-b", dir / "loop-a");
    fs::create_symlink(dir / "loop-a", dir / "loop-b");
    struct Case {
        fs::path path;
        int systemError;
    };
    std::vector<Case> cases{{dir / "loop-a", ELOOP}};
    // Root can read a file without any rights, so the EACCES case would fail there.
    if (::geteuid() != 0) {
        const fs::path locked = write("locked", "x");
        fs::permissions(locked, fs::perms::none);
        cases.push_back({locked, EACCES});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const auto r = readRegularFile(c.path);
        EXPECT_EQ(r.error, FileReadError::unreadable);
        EXPECT_EQ(r.systemError, c.systemError);
        EXPECT_TRUE(fileReadErrorText(r).startsWith(QString::fromUtf8("Die Datei konnte nicht gelesen werden (")))
            << fileReadErrorText(r).toStdString();
    }
}

TEST(SetupTexts, AreGerman) {
    EXPECT_EQ(notASetupText(), QString::fromUtf8("Die Datei ist kein Velorin-Setup."));
    FileReadResult r;
    r.error = FileReadError::tooLarge;
    EXPECT_EQ(fileReadErrorText(r), QString::fromUtf8("Die Datei ist größer als 32 MiB."));
    // A result without an error has no text.
    EXPECT_TRUE(fileReadErrorText(FileReadResult{}).isEmpty());
}

}  // namespace
}  // namespace velorin
