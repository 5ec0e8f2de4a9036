/*
 * Collects system, machine model, processor and language for the support report, with "?" where
 * the model or the language cannot be found.
 */
#include "app/shell/MachineFacts.hpp"

#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QSysInfo>

namespace velorin {

QString machineModelFrom(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    // The file is one short line; a few hundred bytes are plenty.
    const QString text = QString::fromUtf8(file.read(256)).section(QLatin1Char('\n'), 0, 0).trimmed();
    // A blank first line also gives "?", even when text follows it.
    return text.isEmpty() ? QStringLiteral("?") : text;
}

MachineFacts MachineFacts::current() {
    MachineFacts facts;
    facts.osVersion = QSysInfo::prettyProductName() + QStringLiteral(", Kernel ") + QSysInfo::kernelVersion();
    facts.machineModel = machineModelFrom();
    facts.architecture = QSysInfo::currentCpuArchitecture();
    const QStringList languages = QLocale::system().uiLanguages();
    // The list is in order of preference, and first() needs it to be non-empty.
    facts.language = languages.isEmpty() ? QStringLiteral("?") : languages.first();
    return facts;
}

}  // namespace velorin
