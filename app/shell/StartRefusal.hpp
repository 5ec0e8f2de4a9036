#pragma once
// A start that cannot go on says why: on stderr always, and in a message
// box when there is a screen to show it on.
#include <memory>

#include <QString>

class QMessageBox;

namespace velorin {

// The box: "Velorin kann nicht starten" with the reason and one button.
std::unique_ptr<QMessageBox> startRefusalBox(const QString& reason);

// Main thread, after the application object exists. Prints the reason,
// shows the box until it is closed (not on the offscreen and minimal
// platforms, where nobody could close it) and returns the exit code 1.
int refuseStart(const QString& reason);

}  // namespace velorin
