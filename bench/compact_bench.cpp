// The compaction of a large dictionary in place (File → 辞書データベースの最適化), timed as the
// window runs it: CompactDictionaryDatabase with the default steps, with or without a backup.
//   compact_bench --db DICTIONARY [--runs R] [--wal ROWS] [--scratch FOLDER]
// Each run copies the dictionary into the scratch folder (not timed) and compacts the copy
// there, once with a backup beside it and once without; the two alternate. With --wal the
// copy is first switched to write-ahead-log mode by another process that commits ROWS changed
// rows with the automatic checkpoint off and is then killed, so the rows are in the -wal file
// when the compaction starts. Prints every sample and the median of each kind.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/paths/compaction.h"
#include "platform/db/db.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    std::string db;
    std::string scratch = "/tmp/wordmoor-compact-bench";
    int runs = 2;
    int walRows = 0;
};

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--db")
            o.db = next();
        else if (a == "--runs")
            o.runs = std::atoi(next().c_str());
        else if (a == "--wal")
            o.walRows = std::atoi(next().c_str());
        else if (a == "--scratch")
            o.scratch = next();
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            std::exit(2);
        }
    }
    if (o.db.empty()) {
        std::fprintf(stderr, "usage: compact_bench --db DICTIONARY [--runs R] [--wal ROWS] [--scratch FOLDER]\n");
        std::exit(2);
    }
    return o;
}

// Another process switches the file to write-ahead-log mode, changes `rows` rows with the
// automatic checkpoint off and is killed before it closes the file.
void leaveRowsInTheLog(const std::string& path, int rows)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ::_exit(1);
        wm::db::registerFunctions(db);
        const std::string sql = "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; BEGIN;"
                                "UPDATE Dictionary SET Description = Description || '（改）' WHERE AutoID <= " +
                                std::to_string(rows) + "; COMMIT;";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            ::_exit(1);
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
        std::fprintf(stderr, "the writer failed (status %d)\n", status);
        std::exit(1);
    }
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const Options o = parse(argc, argv);
    fs::remove_all(o.scratch);
    fs::create_directories(o.scratch);
    const std::string copy = o.scratch + "/words.mdb", backup = o.scratch + "/BKUP_words.mdb";
    std::vector<double> with, without;
    for (int run = 0; run < o.runs; ++run) {
        for (const bool withBackup : {run % 2 == 0, run % 2 != 0}) {
            for (const auto& e : fs::directory_iterator(o.scratch))
                fs::remove_all(e.path());
            fs::copy_file(o.db, copy);
            if (o.walRows > 0)
                leaveRowsInTheLog(copy, o.walRows);
            const std::uintmax_t log = fs::exists(copy + "-wal") ? fs::file_size(copy + "-wal") : 0;
            const auto start = std::chrono::steady_clock::now();
            const wm::paths::CompactionOutcome out = wm::paths::CompactDictionaryDatabase(
                copy, withBackup ? backup : "", wm::paths::DefaultCompactionSteps());
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            wm::db::CloseAllKeptConnections();
            if (!out.done) {
                std::fprintf(stderr, "not done: %s\n", out.failure.text.c_str());
                return 1;
            }
            std::printf("run %d %-14s %.2f s  (file %ju bytes, log %ju bytes, after %ju bytes)\n", run + 1,
                        withBackup ? "with backup" : "without backup", s, static_cast<std::uintmax_t>(out.sizeBefore),
                        log, static_cast<std::uintmax_t>(out.sizeAfter));
            std::fflush(stdout);
            (withBackup ? with : without).push_back(s);
        }
    }
    fs::remove_all(o.scratch);
    std::printf("median with backup %.2f s, without backup %.2f s\n", median(with), median(without));
    return 0;
}
