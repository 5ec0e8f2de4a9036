/*
 * Splits notes text into lines and cleans each one for display. displayLines scans for line breaks
 * and passes each stretch between them to cleanLine, which strips bullets, then emphasis marks,
 * then shortens what remains. Lines that end up empty are dropped and do not count towards the
 * line limit.
 */
#include "Ostrel/release/ReleaseNotes.hpp"

#include <array>

#include "Ostrel/release/UnicodeText.hpp"

namespace ostrel::ReleaseNotes {
namespace {

// Length in bytes of the line break starting at `pos`, or 0.
size_t lineBreakAt(std::string_view text, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = byte(pos);
    // CR LF is taken as one break of two bytes; a lone CR is a break by itself.
    if (c == '\r') return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
    if (c == '\n' || c == '\v' || c == '\f') return 1;
    if (c == 0xC2 && pos + 1 < text.size() && byte(pos + 1) == 0x85) return 2;  // U+0085
    if (c == 0xE2 && pos + 2 < text.size() && byte(pos + 1) == 0x80 &&
        (byte(pos + 2) == 0xA8 || byte(pos + 2) == 0xA9))  // U+2028, U+2029
        return 3;
    return 0;
}

// The mark must not be empty, since the search would then never advance.
void removeAll(std::string& text, std::string_view mark) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (true) {
        const size_t found = text.find(mark, pos);
        if (found == std::string::npos) break;
        out.append(text, pos, found - pos);
        pos = found + mark.size();
    }
    out.append(text, pos, std::string::npos);
    text = std::move(out);
}

bool startsWithBullet(std::string_view line) {
    static constexpr std::array<std::string_view, 4> marks{"-", "\u2022", "*", "\u00B7"};
    // Only the first two clusters matter, so a short prefix spares segmenting the whole line.
    const auto chars = unicode::graphemes(line.substr(0, 16));
    // The space is required so that "-5 dB" and "**Bold**" are not taken for bullets.
    if (chars.size() < 2 || chars[1] != " ") return false;
    for (auto mark : marks)
        if (chars[0] == mark) return true;
    return false;
}

}  // namespace

std::optional<std::string> cleanLine(std::string_view line, size_t maxLength) {
    std::string text = unicode::trimSpaces(line);
    // Repeats for stacked bullets: "- * Fix" becomes "Fix".
    while (startsWithBullet(text)) {
        const auto chars = unicode::graphemes(std::string_view(text).substr(0, 16));
        text.erase(0, chars[0].size() + chars[1].size());
    }
    removeAll(text, "**");
    removeAll(text, "__");
    removeAll(text, "`");
    // Removing marks can expose spaces: "** a **" has become " a " by now.
    text = unicode::trimSpaces(text);
    if (text.empty()) return std::nullopt;

    const auto chars = unicode::graphemes(text);
    if (chars.size() <= maxLength) return text;
    // The clusters lie back to back, so their byte sizes add up to a cut that never splits one.
    // The ellipsis comes on top of maxLength.
    size_t bytes = 0;
    for (size_t i = 0; i < maxLength; ++i) bytes += chars[i].size();
    return text.substr(0, bytes) + "\u2026";
}

std::vector<std::string> displayLines(std::string_view text, size_t maxLines, size_t maxLength) {
    std::vector<std::string> lines;
    size_t start = 0;
    size_t pos = 0;
    const auto take = [&](size_t end) {
        if (end > start && lines.size() < maxLines)
            if (auto line = cleanLine(text.substr(start, end - start), maxLength)) lines.push_back(std::move(*line));
    };
    while (pos < text.size() && lines.size() < maxLines) {
        const size_t breakLength = lineBreakAt(text, pos);
        if (breakLength == 0) {
            ++pos;
            continue;
        }
        take(pos);
        pos += breakLength;
        start = pos;
    }
    // Takes a last line that has no break after it. When the line limit ended the loop early, the
    // remaining text is left alone.
    if (pos >= text.size()) take(text.size());
    return lines;
}

}  // namespace ostrel::ReleaseNotes
