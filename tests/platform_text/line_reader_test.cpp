#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/text/line_reader.h"
#include "tests/support/temp_dir.h"

using namespace wm::text;

namespace {
std::vector<std::string> linesOf(const std::string& bytes, LineEnds ends = LineEnds::CrOrCrLf)
{
    wm::testing::TempDir dir;
    wm::testing::writeBytes(dir.file("t.txt"), bytes);
    LineReader r;
    EXPECT_TRUE(r.open(dir.file("t.txt")));
    r.setLineEnds(ends);
    std::vector<std::string> out;
    std::string line;
    while (r.next(line))
        out.push_back(line);
    EXPECT_EQ(r.position(), bytes.size());
    EXPECT_FALSE(r.failed());
    return out;
}

// Hands out the bytes `chunk` at a time; after `failAfter` bytes (when given) every read
// fails with EIO.
class ScriptedSource : public ByteSource {
public:
    ScriptedSource(std::string bytes, std::size_t chunk, std::size_t failAfter = std::string::npos)
        : bytes_(std::move(bytes)), chunk_(chunk), failAfter_(failAfter) {}
    long read(char* buf, std::size_t n) override
    {
        if (at_ >= failAfter_) {
            errno = EIO;
            return -1;
        }
        std::size_t take = std::min({n, chunk_, bytes_.size() - at_});
        if (failAfter_ != std::string::npos)
            take = std::min(take, failAfter_ - at_);
        std::memcpy(buf, bytes_.data() + at_, take);
        at_ += take;
        return static_cast<long>(take);
    }

private:
    std::string bytes_;
    std::size_t chunk_;
    std::size_t failAfter_;
    std::size_t at_ = 0;
};

std::vector<std::string> linesFrom(std::unique_ptr<ByteSource> source, LineReader& r,
                                   LineEnds ends = LineEnds::CrOrCrLf)
{
    r.open(std::move(source));
    r.setLineEnds(ends);
    std::vector<std::string> out;
    std::string line;
    while (r.next(line))
        out.push_back(line);
    return out;
}

std::size_t skipped(std::unique_ptr<ByteSource> source, LineReader& r, LineEnds ends = LineEnds::CrOrCrLf)
{
    r.open(std::move(source));
    r.setLineEnds(ends);
    std::size_t n = 0;
    while (r.skip())
        ++n;
    return n;
}
}  // namespace

namespace {

using V = std::vector<std::string>;

// The lines of each file under each rule.
struct LinesCase {
    LineEnds ends;
    std::string bytes;
    V lines;
};
const LinesCase kLinesCases[] = {
    {LineEnds::CrOrCrLf, "", V{}},
    {LineEnds::CrOrCrLf, "a", V{"a"}},
    {LineEnds::CrOrCrLf, "a\r\nb\r\n", V{"a", "b"}},
    {LineEnds::CrOrCrLf, "a\rb\r", V{"a", "b"}},
    {LineEnds::CrOrCrLf, "a\nb\r\nc", V{"a\nb", "c"}},
    {LineEnds::CrOrCrLf, "\r\n\r\n", V{"", ""}},
    {LineEnds::CrOrCrLf, "a\r\r\nb", V{"a", "", "b"}},
    {LineEnds::CrOrCrLf, "\n", V{"\n"}},
    {LineEnds::CrOrCrLf, "\r", V{""}},
    // Under the LF rule a line ends at LF or at CR LF, and a lone CR stays in its line.
    {LineEnds::LfOrCrLf, "", V{}},
    {LineEnds::LfOrCrLf, "a", V{"a"}},
    {LineEnds::LfOrCrLf, "a\nb\n", V{"a", "b"}},
    {LineEnds::LfOrCrLf, "a\nb", V{"a", "b"}},
    {LineEnds::LfOrCrLf, "\n\n", V{"", ""}},
    {LineEnds::LfOrCrLf, "\x82\xA0\n\x95\\\n", V{"\x82\xA0", "\x95\\"}},  // CP932 text: no trail byte is an LF
    {LineEnds::LfOrCrLf, "a\r\nb\n", V{"a", "b"}},
    {LineEnds::LfOrCrLf, "a\rb\nc\r", V{"a\rb", "c\r"}},
    {LineEnds::LfOrCrLf, "a\r\r\nb", V{"a\r", "b"}},
    {LineEnds::LfOrCrLf, "\r\n\r", V{"", "\r"}},
    {LineEnds::LfOrCrLf, "\r", V{"\r"}},
    // For the count: every kind of line end ends a line.
    {LineEnds::Any, "a\nb\rc\r\nd", V{"a", "b", "c", "d"}},
    {LineEnds::Any, "\n\r\r\n\n", V{"", "", "", ""}},
};

}  // namespace

