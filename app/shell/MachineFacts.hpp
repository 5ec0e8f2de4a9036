#pragma once
// What the support report says about the machine, read from the system in
// one place so tests can hand in their own.
#include <QString>

namespace velorin {

struct MachineFacts {
    QString osVersion;     // "Debian GNU/Linux 12 (bookworm), Kernel 6.1.0-18-amd64"
    QString machineModel;  // the firmware's product name, or "?"
    QString architecture;  // "x86_64", "arm64" …
    QString language;      // the user's first preferred language, or "?"

    // Main thread; reads small files of the system.
    static MachineFacts current();
};

// The firmware's product name from `path` (first line, trimmed), or "?" when
// the file is missing, unreadable or empty.
QString machineModelFrom(const QString& path = QStringLiteral("/sys/class/dmi/id/product_name"));

}  // namespace velorin
