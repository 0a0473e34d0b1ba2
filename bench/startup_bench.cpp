// startup_bench: the first substring search of a run. Each sample is a fresh process that
// starts the program (offscreen, the dictionary registered and current, the search index
// folder set before the main window loads, as app/main.cpp does) with the dictionary's
// search index on disk, either in the page cache or dropped from it, and times its first
// search (a rare middle search, a rare translation search, or a common middle search, from
// the start of the search to the first page and the list) at once and one second after the
// window was shown.
//
//   startup_bench [--db PATH] [--entries N] [--index-folder PATH] [--samples S] [--delays MS,MS]
//
// The index is built first when the folder has none for the dictionary. A sample prints its
// figures as one line; the parent runs the samples and reports medians.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_program.h"
#include "bench/query_sets.h"
#include "engine/search/result_cache.h"
#include "engine/search/search_state.h"
#include "main_window/frm_find.h"
#include "main_window/list_search.h"
#include "platform/db/search_indexes.h"
#include "platform/text/file_io.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Options {
    std::uint64_t entries = 2000000;
    std::string db;
    std::string indexFolder = "/tmp/wordmoor-bench-index";
    int samples = 5;
    std::vector<int> delays = {0, 1000};
    // A sample (the child process): the kind of search, its text index, the delay.
    std::string childKind;
    int childText = 0;
    int childDelay = 0;
};

// The searches measured: a rare text makes a search without the index read the whole table
// (or index), a common one finds the row limit early in dictionary order.
struct Kind {
    const char* name;
    wm::bench::QueryKind kind;
    bool common;
};
const Kind kKinds[] = {
    {"middle_rare", wm::bench::QueryKind::Middle, false},
    {"translation_rare", wm::bench::QueryKind::Translation, false},
    {"middle_common", wm::bench::QueryKind::Middle, true},
};

const Kind* kindNamed(const std::string& name)
{
    for (const Kind& k : kKinds)
        if (name == k.name)
            return &k;
    return nullptr;
}

// The `n`th text of its kind and commonness from the seeded set the search benchmarks use.
wm::bench::QueryText textOf(const Kind& k, std::uint64_t entries, int n)
{
    const auto texts = wm::bench::seededQueryTexts(k.kind, entries, 2 * (n + 1) + 2, 2026);
    int seen = 0;
    for (const auto& t : texts)
        if (t.common == k.common && seen++ == n)
            return t;
    return texts.front();
}

// The one index file in the folder ("" when there is none).
std::string indexFileIn(const std::string& folder)
{
    std::string out;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 6 && name.compare(name.size() - 6, 6, ".wmidx") == 0)
                out = folder + "/" + name;
        }
        ::closedir(d);
    }
    return out;
}

// The share of the file's pages in the page cache now (mincore).
double residentShare(const std::string& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    double share = -1;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        void* map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            const long page = ::sysconf(_SC_PAGESIZE);
            const std::size_t pages = (static_cast<std::size_t>(st.st_size) + page - 1) / page;
            std::vector<unsigned char> in(pages);
            if (::mincore(map, static_cast<std::size_t>(st.st_size), in.data()) == 0)
                share = static_cast<double>(std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; })) /
                        static_cast<double>(pages);
            ::munmap(map, static_cast<std::size_t>(st.st_size));
        }
    }
    ::close(fd);
    return share;
}

// Reads the whole file (into the page cache), or drops its pages from the page cache.
void warm(const std::string& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    std::vector<char> buf(1 << 20);
    while (::read(fd, buf.data(), buf.size()) > 0) {
    }
    ::close(fd);
}

void evict(const std::string& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// One sample: the program starts, waits `delay` ms with its events running, then runs the
// first search. Prints "SAMPLE open_ms search_ms through_index hits".
int runChild(int argc, char** argv, const Options& o)
{
    const Kind* k = kindNamed(o.childKind);
    if (!k)
        return 2;
    const wm::bench::QueryText t = textOf(*k, o.entries, o.childText);
    const auto t0 = Clock::now();
    // As app/main.cpp: the folder is set before the main window loads (and opens the dictionary).
    wm::db::SetSearchIndexFolder(o.indexFolder);
    wm::bench::BenchProgram program(argc, argv, o.db);
    auto& f = program.window();
    const auto shown = Clock::now();
    while (Clock::now() - shown < std::chrono::milliseconds(o.childDelay)) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const long answers = wm::db::SearchIndexAnswers();
    f.SetSearchMode(t.mode);
    f.txtFind.setText(t.text);
    const auto s0 = Clock::now();
    wm::SearchHeadwords(wm::SearchScope);
    const double searchMs = ms(Clock::now() - s0);
    std::printf("SAMPLE %.2f %.2f %d %d\n", ms(shown - t0), searchMs,
                wm::db::SearchIndexAnswers() > answers ? 1 : 0, wm::ListDataRecordCount());
    std::fflush(stdout);
    wm::db::StopSearchIndexes();
    return 0;
}

std::string selfPath()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "";
    buf[n] = 0;
    return buf;
}

