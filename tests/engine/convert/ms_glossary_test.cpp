#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/convert/line_parsers.h"
#include "tests/engine/convert/conv_fixture.h"

using namespace wm;
using wm::testing::ConvRowTuple;
using wm::testing::sjis;

namespace {

std::string labels(const std::string& category, const std::string& os = "N/A", const std::string& app = "N/A")
{
    return "【String Category】" + category + "\r\n【OS】" + os + "\r\n【Application】" + app;
}

struct ParseCase {
    std::string line;  // as the parse gets it: trimmed
    bool good;
    ConvRowTuple row;
};

const std::string k300(300, 'w');
const std::string k3000(3000, 't');
const std::string kSpaceAt256 = std::string(255, 'a') + " b";

const ParseCase kCases[] = {
    // The worked examples.
    {"apple,x,りんご,y,txt,SysA,AppB", true, {"apple", "", 1, "りんご", labels("Text", "SysA", "AppB")}},
    {"\"Save, As\",x,\"名前を付けて保存\",y,but,SysA,AppB,extra", true,
     {"Save, As", "", 2, "名前を付けて保存", labels("Button", "SysA", "AppB")}},
    {"Cancel,x,キャンセル,y, tol", true, {"Cancel", "", 1, "キャンセル", labels("Tool Tip")}},
    {"Cancel,x,キャンセル,y, tol,SysA", true, {"Cancel", "", 1, "キャンセル", labels("Unknown", "SysA")}},
    {"a,b,,d,TXT", true, {"a", "", 1, "", labels("Text")}},
    {"a,b,c,d,", true, {"a", "", 1, "c", labels("Unknown")}},
    {"Cancel,x,キャンセル", false, {}},
    {",x,y,z,TXT", false, {}},
    {"\"\",x,y,z,TXT", false, {}},
    {"\"abc,x,y,z,TXT", false, {}},
    {k300 + ",x,y,z,TXT", true, {std::string(255, 'w'), "", 1, "y", "【見出し語続き】" + std::string(45, 'w') + "\r\n" + labels("Text")}},
    {"w,x," + k3000 + ",z,TXT", true, {"w", "", 1, std::string(1024, 't'), "【訳語続き】" + std::string(1018, 't')}},
    {k300 + ",x," + k3000 + ",z,TXT", true,
     {std::string(255, 'w'), "", 1, std::string(1024, 't'),
      "【見出し語続き】" + std::string(45, 'w') + "\r\n【訳語続き】" + std::string(1024 - 8 - 45 - 2 - 6, 't')}},
    // The headword is cut to 255 characters before it is trimmed and tested for a space.
    {kSpaceAt256 + ",x,y,z,TXT", true, {std::string(255, 'a'), "", 1, "y", "【見出し語続き】 b\r\n" + labels("Text")}},
    // Commas and quote-comma pairs are exact: a full-width comma is text.
    {"yes,x,はい，いいえ,y,TXT", true, {"yes", "", 1, "はい，いいえ", labels("Text")}},
    {"\"a＂，b\",x,y,z,MNU", true, {"a＂，b", "", 1, "y", labels("Menu Item")}},
    // Quotes in fields 5 to 7 stay.
    {"a,b,c,d,\"TXT\",\"Sys\",App", true, {"a", "", 1, "c", labels("Unknown", "\"Sys\"", "App")}},
    // Lines that stopped the run before are rejected now.
    {"", false, {}},
    {"\"a,b,c\",x,", false, {}},          // nothing left for field 3
    {"\"a,b,c,d\",x,y", false, {}},       // field 3 without an end
    // No 8-bit comma count and no 16-bit positions.
    {"a,b,c,d,TXT,OS,APP" + std::string(300, ','), true, {"a", "", 1, "c", labels("Text", "OS", "APP")}},
    {std::string(40000, 'k') + ",x,y,z,TXT", true,
     {std::string(255, 'k'), "", 1, "y", std::string("【見出し語続き】" + std::string(40000, 'k')).substr(0, 1024 + 8 * 2)}},
};

}  // namespace

TEST(MSGlossaryParse, WorkedExamplesAndEdgeLines)
{
    wm::testing::ExpectParsedRows(ParseMSGlossaryLine, kCases);
}

