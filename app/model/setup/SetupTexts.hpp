#pragma once

// The German texts of setup import failures, through the translation tables.

#include <QString>

#include "app/model/setup/FileRead.hpp"

namespace velorin {

// Why a chosen file could not be read.
QString fileReadErrorText(const FileReadResult& result);
// "Die Datei ist kein Velorin-Setup."
QString notASetupText();

}  // namespace velorin
