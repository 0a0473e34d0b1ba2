#include "platform/db/side_files.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <vector>

namespace wm::db {

namespace {

// The bytes of the header that say the file's mode: write version and read version, 1 in
// rollback mode, 2 in write-ahead-log mode.
constexpr off_t kModeBytesAt = 18;

sqlite3_vfs* defaultFileLayer()
{
    sqlite3_initialize();
    return sqlite3_vfs_find(nullptr);
}

// What stands at a side file's path, links followed.
enum class Side { Nothing, Empty, Holding, NoFile };

Side sideAt(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return Side::Nothing;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return Side::NoFile;
    // SQLite takes an empty file for no side file at all.
    return st.st_size > 0 ? Side::Holding : Side::Empty;
}

// True when the header of the database file at `path` (as SQLite names it) says write-ahead-log
// mode. A file that cannot be read is taken as in that mode: SQLite cannot read it either, so
// nothing of a log would reach it. A file too short for a header (an empty file) is in no mode.
// What is no regular file is not opened (a FIFO would block). The header is read through
// SQLite's own file layer: closing a descriptor of a file drops every lock the process holds
// on it, those of its connections to the file too (another program could then write the
// dictionary under them, or take its log away); SQLite's layer keeps the descriptor open while
// a connection of the process holds a lock, and closes it when the last one goes.
bool walHeader(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    sqlite3_vfs* vfs = defaultFileLayer();
    if (!vfs)
        return true;
    // SQLite's layer takes a main database's name with its (here empty) list of parameters.
    sqlite3_filename name = sqlite3_create_filename(path.c_str(), "", "", 0, nullptr);
    sqlite3_file* file = static_cast<sqlite3_file*>(sqlite3_malloc(vfs->szOsFile));
    if (!name || !file) {
        sqlite3_free(file);
        sqlite3_free_filename(name);
        return true;
    }
    std::memset(file, 0, static_cast<std::size_t>(vfs->szOsFile));
    int flags = 0;
    bool logMode = true;
    if (vfs->xOpen(vfs, name, file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) == SQLITE_OK) {
        logMode = detail::HeaderSaysLogMode(file);
        file->pMethods->xClose(file);
    }
    sqlite3_free(file);
    sqlite3_free_filename(name);
    return logMode;
}

}  // namespace

std::optional<std::string> SqlitePathOf(const std::string& path)
{
    sqlite3_vfs* vfs = defaultFileLayer();
    if (!vfs)
        return std::nullopt;
    // Room for any path the file system takes, so the length is told, not cut.
    std::vector<char> out(static_cast<std::size_t>(PATH_MAX) + path.size() + 2, '\0');
    const int rc = vfs->xFullPathname(vfs, path.c_str(), static_cast<int>(out.size()), out.data());
    if (rc != SQLITE_OK && rc != SQLITE_OK_SYMLINK)
        return std::nullopt;
    return std::string(out.data());
}

std::optional<sys::TooLongName> DatabasePathTooLong(const std::string& path)
{
    sqlite3_vfs* vfs = defaultFileLayer();
    sys::NameRoom room;
    room.ending = std::strlen(kJournalEnding);
    // SQLite refuses a database whose path leaves fewer than the journal's 8 bytes below its
    // limit (mxPathname).
    room.pathLimit = vfs && vfs->mxPathname > 0 ? static_cast<std::size_t>(vfs->mxPathname) : 0;
    return sys::tooLongName(SqlitePathOf(path).value_or(path), room);
}

namespace detail {

SideFileLook LookBeside(const std::string& base, bool existing, const std::function<bool()>& inLogMode)
{
    SideFileLook out;
    out.nothingThere = true;
    std::optional<bool> logMode;
    auto logModeNow = [&] {
        if (!logMode)
            logMode = inLogMode();
        return *logMode;
    };
    for (const char* ending : {kJournalEnding, kLogEnding}) {
        const std::string side = base + ending;
        const Side at = sideAt(side);
        if (at != Side::Nothing)
            out.nothingThere = false;
        if (at == Side::NoFile)
            out.foreign = ForeignSideFile{side, ForeignSideFile::Kind::NoFile};
        else if (at == Side::Holding && !existing)
            out.foreign = ForeignSideFile{side, ForeignSideFile::Kind::Leftover};
        else if (at == Side::Holding && ending == kLogEnding && !logModeNow())
            out.foreign = ForeignSideFile{side, ForeignSideFile::Kind::OtherLog};
        if (out.foreign)
            return out;
    }
    // SQLite opens the log's index of a file in write-ahead-log mode, and would wait on a FIFO
    // there (or fail on what else is no file); in rollback mode it never looks at it.
    if (existing) {
        const std::string index = base + kLogIndexEnding;
        if (sideAt(index) == Side::NoFile && logModeNow())
            out.foreign = ForeignSideFile{index, ForeignSideFile::Kind::NoFile};
    }
    return out;
}

bool HeaderSaysLogMode(sqlite3_file* file)
{
    if (!file || !file->pMethods)
        return true;
    unsigned char mode[2] = {0, 0};
    // A short read fills the rest with zeros: an empty file is in no mode.
    const int rc = file->pMethods->xRead(file, mode, sizeof mode, kModeBytesAt);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
        return true;
    return mode[0] == 2 && mode[1] == 2;
}

}  // namespace detail

std::optional<ForeignSideFile> ForeignSideFileOf(const std::string& path, bool existing)
{
    const std::string base = SqlitePathOf(path).value_or(path);
    return detail::LookBeside(base, existing, [&] { return walHeader(base); }).foreign;
}

std::string ForeignSideFileText(const std::string& lead, const ForeignSideFile& foreign)
{
    const std::string why =
        foreign.kind == ForeignSideFile::Kind::OtherLog   ? "この辞書は WAL モードではないため、ほかのデータベースが残したログです"
        : foreign.kind == ForeignSideFile::Kind::Leftover ? "この名前のデータベースはまだないため、ほかのデータベースが残したファイルです"
                                                           : "通常のファイルではありません";
    return lead + "そばにある '" + foreign.path + "' はこの辞書のファイルではありません（" + why + "）。" +
           "このファイルを別のフォルダに移動するか削除してから、もう一度処理を行ってください。";
}

}  // namespace wm::db
