// Another program writing a dictionary, for the tests of the compaction: opens it through the
// database layer, says "open" on its standard output, then adds rows in one transaction.
// With "hold" it says "holding" once the rows are written and commits them only when its
// standard input ends.
//   dictionary_writer DATABASE ROWS BUSY-MILLISECONDS [hold]
// Exit 0: the rows were committed; 2: refused as busy; 3: refused as read-only (the file it
// opened was moved or replaced); 4: any other failure. The SQLite result goes to stderr.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/db/db.h"

int main(int argc, char** argv)
{
    if (argc != 4 && !(argc == 5 && std::string(argv[4]) == "hold"))
        return 4;
    const std::string path = argv[1];
    const int rows = std::atoi(argv[2]);
    const int busyMs = std::atoi(argv[3]);
    try {
        wm::db::Connection conn(path, wm::db::Connection::Reuse::Fresh);
        sqlite3_busy_timeout(conn.handle(), busyMs);
        std::printf("open\n");
        std::fflush(stdout);
        // Kept until the error is read: finalizing its statement may change what SQLite says.
        std::optional<wm::db::RowInserter> insert;
        try {
            conn.beginTrans();
            insert.emplace(conn);
            for (int i = 0; i < rows; ++i)
                insert->insert("written-meanwhile-" + std::to_string(i), "", 1, "a row of another program", "");
            if (argc == 5) {
                std::printf("holding\n");
                std::fflush(stdout);
                while (std::getchar() != EOF) {
                }
            }
            conn.commitTrans();
            return 0;
        } catch (const wm::db::Error& e) {
            const int rc = sqlite3_extended_errcode(conn.handle());
            std::fprintf(stderr, "%d %s\n", rc, e.description().c_str());
            if ((rc & 0xFF) == SQLITE_BUSY)
                return 2;
            if ((rc & 0xFF) == SQLITE_READONLY)
                return 3;
            return 4;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 4;
    }
}
