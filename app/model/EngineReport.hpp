#pragma once
// The engine status text the canvas overlay shows: one German line per
// fact, joined with line feeds. Names inside the texts are inserted in one
// substitution, so a name holding "%1" stays as it is.
#include <optional>

#include <QString>

#include "Ostrel/engine/AudioEngineTypes.hpp"

namespace velorin::EngineReport {

// What one completed start produced.
struct Input {
    bool engineRunning = false;  // the engine has at least one running endpoint
    ostrel::AudioEngineStatus status;
    int waiting = 0;  // cards left out because their program is not running
    QString audioSystem;  // which audio system runs; empty: no line for it
    // Whether its data thread got real-time scheduling; none: not told.
    std::optional<bool> realTime;
};

// The whole report after a start; no line feed at the end.
QString compose(const Input& input);
// The line of one engine warning.
QString warningText(const ostrel::AudioEngineWarning& warning);

QString stoppedText();     // "Engine gestoppt"
QString startingText();    // "Starte …"
QString overloadText();    // the overload stop
QString driverNotLoadedText();

}  // namespace velorin::EngineReport
