// The boxes of the path rules, for each of the three callers.
#include "engine/paths/path_rules.h"

namespace wm::paths {

namespace {

using namespace notice;

// kBreak ends a line inside a paragraph; kGap leaves a blank line between two paragraphs of a box.
constexpr const char* kBreak = "\r\n";
constexpr const char* kGap = "\r\n\r\n";

// One text per caller, in the order New, Backup, Target.
struct PerCaller {
    const char* newDb;
    const char* backup;
    const char* target;
    // Any caller that is neither New nor Backup gets the Target text.
    const char* of(PathCaller c) const
    {
        return c == PathCaller::New ? newDb : c == PathCaller::Backup ? backup : target;
    }
};

// Every box of this file is built here from its text, title, icon and button style, and beep.
Notice box(std::string text, std::string title, int style, int beep)
{
    return Notice{std::move(text), std::move(title), style, beep};
}

// Target has its own first line and title. New and Backup share the text and differ only in the
// title.
Notice emptyPath(PathCaller c)
{
    const std::string second = "ダイアログボックスを表示し、ファイルを指定してください。";
    if (c == PathCaller::Target)
        return box(std::string("変換先のWordmoor辞書ファイル名がありません！") + kGap + second, "辞書データベースファイル名なし",
                   Exclamation, ExclamationBeep);
    return box(std::string("ファイルパスならびにファイル名が指定されていません！") + kGap + second,
               c == PathCaller::New ? "新規辞書データベースファイル名なし" : "バックアップ用データベースファイル名なし",
               Exclamation, ExclamationBeep);
}

// New and Backup share the second line. Target's second line and its title differ.
Notice noPeriod(PathCaller c)
{
    const PerCaller first{"新規Wordmoor辞書ファイル名とその拡張子を分けるピリオドが",
                          "バックアップファイル名とその拡張子を分けるピリオドが",
                          "変換先のWordmoor辞書ファイル名とその拡張子を分けるピリオドが"};
    const PerCaller second{"新規ファイル名の中にありません！ファイル名と拡張子を正しく指定してください。",
                           "新規ファイル名の中にありません！ファイル名と拡張子を正しく指定してください。",
                           "変換先ファイル中にありません！ファイル名を正しく指定してください。"};
    return box(std::string(first.of(c)) + kBreak + second.of(c),
               c == PathCaller::Target ? "ピリオドなし" : "拡張子(またはピリオド)なし", Exclamation, ExclamationBeep);
}

// Only the first paragraph differs by caller. The second paragraph and the icon and beep are the
// same for all three; the title is Target's own or shared by the other two.
Notice noSeparator(PathCaller c)
{
    const PerCaller first{"新規のWordmoor辞書ファイル作成されるパスにはドライブ名とフォルダとを分ける",
                          "バックアップファイルが保存されるドライブまたはフォルダとを分ける",
                          "変換先のWordmoor辞書ファイルの存在するドライブまたはフォルダとを分ける"};
    return box(std::string(first.of(c)) + kGap + "円マーク(\\)がこのファイルパス中ありません！ファイルパスを正しく指定してください。",
               c == PathCaller::Target ? "円マークなし" : "パスが不正(円マークなし)", Exclamation, ExclamationBeep);
}

// The icon is Exclamation for all three callers; only Target beeps with QuestionBeep.
Notice noDrive(PathCaller c)
{
    const PerCaller first{"新規のWordmoor辞書ファイルのパス中にドライブ名が見つかりません。(例：「C:\\」) ",
                          "バックアップファイルのパス中にドライブ名が見つかりません。(例：「C:\\」) ",
                          "変換先のWordmoor辞書ファイルのパス中にドライブ名が見つかりません。(例：「C:\\」) "};
    return box(std::string(first.of(c)) + kGap + "確認後、ドライブならびにパスを正しく指定してください。", "ドライブ名なし",
               Exclamation, c == PathCaller::Target ? QuestionBeep : ExclamationBeep);
}

// Backup has its own title; New and Target share the other one.
Notice emptyFileName(PathCaller c)
{
    const PerCaller first{"新規のWordmoor辞書ファイル名が拡張子のみです！", "バックアップファイル名が拡張子のみです！",
                          "変換先のWordmoor辞書ファイル名が拡張子のみです！"};
    return box(std::string(first.of(c)) + kGap + "ファイル名を正しく指定してください。",
               c == PathCaller::Backup ? "バックアップファイル名なし" : "辞書データベースファイル名なし", Exclamation,
               ExclamationBeep);
}

// This is a Yes/No box, and ApplyPathRules appends "mdb" only on Yes. Target shows the Information
// icon with AsteriskBeep, the others the Question icon with QuestionBeep.
Notice noExtension(PathCaller c)
{
    const PerCaller first{"新規Wordmoor辞書データベースファイル名に拡張子がありません。",
                          "バックアップファイル名に拡張子がありません。",
                          "変換先のWordmoor辞書ファイル名に拡張子がありません。"};
    const std::string text =
        std::string(first.of(c)) + kGap + "拡張子「mdb」が必要です。ファイル名の後に「mdb」を付けますか？";
    if (c == PathCaller::Target)
        return box(text, "ファイル拡張子なし", YesNo | Information, AsteriskBeep);
    return box(text, "ファイル拡張子なし", YesNo | Question, QuestionBeep);
}

// ext arrives upper-cased from ApplyPathRules, so "dict.txt" fills both brackets with "TXT". This
// is an OK/Cancel box, and only OK lets the extension be replaced. Backup gets its own text and
// title, and Target beeps with QuestionBeep.
Notice wrongExtension(PathCaller c, const std::string& ext)
{
    std::string text;
    std::string title = "ファイル拡張子の誤り";
    int beep = ExclamationBeep;
    switch (c) {
    case PathCaller::New:
        text = std::string("Wordmoor辞書ファイルの拡張子は「mdb」です。") + kGap + "拡張子が「" + ext +
               "」ではWordmoor形式の辞書に正しく変換出来ません。" + kGap + "OKボタンをクリックすると拡張子は自動的に「" + ext +
               "」から「mdb」に置換されます。";
        break;
    case PathCaller::Backup:
        text = std::string("Wordmoor辞書ファイルの拡張子は「mdb」です。継続してこの拡張子を使用することをお勧めします。") + kGap +
               "拡張子が「" + ext + "」では復旧後に正しく使用出来ない可能性があります。" + kGap +
               "ＯＫボタンをクリックすると拡張子は自動的に「" + ext + "」から「mdb」に置換されます。";
        title = "異なったファイル拡張子";
        break;
    case PathCaller::Target:
        text = std::string("変換先のWordmoor辞書ファイルの拡張子は「mdb」です。") + kGap + "拡張子が「" + ext +
               "」ではWordmoor形式の辞書に正しく変換出来ません。" + kGap + "OKボタンをクリックすると拡張子は自動的に「" + ext +
               "」から「mdb」に置換されます。";
        beep = QuestionBeep;
        break;
    }
    return box(text, title, OKCancel | Exclamation, beep);
}

}  // namespace

// Rules 1 to 6 have their own boxes. Any other number, 7 included, gets the wrong-extension box
// filled with `extension`.
Notice PathRuleNotice(PathCaller caller, int rule, const std::string& extension)
{
    switch (rule) {
    case 1: return emptyPath(caller);
    case 2: return noPeriod(caller);
    case 3: return noSeparator(caller);
    case 4: return noDrive(caller);
    case 5: return emptyFileName(caller);
    case 6: return noExtension(caller);
    default: return wrongExtension(caller, extension);
    }
}

// Backup gets the Exclamation icon and words that name the backup. New and Target get the Question
// icon and the bare path.
Notice ExistingFileNotice(PathCaller caller, const std::string& path)
{
    const std::string second = "別の名前に変更するか既存のファイルを別のフォルダに移動、または削除してから処理を行ってください。";
    if (caller == PathCaller::Backup)
        return box("バックアップファイル名「" + path + "」は既に存在します！" + kGap + second, "データベースファイル名の重複",
                   Exclamation, QuestionBeep);
    return box("「" + path + "」は既に存在します！" + kGap + second, "データベースファイル名の重複", Question, QuestionBeep);
}

// The box names both the backup path and the side file, and it shares its title with the
// existing-file box.
Notice LeftoverSideFileNotice(const std::string& path, const std::string& leftover)
{
    return box("バックアップファイル名「" + path + "」の以前のデータベースが残したファイル「" + leftover + "」が存在します！" +
                   kGap +
                   "このファイルが残っているとバックアップファイルを正しく読み取れなくなります。別の名前に変更するか残されたファイルを別のフォルダに移動、または削除してから処理を行ってください。",
               "データベースファイル名の重複", Exclamation, QuestionBeep);
}

// Every caller other than Target, Backup included, is named as the new dictionary file.
Notice ExistenceUnknownNotice(PathCaller caller, const std::string& path)
{
    const std::string first = caller == PathCaller::Target ? "変換先のWordmoor辞書ファイル「" + path + "」"
                                                           : "新規のWordmoor辞書ファイル「" + path + "」";
    return box(first + "があるかどうかを確認できません！" + kGap +
                   "パス中のフォルダが読み取れないか、フォルダではない可能性があります。パスを確認してから指定し直してください。",
               "ファイルパスの確認不可", Exclamation, ExclamationBeep);
}

// Target's case and any value outside the three enumerators fall through to the last return.
std::string FileWords(PathCaller caller)
{
    switch (caller) {
    case PathCaller::New: return "新規のWordmoor辞書ファイル";
    case PathCaller::Backup: return "バックアップファイル";
    case PathCaller::Target: break;
    }
    return "変換先のWordmoor辞書ファイル";
}

// wholePath selects the box about the whole path; otherwise lastName tells whether the long
// component is the file or a folder. For bytes 300 and limit 255, the box reads "パスの長さ： 300 バイト"
// and "ファイルシステムの上限： 255 バイト".
Notice TooLongNameNotice(const std::string& file, const sys::TooLongName& t)
{
    const std::string length = std::to_string(t.bytes), limit = std::to_string(t.limit);
    if (t.wholePath)
        return box(file + "のパスが長すぎるため、ファイルシステムで使用できません！" + kGap + "パスの長さ： " + length +
                       " バイト" + kBreak + "ファイルシステムの上限： " + limit + " バイト" + kGap +
                       "ファイルパスを短くして指定し直してください。",
                   "ファイルパスの長さ超過", Exclamation, ExclamationBeep);
    const std::string what = t.lastName ? "ファイル名" : "フォルダ名";
    return box(file + "の" + what + "「" + t.name + "」が長すぎるため、ファイルシステムで使用できません！" + kGap + what +
                   "の長さ： " + length + " バイト" + kBreak + "ファイルシステムの上限： " + limit + " バイト" + kGap + what +
                   "を短くして指定し直してください。",
               "ファイル名の長さ超過", Exclamation, ExclamationBeep);
}

// An empty `character` means the path was refused for its length, so `bytes` is shown; otherwise
// the offending character is shown. Any caller but Target is named as the new file.
Notice UnregistrablePathNotice(PathCaller caller, const LexiconPathRefusal& refusal)
{
    const std::string file = caller == PathCaller::Target ? "変換先のWordmoor辞書ファイル" : "新規のWordmoor辞書ファイル";
    if (refusal.character.empty())
        return box(file + "のパスが長すぎます！ (文字長: " + std::to_string(refusal.bytes) + " バイト)" + kGap +
                       "辞書の登録に使えるファイルパスの長さは半角文字一文字を１、全角文字一文字を２" + kBreak +
                       "と計算して、合計が２５５文字(バイト)以内です。" + kBreak + "ファイルパスを短くして指定し直してください。",
                   "不適切なファイルパス長", Exclamation, ExclamationBeep);
    return box(file + "のパスに使用できない文字が含まれています！ (文字: " + refusal.character + ")" + kGap +
                   "辞書の登録に使えるのは、シフトJISで表すことのできる文字だけのファイルパスです。" + kBreak +
                   "フォルダ名とファイル名にこの文字を含まないファイルパスを指定してください。",
               "不適切なファイルパス", Exclamation, ExclamationBeep);
}

}  // namespace wm::paths
