/*
 * Turns dotted version texts into lists of integers and gives them one ordering and a matching
 * hash. Parsing trims the text, picks the piece between "-" marks, then splits it at dots; one bad
 * component fails the whole parse. Comparison and hash both disregard trailing zeros, so equal
 * versions hash equally.
 */
#include "Ostrel/release/AppVersion.hpp"

#include <algorithm>
#include <functional>
#include <limits>

#include "Ostrel/release/UnicodeText.hpp"

namespace ostrel {
namespace {

// An optional "+" and one or more ASCII digits, within int64.
std::optional<int64_t> parseComponent(std::string_view piece) {
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // Tests before multiplying, so the signed arithmetic cannot overflow. With
        // 922337203685477580 read so far, a next digit of 7 still fits, while 8 lowers the limit
        // to 922337203685477579 and is rejected.
        if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

void mix(size_t& seed, uint64_t value) {
    seed ^= std::hash<uint64_t>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

std::optional<AppVersion> AppVersion::parse(std::string_view text) {
    const std::string trimmed = unicode::trimSpaces(text);
    std::string_view core = trimmed;

    // First non-empty piece between "-" marks; none at all leaves the empty text.
    std::string_view first;
    size_t pos = 0;
    // Leading marks are skipped, so "--1.4-beta" yields "1.4".
    while (pos <= core.size()) {
        const size_t dash = core.find('-', pos);
        const size_t end = dash == std::string_view::npos ? core.size() : dash;
        if (end > pos) {
            first = core.substr(pos, end - pos);
            break;
        }
        if (dash == std::string_view::npos) break;
        pos = dash + 1;
    }

    AppVersion version;
    size_t start = 0;
    while (true) {
        const size_t dot = first.find('.', start);
        const std::string_view piece = first.substr(start, dot == std::string_view::npos ? first.size() - start : dot - start);
        const auto component = parseComponent(piece);
        // Empty pieces fail here too, so "", "1." and "1..2" are no versions.
        if (!component) return std::nullopt;
        version.parts.push_back(*component);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    version.text = std::string(text);
    return version;
}

int AppVersion::compare(const AppVersion& a, const AppVersion& b) {
    const size_t count = std::max(a.parts.size(), b.parts.size());
    for (size_t i = 0; i < count; ++i) {
        const int64_t x = i < a.parts.size() ? a.parts[i] : 0;
        const int64_t y = i < b.parts.size() ? b.parts[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

size_t AppVersion::hash() const {
    // Must stay in step with compare: 1.2 and 1.2.0 are equal, so both hash the two components 1
    // and 2.
    size_t significant = parts.size();
    while (significant > 0 && parts[significant - 1] == 0) --significant;
    size_t seed = 0;
    mix(seed, significant);
    for (size_t i = 0; i < significant; ++i) mix(seed, static_cast<uint64_t>(parts[i]));
    return seed;
}

}  // namespace ostrel
