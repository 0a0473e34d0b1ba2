// The boxes of the path rules, word for word, for the three callers.
#include <gtest/gtest.h>

#include "engine/paths/path_rules.h"
#include "tests/engine/paths/scripted_prompt.h"

using namespace wm;
using namespace wm::paths;

namespace {

// Short aliases for the box styles and beeps, so that each expected Notice fits on a line or two.
constexpr int kExcl = notice::Exclamation, kQuest = notice::Question, kInfo = notice::Information;
// Information boxes are paired with the asterisk beep, not with an information beep.
constexpr int kBeepExcl = notice::ExclamationBeep, kBeepQuest = notice::QuestionBeep, kBeepInfo = notice::AsteriskBeep;

// One expected box for a caller and a path rule.
struct TextCase {
    PathCaller caller;
    // Rule numbers run from 1 to 7, as the group comments in the cases list them.
    int rule;
    Notice expected;
};

}  // namespace

// There are 21 cases, three callers for each of seven rules. A Notice is built as text, title,
// style, beep. The Target caller does not always share the others' sounds or styles: for rule 4 it
// keeps the exclamation style but has the question beep, for rule 6 it uses the information style
// with the asterisk beep, and for rule 7 it has the question beep. The Backup text for rule 7
// spells OK in full-width letters, unlike the others.
TEST(PathRuleTexts, EveryRuleOfEveryCallerWordForWord)
{
    const TextCase cases[] = {
        // Rule 1: empty path.
        {PathCaller::New, 1,
         {"ファイルパスならびにファイル名が指定されていません！\r\n\r\nダイアログボックスを表示し、ファイルを指定してください。",
          "新規辞書データベースファイル名なし", kExcl, kBeepExcl}},
        {PathCaller::Backup, 1,
         {"ファイルパスならびにファイル名が指定されていません！\r\n\r\nダイアログボックスを表示し、ファイルを指定してください。",
          "バックアップ用データベースファイル名なし", kExcl, kBeepExcl}},
        {PathCaller::Target, 1,
         {"変換先のWordmoor辞書ファイル名がありません！\r\n\r\nダイアログボックスを表示し、ファイルを指定してください。",
          "辞書データベースファイル名なし", kExcl, kBeepExcl}},
        // Rule 2: no period.
        {PathCaller::New, 2,
         {"新規Wordmoor辞書ファイル名とその拡張子を分けるピリオドが\r\n"
          "新規ファイル名の中にありません！ファイル名と拡張子を正しく指定してください。",
          "拡張子(またはピリオド)なし", kExcl, kBeepExcl}},
        {PathCaller::Backup, 2,
         {"バックアップファイル名とその拡張子を分けるピリオドが\r\n"
          "新規ファイル名の中にありません！ファイル名と拡張子を正しく指定してください。",
          "拡張子(またはピリオド)なし", kExcl, kBeepExcl}},
        {PathCaller::Target, 2,
         {"変換先のWordmoor辞書ファイル名とその拡張子を分けるピリオドが\r\n"
          "変換先ファイル中にありません！ファイル名を正しく指定してください。",
          "ピリオドなし", kExcl, kBeepExcl}},
        // Rule 3: no separator.
        {PathCaller::New, 3,
         {"新規のWordmoor辞書ファイル作成されるパスにはドライブ名とフォルダとを分ける\r\n\r\n"
          "円マーク(\\)がこのファイルパス中ありません！ファイルパスを正しく指定してください。",
          "パスが不正(円マークなし)", kExcl, kBeepExcl}},
        {PathCaller::Backup, 3,
         {"バックアップファイルが保存されるドライブまたはフォルダとを分ける\r\n\r\n"
          "円マーク(\\)がこのファイルパス中ありません！ファイルパスを正しく指定してください。",
          "パスが不正(円マークなし)", kExcl, kBeepExcl}},
        {PathCaller::Target, 3,
         {"変換先のWordmoor辞書ファイルの存在するドライブまたはフォルダとを分ける\r\n\r\n"
          "円マーク(\\)がこのファイルパス中ありません！ファイルパスを正しく指定してください。",
          "円マークなし", kExcl, kBeepExcl}},
        // Rule 4: no drive letter; the first line ends with a half-width space.
        {PathCaller::New, 4,
         {"新規のWordmoor辞書ファイルのパス中にドライブ名が見つかりません。(例：「C:\\」) \r\n\r\n"
          "確認後、ドライブならびにパスを正しく指定してください。",
          "ドライブ名なし", kExcl, kBeepExcl}},
        {PathCaller::Backup, 4,
         {"バックアップファイルのパス中にドライブ名が見つかりません。(例：「C:\\」) \r\n\r\n"
          "確認後、ドライブならびにパスを正しく指定してください。",
          "ドライブ名なし", kExcl, kBeepExcl}},
        {PathCaller::Target, 4,
         {"変換先のWordmoor辞書ファイルのパス中にドライブ名が見つかりません。(例：「C:\\」) \r\n\r\n"
          "確認後、ドライブならびにパスを正しく指定してください。",
          "ドライブ名なし", kExcl, kBeepQuest}},
        // Rule 5: empty file name.
        {PathCaller::New, 5,
         {"新規のWordmoor辞書ファイル名が拡張子のみです！\r\n\r\nファイル名を正しく指定してください。",
          "辞書データベースファイル名なし", kExcl, kBeepExcl}},
        {PathCaller::Backup, 5,
         {"バックアップファイル名が拡張子のみです！\r\n\r\nファイル名を正しく指定してください。", "バックアップファイル名なし",
          kExcl, kBeepExcl}},
        {PathCaller::Target, 5,
         {"変換先のWordmoor辞書ファイル名が拡張子のみです！\r\n\r\nファイル名を正しく指定してください。",
          "辞書データベースファイル名なし", kExcl, kBeepExcl}},
        // Rule 6: no extension; Yes and No, Yes the default.
        {PathCaller::New, 6,
         {"新規Wordmoor辞書データベースファイル名に拡張子がありません。\r\n\r\n"
          "拡張子「mdb」が必要です。ファイル名の後に「mdb」を付けますか？",
          "ファイル拡張子なし", notice::YesNo | kQuest, kBeepQuest}},
        {PathCaller::Backup, 6,
         {"バックアップファイル名に拡張子がありません。\r\n\r\n拡張子「mdb」が必要です。ファイル名の後に「mdb」を付けますか？",
          "ファイル拡張子なし", notice::YesNo | kQuest, kBeepQuest}},
        {PathCaller::Target, 6,
         {"変換先のWordmoor辞書ファイル名に拡張子がありません。\r\n\r\n"
          "拡張子「mdb」が必要です。ファイル名の後に「mdb」を付けますか？",
          "ファイル拡張子なし", notice::YesNo | kInfo, kBeepInfo}},
        // Rule 7: wrong extension; OK and Cancel, OK the default.
        {PathCaller::New, 7,
         {"Wordmoor辞書ファイルの拡張子は「mdb」です。\r\n\r\n拡張子が「TXT」ではWordmoor形式の辞書に正しく変換出来ません。\r\n\r\n"
          "OKボタンをクリックすると拡張子は自動的に「TXT」から「mdb」に置換されます。",
          "ファイル拡張子の誤り", notice::OKCancel | kExcl, kBeepExcl}},
        {PathCaller::Backup, 7,
         {"Wordmoor辞書ファイルの拡張子は「mdb」です。継続してこの拡張子を使用することをお勧めします。\r\n\r\n"
          "拡張子が「TXT」では復旧後に正しく使用出来ない可能性があります。\r\n\r\n"
          "ＯＫボタンをクリックすると拡張子は自動的に「TXT」から「mdb」に置換されます。",
          "異なったファイル拡張子", notice::OKCancel | kExcl, kBeepExcl}},
        {PathCaller::Target, 7,
         {"変換先のWordmoor辞書ファイルの拡張子は「mdb」です。\r\n\r\n"
          "拡張子が「TXT」ではWordmoor形式の辞書に正しく変換出来ません。\r\n\r\n"
          "OKボタンをクリックすると拡張子は自動的に「TXT」から「mdb」に置換されます。",
          "ファイル拡張子の誤り", notice::OKCancel | kExcl, kBeepQuest}},
    };
    // "TXT" stands for the wrong extension and shows up only in the rule 7 texts. The caller is
    // cast to int so that a failing case can be printed.
    for (const TextCase& c : cases)
        EXPECT_EQ(PathRuleNotice(c.caller, c.rule, "TXT"), c.expected) << "caller " << static_cast<int>(c.caller) << " rule " << c.rule;
}

