// The dictionary database: a connection on a dictionary file, the table `Dictionary`
// opened directly on its index `WordID` (seek and walk in dictionary order, add, update,
// delete), recordsets over the program's own SQL text, creation and compaction.
// SQLite underneath; files keep the ".mdb" extension the program uses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace wm::db {

namespace detail {
struct Handle;
class IndexedRows;
}

// Error numbers the program's handlers tell apart.
inline constexpr std::int32_t kErrCannotOpen = static_cast<std::int32_t>(0x80004005);  // missing or foreign file
inline constexpr std::int32_t kErrNoCurrentRow = 3021;       // BOF or EOF, or the row was deleted
inline constexpr std::int32_t kErrSyntax = static_cast<std::int32_t>(0x80040E14);      // SQL or pattern the engine cannot evaluate
inline constexpr std::int32_t kErrFieldTooLong = 3163;       // text longer than its column
inline constexpr std::int32_t kErrDuplicateKey = 3022;       // a key that exists already
inline constexpr std::int32_t kErrReadOnly = 3027;           // the file cannot be written
inline constexpr std::int32_t kErrFileExists = 3204;         // creating over an existing file
inline constexpr std::int32_t kErrSideFile = 3051;           // a -journal or -wal beside the file that is not its own
inline constexpr std::int32_t kErrEngine = static_cast<std::int32_t>(0x80040E21);      // any other failure of the engine

inline constexpr const char* kErrorSource = "Wordmoor Database";

class Error : public std::runtime_error {
public:
    Error(std::int32_t number, std::string description, std::string source = kErrorSource, int systemError = 0);
    std::int32_t number() const { return number_; }
    const std::string& source() const { return source_; }
    const std::string& description() const { return description_; }
    // The system's errno behind a failed read or write of the database file (ENOSPC for a
    // full disk; the description then ends with its text); 0 for every other failure.
    int systemError() const { return systemError_; }
    // True when the table refused the row written (a text too long for its column, a value
    // out of range, a key that exists, a Null): the row's fault, not the file's.
    bool rowRefused() const { return rowRefused_; }
    static Error refusedRow(std::int32_t number, std::string description)
    {
        Error e(number, std::move(description));
        e.rowRefused_ = true;
        return e;
    }

private:
    std::int32_t number_;
    std::string source_;
    std::string description_;
    int systemError_;
    bool rowRefused_ = false;
};

// A field's value: NULL, an integer or a text.
class Value {
public:
    Value() = default;
    Value(std::int64_t v) : kind_(Kind::Integer), int_(v) {}
    Value(int v) : kind_(Kind::Integer), int_(v) {}
    Value(std::string v) : kind_(Kind::Text), text_(std::move(v)) {}
    Value(const char* v) : kind_(Kind::Text), text_(v) {}
    static Value null() { return Value(); }

    bool isNull() const { return kind_ == Kind::Null; }
    bool isInteger() const { return kind_ == Kind::Integer; }
    // The value as text: NULL reads as "", an integer as its decimal text.
    std::string text() const;
    // The value as a number: NULL reads as 0, a text by its leading decimal digits.
    std::int64_t toInt() const;

private:
    enum class Kind { Null, Integer, Text } kind_ = Kind::Null;
    std::int64_t int_ = 0;
    std::string text_;
};

// The columns of `Dictionary` in their order.
inline constexpr const char* kColumns[] = {"Word", "Pronunciation", "WordPhrase", "Description", "Example", "AutoID"};
inline constexpr int kColumnCount = 6;
// Index of a column by name (ignoring ASCII case), or -1.
int columnIndex(std::string_view name);

class Connection;

// The rows a recordset stands on.
class Recordset {
public:
    virtual ~Recordset() = default;
    virtual bool eof() const = 0;
    virtual bool bof() const = 0;
    virtual void moveNext() = 0;
    // Field of the current row by name; kErrNoCurrentRow at BOF/EOF or on a deleted row.
    virtual Value field(std::string_view name) const = 0;
    std::string text(std::string_view name) const { return field(name).text(); }
    std::int64_t integer(std::string_view name) const { return field(name).toInt(); }
};

