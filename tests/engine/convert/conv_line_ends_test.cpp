// Sources whose line ends are mixed. CR LF and a lone CR are one class, a lone LF the other;
// the line ends and spaces after a source's last text end its last line and make no lines.
// A source whose text holds one class reads one line per line end. In one that holds both,
// the main class is the one whose reading stores more lines, then rejects fewer lines that
// are not blank, then the CR class; its line ends end a line. Going through the file from its
// start, a line end of the other class may end a line only where the line before it and the
// text after it up to the next line end are both lines the format stores; any other is text
// of its line. Where none may end a line the source reads by its main class without a
// question; where some may, it is asked about after its count and before anything is made:
// はい ends a line at those too, いいえ only at the main class, キャンセル (the default) stops.
// The reading chosen holds for the count and the run alike.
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
using C = ConvLineEndClass;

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

// The lines the count's passes and the reader find in `bytes` with `rules`, read `chunk` bytes
// at a time.
struct Found {
    std::int64_t counted = 0;
    ConvSourceLineEnds lineEnds;
    // The lines by ConvReading::Main and MayEnd; for a source of one class, both by Every.
    std::vector<std::string> main, mayEnd;
};
Found findIn(const std::string& bytes, const ConvFormatRules& rules, std::size_t chunk)
{
    const ConvSourceOpener open = [&](const std::string&) { return std::make_unique<ChunkedSource>(bytes, chunk); };
    wm::testing::ConvTestHost host;
    Found f;
    StopFlag = 0;
    f.counted = CountSourceRecords("source", rules.format, host, open, &f.lineEnds.counts.tally);
    EXPECT_EQ(f.counted, static_cast<std::int64_t>(f.lineEnds.counts.tally.textLines()));
    EXPECT_TRUE(FindLineEndsThatMayEndALine("source", rules, host, open, f.lineEnds));
    EXPECT_TRUE(host.notices.empty());
    const bool mixed = f.lineEnds.counts.mixed();
    for (const ConvReading reading : {ConvReading::Main, ConvReading::MayEnd}) {
        ConvSourceLines lines;
        EXPECT_TRUE(lines.open("source", open, mixed ? reading : ConvReading::Every, f.lineEnds));
        std::vector<std::string>& out = reading == ConvReading::Main ? f.main : f.mayEnd;
        std::string line;
        while (lines.next(line))
            out.push_back(line);
        EXPECT_FALSE(lines.failed() || lines.tooLong());
        EXPECT_EQ(out.size(), f.lineEnds.counts.lines(mixed ? reading : ConvReading::Every));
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
// main class, which line ends of the other class may end a line, and the lines of either
// reading.
TEST(ConvLineEnds, ALineEndOfTheOtherClassMayEndALineOnlyBetweenTwoLinesTheFormatStores)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string bytes;
        C main;
        std::uint64_t mainEnds, mayEndLfs, mayEndCrLfs, mayEndCrs;
        V main_, mayEnd;  // the lines by the main class, and with those that may end a line
    } cases[] = {
        {"appended with LF: each may end a line; the last is at the end", "+a=1\r\n+b=2\n+c=3\n", C::Cr, 1, 1, 0, 0,
         V{"+a=1", "+b=2\n+c=3"}, V{"+a=1", "+b=2", "+c=3"}},
        {"a line break inside a translation is text", "+a=1\nmore\r\n+b=2\r\n", C::Cr, 1, 0, 0, 0,
         V{"+a=1\nmore", "+b=2"}, V{"+a=1\nmore", "+b=2"}},
        // From the last line end that ended a line: the line before the third LF holds the
        // second, which is text.
        {"the line before holds the line ends that are text", "+a=1\n+b=2\n+c\n+d=4\r\n+e=5\r\n+f=6\r\n+g=7\r\n",
         C::Cr, 3, 2, 0, 0, V{"+a=1\n+b=2\n+c\n+d=4", "+e=5", "+f=6", "+g=7"},
         V{"+a=1", "+b=2\n+c", "+d=4", "+e=5", "+f=6", "+g=7"}},
        {"a lone CR is of the CR class", "+a=1\r+b=2\n+c=3\r\n", C::Cr, 1, 1, 0, 0, V{"+a=1", "+b=2\n+c=3"},
         V{"+a=1", "+b=2", "+c=3"}},
        {"a stray CR in an LF file is text", "+a=1\rmore\n+b=2\rmore\n", C::Lf, 1, 0, 0, 0,
         V{"+a=1\rmore", "+b=2\rmore"}, V{"+a=1\rmore", "+b=2\rmore"}},
        {"more lines stored by CR: CR is the main class", "+a=1\r+b=2\r+c=3\n+d=4\r", C::Cr, 2, 1, 0, 0,
         V{"+a=1", "+b=2", "+c=3\n+d=4"}, V{"+a=1", "+b=2", "+c=3", "+d=4"}},
        {"spaces before text are no end of the file", "+a=1\r\n+b=2\n  x", C::Cr, 1, 0, 0, 0, V{"+a=1", "+b=2\n  x"},
         V{"+a=1", "+b=2\n  x"}},
        {"lines the format rejects between the ends", "+a=1\r\n+b=\n2\r\nbad\n\r", C::Cr, 2, 0, 0, 0,
         V{"+a=1", "+b=\n2", "bad"}, V{"+a=1", "+b=\n2", "bad"}},
        // A Macintosh CSV: CR ends the records, an LF stays in its cell, also where the LFs
        // outnumber the CRs.
        {"records ended by CR with an LF in each", "+a=1\nx\r+b=2\ny\r", C::Cr, 1, 0, 0, 0, V{"+a=1\nx", "+b=2\ny"},
         V{"+a=1\nx", "+b=2\ny"}},
        {"records ended by CR with more LFs than CRs", "+a=1\nx\ny\r+b=2\nz\r+c=3\n\n", C::Cr, 2, 0, 0, 0,
         V{"+a=1\nx\ny", "+b=2\nz", "+c=3"}, V{"+a=1\nx\ny", "+b=2\nz", "+c=3"}},
        // As many lines stored either way: the reading that rejects fewer lines (LF) is the main
        // class; a blank line is no rejected line, so the tie goes to CR.
        {"a tie of stored lines, LF rejecting fewer", "+a=1\n+b=2\rq\r+c=3", C::Lf, 1, 0, 0, 1,
         V{"+a=1", "+b=2\rq\r+c=3"}, V{"+a=1", "+b=2\rq", "+c=3"}},
        {"a tie of stored lines and rejected ones, a blank line", "+a=1\n+b=2\r\r+c=3", C::Cr, 2, 1, 0, 0,
         V{"+a=1\n+b=2", "", "+c=3"}, V{"+a=1", "+b=2", "", "+c=3"}},
        {"the main class LF: CR LFs of the other class may end a line", "+a=1\n+b=2\n+c=3\n+d=4\r\n+e=5\r\n+f=6\n",
         C::Lf, 3, 0, 2, 0, V{"+a=1", "+b=2", "+c=3", "+d=4\r\n+e=5\r\n+f=6"},
         V{"+a=1", "+b=2", "+c=3", "+d=4", "+e=5", "+f=6"}},
    };
    for (const Case& c : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096}}) {
            SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(chunk));
            const Found f = findIn(c.bytes, wm::testing::plusRules(), chunk);
            const ConvLineEndCounts& n = f.lineEnds.counts;
            EXPECT_EQ(n.main, c.main);
            EXPECT_EQ(n.mainEnds, c.mainEnds);
            EXPECT_EQ(n.mayEndLfs, c.mayEndLfs);
            EXPECT_EQ(n.mayEndCrLfs, c.mayEndCrLfs);
            EXPECT_EQ(n.mayEndCrs, c.mayEndCrs);
            EXPECT_EQ(n.asks(), c.mayEndLfs + c.mayEndCrLfs + c.mayEndCrs > 0);
            EXPECT_EQ(f.main, c.main_);
            EXPECT_EQ(f.mayEnd, c.mayEnd);
            EXPECT_EQ(n.linesByMain, c.main_.size());
            EXPECT_EQ(n.linesByMayEnd, c.mayEnd.size());
        }
    }
}