// A New caller gets a question box and a Backup caller an exclamation box, both with the question
// beep. Only the Backup text calls the path a backup file name.
TEST(PathRuleTexts, ExistingFileAndUnknownExistence)
{
    // This second paragraph is shared by both existing-file boxes.
    const std::string second = "別の名前に変更するか既存のファイルを別のフォルダに移動、または削除してから処理を行ってください。";
    EXPECT_EQ(ExistingFileNotice(PathCaller::New, "/d/w.mdb"),
              (Notice{"「/d/w.mdb」は既に存在します！\r\n\r\n" + second, "データベースファイル名の重複", kQuest, kBeepQuest}));
    EXPECT_EQ(ExistingFileNotice(PathCaller::Backup, "/d/w.mdb"),
              (Notice{"バックアップファイル名「/d/w.mdb」は既に存在します！\r\n\r\n" + second, "データベースファイル名の重複", kExcl,
                      kBeepQuest}));
    // This tail is shared by both callers. Only the lead-in naming the file changes, and the path
    // appears inside the quotation brackets.
    const std::string unknown = "があるかどうかを確認できません！\r\n\r\n"
                                "パス中のフォルダが読み取れないか、フォルダではない可能性があります。パスを確認してから指定し直してください。";
    EXPECT_EQ(ExistenceUnknownNotice(PathCaller::New, "/d/w.mdb"),
              (Notice{"新規のWordmoor辞書ファイル「/d/w.mdb」" + unknown, "ファイルパスの確認不可", kExcl, kBeepExcl}));
    EXPECT_EQ(ExistenceUnknownNotice(PathCaller::Target, "/d/w.mdb"),
              (Notice{"変換先のWordmoor辞書ファイル「/d/w.mdb」" + unknown, "ファイルパスの確認不可", kExcl, kBeepExcl}));
}

