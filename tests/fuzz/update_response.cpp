// The body of the update check's answer, taken as the checker takes it:
// under its size limit, decoded as a release, its version ordered against
// the installed one and its notes turned into lines.
#include "Ostrel/release/AppVersion.hpp"
#include "Ostrel/release/ReleaseInfo.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

namespace {
constexpr std::size_t kMaxReleaseBytes = 99999;  // as the checker reads
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxReleaseBytes) return 0;
    const auto info = ostrel::ReleaseInfo::decode(fuzz::text(data, size));
    if (!info) return 0;
    static const auto installed = ostrel::AppVersion::parse("1.0.0");
    if (const auto latest = ostrel::AppVersion::parse(info->version)) {
        const int order = ostrel::AppVersion::compare(*latest, *installed);
        fuzz::check(order == -ostrel::AppVersion::compare(*installed, *latest), "the order is antisymmetric");
        (void)latest->hash();
    }
    fuzz::check(info->noteLines("de").size() <= ostrel::ReleaseInfo::maxNoteLines, "at most the note line limit");

    const std::string first = info->toJson().dump();
    const auto again = ostrel::ReleaseInfo::decode(first);
    fuzz::check(again && *again == *info, "a written release reads back unchanged");
    fuzz::check(again->toJson().dump() == first, "write, read, write gives the same bytes");
    return 0;
}
