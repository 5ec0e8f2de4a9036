#pragma once
// The document file "graph.json" in the data directory: where it lives, how
// it is read (only a regular file of bounded size), how it is replaced (as a
// whole or not at all) and how an unreadable one is moved out of the way so
// that it is never overwritten.
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace velorin::DocumentFile {

inline constexpr qint64 kMaxBytes = qint64(32) * 1024 * 1024;

// "VELORIN_DATA_DIR" when it holds a non-empty absolute path (cleaned),
// otherwise the user's data location plus "Velorin"; empty when there is no
// user data location (neither HOME nor XDG_DATA_HOME is an absolute path).
// Creates nothing.
QString dataDirectory();
// Creates the data directory when missing (errors are left to the write)
// and returns the path of "graph.json" in it; empty without a data directory.
QString documentPath();

struct ReadResult {
    enum class Kind {
        absent,      // nothing at the path: the first start
        read,        // `bytes` holds the file
        unreadable,  // something is there but cannot be used; `reason` says why
    };
    Kind kind = Kind::absent;
    QByteArray bytes;
    QString reason;
};

// Main thread; reads the file.
ReadResult read(const QString& path);

// Main thread. Renames the file (or whatever is at the path) to
// "<path>.unreadable-<yyyyMMdd-hhmmss>" (with "-2", "-3" … when taken);
// returns the new path, or none when the rename failed.
std::optional<QString> moveAside(const QString& path, const QDateTime& when);

// Main thread, at start, while this process holds the data folder. Removes
// the temporary files a save left when it was killed before its rename
// ("graph.json.XXXXXX", plain files only; nothing else is touched) and
// returns how many.
int removeLeftoverTemporaries(const QString& folder);

// What keepOriginal did.
struct KeptOriginal {
    std::optional<QString> path;  // where the bytes are kept; none when no copy could be written
    bool earlier = false;         // an earlier copy already held these bytes
};

// Main thread. Keeps `bytes` (the document as it was read) as
// "<path>.before-<yyyyMMdd-hhmmss>" beside it ("-2", "-3" … when taken),
// unless an earlier such copy holds the same bytes.
KeptOriginal keepOriginal(const QString& path, const QByteArray& bytes, const QDateTime& when);

// Main thread; writes the file. Replaces the file as a whole, on the disk,
// or leaves the old one; none on success, otherwise the reason in German.
std::optional<QString> write(const QString& path, const QByteArray& bytes);

}  // namespace velorin::DocumentFile