// A source whose text holds one class reads by every line end; the line ends after its text
// (of either class) end its last line, and the blank lines they end are no lines.
TEST(ConvLineEnds, ASourceWhoseTextHoldsOneClassReadsByEveryLineEndUpToTheEndOfItsText)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string bytes;
        V lines;
    } cases[] = {
        {"LF alone", "+a=1\n+b=2\n", V{"+a=1", "+b=2"}},
        {"CR LF with lone CRs", "+a=1\r\n+b=2\r+c=3", V{"+a=1", "+b=2", "+c=3"}},
        {"a CR after the last LF line", "+a=1\n+b=2\r", V{"+a=1", "+b=2"}},
        {"an LF after the last CR LF line (echo >>)", "bad\r\n+a=1\n", V{"bad", "+a=1"}},
        {"LF lines, the last ended with CR LF", "bad\n+a=1\r\n", V{"bad", "+a=1"}},
        {"line ends and spaces at the end", "+a=1\r\n+b=2\n  \n\n", V{"+a=1", "+b=2"}},
        {"a mixed tail", "+a=1\n+b=2\n\r\n\n  \r\n \n\n", V{"+a=1", "+b=2"}},
        {"blank lines before the text are lines", "\r\n  \r\n+a=1\r\n\r\n", V{"", "  ", "+a=1"}},
        {"spaces after the last line end", "+a=1\n   ", V{"+a=1"}},
        {"spaces at the end of the text's last line stay in it", "+a=1\n+b=2 \r ", V{"+a=1", "+b=2 "}},
        {"no text", "\r\n \n\r  ", V{}},
    };
    for (const Case& c : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
            SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(chunk));
            const Found f = findIn(c.bytes, wm::testing::plusRules(), chunk);
            EXPECT_FALSE(f.lineEnds.counts.mixed());
            EXPECT_FALSE(f.lineEnds.counts.asks());
            EXPECT_EQ(f.counted, static_cast<std::int64_t>(c.lines.size()));
            EXPECT_EQ(f.main, c.lines);
        }
    }
}

