#pragma once
// The companion driver bundle: a "Velorin.driver" folder whose
// "Contents/Info.plist" names its identifier and versions. The simulated
// system registers a plug-in object for each loadable bundle in its plug-in
// folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hal {

struct DriverBundleInfo {
    std::string identifier;    // CFBundleIdentifier
    std::string version;       // CFBundleVersion, empty when absent
    std::string shortVersion;  // CFBundleShortVersionString, empty when absent

    // A bundle the audio system loads names all three.
    bool loadable() const { return !identifier.empty() && !version.empty() && !shortVersion.empty(); }
    friend bool operator==(const DriverBundleInfo&, const DriverBundleInfo&) = default;
};

// Any thread. None when "Contents/Info.plist" cannot be read as a property
// list dictionary or has no text CFBundleIdentifier.
std::optional<DriverBundleInfo> readDriverBundleInfo(const std::filesystem::path& bundle);

// The identifier the companion driver registers under (a build setting).
std::string_view driverBundleIdentifier();

inline constexpr std::string_view kDriverBundleFolderName = "Velorin.driver";

}  // namespace hal
