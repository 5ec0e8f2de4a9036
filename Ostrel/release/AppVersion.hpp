#pragma once
// A dotted version number such as "1.4.2", ordered component by component
// with missing components counting as 0 (so 1.2 == 1.2.0).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

struct AppVersion {
    std::vector<int64_t> parts;  // at least one component
    std::string text;            // as handed to the parser, untrimmed

    // None when `text` is not a version. A suffix after "-" is ignored.
    static std::optional<AppVersion> parse(std::string_view text);

    // -1, 0 or 1; only `parts` take part.
    static int compare(const AppVersion& a, const AppVersion& b);

    size_t hash() const;

    friend bool operator==(const AppVersion& a, const AppVersion& b) { return compare(a, b) == 0; }
    friend bool operator<(const AppVersion& a, const AppVersion& b) { return compare(a, b) < 0; }
    friend bool operator>(const AppVersion& a, const AppVersion& b) { return compare(a, b) > 0; }
    friend bool operator<=(const AppVersion& a, const AppVersion& b) { return compare(a, b) <= 0; }
    friend bool operator>=(const AppVersion& a, const AppVersion& b) { return compare(a, b) >= 0; }
};

}  // namespace ostrel

template <>
struct std::hash<ostrel::AppVersion> {
    size_t operator()(const ostrel::AppVersion& v) const noexcept { return v.hash(); }
};
