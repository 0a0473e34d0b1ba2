#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/convert/line_parsers.h"
#include "tests/engine/convert/conv_fixture.h"

using namespace wm;
using wm::testing::ConvRowTuple;
using wm::testing::sjis;

namespace {

// The fields in double quotes, joined by commas.
std::string quoted(const std::vector<std::string>& fields)
{
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i)
        out += (i ? ",\"" : "\"") + fields[i] + "\"";
    return out;
}

struct ParseCase {
    std::string line;  // as the parse gets it: trimmed
    bool good;
    ConvRowTuple row;
};

const ParseCase kCases[] = {
    // The worked examples.
    {quoted({"apple", "aepl", "りんご", "An apple a day."}), true, {"apple", "aepl", 1, "りんご", "An apple a day."}},
    {quoted({"look up", "", "調べる", ""}), true, {"look up", "", 2, "調べる", ""}},
    {quoted({"a", "b", "c", "d", "e"}), true, {"a", "b", 1, "c", "d\",\"e"}},
    {quoted({"cat", "", "猫"}), false, {}},  // six double quotes
    // Edge lines.
    {"cat,猫", false, {}},
    {quoted({" a b ", " p ", " 訳 ", " 例 "}), true, {"a b", "p", 2, " 訳 ", " 例 "}},
    {"\"a\",\"b \"\"q\"\" c\",\"d\"", false, {}},   // eight quotes, two separators
    {quoted({"say \"\"hi\"\"", "", "x", ""}), true, {"say \"\"hi\"\"", "", 2, "x", ""}},
    {quoted({"a\",\"b", "c", "d", "e"}), true, {"a", "b", 1, "c", "d\",\"e"}},  // a field with the separator is cut there
    {"\"a＂，＂b\",\"c\",\"d\",\"e\"", true, {"a", "b", 1, "c", "d\",\"e"}},   // the full-width separator counts
    {"＂a\",\"b\",\"c\",\"d\"", false, {}},                                  // the opening quote is exact
    {"\"", false, {}},          // one character: rejected, no error
    {"x", false, {}},
    {"", false, {}},
    {"\"\"", false, {}},
    {"\",\"a\",\"b\",\"c\",\"d\"", false, {}},   // begins with the separator: no room for a headword
    {"\"\",\"a\",\"b\",\"c\"", true, {"", "a", 1, "b", "c"}},  // an empty headword
    {"\"a\"\"\",\"b\",\"c\",\"", false, {}},      // the third separator ends with the closing quote
    {quoted({"", "", "", ""}), true, {"", "", 1, "", ""}},
    {quoted({std::string(300, 'w'), std::string(70, 'p'), std::string(1100, 'd'), std::string(1100, 'e')}), true,
     {std::string(255, 'w'), std::string(64, 'p'), 1, std::string(1024, 'd'), std::string(1024, 'e')}},
    // No 8-bit quote count or 16-bit length: 300 quotes and 40,000 characters are parsed.
    {quoted({"q", "", std::string(150, '"') + "x" + std::string(142, '"'), std::string(40000, 'e')}), true,
     {"q", "", 1, std::string(150, '"') + "x" + std::string(142, '"'), std::string(1024, 'e')}},
};

}  // namespace

TEST(CSVParse, WorkedExamplesAndEdgeLines)
{
    wm::testing::ExpectParsedRows(ParseCSVLine, kCases);
}

TEST(CSVRun, ConvertsACP932FileEndToEndAndLogsRejectedLinesTrimmed)
{
    wm::testing::FormatRun r(ConvFormat::CSV, sjis("  " + quoted({"apple", "aepl", "りんご", "An apple a day."}) + "  \r\n" +
                                                   "   cat,猫   \r\n" +
                                                   " \r\n" +  // empty after trimming: rejected, the run goes on
                                                   quoted({"look up", "", "調べる", ""})));
    r.run();
    EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
    EXPECT_EQ(r.rows(), (std::vector<ConvRowTuple>{{"apple", "aepl", 1, "りんご", "An apple a day."}, {"look up", "", 2, "調べる", ""}}));
    EXPECT_EQ(r.logBytes(), sjis("cat,猫\r\n\r\n"));
    ASSERT_EQ(r.host.notices.size(), 1u);
    EXPECT_EQ(r.host.notices[0].text, ConversionFinishedMessage(4, 2, true, r.log).text);
    // Its start: the window is not brought to the front after the count, and the preparing
    // texts never show.
    EXPECT_EQ(r.host.countDialogs.size(), 1u);
    const auto steps = r.host.steps();
    EXPECT_NE(std::find(steps.begin(), steps.end(), "close:back"), steps.end());
    EXPECT_EQ(std::find(steps.begin(), steps.end(), "close:front"), steps.end());
}
