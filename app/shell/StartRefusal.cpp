/*
 * Reports a refused start on stderr first, so the reason is out before the message box blocks, and
 * hands back the exit code for the caller to return.
 */
#include "app/shell/StartRefusal.hpp"

#include <cstdio>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>

namespace velorin {

std::unique_ptr<QMessageBox> startRefusalBox(const QString& reason) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical,
                                             QCoreApplication::translate("StartRefusal", "Velorin kann nicht starten"),
                                             reason, QMessageBox::Ok);
    box->setObjectName(QStringLiteral("startRefusal"));
    return box;
}

int refuseStart(const QString& reason) {
    std::fprintf(stderr, "Velorin: %s\n", qPrintable(reason));
    std::fflush(stderr);
    const QString platform = QGuiApplication::platformName();
    // The prefix test covers "minimal" as well as longer names such as "minimalegl".
    if (platform != QLatin1String("offscreen") && !platform.startsWith(QLatin1String("minimal")))
        startRefusalBox(reason)->exec();
    return 1;
}

}  // namespace velorin
