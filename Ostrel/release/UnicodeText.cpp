/*
 * Trims and segments UTF-8 text with ICU. trimSpaces decodes inwards from both ends, while
 * graphemes converts to UTF-16 for the break iterator and maps the boundaries back to bytes. The
 * returned pieces are views, so the caller's text must outlive them.
 */
#include "Ostrel/release/UnicodeText.hpp"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace ostrel::unicode {
namespace {

bool isTrimmable(UChar32 c) {
    // The tab is a control character, not a space separator, so it is named separately. The
    // decoding macros give a negative value for malformed bytes, which therefore end the trimming.
    return c == 0x09 || (c >= 0 && u_charType(c) == U_SPACE_SEPARATOR);
}

}  // namespace

std::string trimSpaces(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());

    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(s, next, length, c);
        if (!isTrimmable(c)) break;
        begin = next;
    }
    int32_t end = length;
    // Stops at begin, so text made only of spaces gives an empty string.
    while (end > begin) {
        int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(s, begin, previous, c);
        if (!isTrimmable(c)) break;
        end = previous;
    }
    return std::string(text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
}

std::vector<std::string_view> graphemes(std::string_view text) {
    std::vector<std::string_view> result;
    if (text.empty()) return result;

    // ICU works on UTF-16; keep a map from UTF-16 offsets back to bytes so the
    // pieces are views into the caller's UTF-8.
    icu::UnicodeString utf16;
    // For "a" followed by a four-byte emoji the entries are 0, 1, 1, 5: both surrogates point at
    // the emoji's first byte.
    std::vector<size_t> byteAt;  // byte offset of each UTF-16 unit, plus the end
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        // The replacement character only stands in for malformed bytes during segmentation; the
        // result still shows the original bytes.
        if (c < 0) c = 0xFFFD;
        const int32_t before = utf16.length();
        utf16.append(c);
        for (int32_t unit = before; unit < utf16.length(); ++unit) byteAt.push_back(static_cast<size_t>(start));
    }
    // The last boundary equals the UTF-16 length and needs an entry of its own.
    byteAt.push_back(text.size());

    UErrorCode status = U_ZERO_ERROR;
    // The root locale keeps the segmentation independent of the user's settings.
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        // Without break data, fall back to code points.
        for (size_t unit = 0; unit + 1 < byteAt.size(); ++unit) {
            // Skips the second surrogate of a pair, whose bytes were already emitted with the
            // first.
            if (unit > 0 && byteAt[unit] == byteAt[unit - 1]) continue;
            size_t next = unit + 1;
            while (next + 1 < byteAt.size() && byteAt[next] == byteAt[unit]) ++next;
            result.push_back(text.substr(byteAt[unit], byteAt[next] - byteAt[unit]));
        }
        return result;
    }
    it->setText(utf16);
    int32_t start = it->first();
    // Each pair of neighbouring boundaries encloses one cluster, so the pieces cover the text
    // without gaps.
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        const size_t from = byteAt[static_cast<size_t>(start)];
        const size_t to = byteAt[static_cast<size_t>(end)];
        result.push_back(text.substr(from, to - from));
    }
    return result;
}

}  // namespace ostrel::unicode