TEST(MSGlossaryParse, StringCategoryNames)
{
    const std::pair<std::string, std::string> cases[] = {
        {"txt", "Text"}, {"TXT", "Text"}, {"UNK", "Unknown"}, {"", "Unknown"}, {"tol", "Tool Tip"}, {" TOL", "Unknown"},
        {"TXT ", "Unknown"}, {"ｔｘｔ", "Unknown"}, {"kwd", "KeyWord"}, {"APD", "AppData"}, {"cid", "ComponentId"},
        {"doc", "Documentation"}, {"Vst", "VB Script Text"}, {"IFV", "INI File Value"}, {"xyz", "Unknown"},
    };
    for (const auto& [code, name] : cases) {
        std::string c = code;
        EXPECT_EQ(GetStringCategoryName(c), name) << code;
    }
    std::string code = "mnu";
    GetStringCategoryName(code);
    EXPECT_EQ(code, "MNU");  // the caller's code is upper-cased
}

TEST(MSGlossaryRun, SkipsTwoHeaderLinesAndCountsEntryLines)
{
    wm::testing::FormatRun r(ConvFormat::MSGlossary,
                             sjis("apple,x,りんご,y,txt\r\n"      // a header shaped like an entry is never written
                                  "header two\r\n"
                                  "  Cancel,x,キャンセル,y, tol  \r\n"
                                  "  bad line  \r\n"
                                  "   \r\n"                        // empty after trimming: rejected, the run goes on
                                  "yes,x,はい，いいえ,y,TXT"),
                             "glossary.csv");
    r.run();
    EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
    EXPECT_EQ(r.summary.linesRead, 4);
    EXPECT_EQ(r.rows(), (std::vector<ConvRowTuple>{{"Cancel", "", 1, "キャンセル", labels("Tool Tip")},
                                                   {"yes", "", 1, "はい，いいえ", labels("Text")}}));
    EXPECT_EQ(r.logBytes(), "bad line\r\n\r\n");
    ASSERT_EQ(r.host.notices.size(), 1u);
    EXPECT_EQ(r.host.notices[0].text, ConversionFinishedMessage(4, 2, true, r.log).text);
    EXPECT_NE(std::find(r.host.events.begin(), r.host.events.end(), "max:6"), r.host.events.end());
}

TEST(MSGlossaryRun, FilesOfOneTwoAndThreeLines)
{
    // One line: the second header line cannot be read.
    wm::testing::FormatRun one(ConvFormat::MSGlossary, "header\r\n", "g.csv");
    one.run();
    EXPECT_EQ(one.summary.outcome, ConvOutcome::Stopped);
    EXPECT_EQ(one.host.titles(), (std::vector<std::string>{"変換処理エラー", "変換処理未完了"}));
    EXPECT_NE(one.host.notices[0].text.find("エラー番号:  62\r\n"), std::string::npos);
    EXPECT_EQ(one.logBytes(), "");
    // Two lines: no row, 0 read, 0 rejected, 0 written.
    wm::testing::FormatRun two(ConvFormat::MSGlossary, "h1\r\nh2\r\n", "g.csv");
    two.run();
    EXPECT_EQ(two.summary.outcome, ConvOutcome::Finished);
    EXPECT_EQ(two.host.notices[0].text, ConversionFinishedMessage(0, 0, false, two.log).text);
    // Three lines, the third valid: one row; the bar's maximum is 3 and its last value 1.
    wm::testing::FormatRun three(ConvFormat::MSGlossary, "h1\r\nh2\r\na,b,c,d,TXT", "g.csv");
    std::int64_t lastBeforeEnd = -1;
    three.host.onYield = [&](int) { lastBeforeEnd = three.host.lastProgress; };
    three.run();
    EXPECT_EQ(three.rows().size(), 1u);
    EXPECT_EQ(three.host.notices[0].text, ConversionFinishedMessage(1, 0, false, three.log).text);
    EXPECT_NE(std::find(three.host.events.begin(), three.host.events.end(), "max:3"), three.host.events.end());
    EXPECT_EQ(lastBeforeEnd, 1);
}
