/*
 * Builds a lookup of installed applications from ".desktop" files. A scan collects the files of
 * each folder in precedence order, reads and parses each one, then resolves its program to a
 * canonical path. Two maps hold positions in the entry list, one keyed by ID and one by
 * executable. Lookups by executable use the same resolver and search path as the scan, so both
 * sides compare the same form of path. Text handling runs in a fixed order: value escapes are
 * undone first, then Exec quoting, then the "env" prefix is skipped.
 */
#include "platform/programs/DesktopEntries.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace velorin {
namespace fs = std::filesystem;
namespace {

// 262144 bytes; a file of exactly this size is still read.
constexpr std::uintmax_t kMaxEntryBytes = 256 * 1024;

// Also drops a trailing '\r', so files with CRLF line ends parse like the others. The result is a
// view into the caller's text and must not outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The string escapes of entry values: \s \n \t \r \\.
std::string unescapeValue(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            // Unknown escapes keep their backslash, so "\;" stays "\;".
            default: out += '\\', out += value[i]; break;
        }
    }
    return out;
}

// Splits on blanks outside double quotes. Quotes may sit inside a word: a"b c"d gives the one word
// ab cd. An unclosed quote runs to the end of the text.
std::vector<std::string> execWords(std::string_view exec) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            // The second layer of escapes: four backslashes in a quoted Exec value became two in
            // unescapeValue and become one here.
            if (c == '\\' && i + 1 < exec.size()) word += exec[++i];
            else if (c == '"') quoted = false;
            else word += c;
        } else if (c == '"') {
            // Setting inWord here lets an empty pair of quotes count as a word.
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::move(word));
            // The moved-from string has an unspecified value, so it is cleared before the next
            // word.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

// The file type matters because folders normally carry the execute bit too and would pass
// access().
bool isExecutableFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// Resolves symlinks, so an entry that names a link matches the real path that /proc reports for
// the process. A path that cannot be resolved is only tidied as text: "/opt/x/../y" becomes
// "/opt/y".
std::string canonicalText(const fs::path& path) {
    std::error_code error;
    const fs::path resolved = fs::canonical(path, error);
    return error ? path.lexically_normal().string() : resolved.string();
}

// An absolute, canonical path for a program named with or without a folder;
// empty when a bare name is not found on the search path.
std::string resolveProgram(const std::string& program, const std::vector<fs::path>& searchPath) {
    // A name with a slash never goes through the search path. It gets a result even when no such
    // file exists.
    if (program.empty()) return {};
    if (program.find('/') != std::string::npos) return canonicalText(program);
    for (const fs::path& folder : searchPath)
        if (isExecutableFile(folder / program)) return canonicalText(folder / program);
    return {};
}

// Too large and unreadable files both give empty text, which parse() rejects for want of a Type,
// so scan() skips them.
std::string readSmallFile(const fs::path& path) {
    std::error_code error;
    if (fs::file_size(path, error) > kMaxEntryBytes || error) return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// "de_AT.UTF-8@euro" -> the keys to try: "de_AT", "de".
std::vector<std::string> languageKeys(std::string_view language) {
    // The encoding and modifier go before the comparison, so "C.UTF-8" counts as "C" and asks for
    // no localised name.
    std::string base(language.substr(0, language.find_first_of(".@")));
    std::vector<std::string> keys;
    if (base.empty() || base == "C" || base == "POSIX") return keys;
    keys.push_back(base);
    if (const auto underscore = base.find('_'); underscore != std::string::npos) keys.push_back(base.substr(0, underscore));
    return keys;
}

}  // namespace

// Example: env -u LANG A=1 /opt/edit %U. The index goes from 1 past "-u" and its value to 3, past
// "A=1" to 4, and yields /opt/edit.
std::string DesktopEntryIndex::execProgram(std::string_view exec) {
    const auto words = execWords(exec);
    size_t i = 0;
    // Compares the file name only, so "/usr/bin/env" is recognised as well.
    if (i < words.size() && fs::path(words[i]).filename() == "env") {
        ++i;
        while (i < words.size() && (words[i].find('=') != std::string::npos || words[i].starts_with('-'))) {
            const bool takesValue = words[i] == "-u" || words[i] == "--unset" || words[i] == "-C" || words[i] == "--chdir";
            i += takesValue ? 2 : 1;
        }
    }
    // The skip of two can run past the last word, so the bound is checked again; the result is
    // then empty.
    return i < words.size() ? words[i] : std::string();
}

