/*
 * Tests the one-line text parser in two ways. A table of lines, each with whether it is accepted
 * and the row it should give, goes through the shared fixture. Two full runs over CP932 bytes then
 * check the rows written, the log of rejected lines and the closing notice. In the expected rows
 * the third value is 2 where the headword holds an ASCII space, as in "look up", and 1 otherwise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/convert/line_parsers.h"
#include "tests/engine/convert/conv_fixture.h"

using namespace wm;
using wm::testing::ConvRowTuple;
using wm::testing::sjis;

namespace {

// One parser case: the input line, whether it is accepted, and the row it should give, which is
// left empty for rejected lines.
struct ParseCase {
    std::string line;
    bool good;
    ConvRowTuple row;
};

// 300 characters exceeds the 255-character headword cut, so the expected headword is 255 'h'.
const std::string k300(300, 'h');
// 40,000 characters puts the separator past any 16-bit position.
const std::string k40000(40000, 'h');

// Worked example of the cuts: a 300-character headword keeps 255 characters and an 1100-character
// description keeps 1024.
const ParseCase kCases[] = {
    // The worked examples.
    {"apple /// りんご", true, {"apple", "", 1, "りんご", ""}},
    {"look up /// 調べる、探す", true, {"look up", "", 2, "調べる、探す", ""}},
    {"a /// b /// c", true, {"a", "", 1, "b /// c", ""}},
    {"run /// 走る\\ 逃げる", true, {"run", "", 1, "走る●逃げる", ""}},
    {"path /// C:\\temp", true, {"path", "", 1, "C:\\temp", ""}},
    // Edge lines.
    {"  tea   /// 茶", true, {"tea", "", 1, "茶", ""}},     // the separator begins at the last space before the solidi
    {"end /// ", true, {"end", "", 1, "", ""}},
    {"end ///", false, {}},
    {" /// begins", true, {"", "", 1, "begins", ""}},
    {"cat///猫", false, {}},
    {"", false, {}},
    {"keep ///   spaces  ", true, {"keep", "", 1, "  spaces  ", ""}},
    {"apple　／／／　りんご", true, {"apple", "", 1, "りんご", ""}},  // the full-width separator
    {"mixed ／/／　x", true, {"mixed", "", 1, "x", ""}},
    {"x /// \\\\ b \\x \\　y", true, {"x", "", 1, "\\●b \\x \\　y", ""}},  // only a backslash before an ASCII space
    {"x /// \\ \\ ", true, {"x", "", 1, "●●", ""}},
    {"ソ ソ /// ソ ソ", true, {"ソ ソ", "", 2, "ソ ソ", ""}},
    {k300 + " /// " + std::string(1100, 't'), true, {std::string(255, 'h'), "", 1, std::string(1024, 't'), ""}},
    {k40000 + " /// far", true, {std::string(255, 'h'), "", 1, "far", ""}},  // a separator past character 32763
};

}  // namespace

TEST(OneLineTextParse, WorkedExamplesAndEdgeLines)
{
    wm::testing::ExpectParsedRows(ParseOneLineTextLine, kCases);
}

TEST(OneLineTextRun, ConvertsACP932FileEndToEnd)
{
    // 表, ソ and 能 carry 0x5C as their second byte; the rule is applied to the decoded text.
    wm::testing::FormatRun r(ConvFormat::OneLineText, sjis("表 /// 表\\ ソ能\r\n"
                                                           "ソ ソ /// ソ ソ\r\n"
                                                           "cat///猫\r\n"
                                                           "\r\n"
                                                           "  tea   /// 茶"));
    // Five lines are read; "cat///猫" and the empty line are rejected, which leaves three rows.
    r.run();
    EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
    EXPECT_EQ(r.rows(), (std::vector<ConvRowTuple>{{"表", "", 1, "表●ソ能", ""}, {"ソ ソ", "", 2, "ソ ソ", ""}, {"tea", "", 1, "茶", ""}}));
    EXPECT_EQ(r.logBytes(), sjis("cat///猫\r\n\r\n"));  // an empty line is rejected and logged as one
    ASSERT_EQ(r.host.notices.size(), 1u);
    EXPECT_EQ(r.host.notices[0].text, ConversionFinishedMessage(5, 2, true, r.log).text);
}

// 32,770 rejected lines go past 32,767, the largest 16-bit signed count.
TEST(OneLineTextRun, CountsMoreThan32767RejectedLines)
{
    std::string bytes;
    for (int i = 0; i < 32770; ++i)
        bytes += "no separator\r\n";
    bytes += "ok /// よい\r\n";
    wm::testing::FormatRun r(ConvFormat::OneLineText, sjis(bytes));
    // The notice about many rejected lines is answered with OK, and the run is then expected to
    // finish.
    r.host.answers["変換不可レコードの多数検出"] = {notice::OK};
    r.run();
    EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
    EXPECT_EQ(r.summary.rejected, 32770);
    EXPECT_EQ(r.rows().size(), 1u);
    // 32,771 lines read is the 32,770 rejected lines plus the one good line.
    EXPECT_EQ(r.host.notices.back().text, ConversionFinishedMessage(32771, 32770, true, r.log).text);
    EXPECT_NE(r.host.notices.back().text.find("変換不可レコード数: 32,770件"), std::string::npos);
}
