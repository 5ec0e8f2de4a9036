/*
 * Writes new bytes to a randomly named file beside the target and renames it over the target, so a
 * reader of that name meets either the old content or the new. The order is fixed: write, fsync,
 * close, rename, then fsync of the folder. Until the rename a failure removes the temporary file;
 * after it the new content stays, even if the folder flush fails. The name maker and the name test
 * share one rule, mixed(), and must change together.
 */
#include "app/model/setup/FileWrite.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace velorin {

namespace {

constexpr std::string_view kNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kRandomLength = 6;

enum CharacterKind { lower = 1, upper = 2, digit = 4 };

int kindOf(char c) noexcept {
    if (c >= 'a' && c <= 'z') return lower;
    if (c >= 'A' && c <= 'Z') return upper;
    if (c >= '0' && c <= '9') return digit;
    return 0;
}

// Collects the kinds as bits: "backup" gives 1, lower case alone, and fails; "aB3xYz" gives 1 | 2
// | 4 = 7 and passes. Any other character fails at once.
bool mixed(std::string_view part) noexcept {
    int kinds = 0;
    for (const char c : part) {
        const int k = kindOf(c);
        if (k == 0) return false;
        kinds |= k;
    }
    return kinds != lower && kinds != upper && kinds != digit;
}

std::string randomPart() {
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kNameCharacters.size() - 1);
    std::string part;
    // Draws again until the kinds are mixed, since isTemporaryNameOf would not recognise a name
    // such as "abcdef". One engine per thread needs no lock.
    do {
        part.clear();
        for (std::size_t i = 0; i < kRandomLength; ++i) part += kNameCharacters[pick(engine)];
    } while (!mixed(part));
    return part;
}

FileWriteResult failure(FileWriteStep step, int error) { return {step, error}; }

// Where the bytes go: the target itself, or the file a symbolic link names.
std::filesystem::path resolvedTarget(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return path;  // a dangling link is replaced itself
    return std::filesystem::path(buffer);
}

bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // No progress and no error would loop forever, so it becomes EIO, which also gives the
        // caller an errno to report.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// For "graph.json" a match has 10 + 1 + 6 = 17 characters. The length test comes first, so the
// indexing and substr below stay inside the name.
bool isTemporaryNameOf(std::string_view target, std::string_view name) noexcept {
    if (name.size() != target.size() + 1 + kRandomLength) return false;
    if (name.substr(0, target.size()) != target || name[target.size()] != '.') return false;
    return mixed(name.substr(target.size() + 1));
}

FileWriteResult replaceFile(const std::filesystem::path& requested, std::string_view bytes) {
    if (requested.empty() || !requested.has_filename()) return failure(FileWriteStep::open, ENOENT);
    const std::filesystem::path target = resolvedTarget(requested);
    std::filesystem::path folder = target.parent_path();
    // A bare file name has no parent path; its folder is the current one.
    if (folder.empty()) folder = ".";

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return failure(FileWriteStep::open, EISDIR);

    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder / (target.filename().string() + "." + randomPart());
        // O_EXCL refuses a name already taken, and only that case (EEXIST) draws another. The file
        // lies in the target's folder because rename cannot cross file systems.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) return failure(FileWriteStep::open, errno);
    }
    if (fd < 0) return failure(FileWriteStep::open, EEXIST);
    // The replaced file's rights stay (a failure here loses no bytes).
    if (exists && S_ISREG(existing.st_mode)) (void)::fchmod(fd, existing.st_mode & 07777);

    // The error arrives by value, read from errno before close and unlink can change it. `open` is
    // false once close has been called, even if it failed, so that the descriptor number is not
    // closed twice.
    auto abandon = [&](FileWriteStep step, int error, bool open) {
        if (open) ::close(fd);
        ::unlink(temporary.c_str());
        return failure(step, error);
    };
    if (!writeAll(fd, bytes)) return abandon(FileWriteStep::write, errno, true);
    // Delayed allocation reports a full disk only here.
    if (::fsync(fd) != 0) return abandon(FileWriteStep::sync, errno, true);
    if (::close(fd) != 0) return abandon(FileWriteStep::close, errno, false);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon(FileWriteStep::rename, errno, false);

    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return failure(FileWriteStep::syncFolder, errno);
    const int synced = ::fsync(folderFd);
    // Kept now, because the close below may overwrite errno.
    const int error = errno;
    ::close(folderFd);
    // File systems that cannot flush a folder say so with EINVAL; there the
    // rename is as durable as it gets.
    if (synced != 0 && error != EINVAL && error != ENOTSUP) return failure(FileWriteStep::syncFolder, error);
    return {};
}

}  // namespace velorin
