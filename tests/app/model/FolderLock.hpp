#pragma once
// Makes a folder refuse new, renamed and removed entries for a while: by
// its permissions for an ordinary user, by the file system's immutable flag
// for root (whom permissions do not bind). lock() is false where neither
// works, and the caller skips.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

namespace velorin::test {

class FolderLock {
public:
    explicit FolderLock(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~FolderLock() { unlock(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool lock() {
        if (::geteuid() != 0) {
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
            locked_ = true;
            return true;
        }
        locked_ = setImmutable(true);
        return locked_;
    }
    void unlock() {
        if (!locked_) return;
        if (::geteuid() != 0)
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
        else
            setImmutable(false);
        locked_ = false;
    }

private:
    bool setImmutable(bool on) {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    std::filesystem::path folder_;
    bool locked_ = false;
};

}  // namespace velorin::test
