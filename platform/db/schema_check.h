// Whether an open SQLite file is a dictionary database: the table `Dictionary` with the
// columns the program reads and writes, and the index `WordID` that gives dictionary order.
#pragma once

#include <string>

struct sqlite3;

namespace wm::db {

// "" when the file holds a dictionary; otherwise why it does not, as the end of the
// cannot-open description ("テーブル 'Dictionary' に列 'Word' がありません。").
// Reads only the schema SQLite loads on opening: no row of the table is read.
std::string dictionarySchemaFault(sqlite3* db);

// True when the file's header carries the mark of a load that dropped the index `WordID`
// and has not built it again.
bool interruptedLoad(sqlite3* db);

// Drops the index `WordID` and marks the file as loading, in one transaction. SQLite's
// result code; on failure the file is unchanged.
int dropWordIndexForLoad(sqlite3* db);
// Builds the index `WordID` when it is missing and clears the loading mark, in one
// transaction. SQLite's result code; on failure the file is unchanged.
int rebuildWordIndex(sqlite3* db);

}  // namespace wm::db
