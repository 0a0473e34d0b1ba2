// db_bench's figures of the substring searches: the search index built from the
// dictionary, and the seeded query sets of every mode through the index beside the plain
// LIKE evaluation of the same queries by SQLite (what every search cost before the index).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/query_sets.h"

namespace wm::bench {

struct Spread {
    double median = 0, p90 = 0;
};

struct SearchFigure {
    std::string name;
    Spread index, plain;  // ms; plain is empty when not measured
    bool plainMeasured = false;
    double target = 0;    // ms, for the index
    double hits = 0;      // rows per query
    int queries = 0;
    // After the kind's queries (both halves): the resident pages of the index's map and of
    // the dictionary's map, and the peak resident memory of the process so far (VmHWM), MB.
    double indexResidentMb = 0, dictionaryResidentMb = 0, peakResidentMb = 0;
    // The most of the index's map resident while one query of the kind had read its rows
    // (its recordset still open), MB: what a single search holds of the index.
    double queryIndexResidentMb = 0;
    // The same by section of the index (the most of each over the kind's queries), in the
    // order of the sections' checksums: AutoIDs, WordPhrases, ranks of ordinals, ordinals of
    // ranks, headword offsets, headwords, then postings and directory of the headwords,
    // translations and examples.
    std::vector<double> queryIndexResidentBySectionMb;
};

struct IndexBuildFigure {
    double seconds = 0;
    double megabytes = 0;         // the index file
    double peakAnonMegabytes = 0;  // RssAnon while it was built
};

// Builds the index of `database` into `folder` (a fresh build: an index there is removed).
IndexBuildFigure measureIndexBuild(const std::string& database, const std::string& folder);

// The time from the start of a run to the index on disk being ready: its sections read and
// compared with their checksums (on a thread of its own; searches read the table meanwhile),
// with the file in the page cache (warm) and evicted from it first (cold).
struct IndexVerifyFigure {
    double warmSeconds = 0;
    double coldSeconds = 0;
};
IndexVerifyFigure measureIndexVerify(const std::string& database, const std::string& folder);

// The query sets (`perKind` texts of each of the `kinds`, half common, half rare) on
// `database`, whose index is in `folder`; `plainEvery` > 0 runs every such query the plain
// way too.
std::vector<SearchFigure> measureSearchSets(const std::string& database, const std::string& folder,
                                            std::uint64_t entries, int perKind, int plainEvery,
                                            const std::vector<QueryKind>& kinds);

}  // namespace wm::bench
