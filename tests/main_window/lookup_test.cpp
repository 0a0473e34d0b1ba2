/*
 * Tests the main window's incremental lookup over a seven-entry fixture dictionary. They cover how
 * typed text picks the list and page, how the page is written to home.html byte for byte, paging
 * with pictures 19 and 20, the words-only and phrases-only filter and its query text, and how
 * missing, changed, foreign or empty dictionaries are reported. Each test calls start, then drives
 * txtFind by setText or real keys and List1 by index. Results are read back through listRows,
 * pageHeadwords, home.html and globals such as PageFirstWord. IncListCount and IncDisplayCount are
 * set after start, while a list settings file must be written before it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/lookup/incremental_lookup.h"
#include "engine/search/search_state.h"
#include "engine/settings/display_styles.h"
#include "engine/settings/lexicon_list.h"
#include "engine/settings/list_settings.h"
#include "main_window/frm_find.h"
#include "main_window/lexicon_selector.h"
#include "main_window/main_window_state.h"
#include "main_window/message_boxes.h"
#include "platform/db/db.h"
#include "platform/text/cp932.h"
#include "platform/ui/app.h"
#include "tests/support/fixture_db.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
using wm::testing::Entry;
using wm::testing::readBytes;
using wm::testing::sjis;
using wm::testing::writeBytes;
namespace ui_t = wm::ui::testing;

namespace {

// Dictionary order of the fixture (AutoID in brackets):
//   apple(2) Apple(5) apple pie(3) banana(1) banana split(6) cherry(4) cherry(7)
const std::vector<Entry> kEntries = {
    {"banana", "bəˈnɑːnə", 1, "バナナ", "a bunch of bananas"},   // 1
    {"apple", "ˈæpl", 1, "りんご", ""},                          // 2
    {"apple pie", "", 2, "アップルパイ", "She baked an apple pie."},  // 3
    {"cherry", "", 1, "さくらんぼ", ""},                          // 4
    {"Apple", "", 1, "アップル社 <会社>", ""},                    // 5
    {"banana split", "", 2, "バナナスプリット", ""},              // 6
    {"cherry", "", 1, "桜の木", "cherry blossoms"},              // 7
};

// The dictionary is registered in the constructor, before any test calls start; dbPath is kept for
// the tests that open, change or delete it.
class LookupTest : public wm::testing::MainWindowTest {
protected:
    LookupTest()
    {
        dbPath = useDictionary(kEntries, "テスト辞書");
    }
    // Sets the whole text at once; TypingInTheRealBoxRunsTheLookupAtEveryKey types key by key
    // instead.
    void type(const std::string& t) { f->txtFind.setText(t); }
    std::string dbPath;
    // Null until the test calls start, so a test can write settings files first.
    class frmFind* f = nullptr;
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(LookupTest, TypedTextListsFromTheFirstHeadwordAtOrAfterIt)
{
    f = &start();
    // Four rows in the list and two entries on a page.
    IncListCount = 4;
    IncDisplayCount = 2;
    struct Case {
        std::string typed;
        V list;
        V page;
    } cases[] = {
        {"a", V{"apple", "Apple", "apple pie", "banana"}, V{"apple", "Apple"}},      // before the first headword
        {"apple", V{"apple", "Apple", "apple pie", "banana"}, V{"apple", "Apple"}},  // the first headword
        {"APPLE", V{"apple", "Apple", "apple pie", "banana"}, V{"apple", "Apple"}},  // case is ignored
        {"b", V{"banana", "banana split", "cherry", "cherry"}, V{"banana", "banana split"}},
        {"cherry", V{"cherry", "cherry"}, V{"cherry", "cherry"}},  // a shared headword, in the order added
        {"cherry ", V{"cherry", "cherry"}, V{"cherry", "cherry"}},  // trailing blanks are no part of the key
    };
    // Each case replaces the box text, so each is a change and runs a new lookup.
    for (const auto& c : cases) {
        type(c.typed);
        EXPECT_EQ(listRows(), c.list) << c.typed;
        EXPECT_EQ(pageHeadwords(), c.page) << c.typed;
        // ListWords keeps five slots whatever the number of rows.
        EXPECT_EQ(ListWords.size(), 5u);
    }
    // After the last case only the two cherries, AutoIDs 4 and 7, fill slots; the rest hold 0.
    EXPECT_EQ(ListAutoIDs, (std::vector<std::int32_t>{4, 7, 0, 0, 0}));
    EXPECT_EQ(PageFirstWord, "cherry");
    // The page starts at the first cherry, AutoID 4, the earlier of the two entries with that
    // headword.
    EXPECT_EQ(PageFirstAutoID, 4);
}

TEST_F(LookupTest, TextAfterTheLastHeadwordEmptiesTheListAndLeavesThePageOnView)
{
    f = &start();
    type("banana");
    // Counted before, so the equality below shows that zebra made no navigation.
    const int navigations = f->WebBrowser1.navigateCount();
    type("zebra");
    EXPECT_TRUE(listRows().empty());
    EXPECT_EQ(f->WebBrowser1.navigateCount(), navigations);
    std::string head;
    // Every header line but the last, empty one is written with CRLF, so the file holds the header
    // alone and no entry.
    for (std::size_t i = 0; i + 1 < HTMLHeaderLines.size(); ++i)
        head += sjis(HTMLHeaderLines[i]) + "\r\n";
    EXPECT_EQ(readBytes(file("home.html")), head);
}

TEST_F(LookupTest, ThePageIsWrittenByteForByte)
{
    f = &start();
    // One entry a page, so the file holds banana alone.
    IncDisplayCount = 1;
    type("banana");
    std::string head;
    for (std::size_t i = 0; i + 1 < HTMLHeaderLines.size(); ++i)
        head += sjis(HTMLHeaderLines[i]) + "\r\n";
    // Pronunciation characters outside the page's encoding are written as numeric references; the
    // translation and the example label are sjis bytes.
    const std::string entry =
        "<SPAN ID=sty1>banana</SPAN><SPAN ID=sty2> [b&#601;&#712;n&#593;&#720;n&#601;]</SPAN>"
        "<table width=\"97%\" border=\"0%\"><tr><td width=\"2%\"></td><td width=\"98%\"><SPAN ID=sty3>" +
        sjis("バナナ") +
        "</SPAN></td> </tr> <tr> <td></td> <td><SPAN ID=sty4>" + sjis("【用例】 ") +
        "a bunch of bananas</SPAN></td></tr></table>\r\n";
    // The page is the header, then the entry line, then the closing tags with CRLF.
    EXPECT_EQ(readBytes(file("home.html")), head + entry + "</BODY></HTML>\r\n");
}

TEST_F(LookupTest, EntryWithoutPronunciationOrExampleAndEscapedText)
{
    f = &start();
    IncDisplayCount = 1;
    type("Apple");  // the first entry of "apple" is apple(2); its list starts there
    IncDisplayCount = 2;
    type("apple");
    // Converted from cp932 so that the checks can use UTF-8 literals.
    const std::string page = text::fromCp932(readBytes(file("home.html")));
    // An empty pronunciation leaves its span empty, with no brackets, unlike banana's.
    EXPECT_NE(page.find("<SPAN ID=sty1>Apple</SPAN><SPAN ID=sty2></SPAN>"), std::string::npos);
    // Angle brackets in the translation are escaped.
    EXPECT_NE(page.find("<SPAN ID=sty3>アップル社 &lt;会社&gt;</SPAN>"), std::string::npos);
    // An empty example leaves its span empty, without the label that banana's page has.
    EXPECT_NE(page.find(" <td><SPAN ID=sty4></SPAN></td>"), std::string::npos);
}

TEST_F(LookupTest, ChangeSemantics)
{
    f = &start();
    type("  ban");
    EXPECT_EQ(f->txtFind.text(), "ban");  // leading blanks leave the box
    EXPECT_EQ(listRows().front(), "banana");
    const int navigations = f->WebBrowser1.navigateCount();
    type("ban");  // the same text: nothing happens
    EXPECT_EQ(f->WebBrowser1.navigateCount(), navigations);
    // Empty text empties the list.
    type("");
    EXPECT_TRUE(listRows().empty());
    // The page written for empty text holds this empty FONT element.
    EXPECT_EQ(readBytes(file("home.html")).find("<FONT COLOR=\"#0000FF\"></FONT>") != std::string::npos, true);
}

TEST_F(LookupTest, TypingInTheRealBoxRunsTheLookupAtEveryKey)
{
    f = &start();
    // typeText sends one key at a time, each running the lookup.
    ui_t::typeText(f->txtFind, "ch");
    EXPECT_EQ(listRows(), (V{"cherry", "cherry"}));
    // The status bar is left empty after the lookups.
    EXPECT_EQ(f->StatusBar1.text(), "");
}

TEST_F(LookupTest, AClickChangesThePageButNotTheList)
{
    f = &start();
    IncDisplayCount = 2;
    type("cherry");
    ASSERT_EQ(listRows(), (V{"cherry", "cherry"}));
    f->List1.setListIndex(1);  // the second cherry (AutoID 7)
    EXPECT_EQ(listRows(), (V{"cherry", "cherry"}));
    // The clicked row stays selected.
    EXPECT_EQ(f->List1.listIndex(), 1);
    EXPECT_EQ(pageHeadwords(), (V{"cherry"}));
    // The page starts at the clicked entry, not at the first cherry.
    EXPECT_EQ(PageFirstAutoID, 7);
    // Back to 0 once the click has been handled.
    EXPECT_EQ(f->SuppressChange, 0);
    // A row whose headword is another text: the box takes it, the list stays.
    type("ban");
    f->List1.setListIndex(1);  // banana split
    // The box takes the row's headword, but the list still starts at banana, as ban left it, and
    // the page starts at banana split.
    EXPECT_EQ(f->txtFind.text(), "banana split");
    EXPECT_EQ(listRows().front(), "banana");
    EXPECT_EQ(pageHeadwords().front(), "banana split");
    EXPECT_EQ(f->SuppressChange, 0);
}

TEST_F(LookupTest, ClickingTheDictionarysFirstHeadwordStartsAtItsFirstEntry)
{
    f = &start();
    // Three entries a page.
    IncDisplayCount = 3;
    type("a");
    f->List1.setListIndex(1);  // "Apple" (AutoID 5)
    // The box now holds "Apple", which is not the first headword "apple" (case matters here).
    EXPECT_EQ(pageHeadwords(), (V{"Apple", "apple pie", "banana"}));
    f->List1.setListIndex(0);  // "apple", the first headword: from the first entry whatever was clicked
    EXPECT_EQ(pageHeadwords(), (V{"apple", "Apple", "apple pie"}));
}

TEST_F(LookupTest, PagingInDictionaryOrder)
{
    f = &start();
    IncDisplayCount = 2;
    type("apple pie");  // page: apple pie, banana
    host.answerMessageBox(ui::mb::OK);
    // Picture 20 pages forward and 19 back, by the number of entries a page; a message step shows
    // a box and no page.
    struct Step {
        int picture;
        V page;
        std::string message;  // "" when none
    } steps[] = {
        {20, V{"banana split", "cherry"}, ""},
        {20, V{"cherry"}, ""},   // fewer than two follow: the last entry alone
        {20, V{}, "データの末尾に到達しました！"},
        {19, V{"banana split", "cherry"}, ""},
        {19, V{"apple pie", "banana"}, ""},
        {19, V{"apple", "Apple"}, ""},
        {19, V{}, "データの先頭に到達しました！"},
    };
    for (const auto& s : steps) {
        // Cleared each step, so boxes and beeps count only this step.
        host.clearRecords();
        if (!s.message.empty())
            host.answerMessageBox(ui::mb::OK);
        ui_t::mousePress(f->Picture(s.picture), ui::kRightButton);  // any button
        ui_t::mouseRelease(f->Picture(s.picture), ui::kRightButton);
        if (s.message.empty()) {
            // After apple pie and banana come banana split and cherry(4), then cherry(7) alone,
            // then the end message. Going back from the cherry(7) page gives banana split and
            // cherry(4), then apple pie and banana, then apple and Apple, then the start message.
            EXPECT_EQ(pageHeadwords(), s.page);
            EXPECT_TRUE(host.boxes.empty());
        } else {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].text, s.message);
            EXPECT_EQ(host.boxes[0].title, "見出し語内容");
            // One exclamation beep goes with the box.
            EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation}));
        }
    }
}

TEST_F(LookupTest, PagingFromAPreviousPageBackToTheStart)
{
    f = &start();
    IncDisplayCount = 2;
    type("apple pie");  // the dictionary's third entry
    ui_t::mousePress(f->Picture(19));
    // Only two entries precede apple pie, so the previous page holds them: apple, Apple.
    EXPECT_EQ(pageHeadwords(), (V{"apple", "Apple"}));
}

TEST_F(LookupTest, PagingBeforeAnyPageDoesNothing)
{
    f = &start();
    // With no page shown yet, forward paging shows no box and sets no position.
    ui_t::mousePress(f->Picture(20));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(PageFirstWord, "");
}

TEST_F(LookupTest, PagingFromAnEntryThatWasDeletedStartsFromItsPlace)
{
    f = &start();
    IncDisplayCount = 2;
    type("banana split");
    {
        // A separate connection, closed at the brace, deletes banana split (AutoID 6) while its
        // page is on view.
        wm::db::Connection conn(dbPath);
        auto rs = conn.openTable();
        // Seeks the row by headword and AutoID.
        rs->seek("banana split", 6, wm::db::SeekOption::FirstEQ);
        rs->deleteCurrent();
    }
    ui_t::mousePress(f->Picture(20));
    EXPECT_EQ(pageHeadwords(), (V{"cherry"}));  // two after the gone entry's place: cherry(4), cherry(7)...
    ui_t::mousePress(f->Picture(19));
    // Paging back from the cherry page raises no box.
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(LookupTest, FilteredLookupQueryText)
{
    struct Case {
        std::string word;
        int scope;
        std::string query;
    } cases[] = {
        {"app", 1, "SELECT TOP 50 * FROM Dictionary WHERE WordPhrase = 1 AND Word like 'app%' ORDER BY Word, AutoID ASC"},
        {"look ", 2, "SELECT TOP 50 * FROM Dictionary WHERE WordPhrase = 2 AND Word like 'look %' ORDER BY Word, AutoID ASC"},
        {"50%_[x]'s", 1,
         "SELECT TOP 50 * FROM Dictionary WHERE WordPhrase = 1 AND Word like '50[%][_][[]x]''s%' ORDER BY Word, AutoID ASC"},
    };
    // The word becomes a LIKE prefix: %, _ and [ are each put in brackets and ' is doubled, so
    // 50%_[x]'s becomes 50[%][_][[]x]''s%. The scope gives WordPhrase, and 50 the TOP count.
    for (const auto& c : cases)
        EXPECT_EQ(FilteredIncrementalQuery(c.word, c.scope, 50), c.query);
}

TEST_F(LookupTest, WordsOnlyAndPhrasesOnly)
{
    // Written before start so that start reads it; f is set only afterwards.
    writeBytes(file("ListDefi.dat"), "05015050005001503001\r\n");
    f = &start();
    type("a");
    EXPECT_EQ(listRows(), (V{"apple", "Apple"}));
    // Two rows, with an empty slot after them.
    EXPECT_EQ(ListWords, (V{"apple", "Apple", ""}));
    // Scope 2 keeps phrases only, so ban finds banana split alone.
    SearchScope = 2;
    type("ban");
    EXPECT_EQ(listRows(), (V{"banana split"}));
    EXPECT_EQ(pageHeadwords(), (V{"banana split"}));
    type("banana ");  // the trailing blank is part of the prefix
    EXPECT_EQ(listRows(), (V{"banana split"}));
    type("apple x");
    EXPECT_TRUE(listRows().empty());
    // A lookup with no rows leaves the status bar empty and the pointer at Default.
    EXPECT_EQ(f->StatusBar1.text(), "");
    EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
}

TEST_F(LookupTest, AClickInTheFilteredListShowsThePageFromThatRow)
{
    writeBytes(file("ListDefi.dat"), "05001050005001503001\r\n");  // 1 entry a page
    f = &start();
    IncDisplayCount = 2;
    type("c");
    ASSERT_EQ(listRows(), (V{"cherry", "cherry"}));
    // The second cherry row.
    f->List1.setListIndex(1);
    EXPECT_EQ(pageHeadwords(), (V{"cherry"}));
    // The box takes the row's headword.
    EXPECT_EQ(f->txtFind.text(), "cherry");
    EXPECT_EQ(listRows(), (V{"cherry", "cherry"}));  // the box's change did not refill the list
    EXPECT_EQ(f->SuppressChange, 0);
}

TEST_F(LookupTest, AMissingDictionaryIsReportedWithItsNameAndPath)
{
    // The registered path names no file.
    registerDictionaries({{"消えた辞書", file("gone.mdb")}});
    f = &start();
    // Queued before typing, since the lookup shows the report while it runs.
    host.answerMessageBox(ui::mb::OK);
    type("a");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "設定辞書「消えた辞書」の辞書データベースなし");
    EXPECT_EQ(host.boxes[0].text, file("gone.mdb") +
                                      "\r\n\r\n上記の辞書データベースが存在しないかレコードが一件も登録されていません。\r\n"
                                      "また、パスが変更されている可能性もあります。\r\n"
                                      "メニューバーの [ツール]から [辞書設定] を選んで確認して下さい。");
    EXPECT_EQ(host.boxes[0].icon(), ui::mb::Critical);
    // One Hand beep, and the list stays visible.
    EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Hand}));
    EXPECT_TRUE(f->List1.visible());
}

TEST_F(LookupTest, ADictionaryFileChangedAfterALookupIsReadAnewOrReportedMissing)
{
    // The connection of a lookup stays open for the next one; a file deleted, replaced or
    // changed meanwhile behaves as at a first lookup.
    const std::string missing = dbPath + "\r\n\r\n上記の辞書データベースが存在しないかレコードが一件も登録されていません。\r\n"
                                         "また、パスが変更されている可能性もあります。\r\n"
                                         "メニューバーの [ツール]から [辞書設定] を選んで確認して下さい。";
    struct Case {
        const char* what;
        std::function<void()> change;
        V rows;  // empty: the missing-dictionary message
    } cases[] = {
        {"deleted", [&] { std::filesystem::remove(dbPath); }, V{}},
        {"truncated by another program",
         [&] {
             // The truncation is done in a child process, which exits 0 on success; the parent
             // waits for it.
             const pid_t pid = ::fork();
             if (pid == 0)
                 ::_exit(::truncate(dbPath.c_str(), 0) == 0 ? 0 : 1);
             ::waitpid(pid, nullptr, 0);
         },
         V{}},
        {"replaced by another dictionary",
         [&] {
             wm::testing::makeDictionary(file("new.mdb"), {{"apricot", "", 1, "あんず", ""}});
             std::filesystem::rename(file("new.mdb"), dbPath);
         },
         V{"apricot"}},
        {"replaced by a file that is no database",
         [&] {
             writeBytes(file("new.mdb"), std::string(8192, 'x'));
             std::filesystem::rename(file("new.mdb"), dbPath);
         },
         V{}},
        {"a row added by another program",
         [&] {
             // A fresh connection of its own, not the one the lookup keeps, adds the row.
             wm::db::Connection other(dbPath, wm::db::Connection::Reuse::Fresh);
             auto rs = other.openTable();
             rs->addNew();
             rs->set("Word", "aardvark");
             rs->update();
         },
         V{"aardvark", "apple", "Apple", "apple pie"}},
    };
    f = &start();
    // Four rows, so the added aardvark pushes banana out of the list.
    IncListCount = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy of the fixture, so no earlier change carries over.
        std::filesystem::remove(dbPath);
        wm::testing::makeDictionary(dbPath, kEntries);
        // Empty text first, so the a that follows is a change and runs a lookup that opens the
        // connection.
        type("");
        type("a");
        ASSERT_EQ(listRows(), (V{"apple", "Apple", "apple pie", "banana"}));
        // The change happens while that connection stays open.
        c.change();
        host.clearRecords();
        host.answerMessageBox(ui::mb::OK);
        // Typed again the same way, so a lookup runs after the change.
        type("");
        type("a");
        if (c.rows.empty()) {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].title, "設定辞書「テスト辞書」の辞書データベースなし");
            EXPECT_EQ(host.boxes[0].text, missing);
        } else {
            EXPECT_TRUE(host.boxes.empty());
            EXPECT_EQ(listRows(), c.rows);
        }
        host.clearRecords();
    }
}

TEST_F(LookupTest, ASqliteFileOfAnotherMakeIsAMissingDictionary)
{
    // The columns a dictionary table has; each case below leaves some part out or puts it
    // elsewhere.
    const std::string columns = "Word TEXT COLLATE WORDFOLD, Pronunciation TEXT, WordPhrase INTEGER, Description TEXT,"
                                " Example TEXT, AutoID INTEGER PRIMARY KEY AUTOINCREMENT";
    struct Case {
        const char* what;
        std::string sql;
    } cases[] = {
        {"a missing column",
         "CREATE TABLE Dictionary (Word TEXT COLLATE WORDFOLD, Description TEXT, AutoID INTEGER PRIMARY KEY AUTOINCREMENT);"
         "CREATE INDEX WordID ON Dictionary (Word, AutoID); INSERT INTO Dictionary (Word) VALUES ('apple');"},
        {"another table only", "CREATE TABLE Other (x); INSERT INTO Other VALUES ('apple');"},
        {"no index", "CREATE TABLE Dictionary (" + columns + "); INSERT INTO Dictionary (Word) VALUES ('apple');"},
        {"a view named Dictionary", "CREATE TABLE T (" + columns + "); CREATE INDEX WordID ON T (Word, AutoID);"
                                    "INSERT INTO T (Word) VALUES ('apple'); CREATE VIEW Dictionary AS SELECT * FROM T;"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new file name each case: foreign1.mdb, foreign2.mdb and so on.
        const std::string path = file("foreign" + std::to_string(++n) + ".mdb");
        wm::testing::makeSqliteFile(path, c.sql);
        registerDictionaries({{"よその辞書", path}});
        f = &start();
        host.answerMessageBox(ui::mb::OK);
        type("a");
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "設定辞書「よその辞書」の辞書データベースなし");
        EXPECT_EQ(host.boxes[0].text, path +
                                          "\r\n\r\n上記の辞書データベースが存在しないかレコードが一件も登録されていません。\r\n"
                                          "また、パスが変更されている可能性もあります。\r\n"
                                          "メニューバーの [ツール]から [辞書設定] を選んで確認して下さい。");
        EXPECT_EQ(host.boxes[0].icon(), ui::mb::Critical);
        EXPECT_EQ(listRows(), V{});
        // Reset before the next case, which calls start again.
        resetFrmFind();
        wm::testing::resetProgramState();
        host.clearRecords();
    }
}

TEST_F(LookupTest, AnEmptyDictionaryIsADictionaryWithoutRecords)
{
    const std::string empty = file("empty.mdb");
    // Created by the program's own call and left without records.
    wm::db::CreateDictionaryDatabase(empty);
    registerDictionaries({{"空", empty}});
    f = &start();
    host.answerMessageBox(ui::mb::OK);
    type("a");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "設定辞書「空」の辞書データベースなし");
    // Paging in an empty dictionary goes nowhere and says nothing.
    PageFirstWord = "x";
    PageFirstAutoID = 1;
    ui_t::mousePress(f->Picture(20));
    // Still one box: the paging added none.
    EXPECT_EQ(host.boxes.size(), 1u);
}

TEST_F(LookupTest, CharactersShiftJisCannotHoldReachThePageAsReferences)
{
    const std::string path = file("accents.mdb");
    wm::testing::makeDictionary(path, {{"café", "", 1, "カフェ ☕", ""}});
    registerDictionaries({{"acc", path}});
    f = &start();
    type("caf");
    const std::string page = readBytes(file("home.html"));
    // The accented letter reaches the page as a numeric reference, as does the symbol in the
    // translation.
    EXPECT_NE(page.find("<SPAN ID=sty1>caf&#233;</SPAN>"), std::string::npos);
    EXPECT_NE(page.find("&#9749;"), std::string::npos);
    // The browser shows the decoded text, with café as typed.
    EXPECT_NE(f->WebBrowser1.documentText().find("café"), std::string::npos);
}

TEST_F(LookupTest, UnexpectedErrorMessageJoinsWithALoneCarriageReturn)
{
    // The error number and source are followed by a lone CR, not CRLF, before the description.
    EXPECT_EQ(UnexpectedErrorText({3021, "Wordmoor Database", "no row"}),
              "エラー番号 3021 Wordmoor Database でエラーが発生しました。\rno row");
}

TEST_F(LookupTest, TheDictionaryOrderPositionBelongsToItsDictionary)
{
    f = &start();
    type("banana");
    ASSERT_EQ(PageFirstWord, "banana");
    const std::string other = file("other.mdb");
    wm::testing::makeDictionary(other, {{"zoo", "", 1, "動物園", ""}});
    registerDictionaries({{"他", other}});
    // Reloading the lexicon list with another dictionary registered clears the paging position.
    LoadLexiconFile("lexicons.dat");
    EXPECT_EQ(PageFirstWord, "");
    EXPECT_EQ(PageFirstAutoID, 0);
}
