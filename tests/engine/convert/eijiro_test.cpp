#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/convert/conv_run.h"
#include "engine/convert/line_parsers.h"
#include "tests/engine/convert/conv_fixture.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::ConvRowTuple;

namespace {

struct ParseCase {
    std::string line;
    bool good;
    ConvRowTuple row;  // Word, Pronunciation, WordPhrase, Description, Example
};

const std::string k1100(1100, 'd');

const ParseCase kCases[] = {
    // The worked examples.
    {"■apple : りんご", true, {"apple", "", 1, "りんご", ""}},
    {"■take off {句動} : 離陸する / 【用例】 The plane took off.", true,
     {"take off", "", 2, "{句動} : 離陸する", "The plane took off."}},
    {"■apple : 【発音】アップル、りんご / 【用例】 an apple a day", true, {"apple", "アップル", 1, "りんご", "an apple a day"}},
    {"■cat : 【発音！】キャット、ねこ", true, {"cat", "キャット", 1, "ねこ", ""}},
    {"■dog : 【発音】ドッグ", true, {"dog", "ドッグ", 1, "", ""}},
    {"■a : b {c}", true, {"a : b", "", 2, "{c}", ""}},
    {"■ : 空", true, {"", "", 1, "空", ""}},
    {"dog : いぬ", false, {}},
    {"■dog:いぬ", false, {}},
    // The pronunciation mark where the description does not begin with it: the text before
    // the mark is kept, the pronunciation ends at the first "、" or example mark.
    {"■take off {句動} : 【発音】テイクオフ、離陸する / 【用例】 It took off.", true,
     {"take off", "テイクオフ", 2, "{句動} : 離陸する", "It took off."}},
    {"■a : 訳、【発音】エー、続き", true, {"a", "エー", 1, "訳、続き", ""}},
    {"■dog : 【発音】ドッグ / 【用例】 a dog、いぬ", true, {"dog", "ドッグ", 1, "", "a dog、いぬ"}},
    {"■dog : いぬ【発音】ドッグ / 【用例】 a dog", true, {"dog", "ドッグ", 1, "いぬ", "a dog"}},
    {"■x : 【発音】エックス、訳【発音！】", true, {"x", "エックス", 1, "訳【発音】", ""}},
    {"■p : 【発音】" + std::string(70, 'p') + "、訳", true, {"p", std::string(64, 'p'), 1, "訳", ""}},
    // The example mark.
    {"■a : b / 【用例】 c / 【用例】 d", true, {"a", "", 1, "b", "c / 【用例】 d"}},
    {"■a : b / 【用例】xyz", true, {"a", "", 1, "b", "yz"}},           // the character after "】" is skipped
    {"■a : b / 【用例：その他】 xyz", true, {"a", "", 1, "b", "xyz"}},  // the label runs to its "】"
    {"■a : b / 【用例】", true, {"a", "", 1, "b", ""}},
    {"■a : b / 【用例 xyz", true, {"a", "", 1, "b / 【用例 xyz", ""}},  // no "】": no split
    {"■a : " + k1100 + " / 【用例】 e", true, {"a", "", 1, std::string(1024, 'd'), "e"}},
    // Markers found by text comparison; "■" and "【発音！】" exactly.
    {"■cat　：　ねこ", true, {"cat", "", 1, "ねこ", ""}},
    {"■a　｛名｝ : b", true, {"a", "", 1, "｛名｝ : b", ""}},
    {"■a : 【発音】エー､訳", true, {"a", "エー", 1, "訳", ""}},
    {"■a : b　／　【用例】 c", true, {"a", "", 1, "b", "c"}},
    {"■a : 【発音!】エー、訳", true, {"a", "", 1, "【発音!】エー、訳", ""}},
    {"□a : b", false, {}},
    // Headwords are trimmed of spaces and ideographic spaces; only the ASCII space makes a phrase.
    {"■　apple　  : りんご", true, {"apple", "", 1, "りんご", ""}},
    {"■辞　書 : じしょ", true, {"辞　書", "", 1, "じしょ", ""}},
    {"", false, {}},
    {"■", false, {}},
    {"■ : ", true, {"", "", 1, "", ""}},
};

}  // namespace

TEST(EijiroParse, WorkedExamplesAndEdgeLines)
{
    wm::testing::ExpectParsedRows(ParseEijiroLine, kCases, 80);
}

TEST(EijiroRun, ConvertsACP932FileEndToEnd)
{
    wm::testing::TempDir dir;
    const std::string source = dir.file("eijiro.txt");
    const std::string target = dir.file("eijiro.mdb");
    const std::string log = dir.file("ConvErr.log");
    // The nine worked examples, with each of the line ends and an undecodable byte.
    const std::string bytes = wm::testing::sjis("■apple : りんご\r\n"
                                                "■take off {句動} : 離陸する / 【用例】 The plane took off.\r"
                                                "■apple : 【発音】アップル、りんご / 【用例】 an apple a day\r\n"
                                                "■cat : 【発音！】キャット、ねこ\r\n"
                                                "■dog : 【発音】ドッグ\r\n"
                                                "dog : いぬ\r\n"
                                                "■a : b {c}\r\n"
                                                "■ : 空\r\n") +
                              "\x81\xA1\x64og:\x82\xA2\x82\xCA\r\n" +          // ■dog:いぬ, rejected
                              wm::testing::sjis("■lf : 改\n行") + "\x85\x40";  // a lone LF and a byte pair CP932 lacks
    wm::testing::writeBytes(source, bytes);
    wm::testing::ConvTestHost host;
    host.useCheckConvFiles = true;
    host.sourceBox = source;
    host.targetBox = target;
    // The lone CR is of the class of the CR LFs, which ends the entries: it ends a line. The
    // lone LF is followed by text that is no entry: it stays in its line, without a question.
    ConversionOptions options;
    options.logPath = log;
    const ConvSummary s = RunConversion(ConvFormatRulesOf(ConvFormat::Eijiro), host, options);
    EXPECT_EQ(s.outcome, ConvOutcome::Finished);
    EXPECT_EQ(wm::testing::rowsOf(target),
              (std::vector<ConvRowTuple>{
                  {"apple", "", 1, "りんご", ""},
                  {"take off", "", 2, "{句動} : 離陸する", "The plane took off."},
                  {"apple", "アップル", 1, "りんご", "an apple a day"},
                  {"cat", "キャット", 1, "ねこ", ""},
                  {"dog", "ドッグ", 1, "", ""},
                  {"a : b", "", 2, "{c}", ""},
                  {"", "", 1, "空", ""},
                  {"lf", "", 1, "改\n行?", ""},
              }));
    EXPECT_EQ(wm::testing::readBytes(log), wm::testing::sjis("dog : いぬ\r\n") + "\x81\xA1\x64og:\x82\xA2\x82\xCA\r\n");
    EXPECT_EQ(s.lineEnds.main, ConvLineEndClass::Cr);
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].title, "変換処理終了");
    EXPECT_EQ(host.notices[0].text, "変換元レコード数: 10件\r\n\r\n変換不可レコード数: 2件\r\n\r\n最終変換レコード数: 8件\r\n\r\n\r\n"
                                    "変換不可レコードは、" + log + " へ保存されました。");
    EXPECT_TRUE(wm::testing::hasWordIndex(target));
}
