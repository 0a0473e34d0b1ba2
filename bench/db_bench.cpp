// db_bench: the dictionary database layer (platform/db) against SQLite used directly.
//
// Every figure is measured twice: once through the layer, as the program uses it, and once
// as the same work done with raw sqlite3 calls (the SQL the layer itself runs, with the
// same parameters, the same collation and LIKE function and the same cache size), so the
// ratio layer/direct is the layer's own overhead. Figures are medians of many samples.
//
//   db_bench [--entries N] [--db PATH] [--runs R] [--build-runs B] [--rebuild] [--only FIGURE]
//
// --only FIGURE measures one figure (build, seek_walk_50, prefix_top500, middle_top500,
// suffix_top500, translation_top500, walk_peak_memory), which is handy under a profiler.
// --only walk is the child process whose peak private memory walk_peak_memory reports.
// --only index_build builds the search index afresh; --only searches measures the seeded
// query sets of every search mode through the index and the plain way; --only index_verify
// times the verification of the index on disk against its checksums.

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/process_memory.h"
#include "bench/search_figures.h"
#include "bench/synthetic_dictionary.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/db/search_indexes.h"
#include "platform/db/sql_translate.h"

namespace {

using Clock = std::chrono::steady_clock;
using wm::bench::SyntheticEntry;

// Rows inserted per transaction while building: 2,000,000 entries make 40 chunks of 50,000, and an
// entry count that is not a multiple leaves a shorter last chunk (120,000 gives 50,000, 50,000 and
// 20,000).
constexpr std::uint64_t kChunkRows = 50000;  // rows per transaction while building
// A walk reads the row the seek lands on and then this many rows forward, so up to 51 headwords a
// walk, the same count through the layer and directly.
constexpr int kWalkSteps = 50;
// With the default 5 runs this gives 2,000 walk samples for the layer and 2,000 for SQLite
// directly.
constexpr int kWalksPerRun = 400;
// With the default 5 runs this gives 300 prefix queries, each timed once each way.
constexpr int kPrefixQueriesPerRun = 60;
// A figure is met only if the layer's time is also below 1.3 times the direct time; figures
// without a direct measurement skip this test.
constexpr double kRatioLimit = 1.3;
// The column order matters: the direct code reads column 0 as the headword and column 5 as AutoID.
constexpr const char* kSelectColumns =
    "SELECT Word, Pronunciation, WordPhrase, Description, Example, AutoID FROM Dictionary";
// A negative cache_size is in KiB in SQLite, so -32768 is a 32 MiB page cache; the raw connection
// sets the same so both sides get the same cache.
constexpr const char* kCacheSize = "PRAGMA cache_size = -32768";  // what the layer's connection uses

// Options from the command line; parse() fills them, clamps some values and derives the dictionary
// path and the query kinds when they are not given.
struct Options {
    std::uint64_t entries = 2000000;
    std::string db;
    int runs = 5;
    int buildRuns = 3;
    bool rebuild = false;
    std::string only;
    std::string indexFolder = "/tmp/wordmoor-bench-index";
    // parse() raises any smaller value to 2.
    int queries = 20;     // texts of each search kind
    // 0 turns the plain way off; parse() raises negative values to 0.
    int plainEvery = 1;   // every n-th of them also the plain way (0: none)
    bool rebuildIndex = false;
    // The kinds of search texts (--kind, repeated): a prefix, then every substring kind.
    std::vector<wm::bench::QueryKind> kinds;
};

// Everything read is summed here, so no read can be optimised away.
std::uint64_t g_sink = 0;

// Wall time in milliseconds from t0 until now on the steady clock.
double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The vector is taken by value so sorting leaves the caller's samples alone; an even count
// averages the two middle values, e.g. {1, 2, 3, 4} gives 2.5, and an empty set gives 0.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Nearest-rank percentile: the index is p times the count, truncated and clamped to the last
// element; for 10 samples and p = 0.9 that is index 9, the largest, and for 2,000 samples index
// 1,800.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// Every setup or query failure ends the whole benchmark with status 1, so no figure is reported
// from a half-done measurement.
[[noreturn]] void die(const std::string& what)
{
    std::fprintf(stderr, "db_bench: %s\n", what.c_str());
    std::exit(1);
}

// SQLITE_ROW and SQLITE_DONE count as success so that the result of sqlite3_step can be passed
// here too.
void check(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        die(std::string(what) + ": " + sqlite3_errmsg(db));
}

// Deletes the database and its rollback journal; the results of unlink are not checked, so a file
// that is not there is simply skipped.
void removeDatabase(const std::string& path)
{
    ::unlink(path.c_str());
    ::unlink((path + "-journal").c_str());
}

// True when the path exists, whatever kind of file it is.
bool exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

// ---------------------------------------------------------------- SQLite used directly

class RawDb {
public:
    // The database is opened read-write without the create flag, so the file must already exist;
    // the builders create it first through the layer. The layer's functions are registered and its
    // cache size set, so the SQL behaves and caches as it does through the layer.
    explicit RawDb(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            die("cannot open " + path);
        wm::db::registerFunctions(db_);
        exec(kCacheSize);
    }
    // sqlite3_close_v2 defers the close until any statements still prepared on the handle are
    // finalized.
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    sqlite3* get() const { return db_; }
    // Runs SQL that returns no rows; on failure the SQL text itself is the error message.
    void exec(const char* sql) { check(db_, sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), sql); }
    // The caller owns the returned statement and must finalize it; a failed prepare ends the
    // program.
    sqlite3_stmt* prepare(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        check(db_, sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr), "prepare");
        return st;
    }

