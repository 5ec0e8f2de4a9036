#pragma once
// The release service's description of one release.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace ostrel {

struct ReleaseInfo {
    std::string version;
    std::optional<std::string> date;
    std::optional<std::string> channel;
    std::map<std::string, std::string> notes;  // language code -> notes text

    static constexpr size_t maxNoteLines = 30;
    static constexpr size_t maxNoteLineLength = 300;

    // Display lines of the notes for `languageCode`, falling back to "en",
    // then "de", then any entry.
    std::vector<std::string> noteLines(std::string_view languageCode) const;

    // Strict reading: throws nlohmann::json::exception on a missing required
    // key or a value of another type.
    static ReleaseInfo fromJson(const nlohmann::json& json);
    // None for text that is not JSON or not a release.
    static std::optional<ReleaseInfo> decode(std::string_view text);
    nlohmann::json toJson() const;

    friend bool operator==(const ReleaseInfo&, const ReleaseInfo&) = default;
};

}  // namespace ostrel
