// Sources whose line ends are mixed. A source of one kind (CR LF, LF or CR alone, or CR LF
// with lone CRs) reads as it is. One that holds lone LFs and also CR LFs or lone CRs could
// mean either (lines appended with LF to a CR LF file, or a spreadsheet's CSV with line
// breaks inside a cell), so it is asked about after its count and before anything is made,
// with the count of each kind: はい ends a line at every line end, いいえ only at CR LF and
// CR, キャンセル stops. The reading chosen holds for the count and the run alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/convert/conv_run.h"
#include "tests/engine/convert/conv_fixture.h"
#include "tests/support/leftovers.h"

using namespace wm;
using wm::testing::ConvRowTuple;

namespace {

constexpr ConvFormat kFormats[] = {ConvFormat::Eijiro, ConvFormat::OneLineText, ConvFormat::PDICText, ConvFormat::CSV,
                                   ConvFormat::MSGlossary};
constexpr const char* kQuestion = "改行コードの確認";

// The two files of every format: 100 lines, and a stray line end of the other kind.
struct MixedFile {
    const char* what;
    const char* (*endOf)(int line);
    std::string specialTranslation;  // the translation of entry 37 (PDIC: of pair 37)
    int answer;                      // the reading that keeps every entry
};
const MixedFile kMixedFiles[] = {
    // LF lines, and one CR LF (line 50): every line end ends a line.
    {"LF lines, one CR LF", [](int i) { return i == 50 ? "\r\n" : "\n"; }, "訳37", notice::Yes},
    // CR LF lines, and one lone LF inside entry 37's translation: it stays in its line.
    {"CR LF lines, one lone LF", [](int) { return "\r\n"; }, "訳\nつづき", notice::No},
};

// A run of the tests' own format ("+word=description") on `bytes` into an empty dictionary,
// the line-end question answered with `answer` (0: not answered).
struct PlusRun : wm::testing::TempDir {
    wm::testing::ConvTestHost host;
    ConvSummary summary;
    PlusRun(const std::string& bytes, int answer)
    {
        wm::testing::writeBytes(file("src.txt"), bytes);
        db::CreateDictionaryDatabase(file("dic.mdb"));
        host.files = {-1, file("src.txt"), file("dic.mdb"), true};
        if (answer != 0)
            host.answers[kQuestion] = {answer};
        ConversionOptions options;
        options.logPath = file("ConvErr.log");
        summary = RunConversion(wm::testing::plusRules(), host, options);
    }
    std::vector<ConvRowTuple> rows() const { return wm::testing::rowsOf(file("dic.mdb")); }
};

// The files the issue of mixed line ends was found with, each of 100 lines of a format.
enum class IssueFile {
    Appended,     // 60 lines with CR LF, then 40 appended with LF
    Tie,          // 50 lines with LF, then 50 with CR LF
    CrInEachLine  // LF lines whose every translation holds one lone CR ("訳<k>\r続き")
};
std::string issueFile(IssueFile f, const wm::testing::FormatSample& sample)
{
    std::vector<std::string> lines = sample.lines;
    if (f == IssueFile::CrInEachLine)
        for (std::string& l : lines) {
            const std::size_t at = l.find("訳");
            if (at == std::string::npos)
                continue;
            std::size_t end = at + std::string("訳").size();
            while (end < l.size() && l[end] >= '0' && l[end] <= '9')
                ++end;
            l.insert(end, "\r続き");
        }
    return wm::testing::joinedLines(lines, [f](int i) {
        switch (f) {
        case IssueFile::Appended: return i <= 60 ? "\r\n" : "\n";
        case IssueFile::Tie: return i <= 50 ? "\n" : "\r\n";
        case IssueFile::CrInEachLine: break;
        }
        return "\n";
    });
}

// True when no row's headword or translation holds a line end: no two lines were joined.
bool noLineJoined(const std::vector<ConvRowTuple>& rows)
{
    for (const ConvRowTuple& r : rows)
        for (const std::string* s : {&std::get<0>(r), &std::get<3>(r)})
            if (s->find_first_of("\r\n") != std::string::npos)
                return false;
    return true;
}

}  // namespace

