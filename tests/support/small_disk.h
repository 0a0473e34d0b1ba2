// A small file system of its own for tests of a full disk: a tmpfs of a given size mounted on
// a fresh folder, unmounted again at the end. Mounting needs the right to mount (root, in a
// container that lets it); where the system refuses, mounted() is false and why() says why,
// and the test skips with that reason.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace wm::testing {

class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes)
    {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    std::string file(std::string_view name) const { return dir_.file(name); }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace wm::testing
