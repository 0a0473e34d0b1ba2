// The table `Dictionary` opened directly on its index `WordID`: seek and walk in dictionary
// order, add, update and delete rows.
#include <sqlite3.h>

#include <optional>
#include <string>

#include "db.h"
#include "kept_connections.h"
#include "schema.h"
#include "statement.h"

namespace wm::db {

using detail::columnValue;
using detail::noCurrentRow;
using detail::Stmt;

namespace {

constexpr int kWordPhraseCol = 2;
constexpr int kAutoIdCol = 5;
constexpr const char* kSelectColumns = "SELECT Word, Pronunciation, WordPhrase, Description, Example, AutoID FROM Dictionary";
// A walk in dictionary order reads the key only, from the index WordID alone; the other
// fields of a row are read by its AutoID when they are asked for (most walked rows fill a
// list with their headwords and are never read whole).
constexpr const char* kWalkColumns = "SELECT Word, AutoID FROM Dictionary";
constexpr int kWalkAutoIdCol = 1;

// The statements of a table recordset, each prepared once per recordset.
enum TableSlot : int {
    kFirstRows,
    kLastRow,
    kRowsAfter,
    kRowBefore,
    kSeekFirstEQ,
    kSeekAfterEQ,
    kSeekAfter,
    kSeekBeforeEQ,
    kSeekBefore,
    kRowById,
    kDeleteRow,
    kInsertRow,                    // + a mask of the columns given (bit i: column i)
    kUpdateRow = kInsertRow + 32,  // + a mask of the columns changed
    kSlotCount = kUpdateRow + 32,
};

std::string tableSql(int slot)
{
    const std::string select = kSelectColumns;
    switch (slot) {
    case kFirstRows:
        return std::string(kWalkColumns) + " ORDER BY Word, AutoID";
    case kLastRow:
        return select + " ORDER BY Word DESC, AutoID DESC LIMIT 1";
    case kRowsAfter:
        return std::string(kWalkColumns) + " WHERE (Word, AutoID) > (?1, ?2) ORDER BY Word, AutoID";
    case kRowBefore:
        return select + " WHERE (Word, AutoID) < (?1, ?2) ORDER BY Word DESC, AutoID DESC LIMIT 1";
    case kSeekFirstEQ:
        return select + " WHERE AutoID = ?2 AND Word = ?1";
    case kSeekAfterEQ:
        return select + " WHERE (Word, AutoID) >= (?1, ?2) ORDER BY Word, AutoID LIMIT 1";
    case kSeekAfter:
        return select + " WHERE (Word, AutoID) > (?1, ?2) ORDER BY Word, AutoID LIMIT 1";
    case kSeekBeforeEQ:
        return select + " WHERE (Word, AutoID) <= (?1, ?2) ORDER BY Word DESC, AutoID DESC LIMIT 1";
    case kSeekBefore:
        return select + " WHERE (Word, AutoID) < (?1, ?2) ORDER BY Word DESC, AutoID DESC LIMIT 1";
    case kRowById:
        return select + " WHERE AutoID = ?1";
    case kDeleteRow:
        return "DELETE FROM Dictionary WHERE AutoID = ?1";
    default:
        break;
    }
    if (slot >= kInsertRow && slot < kUpdateRow) {
        const int mask = slot - kInsertRow;
        std::string cols, marks;
        for (int i = 0; i < kAutoIdCol; ++i) {
            if (!(mask & (1 << i)))
                continue;
            cols += std::string(cols.empty() ? "" : ", ") + kColumns[i];
            marks += marks.empty() ? "?" : ", ?";
        }
        return cols.empty() ? "INSERT INTO Dictionary DEFAULT VALUES"
                            : "INSERT INTO Dictionary (" + cols + ") VALUES (" + marks + ")";
    }
    const int mask = slot - kUpdateRow;
    std::string sets;
    for (int i = 0; i < kAutoIdCol; ++i)
        if (mask & (1 << i))
            sets += std::string(sets.empty() ? "" : ", ") + kColumns[i] + " = ?";
    return "UPDATE Dictionary SET " + sets + " WHERE AutoID = ?";
}


}  // namespace

TableRecordset::TableRecordset(Connection& conn) : conn_(conn)
{
    conn_.tables_.push_back(this);
    detail::Handle& h = conn_.keptHandle();
    if (!h.tableStatementsLent) {
        h.tableStatementsLent = true;
        statements_ = &h.tableStatements;
        borrowedStatements_ = true;
    }
    try {
        moveFirst();
    } catch (...) {
        if (borrowedStatements_)
            h.tableStatementsLent = false;
        std::erase(conn_.tables_, this);
        throw;
    }
}

TableRecordset::~TableRecordset()
{
    std::erase(conn_.tables_, this);
    rowInWalk_ = false;
    resetWalks();
    for (sqlite3_stmt* st : ownStatements_)
        sqlite3_finalize(st);
    if (borrowedStatements_) {
        for (sqlite3_stmt* st : *statements_)
            if (st)
                sqlite3_reset(st);
        conn_.keptHandle().tableStatementsLent = false;
    }
}

void TableRecordset::resetWalks()
{
    if (forward_) {
        if (rowInWalk_)
            keepRow();
        sqlite3_reset(forward_);
        forward_ = nullptr;
    }
    rowInWalk_ = false;
}

// Keeps the current row's fields before the walk statement that stands on it moves.
void TableRecordset::keepRow()
{
    loadWalkRow();
    rowInWalk_ = false;
}

void TableRecordset::keepWalkRowFields()
{
    if (rowInWalk_)
        loadWalkRow();
}

// Reads the fields of the row the walk stands on, by its AutoID, once.
void TableRecordset::loadWalkRow() const
{
    if (walkRowLoaded_)
        return;
    // The statement is one of the recordset's own, never the walk: using it moves nothing.
    Stmt st(conn_, const_cast<TableRecordset*>(this)->statement(kRowById));
    st.bind(1, Value(keyId_));
    if (!st.step())
        noCurrentRow();  // gone through this connection since the walk stood on it
    readFields(st.get());
    walkRowLoaded_ = true;
}

// Steps the walk onto the next row, reading only its key; false at the end.
bool TableRecordset::stepWalk()
{
    const bool stoodOnRow = rowInWalk_;
    rowInWalk_ = false;
    const int rc = sqlite3_step(forward_);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        conn_.checkMapping();
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(forward_, 0) == SQLITE_TEXT) {
            const auto* word = reinterpret_cast<const char*>(sqlite3_column_text(forward_, 0));
            keyWord_.assign(word ? word : "", static_cast<std::size_t>(sqlite3_column_bytes(forward_, 0)));
        } else {
            keyWord_ = columnValue(forward_, 0).text();
        }
        keyId_ = sqlite3_column_int64(forward_, kWalkAutoIdCol);
        pos_ = Pos::Row;
        deleted_ = false;
        rowInWalk_ = true;
        walkRowLoaded_ = false;
        return true;
    }
    if (rc == SQLITE_DONE)
        return false;
    // An engine error. The statement no longer holds the row it stood on: read that row
    // again by its key, so the recordset stays on it as after any move that failed.
    std::optional<Error> failure;
    try {
        conn_.raise(rc, "step");
    } catch (const Error& e) {
        failure = e;
    }
    sqlite3_reset(forward_);
    forward_ = nullptr;
    if (stoodOnRow) {
        try {
            Stmt st(conn_, statement(kRowById));
            st.bind(1, Value(keyId_));
            if (!stepInto(st.get()))
                deleted_ = true;
        } catch (const Error&) {
            deleted_ = true;  // its fields cannot be read any more
        }
    }
    throw *failure;
}

