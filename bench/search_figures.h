// db_bench's figures of the substring searches: the search index built from the
// dictionary, and the seeded query sets of every mode through the index beside the plain
// LIKE evaluation of the same queries by SQLite (what every search cost before the index).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// The query sets (`perKind` texts of each kind, half common, half rare) on `database`,
// whose index is in `folder`; `plainEvery` > 0 runs every such query the plain way too.
std::vector<SearchFigure> measureSearchSets(const std::string& database, const std::string& folder,
                                            std::uint64_t entries, int perKind, int plainEvery);

}  // namespace wm::bench
