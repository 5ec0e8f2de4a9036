/*
 * Decides before the real start whether the program may run, and words the refusal if not. The
 * folder check goes from cheap to thorough: a path at all, no plain file in its place, creation,
 * then a real write. The outcome of the instance lock is put into words separately, and an empty
 * optional means no objection.
 */
#include "app/shell/StartChecks.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <filesystem>
#include <system_error>

#include "app/model/setup/SetupTexts.hpp"

namespace velorin {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("StartChecks", text); }

// Creates, writes and syncs one byte in an unnamed file of the folder: a
// read-only folder, a read-only or full file system all answer here.
// Zero when it worked or the file system has no unnamed files.
int probeWrite(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    // EOPNOTSUPP comes from a file system without unnamed files, EISDIR from a kernel that does
    // not know the flag. Neither proves the folder unwritable, so both pass.
    if (fd < 0) return errno == EOPNOTSUPP || errno == EISDIR ? 0 : errno;
    int error = 0;
    ssize_t n;
    do n = ::write(fd, "x", 1);
    while (n < 0 && errno == EINTR);
    if (n != 1) error = n < 0 ? errno : EIO;
    // Some file systems report a full disk only when the data is flushed, not at the write.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    ::close(fd);
    return error;
}

}  // namespace

std::optional<QString> dataFolderRefusal(const QString& folder) {
    if (folder.isEmpty())
        return tr("Velorin findet keinen Ort für seine Daten: Weder HOME noch XDG_DATA_HOME ist gesetzt. "
                  "Setze HOME oder VELORIN_DATA_DIR auf einen Ordner.");
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    struct stat st {};
    // Tested before creation to give a file in the way its own message. A failing stat, as for a
    // missing folder, goes on to create_directories().
    if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        return tr("Der Datenordner „%1“ ist kein Ordner, sondern eine Datei.").arg(folder);
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) return tr("Der Datenordner „%1“ lässt sich nicht anlegen: %2.").arg(folder, systemErrorText(ec.value()));
    if (const int error = probeWrite(path))
        return tr("In den Datenordner „%1“ lässt sich nicht schreiben: %2.").arg(folder, systemErrorText(error));
    return std::nullopt;
}

std::optional<QString> instanceRefusal(SingleInstance::Outcome outcome, const QString& folder) {
    switch (outcome) {
        case SingleInstance::Outcome::first:
        case SingleInstance::Outcome::forwarded: return std::nullopt;
        case SingleInstance::Outcome::otherUnreachable:
            return tr("Velorin läuft bereits, antwortet aber nicht. Beende das laufende Velorin und starte es "
                      "dann noch einmal.");
        case SingleInstance::Outcome::lockFailed:
            return tr("Velorin kann seinen Datenordner „%1“ nicht sperren. Ist der Ordner schreibgeschützt oder "
                      "der Datenträger voll?")
                .arg(folder);
    }
    return std::nullopt;
}

}  // namespace velorin
