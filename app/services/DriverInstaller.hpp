#pragma once
// Installs, updates and removes the companion driver bundle in the audio
// system's plug-in folder, and tells whether the installed copy matches the
// one shipped with the program.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "platform/privileged/PrivilegedRunner.hpp"

namespace velorin {

class DriverInstaller : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged)

public:
    enum class State { notInstalled, upToDate, updateAvailable, bundleMissing };
    Q_ENUM(State)

    class InstallError : public std::exception {
    public:
        enum class Kind { failed, bundleMissing, cancelled };
        explicit InstallError(Kind kind, QString message = {});
        Kind kind() const { return kind_; }
        QString message() const { return message_; }
        // The German text shown to the user.
        QString errorDescription() const;
        const char* what() const noexcept override { return what_.c_str(); }

    private:
        Kind kind_;
        QString message_;
        std::string what_;
    };

    struct BundleInfo {
        QString identifier;
        QString version;  // empty when the bundle names none
        friend bool operator==(const BundleInfo&, const BundleInfo&) = default;
    };

    struct Locations {
        QString sourcePath;     // the program's copy; empty or not a folder: missing
        QString installedPath;  // the copy the audio system loads
    };

    // Default locations, the pkexec runner and the simulated system's reload.
    explicit DriverInstaller(QObject* parent = nullptr);
    // `reloadPlugins` runs after each successful privileged run; it may be empty.
    DriverInstaller(Locations locations, std::shared_ptr<PrivilegedRunner> runner,
                    std::function<void()> reloadPlugins, QObject* parent = nullptr);

    State state() const { return state_; }
    bool isWorking() const { return isWorking_; }
    const Locations& locations() const { return locations_; }

    // Main thread. Recomputes `state`.
    void refresh();
    // Main thread; blocks while the password prompt and the script run.
    // Throws InstallError.
    void install();
    // Main thread; blocks like install(). Throws InstallError.
    void uninstall();
    // Main thread; blocks. Throws InstallError; a run that cannot be started
    // is a failure.
    void runPrivileged(const std::string& script, const std::vector<std::string>& arguments, const QString& prompt);

    // Main thread. install() and uninstall() for a window that must not
    // wait: the privileged run happens on a thread of its own, and `done`
    // runs afterwards on this object's thread with the error, if any (at
    // once for a missing bundle). While a run is working another request
    // is refused: false, and `done` never runs.
    using Done = std::function<void(std::optional<InstallError> error)>;
    bool installInBackground(Done done);
    bool uninstallInBackground(Done done);

    // Identifier and version from "Contents/Info.plist", or none.
    static std::optional<BundleInfo> readBundleInfo(const QString& bundlePath);

    // The plug-in folder's copy: $VELORIN_HAL_PLUGIN_DIR/Velorin.driver, by
    // default below "/usr/local/lib/velorin/hal-plugins".
    static QString installedURL();
    // The copy shipped with the program, or empty when there is none.
    static QString sourceURL();

    // Fixed script texts; the paths come as positional arguments.
    static const std::string& installScript();    // $1 source, $2 installed, $3 staging, $4 previous
    static const std::string& uninstallScript();  // $1 installed, $2 staging, $3 previous
    std::vector<std::string> installArguments() const;
    std::vector<std::string> uninstallArguments() const;

signals:
    void stateChanged(velorin::DriverInstaller::State state);
    void isWorkingChanged(bool isWorking);

private:
    void setState(State state);
    void setWorking(bool working);
    bool hasSource() const;
    // Reloads the plug-ins after a successful run; throws for the others.
    void finishPrivileged(const PrivilegedResult& result);
    bool runInBackground(std::string script, std::vector<std::string> arguments, const QString& prompt, Done done);

    Locations locations_;
    std::shared_ptr<PrivilegedRunner> runner_;
    std::function<void()> reloadPlugins_;
    State state_ = State::notInstalled;
    bool isWorking_ = false;
};

}  // namespace velorin
