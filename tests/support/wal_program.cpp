// Another program that uses a dictionary through SQLite, for the tests of the program's
// writers (a process of its own: SQLite connections must not cross a fork).
//   wal_program commit-and-die DATABASE ROWS PREFIX
//       switches the file to write-ahead-log mode, turns the automatic checkpoint off,
//       commits ROWS new entries "PREFIX0", "PREFIX1", ... and deletes every entry whose
//       AutoID is a multiple of 7 in one transaction, then kills itself (SIGKILL) before it
//       closes the file: the changes stay in the -wal file only.
//   wal_program journal-and-die DATABASE ROWS PREFIX
//       in rollback mode, with a page cache of a few pages, adds ROWS entries "PREFIX0", ... in
//       a transaction that writes changed pages into the file before it commits, then kills
//       itself (SIGKILL): a hot -journal that holds the file's earlier pages stays beside it.
//   wal_program keep-open DATABASE
//       reads every row, says "read" on its standard output and keeps its connection until
//       its standard input ends.
//   wal_program integrity DATABASE
//       says the first line of PRAGMA integrity_check.
// Exit 0, or 1 with SQLite's message on standard error.
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/db/db.h"

namespace {

sqlite3* g_db = nullptr;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s: %s\n", what, g_db ? sqlite3_errmsg(g_db) : "cannot open");
    std::exit(1);
}

void exec(const std::string& sql)
{
    if (sqlite3_exec(g_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(sql.c_str());
}

std::string firstValue(const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(g_db, sql, -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW)
        fail(sql);
    const unsigned char* t = sqlite3_column_text(st, 0);
    std::string out = t ? reinterpret_cast<const char*>(t) : "";
    sqlite3_finalize(st);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string what = argv[1];
    if (sqlite3_open_v2(argv[2], &g_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail("open");
    // The table's index needs the dictionary's collation.
    wm::db::registerFunctions(g_db);
    if (what == "commit-and-die" && argc == 5) {
        if (firstValue("PRAGMA journal_mode=WAL") != "wal")
            fail("journal_mode");
        exec("PRAGMA wal_autocheckpoint=0");
        exec("BEGIN;"
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::string(argv[3]) +
             ") INSERT INTO Dictionary (Word, Pronunciation, WordPhrase, Description, Example)"
             " SELECT '" + argv[4] + "' || i, '', 1, 'committed in the log ' || i, '' FROM n;"
             "DELETE FROM Dictionary WHERE AutoID % 7 = 0;"
             "COMMIT");
        ::kill(::getpid(), SIGKILL);
    }
    if (what == "journal-and-die" && argc == 5) {
        if (firstValue("PRAGMA journal_mode=DELETE") != "delete")
            fail("journal_mode");
        exec("PRAGMA cache_size=4");
        exec("BEGIN;"
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::string(argv[3]) +
             ") INSERT INTO Dictionary (Word, Pronunciation, WordPhrase, Description, Example)"
             " SELECT '" + argv[4] + "' || i, '', 1, printf('%.300c', 'j'), '' FROM n");
        ::kill(::getpid(), SIGKILL);
    }
    if (what == "keep-open" && argc == 3) {
        firstValue("SELECT count(*) FROM Dictionary WHERE Description <> '~'");
        std::printf("read\n");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return sqlite3_close(g_db) == SQLITE_OK ? 0 : 1;
    }
    if (what == "integrity" && argc == 3) {
        std::printf("%s", firstValue("PRAGMA integrity_check").c_str());
        return sqlite3_close(g_db) == SQLITE_OK ? 0 : 1;
    }
    return 2;
}
