/*
 * Flattens both documents into lists of key paths and reports the paths that occur in the original
 * alone. The written document's paths go into a set, and the original's list is filtered against
 * it.
 */
#include "app/model/setup/UnknownKeys.hpp"

#include <set>

namespace velorin {

namespace {

// Every key path below `value`, in document order.
void collect(const nlohmann::json& value, const std::string& at, std::vector<std::string>& paths) {
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            if (member.is_null()) continue;
            // A document {"graph":{"nodes":[{"name":"a"}]}} yields "graph", "graph.nodes" and
            // "graph.nodes[].name". A parent is pushed before its members, which the prefix check
            // in unknownKeys relies on.
            const std::string path = at.empty() ? key : at + "." + key;
            paths.push_back(path);
            collect(member, path, paths);
        }
    } else if (value.is_array()) {
        for (const auto& element : value) collect(element, at + "[]", paths);
    }
}

}  // namespace

std::vector<std::string> unknownKeys(const nlohmann::json& original, const nlohmann::json& written) {
    std::vector<std::string> known;
    collect(written, {}, known);
    const std::set<std::string> knownSet(known.begin(), known.end());
    std::vector<std::string> present;
    collect(original, {}, present);
    std::vector<std::string> unknown;
    std::set<std::string> seen;
    // Below an unknown key everything is unknown: the key alone is named.
    auto below = [&](const std::string& path) {
        // The character after the prefix must be a separator: an unknown "a" covers "a.b" and
        // "a[].c", but not "ab".
        for (const std::string& u : unknown)
            if (path.size() > u.size() && path.compare(0, u.size(), u) == 0 && (path[u.size()] == '.' || path[u.size()] == '['))
                return true;
        return false;
    };
    for (const std::string& path : present)
        if (!knownSet.count(path) && !below(path) && seen.insert(path).second) unknown.push_back(path);
    return unknown;
}

}  // namespace velorin
