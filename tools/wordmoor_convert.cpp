// wordmoor-convert: converts a text dictionary into a dictionary database, with the same
// conversion run as the conversion window, without windows and without questions.
//
//   wordmoor-convert --format eijiro|oneline|pdic|csv|glossary [--append] [--log FILE]
//                    [--line-ends all|main|cr] SOURCE TARGET.mdb
//   wordmoor-convert --help
//
// SOURCE's line ends (engine/convert/conv_line_ends.h; the usage text below says the same):
// CR LF and a lone CR are one class, a lone LF the other. A file whose text holds one class
// reads one line per line end. In a file that holds both, the main class is the one whose
// reading stores more lines (then rejects fewer), and a line end of the other class is text of
// its line unless the lines on both sides of it are lines the format stores. Where none of them
// may end a line the file reads by its main class; where some may, the file is refused (exit 2)
// with the counts, before anything is made, unless --line-ends all (they end a line too) or
// --line-ends main (only the main class ends a line) says how to read it. --line-ends cr ends a
// line at CR LF and CR only, a lone LF staying in its line. Line ends and spaces after the
// file's last text end its last line and make no lines.
//
// TARGET is used as given. Without --append it must not exist and is created; with
// --append it must be an existing dictionary database. Rejected lines go to --log FILE
// (default: ConvErr.log beside TARGET; the PDIC text format writes no log). SOURCE, TARGET
// and the log must be three files: two that are one are refused before anything is written,
// and so is a log path that holds no regular file (a folder, a FIFO, a device) or that could
// not be written (a loop of links, a link into a folder that is not there, no permission),
// and a new target that could not be made; a link is written where it leads. Every check
// comes before anything is made: the target is made once the source is counted. A log whose
// name or path is longer than its file system allows, and a target whose name or path leaves
// no room for SQLite's "-journal" beside it (a name 8 bytes shorter than the file system
// allows, a path 8 bytes shorter than SQLite's limit), are refused with the length in bytes
// and the limit. A target beside a -journal or -wal that cannot be its own (another
// database's log, or what is no regular file) is refused, and that file left as it is.
// The run goes on past 100 rejected lines and after an odd line count of PDIC text. SIGINT
// stops the run after the line in hand; what was stored is committed.
//
// The last line of standard output is "read L, rejected M, stored N" (N: committed rows).
// Exit codes: 0 done (and --help, which prints the usage on standard output); 1 a failure, a
// source without lines, or a stop; 2 wrong arguments (with the usage), a format that is not
// built yet, files refused before anything is made, or a source whose line ends are asked
// about without --line-ends (with the reason alone). Failures are reported on standard error.
#include <signal.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/convert/conv_files.h"
#include "engine/convert/conv_format.h"
#include "engine/convert/conv_run.h"
#include "engine/search/search_state.h"
#include "platform/db/db.h"
#include "platform/db/side_files.h"
#include "platform/sys/file_system.h"
#include "platform/text/file_io.h"

namespace {

constexpr const char* kProgram = "wordmoor-convert";

volatile std::sig_atomic_t g_interrupted = 0;

void onInterrupt(int)
{
    g_interrupted = 1;
}

constexpr const char* kUsage = "usage: wordmoor-convert --format eijiro|oneline|pdic|csv|glossary [--append] "
                               "[--log FILE] [--line-ends all|main|cr] SOURCE TARGET.mdb\n";

// What --help prints.
constexpr const char* kHelp =
    "Converts a text dictionary into a Wordmoor dictionary database.\n"
    "\n"
    "  --format F         the source's format: eijiro (英辞郎／和英辞郎), oneline (１行テキスト),\n"
    "                     pdic (ＰＤＩＣテキスト), csv (ＣＳＶ（カンマ区切り）), glossary (MS Glossary)\n"
    "  --append           add to TARGET, an existing dictionary database (else TARGET is created)\n"
    "  --log FILE         where rejected lines go (default: ConvErr.log beside TARGET)\n"
    "  --line-ends all|main|cr\n"
    "                     how line ends are read where the source mixes them (see below)\n"
    "  -h, --help         print this text\n"
    "\n"
    "Line ends: CR LF and a lone CR are one class, a lone LF the other. A source whose text holds\n"
    "one class has one line per line end. In a source that holds both, the main class is the one\n"
    "whose reading stores more lines (then rejects fewer, then CR), and its line ends end a line.\n"
    "A line end of the other class may end a line only where the line before it and the text after\n"
    "it up to the next line end are both lines the format stores (PDIC text stores every line); any\n"
    "other is text of its line, as a line break inside a spreadsheet's CSV cell. Where none may end\n"
    "a line, the source is read by its main class. Where some may, as lines appended with LF to a\n"
    "CR LF file, the source is refused with the counts (exit status 2) unless --line-ends all (they\n"
    "end a line too) or --line-ends main (only the main class ends a line) is given. --line-ends cr\n"
    "ends a line at CR LF and CR only. Line ends and spaces after the last text end its last line\n"
    "and make no lines.\n"
    "\n"
    "The last line printed is \"read L, rejected M, stored N\". Exit status: 0 done, 1 a failure,\n"
    "a source without lines or a stop (SIGINT), 2 wrong arguments or files refused before anything\n"
    "was written.\n";

// Wrong arguments: the reason and the usage.
int usage(const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n%s", kProgram, why.c_str(), kUsage);
    return 2;
}

// Files refused before anything is made: the reason alone.
int refuse(const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
    return 2;
}

// The kinds of one class of line end with their counts ("95 CR LF and 3 lone CR").
std::string classCounts(wm::ConvLineEndClass cls, std::uint64_t lfs, std::uint64_t crLfs, std::uint64_t crs,
                        const wm::text::LineEndTally& t)
{
    if (cls == wm::ConvLineEndClass::Lf)
        return std::to_string(lfs) + " lone LF";
    std::string out;
    if (t.textCrLfs > 0)
        out = std::to_string(crLfs) + " CR LF";
    if (t.textLoneCrs > 0)
        out += (out.empty() ? "" : " and ") + std::to_string(crs) + " lone CR";
    return out;
}

std::string oneLine(std::string text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i] == '\r' ? '\n' : text[i];
    }
    return out;
}