private:
    sqlite3* db_ = nullptr;
};

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, so temporaries and reused strings may be
// bound; the explicit length means embedded NULs are kept.
void bindText(sqlite3_stmt* st, int i, const std::string& s)
{
    sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Reads column c of the current row as a caller keeps it: copied into a string.
void readColumn(sqlite3_stmt* st, int c, std::string& into)
{
    // sqlite3_column_text gives null for a NULL column, which is read here as an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    into.assign(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
    // Adding the length keeps the copy from being optimised away.
    g_sink += into.size();
}

// ---------------------------------------------------------------- build

// Inserts the entries [0, n) chunk by chunk; `insertChunk` is timed, making the entries is not.
double timedBuild(std::uint64_t n, const std::function<void(const std::vector<SyntheticEntry>&)>& insertChunk)
{
    // The chunk vector is reused between chunks; resize keeps its storage, so only the final chunk
    // can shrink it.
    std::vector<SyntheticEntry> chunk;
    double ms = 0;
    // Only the insertChunk call is timed; filling the synthetic entries is outside the clock.
    for (std::uint64_t start = 0; start < n; start += kChunkRows) {
        const std::uint64_t end = std::min(n, start + kChunkRows);
        chunk.resize(end - start);
        for (std::uint64_t i = start; i < end; ++i)
            wm::bench::fillSyntheticEntry(i, n, chunk[i - start]);
        const auto t0 = Clock::now();
        insertChunk(chunk);
        ms += msSince(t0);
    }
    return ms;
}

// The time covers setting up the index object and the table recordset, the inserts, and finishing
// the index, but not creating the empty database.
double buildThroughLayer(const std::string& path, std::uint64_t n)
{
    removeDatabase(path);
    wm::db::CreateDictionaryDatabase(path);
    wm::db::Connection conn(path);
    // The index is built once after the rows, as the program's builders do.
    auto t0 = Clock::now();
    // Created before any row goes in and finished after the last one, so the timed work includes
    // the index build the layer does after a load.
    auto index = std::make_unique<wm::db::WordIndexAfterLoad>(conn);
    auto rs = conn.openTable();
    double ms = msSince(t0);
    // Each chunk is one transaction: one addNew, five field sets and one update per entry, then a
    // commit.
    ms += timedBuild(n, [&](const std::vector<SyntheticEntry>& chunk) {
        conn.beginTrans();
        for (const SyntheticEntry& e : chunk) {
            rs->addNew();
            rs->set("Word", e.word);
            rs->set("Pronunciation", e.pronunciation);
            rs->set("WordPhrase", e.wordPhrase);
            rs->set("Description", e.description);
            rs->set("Example", e.example);
            rs->update();
        }
        conn.commitTrans();
    });
    // The table recordset is released before the index is finished, so it is not open during that
    // step.
    rs.reset();
    t0 = Clock::now();
    index->finish();
    ms += msSince(t0);
    return ms;
}

// The same work as buildThroughLayer in raw SQLite: the WordID index is dropped, the rows are
// inserted in chunked IMMEDIATE transactions through one prepared INSERT, and the index is created
// again from the schema's own statement.
double buildDirect(const std::string& path, std::uint64_t n)
{
    removeDatabase(path);
    wm::db::CreateDictionaryDatabase(path);
    RawDb db(path);
    auto t0 = Clock::now();
    db.exec("DROP INDEX WordID");
    sqlite3_stmt* ins =
        db.prepare("INSERT INTO Dictionary (Word, Pronunciation, WordPhrase, Description, Example) VALUES (?, ?, ?, ?, ?)");
    double ms = msSince(t0);
    ms += timedBuild(n, [&](const std::vector<SyntheticEntry>& chunk) {
        db.exec("BEGIN IMMEDIATE");
        for (const SyntheticEntry& e : chunk) {
            bindText(ins, 1, e.word);
            bindText(ins, 2, e.pronunciation);
            // WordPhrase is bound as an integer, the other four columns as text.
            sqlite3_bind_int64(ins, 3, e.wordPhrase);
            bindText(ins, 4, e.description);
            bindText(ins, 5, e.example);
            // The statement is stepped and then reset so it can take the next row's values.
            check(db.get(), sqlite3_step(ins), "insert");
            sqlite3_reset(ins);
        }
        db.exec("COMMIT");
    });
    sqlite3_finalize(ins);
    t0 = Clock::now();
    db.exec(wm::db::kCreateWordIndex);
    ms += msSince(t0);
    return ms;
}

// Counts the rows; main uses it to decide whether a dictionary already on disk has the asked-for
// size and can be reused.
std::uint64_t rowCount(const std::string& path)
{
    RawDb db(path);
    sqlite3_stmt* st = db.prepare("SELECT count(*) FROM Dictionary");
    std::uint64_t n = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
        n = static_cast<std::uint64_t>(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return n;
}

// ---------------------------------------------------------------- seek walks

std::string walkPrefix(int run, int k)
{
    // Deterministic seed from run and walk number, so both ways and repeated runs walk from the
    // same prefixes; the warm-ups pass negative runs, which wrap when cast to unsigned.
    return wm::bench::randomTypedPrefix(static_cast<std::uint64_t>(run) * 100003u + static_cast<std::uint64_t>(k));
}

// A seek before-or-equal on (prefix, 0), then 50 rows forward, reading each headword.
void walkLayer(wm::db::TableRecordset& rs, const std::string& prefix)
{
    // Lands on the last row at or before (prefix, AutoID 0); a prefix that sorts before every
    // headword finds nothing, and the walk then starts at the first row.
    rs.seek(prefix, 0, wm::db::SeekOption::BeforeEQ);
    if (rs.eof())
        rs.moveFirst();
    // k = 0 reads the row the seek landed on, each later step moves one row on, so up to
    // kWalkSteps + 1 headwords are read unless the table ends first.
    for (int k = 0; k <= kWalkSteps && !rs.eof(); ++k) {
        if (k)
            rs.moveNext();
        if (!rs.eof())
            g_sink += rs.text("Word").size();
    }
}

// The same walk with the layer's SQL run directly on statements prepared once.
struct DirectWalker {
    // Three statements prepared once: seek_ finds the last row at or before (prefix, 0) by
    // row-value comparison in descending order, forward_ returns the rows after a given (Word,
    // AutoID), and first_ returns the whole table in order for when the seek finds nothing.
    explicit DirectWalker(RawDb& db)
        : db_(db),
          seek_(db.prepare(std::string(kSelectColumns) +
                           " WHERE (Word, AutoID) <= (?1, ?2) ORDER BY Word DESC, AutoID DESC LIMIT 1")),
          forward_(db.prepare(std::string(kSelectColumns) + " WHERE (Word, AutoID) > (?1, ?2) ORDER BY Word, AutoID")),
          first_(db.prepare(std::string(kSelectColumns) + " ORDER BY Word, AutoID"))
    {
    }
    ~DirectWalker()
    {
        sqlite3_finalize(seek_);
        sqlite3_finalize(forward_);
        sqlite3_finalize(first_);
    }
    void walk(const std::string& prefix)
    {
        // Resetting before binding lets the statement run again; bindings replaced here overwrite
        // the previous walk's.
        sqlite3_reset(seek_);
        bindText(seek_, 1, prefix);
        sqlite3_bind_int64(seek_, 2, 0);
        sqlite3_stmt* walk = nullptr;
        int steps = kWalkSteps;
        // When the seek finds a row, its headword and AutoID become the bound start of the forward
        // statement, which returns only rows strictly after it.
        if (sqlite3_step(seek_) == SQLITE_ROW) {
            readColumn(seek_, 0, word_);
            const sqlite3_int64 id = sqlite3_column_int64(seek_, 5);
            sqlite3_reset(forward_);
            bindText(forward_, 1, word_);
            sqlite3_bind_int64(forward_, 2, id);
            walk = forward_;
        } else {
            sqlite3_reset(first_);
            walk = first_;
            ++steps;  // the first row stands where the seek would have
        }
        // Found case: the seek row plus 50 forward rows; not-found case: 51 rows from the first,
        // the same 51 headwords walkLayer reads.
        for (int k = 0; k < steps && sqlite3_step(walk) == SQLITE_ROW; ++k)
            readColumn(walk, 0, word_);
    }
    // The statements belong to this walker and are finalized in its destructor, before the RawDb
    // they came from is closed.
    RawDb& db_;
    sqlite3_stmt* seek_;
    sqlite3_stmt* forward_;
    sqlite3_stmt* first_;
    std::string word_;
};

// ---------------------------------------------------------------- queries

const char* const kFields[] = {"Word", "Pronunciation", "WordPhrase", "Description", "Example", "AutoID"};

// Reads every one of the six fields of every row as text, as the direct side copies every column,
// so both sides do the same reading work.
std::size_t queryLayer(wm::db::Connection& conn, const std::string& sql)
{
    std::size_t rows = 0;
    auto rs = conn.execute(sql);
    for (; !rs->eof(); rs->moveNext()) {
        for (const char* f : kFields)
            g_sink += rs->text(f).size();
        ++rows;
    }
    return rows;
}

// The translated query prepared, bound and stepped directly; every field copied out.
std::size_t queryDirect(RawDb& db, const wm::db::TranslatedQuery& q)
{
    // The statement is prepared on every call and the prepare is timed, as the layer also has to
    // prepare each query it executes.
    sqlite3_stmt* st = db.prepare(q.sql);
    for (std::size_t i = 0; i < q.params.size(); ++i) {
        const wm::db::Value& v = q.params[i];
        const int at = static_cast<int>(i + 1);
        // Each parameter is bound by its kind: null, 64-bit integer, or text.
        if (v.isNull())
            sqlite3_bind_null(st, at);
        else if (v.isInteger())
            sqlite3_bind_int64(st, at, v.toInt());
        else
            bindText(st, at, v.text());
    }
    std::size_t rows = 0;
    // Reused across rows so each readColumn can reuse the string's storage.
    std::string fields[6];
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int c = 0; c < 6; ++c)
            readColumn(st, c, fields[c]);
        ++rows;
    }
    // The loop ends on DONE or on an error; check passes DONE and stops the program on anything
    // else.
    check(db.get(), rc, "step");
    sqlite3_finalize(st);
    return rows;
}

