// The driver bundle's "Contents/Info.plist", read as the installer and the
// audio system read it. What it accepts, written back as a property list,
// reads as the same information and writes the same bytes.
#include <string>

#include "platform/hal/DriverBundle.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

namespace {

// Takes each input through a bundle folder on disk, since the reader wants a path and not bytes.
// The input becomes Info.plist, and what was read from it is written over the same file by plist()
// and read again. The file is replaced at the start of each run, so an earlier input has no
// influence.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // Goes by the source characters, so the & of an inserted entity is not escaped again:
        // a&b<c becomes a&amp;b&lt;c.
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string plist(const hal::DriverBundleInfo& info) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    const auto entry = [&](const char* key, const std::string& value) {
        // An empty value is left out with its key, so a missing key must read back as an empty
        // string for the comparison to hold.
        if (!value.empty()) text += "<key>" + std::string(key) + "</key><string>" + escaped(value) + "</string>\n";
    };
    entry("CFBundleIdentifier", info.identifier);
    entry("CFBundleVersion", info.version);
    entry("CFBundleShortVersionString", info.shortVersion);
    return text + "</dict>\n</plist>\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bundle = fuzz::scratch() / "Velorin.driver";
    const auto file = bundle / "Contents" / "Info.plist";
    fuzz::writeFile(file, fuzz::text(data, size));
    const auto info = hal::readDriverBundleInfo(bundle);
    if (!info) return 0;
    fuzz::check(!info->identifier.empty(), "an accepted bundle names its identifier");

    const std::string first = plist(*info);
    fuzz::writeFile(file, first);
    const auto again = hal::readDriverBundleInfo(bundle);
    // Stops the process when nothing was read, so again may be dereferenced below.
    fuzz::check(again && *again == *info, "the written information reads back unchanged");
    fuzz::check(plist(*again) == first, "write, read, write gives the same bytes");
    return 0;
}
