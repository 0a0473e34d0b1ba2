// convert_bench: the conversion run on a synthetic 英辞郎／和英辞郎 text dictionary.
//
//   convert_bench [--lines N] [--appended K] [--source PATH] [--runs R] [--batch ROWS]
//                 [--only count|new|append|stop]
//
// The source (default /tmp/wordmoor-bench-eijiro-N.txt, CP932, CR LF) is written once and
// reused; with --appended K, K more lines follow it with LF alone, as `echo >>` appends them
// (/tmp/wordmoor-bench-eijiro-N+K.txt): its line ends are mixed, and from K = 2 on some LFs
// may end a line (the question is answered はい); with K = N, half the lines end with LF, and
// both readings store as many lines (the most work the choice of the main class makes).
// Figures, each the median of R runs (warm cache):
//   count   CountSourceRecords over the source, and for a source of both classes of
//           line end the choice of the main class and the look for the line ends that
//           may end a line (the run's count)                              target < 1 s
//   new     a whole run into a database the run created (the count, the
//           lines, the final commit and the index build)                 target < 20 s
//   append  a whole run appending to a dictionary of N entries           target < 40 s
// and, from the runs: the largest gap between two yields (with and without a commit in it;
// target: none over 50 ms but for a commit), and for a run stopped half-way the lines read
// after the stop and the time from the stop to the end message (the commit and the index).

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/synthetic_eijiro.h"
#include "engine/convert/conv_count.h"
#include "engine/convert/conv_line_ends.h"
#include "engine/convert/conv_run.h"
#include "engine/search/search_state.h"
#include "platform/db/db.h"
#include "platform/text/file_io.h"

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Options {
    std::uint64_t lines = 2000000;
    std::uint64_t appended = 0;
    std::string source;
    int runs = 3;
    std::int64_t batch = 0;  // 0: the run's own
    std::string only;
};

std::int64_t g_batch = 0;

// A host that answers OK at once and measures the time between yields.
class BenchConvHost : public wm::ConversionHost {
public:
    wm::ConvFileCheck files;
    std::int64_t stopAtYield = -1;  // yield number (during the run's loop) at which to ask for a stop

    double maxGapMs = 0;           // between two yields with no commit between them
    double maxCommitGapMs = 0;     // between two yields with a commit between them
    int commits = 0;
    std::int64_t linesAfterStop = 0;
    Clock::time_point stopAt{}, lastLineAfterStop{}, endMessageAt{}, countStart{}, countEnd{}, loopStart{}, loopEnd{};
    bool stopped = false;

    void commitStarted() { commitInGap_ = true, ++commits; }

    int ask(const wm::Notice& n) override
    {
        endMessageAt = Clock::now();
        if ((n.style & 0x70) == wm::notice::Critical)
            std::fprintf(stderr, "convert_bench: %s\n", n.text.c_str());
        const int buttons = n.style & 7;
        return buttons == wm::notice::YesNo || buttons == wm::notice::YesNoCancel ? wm::notice::Yes : wm::notice::OK;
    }
    wm::ConvFileCheck checkFiles() override { return files; }
    void setState(wm::ConvState s) override
    {
        if (s == wm::ConvState::Converting) {
            loopStart = Clock::now();
            converting_ = true;
            last_ = loopStart;
        } else if (s == wm::ConvState::Reporting) {
            converting_ = false;
        }
    }
    void showCountDialog(const wm::CountDialogTexts&) override
    {
        wm::StopFlag = 0;
        if (countStart == Clock::time_point{})
            countStart = Clock::now();
    }
    void closeCountDialog(bool) override
    {
        if (countEnd == Clock::time_point{})
            countEnd = Clock::now();
    }
    void setProgressMax(std::int64_t) override {}
    void setProgress(std::int64_t v) override
    {
        if (stopped && v > 0) {
            ++linesAfterStop;
            lastLineAfterStop = Clock::now();
        }
    }
    void setPercent(const std::string&) override {}
    void yield() override
    {
        if (!converting_)
            return;
        const Clock::time_point now = Clock::now();
        const double gap = msBetween(last_, now);
        if (commitInGap_)
            maxCommitGapMs = std::max(maxCommitGapMs, gap);
        else
            maxGapMs = std::max(maxGapMs, gap);
        commitInGap_ = false;
        last_ = now;
        loopEnd = now;
        if (++yields_ == stopAtYield) {
            wm::ConvStopFlag = 1;
            stopped = true;
            stopAt = now;
        }
    }
    void closeWindow() override {}

private:
    bool converting_ = false;
    bool commitInGap_ = false;
    std::int64_t yields_ = 0;
    Clock::time_point last_{};
};

