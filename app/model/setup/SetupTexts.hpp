#pragma once

// The German texts of file read and write failures, through the translation
// tables.

#include <QString>

#include "app/model/setup/FileRead.hpp"
#include "app/model/setup/FileWrite.hpp"

namespace velorin {

// Why a chosen file could not be read.
QString fileReadErrorText(const FileReadResult& result);
// Why a file could not be written, with the system's reason.
QString fileWriteErrorText(const FileWriteResult& result);
// The system's reason for an errno, in German where the program knows it.
QString systemErrorText(int error);
// "Die Datei ist kein Velorin-Setup."
QString notASetupText();

}  // namespace velorin
