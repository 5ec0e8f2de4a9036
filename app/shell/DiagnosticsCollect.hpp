#pragma once
// Gathers the support report's values from the running program: versions,
// the machine, the driver and engine state, the settings, the devices and
// the patch. Reads only; main thread.
#include "app/services/DriverInstaller.hpp"
#include "app/shell/DiagnosticsReport.hpp"
#include "app/shell/MachineFacts.hpp"

namespace velorin {

class GraphModel;
class LoginItemService;
class UpdateChecker;

// The driver state as the report writes it ("nicht installiert", …).
QString driverStateReportText(DriverInstaller::State state);

// `machine`: the system's facts (MachineFacts::current() in the program).
DiagnosticsInput collectDiagnostics(GraphModel& model, const UpdateChecker& updater,
                                    const LoginItemService& loginItem, const MachineFacts& machine);

}  // namespace velorin
