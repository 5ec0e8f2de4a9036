/*
 * Gives a test a folder of its own that lives as long as the object, and builds desktop entry
 * texts to write into it.
 */
#pragma once
// A temporary folder tree for file-reading tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace velorin::test {

class TempTree {
public:
    TempTree() {
        root_ = std::filesystem::temp_directory_path() /
                ("velorin-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        // Clears what an earlier process with the same id may have left behind.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~TempTree() { std::filesystem::remove_all(root_); }
    // A copy would delete the folder while the other object still uses it.
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The path must not start with '/', because operator/ would then discard root_. An existing
    // file is overwritten.
    std::filesystem::path write(const std::string& relative, const std::string& text, bool executable = false) const {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        if (executable) std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

private:
    // Shared by all objects in the process, so two alive together get different folder names, such
    // as endings -0 and -1.
    static int& counter() {
        static int value = 0;
        return value;
    }
    std::filesystem::path root_;
};

// extra lands in the same group after Exec, so its lines need their own newlines.
inline std::string appEntry(const std::string& name, const std::string& exec, const std::string& extra = {}) {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extra;
}

}  // namespace velorin::test