// The typed prefix is put between the quotes as it is; walkPrefix supplies it.
std::string prefixQuery(const std::string& p)
{
    return "SELECT TOP 500 * FROM Dictionary WHERE Word Like '" + p + "%_%' ORDER BY Word ASC";
}

// Substrings that the synthetic headwords and translations (nearly) never hold, so the
// query reads the whole table.
const char* const kRareWordParts[] = {"qxj", "zqv", "jqx", "vqz", "xqk", "kqj", "wqx", "qzz"};
const char* const kRareTranslationParts[] = {"鬱", "麒麟", "檸檬", "薔薇", "蝙蝠", "醤油", "蜻蛉", "躑躅"};

// Timings in ms and the rows each side returned; after the measurement the two row totals must be
// equal.
struct Samples {
    std::vector<double> layer, direct;
    std::size_t layerRows = 0, directRows = 0;
};

// Times one query both ways, the order alternating between calls.
void timeQuery(wm::db::Connection& conn, RawDb& raw, const std::string& sql, bool layerFirst, Samples& s)
{
    // The translation happens once, outside the timing, so the direct side is timed on the already
    // translated SQL while the layer's time includes whatever it does with the query.
    const wm::db::TranslatedQuery q = wm::db::translateSelect(sql);
    for (int pass = 0; pass < 2; ++pass) {
        // With layerFirst the layer runs in pass 0 and SQLite in pass 1; callers alternate it so
        // neither side always gets the cache warmed by the other.
        if ((pass == 0) == layerFirst) {
            const auto t0 = Clock::now();
            s.layerRows += queryLayer(conn, sql);
            s.layer.push_back(msSince(t0));
        } else {
            const auto t0 = Clock::now();
            s.directRows += queryDirect(raw, q);
            s.direct.push_back(msSince(t0));
        }
    }
}

