/*
 * Reads a whole file into a string through one descriptor and makes its checks on that descriptor,
 * so the file checked is the file read. The size from fstat only sets the first buffer; the read
 * loop goes on to end of file and settles the true length. A failure returns a fresh result
 * without bytes, and the descriptor closes itself on each way out.
 */
#include "app/model/setup/FileRead.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velorin {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor number a second time.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const noexcept { return fd_; }

private:
    int fd_;
};

FileReadResult failure(FileReadError error, int systemError = 0) {
    FileReadResult r;
    r.error = error;
    r.systemError = systemError;
    return r;
}

}  // namespace

FileReadResult readRegularFile(const std::filesystem::path& path, std::size_t limit) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        return failure(errno == ENOENT || errno == ENOTDIR ? FileReadError::notFound : FileReadError::unreadable, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return failure(FileReadError::unreadable, errno);
    if (!S_ISREG(st.st_mode)) return failure(FileReadError::notRegularFile);
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > limit) return failure(FileReadError::tooLarge);

    FileReadResult result;
    result.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t filled = 0;
    for (;;) {
        if (filled == result.bytes.size()) {
            // The file may have grown since fstat: look for one byte more.
            if (filled > limit) return failure(FileReadError::tooLarge);
            // A 5000-byte file fills its buffer, which grows to 10000; the next read returns 0 and
            // the final resize cuts back to 5000. An empty file gets 4096 bytes here first, so
            // read is not asked for zero bytes. The cap of limit + 1 leaves room for the one byte
            // that proves the file too large.
            result.bytes.resize(std::min(limit + 1, filled + std::max<std::size_t>(filled, 4096)));
        }
        const ssize_t n = ::read(fd.get(), result.bytes.data() + filled, result.bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failure(FileReadError::unreadable, errno);
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    if (filled > limit) return failure(FileReadError::tooLarge);
    result.bytes.resize(filled);
    return result;
}

}  // namespace velorin
