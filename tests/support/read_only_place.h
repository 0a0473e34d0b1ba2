// A folder whose files a test makes first and then seals read-only, for tests of files that
// cannot be written. The superuser passes every permission check, so for root the folder is
// a small tmpfs of its own, remounted read-only (writes then fail with EROFS); for anyone
// else the files and the folder lose their write permissions (EACCES). Where neither can be
// done, seal() is false and why() says why, and the test skips with that reason.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace wm::testing {

class ReadOnlyPlace {
public:
    ReadOnlyPlace()
    {
        if (::geteuid() != 0)
            return;
        if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m,mode=0755") == 0)
            mounted_ = true;
        else
            why_ = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
    }
    ~ReadOnlyPlace()
    {
        if (mounted_) {
            ::umount2(dir_.path().c_str(), MNT_DETACH);
            return;
        }
        std::error_code ec;
        std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all, ec);
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path(), ec))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         ec);
    }
    ReadOnlyPlace(const ReadOnlyPlace&) = delete;
    ReadOnlyPlace& operator=(const ReadOnlyPlace&) = delete;

    std::string file(std::string_view name) const { return dir_.file(name); }

    // Makes the folder and the files in it read-only; false (see why()) where it cannot.
    bool seal()
    {
        if (::geteuid() == 0) {
            if (!mounted_)
                return false;
            if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0) {
                why_ = std::string("the tmpfs cannot be made read-only: ") + std::strerror(errno);
                return false;
            }
            error_ = EROFS;
            return true;
        }
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_read);
        std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        error_ = EACCES;
        return true;
    }
    const std::string& why() const { return why_; }
    // The errno a write into the sealed place meets.
    int error() const { return error_; }

private:
    TempDir dir_;
    bool mounted_ = false;
    int error_ = 0;
    std::string why_;
};

}  // namespace wm::testing