// ---------------------------------------------------------------- memory

long vmHwmKb()
{
    // The process's peak resident set in kB, which includes pages of mapped files.
    return wm::bench::statusKb("VmHWM");
}

// `--only walk`: a process that opens the dictionary and does nothing but seek walks. Its
// private memory (RssAnon) is sampled after every walk; VmHWM also counts the pages of the
// mapped dictionary, which are the file's, not the process's.
int onlyWalks(const Options& o)
{
    // Walks kWalksPerRun times per run through the layer with the prefixes measureWalks uses, and
    // samples private memory after each walk.
    wm::db::Connection conn(o.db);
    auto rs = conn.openTable();
    std::vector<double> ms;
    long anonPeak = 0;
    for (int run = 0; run < o.runs; ++run) {
        for (int k = 0; k < kWalksPerRun; ++k) {
            const std::string p = walkPrefix(run, k);
            const auto t0 = Clock::now();
            walkLayer(*rs, p);
            ms.push_back(msSince(t0));
            anonPeak = std::max(anonPeak, wm::bench::rssAnonKb());
        }
    }
    // The printed format must match the fscanf in childWalkPeakKb exactly, or the parent reads -1
    // for both values.
    std::printf("rssanon_kb %ld vmhwm_kb %ld walk_median_ms %.4f\n", anonPeak, vmHwmKb(), median(ms));
    return 0;
}

// Resolves the running binary so it can start itself as the child; readlink does not add a NUL, so
// the string is built from the returned length, and one byte of the buffer is held back.
std::string selfPath()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        die("cannot find this program's path");
    return std::string(buf, static_cast<std::size_t>(n));
}

// Runs `--only walk` in a child process; its peak RssAnon and its VmHWM in kB.
std::pair<long, long> childWalkPeakKb(const Options& o)
{
    // The binary and dictionary paths are put in single quotes for the shell popen runs.
    const std::string cmd = "'" + selfPath() + "' --only walk --db '" + o.db + "' --runs " + std::to_string(o.runs);
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        die("cannot start " + cmd);
    long anon = -1, hwm = -1;
    double walkMs = 0;
    // All three fields must parse; otherwise both memory values become -1. The walk median is read
    // but not used.
    if (std::fscanf(p, "rssanon_kb %ld vmhwm_kb %ld walk_median_ms %lf", &anon, &hwm, &walkMs) != 3)
        anon = hwm = -1;
    ::pclose(p);
    return {anon, hwm};
}

// ---------------------------------------------------------------- report

