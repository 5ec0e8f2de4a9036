#pragma once
// Makes writes into a folder fail for real, the ways a user's disk does:
// - fullDisk: a small tmpfs mounted on the folder and filled up (root only;
//   a write then fails with "no space left");
// - noFileSize / fileSizeCut: a file-size limit of 0 or 4096 bytes for this
//   process, with SIGXFSZ ignored so that the write fails with EFBIG instead
//   of ending the process (the limit and the signal are restored on disarm);
// - readOnlyFolder: the folder refuses new entries (FolderLock).
// available() is false where a way cannot be arranged; the caller skips.
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/app/model/FolderLock.hpp"

namespace velorin::test {

enum class WriteFailure { fullDisk, noFileSize, fileSizeCut, readOnlyFolder };

inline const char* writeFailureName(WriteFailure w) {
    switch (w) {
        case WriteFailure::fullDisk: return "fullDisk";
        case WriteFailure::noFileSize: return "noFileSize";
        case WriteFailure::fileSizeCut: return "fileSizeCut";
        case WriteFailure::readOnlyFolder: return "readOnlyFolder";
    }
    return "?";
}

class FailingFolder {
public:
    // For fullDisk the folder is made and the tmpfs mounted on it at once,
    // so that the old file is written onto it.
    FailingFolder(WriteFailure how, std::filesystem::path folder) : how_(how), folder_(std::move(folder)), lock_(folder_) {
        std::filesystem::create_directories(folder_);
        if (how_ == WriteFailure::fullDisk)
            mounted_ = ::geteuid() == 0 && ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0;
    }
    ~FailingFolder() {
        disarm();
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    FailingFolder(const FailingFolder&) = delete;
    FailingFolder& operator=(const FailingFolder&) = delete;

    bool available() const { return how_ != WriteFailure::fullDisk || mounted_; }
    const std::filesystem::path& folder() const { return folder_; }

    // False when it cannot be arranged here.
    bool arm() {
        switch (how_) {
            case WriteFailure::fullDisk: {
                if (!mounted_) return false;
                std::ofstream filler(folder_ / ".filler", std::ios::binary);
                const std::string block(4096, 'x');
                while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
                }
                return true;
            }
            case WriteFailure::noFileSize: return limitFileSize(0);
            case WriteFailure::fileSizeCut: return limitFileSize(4096);
            case WriteFailure::readOnlyFolder: return lock_.lock();
        }
        return false;
    }
    void disarm() {
        if (limited_) {
            ::setrlimit(RLIMIT_FSIZE, &savedLimit_);
            std::signal(SIGXFSZ, savedSignal_);
            limited_ = false;
        }
        lock_.unlock();
        std::error_code ignored;
        if (mounted_) std::filesystem::remove(folder_ / ".filler", ignored);
    }

    // What is in the folder besides the filler.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            if (entry.path().filename() != ".filler") names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    bool limitFileSize(rlim_t bytes) {
        if (::getrlimit(RLIMIT_FSIZE, &savedLimit_) != 0) return false;
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = savedLimit_;
        lowered.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &lowered) != 0) {
            std::signal(SIGXFSZ, savedSignal_);
            return false;
        }
        limited_ = true;
        return true;
    }

    WriteFailure how_;
    std::filesystem::path folder_;
    FolderLock lock_;
    bool mounted_ = false;
    bool limited_ = false;
    rlimit savedLimit_{};
    void (*savedSignal_)(int) = SIG_DFL;
};

// A failure with the size of what is written: the cut needs more than 4096
// bytes to cut, the others fail on any size.
struct WriteFailureCase {
    WriteFailure how;
    std::size_t bytes;
};
inline std::vector<WriteFailureCase> writeFailureCases() {
    return {{WriteFailure::fullDisk, 300},        {WriteFailure::fullDisk, 40000},
            {WriteFailure::noFileSize, 300},      {WriteFailure::fileSizeCut, 40000},
            {WriteFailure::readOnlyFolder, 300}};
}
inline std::string writeFailureCaseName(const WriteFailureCase& c) {
    return std::string(writeFailureName(c.how)) + "_" + std::to_string(c.bytes) + "bytes";
}

inline void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << writeFailureCaseName(c); }

}  // namespace velorin::test