// `entry` and `exec` stay untouched when the result is false.
bool DesktopEntryIndex::parse(std::string_view text, std::string_view language, DesktopEntry& entry,
                              std::string& exec) {
    const auto keys = languageKeys(language);
    std::map<std::string, std::string, std::less<>> values;
    bool inMainGroup = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Other groups, such as "[Desktop Action new]", have a Name and Exec of their own that
            // must not mix with the main ones.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos) continue;
        const std::string key(trim(line.substr(0, equals)));
        // The first of several equal keys wins.
        values.try_emplace(key, unescapeValue(trim(line.substr(equals + 1))));
    }
    const auto value = [&](std::string_view key) -> std::string {
        const auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    };
    if (value("Type") != "Application") return false;

    entry.name = value("Name");
    // Keys run from the most specific to the least: for "de_AT", Name[de_AT] is tried before
    // Name[de], and plain Name remains when neither exists.
    for (const auto& key : keys)
        if (const auto it = values.find("Name[" + key + "]"); it != values.end()) {
            entry.name = it->second;
            break;
        }
    entry.icon = value("Icon");
    // Unlisted entries are still indexed: they keep their ID occupied against later folders and
    // can still name a running process.
    entry.listed = value("NoDisplay") != "true" && value("Hidden") != "true";
    exec = execProgram(value("Exec"));
    if (exec.empty()) exec = value("TryExec");
    return true;
}

DesktopEntryIndex DesktopEntryIndex::scan(const std::vector<fs::path>& applicationFolders,
                                          const std::vector<fs::path>& searchPath, std::string_view language) {
    DesktopEntryIndex index;
    index.searchPath_ = searchPath;
    for (const fs::path& folder : applicationFolders) {
        std::vector<fs::path> files;
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == ".desktop" && it->is_regular_file(error)) files.push_back(it->path());
        // Directory order is unspecified. Sorting makes the result repeatable where two files give
        // the same ID or start the same program.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            // Subfolders become part of the ID: tools/edit.desktop gives "tools-edit". Only the
            // last extension goes, so the dots in org.example.Editor survive.
            std::string id = file.lexically_relative(folder).replace_extension().string();
            std::replace(id.begin(), id.end(), '/', '-');
            if (id.empty() || index.byID_.contains(id)) continue;  // hidden by an earlier folder
            DesktopEntry entry;
            std::string exec;
            // The ID is claimed only after a successful parse, so a rejected file does not block
            // the same ID in a later folder.
            if (!parse(readSmallFile(file), language, entry, exec)) continue;
            entry.id = std::move(id);
            entry.executable = resolveProgram(exec, searchPath);
            // Positions, not pointers, are stored: they survive growth of the vector and copies of
            // the index.
            index.byID_.emplace(entry.id, index.entries_.size());
            index.entries_.push_back(std::move(entry));
        }
    }
    // Listed entries win over hidden helpers that start the same program.
    for (bool listed : {true, false})
        for (size_t i = 0; i < index.entries_.size(); ++i)
            if (index.entries_[i].listed == listed && !index.entries_[i].executable.empty())
                index.byExecutable_.try_emplace(index.entries_[i].executable, i);
    return index;
}

// The user's own folder comes first, since scan() lets earlier folders hide later ones.
std::vector<fs::path> DesktopEntryIndex::systemApplicationFolders() {
    std::vector<fs::path> folders;
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome) folders.emplace_back(fs::path(dataHome) / "applications");
    else if (home && *home) folders.emplace_back(fs::path(home) / ".local/share/applications");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string_view dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        // Empty parts, as in "a::b", are skipped. Without a further colon, substr takes the whole
        // rest.
        if (const auto dir = dirs.substr(0, colon); !dir.empty()) folders.emplace_back(fs::path(dir) / "applications");
        dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
    }
    return folders;
}

DesktopEntryIndex DesktopEntryIndex::scanSystem() {
    std::vector<fs::path> searchPath;
    const char* path = std::getenv("PATH");
    // An unset PATH gets the default folders; one that is set but empty leaves the search path
    // empty.
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        if (const auto dir = dirs.substr(0, colon); !dir.empty()) searchPath.emplace_back(dir);
        dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
    }
    std::string language;
    // The first variable that is set and not empty decides, so LC_ALL overrides the other two.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) {
            language = value;
            break;
        }
    return scan(systemApplicationFolders(), searchPath, language);
}

// The pointer refers into the index's own vector, so the caller must keep the index alive while
// using it.
const DesktopEntry* DesktopEntryIndex::byID(std::string_view id) const {
    const auto it = byID_.find(id);
    return it == byID_.end() ? nullptr : &entries_[it->second];
}

const DesktopEntry* DesktopEntryIndex::byExecutable(std::string_view executable) const {
    // Kept in a local because the lookup below uses a view of it. A bare name that is not found is
    // looked up as given.
    const std::string resolved = resolveProgram(std::string(executable), searchPath_);
    const auto it = byExecutable_.find(resolved.empty() ? executable : std::string_view(resolved));
    return it == byExecutable_.end() ? nullptr : &entries_[it->second];
}

}  // namespace velorin