// MS Glossary stores its two header lines whatever they hold, PDIC text every line.
TEST(ConvLineEnds, HeaderLinesAndEveryLineOfPdicTextAreLinesTheFormatStores)
{
    const std::string glossary = wm::testing::sjis("h1\nh2\r\nw,x,訳,y,TXT\nmore\r\n");
    const Found g = findIn(glossary, ConvFormatRulesOf(ConvFormat::MSGlossary), 4096);
    EXPECT_EQ(g.lineEnds.counts.main, C::Cr);
    EXPECT_EQ(g.lineEnds.counts.mayEndLfs, 1u);
    EXPECT_EQ(g.mayEnd, (std::vector<std::string>{"h1", "h2", wm::testing::sjis("w,x,訳,y,TXT\nmore")}));
    const std::string pdic = wm::testing::sjis("apple\r\nりんご\nつづき\r\n");
    const Found p = findIn(pdic, ConvFormatRulesOf(ConvFormat::PDICText), 4096);
    EXPECT_EQ(p.lineEnds.counts.main, C::Cr);
    EXPECT_EQ(p.lineEnds.counts.mayEndLfs, 1u);
    EXPECT_EQ(p.main, (std::vector<std::string>{"apple", wm::testing::sjis("りんご\nつづき")}));
}

// The main class is chosen by both readings, each parsing its lines only until one stores
// more lines than the other has; the look for line ends that may end a line parses only the
// lines beside a line end of the other class, each once; one line of each reading is held. A
// dictionary of millions of CR LF lines with a few lines appended is read twice more, not
// parsed twice more.
TEST(ConvLineEnds, OnlyTheLinesThatDecideAreParsed)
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
    // The LF reading has 3 lines: the CR reading's first 4 lines decide. Then three lines
    // beside the two LFs: +x=1, +y=2 (parsed once, as the line after one LF and the line
    // before the other) and +z=3; then the two readings read without parsing.
    EXPECT_EQ(parses, 4 + 3);
    EXPECT_EQ(f.lineEnds.counts.main, C::Cr);
    EXPECT_FALSE(f.lineEnds.counts.byCr.whole);
    EXPECT_EQ(f.lineEnds.counts.byCr.stored, 4u);
    EXPECT_EQ(f.lineEnds.counts.byLf.lines, 3u);
    EXPECT_EQ(f.lineEnds.counts.mayEndLfs, 2u);
    EXPECT_EQ(f.lineEnds.mayEndAt.size(), 2u);
    EXPECT_EQ(f.mayEnd.size(), 1003u);
    EXPECT_EQ(f.main.size(), 1001u);
}

