/*
 * Measures the search index: the time, file size and peak anonymous memory of a fresh build, the
 * time to verify an existing index with its file evicted from or kept in the page cache, and, for
 * seeded query sets of each kind, per-query latency through the index beside the same translated
 * query run directly by SQLite. Each measure points the index layer at the folder and waits until
 * the index is ready before timing anything. Every field read is added to a shared sink. After
 * each kind, the resident memory of the index map, the dictionary map and the process peak are
 * written onto both of that kind's figures.
 */
#include "search_figures.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bench/process_memory.h"
#include "bench/query_sets.h"
#include "engine/search/condition_search.h"
#include "engine/search/search_state.h"
#include "engine/settings/list_settings.h"
#include "platform/db/db.h"
#include "platform/db/search_index_format.h"
#include "platform/db/search_indexes.h"
#include "platform/db/sql_translate.h"

namespace wm::bench {

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    // Fractional milliseconds, so sub-millisecond searches keep their precision.
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Takes the samples by value so that sorting leaves the caller's vector untouched.
Spread spread(std::vector<double> v)
{
    // No samples gives a median and p90 of zero, which is what an unmeasured plain spread reports.
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    // The median is the upper middle element, and the p90 index is clamped to the last element.
    // For 10 samples this picks v[5] and v[9]; for 3 samples it picks v[1] and v[min(2, 27/10)] =
    // v[2].
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 9 / 10)]};
}

[[noreturn]] void fail(const std::string& what)
{
    // std::exit ends the whole benchmark with status 1, so callers never see a failed measure come
    // back.
    std::fprintf(stderr, "db_bench: %s\n", what.c_str());
    std::exit(1);
}

// Samples RssAnon every few milliseconds while it lives; the peak in kB.
class AnonSampler {
public:
    // thread_ is the last member declared, so done_ and peak_ are already initialised when the
    // lambda starts running inside this initialiser.
    AnonSampler()
        : thread_([this] {
              while (!done_) {
                  // Only the sampler thread writes peak_, so this separate load and store cannot
                  // lose a larger value.
                  peak_ = std::max(peak_.load(), rssAnonKb());
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    ~AnonSampler() { stop(); }
    // Safe to call twice: the destructor's call finds the thread already joined and just returns
    // the peak.
    long stop()
    {
        if (thread_.joinable()) {
            // done_ must be set before join, or the loop would never end; the thread stops within
            // about one 2 ms sleep.
            done_ = true;
            thread_.join();
        }
        return peak_;
    }

private:
    std::atomic<bool> done_{false};
    std::atomic<long> peak_{0};
    std::thread thread_;
};

// The resident MB of each section of the search index this process has mapped (from
// /proc/self/pagemap: the pages present in its map), in the order of checksummedSections;
// empty when no index is mapped.
std::vector<double> indexResidentBySection()
{
    // Scans this process's mappings for one whose line ends in ".wmidx". The path starts at the
    // line's first '/'.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.size() < 6 || line.compare(line.size() - 6, 6, ".wmidx") != 0)
            continue;
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) != 2 || line.find('/') == std::string::npos)
            continue;
        db::detail::IndexHeader h{};
        // The file's header gives the section layout whose offsets are looked up in the mapping
        // below.
        std::ifstream(line.substr(line.find('/')), std::ios::binary).read(reinterpret_cast<char*>(&h), sizeof h);
        // Assumes 4096-byte pages: the mapping's length in pages is also the number of pagemap
        // entries to read.
        const std::size_t pages = (to - from) / 4096;
        std::vector<std::uint64_t> entries(pages);
        const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
        // pagemap has one 8-byte entry per virtual page, indexed by the virtual page number. The
        // entries for this mapping therefore start at byte (from / 4096) * 8. A short read yields
        // no figures at all.
        const bool read = fd >= 0 && ::pread(fd, entries.data(), pages * 8, static_cast<off_t>(from / 4096 * 8)) ==
                                         static_cast<ssize_t>(pages * 8);
        if (fd >= 0)
            ::close(fd);
        if (!read)
            return {};
        std::vector<double> out;
        for (const db::detail::Section& s : db::detail::checksummedSections(h)) {
            std::size_t present = 0;
            // Section offsets are taken as offsets into the mapping and rounded out to whole
            // pages, capped at the mapping's end. For offset 5000 and 3000 bytes, p runs from 1
            // while p < 12095/4096 = 2, so only page 1 counts. Bit 63 of an entry marks the page
            // as present.
            for (std::uint64_t p = s.offset / 4096; p < (s.offset + s.bytes + 4095) / 4096 && p < pages; ++p)
                present += (entries[p] >> 63) & 1;
            out.push_back(static_cast<double>(present) * 4096 / (1024 * 1024));
        }
        // Only the first index mapping found is reported.
        return out;
    }
    return {};
}

