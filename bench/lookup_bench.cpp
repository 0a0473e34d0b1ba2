// lookup_bench: the incremental lookup on a large synthetic dictionary, as the user meets it:
// from a change of the search box to the written page shown in the page view (offscreen).
//
//   lookup_bench [--db PATH] [--entries N] [--samples K] [--pictures DIR]
//
// The database is the one db_bench builds (default /tmp/wordmoor-bench-2000000.mdb); it is
// built here when it is missing. Reported: the median, 90th percentile and maximum over K
// typed prefixes, once up to the page view's navigate, once with the pending events
// (painting included) handled as well, and once more with the whole page laid out (the text
// layout leaves what lies below the view for later).
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QTextBrowser>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_program.h"
#include "bench/synthetic_dictionary.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/frm_find.h"
#include "platform/browser/page_view.h"
#include "platform/db/db.h"
#include "platform/sys/paths.h"
#include "platform/text/file_io.h"
#include "platform/ui/app.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void buildDictionary(const std::string& path, std::uint64_t n)
{
    std::fprintf(stderr, "building %s with %llu entries...\n", path.c_str(), static_cast<unsigned long long>(n));
    wm::db::CreateDictionaryDatabase(path);
    wm::db::Connection conn(path);
    wm::db::WordIndexAfterLoad index(conn);
    wm::db::RowInserter insert(conn);
    wm::bench::SyntheticEntry e;
    conn.beginTrans();
    for (std::uint64_t i = 0; i < n; ++i) {
        wm::bench::fillSyntheticEntry(i, n, e);
        insert.insert(e.word, e.pronunciation, e.wordPhrase, e.description, e.example);
        if ((i + 1) % 50000 == 0) {
            conn.commitTrans();
            conn.beginTrans();
        }
    }
    conn.commitTrans();
    index.finish();
}

struct Stats {
    double median, p90, max;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[v.size() * 9 / 10], v.back()};
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint64_t entries = 2000000;
    std::string dbPath;
    int samples = 400;
    std::string picturesDir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--db")
            dbPath = argv[i + 1];
        else if (a == "--entries")
            entries = std::stoull(argv[i + 1]);
        else if (a == "--samples")
            samples = std::stoi(argv[i + 1]);
        else if (a == "--pictures")
            picturesDir = argv[i + 1];
    }
    if (dbPath.empty())
        dbPath = "/tmp/wordmoor-bench-" + std::to_string(entries) + ".mdb";
    if (!wm::text::fileExists(dbPath))
        buildDictionary(dbPath, entries);

    wm::bench::BenchProgram program(argc, argv, dbPath);
    if (!picturesDir.empty())
        QApplication::setCursorFlashTime(0);  // a steady caret, the same in every picture
    auto& f = program.window();

    std::vector<double> toNavigate, toPainted, toWhole;
    std::string previous;
    for (int k = 0; k < samples + 20; ++k) {
        std::string prefix = wm::bench::randomTypedPrefix(static_cast<std::uint64_t>(k) * 7919 + 17);
        if (prefix == previous)
            prefix += "e";
        previous = prefix;
        const auto t0 = Clock::now();
        f.txtFind.setText(prefix);
        const auto t1 = Clock::now();
        QCoreApplication::processEvents();
        const auto t2 = Clock::now();
        f.WebBrowser1.browser()->document()->size();
        const auto t3 = Clock::now();
        if (!picturesDir.empty() && k < 20) {
            // The whole window as it is on the screen after the first lookups, to compare
            // builds pixel by pixel (page_pictures compare).
            QWindow* window = f.window()->windowHandle();
            window->screen()->grabWindow(window->winId()).save(
                QString::fromStdString(picturesDir + "/lookup-" + std::to_string(k) + ".png"));
        }
        if (k >= 20) {  // the first lookups warm the caches
            toNavigate.push_back(ms(t1 - t0));
            toPainted.push_back(ms(t2 - t0));
            toWhole.push_back(ms(t3 - t0));
        }
    }
    const Stats a = stats(toNavigate), b = stats(toPainted), c = stats(toWhole);
    std::printf("incremental lookup on %s, %d typed prefixes, %d rows listed, %d entries shown\n", dbPath.c_str(),
                samples, f.List1.listCount() > 0 ? 50 : 0, 15);
    std::printf("  change -> page navigated : median %.2f ms, p90 %.2f ms, max %.2f ms (target < 15 ms)\n", a.median,
                a.p90, a.max);
    std::printf("  change -> page painted   : median %.2f ms, p90 %.2f ms, max %.2f ms\n", b.median, b.p90, b.max);
    std::printf("  change -> page laid out whole : median %.2f ms, p90 %.2f ms, max %.2f ms\n", c.median, c.p90,
                c.max);
    return 0;
}
