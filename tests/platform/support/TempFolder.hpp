#pragma once
// A scratch folder for file-reading tests: made empty on construction and
// removed with everything in it on destruction.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace velorin::test {

// Writes `text` to `path`, making its folders; `executable` makes it runnable by the owner.
inline void writeText(const std::filesystem::path& path, const std::string& text, bool executable = false) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    if (executable) std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// The whole content of `path`; empty when it cannot be read.
inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TempFolder {
public:
    TempFolder() {
        // Process id and a counter: unique across parallel test executables
        // and across folders alive at once in one of them.
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("velorin-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes a file below the folder; returns its full path.
    std::filesystem::path write(const std::string& relative, const std::string& text, bool executable = false) const {
        const auto path = path_ / relative;
        writeText(path, text, executable);
        return path;
    }

private:
    std::filesystem::path path_;
};

}  // namespace velorin::test