// Everything read is summed here, so no read can be optimised away.
std::uint64_t g_sink = 0;

// Walks the recordset to its end, touching six fields of every row, and returns the row count used
// to compare with plainRows.
std::size_t readRows(db::Recordset& rs)
{
    static const char* const kFields[] = {"Word", "Pronunciation", "WordPhrase", "Description", "Example", "AutoID"};
    std::size_t rows = 0;
    for (; !rs.eof(); rs.moveNext()) {
        for (const char* f : kFields)
            g_sink += rs.text(f).size();
        ++rows;
    }
    return rows;
}

// The plain evaluation: the translated query run by SQLite as the layer ran every search
// before the index (a page cache of 32 MB, no map).
std::size_t plainRows(sqlite3* raw, const std::string& query)
{
    // translateSelect yields SQL with positional parameters. SQLite numbers these from 1, hence i
    // + 1.
    const db::TranslatedQuery q = db::translateSelect(query);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw, q.sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(raw));
    for (std::size_t i = 0; i < q.params.size(); ++i) {
        const int at = static_cast<int>(i + 1);
        if (q.params[i].isInteger())
            sqlite3_bind_int64(st, at, q.params[i].toInt());
        else
            sqlite3_bind_text(st, at, q.params[i].text().c_str(), -1, SQLITE_TRANSIENT);
    }
    std::size_t rows = 0;
    std::string field;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < 6; ++c) {
            // column_text is called before column_bytes so the byte count is that of the UTF-8
            // text. A NULL column becomes an empty string of length zero.
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            // Each of the first six columns is copied into one reused buffer, and its length goes
            // to the sink.
            field.assign(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
            g_sink += field.size();
        }
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

// The query the program runs for a text typed in a mode (default list settings, all entries).
std::string programQuery(const QueryText& t)
{
    // Overwrites every shared search global this query depends on, so one text's settings never
    // leak into the next. Patterns are set only after the flags derived from the same parts.
    SearchMode = t.mode;
    SearchScope = 0;
    CondMaxListCount = 500;
    const auto parts = SplitCompoundParts(t.text);
    CondFlags = CondFlagsOf(*parts);
    SetSearchPatterns(*parts);
    return ConditionQueryText(0);
}

// The target latency in ms for the indexed search: 30 for middle, suffix and wildcard queries, 100
// for every other kind.
double targetOf(QueryKind kind)
{
    switch (kind) {
    case QueryKind::Middle:
    case QueryKind::Suffix:
    case QueryKind::Wildcard: return 30;
    default: return 100;
    }
}

}  // namespace

