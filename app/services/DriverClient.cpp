/*
 * Turns channel requests into command dictionaries and writes each as one property of the driver's
 * plug-in object. createChannel builds its dictionary and hands it to send, which first asks
 * pluginID for the object and then writes. Failures of either step leave send as a DriverError.
 * removeCommand only builds its dictionary; passing it to send is up to the caller.
 */
#include "app/services/DriverClient.hpp"

#include <QCoreApplication>

#include "platform/hal/DriverBundle.hpp"
#include "platform/hal/System.hpp"

namespace velorin {

// The text is built here because what() returns a pointer into it and must not throw. The status
// appears only for a refused command.
DriverError::DriverError(Kind kind, std::int32_t status) : kind_(kind), status_(status) {
    what_ = kind == Kind::notInstalled ? std::string("driver not installed")
                                       : "driver command refused with status " + std::to_string(status);
}

QString DriverError::errorDescription() const {
    switch (kind_) {
    case Kind::notInstalled:
        return QCoreApplication::translate("DriverError", "Der virtuelle Audiotreiber ist nicht installiert.");
    case Kind::coreAudio:
        // arg() of an integer writes a plain ASCII minus, whatever the locale.
        return QCoreApplication::translate("DriverError", "Audiosystem-Fehler %1").arg(qint64(status_));
    }
    return {};
}

QString DriverClient::driverBundleID() {
    const std::string_view id = hal::driverBundleIdentifier();
    return QString::fromUtf8(id.data(), qsizetype(id.size()));
}

std::optional<hal::ObjectID> DriverClient::pluginID() const {
    const hal::PropertyAddress address{hal::selector::translateBundleIDToPlugIn, hal::scope::global,
                                       hal::kElementMain};
    hal::PropertyValue value = std::uint32_t(0);
    // The bundle identifier goes along with the request as the text to translate; the object
    // number comes back in value.
    const hal::Status status =
        hal::system().getPropertyData(hal::kSystemObject, address, value, driverBundleID().toStdString());
    if (status != hal::status::ok) return std::nullopt;
    // A successful status is not enough: a reply of another type or the unknown object also counts
    // as no plug-in.
    const auto* id = std::get_if<std::uint32_t>(&value);
    if (id == nullptr || *id == hal::kUnknownObject) return std::nullopt;
    return *id;
}

void DriverClient::send(const Command& command) const {
    // Looking up first keeps the two failures apart: no plug-in gives notInstalled, a failed write
    // gives coreAudio with its status.
    const auto plugin = pluginID();
    if (!plugin) throw DriverError::notInstalled();
    const hal::PropertyAddress address{hal::selector::driverCommand, hal::scope::global, hal::kElementMain};
    const hal::Status status = hal::system().setPropertyData(*plugin, address, command);
    if (status != hal::status::ok) throw DriverError::coreAudio(status);
}

void DriverClient::createChannel(const QString& uid, const QString& name, std::int64_t channels) const {
    send(createCommand(uid, name, channels));
}

DriverClient::Command DriverClient::createCommand(const QString& uid, const QString& name, std::int64_t channels) {
    return {{"action", std::string("create")},
            {"uid", uid.toStdString()},
            {"name", name.toStdString()},
            {"channels", channels}};
}

DriverClient::Command DriverClient::removeCommand(const QString& uid) {
    return {{"action", std::string("remove")}, {"uid", uid.toStdString()}};
}

}  // namespace velorin
