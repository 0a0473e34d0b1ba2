#include "db.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "index_registry.h"
#include "indexed_query.h"
#include "kept_connections.h"
#include "like_pattern.h"
#include "map_guard.h"
#include "schema_check.h"
#include "platform/text/case_fold.h"
#include "schema.h"
#include "platform/text/file_io.h"
#include "platform/text/utf8.h"
#include "sql_translate.h"

namespace wm::db {

// ---------------------------------------------------------------- errors and values

Error::Error(std::int32_t number, std::string description, std::string source)
    : std::runtime_error(description), number_(number), source_(std::move(source)),
      description_(std::move(description))
{
}

std::string Value::text() const
{
    switch (kind_) {
    case Kind::Null:
        return "";
    case Kind::Integer:
        return std::to_string(int_);
    case Kind::Text:
        return text_;
    }
    return "";
}

std::int64_t Value::toInt() const
{
    switch (kind_) {
    case Kind::Null:
        return 0;
    case Kind::Integer:
        return int_;
    case Kind::Text: {
        std::size_t i = 0;
        while (i < text_.size() && text_[i] == ' ')
            ++i;
        bool neg = false;
        if (i < text_.size() && (text_[i] == '-' || text_[i] == '+'))
            neg = text_[i++] == '-';
        std::int64_t v = 0;
        while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9' && v < (INT64_MAX / 10 - 10))
            v = v * 10 + (text_[i++] - '0');
        return neg ? -v : v;
    }
    }
    return 0;
}

int columnIndex(std::string_view name)
{
    // Compared in place, ignoring ASCII case: this runs for every field read and written.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    for (int i = 0; i < kColumnCount; ++i) {
        const std::string_view col = kColumns[i];
        if (col.size() != name.size())
            continue;
        std::size_t k = 0;
        while (k < col.size() && lower(col[k]) == lower(name[k]))
            ++k;
        if (k == col.size())
            return i;
    }
    return -1;
}

namespace {

constexpr int kWordPhraseCol = 2;
constexpr int kAutoIdCol = 5;
constexpr const char* kSelectColumns = "SELECT Word, Pronunciation, WordPhrase, Description, Example, AutoID FROM Dictionary";
// A walk in dictionary order reads the key only, from the index WordID alone; the other
// fields of a row are read by its AutoID when they are asked for (most walked rows fill a
// list with their headwords and are never read whole).
constexpr const char* kWalkColumns = "SELECT Word, AutoID FROM Dictionary";
constexpr int kWalkAutoIdCol = 1;
// Descriptions are Japanese like the rest of the program; a text SQLite gives follows this lead.
const std::string kEngineLead = "データベース エンジンのエラー: ";
// The start of the description of a pattern the LIKE function cannot compile.
constexpr const char* kBadPattern = "パターン文字列が正しくありません";
constexpr int kApplicationId = 0x574D4F52;  // "WMOR": a dictionary made by this program
// The table as this program creates it: no defaults, no generated columns, and text and
// numbers stored as given (set() hands each column a value of its own type).
constexpr const char* kCreateTable =
    "CREATE TABLE Dictionary ("
    " Word TEXT NOT NULL COLLATE WORDFOLD CONSTRAINT Word_length CHECK (length(Word) <= 255),"
    " Pronunciation TEXT CONSTRAINT Pronunciation_length CHECK (length(Pronunciation) <= 64),"
    " WordPhrase INTEGER CONSTRAINT WordPhrase_range CHECK (WordPhrase BETWEEN -32768 AND 32767),"
    " Description TEXT,"
    " Example TEXT,"
    " AutoID INTEGER PRIMARY KEY AUTOINCREMENT)";

// ---------------------------------------------------------------- SQL functions

int collateFolded(void*, int la, const void* a, int lb, const void* b)
{
    return text::compareFolded(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(la)),
                               std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lb)));
}

void destroyPattern(void* p)
{
    delete static_cast<LikePattern*>(p);
}