enum class SeekOption {
    FirstEQ = 1,    // the row whose key equals the pair, else EOF
    AfterEQ = 4,    // the first row whose key is equal or after the pair, else EOF
    After = 8,      // the first row whose key is after the pair, else EOF
    BeforeEQ = 16,  // the row equal to the pair, else the last row before it; EOF when none
    Before = 32,    // the last row before the pair, else EOF
};

// The table `Dictionary` opened directly in the order of its index `WordID`
// (headword ignoring letter case, then AutoID). Rows are read by key as the cursor
// moves; the table is never loaded.
class TableRecordset : public Recordset {
public:
    // Opens the table and stands on its first row (at EOF when the table is empty).
    explicit TableRecordset(Connection& conn);
    ~TableRecordset() override;

    bool eof() const override { return pos_ == Pos::Eof; }
    bool bof() const override { return pos_ == Pos::Bof; }
    void moveFirst();
    void moveLast();
    void moveNext() override;
    void movePrevious();
    void seek(std::string_view word, std::int64_t autoID, SeekOption option);
    Value field(std::string_view name) const override;

    // Adding and changing rows: addNew() starts a new row, set() fills columns of the new
    // row or the current one, update() stores it (the new row becomes the current row),
    // cancelUpdate() drops pending values. `AutoID` is assigned by the database.
    void addNew();
    void set(std::string_view name, Value v);
    void update();
    void cancelUpdate();
    bool editPending() const { return editing_ != Edit::None; }
    // Deletes the current row; the cursor keeps its place, and reading fields fails until it moves.
    void deleteCurrent();

private:
    enum class Pos { Bof, Row, Eof };
    enum class Edit { None, Add, Change };
    void readFields(sqlite3_stmt* st) const;  // the row's columns into row_
    void loadFrom(sqlite3_stmt* st);
    bool stepInto(sqlite3_stmt* st);
    bool stepWalk();
    void keepRow();
    void loadWalkRow() const;
    friend class Connection;
    void keepWalkRowFields();
    void resetWalks();
    // The recordset's statements are prepared once, on first use, and reset after each use.
    sqlite3_stmt* statement(int slot);
    // True when the table stores every row exactly as given (this program's own table).
    bool storesAsGiven();

    Connection& conn_;
    Pos pos_ = Pos::Eof;
    bool deleted_ = false;
    std::string keyWord_;
    std::int64_t keyId_ = 0;
    mutable std::vector<Value> row_;  // filled from the walk's row when its fields are read
    Edit editing_ = Edit::None;
    std::vector<std::optional<Value>> pending_;
    // A forward walk kept open between moveNext calls (it stands on the current row).
    sqlite3_stmt* forward_ = nullptr;
    // The current row is the walk statement's: its key is read from there, its other fields
    // by its AutoID when asked for, and kept when the statement is reset while on the row.
    bool rowInWalk_ = false;
    mutable bool walkRowLoaded_ = false;  // row_ holds the fields of the walk's row
    // The connection's own statements when they are free, else statements of this recordset.
    std::vector<sqlite3_stmt*> ownStatements_;
    std::vector<sqlite3_stmt*>* statements_ = &ownStatements_;
    bool borrowedStatements_ = false;
    int storesAsGiven_ = -1;  // not known yet
};

// The rows of a query, read forward.
class SqlRecordset : public Recordset {
public:
    SqlRecordset(Connection& conn, std::string_view sql);
    ~SqlRecordset() override;
    bool eof() const override { return eof_; }
    bool bof() const override { return false; }
    void moveNext() override;
    Value field(std::string_view name) const override;
    // True when the rows come through the dictionary's search index instead of a read of the table.
    bool throughSearchIndex() const { return indexed_ != nullptr; }
    // True when the last moveNext() started the rows again from the first row of the table:
    // the search index was found damaged after some of its rows had been given, and those
    // were not the table's first rows (damage had passed over some). The rows given before
    // are withdrawn: a reader drops whatever it made of them and reads on from this row,
    // which gives it exactly the table's rows. The recordset may stand at its end then.
    bool startedAgain() const { return startedAgain_; }

private:
    void openPlain();
    void step();
    void stepPlain();
    void readOnFromTable();
    Connection& conn_;
    // The translated query, read when the search index does not answer (or is found damaged).
    std::string plainSql_;
    std::vector<Value> plainParams_;
    sqlite3_stmt* stmt_ = nullptr;
    std::unique_ptr<detail::IndexedRows> indexed_;
    bool eof_ = true;
    bool startedAgain_ = false;
};

