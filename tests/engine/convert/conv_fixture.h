// A conversion host for tests: it records what the run shows, answers questions from a
// script (an unscripted question fails the test), and runs a hook at every yield, where a
// test clicks Cancel. Plus the helpers the conversion tests share.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/convert/conv_entry.h"
#include "engine/convert/conv_files.h"
#include "engine/convert/conv_format.h"
#include "engine/convert/conv_host.h"
#include "engine/convert/conv_run.h"
#include "engine/search/search_state.h"
#include "platform/db/db.h"
#include "platform/text/line_reader.h"
#include "tests/support/temp_dir.h"

namespace wm::testing {

class ConvTestHost : public ConversionHost {
public:
    // Every call, in order: "ask:<title>", "state:<n>", "count:<caption>", "close:<front>",
    // "max:<n>", "percent:<text>", "window-closed". (Progress values and yields are counted.)
    std::vector<std::string> events;
    std::vector<Notice> notices;
    std::vector<CountDialogTexts> countDialogs;
    std::map<std::string, std::vector<int>> answers;  // by title, used in turn
    std::function<void(int yieldNumber)> onYield;
    int yields = 0;
    std::int64_t lastProgress = -1;
    std::int64_t progressCalls = 0;
    bool runningAtEveryYield = true;

    // What checkFiles answers: either the canned result, or CheckConvFiles on the two paths.
    ConvFileCheck files;
    bool useCheckConvFiles = false;
    std::string sourceBox, targetBox, logPath;
    ConvFormat format = ConvFormat::Eijiro;
    TargetPathRules rules = [](std::string&, UserPrompt&) { return true; };

    int ask(const Notice& n) override
    {
        events.push_back("ask:" + n.title);
        notices.push_back(n);
        const int buttons = n.style & 7;
        auto it = answers.find(n.title);
        if (it != answers.end() && !it->second.empty()) {
            const int a = it->second.front();
            it->second.erase(it->second.begin());
            return a;
        }
        if (buttons != notice::OKOnly)
            ADD_FAILURE() << "unscripted question: " << n.title;
        return notice::OK;
    }
    ConvFileCheck checkFiles() override
    {
        events.push_back("check");
        if (useCheckConvFiles)
            return CheckConvFiles(sourceBox, targetBox, format, logPath, *this, rules);
        return files;
    }
    void setState(ConvState s) override { events.push_back("state:" + std::to_string(static_cast<int>(s))); }
    void showCountDialog(const CountDialogTexts& t) override
    {
        events.push_back("count:" + t.caption);
        countDialogs.push_back(t);
        StopFlag = 0;  // as frmRecCount's load does
    }
    void closeCountDialog(bool front) override { events.push_back(std::string("close:") + (front ? "front" : "back")); }
    void setProgressMax(std::int64_t m) override { events.push_back("max:" + std::to_string(m)); }
    void setProgress(std::int64_t v) override
    {
        lastProgress = v;
        ++progressCalls;
    }
    void setPercent(const std::string& t) override { events.push_back("percent:" + t); }
    void yield() override
    {
        ++yields;
        if (!ConversionRunning())
            runningAtEveryYield = false;
        if (onYield)
            onYield(yields);
    }
    void closeWindow() override { events.push_back("window-closed"); }

    // The titles of the notices shown, in order.
    std::vector<std::string> titles() const
    {
        std::vector<std::string> out;
        for (const auto& n : notices)
            out.push_back(n.title);
        return out;
    }
    // Events that are not percentages (the order of the steps).
    std::vector<std::string> steps() const
    {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.rfind("percent:", 0) != 0)
                out.push_back(e);
        return out;
    }
    std::vector<std::string> percents() const
    {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.rfind("percent:", 0) == 0)
                out.push_back(e.substr(8));
        return out;
    }
};