// jet_like(pattern, text): the dictionary's LIKE. The compiled pattern is kept with the
// statement, so a scan compiles it once.
void jetLike(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        const auto* pt = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        std::string why;
        const auto compiled =
            LikePattern::compile(std::string_view(pt, static_cast<std::size_t>(sqlite3_value_bytes(argv[0]))), &why);
        if (!compiled) {
            // Connection::raise knows this description by its start and reports it as a syntax error.
            const std::string description = std::string(kBadPattern) + "（" + why + "）";
            sqlite3_result_error(ctx, description.c_str(), static_cast<int>(description.size()));
            return;
        }
        pattern = new LikePattern(*compiled);
        sqlite3_set_auxdata(ctx, 0, pattern, destroyPattern);
        // The auxiliary data may be dropped at once; read it back before using it.
        pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) {
            const auto again = LikePattern::compile(std::string_view(pt, static_cast<std::size_t>(sqlite3_value_bytes(argv[0]))));
            const auto* tx = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
            sqlite3_result_int(ctx, again->matches(std::string_view(tx, static_cast<std::size_t>(sqlite3_value_bytes(argv[1])))));
            return;
        }
    }
    const auto* tx = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    sqlite3_result_int(ctx, pattern->matches(std::string_view(tx, static_cast<std::size_t>(sqlite3_value_bytes(argv[1])))));
}

// ---------------------------------------------------------------- statements

class Stmt {
public:
    Stmt(const Connection& c, const std::string& sql) : conn_(c)
    {
        const int rc = sqlite3_prepare_v2(c.handle(), sql.c_str(), static_cast<int>(sql.size()), &st_, nullptr);
        if (rc != SQLITE_OK)
            c.raise(rc, "prepare");
    }
    // Borrows a statement prepared earlier; it is reset, not finalized, when done.
    Stmt(const Connection& c, sqlite3_stmt* prepared) : conn_(c), st_(prepared), borrowed_(true) {}
    ~Stmt()
    {
        if (!st_)
            return;
        if (borrowed_) {
            // Every use binds all of the statement's parameters, so they need no clearing.
            sqlite3_reset(st_);
        } else {
            sqlite3_finalize(st_);
        }
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* get() const { return st_; }
    sqlite3_stmt* release()
    {
        sqlite3_stmt* s = st_;
        st_ = nullptr;
        return s;
    }
    void bind(int i, const Value& v)
    {
        int rc;
        if (v.isNull())
            rc = sqlite3_bind_null(st_, i);
        else if (v.isInteger())
            rc = sqlite3_bind_int64(st_, i, v.toInt());
        else {
            const std::string t = v.text();
            rc = sqlite3_bind_text(st_, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            conn_.raise(rc, "bind");
    }
    // Steps once: true on a row, false at the end.
    bool step()
    {
        const int rc = sqlite3_step(st_);
        conn_.checkMapping();
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        conn_.raise(rc, "step");
    }

private:
    const Connection& conn_;
    sqlite3_stmt* st_ = nullptr;
    bool borrowed_ = false;
};

Value columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        return Value::null();
    case SQLITE_INTEGER:
        return Value(static_cast<std::int64_t>(sqlite3_column_int64(st, i)));
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return Value(std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, i))));
    }
    }
}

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

[[noreturn]] void noCurrentRow()
{
    throw Error(kErrNoCurrentRow,
                "BOF と EOF のいずれかが True になっているか、または現在のレコードが削除されています。"
                "要求された操作には、現在のレコードが必要です。");
}

}  // namespace

// ---------------------------------------------------------------- connection

