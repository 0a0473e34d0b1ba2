// search_bench: the list-mode searches on a large synthetic dictionary, from the start of
// the search to the written first page and filled list (offscreen, default settings):
// seeded sets of common and rare texts for every mode through the search index, beside the
// same searches reading the table (the plain LIKE, as every search did before the index);
// how soon the stop button ends a long search; and the program's peak private memory
// (RssAnon, sampled during the searches, also while the index is being built).
//
//   search_bench [--db PATH] [--entries N] [--queries K] [--plain-every E] [--index-folder PATH]
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_program.h"
#include "bench/query_sets.h"
#include "bench/process_memory.h"
#include "engine/search/condition_search.h"
#include "engine/search/result_cache.h"
#include "engine/search/search_state.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/frm_find.h"
#include "main_window/list_search.h"
#include "platform/db/search_indexes.h"
#include "platform/sys/paths.h"
#include "platform/text/file_io.h"
#include "platform/ui/app.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Spread {
    double median = 0, p90 = 0;
};

Spread spread(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 9 / 10)]};
}

// The peak RssAnon of this process while it samples.
class AnonPeak {
public:
    AnonPeak()
        : thread_([this] {
              while (!done_) {
                  peak_ = std::max(peak_.load(), wm::bench::rssAnonKb());
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {
    }
    ~AnonPeak() { stop(); }
    double stopMegabytes()
    {
        stop();
        return static_cast<double>(peak_) / 1024;
    }

private:
    void stop()
    {
        if (thread_.joinable()) {
            done_ = true;
            thread_.join();
        }
    }
    std::atomic<bool> done_{false};
    std::atomic<long> peak_{0};
    std::thread thread_;
};

double timedSearch(class wm::frmFind& f, int mode, const std::string& text)
{
    f.SetSearchMode(mode);
    f.txtFind.setText(text);
    const auto t0 = Clock::now();
    wm::SearchHeadwords(wm::SearchScope);
    return ms(Clock::now() - t0);
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint64_t entries = 2000000;
    std::string dbPath;
    std::string indexFolder = "/tmp/wordmoor-bench-index";
    int queries = 20, plainEvery = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--db")
            dbPath = argv[i + 1];
        else if (a == "--entries")
            entries = std::stoull(argv[i + 1]);
        else if (a == "--queries")
            queries = std::max(2, std::stoi(argv[i + 1]));
        else if (a == "--plain-every")
            plainEvery = std::max(0, std::stoi(argv[i + 1]));
        else if (a == "--index-folder")
            indexFolder = argv[i + 1];
    }
    if (dbPath.empty())
        dbPath = "/tmp/wordmoor-bench-" + std::to_string(entries) + ".mdb";
    if (!wm::text::fileExists(dbPath)) {
        std::fprintf(stderr, "%s is missing: build it first with db_bench --entries %llu\n", dbPath.c_str(),
                     static_cast<unsigned long long>(entries));
        return 1;
    }

    wm::bench::BenchProgram program(argc, argv, dbPath);
    auto& f = program.window();
    AnonPeak overall;

    // The index, built first when there is none (as the program does in the background).
    wm::db::SetSearchIndexFolder(indexFolder);
    {
        const auto t0 = Clock::now();
        wm::db::StartSearchIndex(dbPath);
        if (!wm::db::WaitForSearchIndex(dbPath)) {
            std::fprintf(stderr, "the search index could not be built\n");
            return 1;
        }
        std::printf("search index of %s ready after %.1f s\n", dbPath.c_str(), ms(Clock::now() - t0) / 1000);
    }

    std::printf("list-mode searches, %d seeded texts per kind (half common, half rare), from the start of the search"
                " to the first page and the list; ms, median / p90\n",
                queries);
    std::printf("%-20s %18s %22s %9s  %s\n", "search", "index", "plain LIKE (before)", "hits/q", "target met");
    AnonPeak searching;
    {
        std::vector<double> prefix;
        for (int r = 0; r < 6; ++r)
            prefix.push_back(timedSearch(f, 1, "a"));
        prefix.erase(prefix.begin());  // warm-up
        const Spread p = spread(prefix);
        std::printf("%-20s %8.2f / %7.2f %22s %9d  < 60 ms: %s  (read through the index WordID)\n", "prefix", p.median,
                    p.p90, "", wm::ListDataRecordCount(), p.median < 60 ? "yes" : "NO");
    }
    for (const wm::bench::QueryKind kind : wm::bench::kQueryKinds) {
        const auto texts = wm::bench::seededQueryTexts(kind, entries, queries, 2026);
        for (const auto& t : texts)  // warm-up
            timedSearch(f, t.mode, t.text);
        // Common texts (they reach the row limit) and rare ones (few rows or none) apart: a
        // rare text is what made a search read the whole table.
        std::vector<double> indexed[2], plain[2];
        double hits[2] = {0, 0};
        const long answersBefore = wm::db::SearchIndexAnswers();
        for (const auto& t : texts) {
            indexed[t.common].push_back(timedSearch(f, t.mode, t.text));
            hits[t.common] += wm::ListDataRecordCount();
        }
        if (wm::db::SearchIndexAnswers() - answersBefore != static_cast<long>(texts.size()))
            std::fprintf(stderr, "warning: not every search went through the index\n");
        if (plainEvery > 0) {
            wm::db::SetSearchIndexFolder("");
            for (std::size_t i = 0; i < texts.size(); ++i)
                if ((i / 2) % static_cast<std::size_t>(plainEvery) == 0)
                    plain[texts[i].common].push_back(timedSearch(f, texts[i].mode, texts[i].text));
            wm::db::SetSearchIndexFolder(indexFolder);
            wm::db::StartSearchIndex(dbPath);
            wm::db::WaitForSearchIndex(dbPath);
        }
        const double target = kind == wm::bench::QueryKind::Middle || kind == wm::bench::QueryKind::Suffix ||
                                      kind == wm::bench::QueryKind::Wildcard
                                  ? 30
                                  : 100;
        for (const int common : {1, 0}) {
            const Spread a = spread(indexed[common]), b = spread(plain[common]);
            const std::string name = std::string(wm::bench::queryKindName(kind)) + (common ? " common" : " rare");
            std::printf("%-20s %8.2f / %7.2f %10.1f / %9.1f %9.0f  < %.0f ms: %s\n", name.c_str(), a.median, a.p90,
                        b.median, b.p90, hits[common] / static_cast<double>(std::max<std::size_t>(1, indexed[common].size())),
                        target, a.median < target ? "yes" : "NO");
        }
    }
    const double searchPeak = searching.stopMegabytes();

    // The stop button during a long search (one that reads the table: the index is off).
    wm::db::SetSearchIndexFolder("");
    f.SetSearchMode(4);
    f.txtFind.setText("ゑゐ");
    std::vector<double> latencies;
    for (int r = 0; r < 5; ++r) {
        Clock::time_point pressed{};
        QTimer::singleShot(150, [&] {
            pressed = Clock::now();
            f.Picture00_Click();
        });
        wm::SearchHeadwords(wm::SearchScope);
        const auto ended = Clock::now();
        if (pressed != Clock::time_point{})
            latencies.push_back(ms(ended - pressed));
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty())
        std::printf("stop takes effect in    median %.1f ms, max %.1f ms (target < 100 ms)\n",
                    latencies[latencies.size() / 2], latencies.back());

    // Memory while the index is built and searches read the table meanwhile.
    const std::string fresh = indexFolder + "-fresh";
    std::filesystem::remove_all(fresh);
    wm::db::SetSearchIndexFolder(fresh);
    AnonPeak building;
    const auto t0 = Clock::now();
    const auto texts = wm::bench::seededQueryTexts(wm::bench::QueryKind::Translation, entries, 6, 7);
    std::size_t during = 0;
    wm::db::StartSearchIndex(dbPath);
    for (std::size_t i = 0; i < texts.size(); ++i, ++during)
        timedSearch(f, texts[i].mode, texts[i].text);
    wm::db::WaitForSearchIndex(dbPath);
    const double buildSeconds = ms(Clock::now() - t0) / 1000;
    const double buildPeak = building.stopMegabytes();
    std::filesystem::remove_all(fresh);
    wm::db::StopSearchIndexes();

    std::printf("peak RssAnon: %.1f MB during the searches, %.1f MB while the index was built (%.1f s) with %zu"
                " searches meanwhile, %.1f MB over the whole run (target < 100 MB)\n",
                searchPeak, buildPeak, buildSeconds, during, overall.stopMegabytes());
    return 0;
}