struct Sample {
    double openMs = -1, searchMs = -1;
    bool throughIndex = false;
    int hits = 0;
};

Sample sample(const Options& o, const Kind& k, int text, int delay)
{
    const std::string cmd = "'" + selfPath() + "' --db '" + o.db + "' --entries " + std::to_string(o.entries) +
                            " --index-folder '" + o.indexFolder + "' --child " + k.name + " " + std::to_string(text) +
                            " " + std::to_string(delay) + " 2>/dev/null";
    Sample s;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char line[256];
        int through = 0;
        while (std::fgets(line, sizeof line, p))
            if (std::sscanf(line, "SAMPLE %lf %lf %d %d", &s.openMs, &s.searchMs, &through, &s.hits) == 4)
                s.throughIndex = through != 0;
        ::pclose(p);
    }
    return s;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double loadAverage()
{
    double l = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &l) != 1)
            l = -1;
        std::fclose(f);
    }
    return l;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--db")
            o.db = next();
        else if (a == "--entries")
            o.entries = std::stoull(next());
        else if (a == "--index-folder")
            o.indexFolder = next();
        else if (a == "--samples")
            o.samples = std::max(1, std::stoi(next()));
        else if (a == "--delays") {
            o.delays.clear();
            const std::string list = next();
            for (std::size_t at = 0; at < list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                o.delays.push_back(std::stoi(list.substr(at, comma - at)));
                at = comma + 1;
            }
        } else if (a == "--child") {
            o.childKind = next();
            o.childText = std::stoi(next());
            o.childDelay = std::stoi(next());
        }
    }
    if (o.db.empty())
        o.db = "/tmp/wordmoor-bench-" + std::to_string(o.entries) + ".mdb";
    if (!wm::text::fileExists(o.db)) {
        std::fprintf(stderr, "%s is missing: build it first with db_bench --entries %llu\n", o.db.c_str(),
                     static_cast<unsigned long long>(o.entries));
        return 1;
    }
    if (!o.childKind.empty())
        return runChild(argc, argv, o);

    // The index, built first when there is none.
    if (indexFileIn(o.indexFolder).empty()) {
        const auto t0 = Clock::now();
        wm::db::SetSearchIndexFolder(o.indexFolder);
        wm::db::StartSearchIndex(o.db);
        while (!wm::db::WaitForSearchIndex(o.db) && ms(Clock::now() - t0) < 3600e3)
            std::this_thread::sleep_for(std::chrono::seconds(1));
        wm::db::StopSearchIndexes();
        std::printf("search index built in %.1f s\n", ms(Clock::now() - t0) / 1000);
    }
    const std::string index = indexFileIn(o.indexFolder);
    if (index.empty()) {
        std::fprintf(stderr, "no search index in %s\n", o.indexFolder.c_str());
        return 1;
    }
    warm(o.db);
    std::printf("startup_bench  %s  entries %llu  index %s  samples %d  load %.1f\n", o.db.c_str(),
                static_cast<unsigned long long>(o.entries), index.c_str(), o.samples, loadAverage());
    std::printf("the first search of a fresh process, from the start of the search to the first page and the list;"
                " ms, median of %d (min / max); through: samples that read through the index\n",
                o.samples);
    std::printf("%-9s %-17s %6s %24s %8s %6s %9s %9s\n", "index", "search", "delay", "first search", "through", "hits",
                "open ms", "resident");
    for (const bool cached : {true, false}) {
        for (const Kind& k : kKinds) {
            for (const int delay : o.delays) {
                std::vector<double> searches, opens, resident;
                int through = 0, hits = 0;
                for (int n = 0; n < o.samples; ++n) {
                    if (cached)
                        warm(index);
                    else
                        evict(index);
                    resident.push_back(residentShare(index));
                    const Sample s = sample(o, k, n, delay);
                    searches.push_back(s.searchMs);
                    opens.push_back(s.openMs);
                    through += s.throughIndex;
                    hits += s.hits;
                }
                const auto [lo, hi] = std::minmax_element(searches.begin(), searches.end());
                char spread[64];
                std::snprintf(spread, sizeof spread, "%.1f (%.1f / %.1f)", median(searches), *lo, *hi);
                std::printf("%-9s %-17s %6d %24s %5d/%-2d %6.0f %9.1f %8.0f%%\n", cached ? "cached" : "evicted", k.name,
                            delay, spread, through, o.samples, static_cast<double>(hits) / o.samples, median(opens),
                            100 * median(resident));
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
