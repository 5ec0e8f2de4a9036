#pragma once

// Reading a document file that comes from outside: only a regular file, and
// only up to a size limit, so a device node, a pipe or a huge file can
// neither hang the program nor exhaust its memory.

#include <cstddef>
#include <filesystem>
#include <string>

namespace velorin {

inline constexpr std::size_t maxDocumentFileBytes = std::size_t{32} << 20;  // 32 MiB

enum class FileReadError { none, notFound, notRegularFile, tooLarge, unreadable };

struct FileReadResult {
    std::string bytes;
    FileReadError error = FileReadError::none;
    int systemError = 0;  // errno of a failed open or read

    bool ok() const noexcept { return error == FileReadError::none; }
};

// Opens without blocking (a pipe or device never waits for a writer), checks
// the opened file itself and reads at most `limit` bytes; a file that grows
// past the limit while it is read counts as too large.
FileReadResult readRegularFile(const std::filesystem::path& path, std::size_t limit = maxDocumentFileBytes);

}  // namespace velorin
