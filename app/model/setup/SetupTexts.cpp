/*
 * Builds the German messages for reading, writing and importing setup files. Results from
 * readRegularFile and replaceFile become one sentence each, with the system's reason inside where
 * there is one. Counts from the sanitiser become a comma-separated summary. Nothing is stored;
 * each text is looked up anew in the current translation.
 */
#include "app/model/setup/SetupTexts.hpp"

#include <QCoreApplication>
#include <QStringList>
#include <cerrno>
#include <cstring>

namespace velorin {

namespace {

// All texts share the context "SetupFile"; without a translation Qt returns the German source
// text.
QString tr(const char* text) { return QCoreApplication::translate("SetupFile", text); }

}  // namespace

QString fileReadErrorText(const FileReadResult& result) {
    switch (result.error) {
        case FileReadError::none: return {};
        case FileReadError::notFound: return tr("Die Datei wurde nicht gefunden.");
        case FileReadError::notRegularFile: return tr("Das ist keine gewöhnliche Datei.");
        // The number is fixed text and matches maxDocumentFileBytes; a change of that constant, or
        // a call with another limit, needs a change here.
        case FileReadError::tooLarge: return tr("Die Datei ist größer als 32 MiB.");
        case FileReadError::unreadable:
            if (result.systemError != 0)
                return tr("Die Datei konnte nicht gelesen werden (%1).")
                    .arg(QString::fromLocal8Bit(std::strerror(result.systemError)));
            return tr("Die Datei konnte nicht gelesen werden.");
    }
    return {};
}

// Gives a fragment without a full stop, because fileWriteErrorText sets it before the "." of its
// own sentence. Codes not listed fall back to strerror.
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
        // These three steps share a text because the outcome is the same: the old file is still in
        // place.
        case FileWriteStep::write:
        case FileWriteStep::sync:
        case FileWriteStep::close: return tr("Die Datei lässt sich nicht schreiben: %1.").arg(reason);
        case FileWriteStep::rename: return tr("Die Datei lässt sich nicht ersetzen: %1.").arg(reason);
        // Worded apart from the rest since the rename has already happened and the target holds
        // the new bytes.
        case FileWriteStep::syncFolder:
            return tr("Die Datei wurde geschrieben, lässt sich aber nicht sicher auf dem Datenträger ablegen: %1.")
                .arg(reason);
    }
    return {};
}

// Sums related counters into one phrase each and leaves out sums of 0. Two clamped gains and one
// dropped cable give "2 Werte auf den erlaubten Bereich gebracht, 1 ungültiges Kabel entfernt";
// with nothing to tell the text is empty. The unknown keys are counted by the caller, not by the
// report.
QString adjustmentSummary(const SanitizeReport& r, std::size_t unknownKeys) {
    QStringList parts;
    auto add = [&](std::size_t n, const char* one, const char* many) {
        if (n == 1) parts << tr(one);
        if (n > 1) parts << tr(many).arg(qulonglong(n));
    };
    add(unknownKeys, "1 unbekannter Eintrag (etwa von einer neueren Version) wird nicht übernommen",
        "%1 unbekannte Einträge (etwa von einer neueren Version) werden nicht übernommen");
    add(r.gainsClamped + r.parametersClamped + r.coordinatesClamped, "1 Wert auf den erlaubten Bereich gebracht",
        "%1 Werte auf den erlaubten Bereich gebracht");
    add(r.cablesDropped, "1 ungültiges Kabel entfernt", "%1 ungültige Kabel entfernt");
    add(r.namesCleaned + r.bundleIDsDropped, "1 Name oder Programmkennung bereinigt",
        "%1 Namen oder Programmkennungen bereinigt");
    // With these seven, each counter of SanitizeReport is in exactly one sum; a new counter stays
    // invisible to the user until it is added to one.
    add(r.identitiesFixed + r.positionsDropped + r.framesDropped + r.layoutMembersDropped + r.switchMembersDropped +
            r.sectionReferencesCleared + r.activeLayoutCleared,
        "1 Verweis auf Fehlendes entfernt", "%1 Verweise auf Fehlendes entfernt");
    return parts.join(QStringLiteral(", "));
}

QString notASetupText() { return tr("Die Datei ist kein Velorin-Setup."); }

}  // namespace velorin
