/*
 * Converts release descriptions between JSON and ReleaseInfo and picks the notes to show. fromJson
 * throws on bad input, and decode wraps it to turn those exceptions into an empty result.
 * noteLines chooses one language's text and leaves the cleaning to ReleaseNotes.
 */
#include "Ostrel/release/ReleaseInfo.hpp"

#include "Ostrel/release/ReleaseNotes.hpp"

namespace ostrel {
namespace {

using nlohmann::json;

std::optional<std::string> optionalText(const json& object, const char* key) {
    const auto it = object.find(key);
    // An explicit null counts the same as a missing key.
    if (it == object.end() || it->is_null()) return std::nullopt;
    return it->get<std::string>();  // throws when not a string
}

}  // namespace

std::vector<std::string> ReleaseInfo::noteLines(std::string_view languageCode) const {
    const std::string* text = nullptr;
    for (const std::string_view key : {languageCode, std::string_view("en"), std::string_view("de")}) {
        const auto it = notes.find(std::string(key));
        if (it != notes.end()) {
            text = &it->second;
            break;
        }
    }
    // The map is sorted by key, so this fallback is repeatable: with only "fr" and "es" present,
    // "es" is taken.
    if (!text && !notes.empty()) text = &notes.begin()->second;
    if (!text) return {};
    return ReleaseNotes::displayLines(*text, maxNoteLines, maxNoteLineLength);
}

ReleaseInfo ReleaseInfo::fromJson(const json& object) {
    if (!object.is_object()) throw json::type_error::create(302, "release must be an object", &object);
    ReleaseInfo info;
    info.version = object.at("version").get<std::string>();
    info.date = optionalText(object, "date");
    info.channel = optionalText(object, "channel");
    const json& notes = object.at("notes");
    // Needed because items() also walks arrays, using indexes as keys; a list of strings would
    // otherwise pass as languages "0", "1" and so on.
    if (!notes.is_object()) throw json::type_error::create(302, "notes must be an object", &notes);
    for (const auto& [language, text] : notes.items()) info.notes.emplace(language, text.get<std::string>());
    return info;
}

std::optional<ReleaseInfo> ReleaseInfo::decode(std::string_view text) {
    try {
        return fromJson(json::parse(text));
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

json ReleaseInfo::toJson() const {
    json object = json::object();
    object["version"] = version;
    // Absent values are left out, and fromJson reads them back as absent.
    if (date) object["date"] = *date;
    if (channel) object["channel"] = *channel;
    object["notes"] = json(notes);
    return object;
}

}  // namespace ostrel
