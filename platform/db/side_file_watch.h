// Whether anything has come to stand under the names of a database's journal and log since a
// look found nothing there. SQLite looks for both by name at every read of a file in rollback
// mode, so a kept connection's look must be made as often; the look itself takes a system call
// per name (and, with SQLite's full path worked out, one per folder of the path), more than a
// short search takes. The kernel's notices of the folder (inotify) tell the same with one read
// of the notices, and they are taken in before the answer: whatever was made, moved or linked
// under one of the names before the question has been noticed. Internal to platform/db.
#pragma once

#include <cstdint>
#include <string>

namespace wm::db::detail {

class SideFileWatch {
public:
    // `base`: the database's path as SQLite names it (absolute, links resolved): the journal
    // and the log stand beside it under its name. The folder is watched from now on.
    explicit SideFileWatch(const std::string& base);
    ~SideFileWatch();
    SideFileWatch(const SideFileWatch&) = delete;
    SideFileWatch& operator=(const SideFileWatch&) = delete;

    // True when the last look found nothing under either name (nothingFound) and nothing has
    // been made, moved or linked under them since, nor the folder itself moved or removed.
    // False whenever that cannot be told: a file system whose changes the notices may miss
    // (only local file systems are trusted), no notices to be had, notices lost in an overflow.
    bool stillNothing();
    // A look is about to be made: the notices up to now are taken in. Its result is handed to
    // nothingFound when the look found nothing under either name.
    std::uint64_t beforeLook();
    void nothingFound(std::uint64_t mark);

private:
    std::string folder_;
    std::string journal_, log_;  // the names in the folder
    int wd_ = -1;                // the folder's watch; -1: none
    std::uint64_t nothingSince_ = 0;  // 0: nothing known
};

}  // namespace wm::db::detail
