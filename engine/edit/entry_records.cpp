/*
 * Reads and writes single dictionary rows for the entry editor through a table recordset that
 * seeks by key (headword, AutoID). Each public call builds an OpenTable, which opens the
 * connection and then the table, and both close when the call returns. recordOf copies the current
 * row's six fields, current turns a cursor past either end into nullopt, and setValues writes the
 * five editable fields. AutoID is never written, so the database assigns it. Moves and lookups
 * seek the key first and fall back to neighbouring positions when the key has gone.
 */
#include "engine/edit/entry_records.h"

#include <memory>

#include "engine/settings/lexicon_list.h"
#include "platform/db/db.h"
#include "platform/text/utf8.h"

namespace wm {

namespace {

// The current dictionary's table, open on its index for one operation.
struct OpenTable {
    // Member order matters: conn is declared before rs, so the table opens on a live connection
    // and is destroyed before that connection.
    OpenTable() : conn(CurrentDicPath), rs(conn.openTable()) {}
    db::Connection conn;
    std::unique_ptr<db::TableRecordset> rs;
};

EntryRecord recordOf(const db::Recordset& rs)
{
    EntryRecord r;
    r.Word = rs.text("Word");
    r.Pronunciation = rs.text("Pronunciation");
    r.WordPhrase = static_cast<int>(rs.integer("WordPhrase"));
    r.Description = rs.text("Description");
    r.Example = rs.text("Example");
    r.AutoID = static_cast<std::int32_t>(rs.integer("AutoID"));
    return r;
}

std::optional<EntryRecord> current(const db::TableRecordset& rs)
{
    // A cursor past either end has no row to read, so both tests come before recordOf.
    if (rs.eof() || rs.bof())
        return std::nullopt;
    return recordOf(rs);
}

void setValues(db::TableRecordset& rs, const EntryValues& v)
{
    rs.set("Word", v.Word);
    rs.set("Pronunciation", v.Pronunciation);
    // WordPhrase is written as the int 1 or 2; AutoID is left alone so that a new row gets its
    // number from the database.
    rs.set("WordPhrase", v.WordPhrase);
    rs.set("Description", v.Description);
    rs.set("Example", v.Example);
}

}  // namespace

EntryValues EntryValuesFromInput(const std::string& word, const std::string& pronunciation, bool wordSelected,
                                 const std::string& description, const std::string& example)
{
    // For example, "  take off " with the word button selected gives Word "take off" and
    // WordPhrase 1.
    return {text::trimSpaces(word), text::trimSpaces(pronunciation), wordSelected ? 1 : 2,
            text::trimSpaces(description), text::trimSpaces(example)};
}

int WordPhraseOfHeadword(const std::string& word)
{
    // The space is looked for only after trimming, so " run " gives 1 and "run up" gives 2.
    return text::trimSpaces(word).find(' ') != std::string::npos ? 2 : 1;
}

std::optional<EntryRecord> FirstEntry()
{
    OpenTable t;
    return current(*t.rs);
}

std::optional<EntryRecord> SeekEntry(const std::string& word, std::int32_t autoID)
{
    OpenTable t;
    t.rs->seek(word, autoID, db::SeekOption::FirstEQ);
    return current(*t.rs);
}

bool IsDictionaryEmpty()
{
    OpenTable t;
    // A freshly opened table that is already at eof has no rows.
    return t.rs->eof();
}

MovedEntry MoveEntry(const std::string& word, std::int32_t autoID, EntryMove move)
{
    OpenTable t;
    db::TableRecordset& rs = *t.rs;
    MovedEntry out;
    // The key is sought for every move, so startFound is set even for First and Last, which then
    // ignore the position.
    rs.seek(word, autoID, db::SeekOption::FirstEQ);
    out.startFound = !rs.eof();
    switch (move) {
    case EntryMove::First:
        rs.moveFirst();
        break;
    case EntryMove::Last:
        rs.moveLast();
        break;
    case EntryMove::Previous:
        // From an entry that has gone, the step back starts where its key stood.
        if (out.startFound)
            rs.movePrevious();
        else
            rs.seek(word, autoID, db::SeekOption::Before);
        // Stepping back off the start sets bof, and a Before seek that finds nothing sets eof.
        // Both cases land on the first row and flag pastEnd.
        if (rs.bof() || rs.eof()) {
            rs.moveFirst();
            out.pastEnd = true;
        }
        break;
    case EntryMove::Next:
        if (out.startFound)
            rs.moveNext();
        else
            rs.seek(word, autoID, db::SeekOption::After);
        // Only eof is tested going forward: a step past the last row shows the last row instead.
        if (rs.eof()) {
            rs.moveLast();
            out.pastEnd = true;
        }
        break;
    }
    out.entry = current(rs);
    return out;
}

std::optional<EntryRecord> EntryAfter(const std::string& word, std::int32_t autoID)
{
    OpenTable t;
    // After finds the first key greater than this one, so it works whether or not the key still
    // exists.
    t.rs->seek(word, autoID, db::SeekOption::After);
    if (t.rs->eof())
        t.rs->moveLast();
    return current(*t.rs);
}

EntryRecord AddEntry(const EntryValues& values)
{
    OpenTable t;
    // addNew followed by update inserts the row; recordOf then reads it back, including the AutoID
    // the database gave it.
    t.rs->addNew();
    setValues(*t.rs, values);
    t.rs->update();
    return recordOf(*t.rs);
}

std::optional<EntryRecord> UpdateEntry(const std::string& word, std::int32_t autoID, const EntryValues& values)
{
    OpenTable t;
    t.rs->seek(word, autoID, db::SeekOption::FirstEQ);
    // Without an exact key nothing is written: an entry deleted elsewhere is not recreated.
    if (t.rs->eof())
        return std::nullopt;
    setValues(*t.rs, values);
    t.rs->update();
    // Read back by the key the row has now: the headword was stored trimmed.
    t.rs->seek(values.Word, autoID, db::SeekOption::FirstEQ);
    return current(*t.rs);
}

std::optional<EntryRecord> ReplaceEntry(const std::string& word, std::int32_t autoID, const EntryValues& values)
{
    OpenTable t;
    // The transaction opens before the seek, so a missing key rolls back with nothing done, and
    // the delete and insert commit as one.
    t.conn.beginTrans();
    t.rs->seek(word, autoID, db::SeekOption::FirstEQ);
    if (t.rs->eof()) {
        t.conn.rollbackTrans();
        return std::nullopt;
    }
    t.rs->deleteCurrent();
    t.rs->addNew();
    setValues(*t.rs, values);
    t.rs->update();
    // The new row is copied before the commit, while the recordset still stands on the inserted
    // row.
    EntryRecord added = recordOf(*t.rs);
    t.conn.commitTrans();
    return added;
}

bool DeleteEntry(const std::string& word, std::int32_t autoID)
{
    OpenTable t;
    t.rs->seek(word, autoID, db::SeekOption::FirstEQ);
    // eof after a FirstEQ seek means no row has exactly this key, so false is returned and nothing
    // is deleted.
    if (t.rs->eof())
        return false;
    t.rs->deleteCurrent();
    return true;
}

}  // namespace wm