class Connection {
public:
    // Kept: the connection is taken from the ones kept open on the same file when there is
    // one, and kept open for the next user afterwards. Fresh: a connection of its own,
    // closed when done (one-off work on files the program does not read again).
    enum class Reuse { Kept, Fresh };

    // Opens a dictionary database. Never creates a file: a missing file, a file that is
    // not a database, or a database whose table `Dictionary` (with its six columns) or
    // index `WordID` is missing or made otherwise is kErrCannotOpen. A file beside it that
    // SQLite would take for its journal or log and that cannot be its own (ForeignSideFileOf)
    // is kErrSideFile, before SQLite opens anything (also for a kept connection, which SQLite
    // would let roll in a log found at its next read): nothing is changed or removed, and
    // nothing waits. A kept connection is used only while the file at the path is the one it
    // was opened on, unchanged by anybody else; otherwise the file is opened anew, with the
    // same errors.
    explicit Connection(const std::string& path, Reuse reuse = Reuse::Kept);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs the program's SQL text and returns its rows.
    std::unique_ptr<SqlRecordset> execute(std::string_view sql) { return std::make_unique<SqlRecordset>(*this, sql); }
    // Opens the table `Dictionary` on its index `WordID`.
    std::unique_ptr<TableRecordset> openTable() { return std::make_unique<TableRecordset>(*this); }

    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const;

    // Calls `handler` every few thousand steps of a running query; when it answers true the
    // query ends as if it had no more rows (a search the user stopped). Empty: no handler.
    void setProgressHandler(std::function<bool()> handler);

    // Asks `guard` before every commit; when it answers false the commit fails and the
    // transaction is rolled back, as when the disk fails under it (tests). Empty: no guard.
    void setCommitGuard(std::function<bool()> guard);

    // True when the file could be opened for reading only.
    bool readOnly() const;

    const std::string& path() const { return path_; }
    sqlite3* handle() const { return db_; }
    // Raises the error of the last failed call on this connection (`what` names the step
    // for a reader of the code; the description is SQLite's text after a Japanese lead).
    [[noreturn]] void raise(int rc, const std::string& what) const;

    // The open connection underneath (the layer's own parts).
    detail::Handle& keptHandle() const { return *handle_; }
    // Raises an engine error when the file lost pages under its map while this connection
    // was in use (another program truncated it): what was read may be wrong.
    void checkMapping() const;
    // Asks the progress handler (as a long query does every few thousand steps); true when
    // it says to stop.
    bool progressSaysStop() const { return progress_ && progress_(); }

private:
    friend class TableRecordset;
    // Rows are about to change through this connection: the table recordsets read the
    // fields of the rows they stand on first, so they keep showing the rows as they were.
    void beforeRowsChange();

    std::string path_;
    std::vector<TableRecordset*> tables_;  // the open table recordsets
    std::unique_ptr<detail::Handle> handle_;
    sqlite3* db_ = nullptr;
    std::function<bool()> progress_;
    std::function<bool()> commitGuard_;
};

// Appends rows to `Dictionary` through one prepared statement, for loading many rows: the
// caller wraps them in transactions (beginTrans/commitTrans) and commits in batches.
// `AutoID` is assigned by the database; a value the table refuses raises the table's error
// (kErrFieldTooLong for a text longer than its column) and stores nothing.
class RowInserter {
public:
    explicit RowInserter(Connection& conn);
    ~RowInserter();
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;
    void insert(std::string_view word, std::string_view pronunciation, int wordPhrase, std::string_view description,
                std::string_view example);

private:
    Connection& conn_;
    sqlite3_stmt* stmt_ = nullptr;
};