TEST(LineReader, EndsLinesAtCrOrCrLfButNotAtALoneLf)
{
    for (const auto& c : kLinesCases) {
        EXPECT_EQ(linesOf(c.bytes, c.ends), c.lines) << c.bytes;
        // Bytes already in memory are cut by the rule of the program's own files.
        if (c.ends == LineEnds::CrOrCrLf) {
            EXPECT_EQ(splitLines(c.bytes), c.lines) << c.bytes;
        }
    }
    EXPECT_EQ(splitLines("a\r\nb\rc\r\nd", 2), (V{"a", "b"}));
    EXPECT_EQ(splitLines("a\r\nb", 0), V{});
    // open() goes back to the rule of the program's own files.
    wm::testing::TempDir dir;
    wm::testing::writeBytes(dir.file("t.txt"), "a\nb\r\n");
    LineReader r;
    r.setLineEnds(LineEnds::LfOrCrLf);
    ASSERT_TRUE(r.open(dir.file("t.txt")));
    std::string line;
    ASSERT_TRUE(r.next(line));
    EXPECT_EQ(line, "a\nb");
}

TEST(LineReader, CrLfAcrossABlockBoundary)
{
    // The reader takes one-megabyte blocks; put the CR last in the first block.
    std::string first(1 << 20, 'x');
    first.back() = '\r';
    const auto lines = linesOf(first + "\nnext\r\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), (1u << 20) - 1);
    EXPECT_EQ(lines[1], "next");
}

TEST(LineReader, LongLineLongerThanABlock)
{
    const std::string big(3 << 20, 'y');
    const auto lines = linesOf(big + "\r\nz");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], big);
    EXPECT_EQ(lines[1], "z");
}

TEST(LineReader, MissingFile)
{
    LineReader r;
    EXPECT_FALSE(r.open("/nonexistent/file.txt"));
    std::string line;
    EXPECT_FALSE(r.next(line));
}

TEST(LineReader, SkipAndNextAgreeWhateverTheReadsHandOut)
{
    // The same line rule when the bytes come one at a time (a CR LF split between reads)
    // and when the lines are only passed over, as the line count does.
    for (const auto& c : kLinesCases) {
        const std::string& bytes = c.bytes;
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{4096}}) {
            LineReader r;
            EXPECT_EQ(linesFrom(std::make_unique<ScriptedSource>(bytes, chunk), r, c.ends), c.lines) << bytes << " chunk " << chunk;
            EXPECT_EQ(r.position(), bytes.size()) << bytes;
            LineReader s;
            EXPECT_EQ(skipped(std::make_unique<ScriptedSource>(bytes, chunk), s, c.ends), c.lines.size())
                << bytes << " chunk " << chunk;
            EXPECT_EQ(s.position(), bytes.size()) << bytes;
            EXPECT_FALSE(r.failed() || s.failed());
        }
    }
}

TEST(LineReader, AReadErrorIsNoEndOfFile)
{
    // The error comes in the middle of the third line: the two lines before it are given,
    // the broken one is not, and the reader says why it stopped.
    const std::string bytes = "one\r\ntwo\r\nthr|ee\r\nfour\r\n";
    const std::size_t failAt = bytes.find('|');
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, std::size_t{4096}}) {
        LineReader r;
        EXPECT_EQ(linesFrom(std::make_unique<ScriptedSource>(bytes, chunk, failAt), r), (std::vector<std::string>{"one", "two"}));
        EXPECT_TRUE(r.failed());
        EXPECT_EQ(r.error(), EIO);
        std::string line;
        EXPECT_FALSE(r.next(line));  // and it stays stopped
        LineReader s;
        EXPECT_EQ(skipped(std::make_unique<ScriptedSource>(bytes, chunk, failAt), s), 2u);
        EXPECT_TRUE(s.failed());
    }
    // A folder opens but cannot be read.
    wm::testing::TempDir dir;
    LineReader r;
    ASSERT_TRUE(r.open(dir.path()));
    std::string line;
    EXPECT_FALSE(r.next(line));
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.error(), EISDIR);
}