// The run's host on a terminal: questions are answered so that the run goes on, errors
// and warnings go to standard error, and a SIGINT is the stop request.
class CommandLineHost : public wm::ConversionHost {
public:
    explicit CommandLineHost(wm::ConvFileCheck files) : files_(std::move(files)) {}

    int ask(const wm::Notice& n) override
    {
        const int buttons = n.style & 7;
        if (buttons == wm::notice::YesNo || buttons == wm::notice::YesNoCancel)
            return wm::notice::Yes;
        if (buttons != wm::notice::OKOnly)
            return wm::notice::OK;  // go on past 100 rejected lines, and after an odd line count
        const int icon = n.style & 0x70;
        if (icon == wm::notice::Critical || icon == wm::notice::Exclamation)
            std::fprintf(stderr, "%s: %s\n%s\n", kProgram, n.title.c_str(), oneLine(n.text).c_str());
        return wm::notice::OK;
    }
    wm::ConvFileCheck checkFiles() override { return files_; }
    void setState(wm::ConvState) override {}
    void showCountDialog(const wm::CountDialogTexts&) override { wm::StopFlag = 0; }
    void closeCountDialog(bool) override {}
    void setProgressMax(std::int64_t) override {}
    void setProgress(std::int64_t) override {}
    void setPercent(const std::string&) override {}
    void yield() override
    {
        if (g_interrupted) {
            wm::ConvStopFlag = 1;
            wm::StopFlag = 1;
        }
    }
    void closeWindow() override {}

private:
    wm::ConvFileCheck files_;
};

// What a path too long for its file system has too long of.
std::string tooLongWhat(const wm::sys::TooLongName& t)
{
    if (t.wholePath)
        return "a path";
    return std::string(t.lastName ? "a file name" : "a folder name") + " '" + t.name + "'";
}