struct Row {
    // The report compares layer against target; with hasDirect false the direct and ratio columns
    // show "-" and the ratio test counts as passed.
    std::string name;
    double layer = 0, direct = 0;  // in `unit`
    std::string unit;
    double target = 0;
    bool hasDirect = true;
    std::string note;
};

std::string fmt(double v, const std::string& unit)
{
    char buf[64];
    if (unit == "s")
        std::snprintf(buf, sizeof buf, "%.2f s", v);
    else if (unit == "MB")
        std::snprintf(buf, sizeof buf, "%.1f MB", v);
    else
        std::snprintf(buf, sizeof buf, v < 1 ? "%.3f ms" : (v < 100 ? "%.2f ms" : "%.1f ms"), v);
    return buf;
}

// Returns the text after the colon of the first line that starts with key, leading spaces and tabs
// removed, or "?" when no line starts with it.
std::string firstLineOf(const char* path, const char* key)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) {
            const auto colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(line.find_first_not_of(" \t", colon + 1));
        }
    return "?";
}

// One row per figure: "yes" when the layer beats the target and the ratio limit, "NO (ratio)" when
// only the ratio fails, "NO" when the target fails; a direct time of 0 gives a ratio of 0, which
// passes.
void printReport(const Options& o, const std::vector<Row>& rows)
{
    char date[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
    std::printf("\ndb_bench  %s  entries %llu  runs %d  sqlite %s\n", date,
                static_cast<unsigned long long>(o.entries), o.runs, sqlite3_libversion());
    std::printf("machine   %ld CPUs, %s\n", ::sysconf(_SC_NPROCESSORS_ONLN),
                firstLineOf("/proc/cpuinfo", "model name").c_str());
    std::printf("database  %s\n\n", o.db.c_str());
    std::printf("%-20s %12s %12s %7s %12s  %s\n", "figure", "layer", "direct", "ratio", "target", "met");
    for (const Row& r : rows) {
        const double ratio = r.hasDirect && r.direct > 0 ? r.layer / r.direct : 0;
        const bool targetMet = r.layer < r.target;
        const bool ratioMet = !r.hasDirect || ratio < kRatioLimit;
        char ratioText[16] = "-";
        if (r.hasDirect)
            std::snprintf(ratioText, sizeof ratioText, "%.2f", ratio);
        std::printf("%-20s %12s %12s %7s %12s  %s%s\n", r.name.c_str(), fmt(r.layer, r.unit).c_str(),
                    r.hasDirect ? fmt(r.direct, r.unit).c_str() : "-", ratioText, ("< " + fmt(r.target, r.unit)).c_str(),
                    targetMet && ratioMet ? "yes" : (targetMet ? "NO (ratio)" : "NO"),
                    r.note.empty() ? "" : ("   " + r.note).c_str());
    }
}

// Every option but the two flags takes a value; a missing value or an unknown option ends the
// program with the usage text.
Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                die(a + " needs a value");
            return argv[++i];
        };
        if (a == "--entries")
            o.entries = std::stoull(value());
        else if (a == "--db")
            o.db = value();
        else if (a == "--runs")
            o.runs = std::max(1, std::stoi(value()));
        else if (a == "--build-runs")
            o.buildRuns = std::max(1, std::stoi(value()));
        else if (a == "--rebuild")
            o.rebuild = true;
        else if (a == "--only")
            o.only = value();
        else if (a == "--index-folder")
            o.indexFolder = value();
        else if (a == "--queries")
            o.queries = std::max(2, std::stoi(value()));
        else if (a == "--plain-every")
            o.plainEvery = std::max(0, std::stoi(value()));
        else if (a == "--rebuild-index")
            o.rebuildIndex = true;
        else if (a == "--kind") {
            wm::bench::QueryKind k;
            const std::string name = value();
            if (!wm::bench::queryKindNamed(name, k))
                die("unknown kind " + name + " (prefix, middle, suffix, wildcard, translation, example, 'middle /T:',"
                    " 'middle /E:')");
            o.kinds.push_back(k);
        }
        else
            die("unknown option " + a +
                "\nusage: db_bench [--entries N] [--db PATH] [--runs R] [--build-runs B] [--rebuild] [--only FIGURE]"
                " [--index-folder PATH] [--rebuild-index] [--queries K] [--plain-every E]\n       db_bench --only index_size --db PATH [--index-folder PATH]");
    }
    // The default path is named after the entry count, e.g. 2,000,000 entries give
    // /tmp/wordmoor-bench-2000000.mdb, so dictionaries of different sizes are kept apart and can
    // be reused.
    if (o.db.empty())
        o.db = "/tmp/wordmoor-bench-" + std::to_string(o.entries) + ".mdb";
    // Without any --kind the searches cover the prefix kind first and then every kind in
    // kQueryKinds.
    if (o.kinds.empty()) {
        o.kinds.push_back(wm::bench::QueryKind::Prefix);
        o.kinds.insert(o.kinds.end(), std::begin(wm::bench::kQueryKinds), std::end(wm::bench::kQueryKinds));
    }
    return o;
}

// ---------------------------------------------------------------- figures