TEST(ConvLineEnds, AStrayLineEndOfTheOtherKindLosesNoEntryInAnyFormat)
{
    for (const MixedFile& file : kMixedFiles) {
        for (const ConvFormat format : kFormats) {
            SCOPED_TRACE(std::string(file.what) + ", " + ConvFormatName(format));
            const wm::testing::FormatSample sample = wm::testing::formatSample(format, 100, 37, file.specialTranslation);
            wm::testing::FormatRun r(format, wm::testing::joinedLines(sample.lines, file.endOf), "source.csv");
            r.host.answers[kQuestion] = {file.answer};
            r.run();
            EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
            EXPECT_FALSE(r.summary.failed);
            EXPECT_EQ(r.summary.linesRead, sample.read);
            EXPECT_EQ(r.summary.rejected, 0);
            EXPECT_EQ(r.rows(), sample.rows);
            EXPECT_EQ(r.host.steps().back(), "window-closed");
            EXPECT_EQ(r.host.titles().front(), kQuestion);
            if (format != ConvFormat::PDICText) {
                EXPECT_EQ(r.host.notices.back().text, ConversionFinishedMessage(sample.read, 0, false, r.log).text);
                EXPECT_EQ(r.logBytes(), "");
            }
        }
    }
}

TEST(ConvLineEnds, TheReadingChosenIsTheReadingTheRunReadsBy)
{
    struct Case {
        const char* what;
        std::string bytes;
        int answer;  // 0: not asked
        std::vector<ConvRowTuple> rows;
        std::string log;
    } cases[] = {
        {"every line end ends a line", "+a=1\r2\n+b=2\r\n+c=3\n+d=4\n", notice::Yes,
         {{"a", "", 1, "1", ""}, {"b", "", 1, "2", ""}, {"c", "", 1, "3", ""}, {"d", "", 1, "4", ""}}, "2\r\n"},
        {"only CR LF and CR: a lone LF stays in its line", "+a=1\r2\n+b=2\r\n+c=3\n+d=4\n", notice::No,
         {{"a", "", 1, "1", ""}, {"c", "", 1, "3\n+d=4\n", ""}}, "2\n+b=2\r\n"},
        {"a tie, every line end", "+a=1\n+b=2\r", notice::Yes, {{"a", "", 1, "1", ""}, {"b", "", 1, "2", ""}}, ""},
        {"a tie, only CR", "+a=1\n+b=2\r", notice::No, {{"a", "", 1, "1\n+b=2", ""}}, ""},
        {"more CRs, every line end", "+a=1\r\n+b=\n2\r\nbad\n\r", notice::Yes,
         {{"a", "", 1, "1", ""}, {"b", "", 1, "", ""}}, "2\r\nbad\r\n\r\n"},
        {"more CRs, only CR", "+a=1\r\n+b=\n2\r\nbad\n\r", notice::No, {{"a", "", 1, "1", ""}, {"b", "", 1, "\n2", ""}},
         "bad\n\r\n"},
        // One kind of line end: not asked, every line end ends a line.
        {"LF alone", "+a=1\n+b=2\n", 0, {{"a", "", 1, "1", ""}, {"b", "", 1, "2", ""}}, ""},
        {"CR alone", "+a=1\r+b=2", 0, {{"a", "", 1, "1", ""}, {"b", "", 1, "2", ""}}, ""},
        {"CR LF with lone CRs", "+a=1\r\n+b=2\r+c=3\r\n", 0,
         {{"a", "", 1, "1", ""}, {"b", "", 1, "2", ""}, {"c", "", 1, "3", ""}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlusRun r(c.bytes, c.answer);
        const ConvSummary& s = r.summary;
        EXPECT_EQ(s.outcome, ConvOutcome::Finished);
        EXPECT_FALSE(s.failed);
        EXPECT_EQ(s.linesRead, static_cast<std::int64_t>(c.rows.size()) + s.rejected);
        EXPECT_EQ(r.rows(), c.rows);
        EXPECT_EQ(wm::testing::readBytes(r.file("ConvErr.log")), c.log);
        std::vector<std::string> titles = c.answer != 0 ? std::vector<std::string>{kQuestion} : std::vector<std::string>{};
        titles.push_back("変換処理終了");
        EXPECT_EQ(r.host.titles(), titles);
        // The count the progress runs to is the count of the reading chosen: the lines read.
        const auto& events = r.host.events;
        EXPECT_EQ(events[std::find(events.begin(), events.end(), "state:2") - events.begin() + 1],
                  "max:" + std::to_string(s.linesRead));
    }
}

TEST(ConvLineEnds, TheQuestionGivesTheCountOfEachKindAndTheLinesOfEachReading)
{
    const wm::testing::FormatSample sample = wm::testing::formatSample(ConvFormat::OneLineText, 100, 0, "");
    wm::testing::FormatRun r(ConvFormat::OneLineText, issueFile(IssueFile::Appended, sample));
    r.host.answers[kQuestion] = {notice::Cancel};
    r.run();
    ASSERT_EQ(r.host.notices.size(), 1u);
    EXPECT_EQ(r.host.notices[0],
              (Notice{"変換元のテキストファイル「" + r.source + "」には、種類の異なる改行コードが混在しています。\r\n\r\n"
                      "CR LF： 60 個\r\nLF のみ： 40 個\r\nCR のみ： 0 個\r\n\r\n"
                      "[はい] CR LF、LF、CR のすべてを行の終わりとして読み込みます (100 行)。\r\n"
                      "[いいえ] CR LF と CR だけを行の終わりとし、LF のみの改行は行の中の文字として読み込みます (61 行)。\r\n"
                      "[キャンセル] 変換を中止します。\r\n\r\n"
                      "すべての改行コードを行の終わりとして読み込みますか？",
                      kQuestion, notice::YesNoCancel + notice::Question + notice::DefaultButton2, notice::QuestionBeep}));
    // The default is the reading most line ends point to: lone LFs point to every line end,
    // CR LFs and lone CRs to only those; a tie to every line end, which never joins lines.
    struct Case {
        const char* what;
        text::LineEndTally tally;
        int defaultButton;
    } cases[] = {
        {"more CR LFs", {60, 40, 0, 61, 100}, notice::DefaultButton2},
        {"a tie of CR LFs and lone LFs", {50, 50, 0, 50, 100}, 0},
        {"a tie of lone CRs and lone LFs", {0, 100, 100, 101, 200}, 0},
        {"CR LFs and lone CRs outnumber the lone LFs", {30, 50, 21, 52, 101}, notice::DefaultButton2},
        {"more lone LFs", {1, 1234, 0, 2, 1235}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Notice n = MixedLineEndsPrompt("/d/s.txt", c.tally);
        EXPECT_EQ(n.style, notice::YesNoCancel + notice::Question + c.defaultButton);
    }
    EXPECT_NE(MixedLineEndsPrompt("/d/s.txt", {1, 1234, 0, 2, 1235}).text.find("LF のみ： 1,234 個"), std::string::npos);
}

// The issue's files in every format under each answer: lines read, rejected and stored.
// With every line end ending a line, every entry is stored once or its pieces are rejected,
// and no row joins two lines; only CR LF and CR join the lines a lone LF ends, as asked.
// キャンセル stops before anything is made.
TEST(ConvLineEnds, TheIssuesFilesInEveryFormatUnderEachAnswer)
{
    struct Figures {
        std::int64_t read, rejected, stored;
    };
    struct Case {
        IssueFile file;
        ConvFormat format;
        Figures all, cr;  // はい, いいえ
    } cases[] = {
        {IssueFile::Appended, ConvFormat::Eijiro, {100, 0, 100}, {61, 0, 61}},
        {IssueFile::Appended, ConvFormat::OneLineText, {100, 0, 100}, {61, 0, 61}},
        {IssueFile::Appended, ConvFormat::PDICText, {100, 0, 50}, {61, 0, 30}},
        {IssueFile::Appended, ConvFormat::CSV, {100, 0, 100}, {61, 1, 60}},
        {IssueFile::Appended, ConvFormat::MSGlossary, {98, 0, 98}, {59, 0, 59}},
        {IssueFile::Tie, ConvFormat::Eijiro, {100, 0, 100}, {50, 0, 50}},
        {IssueFile::Tie, ConvFormat::OneLineText, {100, 0, 100}, {50, 0, 50}},
        {IssueFile::Tie, ConvFormat::PDICText, {100, 0, 50}, {50, 0, 25}},
        {IssueFile::Tie, ConvFormat::CSV, {100, 0, 100}, {50, 0, 50}},
        {IssueFile::Tie, ConvFormat::MSGlossary, {98, 0, 98}, {48, 0, 48}},
        {IssueFile::CrInEachLine, ConvFormat::Eijiro, {200, 100, 100}, {101, 100, 1}},
        {IssueFile::CrInEachLine, ConvFormat::OneLineText, {200, 100, 100}, {101, 1, 100}},
        {IssueFile::CrInEachLine, ConvFormat::PDICText, {150, 0, 75}, {51, 0, 25}},
        {IssueFile::CrInEachLine, ConvFormat::CSV, {200, 200, 0}, {101, 101, 0}},
        {IssueFile::CrInEachLine, ConvFormat::MSGlossary, {196, 196, 0}, {97, 1, 96}},
    };
    const char* names[] = {"60 CR LF then 40 LF", "50 LF then 50 CR LF", "LF lines with a lone CR in each"};
    for (const Case& c : cases) {
        const wm::testing::FormatSample sample = wm::testing::formatSample(c.format, 100, 0, "");
        const std::string bytes = issueFile(c.file, sample);
        for (const int answer : {notice::Yes, notice::No, notice::Cancel}) {
            SCOPED_TRACE(std::string(names[static_cast<int>(c.file)]) + ", " + ConvFormatName(c.format) + ", answer " +
                         std::to_string(answer));
            wm::testing::FormatRun r(c.format, bytes, "source.csv");
            r.host.answers[kQuestion] = {answer};
            r.host.answers["変換元レコードの行数誤り"] = {notice::OK};  // PDIC text of an odd line count goes on
            r.host.answers["変換不可レコードの多数検出"] = {notice::OK};  // and past 100 rejected lines
            r.run();
            EXPECT_EQ(r.host.titles().front(), kQuestion);
            if (answer == notice::Cancel) {
                EXPECT_EQ(r.summary.outcome, ConvOutcome::LineEndsDeclined);
                EXPECT_EQ(r.host.titles().size(), 1u);
                EXPECT_EQ(r.host.steps().back(), "state:0");
                EXPECT_FALSE(wm::testing::exists(r.target));
                EXPECT_EQ(r.logBytes(), "an earlier run's line\r\n");
                continue;
            }
            const Figures& f = answer == notice::Yes ? c.all : c.cr;
            EXPECT_EQ(r.summary.linesRead, f.read);
            EXPECT_EQ(r.summary.rejected, f.rejected);
            EXPECT_EQ(r.summary.stored, f.stored);
            if (answer == notice::Yes) {
                EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
                EXPECT_TRUE(noLineJoined(r.rows()));
                if (c.file != IssueFile::CrInEachLine) {
                    EXPECT_EQ(r.rows(), sample.rows);
                }
            }
        }
    }
}

// A CR LF pair whose CR is the last byte of the reader's first read and whose LF the first of
// the next is one line end, for the count and the run alike: a file of CR LF lines is not
// taken for a mixed one, and in a mixed one it is counted once under either reading.
TEST(ConvLineEnds, ACrLfSplitAcrossTheReadersBufferBoundaryIsOneLineEnd)
{
    // "+<k>=" lines padded so that line 1's CR is byte kLineReadBlock - 1.
    const std::string first = "+w1=" + std::string(text::kLineReadBlock - 1 - 4, 'x');
    std::string crlf = first + "\r\n";
    for (int k = 2; k <= 5; ++k)
        crlf += "+w" + std::to_string(k) + "=" + std::to_string(k) + "\r\n";
    ASSERT_EQ(crlf[text::kLineReadBlock - 1], '\r');
    ASSERT_EQ(crlf[text::kLineReadBlock], '\n');
    const std::string mixed = crlf + "+w6=6\n+w7=7\n";
    struct Case {
        const char* what;
        std::string bytes;
        int answer;  // 0: not asked
        std::int64_t read;
        text::LineEndTally tally;
    } cases[] = {
        {"CR LF lines", crlf, 0, 5, {5, 0, 0, 5, 5}},
        {"CR LF lines and two LF lines, every line end", mixed, notice::Yes, 7, {5, 2, 0, 6, 7}},
        {"CR LF lines and two LF lines, only CR LF", mixed, notice::No, 6, {5, 2, 0, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlusRun r(c.bytes, c.answer);
        const ConvSummary& s = r.summary;
        EXPECT_EQ(s.outcome, ConvOutcome::Finished);
        EXPECT_FALSE(s.failed);
        EXPECT_EQ(s.linesRead, c.read);
        EXPECT_EQ(s.rejected, 0);
        EXPECT_EQ(s.lineEnds.crLfs, c.tally.crLfs);
        EXPECT_EQ(s.lineEnds.loneLfs, c.tally.loneLfs);
        EXPECT_EQ(s.lineEnds.loneCrs, c.tally.loneCrs);
        EXPECT_EQ(s.lineEnds.linesByCr, c.tally.linesByCr);
        EXPECT_EQ(s.lineEnds.linesByAll, c.tally.linesByAll);
        const auto rows = r.rows();
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.read));
        EXPECT_EQ(std::get<3>(rows[0]), std::string(text::kLineReadBlock - 1 - 4, 'x').substr(0, 1024));
        EXPECT_EQ(std::get<3>(rows[1]), "2");
        EXPECT_EQ(std::get<3>(rows.back()), c.answer == notice::No ? "6\n+w7=7\n" : c.answer == 0 ? "5" : "7");
    }
}