// The index `WordID`. A load of many rows into a new dictionary drops it first and builds
// it again afterwards (much faster than keeping it up to date row by row); a dictionary
// without it still works, but its lookups read the whole table.
bool HasWordIndex(Connection& conn);
void DropWordIndex(Connection& conn);
// Builds the index when it is missing (nothing happens when it is there).
void BuildWordIndex(Connection& conn);

// A load of many rows into a new dictionary: the index `WordID` is dropped when the load
// begins and built once afterwards, by finish() (which raises a failure) or, on any other
// way out, by the destructor; the file is never left without it.
class WordIndexAfterLoad {
public:
    explicit WordIndexAfterLoad(Connection& conn);
    ~WordIndexAfterLoad();
    WordIndexAfterLoad(const WordIndexAfterLoad&) = delete;
    WordIndexAfterLoad& operator=(const WordIndexAfterLoad&) = delete;
    void finish();

private:
    Connection& conn_;
    bool built_ = false;
};

// Sets the page cache of a connection (a connection starts with 32 MiB); pages are taken
// only as they are used.
void SetCacheSize(Connection& conn, int mebibytes);

// Creates an empty dictionary database at `path`: the table `Dictionary` with its six
// columns and the primary key `WordID`. Fails with kErrFileExists, leaving the file as it
// was, when anything exists at the path; with kErrSideFile, before anything is made, when a
// -journal or -wal beside the path holds anything or is no regular file (ForeignSideFileOf:
// SQLite would delete it, or write where a link leads); on any other failure no file of its
// own is left behind (a -journal that stood beside the path before stays). An empty -journal
// or -wal beside the path is no reason to stop: SQLite takes it for none.
void CreateDictionaryDatabase(const std::string& path);

// Writes a compacted copy of the closed database `source` to `target`, which must not exist
// (kErrFileExists), nor stand beside a -journal or -wal of another database (kErrSideFile, as
// CreateDictionaryDatabase). On failure nothing is left at `target`.
void CompactDatabase(const std::string& source, const std::string& target);

// Puts the closed database at `path` into write-ahead-log mode (the mode stays in the file;
// no -wal or -shm file stays beside it once its last connection has closed); Error
// (kErrEngine) when SQLite does not.
void SetWriteAheadLogMode(const std::string& path);

// The row count and the largest AutoID of a database's table `Dictionary` (0 for an empty
// table), read through a connection of its own.
struct TableSummary {
    std::int64_t rows = 0;
    std::int64_t maxAutoID = 0;
    bool operator==(const TableSummary&) const = default;
};
TableSummary SummarizeDictionary(const std::string& path);

// Runs the database engine's full check of the file; fails with kErrEngine, naming the first
// fault found, when the file is damaged.
void CheckIntegrity(const std::string& path);

// Closes the connections kept open on the file at `path` (also when they reached it by
// another path), and those in use as soon as their user is done; stops building a search
// index from it. Called before the file is read or written with plain file calls (a byte
// copy) or replaced: closing any descriptor of a file drops the locks SQLite holds on it;
// and before a file in write-ahead-log mode is taken out of it, which needs every other
// connection closed.
void CloseKeptConnections(const std::string& path);
// Closes every kept connection (at the end of the program, and between tests).
void CloseAllKeptConnections();
// The end of the program's work on dictionaries: the work on every search index is called
// off and ended (a build stops at its next step, without finishing), then every kept
// connection is closed. No connection of the program stays open, so SQLite removes the -wal
// and -shm files of a dictionary in write-ahead-log mode with the last one.
void EndDatabaseWork();

// Registers the dictionary's collation and LIKE function on a raw SQLite handle
// (the benchmarks compare the layer with SQLite used directly).
void registerFunctions(sqlite3* db);

}  // namespace wm::db