bool formatByName(const std::string& name, wm::ConvFormat& out)
{
    const std::pair<const char*, wm::ConvFormat> names[] = {
        {"eijiro", wm::ConvFormat::Eijiro}, {"oneline", wm::ConvFormat::OneLineText}, {"pdic", wm::ConvFormat::PDICText},
        {"csv", wm::ConvFormat::CSV},       {"glossary", wm::ConvFormat::MSGlossary},
    };
    for (const auto& [n, f] : names)
        if (name == n) {
            out = f;
            return true;
        }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string formatName, logPath, lineEndsName;
    bool append = false, haveLog = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (a == "--format" || a == "--log" || a == "--line-ends") {
            if (i + 1 >= argc)
                return usage(a + " needs a value");
            (a == "--format" ? formatName : a == "--log" ? logPath : lineEndsName) = argv[++i];
            haveLog = haveLog || a == "--log";
        } else if (a == "--append") {
            append = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return usage("unknown option '" + a + "'");
        } else {
            paths.push_back(a);
        }
    }
    if (formatName.empty())
        return usage("--format is missing");
    wm::ConvFormat format;
    if (!formatByName(formatName, format))
        return usage("unknown format '" + formatName + "'");
    if (!wm::ConvFormatBuilt(format))
        return usage("the format '" + formatName + "' is not built yet");
    if (paths.size() != 2)
        return usage("give one SOURCE and one TARGET");
    const std::string& source = paths[0];
    const std::string& target = paths[1];
    if (haveLog && logPath.empty())
        return usage("--log needs a file name");
    wm::ConvLineEnds lineEnds = wm::ConvLineEnds::Refuse;
    if (lineEndsName == "all")
        lineEnds = wm::ConvLineEnds::All;
    else if (lineEndsName == "main")
        lineEnds = wm::ConvLineEnds::Main;
    else if (lineEndsName == "cr")
        lineEnds = wm::ConvLineEnds::Cr;
    else if (!lineEndsName.empty())
        return usage("unknown --line-ends '" + lineEndsName + "' (all, main or cr)");

    if (wm::sys::pathStatus(source).kind != wm::sys::PathKind::File)
        return refuse("'" + source + "' is not a file that can be converted");
    if (!haveLog) {
        const std::filesystem::path folder = std::filesystem::path(target).parent_path();
        logPath = (folder.empty() ? std::filesystem::path("ConvErr.log") : folder / "ConvErr.log").string();
    }
    for (const auto& [role, path] : {std::pair<std::string, std::string>{"target", target}, {"log", logPath}}) {
        if (role == "log" && !wm::ConvWritesLog(format, path))
            continue;
        // The target is a database: its name and path leave room for SQLite's journal.
        const std::optional<wm::sys::TooLongName> t =
            role == "target" ? wm::db::DatabasePathTooLong(path) : wm::sys::tooLongName(path);
        if (t)
            return refuse("the " + role + " '" + path + "' has " + tooLongWhat(*t) + " of " + std::to_string(t->bytes) +
                         " bytes, longer than the file system allows (" + std::to_string(t->limit) +
                         " bytes); nothing was written");
    }
    // Before anything is written: the run empties its log and writes its target.
    if (const auto same = wm::FindSameConvFiles(format, source, target, logPath)) {
        auto named = [&](wm::ConvFileRole role) {
            switch (role) {
            case wm::ConvFileRole::Source: return "the source '" + source + "'";
            case wm::ConvFileRole::Target: return "the target '" + target + "'";
            case wm::ConvFileRole::Log: break;
            }
            return "the log '" + logPath + "'";
        };
        return refuse(named(same->first) + " and " + named(same->second) + " are one file; nothing was written");
    }
    if (append) {
        try {
            wm::db::Connection check(target);
        } catch (const wm::db::Error& e) {
            if (e.number() == wm::db::kErrSideFile)
                return refuse("'" + target + "' is not opened: " + e.description() + "; nothing was written");
            return refuse("'" + target + "' is not an existing dictionary database: " + e.description());
        }
    } else {
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0)
            return refuse("'" + target + "' already exists; it is not overwritten (use --append to add to a dictionary)");
        // The run makes the target once the source is counted; whether it can be made is
        // known now, before anything is written.
        if (const int why = wm::sys::newFileRefusal(target)) {
            std::fprintf(stderr, "%s: cannot create '%s': %s; nothing was written\n", kProgram, target.c_str(),
                         wm::text::errorText(why).c_str());
            return 1;
        }
        if (const std::optional<wm::db::ForeignSideFile> foreign = wm::db::ForeignSideFileOf(target, false))
            return refuse("'" + target + "' is not made: " + wm::db::ForeignSideFileText("", *foreign) +
                         " nothing was written");
    }
    if (wm::ConvLogNotRegular(format, logPath))
        return refuse("the log '" + logPath + "' is not a regular file (a folder, a FIFO or a device); nothing was written");
    if (const int why = wm::ConvLogRefusal(format, logPath))
        return refuse("the log '" + logPath + "' cannot be written (" + wm::text::errorText(why) + "); nothing was written");

    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);

    CommandLineHost host({-1, source, target, false, !append});
    wm::ConversionOptions options;
    options.logPath = logPath;
    options.lineEnds = lineEnds;
    wm::ConvStopFlag = 1;
    const wm::ConvSummary s = wm::RunConversion(wm::ConvFormatRulesOf(format), host, options);
    if (s.outcome == wm::ConvOutcome::LineEndsDeclined) {
        const wm::ConvLineEndCounts& c = s.lineEnds;
        const wm::text::LineEndTally& t = c.tally;
        const wm::ConvLineEndClass other =
            c.main == wm::ConvLineEndClass::Lf ? wm::ConvLineEndClass::Cr : wm::ConvLineEndClass::Lf;
        const std::string main = classCounts(c.main, t.textLoneLfs, t.textCrLfs, t.textLoneCrs, t);
        return refuse("the source '" + source + "' mixes line ends: " + main + " (the main class) and " +
                      classCounts(other, c.mayEndLfs, c.mayEndCrLfs, c.mayEndCrs, t) +
                      " that may end a line (the lines on both sides are lines of the format); choose how they are "
                      "read: --line-ends all (they end a line too: " + std::to_string(c.linesByMayEnd) +
                      " lines) or --line-ends main (only the main class ends a line, the others stay in their "
                      "lines: " + std::to_string(c.linesByMain) + " lines); nothing was written");
    }
    if (g_interrupted)
        std::fprintf(stderr, "%s: stopped\n", kProgram);
    std::printf("read %lld, rejected %lld, stored %lld\n", static_cast<long long>(s.linesRead),
                static_cast<long long>(s.rejected), static_cast<long long>(s.stored));
    return s.outcome == wm::ConvOutcome::Finished && !s.failed ? 0 : 1;
}
