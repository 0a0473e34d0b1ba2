/*
 * Builds every text the conversion shows: Notice values (text, title, style flags, beep) for its
 * errors, questions and end-of-run summaries, the three texts of the record-count dialog, and the
 * fixed captions and file-dialog filters of the conversion window. Multi-line texts are joined
 * with CR LF by lines(), and each Notice is assembled by make(), which gives no beep unless one is
 * passed. Every count shown goes through FormatConvCount, so numbers are grouped by three. The
 * functions share no state, and each call builds a new value from its arguments alone.
 */
#include "engine/convert/conv_messages.h"

#include <initializer_list>

#include "engine/convert/conv_line_ends.h"
#include "engine/settings/app_files.h"

namespace wm {

namespace {

// Lines joined by CR LF; an empty text stands for an empty line.
std::string lines(std::initializer_list<std::string> parts)
{
    std::string out;
    bool first = true;
    // The separator goes before every part but the first, so no CR LF trails: {"a", "", "b"} gives
    // "a\r\n\r\nb", and an empty list gives an empty string.
    for (const auto& p : parts) {
        if (!first)
            out += "\r\n";
        out += p;
        first = false;
    }
    return out;
}

// Fills the four fields in the order Notice declares them. style is a sum of notice:: flags such
// as OKOnly + Exclamation, and callers that name no beep get NoBeep.
Notice make(std::string text, std::string title, int style, int beep = notice::NoBeep)
{
    return Notice{std::move(text), std::move(title), style, beep};
}

// The closing line shared by the three boxes that send the user back to the file dialog.
constexpr const char* kChooseFileAgain = "ダイアログボックスを表示し、ファイルを指定してください。";

}  // namespace

std::string FormatConvCount(std::int64_t n)
{
    const bool negative = n < 0;
    // The cast keeps the bit pattern, so for a negative n the unsigned 0 - magnitude yields its
    // size even for the lowest int64, which signed negation cannot hold: -1234 becomes 2^64-1234,
    // negated to 1234, grouped to "1,234", then prefixed to "-1,234".
    const auto magnitude = static_cast<std::uint64_t>(n);
    const std::string digits = GroupedNumber(negative ? 0 - magnitude : magnitude);
    return negative ? "-" + digits : digits;
}

Notice NoSourceDataMessage(const std::string& sourcePath)
{
    // The empty part puts a blank line between the statement and the advice, as in most boxes
    // below.
    return make(lines({"変換元のファイル「" + sourcePath + "」にはデータが存在しません！", "",
                       "ファイルの内容を確認後、もう一度処理をおこなってください。"}),
                "変換元ファイルにデータなし", notice::OKOnly + notice::Exclamation);
}

Notice CountCancelledMessage()
{
    return make("レコード件数確認はキャンセルされました。", "", notice::OKOnly);
}

Notice BadRecordsPrompt(const std::string& formatName)
{
    // OK + Cancel with the question beep; naming the chosen format lets the user compare it with
    // the file actually picked.
    return make(lines({"正しく変換されないレコードが現時点で１００件を超えました。", "",
                       "変換を開始した直後にこのメッセージが現れた場合、指定した変換元辞書のファイル形式と",
                       "実際に選択したファイルの形式が異なっている可能性があります。", "",
                       "変換元のファイルは間違いなく「" + formatName + "」形式の辞書ですか？", "",
                       "[OKボタン]をクリックするとこのまま処理を続けます。"}),
                "変換不可レコードの多数検出", notice::OKCancel + notice::Exclamation, notice::QuestionBeep);
}

namespace {

// Shared body of the run-time error boxes: the lead, a blank line, then the labelled number,
// source and description, always OK-only with the critical icon and no beep.
Notice runErrorBox(const std::string& lead, const ErrInfo& e)
{
    // A number that is not negative gets a blank of its own after the label's blank.
    std::string number = std::to_string(e.number);
    // For example, 3021 becomes " 3021", while -2147 stays "-2147", its sign taking the place of
    // the blank.
    if (e.number >= 0)
        number.insert(number.begin(), ' ');
    return make(lines({lead, "", "エラー番号: " + number, "エラーソース: " + e.source, "エラー内容: " + e.description}),
                "変換処理エラー", notice::OKOnly + notice::Critical);
}

}  // namespace

Notice ConversionErrorMessage(const ErrInfo& e)
{
    return runErrorBox("変換元のファイルを確認してください。", e);
}

Notice ConversionWriteErrorMessage(bool log, const std::string& path, const ErrInfo& e)
{
    // log chooses which output file the lead names; the opening bracket here is closed by the one
    // appended after path below.
    const std::string file = log ? "変換不可レコードの保存ファイル「" : "変換先のWordmoor辞書ファイル「";
    return runErrorBox(file + path + "」に書き込めませんでした。", e);
}

Notice ConversionCancelledMessage(bool badRecFound, std::int64_t badRecCount, const std::string& logPath)
{
    const std::string first = "変換処理は完了を待たずにキャンセルされました。";
    // Without rejected lines the box is the single sentence; badRecCount and logPath are read only
    // when badRecFound is true.
    if (!badRecFound)
        return make(first, "変換処理未完了", notice::OKOnly + notice::Information);
    return make(lines({first, "", "処理中に変換できないレコードが" + FormatConvCount(badRecCount) + "件ありました。", "",
                       "変換不可レコードは、" + logPath + " へ保存されました。"}),
                "変換処理未完了", notice::OKOnly + notice::Information);
}

Notice ConversionFinishedMessage(std::int64_t currentRecNo, std::int64_t badRecCount, bool badRecFound,
                                 const std::string& logPath)
{
    // The final count is derived, not passed: currentRecNo 1200 with badRecCount 15 shows 1,200,
    // 15 and 1,185.
    std::string text = lines({"変換元レコード数: " + FormatConvCount(currentRecNo) + "件", "",
                              "変換不可レコード数: " + FormatConvCount(badRecCount) + "件", "",
                              "最終変換レコード数: " + FormatConvCount(currentRecNo - badRecCount) + "件"});
    // Three CR LF leave two blank lines before the log line, one more than lines() puts between
    // the counts above.
    if (badRecFound)
        text += "\r\n\r\n\r\n変換不可レコードは、" + logPath + " へ保存されました。";
    return make(std::move(text), "変換処理終了", notice::OKOnly + notice::Information);
}

Notice CountFailedMessage(const std::string& formatName)
{
    return make(lines({"レコード変換中にエラーが発生しました。処理を中断します", "",
                       "変換元のファイルは間違いなく「" + formatName + "」形式の辞書ですか？", "",
                       "変換元のファイルならびに変換ファイルのデータ形式を確認してください。"}),
                "データ変換異常終了", notice::OKOnly + notice::Critical, notice::QuestionBeep);
}

Notice MixedLineEndsPrompt(const std::string& sourcePath, const ConvLineEndCounts& c)
{
    // The tally's counts are unsigned; each is cast to int64 so it is written by the same grouping
    // as every other count.
    auto count = [](std::uint64_t n) { return FormatConvCount(static_cast<std::int64_t>(n)); };
    // The kinds of the main class in the text, with their counts, and their names alone.
    const text::LineEndTally& t = c.tally;
    std::string main, mainNames;
    // With LF as the main class its only kind is lone LF; otherwise the main class is CR-based,
    // and the tally tells which CR kinds the text holds.
    if (c.main == ConvLineEndClass::Lf) {
        main = "LF " + count(t.textLoneLfs) + " 個";
        mainNames = "LF";
    } else if (t.textLoneCrs == 0 || t.textCrLfs == 0) {
        mainNames = t.textLoneCrs == 0 ? "CR LF" : "CR";
        main = mainNames + " " + count(c.mainEnds) + " 個";
    } else {
        // Both CR kinds are present, so each is listed with its own tally count and the names are
        // joined.
        main = "CR LF " + count(t.textCrLfs) + " 個、CR のみ " + count(t.textLoneCrs) + " 個";
        mainNames = "CR LF と CR";
    }
    // The kinds of the other class that may end a line.
    std::string others;
    // The other class mirrors the main one: a CR-based main class leaves lone LF, counted by
    // mayEndLfs; with LF main, the same test on the tally picks which CR kinds to list, so a kind
    // absent from the text is not named.
    if (c.main != ConvLineEndClass::Lf)
        others = "LF のみ " + count(c.mayEndLfs) + " 個";
    else if (t.textLoneCrs == 0 || t.textCrLfs == 0)
        others = t.textLoneCrs == 0 ? "CR LF " + count(c.mayEndCrLfs) + " 個" : "CR のみ " + count(c.mayEndCrs) + " 個";
    else
        others = "CR LF " + count(c.mayEndCrLfs) + " 個、CR のみ " + count(c.mayEndCrs) + " 個";
    // The Yes and No lines carry linesByMayEnd and linesByMain, so the user sees how many lines
    // each reading gives before choosing; DefaultButton3 makes the third button, Cancel, the
    // default.
    return make(lines({"変換元のテキストファイル「" + sourcePath + "」には、種類の異なる改行コードが混在しています。", "",
                       "主な改行コード： " + main,
                       "行の終わりになり得るほかの改行コード： " + others, "",
                       "ほかの改行コードは、その前の行とその後に続く行がどちらも変換できるレコードになる場合だけ行の終わりになり得ます。",
                       "そうでないものは行の中の文字として読み込みます。後に改行コードと空白しかないファイル末尾の改行コードは行の終わりです。", "",
                       "[はい] 行の終わりになり得る改行コードもすべて行の終わりとして読み込みます (" +
                           count(c.linesByMayEnd) + " 行)。",
                       "[いいえ] " + mainNames + " だけを行の終わりとし、ほかの改行コードは行の中の文字として読み込みます (" +
                           count(c.linesByMain) + " 行)。",
                       "[キャンセル] 変換を中止します。", "",
                       "行の終わりになり得る改行コードもすべて行の終わりとして読み込みますか？"}),
                "改行コードの確認", notice::YesNoCancel + notice::Question + notice::DefaultButton3,
                notice::QuestionBeep);
}

Notice OddLineCountPrompt(const std::string& formatName)
{
    // OK + Cancel with the question beep; the text tells the user that the last, unpaired line
    // will not be converted if the run goes on.
    return make(lines({"変換元のレコード行数が奇数です。",
                       "このデータ形式は奇数行が見出し語、偶数数行が訳語の２行一組の形式から成るテキストファイルです。", "",
                       "変換元のファイルは間違いなく「" + formatName + "」形式の辞書ですか？", "",
                       "このまま継続しますと最後のレコードは処理されず、データ形式誤りのエラーメッセージが表示されます。", "",
                       "[OKボタン]をクリックするとこのまま処理を続けます。"}),
                "変換元レコードの行数誤り", notice::OKCancel + notice::Exclamation, notice::QuestionBeep);
}

Notice PDICFormatErrorMessage()
{
    return make(lines({"変換元のファイルがＰＤＩＣテキスト形式とは異なるか", "またはバイナリ形式のファイルである可能性があります。",
                       "変換元のファイルが「テキスト」形式であることを", "再度確認してからもう一度処理を行ってください。"}),
                "変換元のファイルの誤り", notice::OKOnly + notice::Exclamation);
}

Notice PDICFinishedMessage()
{
    return make("無事変換されました。", "", notice::OKOnly);
}

CountDialogTexts CountingDialogTexts(const std::string& formatName, const char* label1)
{
    // label1 is a C string so that the default nullptr selects the generic label; any non-null
    // pointer replaces it.
    return {"「" + formatName + "」形式辞書ファイルの確認中．．．",
            label1 ? label1 : "変換元テキストファイルのレコード数を調べています。",
            "数分かかることがあります。しばらくお待ち下さい．．．"};
}

CountDialogTexts PreparingDialogTexts()
{
    return {"変換先データベースファイルの作成中．．．", "テキストファイルの確認は無事終了しました。",
            "変換先データベースファイルを準備しています．．．"};
}

Notice ConversionStartPrompt(const std::string& formatName)
{
    // Built by concatenation with explicit CR LF rather than lines(), giving the same layout of
    // blank lines between paragraphs; Yes/No with the question beep.
    return make("変換元の ｢" + formatName + "｣ 形式のテキストファイルを\r\n" +
                    "Wordmoorで使用するためのデータ形式に変換します。\r\n\r\n" +
                    "データ形式、ファイル名等に誤りのないことを再度確認してください。\r\n\r\n" +
                    "データ変換処理を開始してよろしいですか？",
                "変換内容の確認", notice::YesNo + notice::Exclamation, notice::QuestionBeep);
}

Notice ConversionCloseRefusedMessage()
{
    return make(lines({"[×]ボタンをクリックして処理をキャンセルできません！", "",
                       "[キャンセル]ボタンをクリックしてキャンセルしてください。"}),
                "[×]ボタン使用不可", notice::OKOnly + notice::Exclamation);
}

// Fixed texts the window and its dialogs use directly; each filter alternates a description and a
// pattern, separated by '|'.
const char* const kConvStartHint = "処理を開始する前にすべてのアプリケーションを閉じて下さい。";
const char* const kConvWindowCaption = "データ変換";
const char* const kConvStartCaption = "スタート";
const char* const kConvCancelCaption = "キャンセル";
const char* const kConvSourceDialogTitle = "変換元テキストファイルの選択";
const char* const kConvSourceDialogFilter =
    "テキスト ファイル (*.txt) | *.txt|カンマ区切り テキスト ファイル (*.csv) | *.csv|すべてのファイル (*.*)|*.*";
const char* const kConvTargetDialogTitle = "変換先辞書データベースファイルの設定";
const char* const kConvTargetDialogFilter = "データベース ファイル (*.mdb) | *.mdb|すべてのファイル (*.*)|*.*";

Notice ConvSourceNotChosenMessage()
{
    // This box and the next two end with kChooseFileAgain and sound the exclamation beep.
    return make(lines({"変換元のテキストファイルが選択されていません！", "", kChooseFileAgain}),
                "変換元テキストファイルの未選択", notice::OKOnly + notice::Exclamation, notice::ExclamationBeep);
}

Notice ConvSourceMissingMessage()
{
    return make(lines({"変換元のテキストファイルが存在しません", "", kChooseFileAgain}), "変換元テキストファイルなし",
                notice::OKOnly + notice::Exclamation, notice::ExclamationBeep);
}

Notice ConvSourceNotRegularMessage(const std::string& sourcePath)
{
    return make(lines({"変換元の「" + sourcePath + "」は通常のテキストファイルではありません！", "", kChooseFileAgain}),
                "変換元テキストファイルの誤り", notice::OKOnly + notice::Exclamation, notice::ExclamationBeep);
}

Notice ConvLogNotRegularMessage(const std::string& logPath)
{
    return make(lines({"変換不可レコードの保存ファイル「" + logPath + "」は通常のファイルではありません！", "",
                       "フォルダ、名前付きパイプ、デバイスなどには保存できないため、変換を中止しました。"}),
                "変換不可レコード保存ファイルの誤り", notice::OKOnly + notice::Exclamation, notice::ExclamationBeep);
}

Notice ConvLogNotWritableMessage(const std::string& logPath, const std::string& why)
{
    // why, the system's error text, stands in parentheses on its own line between blank lines, as
    // in the path-test and target-create boxes below.
    return make(lines({"変換不可レコードの保存ファイル「" + logPath + "」に書き込めません！", "", "(" + why + ")", "",
                       "フォルダがあるか、書き込みが許可されているかを確認してから、もう一度処理を行ってください。"}),
                "変換不可レコード保存ファイルの誤り", notice::OKOnly + notice::Exclamation, notice::ExclamationBeep);
}

Notice ConvPathTestFailedMessage(const std::string& path, const std::string& why)
{
    return make(lines({"ファイル「" + path + "」の有無を確認できませんでした。", "", "(" + why + ")", "",
                       "ファイルパスを確認してから、もう一度処理を行ってください。"}),
                "ファイル確認エラー", notice::OKOnly + notice::Exclamation, notice::ExclamationBeep);
}

Notice ConvTargetCreateFailedMessage(const std::string& targetPath, const std::string& why)
{
    return make(lines({"変換先のWordmoor辞書ファイル「" + targetPath + "」を作成できませんでした。", "", "(" + why + ")", "",
                       "ファイルパスを確認してから、もう一度処理を行ってください。"}),
                "辞書データベースファイルの作成エラー", notice::OKOnly + notice::Exclamation, notice::ExclamationBeep);
}

Notice ConvSameFileMessage(ConvFileRole first, const std::string& firstPath, ConvFileRole second,
                           const std::string& secondPath)
{
    // Source and Target return at once; Log breaks to the final return, which also covers any
    // other value, so the lambda returns a string on every path.
    auto named = [](ConvFileRole role, const std::string& path) {
        switch (role) {
        case ConvFileRole::Source: return "変換元のテキストファイル「" + path + "」";
        case ConvFileRole::Target: return "変換先のWordmoor辞書ファイル「" + path + "」";
        case ConvFileRole::Log: break;
        }
        return "変換不可レコードの保存ファイル「" + path + "」";
    };
    const std::string same = named(first, firstPath) + "と" + named(second, secondPath) + "は同じファイルです！";
    std::string text;
    // Only source first and log second gets the warning that the log is emptied when the run
    // starts; any other pair, including log first and source second, gets the general advice.
    if (first == ConvFileRole::Source && second == ConvFileRole::Log)
        text = lines({same, "", "変換不可レコードの保存ファイルは変換処理の開始時に空になります。",
                      "変換元のファイルを別の名前で保存してから、もう一度処理を行ってください。"});
    else
        text = lines({same, "", "ファイルパスを確認してから、もう一度処理を行ってください。"});
    return make(std::move(text), "同一ファイルの指定", notice::OKOnly + notice::Exclamation, notice::ExclamationBeep);
}

Notice ConvAppendPrompt(const std::string& targetPath)
{
    // Yes/No with the question icon and beep; Yes means the rows are appended to the existing
    // dictionary.
    return make("変換先のWordmoor辞書ファイル「" + targetPath + "」は既に存在します！\r\n\r\n" +
                    "この辞書に変換元のデータが追加されます。追加後の辞書は元の状態には戻りません。\r\n" +
                    "追加する場合は、変換処理前に辞書ファイルのバックアップをお勧めします。\r\n\r\n" +
                    "このまま変換元のデータを追加してよろしいですか？",
                "データベースファイルあり", notice::YesNo + notice::Question, notice::QuestionBeep);
}

Notice ConvPDICExtensionPrompt(const std::string& sourceBaseName)
{
    // Asked because the extension is DIC; Yes goes on with the file read as PDIC text.
    return make(lines({"変換元のテキストファイル「" + sourceBaseName + "」の拡張子は「DIC」です。", "",
                       "拡張子が「DIC」のファイルは多くの場合、ＰＤＩＣ専用のデータ形式で'バイナリ'ファイルです。", "",
                       "現在、Wordmoorでは変換元ファイルは'テキスト'ファイルのみ可能であり、ＰＤＩＣ'バイナリ'形式のファイルが選択された場合、正しく変換できません。",
                       "", "変換元のファイルは間違いなくＰＤＩＣ'テキスト'ファイルですか？"}),
                "ＰＤＩＣテキストの確認", notice::YesNo + notice::Exclamation, notice::QuestionBeep);
}

Notice ConvMSGlossaryExtensionPrompt(const std::string& sourceBaseName, const std::string& upperExtension)
{
    // upperExtension is printed as given, so the caller decides its case.
    return make(lines({"変換元のテキストファイル「" + sourceBaseName + "」の拡張子は「" + upperExtension + "」です。", "",
                       "'MS Glossary'ファイルの拡張子は通常、カンマ区切りデータの「CSV」が使用されています。", "",
                       "変換元ファイルを誤って選択するとデータは正しく変換できません。", "",
                       "変換元のファイルは間違いなく'MS Glossary'ファイルですか？"}),
                "変換元ファイルの確認", notice::YesNo + notice::Exclamation, notice::QuestionBeep);
}

}  // namespace wm
