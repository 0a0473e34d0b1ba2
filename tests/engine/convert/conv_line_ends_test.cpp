// Sources whose line ends are mixed. A source of one kind (CR LF, LF or CR alone, or CR LF
// with lone CRs) reads one line per line end. In one that holds lone LFs beside CR LFs or lone
// CRs, the main kind (CR LF where there is any, else the more frequent of LF and CR, LF on a
// tie) ends a line, and so does a line end followed only by line ends and spaces; going
// through the file from its start, a line end of another kind may end a line only where the
// line before it and the text after it up to the next line end are both lines the format
// takes; any other is text of its line. Where none may end a line the source reads by its main
// kind without a question; where some may, it is asked about after its count and before
// anything is made: はい ends a line at those too, いいえ only at the main kind, キャンセル (the
// default) stops. The reading chosen holds for the count and the run alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/convert/conv_line_ends.h"
#include "engine/convert/conv_run.h"
#include "tests/engine/convert/conv_fixture.h"

using namespace wm;
using wm::testing::ConvRowTuple;
using wm::testing::kTestFileNames;
using wm::testing::TestFile;
using wm::testing::testFileBytes;
using wm::testing::testFileSample;

namespace {

constexpr ConvFormat kFormats[] = {ConvFormat::Eijiro, ConvFormat::OneLineText, ConvFormat::PDICText, ConvFormat::CSV,
                                   ConvFormat::MSGlossary};
constexpr const char* kQuestion = "改行コードの確認";
using K = text::LineEndKind;

// Hands out the bytes `chunk` at a time: a CR LF may be split between two reads.
class ChunkedSource : public text::ByteSource {
public:
    ChunkedSource(std::string bytes, std::size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}
    long read(char* buf, std::size_t n) override
    {
        const std::size_t take = std::min({n, chunk_, bytes_.size() - at_});
        std::memcpy(buf, bytes_.data() + at_, take);
        at_ += take;
        return static_cast<long>(take);
    }

private:
    std::string bytes_;
    std::size_t chunk_;
    std::size_t at_ = 0;
};

// The lines the count's two passes and the reader find in `bytes` with `rules`, read `chunk`
// bytes at a time.
struct Found {
    ConvSourceLineEnds lineEnds;
    std::vector<std::string> main, mayEnd;  // the lines by ConvReading::Main and MayEnd
};
Found findIn(const std::string& bytes, const ConvFormatRules& rules, std::size_t chunk)
{
    const ConvSourceOpener open = [&](const std::string&) { return std::make_unique<ChunkedSource>(bytes, chunk); };
    wm::testing::ConvTestHost host;
    Found f;
    StopFlag = 0;
    const std::int64_t counted = CountSourceRecords("source", rules.format, host, open, &f.lineEnds.counts.tally);
    EXPECT_EQ(counted, static_cast<std::int64_t>(f.lineEnds.counts.tally.linesByAll));
    if (!f.lineEnds.counts.tally.mixed())
        return f;
    EXPECT_TRUE(FindLineEndsThatMayEndALine("source", rules, host, open, f.lineEnds));
    EXPECT_TRUE(host.notices.empty());
    for (const ConvReading reading : {ConvReading::Main, ConvReading::MayEnd}) {
        ConvSourceLines lines;
        EXPECT_TRUE(lines.open("source", open, reading, &f.lineEnds));
        std::vector<std::string>& out = reading == ConvReading::Main ? f.main : f.mayEnd;
        std::string line;
        while (lines.next(line))
            out.push_back(line);
        EXPECT_FALSE(lines.failed() || lines.tooLong());
    }
    return f;
}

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

}  // namespace

