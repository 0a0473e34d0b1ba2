/*
 * Turns a path into an identity that all spellings of one file share, and into a stamp of how that
 * file stands. An existing file is identified by device and inode from stat, after
 * text::resolveFile has followed its links. A file not yet created is identified by its normalized
 * absolute path.
 */
#include "platform/sys/file_identity.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "platform/text/file_io.h"

namespace wm::sys {

std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    // Links are followed as the system follows them; a link that leads nowhere creates its
    // target when opened for writing, so such a path is known by where it leads.
    const text::FileTarget t = text::resolveFile(path);
    if (t.kind == text::FileKind::Error)
        return std::nullopt;
    if (t.kind != text::FileKind::Missing) {
        struct stat st {};
        if (::stat(t.path.c_str(), &st) != 0)
            return std::nullopt;
        FileIdentity id;
        id.exists = true;
        id.device = static_cast<std::uint64_t>(st.st_dev);
        id.inode = static_cast<std::uint64_t>(st.st_ino);
        return id;
    }
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(t.path, ec);
    if (ec)
        return std::nullopt;
    // weakly_canonical resolves the folders that exist and normalizes the rest lexically, so "./x"
    // and "a/../x" yield one path.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, ec);
    if (ec)
        return std::nullopt;
    FileIdentity id;
    id.path = resolved.string();
    return id;
}

std::optional<FileStamp> fileStamp(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    auto ns = [](const struct timespec& t) {
        // Example: tv_sec 3 and tv_nsec 500 give 3000000500 nanoseconds.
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
