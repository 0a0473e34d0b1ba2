#include "platform/sys/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/sys/file_system.h"

namespace wm::sys {

namespace {

// The system's own limit on links followed in one path.
constexpr int kMaxLinks = 40;

std::optional<std::string> linkTarget(const std::string& link)
{
    std::vector<char> buf(256);
    while (true) {
        const ssize_t n = ::readlink(link.c_str(), buf.data(), buf.size());
        if (n < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(n) < buf.size())
            return std::string(buf.data(), static_cast<std::size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

}  // namespace

std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    std::string p = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) {
            FileIdentity id;
            id.exists = true;
            id.device = static_cast<std::uint64_t>(st.st_dev);
            id.inode = static_cast<std::uint64_t>(st.st_ino);
            return id;
        }
        if (errno != ENOENT)
            return std::nullopt;
        // Nothing there. A link that leads nowhere creates its target when opened for
        // writing: follow it there.
        struct stat lst {};
        if (::lstat(p.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
            const std::optional<std::string> to = linkTarget(p);
            if (!to)
                return std::nullopt;
            p = (!to->empty() && (*to)[0] == '/') ? *to : folderOf(p) + "/" + *to;
            continue;
        }
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(p, ec);
        if (ec)
            return std::nullopt;
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, ec);
        if (ec)
            return std::nullopt;
        FileIdentity id;
        id.path = resolved.string();
        return id;
    }
    return std::nullopt;
}

std::optional<FileStamp> fileStamp(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    auto ns = [](const struct timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + static_cast<std::int64_t>(t.tv_nsec);
    };
    FileStamp s;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::int64_t>(st.st_size);
    s.modifiedNs = ns(st.st_mtim);
    s.changedNs = ns(st.st_ctim);
    return s;
}

}  // namespace wm::sys