TEST(LineReader, StopsAtALineLongerThanTheLimit)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;  // given before the reader stops
        bool tooLong;
        std::size_t linesPassed;  // by skip(), which knows no limit
        LineEnds ends = LineEnds::CrOrCrLf;
    };
    const std::string atLimit(16, 'x');
    const Case cases[] = {
        {atLimit + "\r\n" + atLimit, {atLimit, atLimit}, false, 2},
        {"a\r\n" + atLimit + "y\r\nb\r\n", {"a"}, true, 3},
        {"a\r" + atLimit + "y", {"a"}, true, 2},                         // the last line, without a line end
        {"a\n" + atLimit + "\r\n", {}, true, 1},                         // lone LF ends no line
        // Under the LF rule the CR of a CR LF is no part of the line; a lone CR is.
        {atLimit + "\r\n" + atLimit + "\n", {atLimit, atLimit}, false, 2, LineEnds::LfOrCrLf},
        {"a\n" + atLimit + "\rb\n", {"a"}, true, 2, LineEnds::LfOrCrLf},
        {"a\n" + atLimit + "\r", {"a"}, true, 2, LineEnds::LfOrCrLf},  // the last line keeps its lone CR
        {atLimit + "\r", {}, true, 1, LineEnds::LfOrCrLf},
    };
    for (const auto& c : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
            LineReader r;
            r.setLineLimit(16);
            EXPECT_EQ(linesFrom(std::make_unique<ScriptedSource>(c.bytes, chunk), r, c.ends), c.lines) << c.bytes;
            EXPECT_EQ(r.tooLong(), c.tooLong) << c.bytes << " chunk " << chunk;
            EXPECT_FALSE(r.failed());
            LineReader s;
            s.setLineLimit(16);
            EXPECT_EQ(skipped(std::make_unique<ScriptedSource>(c.bytes, chunk), s, c.ends), c.linesPassed) << c.bytes;
        }
    }
    // A line of many megabytes is held only up to the limit.
    LineReader r;
    r.setLineLimit(1 << 20);
    EXPECT_TRUE(linesFrom(std::make_unique<ScriptedSource>(std::string(5 << 20, 'z'), 1 << 16), r).empty());
    EXPECT_TRUE(r.tooLong());
    EXPECT_LT(r.position(), 1u);
}