TEST(PathRuleTexts, APathTheDictionaryListCannotHold)
{
    // Used when the path is too long. The number given in the case is inserted just before this
    // tail.
    const std::string length = " バイト)\r\n\r\n"
                               "辞書の登録に使えるファイルパスの長さは半角文字一文字を１、全角文字一文字を２\r\n"
                               "と計算して、合計が２５５文字(バイト)以内です。\r\n"
                               "ファイルパスを短くして指定し直してください。";
    // Used when the path holds a character the list cannot store. The character given in the case
    // is inserted just before this tail.
    const std::string character = ")\r\n\r\n"
                                  "辞書の登録に使えるのは、シフトJISで表すことのできる文字だけのファイルパスです。\r\n"
                                  "フォルダ名とファイル名にこの文字を含まないファイルパスを指定してください。";
    // The second field decides which text is used. An empty character means the length is at
    // fault, and the length is shown: {256, ""} gives "文字長: 256", one over the 255 the text
    // states.
    EXPECT_EQ(UnregistrablePathNotice(PathCaller::New, {256, ""}),
              (Notice{"新規のWordmoor辞書ファイルのパスが長すぎます！ (文字長: 256" + length, "不適切なファイルパス長", kExcl,
                      kBeepExcl}));
    EXPECT_EQ(UnregistrablePathNotice(PathCaller::Target, {300, ""}),
              (Notice{"変換先のWordmoor辞書ファイルのパスが長すぎます！ (文字長: 300" + length, "不適切なファイルパス長", kExcl,
                      kBeepExcl}));
    // With a character given, that character is shown as it was passed and the length, 12 here,
    // appears nowhere. The test uses a four-byte UTF-8 character here and a two-byte one below.
    EXPECT_EQ(UnregistrablePathNotice(PathCaller::New, {12, "𠮷"}),
              (Notice{"新規のWordmoor辞書ファイルのパスに使用できない文字が含まれています！ (文字: 𠮷" + character,
                      "不適切なファイルパス", kExcl, kBeepExcl}));
    EXPECT_EQ(UnregistrablePathNotice(PathCaller::Target, {12, "é"}),
              (Notice{"変換先のWordmoor辞書ファイルのパスに使用できない文字が含まれています！ (文字: é" + character,
                      "不適切なファイルパス", kExcl, kBeepExcl}));
}