Row measureBuild(const Options& o)
{
    // The layer builds into .building and SQLite into .direct, each into a file of its own so a
    // build never starts from the other's file.
    const std::string building = o.db + ".building";
    const std::string direct = o.db + ".direct";
    std::vector<double> layerMs, directMs;
    for (int r = 0; r < o.buildRuns; ++r) {
        for (int pass = 0; pass < 2; ++pass) {
            // Even runs build through the layer first, odd runs SQLite first; the direct file is
            // deleted after each of its builds.
            if ((pass == 0) == (r % 2 == 0)) {
                layerMs.push_back(buildThroughLayer(building, o.entries));
                std::fprintf(stderr, "build %d layer  %.2f s\n", r + 1, layerMs.back() / 1000);
            } else {
                directMs.push_back(buildDirect(direct, o.entries));
                std::fprintf(stderr, "build %d direct %.2f s\n", r + 1, directMs.back() / 1000);
                removeDatabase(direct);
            }
        }
    }
    // The last file built through the layer becomes the dictionary all later figures use.
    removeDatabase(o.db);
    if (std::rename(building.c_str(), o.db.c_str()) != 0)
        die("cannot rename " + building);
    // Medians are turned from ms into seconds; the target scales with size at 30 s per 2,000,000
    // entries, so 1,000,000 entries get 15 s.
    return {"build", median(layerMs) / 1000, median(directMs) / 1000, "s", 30.0 * static_cast<double>(o.entries) / 2e6};
}

// The table recordset is shared with the other figures; each walk is timed both ways from the same
// prefix.
Row measureWalks(const Options& o, wm::db::TableRecordset& table, RawDb& raw)
{
    DirectWalker direct(raw);
    // The warm-up walks use run -1, apart from the measured runs 0 to runs-1, and are not timed.
    for (int k = 0; k < 50; ++k) {  // warm the caches both ways
        walkLayer(table, walkPrefix(-1, k));
        direct.walk(walkPrefix(-1, k));
    }
    Samples s;
    for (int run = 0; run < o.runs; ++run) {
        for (int k = 0; k < kWalksPerRun; ++k) {
            const std::string p = walkPrefix(run, k);
            for (int pass = 0; pass < 2; ++pass) {
                const auto t0 = Clock::now();
                // The side that goes first alternates with the parity of k, so cache warming by
                // the first walk favours each side equally.
                if ((pass == 0) == (k % 2 == 0)) {
                    walkLayer(table, p);
                    s.layer.push_back(msSince(t0));
                } else {
                    direct.walk(p);
                    s.direct.push_back(msSince(t0));
                }
            }
        }
    }
    char note[64];
    std::snprintf(note, sizeof note, "p90 %.3f / %.3f ms", percentile(s.layer, 0.9), percentile(s.direct, 0.9));
    return {"seek_walk_50", median(s.layer), median(s.direct), "ms", 1.0, true, note};
}

// Prefix queries limited to 500 rows, timed through the layer and directly; the total row counts
// of both sides must be equal or the program stops.
Row measurePrefixQueries(const Options& o, wm::db::Connection& conn, RawDb& raw)
{
    Samples s;
    for (int k = 0; k < 20; ++k)  // warm-up
        timeQuery(conn, raw, prefixQuery(walkPrefix(-2, k)), k % 2 == 0, s);
    // The warm-up samples and rows are thrown away so only the measured queries count toward the
    // medians and the row comparison.
    s = Samples();
    // Measured runs use seeds from 1000 on, apart from the warm-up's -2 and from the walks.
    for (int run = 0; run < o.runs; ++run)
        for (int k = 0; k < kPrefixQueriesPerRun; ++k)
            timeQuery(conn, raw, prefixQuery(walkPrefix(1000 + run, k)), k % 2 == 0, s);
    if (s.layerRows != s.directRows)
        die("prefix_top500: the layer and SQLite returned different rows");
    char note[96];
    // Rows per query divides the layer's total rows by its query count, e.g. 300 queries returning
    // 150,000 rows give 500.
    std::snprintf(note, sizeof note, "p90 %.2f / %.2f ms, %.0f rows per query", percentile(s.layer, 0.9),
                  percentile(s.direct, 0.9), static_cast<double>(s.layerRows) / static_cast<double>(s.layer.size()));
    return {"prefix_top500", median(s.layer), median(s.direct), "ms", 10.0, true, note};
}

// Queries that find few or no rows, so the whole table (or its index) is read.
struct Scan {
    // A figure name, its target in ms and a function that builds the query for a run number.
    const char* name;
    double target;
    std::string (*sql)(int run);
};

// The run number picks one of 8 rare parts with r % 8, so runs past 8 repeat queries; the
// translation scan gets a higher target than the headword scans.
const Scan kScans[] = {
    {"middle_top500", 500.0,
     [](int r) {
         return std::string("SELECT TOP 500 * FROM Dictionary WHERE Word Like '%_%") + kRareWordParts[r % 8] +
                "%_%' ORDER BY Word ASC";
     }},
    {"suffix_top500", 500.0,
     [](int r) {
         return std::string("SELECT TOP 500 * FROM Dictionary WHERE Word Like '%_%") + kRareWordParts[r % 8] +
                "' ORDER BY Word ASC";
     }},
    {"translation_top500", 1500.0,
     [](int r) {
         return std::string("SELECT TOP 500 * FROM Dictionary WHERE Description Like '%") +
                kRareTranslationParts[r % 8] + "%'";
     }},
};

