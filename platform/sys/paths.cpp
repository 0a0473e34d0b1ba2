/*
 * Works out where the program's folders are and how much room a file system has. The application
 * folder is the one set by setAppFolder, or else the folder of the running executable, which is
 * read once and then kept. The system folder is built from the application folder, and the temp
 * folder comes from TMPDIR. Trailing slashes are trimmed the same way in each case. diskSpace
 * climbs from a path to its nearest existing ancestor before it asks statvfs.
 */
#include "paths.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>

namespace wm::sys {
namespace {

std::string& folderOverride()
{
    static std::string folder;
    return folder;
}

std::string executableFolder()
{
    char buf[4096];
    // readlink adds no terminator, so the string is built from the returned length n.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    std::string exe(buf, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/opt/wm/wm" gives "/opt/wm", but "/wm" has its slash at 0 and gives "/" rather than "".
    return slash == 0 ? "/" : exe.substr(0, slash);
}

}  // namespace

std::string appFolder()
{
    if (!folderOverride().empty())
        return folderOverride();
    // The override is checked on every call, so setAppFolder takes effect at once, while the
    // executable's folder is looked up only on the first call that needs it.
    static const std::string exeFolder = executableFolder();
    return exeFolder;
}

void setAppFolder(const std::string& folder)
{
    std::string f = folder;
    // "/data//" becomes "/data", and "/" stays whole because of the size guard.
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    folderOverride() = f;
}

std::string systemFolder()
{
    const std::string app = appFolder();
    return app == "/" ? "/system" : app + "/system";
}

std::string tempFolder()
{
    const char* t = std::getenv("TMPDIR");
    std::string f = (t && *t) ? t : "/tmp";
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    return f;
}

std::uint64_t diskSpace(const std::string& path, int kind)
{
    if (kind != 1 && kind != 2)
        return 0;
    std::string p = path.empty() ? std::string(".") : path;
    struct statvfs st {};
    // Walk up to the nearest folder that exists: a file not yet written lives there.
    while (::statvfs(p.c_str(), &st) != 0) {
        // "/a/b/new.txt" with only "/a" existing goes to "/a/b", then "/a". "/x" falls to "/", and
        // a relative "new.txt" falls to ".". The root or "." failing as well gives 0.
        const std::size_t slash = p.find_last_of('/');
        if (slash == std::string::npos) {
            if (p == ".")
                return 0;
            p = ".";
        } else if (slash == 0) {
            if (p == "/")
                return 0;
            p = "/";
        } else {
            p.resize(slash);
        }
    }
    // Block counts are in units of f_frsize, and f_bsize is used when that is reported as 0.
    const auto frsize = static_cast<std::uint64_t>(st.f_frsize ? st.f_frsize : st.f_bsize);
    // f_bavail counts the blocks open to an unprivileged caller, which can be fewer than f_bfree.
    return kind == 1 ? static_cast<std::uint64_t>(st.f_bavail) * frsize : static_cast<std::uint64_t>(st.f_blocks) * frsize;
}

}  // namespace wm::sys