// Hands out the bytes of a file, failing with EIO once `failAfter` bytes were read.
class FailingSource : public text::ByteSource {
public:
    FailingSource(std::string bytes, std::size_t failAfter) : bytes_(std::move(bytes)), failAfter_(failAfter) {}
    long read(char* buf, std::size_t n) override
    {
        if (at_ >= failAfter_) {
            errno = EIO;
            return -1;
        }
        const std::size_t take = std::min({n, failAfter_ - at_, bytes_.size() - at_});
        std::memcpy(buf, bytes_.data() + at_, take);
        at_ += take;
        return static_cast<long>(take);
    }

private:
    std::string bytes_;
    std::size_t failAfter_;
    std::size_t at_ = 0;
};

using ConvRowTuple = std::tuple<std::string, std::string, int, std::string, std::string>;

// Rules of a format of the tests' own: "+word=description" is a good line, anything else is
// rejected (and logged).
inline ConvFormatRules plusRules()
{
    ConvFormatRules rules;
    rules.format = ConvFormat::Eijiro;
    rules.parseLine = [](std::string_view line, ConvEntry& out) {
        const std::size_t eq = line.find('=');
        if (line.empty() || line[0] != '+' || eq == std::string_view::npos)
            return false;
        out.headword = line.substr(1, eq - 1);
        out.description = line.substr(eq + 1);
        return true;
    };
    return rules;
}

// Parses the line of each case (members `line`, `good`, `row`) with `parse` and checks whether
// it is taken and, when it is, the row it makes; failures name the first `traceChars` of the line.
template <typename Cases>
void ExpectParsedRows(ConvLineParser parse, const Cases& cases, std::size_t traceChars = 60)
{
    for (const auto& c : cases) {
        ConvEntry e;
        const bool good = parse(c.line, e);
        EXPECT_EQ(good, c.good) << c.line.substr(0, traceChars);
        if (!good || !c.good)
            continue;
        ConvRow row;
        MakeConvRow(e, row);
        EXPECT_EQ((ConvRowTuple{row.word, row.pronunciation, row.wordPhrase, row.description, row.example}), c.row)
            << c.line.substr(0, traceChars);
    }
}

// The rows of a dictionary in the order they were added.
inline std::vector<ConvRowTuple> rowsOf(const std::string& path)
{
    db::Connection conn(path);
    std::vector<ConvRowTuple> out;
    std::vector<std::pair<std::int64_t, ConvRowTuple>> byId;
    for (auto rs = conn.openTable(); !rs->eof(); rs->moveNext())
        byId.push_back({rs->integer("AutoID"),
                        {rs->text("Word"), rs->text("Pronunciation"), static_cast<int>(rs->integer("WordPhrase")),
                         rs->text("Description"), rs->text("Example")}});
    std::sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& r : byId)
        out.push_back(std::move(r.second));
    return out;
}

// Read from the file itself: while the run has the index dropped, the database layer
// refuses to open the file as a dictionary.
inline bool hasWordIndex(const std::string& path)
{
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        return false;
    }
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(raw, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'WordID'", -1, &st,
                           nullptr) == SQLITE_OK)
        found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return found;
}