IndexBuildFigure measureIndexBuild(const std::string& database, const std::string& folder)
{
    // Existing .wmidx files are deleted so StartSearchIndex has to build rather than reuse one.
    std::filesystem::create_directories(folder);
    for (const auto& f : std::filesystem::directory_iterator(folder))
        if (f.path().extension() == ".wmidx")
            std::filesystem::remove(f.path());
    db::SetSearchIndexFolder(folder);
    // The sampler starts before the build and stops once the wait returns, so its peak spans the
    // whole build.
    AnonSampler sampler;
    const auto t0 = Clock::now();
    db::StartSearchIndex(database);
    if (!db::WaitForSearchIndex(database))
        fail("the search index could not be built");
    IndexBuildFigure out;
    out.seconds = msSince(t0) / 1000;
    out.peakAnonMegabytes = static_cast<double>(sampler.stop()) / 1024;
    // Reports the size of the last .wmidx file the directory listing yields.
    for (const auto& f : std::filesystem::directory_iterator(folder))
        if (f.path().extension() == ".wmidx")
            out.megabytes = static_cast<double>(std::filesystem::file_size(f.path())) / (1024 * 1024);
    return out;
}

IndexVerifyFigure measureIndexVerify(const std::string& database, const std::string& folder)
{
    // The first Start/Wait makes sure a verified index exists before either timed run.
    db::SetSearchIndexFolder(folder);
    db::StartSearchIndex(database);
    if (!db::WaitForSearchIndex(database))
        fail("no search index");
    auto timed = [&](bool cold) {
        // Stopping the indexes makes the next Start reopen the file and verify it again.
        db::StopSearchIndexes();
        if (cold) {
            for (const auto& f : std::filesystem::directory_iterator(folder)) {
                if (f.path().extension() != ".wmidx")
                    continue;
                // POSIX_FADV_DONTNEED drops the file's cached pages, so the cold run reads from
                // disk. Cold runs first, and the warm run then finds the pages the cold run
                // loaded.
                const int fd = ::open(f.path().c_str(), O_RDONLY | O_CLOEXEC);
                ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
                ::close(fd);
            }
        }
        const auto t0 = Clock::now();
        db::StartSearchIndex(database);
        if (!db::WaitForSearchIndex(database))
            fail("the search index did not verify");
        return msSince(t0) / 1000;
    };
    IndexVerifyFigure out;
    out.coldSeconds = timed(true);
    out.warmSeconds = timed(false);
    return out;
}

