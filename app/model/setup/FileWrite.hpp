#pragma once

// Replacing a file the program writes (the document, an exported setup, the
// diagnostics report, the autostart entry) as a whole or not at all. The new
// bytes go to a temporary file beside the target, are written, flushed to
// the disk and checked at every step; only then does the temporary file take
// the target's name, and the folder is flushed so that the rename survives a
// power cut. Any failure before the rename leaves the old file as it was and
// removes the temporary file. Main thread or any thread; makes system calls.

#include <filesystem>
#include <string_view>

namespace velorin {

// The step at which a write failed.
enum class FileWriteStep {
    none,        // written: the target holds the new bytes on the disk
    open,        // the temporary file could not be made
    write,       // writing the bytes failed (full disk, size limit, …)
    sync,        // flushing them to the disk failed
    close,
    rename,      // the temporary file could not take the target's name
    syncFolder,  // the target holds the new bytes, but the folder could not be flushed
};

struct FileWriteResult {
    FileWriteStep failedAt = FileWriteStep::none;
    int systemError = 0;  // errno of the failed call

    bool ok() const noexcept { return failedAt == FileWriteStep::none; }
};

// A symbolic link at `path` is kept: the file it points to is replaced. An
// existing file keeps its permission bits.
FileWriteResult replaceFile(const std::filesystem::path& path, std::string_view bytes);

// The temporary files of replaceFile are "<name>.XXXXXX", six letters and
// digits. True for such a name of `target` that mixes at least two kinds of
// character (so "graph.json.backup" is never taken for one); replaceFile
// makes only mixed names.
bool isTemporaryNameOf(std::string_view target, std::string_view name) noexcept;

}  // namespace velorin