namespace {

struct Figures {
    std::int64_t read, rejected, stored;
};

// What a finished run of `lines` lines of the test files reports: every line stored (PDIC
// text: a row per pair; MS Glossary: its two header lines are not counted).
Figures finishedFigures(ConvFormat format, std::int64_t lines)
{
    if (format == ConvFormat::PDICText)
        return {lines, 0, lines / 2};
    if (format == ConvFormat::MSGlossary)
        return {lines - 2, 0, lines - 2};
    return {lines, 0, lines};
}

}  // namespace

// The test files in every format: whether the reading is asked about, with which counts, and
// what each answer stores. Where it is not asked, or asked and answered はい, every entry is
// stored as it stands in the file: a line end that is text stays in its translation.
TEST(ConvLineEnds, TheTestFilesInEveryFormat)
{
    enum Formats { All, AllButPdic, Pdic };
    struct Case {
        TestFile file;
        Formats formats;
        bool asked;
        C main;
        std::uint64_t mainEnds, mayEnds, linesByMain, linesByMayEnd;
    } cases[] = {
        // One class in the text: the line end after the last line is no line end of the text.
        {TestFile::EchoOne, All, false, C::None, 0, 0, 100, 100},
        {TestFile::BlankTail, All, false, C::None, 0, 0, 100, 100},
        {TestFile::CrLfLast, All, false, C::None, 0, 0, 100, 100},
        // いいえ joins the five appended lines into one: a line the format stores, the CSV's and
        // the glossary's too, whose last field holds the rest.
        {TestFile::EchoFive, All, true, C::Cr, 95, 4, 96, 100},
        {TestFile::Appended, All, true, C::Cr, 60, 39, 61, 100},
        // The LF reading stores 51 lines (the 50 CR LF lines joined are one), the CR reading 50.
        {TestFile::Tie, All, true, C::Lf, 50, 49, 51, 100},
        // Line breaks inside translations: the class that ends the entries is the main one
        // whatever the counts, and the others stay in their translations.
        {TestFile::CellLfs, AllButPdic, false, C::Cr, 99, 0, 100, 100},
        {TestFile::StrayCr, AllButPdic, false, C::Lf, 99, 0, 100, 100},
        {TestFile::LfInTranslation, AllButPdic, false, C::Cr, 99, 0, 100, 100},
        {TestFile::MacLfs, AllButPdic, false, C::Cr, 99, 0, 100, 100},
        {TestFile::MacMoreLfs, AllButPdic, false, C::Cr, 99, 0, 100, 100},
        {TestFile::ParagraphLfs, AllButPdic, false, C::Cr, 99, 0, 100, 100},
        // PDIC text stores every line: its line breaks inside translations may end a line, and
        // いいえ reads it whole where the class with more lines ends its lines.
        {TestFile::StrayCr, Pdic, true, C::Lf, 99, 50, 100, 150},
        {TestFile::LfInTranslation, Pdic, true, C::Cr, 99, 50, 100, 150},
        {TestFile::MacLfs, Pdic, true, C::Cr, 99, 50, 100, 150},
        {TestFile::MacMoreLfs, Pdic, true, C::Cr, 99, 52, 100, 152},
        {TestFile::ParagraphLfs, Pdic, true, C::Cr, 99, 10, 100, 110},
        // Where the translations hold more line ends of the other class than there are lines,
        // PDIC text cannot be read: the reading with more lines is the main one.
        {TestFile::CellLfs, Pdic, true, C::Lf, 100, 99, 101, 200},
    };
    for (const Case& c : cases) {
        for (const ConvFormat format : kFormats) {
            if ((c.formats == Pdic) != (format == ConvFormat::PDICText))
                continue;
            const wm::testing::FormatSample sample = testFileSample(c.file, format);
            const std::string bytes = testFileBytes(c.file, sample);
            const std::vector<int> answers =
                c.asked ? std::vector<int>{notice::Yes, notice::No, notice::Cancel} : std::vector<int>{0};
            for (const int answer : answers) {
                SCOPED_TRACE(std::string(kTestFileNames[static_cast<int>(c.file)]) + ", " + ConvFormatName(format) +
                             ", answer " + std::to_string(answer));
                wm::testing::FormatRun r(format, bytes, "source.csv");
                if (c.asked)
                    r.host.answers[kQuestion] = {answer};
                r.host.answers["変換元レコードの行数誤り"] = {notice::OK};  // PDIC text of an odd line count goes on
                r.run();
                const ConvLineEndCounts& n = r.summary.lineEnds;
                EXPECT_EQ(n.main, c.main);
                EXPECT_EQ(n.mainEnds, c.mainEnds);
                EXPECT_EQ(n.mayEnds(), c.mayEnds);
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
                const Figures f = finishedFigures(format, answer == notice::Yes ? c.linesByMayEnd : c.linesByMain);
                EXPECT_EQ(r.summary.reading, c.main == C::None ? ConvReading::Every
                                             : answer == notice::Yes ? ConvReading::MayEnd
                                                                     : ConvReading::Main);
                EXPECT_EQ(r.summary.linesRead, f.read);
                EXPECT_EQ(r.summary.rejected, f.rejected);
                EXPECT_EQ(r.summary.stored, f.stored);
                // Every entry as it stands in the file (PDIC text's line breaks in translations
                // are asked about; はい splits its translations).
                if (!c.asked || (answer == notice::Yes && f.read == sample.read)) {
                    EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
                    EXPECT_EQ(r.rows(), sample.rows);
                    EXPECT_EQ(r.host.steps().back(), "window-closed");
                    if (format != ConvFormat::PDICText) {
                        EXPECT_EQ(r.host.notices.back().text, ConversionFinishedMessage(f.read, 0, false, r.log).text);
                        EXPECT_EQ(r.logBytes(), "");
                    }
                }
            }
        }
    }
}