// The rule on small files of the tests' own format, whatever sizes the reads come in: the
// main kind, which line ends of another kind may end a line, and the lines of either reading.
TEST(ConvLineEnds, ALineEndOfAnotherKindMayEndALineOnlyBetweenTwoLinesTheFormatTakes)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string bytes;
        K main;
        std::uint64_t mainEnds, mayEndLfs, mayEndCrs;
        V main_, mayEnd;  // the lines by the main kind, and with those that may end a line
    } cases[] = {
        {"appended with LF: each may end a line; the last is at the end", "+a=1\r\n+b=2\n+c=3\n", K::CrLf, 1, 1, 0,
         V{"+a=1", "+b=2\n+c=3"}, V{"+a=1", "+b=2", "+c=3"}},
        {"a line break inside a translation is text", "+a=1\nmore\r\n+b=2\r\n", K::CrLf, 2, 0, 0,
         V{"+a=1\nmore", "+b=2"}, V{"+a=1\nmore", "+b=2"}},
        {"a line end after a line the format rejects is text", "bad\n+a=1\r\n", K::CrLf, 1, 0, 0, V{"bad\n+a=1"},
         V{"bad\n+a=1"}},
        // From the last line end that ended a line: the line before the third LF holds the
        // second, which is text.
        {"the line before holds the line ends that are text", "+a=1\n+b=2\n+c\n+d=4\r\n", K::CrLf, 1, 2, 0,
         V{"+a=1\n+b=2\n+c\n+d=4"}, V{"+a=1", "+b=2\n+c", "+d=4"}},
        {"a lone CR beside CR LFs is of another kind too", "+a=1\r+b=2\n+c=3\r\n", K::CrLf, 1, 1, 1,
         V{"+a=1\r+b=2\n+c=3"}, V{"+a=1", "+b=2", "+c=3"}},
        {"a stray CR in an LF file is text", "+a=1\rmore\n+b=2\rmore\n", K::Lf, 2, 0, 0, V{"+a=1\rmore", "+b=2\rmore"},
         V{"+a=1\rmore", "+b=2\rmore"}},
        {"LF is the main kind on a tie; a CR at the end ends its line", "+a=1\n+b=2\r", K::Lf, 1, 0, 0,
         V{"+a=1", "+b=2"}, V{"+a=1", "+b=2"}},
        {"more lone CRs than LFs: CR is the main kind", "+a=1\r+b=2\r+c=3\n+d=4\r", K::Cr, 3, 1, 0,
         V{"+a=1", "+b=2", "+c=3\n+d=4"}, V{"+a=1", "+b=2", "+c=3", "+d=4"}},
        {"line ends and spaces at the end end their lines", "+a=1\r\n+b=2\n  \n\n", K::CrLf, 1, 0, 0,
         V{"+a=1", "+b=2", "  ", ""}, V{"+a=1", "+b=2", "  ", ""}},
        {"spaces before text are no end of the file", "+a=1\r\n+b=2\n  x", K::CrLf, 1, 0, 0, V{"+a=1", "+b=2\n  x"},
         V{"+a=1", "+b=2\n  x"}},
        {"lines the format rejects between the ends", "+a=1\r\n+b=\n2\r\nbad\n\r", K::CrLf, 2, 0, 0,
         V{"+a=1", "+b=\n2", "bad", ""}, V{"+a=1", "+b=\n2", "bad", ""}},
    };
    for (const Case& c : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096}}) {
            SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(chunk));
            const Found f = findIn(c.bytes, wm::testing::plusRules(), chunk);
            const ConvLineEndCounts& n = f.lineEnds.counts;
            EXPECT_EQ(n.main, c.main);
            EXPECT_EQ(n.mainEnds, c.mainEnds);
            EXPECT_EQ(n.mayEndLfs, c.mayEndLfs);
            EXPECT_EQ(n.mayEndCrs, c.mayEndCrs);
            EXPECT_EQ(n.asks(), c.mayEndLfs + c.mayEndCrs > 0);
            EXPECT_EQ(f.main, c.main_);
            EXPECT_EQ(f.mayEnd, c.mayEnd);
            EXPECT_EQ(n.linesByMain, c.main_.size());
            EXPECT_EQ(n.linesByMayEnd, c.mayEnd.size());
        }
    }
    // A source of one kind is not mixed: it reads by every line end.
    for (const std::string bytes : {"+a=1\n+b=2\n", "+a=1\r\n+b=2\r+c=3"}) {
        const Found f = findIn(bytes, wm::testing::plusRules(), 4096);
        EXPECT_FALSE(f.lineEnds.counts.tally.mixed()) << bytes;
        EXPECT_EQ(MainLineEnd(f.lineEnds.counts.tally), K::None);
    }
}

