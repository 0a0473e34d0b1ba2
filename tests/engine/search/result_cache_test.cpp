// The hits of a list-mode search copied into the result cache: an AutoID longer than the
// eight digits of AutoIDText is never cached as its first eight digits.
#include <gtest/gtest.h>

#include <string>

#include "engine/search/condition_search.h"
#include "engine/search/result_cache.h"
#include "engine/search/search_state.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::readBytes;

namespace {
std::string rec(const std::string& word, const std::string& autoIDText)
{
    std::string r = word;
    r.resize(512, ' ');
    return r + autoIDText;
}
}  // namespace

TEST(ResultCacheTest, AnAutoIDOfMoreThanEightDigitsIsNotCached)
{
    wm::testing::AppFolder app;
    const std::string path = app.file("dict.mdb");
    wm::testing::makeDictionary(path, {{"apple pie", "", 2, "x", ""}});
    wm::testing::makeSqliteFile(path,
                                "INSERT INTO Dictionary (Word, Pronunciation, WordPhrase, Description, Example, AutoID)"
                                " VALUES ('apples', '', 1, 'x', '', 123456789), ('applet', '', 1, 'x', '', 99999999);");
    StopFlag = 0;
    const std::int32_t n = CopySearchHits(
        path, "SELECT TOP 500 * FROM Dictionary WHERE Word Like 'apple%_%' ORDER BY Word ASC", [] {});
    EXPECT_EQ(n, 2);
    EXPECT_EQ(readBytes(app.file("ListData.dat")), rec("apple pie", "00000001") + rec("applet", "99999999"));
}