void registerFunctions(sqlite3* db)
{
    sqlite3_create_collation_v2(db, "WORDFOLD", SQLITE_UTF8, nullptr, collateFolded, nullptr);
    sqlite3_create_function_v2(db, "jet_like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               jetLike, nullptr, nullptr, nullptr);
}

namespace {

// Opens the file at `path` as a dictionary database on a connection of its own.
std::unique_ptr<detail::Handle> openHandle(const std::string& path, const detail::FileIdentity& identity)
{
    auto h = std::make_unique<detail::Handle>();
    h->path = path;
    h->identity = identity;
    auto cannotOpen = [&](const std::string& why) {
        h.reset();
        throw Error(kErrCannotOpen, "データベース ファイル '" + path + "' を開けません。" + why);
    };
    int rc = sqlite3_open_v2(path.c_str(), &h->db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM) {
        sqlite3_close_v2(h->db);
        h->db = nullptr;
        rc = sqlite3_open_v2(path.c_str(), &h->db, SQLITE_OPEN_READONLY, nullptr);
    }
    if (rc != SQLITE_OK)
        cannotOpen(kEngineLead + sqlite3_errstr(rc));
    sqlite3_extended_result_codes(h->db, 1);
    sqlite3_busy_timeout(h->db, 3000);
    registerFunctions(h->db);
    // A SQLite file of another program is no dictionary either. A dictionary whose load was
    // killed while the index was dropped is the program's own: its index is built again.
    std::string fault = dictionarySchemaFault(h->db);
    if (!fault.empty() && interruptedLoad(h->db) && sqlite3_db_readonly(h->db, "main") == 0 &&
        rebuildWordIndex(h->db) == SQLITE_OK)
        fault = dictionarySchemaFault(h->db);
    if (!fault.empty())
        cannotOpen(fault);
    sqlite3_exec(h->db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
    // The file may have been swapped for another between the look at the path and the open:
    // such a connection serves this use only, and is not mapped.
    const std::optional<detail::FileIdentity> after = detail::identityOf(path);
    h->keepable = after && after->sameFile(identity);
    // Pages are read straight from the file's map instead of being copied into the page
    // cache, when a truncation of the file by another program can be survived.
    h->mapped = h->keepable && detail::mapGuarded(h->db, identity.dev, identity.ino);
    return h;
}

}  // namespace

Connection::Connection(const std::string& path, Reuse reuse) : path_(path)
{
    const std::optional<detail::FileIdentity> now = detail::identityOf(path);
    if (!now)
        throw Error(kErrCannotOpen, "データベース ファイル '" + path + "' を開けません。ファイルが見つかりません。");
    if (reuse == Reuse::Kept)
        handle_ = detail::takeKept(path, *now);
    if (!handle_) {
        handle_ = openHandle(path, *now);
        if (reuse == Reuse::Fresh)
            handle_->keepable = false;
    }
    db_ = handle_->db;
    handle_->changesAtTake = sqlite3_total_changes64(db_);
    handle_->faultsAtTake = detail::mappingFaults();
}

void Connection::checkMapping() const
{
    if (detail::mappingFaults() != handle_->faultsAtTake)
        throw Error(kErrEngine, kEngineLead + "データベース ファイル '" + path_ +
                                    "' が読み取り中にほかのプログラムによって切り詰められました。");
}

void Connection::setCommitGuard(std::function<bool()> guard)
{
    commitGuard_ = std::move(guard);
    if (!commitGuard_) {
        sqlite3_commit_hook(db_, nullptr, nullptr);
        return;
    }
    sqlite3_commit_hook(
        db_,
        [](void* self) -> int {
            auto* conn = static_cast<Connection*>(self);
            return conn->commitGuard_ && !conn->commitGuard_() ? 1 : 0;
        },
        this);
}

bool Connection::readOnly() const
{
    return sqlite3_db_readonly(db_, "main") == 1;
}

Connection::~Connection()
{
    if (!db_)
        return;
    if (inTransaction())
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // No statement may stay in the middle of a read: a live read holds a shared lock on the
    // file, which would keep every writer waiting while the connection is kept.
    for (sqlite3_stmt* st = sqlite3_next_stmt(db_, nullptr); st; st = sqlite3_next_stmt(db_, st))
        sqlite3_reset(st);
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    sqlite3_commit_hook(db_, nullptr, nullptr);
    detail::giveBack(std::move(handle_));
}

void Connection::raise(int rc, const std::string& /*what*/) const
{
    const std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT:
        if (msg.find("Word_length") != std::string::npos)
            throw Error(kErrFieldTooLong, "フィールド 'Word' に入力できる文字数 (255) を超えています。");
        if (msg.find("Pronunciation_length") != std::string::npos)
            throw Error(kErrFieldTooLong, "フィールド 'Pronunciation' に入力できる文字数 (64) を超えています。");
        if (msg.find("WordPhrase_range") != std::string::npos)
            throw Error(kErrFieldTooLong, "フィールド 'WordPhrase' の値が範囲を超えています。");
        if (msg.find("NOT NULL") != std::string::npos)
            throw Error(kErrEngine, "フィールド 'Word' に Null は入力できません。");
        throw Error(kErrDuplicateKey, "同じキーのレコードが既に存在するため、変更できませんでした。");
    case SQLITE_READONLY:
        throw Error(kErrReadOnly, "データベース '" + path_ + "' は読み取り専用のため更新できません。");
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
        throw Error(kErrCannotOpen, "データベース ファイル '" + path_ + "' を開けません。" + kEngineLead + msg);
    case SQLITE_ERROR:
        if (msg.rfind(kBadPattern, 0) == 0)
            throw Error(kErrSyntax, msg);
        [[fallthrough]];
    default:
        throw Error(kErrEngine, kEngineLead + msg);
    }
}

void Connection::beginTrans()
{
    const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(rc, "begin");
}

void Connection::commitTrans()
{
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(rc, "commit");
}

void Connection::beforeRowsChange()
{
    for (TableRecordset* table : tables_)
        table->keepWalkRowFields();
}

void Connection::rollbackTrans()
{
    beforeRowsChange();
    const int rc = sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(rc, "rollback");
}

void Connection::setProgressHandler(std::function<bool()> handler)
{
    progress_ = std::move(handler);
    if (!progress_) {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        return;
    }
    sqlite3_progress_handler(
        db_, 20000,
        [](void* self) -> int {
            auto* conn = static_cast<Connection*>(self);
            return conn->progress_ && conn->progress_() ? 1 : 0;
        },
        this);
}

bool Connection::inTransaction() const
{
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

// ---------------------------------------------------------------- table recordset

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

// ---------------------------------------------------------------- SQL recordset

SqlRecordset::SqlRecordset(Connection& conn, std::string_view sql) : conn_(conn)
{
    TranslatedQuery q = translateSelect(sql);
    // A substring search reads its rows through the search index when there is a fresh one.
    indexed_ = detail::IndexedRows::open(conn_, q.shape);
    if (indexed_) {
        eof_ = !indexed_->next();
        return;
    }
    Stmt st(conn_, q.sql);
    for (std::size_t i = 0; i < q.params.size(); ++i)
        st.bind(static_cast<int>(i + 1), q.params[i]);
    stmt_ = st.release();
    step();
}

SqlRecordset::~SqlRecordset()
{
    sqlite3_finalize(stmt_);
}

void SqlRecordset::step()
{
    if (indexed_) {
        eof_ = !indexed_->next();
        return;
    }
    // The statement stands on the current row until the next step; fields are read from it.
    const int rc = sqlite3_step(stmt_);
    conn_.checkMapping();
    if (rc == SQLITE_ROW) {
        eof_ = false;
        return;
    }
    eof_ = true;
    // A query the progress handler interrupted ends as if it had no more rows.
    if (rc != SQLITE_DONE && rc != SQLITE_INTERRUPT)
        conn_.raise(rc, "step");
}

void SqlRecordset::moveNext()
{
    if (eof_)
        noCurrentRow();
    step();
}

Value SqlRecordset::field(std::string_view name) const
{
    const int idx = columnIndex(name);
    if (idx < 0)
        throw Error(kErrEngine, "項目 '" + std::string(name) + "' はこのコレクションにありません。");
    if (eof_)
        noCurrentRow();
    return columnValue(indexed_ ? indexed_->row() : stmt_, idx);
}

// ---------------------------------------------------------------- create and compact

void CreateDictionaryDatabase(const std::string& path)
{
    // Claim the path first: an existing file is never touched.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            throw Error(kErrFileExists, "ファイル '" + path + "' は既に存在します。");
        throw Error(kErrEngine, "ファイル '" + path + "' を作成できません: " + std::strerror(errno));
    }
    ::close(fd);
    sqlite3* db = nullptr;
    auto failAndRemove = [&](const std::string& why) {
        if (db)
            sqlite3_close_v2(db);
        ::unlink(path.c_str());
        ::unlink((path + "-journal").c_str());
        throw Error(kErrEngine, "辞書データベース '" + path + "' を作成できません。" + kEngineLead + why);
    };
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK)
        failAndRemove(sqlite3_errstr(rc));
    registerFunctions(db);
    const std::string schema =
        // 8 KiB pages: a dictionary of two million rows is built and scanned with half the
        // page reads and writes of the 4 KiB default.
        "PRAGMA page_size = 8192;"
        "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
        "BEGIN;" +
        std::string(kCreateTable) + ";" + kCreateWordIndex + ";"
        "COMMIT;";
    char* err = nullptr;
    rc = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const std::string why = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        failAndRemove(why);
    }
    rc = sqlite3_close(db);
    db = nullptr;
    if (rc != SQLITE_OK)
        failAndRemove(sqlite3_errstr(rc));
}

