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

}  // namespace wm::db