// Another connection that holds a write transaction on a file (as a compaction or any SQLite
// tool writing it does) until it goes.
class OtherWriter {
public:
    explicit OtherWriter(const std::string& path)
    {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~OtherWriter()
    {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;

private:
    sqlite3* db_ = nullptr;
};

// Lines of one format, each entry with a headword and a translation of its own, and the rows
// they make: entry k has the headword "word<k>" and the translation "訳<k>", but for entry
// `special`, whose translation is `specialTranslation`.
struct FormatSample {
    std::vector<std::string> lines;  // UTF-8, without line ends
    std::vector<ConvRowTuple> rows;
    std::int64_t read = 0;           // the lines a finished run reports read
};
inline FormatSample formatSample(ConvFormat format, int lineCount, int special, const std::string& specialTranslation)
{
    FormatSample s;
    auto tr = [&](int k) { return k == special ? specialTranslation : "訳" + std::to_string(k); };
    const std::string glossaryExample = "【String Category】Text\r\n【OS】N/A\r\n【Application】N/A";
    for (int i = 1; i <= lineCount; ++i) {
        const std::string word = "word" + std::to_string(i);
        switch (format) {
        case ConvFormat::Eijiro:
            s.lines.push_back("■" + word + " : " + tr(i));
            s.rows.push_back({word, "", 1, tr(i), ""});
            break;
        case ConvFormat::OneLineText:
            s.lines.push_back(word + " /// " + tr(i));
            s.rows.push_back({word, "", 1, tr(i), ""});
            break;
        case ConvFormat::PDICText: {
            const int k = (i + 1) / 2;
            s.lines.push_back(i % 2 ? "word" + std::to_string(k) : tr(k));
            if (i % 2 == 0)
                s.rows.push_back({"word" + std::to_string(k), "", 1, tr(k), ""});
            break;
        }
        case ConvFormat::CSV:
            s.lines.push_back("\"" + word + "\",\"p\",\"" + tr(i) + "\",\"例\"");
            s.rows.push_back({word, "p", 1, tr(i), "例"});
            break;
        case ConvFormat::MSGlossary:
            if (i <= 2) {
                s.lines.push_back("header " + std::to_string(i));
                break;
            }
            s.lines.push_back(word + ",x," + tr(i) + ",y,TXT");
            s.rows.push_back({word, "", 1, tr(i), glossaryExample});
            break;
        }
    }
    s.read = format == ConvFormat::MSGlossary ? lineCount - 2 : lineCount;
    return s;
}

// The lines joined to CP932 bytes, line i (from 1) ended by `endOf(i)`.
template <typename EndOf>
std::string joinedLines(const std::vector<std::string>& lines, EndOf endOf)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += lines[i] + endOf(static_cast<int>(i + 1));
    return sjis(text);
}

// Files of every format whose line ends are mixed as other programs leave them, each of 100
// lines of the format (MS Glossary: 2 header lines and 98 entries; PDIC text: 50 pairs).
enum class TestFile {
    EchoOne,          // CR LF lines, the last appended with LF (as `echo >>` appends it)
    EchoFive,         // 95 CR LF lines, then 5 appended with LF
    CellLfs,          // a spreadsheet's CSV: CR LF records, two LFs inside each translation's quoted cell
    StrayCr,          // LF lines whose translations hold a stray CR before more text ("訳<k>\r続き")
    LfInTranslation,  // CR LF lines whose translations hold an LF before more text ("訳<k>\nつづき")
    Appended,         // 60 CR LF lines, then 40 with LF
    Tie,              // 50 LF lines, then 50 with CR LF
    MacLfs,           // a Macintosh CSV: CR lines, an LF inside each translation ("訳<k>\n二行目")
    MacMoreLfs,       // CR lines, two LFs inside the translations of the odd entries and entry 2 or 52, none in the others
    BlankTail,        // LF lines, the last followed by line ends and spaces: "\n\r\n\n  \r\n \n\n"
    CrLfLast,         // LF lines, the last one ended with CR LF (by a Windows editor)
    ParagraphLfs,     // CR LF lines, every tenth translation holding a paragraph break ("訳<k>\n\n続き")
};
inline const char* const kTestFileNames[] = {"one line appended", "five lines appended", "a spreadsheet's CSV",
                                  "a stray CR in each translation", "an LF in each translation",
                                  "60 CR LF then 40 LF", "50 LF then 50 CR LF", "a Macintosh CSV",
                                  "a Macintosh CSV with more LFs than CRs", "line ends and spaces at the end",
                                  "the last line ended with CR LF", "a paragraph break in every tenth translation"};

// What a file holds inside the translation of entry k (nullptr: nothing).
inline const char* testFileInside(TestFile f, int k)
{
    switch (f) {
    case TestFile::StrayCr: return "\r続き";
    case TestFile::LfInTranslation: return "\nつづき";
    case TestFile::CellLfs: return "\nつづき\nさらに";
    case TestFile::MacLfs: return "\n二行目";
    case TestFile::MacMoreLfs: return k % 2 == 1 || k % 50 == 2 ? "\n二行目\n三行目" : nullptr;
    case TestFile::ParagraphLfs: return k % 10 == 0 ? "\n\n続き" : nullptr;
    default: return nullptr;
    }
}

// The file's lines and the rows every entry read right makes.
inline FormatSample testFileSample(TestFile f, ConvFormat format)
{
    FormatSample s = formatSample(format, 100, 0, "");
    // After "訳<k>" in each line that holds a translation, and in each row.
    auto extend = [f](std::string& text) {
        const std::size_t at = text.find("訳");
        if (at == std::string::npos)
            return;
        std::size_t end = at + std::strlen("訳");
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        const std::size_t digits = at + std::strlen("訳");
        if (const char* inside = testFileInside(f, std::stoi(text.substr(digits, end - digits))))
            text.insert(end, inside);
    };
    const bool quoted = f == TestFile::CellLfs || f == TestFile::MacLfs || f == TestFile::MacMoreLfs;
    for (std::string& line : s.lines) {
        if (quoted && format == ConvFormat::MSGlossary && line.find("訳") != std::string::npos) {
            // The glossary's translation in its quoted form, as a spreadsheet writes a cell
            // holding a line break.
            const std::size_t at = line.find("訳");
            line.insert(at, 1, '"');
            line.insert(line.find(",y,"), 1, '"');
        }
        extend(line);
    }
    for (ConvRowTuple& row : s.rows)
        extend(std::get<3>(row));
    return s;
}

inline std::string testFileBytes(TestFile f, const FormatSample& sample)
{
    std::string bytes = joinedLines(sample.lines, [f](int i) {
        switch (f) {
        case TestFile::EchoOne: return i < 100 ? "\r\n" : "\n";
        case TestFile::EchoFive: return i <= 95 ? "\r\n" : "\n";
        case TestFile::CellLfs:
        case TestFile::LfInTranslation:
        case TestFile::ParagraphLfs: return "\r\n";
        case TestFile::StrayCr:
        case TestFile::BlankTail: return "\n";
        case TestFile::Appended: return i <= 60 ? "\r\n" : "\n";
        case TestFile::Tie: return i <= 50 ? "\n" : "\r\n";
        case TestFile::MacLfs:
        case TestFile::MacMoreLfs: return "\r";
        case TestFile::CrLfLast: return i < 100 ? "\n" : "\r\n";
        }
        return "\n";
    });
    if (f == TestFile::BlankTail)
        bytes += "\r\n\n  \r\n \n\n";
    return bytes;
}

// One run of a format on a file of bytes into a new database, through CheckConvFiles.
struct FormatRun : TempDir {
    std::string source = file("source.txt");
    std::string target = file("target.mdb");
    std::string log = file("ConvErr.log");
    ConvTestHost host;
    ConversionOptions options;
    ConvSummary summary;

    FormatRun(ConvFormat format, const std::string& bytes, const std::string& sourceName = "source.txt")
    {
        source = file(sourceName);
        writeBytes(source, bytes);
        writeBytes(log, "an earlier run's line\r\n");
        host.useCheckConvFiles = true;
        host.format = format;
        host.sourceBox = source;
        host.targetBox = target;
        host.logPath = log;
        options.logPath = log;
        format_ = format;
    }
    FormatRun& run()
    {
        summary = RunConversion(ConvFormatRulesOf(format_), host, options);
        return *this;
    }
    std::vector<ConvRowTuple> rows() const { return rowsOf(target); }
    std::string logBytes() const { return readBytes(log); }

private:
    ConvFormat format_ = ConvFormat::Eijiro;
};

}  // namespace wm::testing
