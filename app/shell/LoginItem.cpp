/*
 * Switches start at login on and off through a service interface and implements that service as a
 * desktop entry file. The settings toggle goes through switchLaunchAtLogin(), which calls
 * setLaunchAtLogin(), turns a LoginItemError into a message and then asks the service for its
 * actual status. The entry file is the only record of the state: status() parses it afresh on each
 * call, registerItem() replaces it as a whole and unregisterItem() deletes it.
 */
#include "app/shell/LoginItem.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <filesystem>
#include <utility>

#include "app/model/setup/FileWrite.hpp"
#include "app/model/setup/SetupTexts.hpp"

namespace velorin {

QString loginItemReportText(LoginItemStatus status) {
    switch (status) {
        case LoginItemStatus::notRegistered: return QStringLiteral("aus");
        case LoginItemStatus::enabled: return QStringLiteral("an");
        case LoginItemStatus::requiresApproval: return QStringLiteral("wartet auf Bestätigung in den Systemeinstellungen");
        case LoginItemStatus::notFound: return QStringLiteral("nicht verfügbar");
    }
    return QStringLiteral("unbekannt");
}

void setLaunchAtLogin(LoginItemService& service, bool enabled) {
    if (enabled) {
        // A status of requiresApproval or notFound also leads to a registration, not just
        // notRegistered.
        if (service.status() != LoginItemStatus::enabled) service.registerItem();
        return;
    }
    const LoginItemStatus status = service.status();
    // An entry switched off inside its file reports notRegistered, so nothing is called here and
    // the file stays.
    if (status == LoginItemStatus::enabled || status == LoginItemStatus::requiresApproval) service.unregisterItem();
}

bool initialLaunchAtLogin(const LoginItemService& service) {
    return service.status() == LoginItemStatus::enabled;
}

LoginToggleOutcome switchLaunchAtLogin(LoginItemService& service, bool requested) {
    LoginToggleOutcome outcome;
    try {
        setLaunchAtLogin(service, requested);
        if (requested && service.status() == LoginItemStatus::requiresApproval)
            outcome.message = QCoreApplication::translate(
                "LoginItem", "Das System wartet auf deine Bestätigung in den Systemeinstellungen.");
    } catch (const LoginItemError& error) {
        outcome.message =
            QCoreApplication::translate("LoginItem", "Autostart konnte nicht geändert werden: ") + error.description;
    }
    // Read after success and failure alike: if a removal fails and the entry is still enabled, the
    // toggle stays on with the message beside it. Waiting for approval counts as on here, unlike
    // in initialLaunchAtLogin().
    const LoginItemStatus now = service.status();
    outcome.on = now == LoginItemStatus::enabled || now == LoginItemStatus::requiresApproval;
    return outcome;
}

XdgAutostart::XdgAutostart(QString entryPath, QString programPath)
    : entryPath_(std::move(entryPath)), programPath_(std::move(programPath)) {}

QString XdgAutostart::defaultEntryPath() {
    // Honours XDG_CONFIG_HOME, else ~/.config.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config + QStringLiteral("/autostart/") + QLatin1String(kFileName);
}

XdgAutostart XdgAutostart::forCurrentUser() {
    return XdgAutostart(defaultEntryPath(), QCoreApplication::applicationFilePath());
}

namespace {

// The value of `key` in the entry's main group, none when absent.
std::optional<QString> mainGroupValue(const QStringList& lines, QLatin1String key) {
    bool inMainGroup = false;
    std::optional<QString> value;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        // A header ends the previous group, so a key under "[Desktop Action x]" is not mistaken
        // for one of the main group.
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Spaces around key and value are dropped, so "Hidden = true" gives "true"; "#Hidden=true"
        // has the key "#Hidden" and does not match.
        if (eq < 0 || line.left(eq).trimmed() != key) continue;
        value = line.mid(eq + 1).trimmed();  // the last one counts
    }
    return value;
}

}  // namespace

LoginItemStatus XdgAutostart::status() const {
    QFile file(entryPath_);
    if (!file.exists()) return LoginItemStatus::notRegistered;
    // An entry that exists but cannot be opened counts as enabled, as its switches are unknown.
    if (!file.open(QIODevice::ReadOnly)) return LoginItemStatus::enabled;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Switched off: hidden, or turned off by the desktop's own autostart settings.
    if (mainGroupValue(lines, QLatin1String("Hidden")) == QLatin1String("true")) return LoginItemStatus::notRegistered;
    // An absent key gives an empty optional, which equals no string, so an entry without either
    // key falls through to enabled. The comparison is exact: "False" does not count as off.
    if (mainGroupValue(lines, QLatin1String("X-GNOME-Autostart-enabled")) == QLatin1String("false"))
        return LoginItemStatus::notRegistered;
    return LoginItemStatus::enabled;
}

void XdgAutostart::registerItem() {
    // The text is built first, so an unusable program path throws before a folder is created or an
    // old entry is touched.
    const std::optional<QString> text = entryText(programPath_);
    if (!text)
        throw LoginItemError{QCoreApplication::translate(
            "LoginItem", "Der Programmpfad enthält Zeichen, die ein Autostart-Eintrag nicht aufnehmen kann.")};
    const QString folder = QFileInfo(entryPath_).absolutePath();
    if (!QDir().mkpath(folder))
        throw LoginItemError{
            QCoreApplication::translate("LoginItem", "Der Ordner %1 lässt sich nicht anlegen.").arg(folder)};
    const QByteArray bytes = text->toUtf8();
    const FileWriteResult written =
        replaceFile(std::filesystem::path(QFile::encodeName(entryPath_).toStdString()), bytes.toStdString());
    if (!written.ok()) throw LoginItemError{fileWriteErrorText(written)};
}

void XdgAutostart::unregisterItem() {
    QFile file(entryPath_);
    // A missing file counts as success, so a second call does nothing.
    if (file.exists() && !file.remove()) throw LoginItemError{file.errorString()};
}

QString XdgAutostart::quoteExecArgument(const QString& argument) {
    QString out = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        // A lone % would start a field code in Exec, so "50%" is written as "50%%".
        if (c == QLatin1Char('%')) out += QLatin1Char('%');
        out += c;
    }
    return out + QLatin1Char('"');
}

QString XdgAutostart::escapeValue(const QString& value) {
    QString out;
    for (const QChar c : value) {
        // A raw line feed would end the value and start a new line in the entry file, so it is
        // written as a backslash and an n.
        switch (c.unicode()) {
            case u'\\': out += QStringLiteral("\\\\"); break;
            case u'\n': out += QStringLiteral("\\n"); break;
            case u'\t': out += QStringLiteral("\\t"); break;
            case u'\r': out += QStringLiteral("\\r"); break;
            default: out += c;
        }
    }
    return out;
}

std::optional<QString> XdgAutostart::entryText(const QString& programPath) {
    for (const QChar c : programPath) {
        const char16_t u = c.unicode();
        const bool escapable = u == u'\n' || u == u'\t' || u == u'\r';
        if ((u < 0x20 && !escapable) || u == 0x7F) return std::nullopt;
    }
    // Quoting must come before escapeValue(), because a reader undoes the two in reverse order.
    // The path /opt/a$b becomes "/opt/a\$b" and then "/opt/a\\$b" in the file. The flag stays
    // outside the quotes to be an argument of its own.
    const QString exec = quoteExecArgument(programPath) + QLatin1Char(' ') + QLatin1String(kAutostartFlag);
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Velorin\n"
                          "Exec=") +
           escapeValue(exec) +
           QStringLiteral("\n"
                          "Icon=velorin\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n");
}

}  // namespace velorin
