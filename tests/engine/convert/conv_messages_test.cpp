/*
 * Checks that the conversion engine's user-facing output is exact, character for character. The
 * tests cover grouped record counts, the text, title, style and beep of every notice builder, the
 * progress-dialog captions and labels, and the per-format name and description tables. They also
 * check how MakeConvRow trims and cuts the fields of an entry into a database row. Each test calls
 * free functions and compares the result with literal expected values, so no state carries from
 * one test to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/convert/conv_entry.h"
#include "engine/convert/conv_format.h"
#include "engine/convert/conv_messages.h"

using namespace wm;

namespace {

// Compares all four fields of a Notice. Style and beep failures also print the title, so a failing
// call among many in one test can be told apart.
void expectNotice(const Notice& n, const std::string& text, const std::string& title, int style, int beep)
{
    EXPECT_EQ(n.text, text);
    EXPECT_EQ(n.title, title);
    EXPECT_EQ(n.style, style) << title;
    EXPECT_EQ(n.beep, beep) << title;
}

}  // namespace

TEST(ConvMessages, CountsAreGroupedByThousands)
{
    // The cases sit on group boundaries: 999 stays bare, 1000 gains its first comma, the minus
    // sign stays outside the groups (-1234 gives "-1,234"), and 10000000000 is beyond the 32-bit
    // range, so it needs the 64-bit argument.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {101, "101"}, {1234567, "1,234,567"},
        {3276800, "3,276,800"}, {-1234, "-1,234"}, {10000000000LL, "10,000,000,000"},
    };
    // The input count is streamed into any failure, naming the case that broke.
    for (const auto& [n, text] : cases)
        EXPECT_EQ(FormatConvCount(n), text) << n;
}

// Whole-text comparisons fix every \r\n pair and every full-width character, so any wording or
// spacing change in a builder must be mirrored here.
TEST(ConvMessages, TheRunsMessagesWordForWord)
{
    expectNotice(NoSourceDataMessage("/d/空.txt"),
                 "変換元のファイル「/d/空.txt」にはデータが存在しません！\r\n\r\nファイルの内容を確認後、もう一度処理をおこなってください。",
                 "変換元ファイルにデータなし", notice::Exclamation, notice::NoBeep);
    expectNotice(CountCancelledMessage(), "レコード件数確認はキャンセルされました。", "", notice::OKOnly, notice::NoBeep);
    // The style is a button set plus an icon, combined by adding the two notice constants. The
    // format name passed in reappears inside the question line.
    expectNotice(BadRecordsPrompt("英辞郎／和英辞郎"),
                 "正しく変換されないレコードが現時点で１００件を超えました。\r\n\r\n"
                 "変換を開始した直後にこのメッセージが現れた場合、指定した変換元辞書のファイル形式と\r\n"
                 "実際に選択したファイルの形式が異なっている可能性があります。\r\n\r\n"
                 "変換元のファイルは間違いなく「英辞郎／和英辞郎」形式の辞書ですか？\r\n\r\n"
                 "[OKボタン]をクリックするとこのまま処理を続けます。",
                 "変換不可レコードの多数検出", notice::OKCancel + notice::Exclamation, notice::QuestionBeep);
    // Two blanks after the colon for a number that is not negative, one before a minus sign.
    expectNotice(ConversionErrorMessage({62, "Wordmoor", "ファイルの終わりを超えて入力しようとしました。"}),
                 "変換元のファイルを確認してください。\r\n\r\nエラー番号:  62\r\nエラーソース: Wordmoor\r\n"
                 "エラー内容: ファイルの終わりを超えて入力しようとしました。",
                 "変換処理エラー", notice::Critical, notice::NoBeep);
    // Only a substring is checked here, to show that a negative error number gets a single blank
    // after the colon rather than two.
    EXPECT_NE(ConversionErrorMessage({-2147467259, "Wordmoor Database", "x"}).text.find("エラー番号: -2147467259\r\n"),
              std::string::npos);
    // A failed write names the file written instead of the source.
    expectNotice(ConversionWriteErrorMessage(false, "/d/t.mdb", {-2147217887, "Wordmoor Database", "full (No space left on device)"}),
                 "変換先のWordmoor辞書ファイル「/d/t.mdb」に書き込めませんでした。\r\n\r\nエラー番号: -2147217887\r\n"
                 "エラーソース: Wordmoor Database\r\nエラー内容: full (No space left on device)",
                 "変換処理エラー", notice::Critical, notice::NoBeep);
    // With the first flag true, the message names the rejected-record log instead of the
    // destination database. The non-negative 61 keeps the two-blank spacing.
    expectNotice(ConversionWriteErrorMessage(true, "/app/ConvErr.log", {61, "Wordmoor", "no room"}),
                 "変換不可レコードの保存ファイル「/app/ConvErr.log」に書き込めませんでした。\r\n\r\nエラー番号:  61\r\n"
                 "エラーソース: Wordmoor\r\nエラー内容: no room",
                 "変換処理エラー", notice::Critical, notice::NoBeep);
    // With the flag false, the count and the log path are dropped and only the cancellation
    // sentence remains. With it true, as on the next call, the count 101 and the path are
    // appended.
    expectNotice(ConversionCancelledMessage(false, 0, "/app/ConvErr.log"), "変換処理は完了を待たずにキャンセルされました。",
                 "変換処理未完了", notice::Information, notice::NoBeep);
    expectNotice(ConversionCancelledMessage(true, 101, "/app/ConvErr.log"),
                 "変換処理は完了を待たずにキャンセルされました。\r\n\r\n処理中に変換できないレコードが101件ありました。\r\n\r\n"
                 "変換不可レコードは、/app/ConvErr.log へ保存されました。",
                 "変換処理未完了", notice::Information, notice::NoBeep);
    // 3276800 is grouped as 3,276,800. With zero rejects and the flag false, no log line is added
    // and the final count equals the source count.
    expectNotice(ConversionFinishedMessage(3276800, 0, false, "/app/ConvErr.log"),
                 "変換元レコード数: 3,276,800件\r\n\r\n変換不可レコード数: 0件\r\n\r\n最終変換レコード数: 3,276,800件",
                 "変換処理終了", notice::Information, notice::NoBeep);
    // The final count is the source count minus the rejects: 1500 - 2 = 1498, shown as 1,498. The
    // true flag appends the log path after a triple line break.
    expectNotice(ConversionFinishedMessage(1500, 2, true, "/app/ConvErr.log"),
                 "変換元レコード数: 1,500件\r\n\r\n変換不可レコード数: 2件\r\n\r\n最終変換レコード数: 1,498件\r\n\r\n\r\n"
                 "変換不可レコードは、/app/ConvErr.log へ保存されました。",
                 "変換処理終了", notice::Information, notice::NoBeep);
    expectNotice(CountFailedMessage("ＣＳＶ（カンマ区切り）"),
                 "レコード変換中にエラーが発生しました。処理を中断します\r\n\r\n"
                 "変換元のファイルは間違いなく「ＣＳＶ（カンマ区切り）」形式の辞書ですか？\r\n\r\n"
                 "変換元のファイルならびに変換ファイルのデータ形式を確認してください。",
                 "データ変換異常終了", notice::Critical, notice::QuestionBeep);
}

TEST(ConvMessages, ThePDICTextMessagesWordForWord)
{
    // The format name is embedded in the question, and the notice pairs OKCancel with Exclamation
    // and QuestionBeep, like the bad-records prompt.
    expectNotice(OddLineCountPrompt("ＰＤＩＣテキスト"),
                 "変換元のレコード行数が奇数です。\r\n"
                 "このデータ形式は奇数行が見出し語、偶数数行が訳語の２行一組の形式から成るテキストファイルです。\r\n\r\n"
                 "変換元のファイルは間違いなく「ＰＤＩＣテキスト」形式の辞書ですか？\r\n\r\n"
                 "このまま継続しますと最後のレコードは処理されず、データ形式誤りのエラーメッセージが表示されます。\r\n\r\n"
                 "[OKボタン]をクリックするとこのまま処理を続けます。",
                 "変換元レコードの行数誤り", notice::OKCancel + notice::Exclamation, notice::QuestionBeep);
    expectNotice(PDICFormatErrorMessage(),
                 "変換元のファイルがＰＤＩＣテキスト形式とは異なるか\r\nまたはバイナリ形式のファイルである可能性があります。\r\n"
                 "変換元のファイルが「テキスト」形式であることを\r\n再度確認してからもう一度処理を行ってください。",
                 "変換元のファイルの誤り", notice::Exclamation, notice::NoBeep);
    expectNotice(PDICFinishedMessage(), "無事変換されました。", "", notice::OKOnly, notice::NoBeep);
}

TEST(ConvMessages, TheWindowsTexts)
{
    expectNotice(ConversionStartPrompt("MS Glossary"),
                 "変換元の ｢MS Glossary｣ 形式のテキストファイルを\r\nWordmoorで使用するためのデータ形式に変換します。\r\n\r\n"
                 "データ形式、ファイル名等に誤りのないことを再度確認してください。\r\n\r\nデータ変換処理を開始してよろしいですか？",
                 "変換内容の確認", notice::YesNo + notice::Exclamation, notice::QuestionBeep);
    expectNotice(ConversionCloseRefusedMessage(),
                 "[×]ボタンをクリックして処理をキャンセルできません！\r\n\r\n[キャンセル]ボタンをクリックしてキャンセルしてください。",
                 "[×]ボタン使用不可", notice::Exclamation, notice::NoBeep);
    // Called with only a format name, the builder uses its default first label. The caption wraps
    // the name in corner brackets.
    const CountDialogTexts counting = CountingDialogTexts("英辞郎／和英辞郎");
    EXPECT_EQ(counting.caption, "「英辞郎／和英辞郎」形式辞書ファイルの確認中．．．");
    EXPECT_EQ(counting.label1, "変換元テキストファイルのレコード数を調べています。");
    EXPECT_EQ(counting.label2, "数分かかることがあります。しばらくお待ち下さい．．．");
    const ConvFormatRules& pdic = ConvFormatRulesOf(ConvFormat::PDICText);
    // Passing the PDIC rules' countingLabel1 replaces label1, so that format's dialog also
    // mentions checking the file contents.
    EXPECT_EQ(CountingDialogTexts(ConvFormatName(ConvFormat::PDICText), pdic.countingLabel1).label1,
              "変換元テキストファイルの内容とレコード数を調べています。");
    const CountDialogTexts preparing = PreparingDialogTexts();
    EXPECT_EQ(preparing.caption, "変換先データベースファイルの作成中．．．");
    EXPECT_EQ(preparing.label1, "テキストファイルの確認は無事終了しました。");
    EXPECT_EQ(preparing.label2, "変換先データベースファイルを準備しています．．．");
    // Expected names and descriptions, listed in format-table order.
    const std::pair<const char*, const char*> formats[] = {
        {"英辞郎／和英辞郎", "見出し語と他の項目が主にコロンで区切られたデータです。"},
        {"１行テキスト", "見出し語と他の項目が「///」で区切られたデータです。"},
        {"ＰＤＩＣテキスト", "見出し語と他の項目が改行コードで区切られたデータです。"},
        {"ＣＳＶ（カンマ区切り）", "各データ項目がカンマで区切られたデータです。"},
        {"MS Glossary", "ＭＳ社製品中に含まれる文字列を集めた対訳データです。"},
    };
    // The name and description tables are checked index by index, so reordering a format there
    // changes which name and description it gets.
    for (int i = 0; i < kConvFormatCount; ++i) {
        EXPECT_STREQ(kConvFormatNames[i], formats[i].first);
        EXPECT_STREQ(kConvFormatDescs[i], formats[i].second);
    }
}

TEST(ConvRow, TrimsAndCutsByCharactersAndTestsThePhraseBeforeTheCut)
{
    // 255 copies of one multibyte character. It survives the cut whole only if the limit counts
    // characters, not bytes.
    std::string longWord;
    for (int i = 0; i < 255; ++i)
        longWord += "語";
    // Each case pairs an input entry with the expected row. From the checks below, the row's
    // initializer order is word, pronunciation, wordPhrase, description and example. wordPhrase is
    // 2 when the trimmed headword holds an ASCII space and 1 otherwise.
    struct Case {
        ConvEntry entry;
        ConvRow row;
    } cases[] = {
        {{"  apple ", " ǽpl ", " りんご ", " ex "}, {"apple", "ǽpl", 1, " りんご ", " ex "}},
        {{"look up", "", "", ""}, {"look up", "", 2, "", ""}},
        {{"　辞書　", "　じしょ　", "", ""}, {"辞書", "じしょ", 1, "", ""}},   // ideographic spaces go too
        {{"辞　書", "", "", ""}, {"辞　書", "", 1, "", ""}},                   // ...but only at the ends; no phrase
        {{longWord + " tail", "", "", ""}, {longWord, "", 2, "", ""}},         // the space beyond 255 still counts
        {{"", std::string(70, 'p'), std::string(1030, 'd'), std::string(1024, 'e') + "語"},
         {"", std::string(64, 'p'), 1, std::string(1024, 'd'), std::string(1024, 'e')}},
        {{"x", "", std::string(1023, 'd') + "訳語", ""}, {"x", "", 1, std::string(1023, 'd') + "訳", ""}},
    };
    // A fresh row each time keeps fields from one case leaking into the next. The cases show that
    // headword and pronunciation are trimmed, while description and example keep their spaces.
    // Pronunciation is cut to 64 characters, and description and example to 1024 characters: 1023
    // 'd' plus "訳語" keeps only "訳".
    for (const auto& c : cases) {
        ConvRow row;
        MakeConvRow(c.entry, row);
        // A short prefix of the headword labels a failure without printing the 255-character word
        // in full.
        EXPECT_EQ(row.word, c.row.word) << c.entry.headword.substr(0, 20);
        EXPECT_EQ(row.pronunciation, c.row.pronunciation);
        EXPECT_EQ(row.wordPhrase, c.row.wordPhrase) << c.entry.headword.substr(0, 20);
        EXPECT_EQ(row.description, c.row.description);
        EXPECT_EQ(row.example, c.row.example);
    }
}
