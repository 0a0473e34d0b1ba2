// Fuzzes a whole conversion run of one format (WM_FUZZ_FORMAT: 1 one-line text, 2 PDIC text,
// 3 CSV, 4 MS Glossary) through the conversion core, with a user interface that answers
// every question with OK, on a database in a temporary folder.
//
// The first byte chooses the batch size, whether the run appends to a dictionary or fills one
// it created (dropping and building the index), and how line ends are read where the source
// mixes them (--line-ends all, main or cr); the rest is the source file.
// Checks: the run ends (finished, stopped by an error, or no data) and says so; it reads by
// the reading chosen, whose count lies between the main class's and every line end's; a
// finished run read every line of that reading, stored every line of a line format it did not
// reject, and PDIC text one row per pair;
// the database holds exactly the rows the run says it committed, each within its column
// sizes with its headword trimmed, and has its index; ConvErr.log holds one line per
// rejected line, each ended by CR LF (PDIC text never touches it); the stop flag is back at 1.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/convert/conv_run.h"
#include "engine/search/search_state.h"
#include "platform/db/db.h"
#include "platform/text/utf8.h"

namespace {

constexpr auto kFormat = static_cast<wm::ConvFormat>(WM_FUZZ_FORMAT);

void check(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz_convert_run (format %d): %s\n", WM_FUZZ_FORMAT, what);
    std::abort();
}

class AnswerOkHost : public wm::ConversionHost {
public:
    wm::ConvFileCheck files;
    int errors = 0;
    int asked = 0;
    int ask(const wm::Notice& n) override
    {
        ++asked;
        if (n.title == "変換処理エラー" || n.title == "変換元のファイルの誤り")
            ++errors;
        return (n.style & 7) == wm::notice::YesNo ? wm::notice::Yes : wm::notice::OK;
    }
    wm::ConvFileCheck checkFiles() override { return files; }
    void setState(wm::ConvState) override {}
    void showCountDialog(const wm::CountDialogTexts&) override { wm::StopFlag = 0; }
    void closeCountDialog(bool) override {}
    void setProgressMax(std::int64_t) override {}
    void setProgress(std::int64_t) override {}
    void setPercent(const std::string&) override {}
    void yield() override {}
    void closeWindow() override {}
};

std::string folder()
{
    static const std::string dir = [] {
        std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string tmpl = base + "/wordmoor-fuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        static std::string made;
        made = tmpl;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return tmpl;
    }();
    return dir;
}

void write(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of the source's text read as chosen: every CR LF, LF and CR ends a line, or (`cr`)
// only CR LF and CR; the line ends and spaces after the last byte that is neither end the
// last line and make none.
std::int64_t lineCount(std::string_view b, bool cr)
{
    std::size_t textEnd = 0;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (b[i] != ' ' && b[i] != '\r' && b[i] != '\n')
            textEnd = i + 1;
    if (textEnd == 0)
        return 0;
    std::int64_t ends = 0;
    for (std::size_t i = 0; i < textEnd; ++i) {
        const bool crLf = b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n';
        if (b[i] == '\r' || (b[i] == '\n' && !cr)) {
            ++ends;
            i += crLf ? 1 : 0;
        }
    }
    return ends + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool append = data[0] & 1;
    const std::int64_t batch = 1 + (data[0] >> 1) % 8;
    // The line ends read: only CR LF and CR; or, where the source mixes them, only the main
    // kind, or those of another kind that may end a line too.
    const bool cr = data[0] & 0x10;
    const bool mainOnly = data[0] & 0x20;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::string source = folder() + "/source.txt";
    const std::string target = folder() + "/target.mdb";
    const std::string log = folder() + "/ConvErr.log";
    // The two starting databases are made once and copied for every input.
    static const std::string emptyDb = [&] {
        const std::string path = folder() + "/empty.mdb";
        wm::db::CreateDictionaryDatabase(path);
        return read(path);
    }();
    static const std::string oneRowDb = [&] {
        const std::string path = folder() + "/one.mdb";
        wm::db::CreateDictionaryDatabase(path);
        wm::db::Connection conn(path);
        wm::db::RowInserter ins(conn);
        ins.insert("old", "", 1, "古い", "");
        return read(path);
    }();
    write(source, bytes);
    write(target, append ? oneRowDb : emptyDb);
    const std::int64_t before = append ? 1 : 0;
    write(log, "marker\r\n");

    AnswerOkHost host;
    host.files = {-1, source, target, !append};
    wm::ConversionOptions options;
    options.logPath = log;
    options.batchRows = batch;
    options.lineEnds = cr ? wm::ConvLineEnds::Cr : mainOnly ? wm::ConvLineEnds::Main : wm::ConvLineEnds::All;
    const wm::ConvSummary s = wm::RunConversion(wm::ConvFormatRulesOf(kFormat), host, options);

    // A source of one class (or read by CR) has the lines of a plain count; one of both those
    // of the reading the run chose, between the lines of its main class and of every line end.
    const wm::ConvLineEndCounts& found = s.lineEnds;
    std::int64_t lines = lineCount(bytes, cr);
    if (!cr && found.mixed()) {
        check(found.linesByMain <= found.linesByMayEnd && found.linesByMayEnd <= found.tally.textLines(),
              "the main class's lines are fewest, every line end's most");
        check(found.linesByMain == found.mainEnds + 1 && found.linesByMayEnd == found.linesByMain + found.mayEnds(),
              "each line end that may end a line ends one more");
        const wm::ConvReading chosen =
            found.asks() && !mainOnly ? wm::ConvReading::MayEnd : wm::ConvReading::Main;
        check(s.reading == chosen, "the run reads by the reading chosen");
        lines = static_cast<std::int64_t>(found.lines(chosen));
    }
    check(wm::ConvStopFlag == 1 && !wm::ConversionRunning(), "the run ends idle");
    if (lines == 0) {
        check(s.outcome == wm::ConvOutcome::NoData, "an empty source has no data");
        check(read(log) == "marker\r\n", "no data leaves the log alone");
        return 0;
    }
    check(s.outcome == wm::ConvOutcome::Finished || s.outcome == wm::ConvOutcome::Stopped, "the run reaches its end");
    check((s.outcome == wm::ConvOutcome::Stopped) == s.failed, "only an error stops a run no one stops");
    check(s.failed == (host.errors > 0), "an error is reported");
    check(s.stored <= s.linesRead - s.rejected, "no more rows than good lines");
    const bool pairs = kFormat == wm::ConvFormat::PDICText;
    const int headers = kFormat == wm::ConvFormat::MSGlossary ? 2 : 0;
    if (s.outcome == wm::ConvOutcome::Finished) {
        check(s.linesRead == lines - headers, "a finished run read every line");
        check(s.stored == (pairs ? s.linesRead / 2 : s.linesRead - s.rejected), "a finished run stored every good line");
    }
    if (pairs) {
        check(s.rejected == 0, "PDIC text rejects nothing");
        check(read(log) == "marker\r\n", "PDIC text never touches the log");
        check(s.failed == (lines % 2 != 0 || s.outcome == wm::ConvOutcome::Stopped), "an odd count ends in the format error");
    } else {
        const std::string logged = read(log);
        std::int64_t crlf = 0;
        for (std::size_t i = 0; i + 1 < logged.size(); ++i)
            crlf += logged[i] == '\r' && logged[i + 1] == '\n';
        // Each rejected line ends with CR LF there; where LF is the main class, a CR LF that is
        // text of its line is logged with it.
        const bool crLfInLines = !cr && s.lineEnds.main == wm::ConvLineEndClass::Lf;
        check(crLfInLines ? crlf >= s.rejected : crlf == s.rejected, "the log holds one line per rejected line");
    }

    wm::db::Connection conn(target);
    check(wm::db::HasWordIndex(conn), "the index is there after the run");
    std::int64_t rows = 0;
    for (auto rs = conn.openTable(); !rs->eof(); rs->moveNext()) {
        ++rows;
        const std::string word = rs->text("Word");
        check(wm::text::charCount(word) <= 255 && wm::text::charCount(rs->text("Pronunciation")) <= 64 &&
                  wm::text::charCount(rs->text("Description")) <= 1024 && wm::text::charCount(rs->text("Example")) <= 1024,
              "every row is within its column sizes");
        check(wm::TrimHeadword(word) == word || wm::text::charCount(word) == 255, "every headword is trimmed");
        const std::int64_t phrase = rs->integer("WordPhrase");
        check(phrase == 1 || phrase == 2, "WordPhrase is 1 or 2");
        check(word.find(' ') == std::string::npos || phrase == 2, "a headword with a space is a phrase");
    }
    check(rows == before + s.stored, "the database holds the rows the run committed");
    return 0;
}