// PDIC text whose translations hold a stray CR, an LF or a paragraph break before more text is
// asked about (it stores every line); いいえ pairs every headword with its whole translation.
TEST(ConvLineEnds, NoPairsEveryLineOfPdicTextRight)
{
    struct Case {
        TestFile file;
        const char* translation40;  // of the pair 40
    } cases[] = {
        {TestFile::StrayCr, "訳40\r続き"},        {TestFile::LfInTranslation, "訳40\nつづき"},
        {TestFile::MacLfs, "訳40\n二行目"},        {TestFile::MacMoreLfs, "訳40"},
        {TestFile::ParagraphLfs, "訳40\n\n続き"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kTestFileNames[static_cast<int>(c.file)]);
        const wm::testing::FormatSample sample = testFileSample(c.file, ConvFormat::PDICText);
        wm::testing::FormatRun r(ConvFormat::PDICText, testFileBytes(c.file, sample));
        r.host.answers[kQuestion] = {notice::No};
        r.run();
        EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
        ASSERT_EQ(r.rows(), sample.rows);
        EXPECT_EQ(std::get<3>(r.rows()[39]), c.translation40);
    }
}

// A CR LF file in which one line ends with a CR before the CR LF of a blank line, with a line
// appended by `echo >>`: its text holds the CR class only (the LF ends its last line), so the
// lone CR ends its line as it did before the line was appended, without a question; the blank
// line is a line of the file, rejected (PDIC text: a blank headword line).
TEST(ConvLineEnds, ALoneCrBeforeABlankLineStaysALineEndAfterALineIsAppended)
{
    for (const ConvFormat format : kFormats) {
        SCOPED_TRACE(ConvFormatName(format));
        const wm::testing::FormatSample sample = testFileSample(TestFile::EchoOne, format);
        const std::string bytes = wm::testing::joinedLines(
            sample.lines, [](int i) { return i == 37 ? "\r\r\n" : i < 100 ? "\r\n" : "\n"; });
        wm::testing::FormatRun r(format, bytes, "source.csv");
        r.host.answers["変換元レコードの行数誤り"] = {notice::OK};
        r.run();
        EXPECT_FALSE(r.summary.lineEnds.mixed());
        EXPECT_EQ(r.summary.reading, ConvReading::Every);
        EXPECT_EQ(r.summary.lineEnds.tally.textLines(), 101u);
        const std::vector<std::string> titles = r.host.titles();
        EXPECT_EQ(std::count(titles.begin(), titles.end(), kQuestion), 0);
        if (format == ConvFormat::PDICText)
            continue;  // the blank line shifts the pairs after it, a line end or not
        EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
        EXPECT_EQ(r.rows(), sample.rows);
        EXPECT_EQ(r.summary.rejected, 1);
        EXPECT_EQ(r.logBytes(), "\r\n");
    }
}