struct RunResult {
    double totalMs = 0;
    BenchConvHost host;
    wm::ConvSummary summary;
};

void runOnce(RunResult& r, const std::string& source, const std::string& target, bool created, std::int64_t stopAt = -1)
{
    r.host.files = {-1, source, target, created};
    r.host.stopAtYield = stopAt;
    wm::ConversionOptions options;
    options.logPath = "/tmp/wordmoor-bench-ConvErr.log";
    if (g_batch > 0)
        options.batchRows = g_batch;
    BenchConvHost* host = &r.host;
    options.targetOpened = [host](wm::db::Connection& conn) {
        conn.setCommitGuard([host] {
            host->commitStarted();
            return true;
        });
    };
    wm::ConvStopFlag = 1;
    const Clock::time_point t0 = Clock::now();
    r.summary = wm::RunConversion(wm::ConvFormatRulesOf(wm::ConvFormat::Eijiro), r.host, options);
    r.totalMs = msBetween(t0, Clock::now());
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void copyFile(const std::string& from, const std::string& to)
{
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

std::int64_t rowsIn(const std::string& path)
{
    try {
        wm::db::Connection conn(path);
        std::int64_t n = 0;
        auto rs = conn.execute("SELECT TOP 1 * FROM Dictionary ORDER BY AutoID DESC");
        if (!rs->eof())
            n = rs->integer("AutoID");
        return n;
    } catch (const std::exception&) {
        return -1;
    }
}

void report(const char* name, const std::vector<double>& ms, double targetMs)
{
    const double m = median(ms);
    std::printf("%-8s median %9.1f ms (of %zu: ", name, m, ms.size());
    for (std::size_t i = 0; i < ms.size(); ++i)
        std::printf("%s%.1f", i ? ", " : "", ms[i]);
    std::printf(")  target < %.0f ms  %s\n", targetMs, m < targetMs ? "met" : "NOT MET");
}

void reportRun(const RunResult& r)
{
    std::printf("         count %.1f ms, lines %.1f ms, end (final commit, index) %.1f ms; %d commits; "
                "largest gap between yields %.2f ms, %.2f ms with a commit in it\n",
                msBetween(r.host.countStart, r.host.countEnd), msBetween(r.host.loopStart, r.host.loopEnd),
                msBetween(r.host.loopEnd, r.host.endMessageAt), r.host.commits, r.host.maxGapMs, r.host.maxCommitGapMs);
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--lines")
            o.lines = std::strtoull(value().c_str(), nullptr, 10);
        else if (a == "--appended")
            o.appended = std::strtoull(value().c_str(), nullptr, 10);
        else if (a == "--source")
            o.source = value();
        else if (a == "--runs")
            o.runs = std::atoi(value().c_str());
        else if (a == "--only")
            o.only = value();
        else if (a == "--batch")
            o.batch = std::strtoll(value().c_str(), nullptr, 10);
        else {
            std::fprintf(stderr, "usage: convert_bench [--lines N] [--appended K] [--source PATH] [--runs R] [--batch ROWS] "
                                 "[--only count|new|append|stop]\n");
            return 2;
        }
    }
    g_batch = o.batch;
    const std::string n = std::to_string(o.lines);
    if (o.source.empty())
        o.source = "/tmp/wordmoor-bench-eijiro-" + n + ".txt";
    if (!wm::text::fileExists(o.source)) {
        std::printf("writing %s ...\n", o.source.c_str());
        if (!wm::bench::writeEijiroSource(o.source, o.lines)) {
            std::fprintf(stderr, "cannot write %s\n", o.source.c_str());
            return 1;
        }
    }
    if (o.appended > 0) {
        const std::string mixed = o.source.substr(0, o.source.rfind(".txt")) + "+" + std::to_string(o.appended) + ".txt";
        if (!wm::text::fileExists(mixed)) {
            std::printf("writing %s ...\n", mixed.c_str());
            std::filesystem::copy_file(o.source, mixed);
            std::FILE* f = std::fopen(mixed.c_str(), "ab");
            for (std::uint64_t i = 1; f && i <= o.appended; ++i)
                std::fprintf(f, "\x81\xA1" "appended%llu : x\n", static_cast<unsigned long long>(i));  // "■appended<i> : x"
            if (!f || std::fclose(f) != 0) {
                std::fprintf(stderr, "cannot write %s\n", mixed.c_str());
                return 1;
            }
        }
        o.source = mixed;
        o.lines += o.appended;
    }
    const std::string target = "/tmp/wordmoor-bench-convert-" + n + ".mdb";
    const std::string base = "/tmp/wordmoor-bench-convert-base-" + n + ".mdb";
    std::printf("source %s: %llu lines, %.1f MB\n", o.source.c_str(), static_cast<unsigned long long>(o.lines),
                static_cast<double>(wm::text::fileSize(o.source).value_or(0)) / 1e6);
    auto want = [&](const char* f) { return o.only.empty() || o.only == f; };

    if (want("count")) {
        RunResult warm;
        std::vector<double> ms;
        for (int i = 0; i <= o.runs; ++i) {
            wm::StopFlag = 0;
            const Clock::time_point t0 = Clock::now();
            wm::ConvSourceLineEnds found;
            const std::int64_t counted =
                wm::CountSourceRecords(o.source, wm::ConvFormat::Eijiro, warm.host, {}, &found.counts.tally);
            if (!wm::FindLineEndsThatMayEndALine(o.source, wm::ConvFormatRulesOf(wm::ConvFormat::Eijiro), warm.host, {},
                                                 found))
                std::fprintf(stderr, "the look for line ends failed\n");
            const double t = msBetween(t0, Clock::now());
            if (counted != static_cast<std::int64_t>(o.lines))
                std::fprintf(stderr, "count gave %lld\n", static_cast<long long>(counted));
            if (i > 0)  // the first run warms the cache
                ms.push_back(t);
        }
        report("count", ms, 1000);
    }
    if (want("new")) {
        std::vector<double> ms;
        for (int i = 0; i < o.runs; ++i) {
            std::filesystem::remove(target);
            wm::db::CreateDictionaryDatabase(target);
            RunResult r;
            runOnce(r, o.source, target, true);
            ms.push_back(r.totalMs);
            if (r.summary.outcome != wm::ConvOutcome::Finished || r.summary.stored != static_cast<std::int64_t>(o.lines))
                std::fprintf(stderr, "run %d did not store every line (%lld)\n", i, static_cast<long long>(r.summary.stored));
            reportRun(r);
        }
        report("new", ms, 20000);
    }
    if (want("append")) {
        if (rowsIn(base) != static_cast<std::int64_t>(o.lines)) {
            std::printf("making the dictionary of %s entries to append to ...\n", n.c_str());
            std::filesystem::remove(base);
            wm::db::CreateDictionaryDatabase(base);
            RunResult r;
            runOnce(r, o.source, base, true);
        }
        std::vector<double> ms;
        for (int i = 0; i < o.runs; ++i) {
            copyFile(base, target);
            ::sync();
            RunResult r;
            runOnce(r, o.source, target, false);
            ms.push_back(r.totalMs);
            if (r.summary.outcome != wm::ConvOutcome::Finished)
                std::fprintf(stderr, "append run %d did not finish\n", i);
            reportRun(r);
        }
        report("append", ms, 40000);
    }
    if (want("stop")) {
        std::filesystem::remove(target);
        wm::db::CreateDictionaryDatabase(target);
        RunResult r;
        runOnce(r, o.source, target, true, static_cast<std::int64_t>(o.lines / 2));
        std::printf("stop     stopped at line %lld; lines read after the stop: %lld; stop to the last line read: %.3f ms; "
                    "stop to the end message (commit, index of %lld rows): %.1f ms\n",
                    static_cast<long long>(o.lines / 2), static_cast<long long>(r.host.linesAfterStop),
                    r.host.linesAfterStop ? msBetween(r.host.stopAt, r.host.lastLineAfterStop) : 0.0,
                    static_cast<long long>(r.summary.stored), msBetween(r.host.stopAt, r.host.endMessageAt));
    }
    std::filesystem::remove(target);
    return 0;
}