// One untimed warm-up query with run 7, then one query per run timed both ways, the side that goes
// first alternating with the run's parity.
Row measureScan(const Options& o, const Scan& scan, wm::db::Connection& conn, RawDb& raw)
{
    Samples s;
    timeQuery(conn, raw, scan.sql(7), true, s);  // warm-up: the table into the page cache
    s = Samples();
    for (int run = 0; run < o.runs; ++run)
        timeQuery(conn, raw, scan.sql(run), run % 2 == 0, s);
    if (s.layerRows != s.directRows)
        die(std::string(scan.name) + ": the layer and SQLite returned different rows");
    char note[64];
    std::snprintf(note, sizeof note, "%.1f rows per query",
                  static_cast<double>(s.layerRows) / static_cast<double>(s.layer.size()));
    return {scan.name, median(s.layer), median(s.direct), "ms", scan.target, true, note};
}

}  // namespace

// The size of the search index of a dictionary that is there already (any dictionary, the
// sample or a converted one): the file is only read, never rebuilt or removed.
int onlyIndexSize(const Options& o)
{
    // The dictionary must exist already, since this path never builds one.
    if (!exists(o.db))
        die("--only index_size needs an existing dictionary (--db PATH)");
    const wm::bench::IndexBuildFigure b = wm::bench::measureIndexBuild(o.db, o.indexFolder);
    const double dictionaryMb = static_cast<double>(std::filesystem::file_size(o.db)) / (1024 * 1024);
    std::printf("%s: %llu rows, %.2f MB; search index %.2f MB, %.2f times the dictionary (built in %.1f s)\n",
                o.db.c_str(), static_cast<unsigned long long>(rowCount(o.db)), dictionaryMb, b.megabytes,
                b.megabytes / dictionaryMb, b.seconds);
    // The search index work is stopped before returning.
    wm::db::StopSearchIndexes();
    return 0;
}

