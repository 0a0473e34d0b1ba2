// search_bench: the list-mode searches on a large synthetic dictionary, from the start of
// the search to the written first page and filled list (offscreen, default settings), and
// how soon the stop button ends a long search.
//
//   search_bench [--db PATH] [--entries N] [--runs R]
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_program.h"
#include "engine/search/condition_search.h"
#include "engine/search/result_cache.h"
#include "engine/search/search_state.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/frm_find.h"
#include "main_window/list_search.h"
#include "platform/sys/paths.h"
#include "platform/text/file_io.h"
#include "platform/ui/app.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Figure {
    const char* name;
    int mode;
    std::string text;
    double target;
};

}  // namespace

int main(int argc, char** argv)
{
    std::uint64_t entries = 2000000;
    std::string dbPath;
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--db")
            dbPath = argv[i + 1];
        else if (a == "--entries")
            entries = std::stoull(argv[i + 1]);
        else if (a == "--runs")
            runs = std::stoi(argv[i + 1]);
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

    const Figure figures[] = {
        {"prefix, 500 hits", 1, "a", 60},
        {"middle, rare substring", 2, "zqx", 700},
        {"suffix, rare substring", 3, "zqx", 700},
        {"translation", 4, "ゑゐ", 2000},
    };
    std::printf("list-mode searches on %s (start of the search to the first page and the list)\n", dbPath.c_str());
    for (const Figure& fig : figures) {
        f.SetSearchMode(fig.mode);
        f.txtFind.setText(fig.text);
        std::vector<double> times;
        for (int r = 0; r < runs; ++r) {
            const auto t0 = Clock::now();
            wm::SearchHeadwords(wm::SearchScope);
            times.push_back(ms(Clock::now() - t0));
        }
        std::sort(times.begin(), times.end());
        std::printf("  %-24s median %8.1f ms  (%d hits; target < %.0f ms)\n", fig.name, times[times.size() / 2],
                    wm::ListDataRecordCount(), fig.target);
    }

    // The stop button during a long search: how long from the press to the end of the search.
    f.SetSearchMode(4);
    f.txtFind.setText("ゑゐ");
    std::vector<double> latencies;
    for (int r = 0; r < runs; ++r) {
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
        std::printf("  %-24s median %8.1f ms, max %.1f ms (target < 100 ms)\n", "stop takes effect in",
                    latencies[latencies.size() / 2], latencies.back());
    return 0;
}
