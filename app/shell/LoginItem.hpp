#pragma once
// Start at login. The login-item service reports a status and registers or
// unregisters the program; on this system it is an XDG autostart entry.
// The switching rules and the settings toggle's handling live here as plain
// logic over that service, so they can be tested with a stand-in.
#include <QString>
#include <optional>

namespace velorin {

// The statuses of a login-item service. An XDG autostart entry is only ever
// not registered or enabled; the other two are handled but never produced.
enum class LoginItemStatus { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

// "aus", "an", … for the support report; "unbekannt" for any other value.
QString loginItemReportText(LoginItemStatus status);

// A failed registration or removal, with a description for the user.
struct LoginItemError {
    QString description;
};

class LoginItemService {
public:
    virtual ~LoginItemService() = default;
    virtual LoginItemStatus status() const = 0;
    // Both throw LoginItemError.
    virtual void registerItem() = 0;
    virtual void unregisterItem() = 0;
};

// Switches start at login: registers unless already enabled; unregisters
// only while enabled or waiting for approval. The status is read fresh at
// each test; a failure is thrown to the caller unchanged.
void setLaunchAtLogin(LoginItemService& service, bool enabled);

// The settings toggle: its state when the form opens (on only for enabled),
// and what one switch by the user leaves behind.
bool initialLaunchAtLogin(const LoginItemService& service);
struct LoginToggleOutcome {
    bool on = false;                 // the toggle's final state: the service's actual one
    std::optional<QString> message;  // shown under the toggle
};
LoginToggleOutcome switchLaunchAtLogin(LoginItemService& service, bool requested);

// The autostart entry "velorin.desktop" in `$XDG_CONFIG_HOME/autostart/`. It
// starts the program with "--autostart", so a login start can be told apart.
class XdgAutostart final : public LoginItemService {
public:
    static constexpr char kFileName[] = "velorin.desktop";
    static constexpr char kAutostartFlag[] = "--autostart";

    // `entryPath`: the entry file; `programPath`: the absolute path of the
    // program it starts.
    XdgAutostart(QString entryPath, QString programPath);
    // The entry in the user's autostart folder, for the running program.
    static XdgAutostart forCurrentUser();
    static QString defaultEntryPath();

    // Enabled when the entry exists without "Hidden=true" and without
    // "X-GNOME-Autostart-enabled=false" (a desktop's switch turned off).
    LoginItemStatus status() const override;
    // Writes the entry atomically, creating the folder when missing; the
    // new entry starts again ("X-GNOME-Autostart-enabled=true", no Hidden).
    void registerItem() override;
    // Removes the entry.
    void unregisterItem() override;

    const QString& entryPath() const { return entryPath_; }

    // One Exec argument quoted as the desktop-entry format wants it: in
    // double quotes with `"`, backtick, `$` and `\` escaped, `%` doubled.
    static QString quoteExecArgument(const QString& argument);
    // A string value with the format's escapes (`\\`, `\n`, `\t`, `\r`).
    static QString escapeValue(const QString& value);
    // The entry file's text; none when the program path holds a character
    // the format cannot carry (a control character other than line feed,
    // tab and carriage return).
    static std::optional<QString> entryText(const QString& programPath);

private:
    QString entryPath_;
    QString programPath_;
};

}  // namespace velorin