void CompactDatabase(const std::string& source, const std::string& target)
{
    if (text::fileExists(target) || ::access(target.c_str(), F_OK) == 0)
        throw Error(kErrFileExists, "ファイル '" + target + "' は既に存在します。");
    Connection conn(source, Connection::Reuse::Fresh);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(conn.handle(), "VACUUM INTO ?1", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, target.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    const std::string msg = sqlite3_errmsg(conn.handle());
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) {
        ::unlink(target.c_str());
        throw Error(kErrEngine, "データベース '" + source + "' を最適化できません。" + kEngineLead + msg);
    }
}

TableSummary SummarizeDictionary(const std::string& path)
{
    Connection conn(path, Connection::Reuse::Fresh);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(conn.handle(), "SELECT count(*), coalesce(max(AutoID), 0) FROM Dictionary", -1, &st,
                                nullptr);
    TableSummary out;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            out.rows = sqlite3_column_int64(st, 0);
            out.maxAutoID = sqlite3_column_int64(st, 1);
            rc = SQLITE_OK;
        }
    }
    const std::string msg = sqlite3_errmsg(conn.handle());
    sqlite3_finalize(st);
    if (rc != SQLITE_OK)
        throw Error(kErrEngine, "データベース '" + path + "' を読み取れません: " + msg);
    return out;
}

void CloseKeptConnections(const std::string& path)
{
    detail::stopSearchIndexBuild(path);
    detail::closeKept(path);
}

void CloseAllKeptConnections()
{
    detail::closeAllKept();
}

void CheckIntegrity(const std::string& path)
{
    Connection conn(path, Connection::Reuse::Fresh);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(conn.handle(), "PRAGMA integrity_check", -1, &st, nullptr);
    std::string first;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            first = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        }
    }
    const std::string msg = sqlite3_errmsg(conn.handle());
    sqlite3_finalize(st);
    if (rc != SQLITE_OK)
        throw Error(kErrEngine, "データベース '" + path + "' を検査できません: " + msg);
    if (first != "ok")
        throw Error(kErrEngine, "データベース '" + path + "' が壊れています: " + first);
}

}  // namespace wm::db