// PDIC text of 100 LF lines followed by one blank line has 100 lines: no odd count, no error.
TEST(ConvLineEnds, ABlankLineAfterTheLastPairIsNoLine)
{
    const wm::testing::FormatSample plain = wm::testing::formatSample(ConvFormat::PDICText, 100, 0, "");
    wm::testing::FormatRun r(ConvFormat::PDICText, wm::testing::joinedLines(plain.lines, [](int) { return "\n"; }) + "\n");
    r.run();
    EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
    EXPECT_EQ(r.summary.linesRead, 100);
    EXPECT_EQ(r.host.titles(), std::vector<std::string>{""});  // the end's message alone: no odd count
    EXPECT_EQ(r.rows(), plain.rows);
}

// A Macintosh CSV whose records end with CR, some of three fields only (rejected) and a few
// with an LF inside a cell: the CR reading stores far more, no question, every good record
// whole, also at 10,000 records.
TEST(ConvLineEnds, AMacintoshCsvWithRejectedRecordsAndFewLfsReadsByCr)
{
    struct Case {
        int records, threeFields;
        std::int64_t stored;
    } cases[] = {{50, 10, 40}, {10000, 3, 9997}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        std::string text;
        std::vector<ConvRowTuple> rows;
        for (int k = 1; k <= c.records; ++k) {
            const std::string word = "word" + std::to_string(k);
            // Three records hold an LF in their translation: the first, one in the middle, the last.
            const bool lf = k == 1 || k == c.records / 2 + 1 || k == c.records;
            const std::string tr = "訳" + std::to_string(k) + (lf ? "\n二行目" : "");
            if (k % (c.records / c.threeFields) == 0) {
                text += "\"" + word + "\",\"p\",\"" + tr + "\"\r";
                continue;
            }
            text += "\"" + word + "\",\"p\",\"" + tr + "\",\"例\"\r";
            rows.push_back({word, "p", 1, tr, "例"});
        }
        wm::testing::FormatRun r(ConvFormat::CSV, wm::testing::sjis(text), "source.csv");
        r.run();
        EXPECT_EQ(r.summary.lineEnds.main, C::Cr);
        EXPECT_EQ(r.summary.lineEnds.tally.textLoneLfs, 3u);
        EXPECT_FALSE(r.summary.lineEnds.asks());
        EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
        EXPECT_EQ(r.summary.stored, c.stored);
        EXPECT_EQ(r.summary.rejected, c.records - c.stored);
        EXPECT_EQ(r.rows(), rows);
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
                      "行の終わりになり得るほかの改行コード： LF のみ 4 個\r\n\r\n"
                      "ほかの改行コードは、その前の行とその後に続く行がどちらも変換できるレコードになる場合だけ行の終わりになり得ます。\r\n"
                      "そうでないものは行の中の文字として読み込みます。後に改行コードと空白しかないファイル末尾の改行コードは行の終わりです。\r\n\r\n"
                      "[はい] 行の終わりになり得る改行コードもすべて行の終わりとして読み込みます (100 行)。\r\n"
                      "[いいえ] CR LF だけを行の終わりとし、ほかの改行コードは行の中の文字として読み込みます (96 行)。\r\n"
                      "[キャンセル] 変換を中止します。\r\n\r\n"
                      "行の終わりになり得る改行コードもすべて行の終わりとして読み込みますか？",
                      kQuestion, notice::YesNoCancel + notice::Question + notice::DefaultButton3, notice::QuestionBeep}));
    // The kinds of each class the text holds are named, with their counts grouped by three.
    struct Case {
        C main;
        std::uint64_t textCrLfs, textLoneCrs, textLoneLfs, mainEnds, mayEndLfs, mayEndCrLfs, mayEndCrs;
        const char* counts;  // the two lines of counts
        const char* no;      // the start of the いいえ line
    } cases[] = {
        {C::Lf, 0, 60, 1234, 1234, 0, 0, 50,
         "主な改行コード： LF 1,234 個\r\n行の終わりになり得るほかの改行コード： CR のみ 50 個\r\n", "[いいえ] LF だけを"},
        {C::Lf, 3, 60, 1234, 1234, 0, 2, 50,
         "主な改行コード： LF 1,234 個\r\n行の終わりになり得るほかの改行コード： CR LF 2 個、CR のみ 50 個\r\n",
         "[いいえ] LF だけを"},
        {C::Lf, 3, 0, 9, 9, 0, 1, 0, "主な改行コード： LF 9 個\r\n行の終わりになり得るほかの改行コード： CR LF 1 個\r\n",
         "[いいえ] LF だけを"},
        {C::Cr, 90, 5, 8, 95, 7, 0, 0,
         "主な改行コード： CR LF 90 個、CR のみ 5 個\r\n行の終わりになり得るほかの改行コード： LF のみ 7 個\r\n",
         "[いいえ] CR LF と CR だけを"},
        {C::Cr, 0, 5000, 8, 5000, 7, 0, 0, "主な改行コード： CR 5,000 個\r\n行の終わりになり得るほかの改行コード： LF のみ 7 個\r\n",
         "[いいえ] CR だけを"},
    };
    for (const Case& c : cases) {
        ConvLineEndCounts n;
        n.main = c.main;
        n.tally.textCrLfs = c.textCrLfs;
        n.tally.textLoneCrs = c.textLoneCrs;
        n.tally.textLoneLfs = c.textLoneLfs;
        n.mainEnds = c.mainEnds;
        n.mayEndLfs = c.mayEndLfs;
        n.mayEndCrLfs = c.mayEndCrLfs;
        n.mayEndCrs = c.mayEndCrs;
        const std::string text = MixedLineEndsPrompt("/d/s.txt", n).text;
        EXPECT_NE(text.find(c.counts), std::string::npos) << text;
        EXPECT_NE(text.find(c.no), std::string::npos) << text;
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
        {"those that may end a line end one", "+a=1\r2\n+b=2\r\n+c=3\n+d=4\n", notice::Yes,
         {{"a", "", 1, "1\r2", ""}, {"b", "", 1, "2", ""}, {"c", "", 1, "3", ""}, {"d", "", 1, "4", ""}}, ""},
        // The LF reading stores three lines, the CR reading two: LF is the main class.
        {"only the main class LF", "+a=1\r2\n+b=2\r\n+c=3\n+d=4\n", notice::No,
         {{"a", "", 1, "1\r2", ""}, {"b", "", 1, "2\r\n+c=3", ""}, {"d", "", 1, "4", ""}}, ""},
        // None may end a line: read by the main class, not asked.
        {"an LF before a line the format rejects", "+a=1\r\n+b=\n2\r\nbad\n\r", 0,
         {{"a", "", 1, "1", ""}, {"b", "", 1, "\n2", ""}}, "bad\r\n"},
        // One class of line end in the text: not asked, every line end ends a line.
        {"LF alone, a CR after the last line", "+a=1\n+b=2\r", 0, {{"a", "", 1, "1", ""}, {"b", "", 1, "2", ""}}, ""},
        {"LF alone", "+a=1\n+b=2\n", 0, {{"a", "", 1, "1", ""}, {"b", "", 1, "2", ""}}, ""},
        {"CR alone", "+a=1\r+b=2", 0, {{"a", "", 1, "1", ""}, {"b", "", 1, "2", ""}}, ""},
        {"CR LF with lone CRs", "+a=1\r\n+b=2\r+c=3\r\n", 0,
         {{"a", "", 1, "1", ""}, {"b", "", 1, "2", ""}, {"c", "", 1, "3", ""}}, ""},
        {"blank lines after the text are no lines", "+a=1\r\nbad\r\n\r\n  \r\n", 0, {{"a", "", 1, "1", ""}},
         "bad\r\n"},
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
