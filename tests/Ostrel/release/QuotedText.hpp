#pragma once
// Case names for text tables: the text in quotes, with control and non-ASCII
// characters written as the escapes the tables use in source, so every name
// stays on one line and shows the invisible characters it is about.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace ostrel::test {

inline std::string quoted(std::string_view text) {
    auto hex = [](const char* format, std::uint32_t value) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(value));
        return std::string(buffer);
    };
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\t') out += "\\t";
        else if (byte == '\n') out += "\\n";
        else if (byte == '\r') out += "\\r";
        else if (byte >= 0x20 && byte < 0x7F) out += char(byte);
        else {
            // One UTF-8 sequence as \uXXXX or \UXXXXXXXX; a broken one byte by byte as \xNN.
            const std::size_t length = byte >= 0xF0 && byte < 0xF8 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
            std::uint32_t code = length == 4 ? byte & 0x07u : length == 3 ? byte & 0x0Fu : byte & 0x1Fu;
            bool whole = length > 0 && i + length <= text.size();
            for (std::size_t k = 1; whole && k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                whole = (next & 0xC0) == 0x80;
                code = (code << 6) | (next & 0x3Fu);
            }
            if (!whole) {
                out += hex("\\x%02X", byte);
                ++i;
                continue;
            }
            out += code > 0xFFFF ? hex("\\U%08X", code) : hex("\\u%04X", code);
            i += length;
            continue;
        }
        ++i;
    }
    return out + "\"";
}

}  // namespace ostrel::test
