/*
 * Reads a bundle's property list into memory and picks out its identifier and two version strings.
 * A small forward-only reader walks the text once: it passes the prolog, enters the top dictionary
 * and collects key and text pairs, while one shared position moves past whatever each step has
 * consumed. A malformed step ends the whole read with no result, so callers see either a usable
 * identifier or nothing.
 */
#include "platform/hal/DriverBundle.hpp"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#ifndef VELORIN_DRIVER_BUNDLE_ID
// Used when the build defines no identifier of its own.
#define VELORIN_DRIVER_BUNDLE_ID "app.velorin.driver"
#endif

namespace hal {

namespace {

// Just enough of the XML property-list format to read the top dictionary's
// text entries; nested dictionaries and arrays are skipped whole.
class PlistReader {
public:
    explicit PlistReader(std::string text) : text_(std::move(text)) {}

    // Good for one call per reader, since the position is not rewound. Keys and values must
    // alternate strictly; text that ends before the closing tag gives none, not a partial map.
    std::optional<std::map<std::string, std::string>> topDictionary() {
        skipProlog();
        std::string tag;
        // The second form accepts attributes, as in "plist version=...".
        if (!nextTag(tag) || !(tag == "plist" || tag.starts_with("plist "))) return std::nullopt;
        if (!nextTag(tag) || tag != "dict") return std::nullopt;
        std::map<std::string, std::string> entries;
        for (;;) {
            if (!nextTag(tag)) return std::nullopt;
            if (tag == "/dict") return entries;
            if (tag != "key") return std::nullopt;
            std::string key;
            if (!textUntil("</key>", key)) return std::nullopt;
            if (!nextTag(tag)) return std::nullopt;
            if (tag == "string") {
                std::string value;
                if (!textUntil("</string>", value)) return std::nullopt;
                // With a repeated key the last value wins.
                entries[key] = value;
            } else if (tag == "string/") {
                entries[key] = "";
            } else if (!skipValue(tag)) {
                return std::nullopt;
            } else {
                entries.erase(key);  // a non-text value replaces any earlier text
            }
        }
    }

private:
    void skipProlog() {
        for (;;) {
            skipSpace();
            // The comment test must come before the general "<!" test, because a comment also
            // starts with "<!" and would otherwise end at the first ">" inside it.
            if (text_.compare(pos_, 2, "<?") == 0) {
                skipPast("?>");
            } else if (text_.compare(pos_, 4, "<!--") == 0) {
                skipPast("-->");
            } else if (text_.compare(pos_, 2, "<!") == 0) {
                skipPast(">");
            } else {
                return;
            }
        }
    }
    void skipSpace() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    void skipPast(std::string_view end) {
        const auto at = text_.find(end, pos_);
        // A missing end mark moves to the end of the text, never beyond. compare() throws for a
        // start past the end, so the position has to stay within the size.
        pos_ = at == std::string::npos ? text_.size() : at + end.size();
    }
    // The next tag's inner text ("dict", "/dict", "true/"), skipping comments.
    bool nextTag(std::string& tag) {
        for (;;) {
            skipSpace();
            if (text_.compare(pos_, 4, "<!--") == 0) {
                skipPast("-->");
                continue;
            }
            // Stray text where a tag is due counts as malformed.
            if (pos_ >= text_.size() || text_[pos_] != '<') return false;
            const auto end = text_.find('>', pos_);
            if (end == std::string::npos) return false;
            tag = text_.substr(pos_ + 1, end - pos_ - 1);
            while (!tag.empty() && std::isspace(static_cast<unsigned char>(tag.back()))) tag.pop_back();
            // Drops one space before the closing slash, so "string /" becomes "string/" and
            // matches the comparisons in topDictionary().
            if (tag.size() > 1 && tag.back() == '/' && std::isspace(static_cast<unsigned char>(tag[tag.size() - 2]))) {
                tag.erase(tag.size() - 2, 1);
            }
            pos_ = end + 1;
            return true;
        }
    }
    // Takes the text as it stands, spaces included, and moves past the end tag. On failure neither
    // the output nor the position changes.
    bool textUntil(std::string_view end, std::string& out) {
        const auto at = text_.find(end, pos_);
        if (at == std::string::npos) return false;
        out = decode(text_.substr(pos_, at - pos_));
        pos_ = at + end.size();
        return true;
    }
    // Expects the position just after the value's opening tag. For a dict holding a key and a
    // "true/", the depth runs 1, 2 at key, 1 at /key, unchanged at true/, 0 at /dict. Closing
    // names are not compared with opening ones.
    bool skipValue(const std::string& tag) {
        if (tag.ends_with("/")) return true;  // <true/>, <false/>, <dict/>
        if (tag.empty() || tag[0] == '/') return false;
        int depth = 1;
        std::string inner;
        while (depth > 0) {
            // nextTag() refuses text before a tag, so the contents of an element such as an
            // integer are jumped over first.
            const auto open = text_.find('<', pos_);
            if (open == std::string::npos) return false;
            pos_ = open;
            if (!nextTag(inner)) return false;
            if (inner.starts_with("/")) {
                --depth;
            } else if (!inner.ends_with("/")) {
                ++depth;
            }
        }
        return true;
    }
    // Works in a single pass and does not look at its own output again, so "&amp;lt;" becomes
    // "&lt;" and not "<". Other references, such as numeric ones, are copied unchanged.
    static std::string decode(const std::string& raw) {
        static const std::pair<std::string_view, char> entities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        std::string out;
        for (std::size_t i = 0; i < raw.size();) {
            bool replaced = false;
            if (raw[i] == '&') {
                for (const auto& [name, c] : entities) {
                    if (raw.compare(i, name.size(), name) == 0) {
                        out += c;
                        i += name.size();
                        replaced = true;
                        break;
                    }
                }
            }
            if (!replaced) out += raw[i++];
        }
        return out;
    }

    std::string text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<DriverBundleInfo> readDriverBundleInfo(const std::filesystem::path& bundle) {
    std::ifstream in(bundle / "Contents" / "Info.plist", std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    auto entries = PlistReader(text.str()).topDictionary();
    if (!entries) return std::nullopt;
    // An identifier with a non-text value was dropped by the reader and so counts as absent here.
    const auto identifier = entries->find("CFBundleIdentifier");
    // An empty identifier names no driver: such a bundle is not one.
    if (identifier == entries->end() || identifier->second.empty()) return std::nullopt;
    DriverBundleInfo info;
    info.identifier = identifier->second;
    // Missing versions leave their fields empty and do not fail the read; loadable() is what asks
    // for them.
    if (auto it = entries->find("CFBundleVersion"); it != entries->end()) info.version = it->second;
    if (auto it = entries->find("CFBundleShortVersionString"); it != entries->end()) info.shortVersion = it->second;
    return info;
}

std::string_view driverBundleIdentifier() { return VELORIN_DRIVER_BUNDLE_ID; }

}  // namespace hal