sqlite3_stmt* TableRecordset::statement(int slot)
{
    if (statements_->empty())
        statements_->assign(kSlotCount, nullptr);
    sqlite3_stmt*& st = (*statements_)[static_cast<std::size_t>(slot)];
    if (!st) {
        const std::string sql = tableSql(slot);
        const int rc = sqlite3_prepare_v3(conn_.handle(), sql.c_str(), static_cast<int>(sql.size()),
                                          SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) {
            st = nullptr;
            conn_.raise(rc, "prepare");
        }
    } else if (st == forward_) {
        resetWalks();
    }
    return st;
}

bool TableRecordset::storesAsGiven()
{
    if (storesAsGiven_ < 0) {
        // The table this program creates, with no triggers on it.
        Stmt st(conn_, "SELECT (SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'Dictionary') = ?1"
                       " AND NOT EXISTS (SELECT 1 FROM sqlite_schema WHERE type = 'trigger')");
        st.bind(1, Value(kCreateTable));
        storesAsGiven_ = st.step() && sqlite3_column_int(st.get(), 0) == 1 ? 1 : 0;
    }
    return storesAsGiven_ == 1;
}

void TableRecordset::readFields(sqlite3_stmt* st) const
{
    row_.resize(kColumnCount);
    for (int i = 0; i < kColumnCount; ++i)
        row_[static_cast<std::size_t>(i)] = columnValue(st, i);
}

