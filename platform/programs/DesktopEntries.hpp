#pragma once
// The installed programs as the desktop's application entries (".desktop"
// files in the XDG data folders). An entry's identifier, its desktop-entry
// ID without the ".desktop" suffix, serves as the program's bundle
// identifier.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velorin {

struct DesktopEntry {
    std::string id;          // "org.example.Editor" for .../applications/org.example.Editor.desktop
    std::string name;        // Name, or Name[language] when the entry has it; may be empty
    std::string icon;        // Icon: a theme name or an absolute path; may be empty
    std::string executable;  // the program that Exec starts, resolved to an absolute path when found
    bool listed = true;      // an application the user sees in menus (not NoDisplay or Hidden)
};

class DesktopEntryIndex {
public:
    DesktopEntryIndex() = default;

    // Main thread; reads files. `applicationFolders` in precedence order
    // (an earlier folder's entry hides a later one with the same ID);
    // `searchPath` resolves Exec programs given without a folder;
    // `language` picks localised names ("de" or "de_AT").
    static DesktopEntryIndex scan(const std::vector<std::filesystem::path>& applicationFolders,
                                  const std::vector<std::filesystem::path>& searchPath, std::string_view language);
    // The folders of the XDG base-directory rules, the PATH and the user's
    // language from LC_ALL/LC_MESSAGES/LANG.
    static DesktopEntryIndex scanSystem();
    static std::vector<std::filesystem::path> systemApplicationFolders();

    // Parses one entry file's text; false when it is no application entry.
    static bool parse(std::string_view text, std::string_view language, DesktopEntry& entry, std::string& exec);
    // The program of an Exec value: its first word after unquoting, with an
    // "env VAR=value" prefix skipped.
    static std::string execProgram(std::string_view exec);

    const std::vector<DesktopEntry>& entries() const { return entries_; }
    // The entry with this identifier, or null; the identifier is only looked
    // up, never used to form a path.
    const DesktopEntry* byID(std::string_view id) const;
    // The listed-first entry whose program is this executable, or null.
    const DesktopEntry* byExecutable(std::string_view executable) const;

private:
    std::vector<DesktopEntry> entries_;
    std::map<std::string, size_t, std::less<>> byID_;
    std::map<std::string, size_t, std::less<>> byExecutable_;
    std::vector<std::filesystem::path> searchPath_;
};

}  // namespace velorin
