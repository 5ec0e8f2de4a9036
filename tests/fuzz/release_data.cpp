// The release service's description of a release, read from its JSON
// value, and what the update check takes from it: the version and the note
// lines in each language it may ask for.
#include <nlohmann/json.hpp>

#include "Ostrel/release/AppVersion.hpp"
#include "Ostrel/release/ReleaseInfo.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = nlohmann::json::parse(fuzz::text(data, size), nullptr, false);
    if (json.is_discarded()) return 0;
    ostrel::ReleaseInfo info;
    try {
        info = ostrel::ReleaseInfo::fromJson(json);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    if (const auto version = ostrel::AppVersion::parse(info.version))
        fuzz::check(ostrel::AppVersion::compare(*version, *version) == 0, "a version equals itself");
    for (const char* language : {"de", "en", "fr", ""}) {
        const auto lines = info.noteLines(language);
        fuzz::check(lines.size() <= ostrel::ReleaseInfo::maxNoteLines, "at most the note line limit");
    }

    const std::string first = info.toJson().dump();
    const auto again = ostrel::ReleaseInfo::decode(first);
    fuzz::check(again.has_value(), "a written release reads back");
    fuzz::check(*again == info, "the release reads back unchanged");
    fuzz::check(again->toJson().dump() == first, "write, read, write gives the same bytes");
    return 0;
}
