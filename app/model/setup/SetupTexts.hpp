#pragma once

// The German texts of file read and write failures, through the translation
// tables.

#include <QString>

#include "app/model/setup/DocumentSanitizer.hpp"
#include "app/model/setup/FileRead.hpp"
#include "app/model/setup/FileWrite.hpp"

namespace velorin {

// Why a chosen file could not be read.
QString fileReadErrorText(const FileReadResult& result);
// Why a file could not be written, with the system's reason.
QString fileWriteErrorText(const FileWriteResult& result);
// The system's reason for an errno, in German where the program knows it.
QString systemErrorText(int error);
// What loading changed in a stored document, as a German list ("3 Werte
// auf den erlaubten Bereich gebracht, 1 unbekannter Eintrag …"); empty when
// nothing changed.
QString adjustmentSummary(const SanitizeReport& report, std::size_t unknownKeys);
// "Die Datei ist kein Velorin-Setup."
QString notASetupText();

}  // namespace velorin
