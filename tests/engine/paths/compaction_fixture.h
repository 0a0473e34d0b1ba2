// A dictionary worth compacting, for the tests of the compaction.
#pragma once

#include <string>
#include <vector>

#include "platform/db/db.h"
#include "tests/support/fixture_db.h"

namespace wm::testing {

// A dictionary of 1,500 entries of which all but every tenth were deleted again: most of
// its pages are free, so compaction makes it much smaller.
inline void makeThinnedDictionary(const std::string& path)
{
    std::vector<Entry> entries;
    for (int i = 0; i < 1500; ++i)
        entries.push_back({"word" + std::to_string(i), "", 1 + i % 2, std::string(300, 'a' + i % 26), "example"});
    makeDictionary(path, entries);
    db::Connection conn(path);
    auto rs = conn.openTable();
    conn.beginTrans();
    while (!rs->eof()) {
        if (rs->integer("AutoID") % 10 != 0)
            rs->deleteCurrent();
        rs->moveNext();
    }
    conn.commitTrans();
}

}  // namespace wm::testing
