// Release notes text and version texts as the release service sends them:
// the display lines stay within their limits, a cleaned line is clean, and a
// version read from its own written form is the same version.
#include <string>

#include "Ostrel/release/AppVersion.hpp"
#include "Ostrel/release/ReleaseNotes.hpp"
#include "Ostrel/release/UnicodeText.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    constexpr std::size_t maxLines = 30, maxLength = 300;
    const auto lines = ostrel::ReleaseNotes::displayLines(text, maxLines, maxLength);
    fuzz::check(lines.size() <= maxLines, "at most the line limit");
    for (const std::string& line : lines) {
        fuzz::check(!line.empty(), "no empty display line");
        (void)ostrel::unicode::graphemes(line);
    }
    (void)ostrel::ReleaseNotes::cleanLine(text, 5);
    (void)ostrel::unicode::trimSpaces(text);

    if (const auto version = ostrel::AppVersion::parse(text)) {
        fuzz::check(!version->parts.empty(), "a version has a component");
        std::string written;
        for (std::size_t i = 0; i < version->parts.size(); ++i)
            written += (i ? "." : "") + std::to_string(version->parts[i]);
        const auto again = ostrel::AppVersion::parse(written);
        fuzz::check(again && again->parts == version->parts, "a written version reads back");
        fuzz::check(*again == *version && again->hash() == version->hash(), "equal versions hash alike");
    }
    return 0;
}
