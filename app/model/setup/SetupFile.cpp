/*
 * Turns a patch into setup-file JSON and back, and prepares a file's bytes for import. Decoding
 * checks the JSON, then the three keys, the format and the version, and only then hands the
 * document to its decoder. An import goes on through the sanitiser and the new identities, in that
 * order. Bad input yields an empty optional, while a failed encoding throws.
 */
#include "app/model/setup/SetupFile.hpp"

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "Ostrel/model/CodingError.hpp"
#include "app/model/setup/FreshIdentities.hpp"

namespace velorin {

using Json = nlohmann::json;

SetupFile SetupFile::forExport(const ostrel::AudioGraph& graph,
                               const std::map<ostrel::NodeID, ostrel::Point>& positions,
                               const std::map<ostrel::SectionID, ostrel::Rect>& frames,
                               const std::vector<ostrel::MixerLayout>& layouts) {
    // The active mixer layout is left unset; format and version come from the member defaults.
    SetupFile file;
    file.document.graph = graph;
    file.document.positions = positions;
    file.document.sectionFrames = frames;
    file.document.mixerLayouts = layouts;
    return file;
}

std::string encodeSetupFile(const SetupFile& file) {
    Json json = Json::object();  // nlohmann keeps object keys sorted
    json["document"] = file.document.toJSONValue();
    json["format"] = file.format;
    json["version"] = file.version;
    try {
        // dump throws type_error on text that is not UTF-8; callers get it as the document's own
        // EncodingError type.
        return json.dump(2);
    } catch (const nlohmann::json::type_error& e) {
        throw ostrel::EncodingError({}, std::string("A text is not valid UTF-8: ") + e.what());
    }
}

std::optional<SetupFile> decodeSetupFile(std::string_view bytes) {
    // Parsing and the document decoder are iterative over nesting, so a
    // deeply nested file costs memory within the file-size limit, not stack.
    const Json json = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    // With exceptions turned off, a syntax error comes back as a discarded value.
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    const auto format = json.find("format");
    const auto version = json.find("version");
    const auto document = json.find("document");
    if (format == json.end() || version == json.end() || document == json.end()) return std::nullopt;
    if (!format->is_string() || *format != setupFormat) return std::nullopt;
    // An integral number within 64 bits; 1.0 counts as 1, 1.5 is no version.
    std::int64_t v = 0;
    // Unsigned numbers count as integers here too, so one above INT64_MAX is refused before the
    // signed read could wrap it.
    if (version->is_number_integer()) {
        if (version->is_number_unsigned() && version->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        v = version->get<std::int64_t>();
    } else if (version->is_number_float()) {
        // For 1.5 trunc gives 1, which differs, so it is refused. The bounds are checked before
        // the cast because converting a double outside the 64-bit range is undefined.
        const double d = version->get<double>();
        // 2^63 is exact as a double; the range is [-2^63, 2^63).
        if (!(std::trunc(d) == d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
        v = static_cast<std::int64_t>(d);
    } else {
        return std::nullopt;
    }
    if (v >= 2) return std::nullopt;
    SetupFile file;
    file.format = format->get<std::string>();
    file.version = v;
    try {
        file.document = ostrel::GraphDocument::fromJSONValue(*document);
    } catch (const ostrel::DecodingError&) {
        return std::nullopt;
    }
    return file;
}

std::optional<PreparedImport> prepareImport(std::string_view bytes) {
    auto file = decodeSetupFile(bytes);
    if (!file) return std::nullopt;
    PreparedImport prepared;
    // Sanitising comes first because withFreshIdentities silently drops references to missing
    // cards and sections; the other way round the report would not count them.
    prepared.report = sanitizeDocument(file->document);
    prepared.document = withFreshIdentities(file->document).document;
    return prepared;
}

}  // namespace velorin
