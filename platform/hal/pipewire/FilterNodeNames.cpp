/*
 * Builds a node name and a description from a client name, a card label and a proc number; the
 * program name and the key pass through one character filter, while the description keeps its text
 * as given.
 */
#include "platform/hal/pipewire/FilterNodeNames.hpp"

#include <cctype>

namespace hal::pipewire {

namespace {

std::string nameToken(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Works byte by byte, so a two-byte UTF-8 letter becomes two underscores: "Büro 1" gives
        // "b__ro_1".
        out += (std::isalnum(u) && u < 0x80) || c == '.' || c == '-' || c == '_' ? static_cast<char>(std::tolower(u)) : '_';
    }
    return out;
}

}  // namespace

FilterNodeNames filterNodeNames(const std::string& program, const ProcLabel& label, IOProcID procID) {
    FilterNodeNames names;
    const std::string prefix = nameToken(program);
    names.nodeName = label.key.empty() ? prefix + "-io-" + std::to_string(procID) : prefix + "-" + nameToken(label.key);
    // "Velorin – Mikrofon", with an en dash.
    names.description =
        program + " \u2013 " + (label.name.empty() ? "I/O " + std::to_string(procID) : label.name);
    return names;
}

}  // namespace hal::pipewire
