#pragma once
// The program's channel to the companion driver: finds the driver's plug-in
// object by its bundle identifier and writes command dictionaries to the
// plug-in's 'VLmc' property. Nothing is cached: every call looks the plug-in
// up again, so a driver loaded or unloaded in between is seen at once.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include <QString>

#include "platform/hal/Types.hpp"

namespace velorin {

class DriverError : public std::exception {
public:
    enum class Kind { coreAudio, notInstalled };

    // A refused property write, with the audio system's status.
    static DriverError coreAudio(std::int32_t status) { return DriverError(Kind::coreAudio, status); }
    // The driver's plug-in object was not found.
    static DriverError notInstalled() { return DriverError(Kind::notInstalled, 0); }

    Kind kind() const { return kind_; }
    std::int32_t status() const { return status_; }  // 0 for notInstalled
    // The German text shown to the user.
    QString errorDescription() const;
    const char* what() const noexcept override { return what_.c_str(); }

    friend bool operator==(const DriverError& a, const DriverError& b) {
        return a.kind_ == b.kind_ && a.status_ == b.status_;
    }

private:
    DriverError(Kind kind, std::int32_t status);
    Kind kind_;
    std::int32_t status_;
    std::string what_;
};

// Holds no state; any instance is as good as another. All calls go to the
// process-wide audio system, hal::system().
class DriverClient {
public:
    // Text keys, text or signed 64-bit values: "action", "uid", "name",
    // "channels".
    using Command = hal::CommandDictionary;

    // The identifier the driver's plug-in registers under (a build setting).
    static QString driverBundleID();

    // Main thread. The driver's plug-in object, or none when the look-up
    // fails or yields 0.
    std::optional<hal::ObjectID> pluginID() const;

    // Main thread. Writes the command to the plug-in; throws notInstalled
    // (nothing written) without a plug-in, coreAudio when the write fails.
    void send(const Command& command) const;

    // Main thread. Sends "create" with the UID, the name and the channel
    // count; throws as send() does.
    void createChannel(const QString& uid, const QString& name, std::int64_t channels) const;

    // The dictionaries of the protocol: "create" has exactly four entries,
    // "remove" exactly two.
    static Command createCommand(const QString& uid, const QString& name, std::int64_t channels);
    static Command removeCommand(const QString& uid);
};

}  // namespace velorin