void TableRecordset::loadFrom(sqlite3_stmt* st)
{
    readFields(st);
    const auto* word = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    keyWord_.assign(word ? word : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
    keyId_ = row_[kAutoIdCol].toInt();
    pos_ = Pos::Row;
    deleted_ = false;
}

bool TableRecordset::stepInto(sqlite3_stmt* st)
{
    const int rc = sqlite3_step(st);
    conn_.checkMapping();
    if (rc == SQLITE_ROW) {
        loadFrom(st);
        return true;
    }
    if (rc != SQLITE_DONE)
        conn_.raise(rc, "step");
    return false;
}

void TableRecordset::moveFirst()
{
    if (editing_ != Edit::None)
        update();
    resetWalks();
    // The statement stays open: it stands on the first row for the next moves.
    forward_ = statement(kFirstRows);
    if (!stepWalk()) {
        resetWalks();
        pos_ = Pos::Eof;
    }
}

void TableRecordset::moveLast()
{
    if (editing_ != Edit::None)
        update();
    resetWalks();
    Stmt st(conn_, statement(kLastRow));
    if (!stepInto(st.get()))
        pos_ = Pos::Eof;
}

void TableRecordset::moveNext()
{
    // Moving off a row with pending values stores them first.
    if (editing_ != Edit::None)
        update();
    if (pos_ == Pos::Eof)
        noCurrentRow();
    if (pos_ == Pos::Bof) {
        moveFirst();
        return;
    }
    if (!forward_) {
        Stmt st(conn_, statement(kRowsAfter));
        st.bind(1, Value(keyWord_));
        st.bind(2, Value(keyId_));
        forward_ = st.release();
    }
    if (!stepWalk()) {
        resetWalks();
        pos_ = Pos::Eof;
        row_.clear();
    }
}

void TableRecordset::movePrevious()
{
    // Moving off a row with pending values stores them first.
    if (editing_ != Edit::None)
        update();
    if (pos_ == Pos::Bof)
        noCurrentRow();
    if (pos_ == Pos::Eof) {
        moveLast();
        if (pos_ == Pos::Eof)
            pos_ = Pos::Bof;
        return;
    }
    resetWalks();
    Stmt st(conn_, statement(kRowBefore));
    st.bind(1, Value(keyWord_));
    st.bind(2, Value(keyId_));
    if (!stepInto(st.get())) {
        pos_ = Pos::Bof;
        row_.clear();
    }
}

void TableRecordset::seek(std::string_view word, std::int64_t autoID, SeekOption option)
{
    // Moving off a row with pending values stores them first.
    if (editing_ != Edit::None)
        update();
    resetWalks();
    int slot = kSeekFirstEQ;
    switch (option) {
    case SeekOption::FirstEQ:
        slot = kSeekFirstEQ;
        break;
    case SeekOption::AfterEQ:
        slot = kSeekAfterEQ;
        break;
    case SeekOption::After:
        slot = kSeekAfter;
        break;
    case SeekOption::BeforeEQ:
        slot = kSeekBeforeEQ;
        break;
    case SeekOption::Before:
        slot = kSeekBefore;
        break;
    }
    Stmt st(conn_, statement(slot));
    st.bind(1, Value(std::string(word)));
    st.bind(2, Value(autoID));
    if (!stepInto(st.get())) {
        pos_ = Pos::Eof;
        row_.clear();
    }
}

Value TableRecordset::field(std::string_view name) const
{
    const int idx = columnIndex(name);
    if (idx < 0)
        throw Error(kErrEngine, "項目 '" + std::string(name) + "' はこのコレクションにありません。");
    if (editing_ != Edit::None && pending_[static_cast<std::size_t>(idx)])
        return *pending_[static_cast<std::size_t>(idx)];
    if (editing_ == Edit::Add)
        return Value::null();
    if (pos_ != Pos::Row || deleted_)
        noCurrentRow();
    if (rowInWalk_) {
        if (idx == 0)
            return columnValue(forward_, 0);
        if (idx == kAutoIdCol)
            return columnValue(forward_, kWalkAutoIdCol);
        loadWalkRow();
    }
    return row_[static_cast<std::size_t>(idx)];
}

void TableRecordset::addNew()
{
    if (editing_ != Edit::None)
        update();
    editing_ = Edit::Add;
    pending_.assign(kColumnCount, std::nullopt);
}

void TableRecordset::set(std::string_view name, Value v)
{
    const int idx = columnIndex(name);
    if (idx < 0)
        throw Error(kErrEngine, "項目 '" + std::string(name) + "' はこのコレクションにありません。");
    if (idx == kAutoIdCol)
        throw Error(kErrEngine, "フィールド 'AutoID' は更新できません。");
    if (editing_ == Edit::None) {
        if (pos_ != Pos::Row || deleted_)
            noCurrentRow();
        editing_ = Edit::Change;
        pending_.assign(kColumnCount, std::nullopt);
    }
    // Text columns hold text and WordPhrase a number, whatever the caller hands in.
    if (!v.isNull()) {
        if (idx == kWordPhraseCol)
            v = Value(v.toInt());
        else if (v.isInteger())
            v = Value(v.text());
    }
    pending_[static_cast<std::size_t>(idx)] = std::move(v);
}

void TableRecordset::cancelUpdate()
{
    editing_ = Edit::None;
    pending_.clear();
}

void TableRecordset::update()
{
    if (editing_ == Edit::None)
        return;
    resetWalks();
    conn_.beforeRowsChange();
    std::int64_t id = keyId_;
    int mask = 0;
    for (int i = 0; i < kAutoIdCol; ++i)
        if (pending_[static_cast<std::size_t>(i)])
            mask |= 1 << i;
    if (editing_ == Edit::Add) {
        Stmt st(conn_, statement(kInsertRow + mask));
        int at = 0;
        for (int i = 0; i < kAutoIdCol; ++i)
            if (mask & (1 << i))
                st.bind(++at, *pending_[static_cast<std::size_t>(i)]);
        st.step();
        id = sqlite3_last_insert_rowid(conn_.handle());
        if (storesAsGiven()) {
            // The table stores exactly the values given (NULL where none was), so the new
            // row is known without reading it back.
            row_.resize(kColumnCount);
            for (int i = 0; i < kAutoIdCol; ++i) {
                auto& v = pending_[static_cast<std::size_t>(i)];
                row_[static_cast<std::size_t>(i)] = v ? std::move(*v) : Value::null();
            }
            row_[kAutoIdCol] = Value(id);
            keyWord_ = row_[0].text();
            keyId_ = id;
            pos_ = Pos::Row;
            deleted_ = false;
            editing_ = Edit::None;
            pending_.clear();
            return;
        }
    } else if (mask) {
        Stmt st(conn_, statement(kUpdateRow + mask));
        int at = 0;
        for (int i = 0; i < kAutoIdCol; ++i)
            if (mask & (1 << i))
                st.bind(++at, *pending_[static_cast<std::size_t>(i)]);
        st.bind(at + 1, Value(id));
        st.step();
    }
    editing_ = Edit::None;
    pending_.clear();
    // The stored row becomes the current row.
    Stmt st(conn_, statement(kRowById));
    st.bind(1, Value(id));
    if (!stepInto(st.get())) {
        pos_ = Pos::Eof;
        row_.clear();
    }
}

void TableRecordset::deleteCurrent()
{
    if (editing_ != Edit::None)
        cancelUpdate();
    if (pos_ != Pos::Row || deleted_)
        noCurrentRow();
    resetWalks();
    conn_.beforeRowsChange();
    Stmt st(conn_, statement(kDeleteRow));
    st.bind(1, Value(keyId_));
    st.step();
    editing_ = Edit::None;
    deleted_ = true;
}

}  // namespace wm::db
