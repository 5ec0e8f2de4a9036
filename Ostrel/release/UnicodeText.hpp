#pragma once
// Small Unicode helpers for UTF-8 text: trimming of space separators and
// counting in user-perceived characters (grapheme clusters).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::unicode {

// Removes the tab and every space separator (general category Zs) from both
// ends. Line breaks stay. Bytes that are not valid UTF-8 count as text.
std::string trimSpaces(std::string_view text);

// The grapheme clusters of `text`, each as its UTF-8 bytes, in order.
std::vector<std::string_view> graphemes(std::string_view text);

}  // namespace ostrel::unicode