std::vector<SearchFigure> measureSearchSets(const std::string& database, const std::string& folder,
                                            std::uint64_t entries, int perKind, int plainEvery,
                                            const std::vector<QueryKind>& kinds)
{
    db::SetSearchIndexFolder(folder);
    db::StartSearchIndex(database);
    if (!db::WaitForSearchIndex(database))
        fail("no search index");
    sqlite3* raw = nullptr;
    // A separate read-only SQLite handle runs the plain evaluation, independent of the program's
    // connections.
    if (sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail("cannot open " + database);
    // The translated SQL may call functions registered by the database layer, so they must exist
    // on this raw handle too.
    db::registerFunctions(raw);
    // A negative cache_size is in KiB: -32768 gives the 32 MB page cache of the plain evaluation.
    sqlite3_exec(raw, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
    std::vector<SearchFigure> out;
    for (const QueryKind kind : kinds) {
        // A prefix is found through the index WordID: the search index has no part in it.
        const bool throughIndex = kind != QueryKind::Prefix;
        // The fixed seed makes every run draw the same texts for a given kind, entry count and
        // perKind.
        const std::vector<QueryText> texts = seededQueryTexts(kind, entries, perKind, 2026);
        std::vector<std::string> queries;
        for (const QueryText& t : texts)
            queries.push_back(programQuery(t));
        // Warm-up: the index's pages into the page cache.
        for (const std::string& q : queries) {
            // Each query opens its own Connection, just as a timed query does.
            db::Connection conn(database);
            readRows(*conn.execute(q));
        }
        // Common texts (they reach the row limit) and rare ones (few rows or none) are two
        // figures: a rare text is what made a search read the whole table.
        for (const bool common : {true, false}) {
            std::vector<double> indexed, plain;
            std::size_t hits = 0;
            int count = 0;
            for (std::size_t i = 0; i < queries.size(); ++i) {
                if (texts[i].common != common)
                    continue;
                const auto t0 = Clock::now();
                std::size_t rows;
                {
                    db::Connection conn(database);
                    auto rs = conn.execute(queries[i]);
                    // A kind that lands on the wrong path ends the run, so a prefix figure never
                    // mixes in index reads and the other kinds never mix in plain scans.
                    if (rs->throughSearchIndex() != throughIndex)
                        fail(std::string(throughIndex ? "not" : "unexpectedly") + " through the index: " + queries[i]);
                    rows = readRows(*rs);
                }
                // The time includes opening the connection, executing, reading every row and
                // closing the connection at the end of the block above.
                indexed.push_back(msSince(t0));
                hits += rows;
                // count starts at 0, so the first query of each half is always also run the plain
                // way. With plainEvery 3 and 10 queries, counts 0, 3, 6 and 9 run plain.
                if (plainEvery > 0 && count % plainEvery == 0) {
                    const auto t1 = Clock::now();
                    const std::size_t plainHits = plainRows(raw, queries[i]);
                    plain.push_back(msSince(t1));
                    // Only the row counts are compared, not the rows themselves.
                    if (plainHits != rows)
                        fail("the index and the plain evaluation found different rows: " + queries[i]);
                }
                ++count;
            }
            SearchFigure f;
            f.name = std::string(queryKindName(kind)) + (common ? " common" : " rare");
            f.index = spread(indexed);
            f.plain = spread(plain);
            f.plainMeasured = !plain.empty();
            f.target = targetOf(kind);
            f.queries = count;
            // Average rows per query, or 0 when this half had no texts.
            f.hits = count == 0 ? 0 : static_cast<double>(hits) / count;
            out.push_back(f);
            std::fprintf(stderr, "%-20s index median %.3f ms p90 %.3f ms; plain median %.1f ms p90 %.1f ms\n",
                         f.name.c_str(), f.index.median, f.index.p90, f.plain.median, f.plain.p90);
        }
        // Untimed: what each query holds of the index's map once it has read its rows, in
        // all and by section.
        long queryIndexKb = 0;
        std::vector<double> bySection;
        // Each query's recordset is still open while the index map is sampled, so the sample holds
        // what that query paged in.
        for (const std::string& q : queries) {
            db::Connection conn(database);
            auto rs = conn.execute(q);
            readRows(*rs);
            queryIndexKb = std::max(queryIndexKb, mappedRssKb(".wmidx"));
            const std::vector<double> sections = indexResidentBySection();
            // Grows to the longest section list seen; a query that reported no sections leaves the
            // maxima as they were.
            bySection.resize(std::max(bySection.size(), sections.size()));
            for (std::size_t k = 0; k < sections.size(); ++k)
                bySection[k] = std::max(bySection[k], sections[k]);
        }
        const double index = static_cast<double>(mappedRssKb(".wmidx")) / 1024;
        const double dictionary = static_cast<double>(mappedRssKb(".mdb")) / 1024;
        const double peak = static_cast<double>(statusKb("VmHWM")) / 1024;
        // The last two figures are this kind's common and rare halves, which the loop above always
        // appends.
        for (std::size_t k = out.size() - 2; k < out.size(); ++k) {
            out[k].queryIndexResidentMb = static_cast<double>(queryIndexKb) / 1024;
            out[k].queryIndexResidentBySectionMb = bySection;
            out[k].indexResidentMb = index;
            out[k].dictionaryResidentMb = dictionary;
            out[k].peakResidentMb = peak;
        }
        std::fprintf(stderr, "%-20s resident: index map %.1f MB (one query at most %.1f MB), dictionary map %.1f MB;"
                     " VmHWM %.1f MB\n",
                     queryKindName(kind), index, static_cast<double>(queryIndexKb) / 1024, dictionary, peak);
    }
    sqlite3_close(raw);
    return out;
}

}  // namespace wm::bench