// MS Glossary takes its two header lines whatever they hold, PDIC text every line.
TEST(ConvLineEnds, HeaderLinesAndEveryLineOfPdicTextAreLinesTheFormatTakes)
{
    const std::string glossary = wm::testing::sjis("h1\nh2\r\nw,x,訳,y,TXT\nmore\r\n");
    const Found g = findIn(glossary, ConvFormatRulesOf(ConvFormat::MSGlossary), 4096);
    EXPECT_EQ(g.lineEnds.counts.mayEndLfs, 1u);
    EXPECT_EQ(g.mayEnd, (std::vector<std::string>{"h1", "h2", wm::testing::sjis("w,x,訳,y,TXT\nmore")}));
    const std::string pdic = wm::testing::sjis("apple\r\nりんご\nつづき\r\n");
    const Found p = findIn(pdic, ConvFormatRulesOf(ConvFormat::PDICText), 4096);
    EXPECT_EQ(p.lineEnds.counts.mayEndLfs, 1u);
    EXPECT_EQ(p.main, (std::vector<std::string>{"apple", wm::testing::sjis("りんご\nつづき")}));
}

// The look for line ends that may end a line parses only the lines beside a line end of
// another kind, each once, and holds one line: a dictionary of millions of CR LF lines with a
// few lines appended is read once more, not parsed once more.
TEST(ConvLineEnds, OnlyTheLinesBesideALineEndOfAnotherKindAreParsed)
{
    static int parses = 0;
    ConvFormatRules rules = wm::testing::plusRules();
    rules.parseLine = [](std::string_view line, ConvEntry& out) {
        ++parses;
        return wm::testing::plusRules().parseLine(line, out);
    };
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += "+w" + std::to_string(i) + "=d\r\n";
    bytes += "+x=1\n+y=2\n+z=3\n";  // two LFs that may end a line, and one at the end
    parses = 0;
    const Found f = findIn(bytes, rules, 4096);
    // Three lines beside the two LFs: +x=1, +y=2 (parsed once, as the line after one LF and
    // the line before the other) and +z=3; then the two readings read without parsing.
    EXPECT_EQ(parses, 3);
    EXPECT_EQ(f.lineEnds.counts.mayEndLfs, 2u);
    EXPECT_EQ(f.lineEnds.mayEndAt.size(), 2u);
    EXPECT_EQ(f.mayEnd.size(), 1003u);
    EXPECT_EQ(f.main.size(), 1001u);
}

namespace {

struct Figures {
    std::int64_t read, rejected, stored;
};

}  // namespace

