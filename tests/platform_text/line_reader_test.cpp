#include <gtest/gtest.h>

#include <vector>

#include "platform/text/line_reader.h"
#include "tests/support/temp_dir.h"

using namespace wm::text;

namespace {
std::vector<std::string> linesOf(const std::string& bytes)
{
    wm::testing::TempDir dir;
    wm::testing::writeBytes(dir.file("t.txt"), bytes);
    LineReader r;
    EXPECT_TRUE(r.open(dir.file("t.txt")));
    std::vector<std::string> out;
    std::string line;
    while (r.next(line))
        out.push_back(line);
    EXPECT_EQ(r.position(), bytes.size());
    return out;
}
}  // namespace

TEST(LineReader, EndsLinesAtCrOrCrLfButNotAtALoneLf)
{
    using V = std::vector<std::string>;
    struct Case {
        std::string bytes;
        V lines;
    } cases[] = {
        {"", V{}},
        {"a", V{"a"}},
        {"a\r\nb\r\n", V{"a", "b"}},
        {"a\rb\r", V{"a", "b"}},
        {"a\nb\r\nc", V{"a\nb", "c"}},
        {"\r\n\r\n", V{"", ""}},
        {"a\r\r\nb", V{"a", "", "b"}},
        {"\n", V{"\n"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linesOf(c.bytes), c.lines) << c.bytes;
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
