/*
 * Runs PDIC text conversions through FormatRun on Shift-JIS input, then checks the rows written,
 * the summary's counts and the boxes, titles, count dialogs and percentages the host recorded.
 * Lines are read two at a time, headword then translation, and each pair gives one row. A blank
 * headword line reuses the headword before it, both texts are trimmed at their ends, and headwords
 * are cut to 255 characters. An odd line count is asked about before anything is converted, and a
 * stop flag set from the host's yield callback ends the run between pairs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/convert/conv_fixture.h"

using namespace wm;
using wm::testing::ConvRowTuple;
using wm::testing::FormatRun;
using wm::testing::sjis;

namespace {

// Builds `pairs` headword/translation pairs, "wN" then "d", each line ended by CRLF, so the text
// holds 2 * pairs lines; pairLines(2) gives "w1\r\nd\r\nw2\r\nd\r\n".
std::string pairLines(int pairs)
{
    std::string out;
    for (int i = 1; i <= pairs; ++i)
        out += "w" + std::to_string(i) + "\r\nd\r\n";
    return out;
}

}  // namespace

TEST(PDICTextRun, TheWorkedExampleInPairs)
{
    // The blank third and seventh lines stand where headwords go, so they take "apple" and "look
    // up" again, and " リンゴの木 " loses its blanks; four rows come from eight lines.
    FormatRun r(ConvFormat::PDICText, sjis("apple\r\nりんご\r\n   \r\n リンゴの木 \r\nlook up\r\n調べる\r\n\r\n探す\r\n"));
    r.run();
    EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
    EXPECT_EQ(r.summary.linesRead, 8);
    EXPECT_EQ(r.summary.rejected, 0);
    EXPECT_EQ(r.rows(), (std::vector<ConvRowTuple>{{"apple", "", 1, "りんご", ""},
                                                   {"apple", "", 1, "リンゴの木", ""},
                                                   {"look up", "", 2, "調べる", ""},
                                                   {"look up", "", 2, "探す", ""}}));
    // The run ends with one box, and its title is empty.
    EXPECT_EQ(r.host.titles(), std::vector<std::string>{""});
    EXPECT_EQ(r.host.notices[0].text, "無事変換されました。");
    // Its own count label; the rest as the frame.
    ASSERT_EQ(r.host.countDialogs.size(), 2u);
    EXPECT_EQ(r.host.countDialogs[0].caption, "「ＰＤＩＣテキスト」形式辞書ファイルの確認中．．．");
    EXPECT_EQ(r.host.countDialogs[0].label1, "変換元テキストファイルの内容とレコード数を調べています。");
    EXPECT_EQ(r.host.countDialogs[1].caption, "変換先データベースファイルの作成中．．．");
    // It never opens the log.
    EXPECT_EQ(r.logBytes(), "an earlier run's line\r\n");
}

TEST(PDICTextRun, BlankHeadwordsAndTranslationsAndLongHeadwords)
{
    const std::string longWord(40000, 'w');  // longer than a 16-bit length
    // Lines are "", "first", "  ", "  ", the 40000-character word and "  訳  ", the last with no
    // line end. The first headword is blank with none before it, so the row's headword stays
    // empty, and a blank translation is kept as an empty one.
    FormatRun r(ConvFormat::PDICText, sjis("\r\nfirst\r\n  \r\n  \r\n" + longWord + "\r\n  訳  "));
    r.run();
    EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
    EXPECT_EQ(r.rows(), (std::vector<ConvRowTuple>{{"", "", 1, "first", ""},
                                                   {"", "", 1, "", ""},
                                                   {std::string(255, 'w'), "", 1, "訳", ""}}));
}

TEST(PDICTextRun, AnOddLineCountAsksFirst)
{
    // Seven lines make three full pairs and one left over.
    const std::string seven = sjis("a\r\n1\r\nb\r\n2\r\nc\r\n3\r\nlone\r\n");
    // Cancel: nothing converted, the window stays open.
    FormatRun cancel(ConvFormat::PDICText, seven);
    cancel.host.answers["変換元レコードの行数誤り"] = {notice::Cancel};
    cancel.run();
    EXPECT_EQ(cancel.summary.outcome, ConvOutcome::OddCountDeclined);
    EXPECT_FALSE(wm::testing::exists(cancel.target));  // nothing was made
    EXPECT_EQ(cancel.host.titles(), std::vector<std::string>{"変換元レコードの行数誤り"});
    EXPECT_EQ(cancel.host.notices[0].text, OddLineCountPrompt("ＰＤＩＣテキスト").text);
    EXPECT_EQ(cancel.host.notices[0].beep, notice::QuestionBeep);
    // The last step the host records sets the window's state back to 0.
    EXPECT_EQ(cancel.host.steps().back(), "state:0");
    // OK: every complete pair, then the format error and the one-line cancelled message.
    FormatRun ok(ConvFormat::PDICText, seven);
    ok.host.answers["変換元レコードの行数誤り"] = {notice::OK};
    ok.run();
    // After OK the three full pairs are written, then the lone line is reported as a format error
    // and the run ends as stopped and failed.
    EXPECT_EQ(ok.summary.outcome, ConvOutcome::Stopped);
    EXPECT_TRUE(ok.summary.failed);
    EXPECT_EQ(ok.rows().size(), 3u);
    EXPECT_EQ(ok.host.titles(), (std::vector<std::string>{"変換元レコードの行数誤り", "変換元のファイルの誤り", "変換処理未完了"}));
    EXPECT_EQ(ok.host.notices[1].text, PDICFormatErrorMessage().text);
    EXPECT_EQ(ok.host.notices[2].text, "変換処理は完了を待たずにキャンセルされました。");
    EXPECT_EQ(ok.logBytes(), "an earlier run's line\r\n");
    // One line only.
    FormatRun one(ConvFormat::PDICText, "lone");
    one.host.answers["変換元レコードの行数誤り"] = {notice::OK};
    one.run();
    EXPECT_TRUE(one.rows().empty());
    EXPECT_EQ(one.host.titles(), (std::vector<std::string>{"変換元レコードの行数誤り", "変換元のファイルの誤り", "変換処理未完了"}));
}

TEST(PDICTextRun, AStopComesBetweenTwoPairs)
{
    FormatRun r(ConvFormat::PDICText, pairLines(10));
    r.host.onYield = [](int n) {
        // Counting twenty lines yields twenty times, then each pair yields once, so the 23rd yield
        // belongs to the third pair. That pair is still written, and the stop is seen before the
        // fourth: 3 rows, 6 lines read.
        if (n == 20 + 3)  // twenty yields while counting, then the third pair
            ConvStopFlag = 1;
    };
    r.run();
    EXPECT_EQ(r.summary.outcome, ConvOutcome::Stopped);
    EXPECT_EQ(r.summary.linesRead, 6);
    EXPECT_EQ(r.rows().size(), 3u);
    EXPECT_EQ(r.host.titles(), std::vector<std::string>{"変換処理未完了"});
    EXPECT_EQ(r.host.notices[0].text, "変換処理は完了を待たずにキャンセルされました。");
}

TEST(PDICTextRun, ThePercentageOncePerPairWithTheSecondLinesNumber)
{
    // 300 lines: a step of 3, tested at lines 2, 4, 6, ...: shown at 6, 12, ... 300.
    FormatRun r(ConvFormat::PDICText, pairLines(150));
    r.run();
    const std::vector<std::string> p = r.host.percents();
    // Fifty percentages from 6 / 300 up to 300 / 300, plus two more, the last of them the reset to
    // "0%".
    ASSERT_EQ(p.size(), 50u + 2u);
    EXPECT_EQ(p[0], "2%");     // 6 / 300
    EXPECT_EQ(p[49], "100%");  // 300 / 300
    EXPECT_EQ(p[51], "0%");
    // One progress call per line read, plus one more.
    EXPECT_EQ(r.host.progressCalls, 300 + 1);
}