// The test files in every format: whether the reading is asked about, with which counts, and
// what each answer stores. Where it is not asked, or asked and answered はい, every entry is
// stored as it stands in the file: a line end that is text stays in its translation.
TEST(ConvLineEnds, TheTestFilesInEveryFormat)
{
    struct Case {
        TestFile file;
        ConvFormat format;
        bool asked;
        K main;
        std::uint64_t mainEnds, mayEndLfs, mayEndCrs, linesByMain, linesByMayEnd;
        Figures byMain, byMayEnd;  // not asked: byMain is the reading; asked: いいえ and はい
    } cases[] = {
        {TestFile::EchoOne, ConvFormat::Eijiro, false, K::CrLf, 99, 0, 0, 100, 100, {100, 0, 100}, {}},
        {TestFile::EchoOne, ConvFormat::OneLineText, false, K::CrLf, 99, 0, 0, 100, 100, {100, 0, 100}, {}},
        {TestFile::EchoOne, ConvFormat::PDICText, false, K::CrLf, 99, 0, 0, 100, 100, {100, 0, 50}, {}},
        {TestFile::EchoOne, ConvFormat::CSV, false, K::CrLf, 99, 0, 0, 100, 100, {100, 0, 100}, {}},
        {TestFile::EchoOne, ConvFormat::MSGlossary, false, K::CrLf, 99, 0, 0, 100, 100, {98, 0, 98}, {}},
        // いいえ joins the five appended lines into one: a line the format takes but the CSV's
        // and the glossary's, whose last field holds the rest.
        {TestFile::EchoFive, ConvFormat::Eijiro, true, K::CrLf, 95, 4, 0, 96, 100, {96, 0, 96}, {100, 0, 100}},
        {TestFile::EchoFive, ConvFormat::OneLineText, true, K::CrLf, 95, 4, 0, 96, 100, {96, 0, 96}, {100, 0, 100}},
        {TestFile::EchoFive, ConvFormat::PDICText, true, K::CrLf, 95, 4, 0, 96, 100, {96, 0, 48}, {100, 0, 50}},
        {TestFile::EchoFive, ConvFormat::CSV, true, K::CrLf, 95, 4, 0, 96, 100, {96, 0, 96}, {100, 0, 100}},
        {TestFile::EchoFive, ConvFormat::MSGlossary, true, K::CrLf, 95, 4, 0, 96, 100, {94, 0, 94}, {98, 0, 98}},
        {TestFile::CellLfs, ConvFormat::CSV, false, K::CrLf, 100, 0, 0, 100, 100, {100, 0, 100}, {}},
        {TestFile::CellLfs, ConvFormat::MSGlossary, false, K::CrLf, 100, 0, 0, 100, 100, {98, 0, 98}, {}},
        // PDIC text takes every line: its stray line ends may end a line.
        {TestFile::StrayCr, ConvFormat::Eijiro, false, K::Lf, 100, 0, 0, 100, 100, {100, 0, 100}, {}},
        {TestFile::StrayCr, ConvFormat::OneLineText, false, K::Lf, 100, 0, 0, 100, 100, {100, 0, 100}, {}},
        {TestFile::StrayCr, ConvFormat::PDICText, true, K::Lf, 100, 0, 50, 100, 150, {100, 0, 50}, {150, 0, 75}},
        {TestFile::StrayCr, ConvFormat::CSV, false, K::Lf, 100, 0, 0, 100, 100, {100, 0, 100}, {}},
        {TestFile::StrayCr, ConvFormat::MSGlossary, false, K::Lf, 100, 0, 0, 100, 100, {98, 0, 98}, {}},
        {TestFile::LfInTranslation, ConvFormat::Eijiro, false, K::CrLf, 100, 0, 0, 100, 100, {100, 0, 100}, {}},
        {TestFile::LfInTranslation, ConvFormat::OneLineText, false, K::CrLf, 100, 0, 0, 100, 100, {100, 0, 100}, {}},
        {TestFile::LfInTranslation, ConvFormat::PDICText, true, K::CrLf, 100, 50, 0, 100, 150, {100, 0, 50}, {150, 0, 75}},
        {TestFile::LfInTranslation, ConvFormat::CSV, false, K::CrLf, 100, 0, 0, 100, 100, {100, 0, 100}, {}},
        {TestFile::LfInTranslation, ConvFormat::MSGlossary, false, K::CrLf, 100, 0, 0, 100, 100, {98, 0, 98}, {}},
        // いいえ: PDIC text of 61 lines goes on past its odd count and ends in its format error.
        {TestFile::Appended, ConvFormat::Eijiro, true, K::CrLf, 60, 39, 0, 61, 100, {61, 0, 61}, {100, 0, 100}},
        {TestFile::Appended, ConvFormat::OneLineText, true, K::CrLf, 60, 39, 0, 61, 100, {61, 0, 61}, {100, 0, 100}},
        {TestFile::Appended, ConvFormat::PDICText, true, K::CrLf, 60, 39, 0, 61, 100, {61, 0, 30}, {100, 0, 50}},
        {TestFile::Appended, ConvFormat::CSV, true, K::CrLf, 60, 39, 0, 61, 100, {61, 0, 61}, {100, 0, 100}},
        {TestFile::Appended, ConvFormat::MSGlossary, true, K::CrLf, 60, 39, 0, 61, 100, {59, 0, 59}, {98, 0, 98}},
        {TestFile::Tie, ConvFormat::Eijiro, true, K::CrLf, 50, 50, 0, 50, 100, {50, 0, 50}, {100, 0, 100}},
        {TestFile::Tie, ConvFormat::OneLineText, true, K::CrLf, 50, 50, 0, 50, 100, {50, 0, 50}, {100, 0, 100}},
        {TestFile::Tie, ConvFormat::PDICText, true, K::CrLf, 50, 50, 0, 50, 100, {50, 0, 25}, {100, 0, 50}},
        {TestFile::Tie, ConvFormat::CSV, true, K::CrLf, 50, 50, 0, 50, 100, {50, 0, 50}, {100, 0, 100}},
        {TestFile::Tie, ConvFormat::MSGlossary, true, K::CrLf, 50, 50, 0, 50, 100, {48, 0, 48}, {98, 0, 98}},
    };
    for (const Case& c : cases) {
        const wm::testing::FormatSample sample = testFileSample(c.file, c.format);
        const std::string bytes = testFileBytes(c.file, sample);
        const std::vector<int> answers =
            c.asked ? std::vector<int>{notice::Yes, notice::No, notice::Cancel} : std::vector<int>{0};
        for (const int answer : answers) {
            SCOPED_TRACE(std::string(kTestFileNames[static_cast<int>(c.file)]) + ", " + ConvFormatName(c.format) +
                         ", answer " + std::to_string(answer));
            wm::testing::FormatRun r(c.format, bytes, "source.csv");
            if (c.asked)
                r.host.answers[kQuestion] = {answer};
            r.host.answers["変換元レコードの行数誤り"] = {notice::OK};  // PDIC text of an odd line count goes on
            r.run();
            const ConvLineEndCounts& n = r.summary.lineEnds;
            EXPECT_EQ(n.main, c.main);
            EXPECT_EQ(n.mainEnds, c.mainEnds);
            EXPECT_EQ(n.mayEndLfs, c.mayEndLfs);
            EXPECT_EQ(n.mayEndCrs, c.mayEndCrs);
            EXPECT_EQ(n.linesByMain, c.linesByMain);
            EXPECT_EQ(n.linesByMayEnd, c.linesByMayEnd);
            EXPECT_EQ(!r.host.notices.empty() && r.host.titles().front() == kQuestion, c.asked);
            if (answer == notice::Cancel) {
                EXPECT_EQ(r.host.notices.front(), MixedLineEndsPrompt(r.source, n));
                EXPECT_EQ(r.summary.outcome, ConvOutcome::LineEndsDeclined);
                EXPECT_EQ(r.host.titles().size(), 1u);
                EXPECT_EQ(r.host.steps().back(), "state:0");
                EXPECT_FALSE(wm::testing::exists(r.target));
                EXPECT_EQ(r.logBytes(), "an earlier run's line\r\n");
                continue;
            }
            const Figures& f = answer == notice::Yes ? c.byMayEnd : c.byMain;
            EXPECT_EQ(r.summary.reading,
                      answer == notice::Yes ? ConvReading::MayEnd : ConvReading::Main);
            EXPECT_EQ(r.summary.linesRead, f.read);
            EXPECT_EQ(r.summary.rejected, f.rejected);
            EXPECT_EQ(r.summary.stored, f.stored);
            // Every entry as it stands in the file (PDIC text's stray line ends are asked
            // about; はい splits its translations).
            if (!c.asked || (answer == notice::Yes && f.read == sample.read)) {
                EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
                EXPECT_EQ(r.rows(), sample.rows);
                EXPECT_EQ(r.host.steps().back(), "window-closed");
                if (c.format != ConvFormat::PDICText) {
                    EXPECT_EQ(r.host.notices.back().text, ConversionFinishedMessage(f.read, 0, false, r.log).text);
                    EXPECT_EQ(r.logBytes(), "");
                }
            }
        }
    }
}

