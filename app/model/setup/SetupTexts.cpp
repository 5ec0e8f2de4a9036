#include "app/model/setup/SetupTexts.hpp"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>

namespace velorin {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("SetupFile", text); }

}  // namespace

QString fileReadErrorText(const FileReadResult& result) {
    switch (result.error) {
        case FileReadError::none: return {};
        case FileReadError::notFound: return tr("Die Datei wurde nicht gefunden.");
        case FileReadError::notRegularFile: return tr("Das ist keine gewöhnliche Datei.");
        case FileReadError::tooLarge: return tr("Die Datei ist größer als 32 MiB.");
        case FileReadError::unreadable:
            if (result.systemError != 0)
                return tr("Die Datei konnte nicht gelesen werden (%1).")
                    .arg(QString::fromLocal8Bit(std::strerror(result.systemError)));
            return tr("Die Datei konnte nicht gelesen werden.");
    }
    return {};
}

QString systemErrorText(int error) {
    switch (error) {
        case ENOSPC: return tr("Kein Platz mehr auf dem Datenträger");
        case EDQUOT: return tr("Speicherkontingent überschritten");
        case EFBIG: return tr("Die Datei wird zu groß");
        case EROFS: return tr("Das Dateisystem ist schreibgeschützt");
        case EACCES:
        case EPERM: return tr("Keine Berechtigung");
        case ENOENT: return tr("Der Ordner existiert nicht");
        case ENOTDIR: return tr("Ein Teil des Pfads ist kein Ordner");
        case EISDIR: return tr("An dieser Stelle liegt ein Ordner");
        case EIO: return tr("Ein-/Ausgabefehler");
        default: break;
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

QString fileWriteErrorText(const FileWriteResult& result) {
    const QString reason = systemErrorText(result.systemError);
    switch (result.failedAt) {
        case FileWriteStep::none: return {};
        case FileWriteStep::open: return tr("Die Datei lässt sich nicht anlegen: %1.").arg(reason);
        case FileWriteStep::write:
        case FileWriteStep::sync:
        case FileWriteStep::close: return tr("Die Datei lässt sich nicht schreiben: %1.").arg(reason);
        case FileWriteStep::rename: return tr("Die Datei lässt sich nicht ersetzen: %1.").arg(reason);
        case FileWriteStep::syncFolder:
            return tr("Die Datei wurde geschrieben, lässt sich aber nicht sicher auf dem Datenträger ablegen: %1.")
                .arg(reason);
    }
    return {};
}

QString notASetupText() { return tr("Die Datei ist kein Velorin-Setup."); }

}  // namespace velorin
