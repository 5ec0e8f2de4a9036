#pragma once
// Turns a release's notes text into clean display lines: bullets and simple
// emphasis marks removed, lines limited in count and length. Lengths count
// user-perceived characters.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::ReleaseNotes {

// Non-empty cleaned lines of `text`, at most `maxLines` of them.
std::vector<std::string> displayLines(std::string_view text, size_t maxLines, size_t maxLength);

// One cleaned line, or none when nothing is left of it.
std::optional<std::string> cleanLine(std::string_view line, size_t maxLength);

}  // namespace ostrel::ReleaseNotes
