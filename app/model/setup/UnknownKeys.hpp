#pragma once

// Keys of a stored document that this version does not read, for instance
// ones a newer version wrote: the decoder passes over them, so the next
// save would drop them without a word. Main thread or any thread; allocates.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velorin {

// The key paths of `original` ("graph.nodes[].name", array positions as
// "[]") that `written` (the decoded document encoded again) has nowhere,
// each once, in order. A member whose value is null counts as absent.
std::vector<std::string> unknownKeys(const nlohmann::json& original, const nlohmann::json& written);

}  // namespace velorin