int main(int argc, char** argv)
{
    // The walk child and the index size figure return before the check of figure names and before
    // any dictionary is built.
    const Options o = parse(argc, argv);
    if (o.only == "walk")
        return onlyWalks(o);
    if (o.only == "index_size")
        return onlyIndexSize(o);
    auto wanted = [&](const char* figure) { return o.only.empty() || o.only == figure; };
    {
        // An unknown --only value stops the program before any work is done.
        bool known = o.only.empty() || o.only == "build" || o.only == "seek_walk_50" || o.only == "prefix_top500" ||
                     o.only == "walk_peak_memory" || o.only == "index_build" || o.only == "index_verify" ||
                     o.only == "searches";
        for (const Scan& scan : kScans)
            known = known || o.only == scan.name;
        if (!known)
            die("unknown figure " + o.only);
    }

    std::vector<Row> rows;
    // The build is measured when the dictionary is (re)made: a dictionary of the right size
    // is reused unless --rebuild (or --only build) asks for a new one.
    const bool reuse = !o.rebuild && o.only != "build" && exists(o.db) && rowCount(o.db) == o.entries;
    if (reuse)
        std::fprintf(stderr, "reusing %s (%llu rows); --rebuild measures the build\n", o.db.c_str(),
                     static_cast<unsigned long long>(o.entries));
    else
        rows.push_back(measureBuild(o));

    {
        // Connections and the table recordset live only in this block, so they are closed before
        // the walk child starts and before the search-index figures run.
        wm::db::Connection conn(o.db);
        RawDb raw(o.db);
        auto table = conn.openTable();
        if (wanted("seek_walk_50"))
            rows.push_back(measureWalks(o, *table, raw));
        if (wanted("prefix_top500"))
            rows.push_back(measurePrefixQueries(o, conn, raw));
        for (const Scan& scan : kScans)
            if (wanted(scan.name))
                rows.push_back(measureScan(o, scan, conn, raw));
    }
    if (wanted("walk_peak_memory")) {
        // The child's private memory peak, converted from kB to MB, is the figure; its VmHWM only
        // goes into the note.
        const auto [anon, hwm] = childWalkPeakKb(o);
        char note[96];
        std::snprintf(note, sizeof note, "RssAnon of a process that only walks (VmHWM %.0f MB with the mapped file)",
                      static_cast<double>(hwm) / 1024.0);
        rows.push_back({"walk_peak_memory", static_cast<double>(anon) / 1024.0, 0, "MB", 100.0, false, note});
    }
    // The table of figures is printed before the search-index figures, which print their own
    // tables.
    printReport(o, rows);

    // The substring searches through the search index, beside the plain LIKE evaluation.
    if (wanted("index_build") || wanted("index_verify") || wanted("searches")) {
        // Unless --rebuild-index is given, waits for an index that may already be in the folder;
        // the index work is stopped again either way, so each later measurement starts it itself.
        const bool haveIndex = [&] {
            wm::db::SetSearchIndexFolder(o.indexFolder);
            const bool ready = !o.rebuildIndex && wm::db::WaitForSearchIndex(o.db);
            wm::db::StopSearchIndexes();
            return ready;
        }();
        // The index is built when none was ready or when the build itself is the figure asked for.
        if (!haveIndex || o.only == "index_build") {
            const wm::bench::IndexBuildFigure b = wm::bench::measureIndexBuild(o.db, o.indexFolder);
            const double dictionaryMb = static_cast<double>(std::filesystem::file_size(o.db)) / (1024 * 1024);
            std::printf("\nsearch index  built in %.1f s (in the background; searches read the table meanwhile),"
                        " %.0f MB (%.2f times the dictionary), peak RssAnon while building %.1f MB\n",
                        b.seconds, b.megabytes, b.megabytes / dictionaryMb, b.peakAnonMegabytes);
        }
        // The verification runs for --only searches as well, before the searches.
        if (wanted("index_verify") || wanted("searches")) {
            const wm::bench::IndexVerifyFigure v = wm::bench::measureIndexVerify(o.db, o.indexFolder);
            std::printf("\nsearch index  verified in %.2f s with the file in the page cache, %.2f s from the disk"
                        " (in the background; searches read the table meanwhile)\n",
                        v.warmSeconds, v.coldSeconds);
        }
        if (wanted("searches")) {
            const auto figures =
                wm::bench::measureSearchSets(o.db, o.indexFolder, o.entries, o.queries, o.plainEvery, o.kinds);
            std::printf("\nsearches: %d seeded texts per kind, half common (500 hits), half rare (few or none);"
                        " ms, median / p90\n",
                        o.queries);
            std::printf("%-20s %20s %22s %10s %9s  %s\n", "search", "index", "plain LIKE (before)", "speed-up",
                        "hits/q", "target met");
            for (const auto& f : figures) {
                // The plain column and the speed-up stay "-" for kinds whose plain way was not
                // measured.
                char idx[48], plain[48] = "-", up[16] = "-";
                std::snprintf(idx, sizeof idx, "%.2f / %.2f", f.index.median, f.index.p90);
                if (f.plainMeasured) {
                    std::snprintf(plain, sizeof plain, "%.1f / %.1f", f.plain.median, f.plain.p90);
                    // The index median is floored at 0.001 ms so a very fast index cannot divide
                    // by zero; 120 ms plain against 0.4 ms through the index prints "300x".
                    std::snprintf(up, sizeof up, "%.0fx", f.plain.median / std::max(f.index.median, 0.001));
                }
                std::printf("%-20s %20s %22s %10s %9.0f  < %.0f ms: %s\n", f.name.c_str(), idx, plain, up, f.hits,
                            f.target, f.index.median < f.target ? "yes" : "NO");
            }
            // What each kind leaves resident, in the order run: the pages of the index and of
            // the dictionary that the searches touched, and the peak of the whole process.
            std::printf("\nresident after each kind (MB): %-14s %14s %14s %18s\n", "index map", "dictionary map",
                        "peak (VmHWM)", "index, one query");
            // Each second figure is taken and its name cut at its last space, giving one row per
            // kind in the order the kinds ran.
            for (std::size_t k = 0; k < figures.size(); k += 2) {
                const auto& f = figures[k];
                std::printf("%-30s %14.1f %14.1f %14.1f %18.1f\n", f.name.substr(0, f.name.rfind(' ')).c_str(),
                            f.indexResidentMb, f.dictionaryResidentMb, f.peakResidentMb, f.queryIndexResidentMb);
            }
            // Which sections of the index a search of each kind reads.
            static const char* const kSections[] = {"AutoID", "Phrase", "rank", "ordinal", "wordOff", "words",
                                                    "wordPost", "wordDir", "trPost", "trDir", "exPost", "exDir"};
            std::printf("\nthe index read by one query, by section (MB, the most over the kind's queries):\n%-12s",
                        "");
            for (const char* s : kSections)
                std::printf(" %8s", s);
            std::printf("\n");
            for (std::size_t k = 0; k < figures.size(); k += 2) {
                const auto& f = figures[k];
                std::printf("%-12s", f.name.substr(0, f.name.rfind(' ')).c_str());
                // The per-section values are printed in the order of kSections, which is the
                // column order of the header above.
                for (const double mb : f.queryIndexResidentBySectionMb)
                    std::printf(" %8.1f", mb);
                std::printf("\n");
            }
        }
        // The search index work is stopped once every index figure has been printed.
        wm::db::StopSearchIndexes();
    }
    // The whole process's peak, covering every figure measured in this process but not the walk
    // child.
    std::printf("peak resident memory (VmHWM) %.1f MB\n", static_cast<double>(vmHwmKb()) / 1024);
    // Printing the sum makes every read count toward visible output, so none of them can be
    // dropped as unused.
    std::printf("(checksum %llu)\n", static_cast<unsigned long long>(g_sink));
    return 0;
}
