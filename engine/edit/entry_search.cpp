/*
 * Finds dictionary rows by headword with SQL text on a fresh connection to CurrentDicPath. The two
 * query builders produce the text, and firstRow runs it and copies the first row's six fields.
 * FindEntryByHeadword tries the exact query before the prefix one.
 */
#include "engine/edit/entry_search.h"

#include "engine/lookup/incremental_lookup.h"
#include "engine/settings/lexicon_list.h"
#include "platform/db/db.h"
#include "platform/text/utf8.h"

namespace wm {

namespace {

std::optional<EntryRecord> firstRow(db::Connection& conn, const std::string& query)
{
    auto rs = conn.execute(query);
    if (rs->eof())
        return std::nullopt;
    EntryRecord r;
    r.Word = rs->text("Word");
    r.Pronunciation = rs->text("Pronunciation");
    r.WordPhrase = static_cast<int>(rs->integer("WordPhrase"));
    r.Description = rs->text("Description");
    r.Example = rs->text("Example");
    r.AutoID = static_cast<std::int32_t>(rs->integer("AutoID"));
    return r;
}

}  // namespace

std::string ExactHeadwordQuery(const std::string& headword)
{
    // Doubling apostrophes keeps the headword inside the literal: O'Neil becomes 'O''Neil'.
    return "SELECT TOP 1 * FROM Dictionary WHERE Word = '" + text::replaceAll(headword, "'", "''") + "'";
}

std::string PrefixHeadwordQuery(const std::string& text)
{
    const std::string e = EscapeLikeText(text);
    std::string query = "SELECT TOP 1 * FROM Dictionary WHERE Word like '" + e + "%";
    // The count is taken on the escaped text and in characters, not bytes. So "a" gives "like
    // 'a%'" with no ORDER BY, while "ab" gets ORDER BY Word ASC.
    if (text::charCount(e) == 1)
        return query + "'";
    return query + "' ORDER BY Word ASC";
}

bool HeadwordExists(const std::string& headword)
{
    db::Connection conn(CurrentDicPath);
    return conn.execute(ExactHeadwordQuery(headword))->eof() == false;
}

std::optional<EntryRecord> FindEntryByHeadword(const std::string& typed)
{
    const std::string t = text::trimSpaces(typed);
    db::Connection conn(CurrentDicPath);
    // An empty table is caught here, before either query runs.
    if (conn.openTable()->eof())
        return std::nullopt;
    if (auto exact = firstRow(conn, ExactHeadwordQuery(t)))
        return exact;
    return firstRow(conn, PrefixHeadwordQuery(t));
}

}  // namespace wm