// PDIC text whose translations hold a stray CR or an LF before more text is asked about (it
// takes every line); いいえ pairs every headword with its whole translation.
TEST(ConvLineEnds, NoPairsEveryLineOfPdicTextRight)
{
    for (const TestFile file : {TestFile::StrayCr, TestFile::LfInTranslation}) {
        SCOPED_TRACE(kTestFileNames[static_cast<int>(file)]);
        const wm::testing::FormatSample sample = testFileSample(file, ConvFormat::PDICText);
        wm::testing::FormatRun r(ConvFormat::PDICText, testFileBytes(file, sample));
        r.host.answers[kQuestion] = {notice::No};
        r.run();
        EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
        ASSERT_EQ(r.rows(), sample.rows);
        EXPECT_EQ(std::get<3>(r.rows()[36]), file == TestFile::StrayCr ? "訳37\r続き" : "訳37\nつづき");
    }
}

TEST(ConvLineEnds, TheQuestionGivesTheCountsOfEachReadingAndCancelIsTheDefault)
{
    const wm::testing::FormatSample sample = testFileSample(TestFile::EchoFive, ConvFormat::OneLineText);
    wm::testing::FormatRun r(ConvFormat::OneLineText, testFileBytes(TestFile::EchoFive, sample));
    r.host.answers[kQuestion] = {notice::Cancel};
    r.run();
    ASSERT_EQ(r.host.notices.size(), 1u);
    EXPECT_EQ(r.host.notices[0],
              (Notice{"変換元のテキストファイル「" + r.source + "」には、種類の異なる改行コードが混在しています。\r\n\r\n"
                      "主な改行コード： CR LF 95 個\r\n"
                      "行の終わりになり得るほかの改行コード： LF のみ 4 個、CR のみ 0 個\r\n\r\n"
                      "ほかの改行コードは、その前の行とその後に続く行がどちらも変換できるレコードになる場合だけ行の終わりになり得ます。\r\n"
                      "そうでないものは行の中の文字として読み込みます。後に改行コードと空白しかないファイル末尾の改行コードは行の終わりです。\r\n\r\n"
                      "[はい] 行の終わりになり得る改行コードもすべて行の終わりとして読み込みます (100 行)。\r\n"
                      "[いいえ] CR LF だけを行の終わりとし、ほかの改行コードは行の中の文字として読み込みます (96 行)。\r\n"
                      "[キャンセル] 変換を中止します。\r\n\r\n"
                      "行の終わりになり得る改行コードもすべて行の終わりとして読み込みますか？",
                      kQuestion, notice::YesNoCancel + notice::Question + notice::DefaultButton3, notice::QuestionBeep}));
    // A main kind of LF or CR names the one other kind; counts are grouped by three.
    ConvLineEndCounts lf;
    lf.main = K::Lf;
    lf.mainEnds = 1234;
    lf.mayEndCrs = 50;
    lf.linesByMain = 1235;
    lf.linesByMayEnd = 1285;
    const std::string text = MixedLineEndsPrompt("/d/s.txt", lf).text;
    EXPECT_NE(text.find("主な改行コード： LF 1,234 個\r\n行の終わりになり得るほかの改行コード： CR のみ 50 個\r\n"), std::string::npos);
    EXPECT_NE(text.find("[いいえ] LF だけを行の終わりとし"), std::string::npos);
    lf.main = K::Cr;
    lf.mayEndLfs = 7;
    EXPECT_NE(MixedLineEndsPrompt("/d/s.txt", lf).text.find("ほかの改行コード： LF のみ 7 個\r\n"), std::string::npos);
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
        {"those that may end a line end one", "+a=1\r2\n+b=2\r\n+c=3\n+d=4\n", notice::Yes,
         {{"a", "", 1, "1\r2", ""}, {"b", "", 1, "2", ""}, {"c", "", 1, "3", ""}, {"d", "", 1, "4", ""}}, ""},
        {"only CR LF, and the line end at the end", "+a=1\r2\n+b=2\r\n+c=3\n+d=4\n", notice::No,
         {{"a", "", 1, "1\r2\n+b=2", ""}, {"c", "", 1, "3\n+d=4", ""}}, ""},
        // None may end a line: read by the main kind, not asked.
        {"a tie, LF the main kind", "+a=1\n+b=2\r", 0, {{"a", "", 1, "1", ""}, {"b", "", 1, "2", ""}}, ""},
        {"an LF before a line the format rejects", "+a=1\r\n+b=\n2\r\nbad\n\r", 0,
         {{"a", "", 1, "1", ""}, {"b", "", 1, "\n2", ""}}, "bad\r\n\r\n"},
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
        std::uint64_t mainEnds, mayEndLfs;
    } cases[] = {
        {"CR LF lines", crlf, 0, 5, {5, 0, 0, 5, 5}, 0, 0},
        {"CR LF lines and two LF lines, those that may end a line", mixed, notice::Yes, 7, {5, 2, 0, 6, 7}, 5, 1},
        {"CR LF lines and two LF lines, only CR LF", mixed, notice::No, 6, {5, 2, 0, 6, 7}, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlusRun r(c.bytes, c.answer);
        const ConvSummary& s = r.summary;
        EXPECT_EQ(s.outcome, ConvOutcome::Finished);
        EXPECT_FALSE(s.failed);
        EXPECT_EQ(s.linesRead, c.read);
        EXPECT_EQ(s.rejected, 0);
        EXPECT_EQ(s.lineEnds.tally.crLfs, c.tally.crLfs);
        EXPECT_EQ(s.lineEnds.tally.loneLfs, c.tally.loneLfs);
        EXPECT_EQ(s.lineEnds.tally.loneCrs, c.tally.loneCrs);
        EXPECT_EQ(s.lineEnds.tally.linesByCr, c.tally.linesByCr);
        EXPECT_EQ(s.lineEnds.tally.linesByAll, c.tally.linesByAll);
        EXPECT_EQ(s.lineEnds.mainEnds, c.mainEnds);
        EXPECT_EQ(s.lineEnds.mayEndLfs, c.mayEndLfs);
        const auto rows = r.rows();
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.read));
        EXPECT_EQ(std::get<3>(rows[0]), std::string(text::kLineReadBlock - 1 - 4, 'x').substr(0, 1024));
        EXPECT_EQ(std::get<3>(rows[1]), "2");
        EXPECT_EQ(std::get<3>(rows.back()), c.answer == notice::No ? "6\n+w7=7" : c.answer == 0 ? "5" : "7");
    }
}
