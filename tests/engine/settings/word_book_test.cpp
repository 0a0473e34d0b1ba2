/*
 * Tests the word book stored in WordBook.dat as fixed kWordBookRecLength-byte CP932 records.
 * LoadWordBookFile lists records up to a limit as trimmed entries and keeps the rest to write back
 * after them. WordBookList keeps the entries sorted, and AddToWordBook checks them for duplicates,
 * characters Shift JIS can't hold and the limit. SaveWordBookFile writes the list and then the
 * kept records. It deletes the file when both are empty, writes nothing when the list is
 * unchanged, and refuses to touch a file its load failed to read. Failures and refusals come back
 * as notices.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/settings/word_book.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::AppFolder;
using wm::testing::readBytes;
using wm::testing::sjis;
using wm::testing::writeBytes;

namespace {

// One 255-byte record as the file holds it: the CP932 bytes padded with `pad`.
std::string rec(const std::string& utf8, char pad = ' ')
{
    // resize fills the rest of the record with pad; later tests cut partial records from it with
    // substr.
    std::string r = sjis(utf8);
    r.resize(kWordBookRecLength, pad);
    return r;
}

// Records follow each other in the given order, with no header or separator, as the file stores
// them.
std::string recs(const std::vector<std::string>& words)
{
    std::string out;
    for (const auto& w : words)
        out += rec(w);
    return out;
}

}  // namespace

TEST(WordBookFile, AMissingFileIsCreatedEmpty)
{
    AppFolder app;
    // The second argument is the most records listed as entries; any further records are kept, not
    // listed.
    const WordBookFile f = LoadWordBookFile("WordBook.dat", 300);
    EXPECT_FALSE(f.readFailure());
    EXPECT_TRUE(f.entries().empty());
    EXPECT_TRUE(std::filesystem::exists(app.file("WordBook.dat")));
    EXPECT_EQ(readBytes(app.file("WordBook.dat")), "");
}

TEST(WordBookFile, ReadsFieldsByThePaddedFieldRuleAndWritesTheListBack)
{
    AppFolder app;
    const std::string path = app.file("WordBook.dat");
    // Loading keeps the file's order and trims spaces on both sides, the NUL padding and a
    // trailing ideographic space.
    writeBytes(path, rec("zebra") + rec("  apple  ") + rec("辞書\u3000") + rec("nul", '\0') + rec("りんご"));
    const WordBookFile f = LoadWordBookFile("WordBook.dat", 300);
    ASSERT_FALSE(f.readFailure());
    EXPECT_EQ(f.entries(), (std::vector<std::string>{"zebra", "apple", "辞書", "nul", "りんご"}));

    // The list sorts what it is given, so the file's order is lost here.
    WordBookList list(f.entries());
    EXPECT_EQ(list.entries(), (std::vector<std::string>{"apple", "nul", "zebra", "りんご", "辞書"}));
    EXPECT_EQ(AddToWordBook(list, "  Mango ", 300).outcome, WordBookAddOutcome::Added);
    // find ignores letter case, so ZEBRA finds zebra.
    list.remove(list.find("ZEBRA"));
    // An empty result means the save succeeded.
    EXPECT_FALSE(SaveWordBookFile(f, list.entries()));
    // The sorted list, record by record; the spaces typed around an entry are stored (and
    // a leading space sorts first).
    EXPECT_EQ(readBytes(path), recs({"  Mango ", "apple", "nul", "りんご", "辞書"}));
    // Read back, the spaces are gone.
    EXPECT_EQ(LoadWordBookFile("WordBook.dat", 300).entries(),
              (std::vector<std::string>{"Mango", "apple", "nul", "りんご", "辞書"}));
}

TEST(WordBookFile, CutsALongTextOnACharacterBoundary)
{
    // Cutting stops at 255 bytes without splitting a double-byte character. With 254 c's, あ would
    // need bytes 255 and 256, so it goes and the last byte becomes a space pad.
    struct Case {
        std::string word;
        std::string bytes;
    } cases[] = {
        {std::string(255, 'a'), std::string(255, 'a')},
        {std::string(256, 'b'), std::string(255, 'b')},
        {std::string(254, 'c') + "あ", std::string(254, 'c') + " "},   // the double-byte character is dropped whole
        {std::string(253, 'd') + "あい", std::string(253, 'd') + sjis("あ")},
        {"ｶﾅ", sjis("ｶﾅ") + std::string(253, ' ')},                   // half-width kana are one byte each
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeWordBookRec(c.word), c.bytes) << c.word;
        EXPECT_EQ(encodeWordBookRec(c.word).size(), kWordBookRecLength);
    }
}

TEST(WordBookFile, KeepsTheRecordsBeyondTheLimitAfterTheListedOnes)
{
    AppFolder app;
    const std::string path = app.file("WordBook.dat");
    // Record 5 ends inside the file but covers more than half a record: it counts.
    const std::string tail = rec("delta") + rec("echo").substr(0, 200);
    // Four whole records and 200 bytes of a fifth. With a limit of 2, charlie and bravo are listed
    // and the rest are kept.
    writeBytes(path, rec("charlie") + rec("bravo") + rec("alpha") + tail);

    WordBookFile f = LoadWordBookFile("WordBook.dat", 2);
    EXPECT_EQ(f.entries(), (std::vector<std::string>{"charlie", "bravo"}));
    WordBookList list(f.entries());
    // Two entries at a limit of 2 leave no room, and nothing is added.
    EXPECT_EQ(AddToWordBook(list, "zulu", 2).outcome, WordBookAddOutcome::Full);
    list.remove(list.find("bravo"));
    EXPECT_EQ(AddToWordBook(list, "Yankee", 2).outcome, WordBookAddOutcome::Added);
    EXPECT_FALSE(SaveWordBookFile(f, list.entries()));
    // The kept partial record comes back as a whole one: its 200 bytes plus 55 NUL bytes make 255.
    const std::string kept = rec("alpha") + rec("delta") + rec("echo").substr(0, 200) + std::string(55, '\0');
    // charlie precedes Yankee although Y comes before c in byte order, so the sort sets letter
    // case aside.
    EXPECT_EQ(readBytes(path), recs({"charlie", "Yankee"}) + kept);

    // Every listed entry deleted: the kept records stay, and nothing else.
    f = LoadWordBookFile("WordBook.dat", 2);
    // With every entry gone the kept records still fill the file, so it is rewritten, not deleted.
    EXPECT_FALSE(SaveWordBookFile(f, {}));
    EXPECT_EQ(readBytes(path), kept);

    // A limit of 0 lists nothing and keeps everything.
    f = LoadWordBookFile("WordBook.dat", 0);
    EXPECT_TRUE(f.entries().empty());
    EXPECT_FALSE(SaveWordBookFile(f, {}));
    EXPECT_EQ(readBytes(path), kept);
}

TEST(WordBookFile, IsDeletedOnlyWhenTheListAndTheKeptRecordsAreEmpty)
{
    AppFolder app;
    const std::string path = app.file("WordBook.dat");
    writeBytes(path, recs({"one", "two"}));
    const WordBookFile f = LoadWordBookFile("WordBook.dat", 300);
    // Nothing listed and nothing kept: the file is removed rather than left at zero bytes.
    EXPECT_FALSE(SaveWordBookFile(f, {}));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The next opening creates it empty and lists nothing.
    EXPECT_TRUE(LoadWordBookFile("WordBook.dat", 300).entries().empty());
    EXPECT_EQ(readBytes(path), "");
    EXPECT_TRUE(std::filesystem::exists(path));
    // No temporary file is left behind by any of it.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(app.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST(WordBookFile, AFailedReadIsReportedAndTheCloseLeavesTheFileUntouched)
{
    AppFolder app;
    const std::string path = app.file("WordBook.dat");
    // The link loop makes the opening read fail, and the loaded file object carries that failure
    // from then on.
    wm::testing::blockWithLinkLoop(path);
    const WordBookFile f = LoadWordBookFile("WordBook.dat", 300);
    const auto failure = f.readFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->title, "マイ ワードブック読み込みエラー");
    EXPECT_EQ(failure->text,
              "マイ ワードブックのファイルを読み込めませんでした。\r\n\r\n" + path + ": Too many levels of symbolic links");
    EXPECT_EQ(failure->style, notice::Exclamation | notice::OKOnly);
    EXPECT_EQ(failure->beep, notice::ExclamationBeep);
    EXPECT_TRUE(f.entries().empty());

    // Whatever stands at the path by the close, the close does not touch it.
    const auto notSaved = SaveWordBookFile(f, {"new"});
    // The save is refused because the load failed; its notice names the path without a system
    // reason.
    ASSERT_TRUE(notSaved);
    EXPECT_EQ(notSaved->title, "マイ ワードブック保存エラー");
    EXPECT_EQ(notSaved->text,
              "マイ ワードブックのファイルを開くときに読み込めなかったため、変更は保存されませんでした。\r\n\r\n" + path);
    EXPECT_TRUE(wm::testing::linkLoopStands(path));

    // Even with a real file in place, a save from the failed load neither rewrites it nor deletes
    // it, so content that was never read is not lost.
    std::filesystem::remove_all(path);
    writeBytes(path, recs({"precious"}));
    EXPECT_TRUE(SaveWordBookFile(f, {"new"}));
    EXPECT_TRUE(SaveWordBookFile(f, {}));
    EXPECT_EQ(readBytes(path), recs({"precious"}));
}

TEST(WordBookFile, AFailedWriteIsReportedAndLeavesWhatStandsThere)
{
    AppFolder app;
    const std::string path = app.file("WordBook.dat");
    writeBytes(path, recs({"one"}));
    const WordBookFile f = LoadWordBookFile("WordBook.dat", 300);
    // A folder now stands at the path, so writing there fails. The folder and its keep file must
    // survive both a rewrite and the deletion an empty list calls for.
    wm::testing::blockWithFolder(path);
    for (const std::vector<std::string>& list : {std::vector<std::string>{"one", "two"}, std::vector<std::string>{}}) {
        const auto n = SaveWordBookFile(f, list);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->title, "マイ ワードブック保存エラー");
        // Only the start is compared, because the system's reason that follows varies.
        EXPECT_EQ(n->text.rfind("マイ ワードブックを保存できませんでした。変更は保存されていません。\r\n\r\n" + path + ": ", 0), 0u)
            << n->text;
        EXPECT_EQ(readBytes(path + "/keep"), "keep");
    }
}

TEST(WordBookList, SortsAsTheSystemComparesTexts)
{
    const std::vector<std::string> given = {"りんご", "banana", "ｶﾒﾗ", "Apple", "ＺＯＯ", "あめ", "cherry", "10", "アイス", "apple"};
    // The expected order sets aside letter case, width and kana type. ＺＯＯ sorts as zoo after
    // cherry, and アイス, あめ, ｶﾒﾗ, りんご follow their readings a-i, a-me, ka, ri.
    const std::vector<std::string> sorted = {"10", "Apple", "apple", "banana", "cherry", "ＺＯＯ", "アイス", "あめ", "ｶﾒﾗ", "りんご"};
    // The order must not vary with the C library locale. Locales the system lacks are skipped, and
    // the caller's locale is restored afterwards.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "C.UTF-8", "tr_TR.UTF-8", "ja_JP.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale))
            continue;
        EXPECT_EQ(WordBookList(given).entries(), sorted) << locale;
        // Added one by one, each takes its sorted place.
        WordBookList list;
        for (const auto& g : given)
            list.insert(g);
        EXPECT_EQ(list.entries(), sorted) << locale;
    }
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(WordBookList, AddFindsDuplicatesIgnoringLetterCaseOnly)
{
    struct Case {
        const char* answer;
        WordBookAddOutcome outcome;
        int selection;
        std::vector<std::string> after;
    };
    const std::vector<std::string> start = {"Apple", "ｶﾒﾗ", "りんご"};
    // Only letter case makes a duplicate. リンゴ and カメラ differ from existing entries by kana type or
    // width and are added next to them. selection is the index of the duplicate or of the new
    // entry, and -1 when nothing changed.
    const Case cases[] = {
        {"", WordBookAddOutcome::Nothing, -1, start},
        {"apple", WordBookAddOutcome::Duplicate, 0, start},
        {"APPLE", WordBookAddOutcome::Duplicate, 0, start},
        {"りんご", WordBookAddOutcome::Duplicate, 2, start},
        {"リンゴ", WordBookAddOutcome::Added, 3, {"Apple", "ｶﾒﾗ", "りんご", "リンゴ"}},  // kana type counts
        {"カメラ", WordBookAddOutcome::Added, 1, {"Apple", "カメラ", "ｶﾒﾗ", "りんご"}},  // width counts
        {"ＡＰＰＬＥ", WordBookAddOutcome::Added, 1, {"Apple", "ＡＰＰＬＥ", "ｶﾒﾗ", "りんご"}},
        {" apple", WordBookAddOutcome::Added, 0, {" apple", "Apple", "ｶﾒﾗ", "りんご"}},  // as typed, not trimmed
        {"ab😀c", WordBookAddOutcome::Refused, -1, start},
    };
    for (const auto& c : cases) {
        WordBookList list(start);
        const WordBookAddResult r = AddToWordBook(list, c.answer, 300);
        EXPECT_EQ(r.outcome, c.outcome) << c.answer;
        EXPECT_EQ(r.selection, c.selection) << c.answer;
        EXPECT_EQ(list.entries(), c.after) << c.answer;
        // Among these outcomes, Duplicate and Refused come with a notice; Added and Nothing come
        // without one.
        EXPECT_EQ(r.notice.has_value(), c.outcome == WordBookAddOutcome::Duplicate || c.outcome == WordBookAddOutcome::Refused)
            << c.answer;
    }
    WordBookList list(start);
    const auto dup = AddToWordBook(list, "apple", 300).notice;
    EXPECT_EQ(dup->text, "見出し語は既にマイ ワードブックに登録されています！");
    EXPECT_EQ(dup->title, "マイ ワードブックに登録済み");
    EXPECT_EQ(dup->style, notice::Exclamation | notice::OKOnly);
    EXPECT_EQ(dup->beep, notice::ExclamationBeep);
}

TEST(WordBookList, RefusesTextShiftJisCannotHoldNamingItsFirstSuchCharacter)
{
    struct Case {
        const char* answer;
        const char* character;
    } cases[] = {
        {"résumé", "é"},
        {"ab😀c☃", "😀"},
        {"naïve café", "ï"},
    };
    for (const auto& c : cases) {
        WordBookList list;
        const auto r = AddToWordBook(list, c.answer, 300);
        EXPECT_EQ(r.outcome, WordBookAddOutcome::Refused) << c.answer;
        ASSERT_TRUE(r.notice);
        EXPECT_EQ(r.notice->text, std::string("「") + c.character + "」は マイ ワードブックに登録できない文字です。");
        EXPECT_EQ(r.notice->title, "登録できない文字");
        EXPECT_EQ(r.notice->style, notice::Exclamation | notice::OKOnly);
        EXPECT_EQ(r.notice->beep, notice::ExclamationBeep);
        EXPECT_EQ(list.count(), 0);
    }
    WordBookList list;
    // Ω, half-width kana and ～ all have Shift JIS codes, so this text is accepted.
    EXPECT_EQ(AddToWordBook(list, "Ωmega ｶﾅ ～", 300).outcome, WordBookAddOutcome::Added);
}

TEST(WordBookList, AFullListRefusesANewEntryNamingTheLimit)
{
    std::vector<std::string> words;
    // Exactly 300 entries at a limit of 300 fill the list.
    for (int k = 0; k < 300; ++k)
        words.push_back("w" + std::to_string(k));
    WordBookList list(words);
    const auto r = AddToWordBook(list, "new", 300);
    EXPECT_EQ(r.outcome, WordBookAddOutcome::Full);
    EXPECT_EQ(r.selection, -1);
    EXPECT_EQ(list.count(), 300);
    ASSERT_TRUE(r.notice);
    EXPECT_EQ(r.notice->text,
              "登録可能件数を超えました！現在の登録可能数は300件に設定されています。\r\n"
              "\r\n"
              "登録可能件数を増やすには既存のデータを検索するか、または\r\n"
              "メニューバーから [ツール] ＞ [検索結果のリスト件数設定] を選択して\r\n"
              "マイ ワードブックの最大登録・表示件数の設定変更をおこなってください。");
    EXPECT_EQ(r.notice->title, "登録可能件数オーバー");
    EXPECT_EQ(r.notice->style, notice::Exclamation | notice::OKOnly);
    // A duplicate is still found in a full list.
    EXPECT_EQ(AddToWordBook(list, "W7", 300).outcome, WordBookAddOutcome::Duplicate);
    // One place left: accepted.
    EXPECT_EQ(AddToWordBook(list, "new", 301).outcome, WordBookAddOutcome::Added);
    WordBookList empty;
    // A limit of 0 makes even an empty list full.
    EXPECT_EQ(AddToWordBook(empty, "x", 0).outcome, WordBookAddOutcome::Full);
}

TEST(WordBookList, MessagesOfDeleteAndSearch)
{
    struct Case {
        Notice n;
        const char* text;
        const char* title;
        int style;
    } cases[] = {
        {WordBookNoDeleteSelectionNotice(), "削除する見出し語が選択されていません！", "削除見出し語未選択",
         notice::Exclamation | notice::OKOnly},
        {WordBookDeleteQuestion(), "選択中のマイ ワードブックの項目を削除してよろしいですか？", "削除確認",
         notice::Question | notice::YesNo},
        {WordBookNoSearchSelectionNotice(), "検索する見出し語が選択されていません！", "検索見出し語未選択",
         notice::Exclamation | notice::OKOnly},
    };
    // Each of these notices, the question included, uses the exclamation beep.
    for (const auto& c : cases) {
        EXPECT_EQ(c.n.text, c.text);
        EXPECT_EQ(c.n.title, c.title);
        EXPECT_EQ(c.n.style, c.style);
        EXPECT_EQ(c.n.beep, notice::ExclamationBeep);
    }
    EXPECT_STREQ(kWordBookAddPrompt, "マイ ワードブックに追加する見出し語を入力してください...");
    EXPECT_STREQ(kWordBookAddTitle, "追加");
}

TEST(WordBookFile, AFileNobodyChangedStaysByteForByte)
{
    // 1,100 records, far beyond the 300 listed, so most are kept and must come back unchanged.
    std::string many;
    for (int k = 0; k < 1100; ++k)
        many += rec("w" + std::to_string(k));
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // nullopt: no file
    } cases[] = {
        {"no file", std::nullopt},
        {"empty", ""},
        {"7 bytes", "garbage"},
        {"4,080 bytes", recs({"p", "o", "n", "m", "l", "k", "j", "i", "h", "g", "f", "e", "d", "c", "b", "a"})},
        {"4,096 bytes", recs({"p", "o", "n", "m", "l", "k", "j", "i", "h", "g", "f", "e", "d", "c", "b", "a"}) +
                            std::string(16, 'x')},
        {"a tail the count rounds down", recs({"b", "a"}) + std::string(127, 'x')},
        {"a tail the count rounds up", recs({"b", "a"}) + rec("c").substr(0, 128)},
        {"beyond the limit, padded unusually", many + rec("nul", '\0') + rec("辞書\u3000") + rec("zz").substr(0, 200)},
    };
    // Saving an unchanged list must write nothing for every file shape: missing, empty, shorter
    // than a record, with a partial tail, or unsorted with unusual padding. A rewrite would have
    // changed those bytes.
    for (const auto& c : cases) {
        AppFolder app;
        const std::string path = app.file("WordBook.dat");
        if (c.bytes)
            writeBytes(path, *c.bytes);
        const WordBookFile f = LoadWordBookFile("WordBook.dat", 300);
        ASSERT_FALSE(f.readFailure()) << c.what;
        // The window lists the entries sorted; closed as they stand, nothing is written.
        const WordBookList list(f.entries());
        EXPECT_FALSE(SaveWordBookFile(f, list.entries())) << c.what;
        // A missing file stays missing; the save does not create it.
        EXPECT_EQ(std::filesystem::exists(path), c.bytes.has_value()) << c.what;
        EXPECT_EQ(readBytes(path), c.bytes.value_or("")) << c.what;
        // Added and deleted again is no change either.
        WordBookList again(f.entries());
        // The limit of 1000 keeps the add from failing as Full. Adding and removing the same entry
        // gives back the loaded list, which the save must treat as unchanged.
        ASSERT_EQ(AddToWordBook(again, "new one", 1000).outcome, WordBookAddOutcome::Added);
        again.remove(again.find("new one"));
        EXPECT_FALSE(SaveWordBookFile(f, again.entries())) << c.what;
        EXPECT_EQ(readBytes(path), c.bytes.value_or("")) << c.what;
    }
}

TEST(WordBookFile, ARewriteKeepsATailRoundedDownAndWritesOneRoundedUpAsARecord)
{
    // Sixteen records make 4,080 bytes; with 16 more bytes the file is 4,096.
    const std::string sixteen = recs({"p", "o", "n", "m", "l", "k", "j", "i", "h", "g", "f", "e", "d", "c", "b", "a"});
    const std::string ab = recs({"a", "b"});
    // A tail under half a record (127 of 255 bytes) stays as raw bytes after the records. One of
    // 128 bytes or more counts as a record, is listed, and goes back out as a full record. The 7
    // bytes of garbage follow the new record unchanged.
    struct Case {
        const char* what;
        std::string before;
        std::vector<std::string> after;  // the list at closing
        std::string bytes;               // the file then
    } cases[] = {
        {"7 bytes", "garbage", {"new"}, rec("new") + "garbage"},
        {"4,096 bytes", sixteen + std::string(16, 'x'), {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                                         "n", "o", "p", "q"},
         recs({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q"}) + std::string(16, 'x')},
        {"127 bytes rounded down", recs({"b", "a"}) + std::string(127, 'x'), {"a", "b", "new"},
         recs({"a", "b", "new"}) + std::string(127, 'x')},
        {"128 bytes rounded up: the last entry", recs({"b", "a"}) + rec("c").substr(0, 128), {"a", "b", "c", "new"},
         recs({"a", "b", "c", "new"})},
        {"a tail stays when every entry goes", ab + std::string(20, 'x'), {}, std::string(20, 'x')},
    };
    for (const auto& c : cases) {
        AppFolder app;
        const std::string path = app.file("WordBook.dat");
        writeBytes(path, c.before);
        const WordBookFile f = LoadWordBookFile("WordBook.dat", 300);
        EXPECT_FALSE(SaveWordBookFile(f, c.after)) << c.what;
        EXPECT_EQ(readBytes(path), c.bytes) << c.what;
        // Read back, the tail adds no entry.
        EXPECT_EQ(LoadWordBookFile("WordBook.dat", 300).entries(), c.after) << c.what;
    }
}