TEST(LineReader, TheCountTalliesEachKindOfLineEndAndTheLinesUnderEachReading)
{
    struct Case {
        std::string bytes;
        std::size_t passed;  // lines passed over by skip(): one per line end of any kind
        std::uint64_t crLfs, loneLfs, loneCrs, linesByCr, linesByAll;
        bool mixed;
        std::uint64_t contentEnd;  // past the last byte that is no space and no line end
        // The line ends before contentEnd, by kind, and whether they mix lone LFs with CRs.
        std::uint64_t textCrLfs, textLoneLfs, textLoneCrs;
        bool textMixed;
    } cases[] = {
        {"", 0, 0, 0, 0, 0, 0, false, 0, 0, 0, 0, false},
        {"abc", 1, 0, 0, 0, 1, 1, false, 3, 0, 0, 0, false},
        {"a\nb\nc", 3, 0, 2, 0, 1, 3, false, 5, 0, 2, 0, false},
        {"a\nb\n", 2, 0, 2, 0, 1, 2, false, 3, 0, 1, 0, false},
        {"a\r\nb\r\n", 2, 2, 0, 0, 2, 2, false, 4, 1, 0, 0, false},
        {"a\rb\r", 2, 0, 0, 2, 2, 2, false, 3, 0, 0, 1, false},
        {"a\r\nb\rc", 3, 1, 0, 1, 3, 3, false, 6, 1, 0, 1, false},  // CR LF with lone CRs: one reading
        // Lone LFs with CR LFs or lone CRs: the readings differ.
        {"a\nb\r\nc", 3, 1, 1, 0, 2, 3, true, 6, 1, 1, 0, true},
        {"a\n\r", 2, 0, 1, 1, 1, 2, true, 1, 0, 0, 0, false},  // in the text, none
        {"a\nb\nc\r\nd", 4, 1, 2, 0, 2, 4, true, 8, 1, 2, 0, true},
        {"a\rb\nc\nd\n", 4, 0, 3, 1, 2, 4, true, 7, 0, 2, 1, true},
        {"x\r\r\n\n", 3, 1, 1, 1, 3, 3, true, 1, 0, 0, 0, false},
        // Spaces are no text: line ends and spaces after the last text are the end of the file.
        {"a b  \r\n  \n \r\n  ", 4, 2, 1, 0, 3, 4, true, 3, 0, 0, 0, false},
        {"   ", 1, 0, 0, 0, 1, 1, false, 0, 0, 0, 0, false},
        {"\n \r\nx", 3, 1, 1, 0, 2, 3, true, 5, 1, 1, 0, true},
        {"a\nb \r\n", 2, 1, 1, 0, 1, 2, true, 3, 0, 1, 0, false},
    };
    for (const auto& c : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096}}) {
            SCOPED_TRACE(::testing::PrintToString(c.bytes) + " chunk " + std::to_string(chunk));
            LineReader s;
            EXPECT_EQ(skipped(std::make_unique<ScriptedSource>(c.bytes, chunk), s, LineEnds::Any), c.passed);
            EXPECT_EQ(s.position(), c.bytes.size());
            const LineEndTally t = s.tally();
            EXPECT_EQ(t.crLfs, c.crLfs);
            EXPECT_EQ(t.loneLfs, c.loneLfs);
            EXPECT_EQ(t.loneCrs, c.loneCrs);
            EXPECT_EQ(t.linesByCr, c.linesByCr);
            EXPECT_EQ(t.linesByAll, c.linesByAll);
            EXPECT_EQ(t.mixed(), c.mixed);
            EXPECT_EQ(t.contentEnd, c.contentEnd);
            EXPECT_EQ(t.textCrLfs, c.textCrLfs);
            EXPECT_EQ(t.textLoneLfs, c.textLoneLfs);
            EXPECT_EQ(t.textLoneCrs, c.textLoneCrs);
            EXPECT_EQ(t.textMixed(), c.textMixed);
            EXPECT_EQ(t.textLines(), c.contentEnd == 0 ? 0 : c.textCrLfs + c.textLoneLfs + c.textLoneCrs + 1);
            // Read by either reading, the file gives the lines counted for it.
            LineReader r;
            EXPECT_EQ(linesFrom(std::make_unique<ScriptedSource>(c.bytes, chunk), r, LineEnds::CrOrCrLf).size(), t.linesByCr);
            EXPECT_EQ(linesFrom(std::make_unique<ScriptedSource>(c.bytes, chunk), r, LineEnds::Any).size(), t.linesByAll);
        }
    }
}

// Each line tells the kind of line end it ended at, and where that line end ends (position()),
// when the reads split a CR LF, and whether the lines are given or passed over.
TEST(LineReader, TellsTheKindOfLineEndEachLineEndedAt)
{
    using K = LineEndKind;
    struct Case {
        LineEnds ends;
        std::string bytes;
        std::vector<K> kinds;  // one per line
        std::vector<std::uint64_t> after;  // position() after each line
    } cases[] = {
        {LineEnds::Any, "a\r\nb\nc\rd", {K::CrLf, K::Lf, K::Cr, K::None}, {3, 5, 7, 8}},
        {LineEnds::Any, "\r\r\n\n\r", {K::Cr, K::CrLf, K::Lf, K::Cr}, {1, 3, 4, 5}},
        {LineEnds::CrOrCrLf, "a\nb\r\nc\r", {K::CrLf, K::Cr}, {5, 7}},
        {LineEnds::LfOrCrLf, "a\rb\r\nc\n", {K::CrLf, K::Lf}, {5, 7}},
    };
    for (const Case& c : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096}}) {
            SCOPED_TRACE(::testing::PrintToString(c.bytes) + " chunk " + std::to_string(chunk));
            for (const bool passOver : {false, true}) {
                LineReader r;
                r.open(std::make_unique<ScriptedSource>(c.bytes, chunk));
                r.setLineEnds(c.ends);
                std::vector<K> kinds;
                std::vector<std::uint64_t> after;
                std::string line;
                while (passOver ? r.skip() : r.next(line)) {
                    kinds.push_back(r.lastLineEnd());
                    after.push_back(r.position());
                }
                EXPECT_EQ(kinds, c.kinds);
                EXPECT_EQ(after, c.after);
            }
        }
    }
    EXPECT_EQ(std::string(lineEndBytes(K::CrLf)) + lineEndBytes(K::Lf) + lineEndBytes(K::Cr) + lineEndBytes(K::None),
              "\r\n\n\r");
}
