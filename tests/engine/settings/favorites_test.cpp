/*
 * Checks favorite.dat, a file of fixed-width Shift-JIS records holding a name field and an address
 * field, and the list kept in memory. LoadFavoriteFile gives a FavoriteFile holding the records
 * and any read failure. A FavoriteList edits a copy of them. SaveFavoriteFile(f, entries) writes
 * back in the light of what that load saw, returning no notice on success. A missing file is
 * created empty by loading, an empty list deletes the file on saving, and an unchanged list leaves
 * the bytes alone. A rewrite keeps the bytes past the last whole record, and writing the defaults
 * overwrites only the first fifteen records.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/settings/favorites.h"
#include "platform/text/cp932.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::AppFolder;
using wm::testing::readBytes;
using wm::testing::sjis;
using wm::testing::writeBytes;

namespace {

// Encodes to Shift-JIS, then pads with pad up to width bytes. Every input here is shorter than its
// field.
std::string field(const std::string& utf8, std::size_t width, char pad = ' ')
{
    std::string f = sjis(utf8);
    f.resize(width, pad);
    return f;
}

// One whole record as the file stores it, both fields space-padded.
std::string rec(const std::string& name, const std::string& url)
{
    return field(name, kFavoriteNameWidth) + field(url, kFavoriteURLWidth);
}

}  // namespace

TEST(FavoriteFile, RoundTripWithExactBytes)
{
    AppFolder app;
    // The loader takes the bare name and resolves it in the application folder, and this full path
    // is used to inspect the bytes.
    const std::string path = app.file("favorite.dat");
    // A name padded with NULs and an ideographic space reads by the padded-field rule.
    writeBytes(path, rec("辞書サイト", "https://example.jp/") + field("nul\u3000", kFavoriteNameWidth, '\0') +
                         field("http://n.example/", kFavoriteURLWidth, '\0') + rec("Third", ""));
    const FavoriteFile f = LoadFavoriteFile("favorite.dat");
    ASSERT_FALSE(f.readFailure());
    FavoriteList list(f.records());
    EXPECT_EQ(list.entries(), (std::vector<FavoriteRec>{{"辞書サイト", "https://example.jp/"},
                                                        {"nul", "http://n.example/"},
                                                        {"Third", ""}}));

    // Added at the end with the address box's text; deleting an earlier entry moves the
    // later ones up with their addresses.
    EXPECT_EQ(AddFavorite(list, "Zeta", "https://zeta.example/").selection, 3);
    // The selection is the index of the new entry at the end: 3, then 4.
    EXPECT_EQ(AddFavorite(list, "Empty", "").selection, 4);
    // Removing index 1 moves each later entry up one place with its address.
    list.remove(1);
    EXPECT_EQ(list.names(), (std::vector<std::string>{"辞書サイト", "Third", "Zeta", "Empty"}));
    // A falsy result means the save went through with no notice.
    EXPECT_FALSE(SaveFavoriteFile(f, list.entries()));
    // The rewritten records are space-padded, so the NUL padding the second record had is gone.
    EXPECT_EQ(readBytes(path), rec("辞書サイト", "https://example.jp/") + rec("Third", "") +
                                   rec("Zeta", "https://zeta.example/") + rec("Empty", ""));
    // Loading again yields exactly the saved list.
    EXPECT_EQ(LoadFavoriteFile("favorite.dat").records(), list.entries());
}

// Each field is cut at a character boundary. 127 'n' plus 名, which takes two bytes in Shift-JIS,
// would need 129 of 128 bytes, so 名 is dropped and one space pads the field. In the address, 7 +
// 247 bytes plus the one-byte "?" fills 255 exactly.
TEST(FavoriteFile, CutsBothFieldsOnACharacterBoundary)
{
    const std::string name = std::string(127, 'n') + "名";
    const std::string url = "http://" + std::string(247, 'u') + "ü";  // ü has no Shift-JIS code: "?"
    const std::string bytes = encodeFavoriteRec({name, url});
    ASSERT_EQ(bytes.size(), kFavoriteRecLength);
    EXPECT_EQ(bytes.substr(0, 128), std::string(127, 'n') + " ");
    EXPECT_EQ(bytes.substr(128), "http://" + std::string(247, 'u') + "?");
    // A plain 300-byte address is cut to its first 255 bytes.
    EXPECT_EQ(encodeFavoriteRec({"a", std::string(300, 'x')}).substr(128), std::string(255, 'x'));
}

TEST(FavoriteFile, AnEmptyListDeletesTheFileAndTheNextOpeningRecreatesIt)
{
    AppFolder app;
    const std::string path = app.file("favorite.dat");
    writeBytes(path, rec("a", "b"));
    const FavoriteFile f = LoadFavoriteFile("favorite.dat");
    FavoriteList list(f.records());
    list.remove(0);
    // Saving an empty list removes the file instead of writing a zero-length one.
    EXPECT_FALSE(SaveFavoriteFile(f, list.entries()));
    EXPECT_FALSE(std::filesystem::exists(path));
    // Loading a missing file gives no records and creates it with no bytes.
    EXPECT_TRUE(LoadFavoriteFile("favorite.dat").records().empty());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(readBytes(path), "");
}

// A symbolic link loop at the path makes the read fail. The notice carries the full path and the
// system's error text.
TEST(FavoriteFile, AFailedReadIsReportedAndTheCloseLeavesTheFileUntouched)
{
    AppFolder app;
    const std::string path = app.file("favorite.dat");
    wm::testing::blockWithLinkLoop(path);
    const FavoriteFile f = LoadFavoriteFile("favorite.dat");
    const auto failure = f.readFailure();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->title, "お気に入り読み込みエラー");
    EXPECT_EQ(failure->text, "お気に入りのファイルを読み込めませんでした。\r\n\r\n" + path + ": Too many levels of symbolic links");
    EXPECT_EQ(failure->beep, notice::ExclamationBeep);

    // The path holds a readable file now, but the save still goes by f's failed read and refuses,
    // leaving those bytes untouched.
    std::filesystem::remove_all(path);
    writeBytes(path, rec("precious", "https://p.example/"));
    const auto notSaved = SaveFavoriteFile(f, {{"new", "x"}});
    ASSERT_TRUE(notSaved);
    EXPECT_EQ(notSaved->title, "お気に入り保存エラー");
    EXPECT_EQ(notSaved->text,
              "お気に入りのファイルを開くときに読み込めなかったため、変更は保存されませんでした。\r\n\r\n" + path);
    EXPECT_EQ(readBytes(path), rec("precious", "https://p.example/"));
}

// An empty name does nothing and selects -1. A name equal to a listed one apart from letter case
// is a duplicate: it selects that entry and shows a notice. Any character Shift-JIS cannot hold
// refuses the add, and the notice quotes the first such character, searching the name before the
// address.
TEST(FavoriteList, AddRefusesDuplicatesByLetterCaseAndTextShiftJisCannotHold)
{
    struct Case {
        const char* name;
        const char* url;
        FavoriteAddOutcome outcome;
        int selection;
        const char* title;  // of the notice, "" for none
        const char* text;
    } cases[] = {
        {"", "http://x/", FavoriteAddOutcome::Nothing, -1, "", ""},
        {"weblio", "http://other/", FavoriteAddOutcome::Duplicate, 1, "お気に入りに登録済み",
         "お気に入り名は既に登録されています！"},
        {"ウェブリオ", "http://x/", FavoriteAddOutcome::Added, 2, "", ""},
        {"Café", "http://x/", FavoriteAddOutcome::Refused, -1, "登録できない文字",
         "「é」は お気に入りに登録できない文字です。"},
        {"Cafe", "http://x/é😀", FavoriteAddOutcome::Refused, -1, "登録できない文字",
         "「é」は お気に入りに登録できない文字です。"},
        {"Cafe😀", "http://x/é", FavoriteAddOutcome::Refused, -1, "登録できない文字",
         "「😀」は お気に入りに登録できない文字です。"},  // the name is looked at first
    };
    for (const auto& c : cases) {
        // A fresh two-entry list for each case, so the count after an add is 3 and otherwise 2.
        FavoriteList list(std::vector<FavoriteRec>{{"Goo", "https://goo/"}, {"Weblio", "https://weblio/"}});
        const FavoriteAddResult r = AddFavorite(list, c.name, c.url);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.selection, c.selection) << c.name;
        EXPECT_EQ(list.count(), c.outcome == FavoriteAddOutcome::Added ? 3 : 2) << c.name;
        EXPECT_EQ(r.notice ? r.notice->title : "", c.title) << c.name;
        EXPECT_EQ(r.notice ? r.notice->text : "", c.text) << c.name;
        if (r.notice) {
            EXPECT_EQ(r.notice->style, notice::Exclamation | notice::OKOnly);
            EXPECT_EQ(r.notice->beep, notice::ExclamationBeep);
        }
    }
    FavoriteList list(std::vector<FavoriteRec>{{"Goo", "https://goo/"}});
    // A duplicate add leaves the listed entry's address as it was.
    EXPECT_EQ(list.entries()[0].URL, "https://goo/");  // a duplicate keeps the listed address
    AddFavorite(list, "GOO", "changed");
    EXPECT_EQ(list.entries()[0].URL, "https://goo/");
}

TEST(FavoriteList, MessagesOfDeleteAndGo)
{
    struct Case {
        Notice n;
        const char* text;
        const char* title;
        int style;
    } cases[] = {
        {FavoriteNoDeleteSelectionNotice(), "削除する項目が選択されていません！", "削除項目未選択",
         notice::Exclamation | notice::OKOnly},
        {FavoriteDeleteQuestion(), "選択中のお気に入り項目を削除してよろしいですか？", "削除確認",
         notice::Question | notice::YesNo},
        {FavoriteNoGoSelectionNotice(), "移動するお気に入り項目が選択されていません！", "検索お気に入り項目未選択",
         notice::Exclamation | notice::OKOnly},
    };
    // Each of the three notices beeps the same way, whatever its style.
    for (const auto& c : cases) {
        EXPECT_EQ(c.n.text, c.text);
        EXPECT_EQ(c.n.title, c.title);
        EXPECT_EQ(c.n.style, c.style);
        EXPECT_EQ(c.n.beep, notice::ExclamationBeep);
    }
    EXPECT_STREQ(kFavoriteAddPrompt,
                 "現在表示中のウエブ サイトを Wordmoor のお気に入りへ追加します。名前を入力してください...");
    EXPECT_STREQ(kFavoriteAddTitle, "お気に入りへの追加");
}

// The built-in favourites are 15 entries that Shift-JIS can hold, that fit their fields and that
// have distinct names.
TEST(DefaultFavorites, FifteenDistinctEntriesThatFitTheirFields)
{
    const auto& favorites = DefaultFavorites();
    ASSERT_EQ(favorites.size(), 15u);
    std::set<std::string> names;
    for (const auto& f : favorites) {
        EXPECT_TRUE(text::isCp932Encodable(f.Name)) << f.Name;
        EXPECT_TRUE(text::isCp932Encodable(f.URL)) << f.URL;
        EXPECT_LE(text::cp932Length(f.Name), kFavoriteNameWidth) << f.Name;
        EXPECT_LE(text::cp932Length(f.URL), kFavoriteURLWidth) << f.URL;
        // Encoding then decoding must give the entry back, so no field may be cut or end in
        // padding that reading would trim.
        EXPECT_EQ(decodeFavoriteRec(encodeFavoriteRec(f)), f);
        names.insert(f.Name);
    }
    EXPECT_EQ(names.size(), 15u);
}

// Writing the defaults overwrites the first 15 record slots in place. A file with fewer records
// ends up as just the defaults, and a missing one is created. Bytes past 15 records, a partial
// record included, are kept.
TEST(DefaultFavorites, AreWrittenInPlaceKeepingWhatLiesBeyondThem)
{
    AppFolder app;
    const std::string path = app.file("favorite.dat");
    std::string defaults;
    for (const auto& f : DefaultFavorites())
        defaults += encodeFavoriteRec(f);

    struct Case {
        const char* what;
        std::string before;  // nullopt-like: "<none>" for no file
        std::string after;
    };
    std::string seventeen;
    for (int k = 1; k <= 17; ++k)
        seventeen += rec("own " + std::to_string(k), "https://own/" + std::to_string(k));
    // The bytes of records 16 and 17, which the defaults must leave in place.
    const std::string beyond = seventeen.substr(15 * kFavoriteRecLength);
    const Case cases[] = {
        {"no file", "<none>", defaults},
        {"three records", seventeen.substr(0, 3 * kFavoriteRecLength), defaults},
        {"seventeen records", seventeen, defaults + beyond},
        {"seventeen and a half", seventeen + "partial", defaults + beyond + "partial"},
    };
    for (const auto& c : cases) {
        // Each case starts from no file, so one case's output cannot reach the next.
        std::filesystem::remove(path);
        if (c.before != "<none>")
            writeBytes(path, c.before);
        CreateDefaultFavorites();
        EXPECT_EQ(readBytes(path), c.after) << c.what;
    }
    // Records 16 and 17 are the user's own, after the built-in ones.
    writeBytes(path, seventeen);
    CreateDefaultFavorites();
    // After the rewrite the file still reads as 17 records, the defaults first.
    const auto records = LoadFavoriteFile("favorite.dat").records();
    ASSERT_EQ(records.size(), 17u);
    EXPECT_EQ(records[0], DefaultFavorites()[0]);
    EXPECT_EQ(records[15], (FavoriteRec{"own 16", "https://own/16"}));
    EXPECT_EQ(records[16], (FavoriteRec{"own 17", "https://own/17"}));
}

// A failed write throws AppError naming the path and the system error. The folder in the way keeps
// its contents.
TEST(DefaultFavorites, AFailedWriteThrowsAndLeavesWhatStandsThere)
{
    AppFolder app;
    const std::string path = app.file("favorite.dat");
    wm::testing::blockWithFolder(path);
    try {
        CreateDefaultFavorites();
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), "お気に入りを保存できません: " + path + ": Is a directory");
    }
    EXPECT_EQ(readBytes(path + "/keep"), "keep");
}

// Saving entries equal to what was read, in the same order, writes nothing, so NUL padding and the
// 100-byte tail stay. A changed list rewrites the records space-padded and keeps the tail. A file
// created by loading a missing path is removed again when the empty list is saved.
TEST(FavoriteFile, AnUnchangedListLeavesTheFileAndARewriteKeepsItsTail)
{
    AppFolder app;
    const std::string path = app.file("favorite.dat");
    // Two records padded with NULs, and 100 bytes that the record count rounds down.
    const std::string before = field("b", kFavoriteNameWidth, '\0') + field("https://b/", kFavoriteURLWidth, '\0') +
                               rec("a", "https://a/") + std::string(100, 'x');
    writeBytes(path, before);
    FavoriteFile f = LoadFavoriteFile("favorite.dat");
    ASSERT_EQ(f.records(), (std::vector<FavoriteRec>{{"b", "https://b/"}, {"a", "https://a/"}}));
    // The comparison is against the records as read, not against the file.
    EXPECT_FALSE(SaveFavoriteFile(f, f.records()));
    EXPECT_EQ(readBytes(path), before);
    // The order is the list's own: the same entries in another order are a change.
    EXPECT_FALSE(SaveFavoriteFile(f, {{"a", "https://a/"}, {"b", "https://b/"}}));
    EXPECT_EQ(readBytes(path), rec("a", "https://a/") + rec("b", "https://b/") + std::string(100, 'x'));
    // A missing file opened and closed without a change is not left behind.
    std::filesystem::remove(path);
    f = LoadFavoriteFile("favorite.dat");
    // Loading created the missing file, so the save that follows has something to remove.
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(SaveFavoriteFile(f, {}));
    EXPECT_FALSE(std::filesystem::exists(path));
}
