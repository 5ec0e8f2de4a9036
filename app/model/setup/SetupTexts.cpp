#include "app/model/setup/SetupTexts.hpp"

#include <QCoreApplication>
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

QString notASetupText() { return tr("Die Datei ist kein Velorin-Setup."); }

}  // namespace velorin
