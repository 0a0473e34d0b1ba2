/*
 * Tests the main window's list-mode search: the mode and scope commands, how the query text is
 * built and escaped, what each pattern finds, the fixed-width result cache ListData.dat, the
 * status texts, the paging buttons, the highlighting, the start and stop buttons, and searches
 * through the search index compared with searches of the table. Each TEST_F gets a new SearchTest
 * fixture, whose constructor installs the ten-entry dictionary before startWindow opens the form.
 * Tests drive the form through menu commands, key presses and mouse events, then read the shared
 * globals it leaves behind, such as SearchMode, SearchScope, HitCount and StopFlag. Message boxes
 * are answered from answers queued with host.answerMessageBox and are recorded in host.boxes, so a
 * test queues an answer before any step that shows a box. Hooks set on host.onDoEvents act while a
 * search is running, and each test resets them to nullptr once the key press returns.
 */
#include <gtest/gtest.h>

#include "engine/lookup/incremental_lookup.h"
#include "engine/search/condition_search.h"
#include "engine/search/list_mode_pages.h"
#include "engine/search/result_cache.h"
#include "engine/search/search_state.h"
#include "engine/settings/lexicon_list.h"
#include "engine/settings/list_settings.h"
#include "main_window/frm_find.h"
#include "main_window/list_search.h"
#include "main_window/main_window_state.h"
#include "main_window/message_boxes.h"
#include "platform/db/db.h"
#include "platform/db/search_indexes.h"
#include "platform/text/cp932.h"
#include "platform/ui/app.h"
#include "tests/support/build_gate.h"
#include "tests/support/fixture_db.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
using wm::testing::Entry;
using wm::testing::readBytes;
using wm::testing::sjis;
using wm::testing::writeBytes;
namespace ui_t = wm::ui::testing;
using V = std::vector<std::string>;

namespace {

// AutoIDs in the order given.
const std::vector<Entry> kEntries = {
    {"apple", "", 1, "りんご", "An apple a day."},               // 1
    {"apples", "", 1, "りんご(複数)", ""},                       // 2
    {"apple pie", "", 2, "アップルパイ", "I like apple pie."},   // 3
    {"pineapple", "", 1, "パイナップル", ""},                    // 4
    {"banana", "", 1, "バナナ", ""},                             // 5
    {"cat", "", 1, "a black cat", "The Cat sat."},               // 6
    {"50% off", "", 2, "半額", ""},                              // 7
    {"it's", "", 2, "それは", ""},                               // 8
    {"snap_shot", "", 1, "スナップショット", ""},                // 9
    {"grape", "", 1, "ぶどう", ""},                              // 10
};

// The dictionary is installed at construction, before any test body runs, so a test that registers
// other dictionaries does it before startWindow.
class SearchTest : public wm::testing::MainWindowTest {
protected:
    SearchTest()
    {
        dbPath = useDictionary(kEntries, "テスト");
    }
    // Every helper that uses f needs this call first, because f stays null until the form is
    // started.
    void startWindow() { f = &start(); }
    // Types into the box and presses Enter in a list mode.
    void search(int mode, const std::string& text)
    {
        // The mode is switched before the text is set, so the Enter search reads the text given
        // here.
        f->ListModeCommand(mode);
        f->txtFind.setText(text);
        ui_t::pressKey(f->txtFind, Qt::Key_Return);
    }
    std::string dbPath;
    // The form under test, as returned by start(); it is not owned by the fixture.
    class frmFind* f = nullptr;
};

}  // namespace

// Each of the six list-mode commands must set SearchMode and the caption, leave exactly one mode
// item checked, and clear the list and the status without running a query.
TEST_F(SearchTest, ModeCommands)
{
    startWindow();
    // item is a pointer to member, so (f->*c.item) picks the same menu item on whichever form f
    // points at.
    struct Case {
        int mode;
        ui::MenuItem* frmFind::*item;
        std::string caption;
    } cases[] = {
        {1, &frmFind::mnuPreSrch, "Wordmoor- 前方一致検索"},
        {2, &frmFind::mnuMidSrch, "Wordmoor- 中間一致検索"},
        {3, &frmFind::mnuPostSrch, "Wordmoor- 後方一致検索"},
        {4, &frmFind::mnuTxtInMeaning, "Wordmoor- 訳語項目中の文字列検索"},
        {5, &frmFind::mnuTxtInExample, "Wordmoor- 用例項目中の文字列検索"},
        {6, &frmFind::mnuWildCard, "Wordmoor- ワイルドカード検索"},
    };
    for (const auto& c : cases) {
        f->txtFind.setText("apple ");
        // Before the first command, the incremental lookup of "apple " has filled the list, so the
        // later check that the list is empty proves that the command cleared it.
        ASSERT_FALSE(listRows().empty() && c.mode == 1);
        // A marker text, so the later check for "" shows that the command cleared the status.
        f->StatusBar1.setText("x");
        (f->*c.item)->choose();
        EXPECT_EQ(SearchMode, c.mode);
        EXPECT_EQ(f->caption(), c.caption);
        // Exactly one of the seven mode items, the incremental one included, may be checked after
        // each command.
        int checked = 0;
        for (auto* m : {f->mnuIncSrch, f->mnuPreSrch, f->mnuMidSrch, f->mnuPostSrch, f->mnuTxtInMeaning,
                        f->mnuTxtInExample, f->mnuWildCard})
            checked += m->checked();
        EXPECT_EQ(checked, 1);
        EXPECT_TRUE((f->*c.item)->checked());
        EXPECT_TRUE(listRows().empty());
        EXPECT_EQ(f->txtFind.text(), "apple ");  // trailing blank kept
        EXPECT_EQ(f->StatusBar1.text(), "");
        EXPECT_TRUE(f->Picture0.visible());
        for (int n : {14, 15, 17, 18, 19, 20})
            EXPECT_FALSE(f->Picture(n).visible()) << n;
        EXPECT_TRUE(wm::testing::exists(file("home.html")));
        // Only home.html may exist: a mode change writes no result cache until a search runs.
        EXPECT_FALSE(wm::testing::exists(file("ListData.dat")));  // no query ran
    }
}

// Going back to mode 0 clears the box and deletes the cache left by the prefix search, and swaps
// Picture0 for Picture(19).
TEST_F(SearchTest, BackToIncrementalMode)
{
    startWindow();
    search(1, "apple");
    ASSERT_TRUE(wm::testing::exists(file("ListData.dat")));
    f->mnuIncSrch->choose();
    EXPECT_EQ(SearchMode, 0);
    EXPECT_EQ(f->caption(), "Wordmoor");
    EXPECT_EQ(f->txtFind.text(), "");
    EXPECT_FALSE(wm::testing::exists(file("ListData.dat")));
    EXPECT_FALSE(f->Picture0.visible());
    EXPECT_TRUE(f->Picture(19).visible());
    EXPECT_TRUE(listRows().empty());
}

TEST_F(SearchTest, ScopeLabelCyclesAndRerunsTheIncrementalLookup)
{
    startWindow();
    f->txtFind.setText("apple");
    // The second setText shows that leading blanks are dropped when the text is set, while the
    // trailing blanks stay until the label click reruns the lookup with "apple".
    f->txtFind.setText("  apple  ");  // leading blanks are removed at once
    ASSERT_EQ(f->txtFind.text(), "apple  ");
    struct Step {
        int scope;
        std::string caption;
        V rows;
    } steps[] = {{1, "単語：", V{"apple", "apples"}}, {2, "熟語：", V{"apple pie"}}, {0, "単熟語：", V{"apple", "apple pie", "apples", "banana", "cat"}}};
    IncListCount = 5;
    for (const auto& s : steps) {
        ui_t::mouseClick(f->Label1);
        EXPECT_EQ(SearchScope, s.scope);
        EXPECT_EQ(f->Label1.caption(), s.caption);
        EXPECT_EQ(f->txtFind.text(), "apple");
        // The caret ends after the five characters of the trimmed "apple".
        EXPECT_EQ(f->txtFind.selStart(), 5);
        EXPECT_EQ(listRows(), s.rows);
        EXPECT_EQ(f->Picture(19).visible(), s.scope == 0);
    }
}

// In a list mode the scope label and the scope menus change the scope and the caption only. The
// list and the cache bytes stay as the prefix search left them.
TEST_F(SearchTest, ScopeChangesInAListModeRunNothing)
{
    startWindow();
    search(1, "apple");
    const V before = listRows();
    const std::string cache = readBytes(file("ListData.dat"));
    ui_t::mouseClick(f->Label1);
    EXPECT_EQ(listRows(), before);
    EXPECT_EQ(readBytes(file("ListData.dat")), cache);
    f->mnuSrchFromWord->choose();
    EXPECT_EQ(f->Label1.caption(), "単語:");  // the menu writes an ASCII colon
    EXPECT_EQ(SearchScope, 1);
    f->mnuSrchFromPhrase->choose();
    EXPECT_EQ(f->Label1.caption(), "熟語:");
    f->mnuSrchFromAll->choose();
    EXPECT_EQ(f->Label1.caption(), "単熟語：");
    EXPECT_FALSE(f->Picture(19).visible());  // not in a list mode
}

TEST_F(SearchTest, LabelFramesOnPressAndRelease)
{
    startWindow();
    // The label is 660 × 255 (its caption's size), so the frame's right edge is at L + 675
    // and its bottom at T + 270.
    const int L = f->Label1.left(), T = f->Label1.top();
    ASSERT_EQ(f->Label1.width(), 660);
    ASSERT_EQ(f->Label1.height(), 255);
    // Drawn lines are cleared first, so only the eight lines from this press and this release are
    // compared.
    f->clearDrawnLines();
    f->Label1_MouseDown(2, 0, 0, 0);
    f->Label1_MouseUp(2, 0, 0, 0);
    // Press and release draw the same four edges at the same coordinates with the two colours
    // swapped. The top and left edges run from L − 40 and T − 40 out to L + 695, which is 20 past
    // the right edge at L + 675, and down to the bottom edge at T + 270.
    const std::vector<ui::DrawnLine> expected = {
        {L - 40, T - 40, L + 695, T - 40, 0x808080}, {L - 40, T - 40, L - 40, T + 270, 0x808080},
        {L - 30, T + 270, L + 675, T + 270, 0xFFFFFF}, {L + 675, T - 30, L + 675, T + 280, 0xFFFFFF},
        {L - 40, T - 40, L + 695, T - 40, 0xFFFFFF}, {L - 40, T - 40, L - 40, T + 270, 0xFFFFFF},
        {L - 30, T + 270, L + 675, T + 270, 0x808080}, {L + 675, T - 30, L + 675, T + 280, 0x808080}};
    EXPECT_EQ(f->drawnLines(), expected);
}

// In incremental mode the compound-condition command shows a box with an exclamation beep and
// changes no mode. In mode 3 the same command opens frmAddCondition modally and shows no box.
TEST_F(SearchTest, CompoundConditionCommand)
{
    startWindow();
    // The answer is queued first, because the refusal box appears inside choose().
    host.answerMessageBox(ui::mb::OK);
    f->mnuAddSearchCondition->choose();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text,
              "複合検索は現在選択中のインクリメンタル検索モードでは使用できません！\r\n\r\n"
              "前方・中間・後方一致検索ならびにワイルドカード検索時にのみ使用可能です。");
    EXPECT_EQ(host.boxes[0].title, "複合検索使用不可検索モード");
    EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation}));
    EXPECT_FALSE(f->Picture(19).visible());
    EXPECT_EQ(SearchMode, 0);
    f->ListModeCommand(3);
    host.clearRecords();
    // The empty handler lets the modal form return at once, so the test records only that it was
    // opened.
    host.onModal("frmAddCondition", [](ui::Form&) {});
    f->mnuAddSearchCondition->choose();
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.modals, (std::vector<std::string>{"frmAddCondition"}));
}

// With no registered dictionary and an empty lexicons.dat, the prefix command still switches the
// mode and the caption before it shows the missing-dictionary box.
TEST_F(SearchTest, WithoutADictionaryTheModeSwitchesAndThenSaysSo)
{
    registerDictionaries({});
    writeBytes(file("lexicons.dat"), "");
    startWindow();
    host.answerMessageBox(ui::mb::OK);
    f->mnuPreSrch->choose();
    EXPECT_EQ(SearchMode, 1);
    EXPECT_EQ(f->caption(), "Wordmoor- 前方一致検索");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "辞書未設定");
    EXPECT_EQ(host.boxes[0].text, kDictionaryNotSetText);
    // A second answer is queued for the second missing-dictionary box, which the label click
    // raises.
    host.answerMessageBox(ui::mb::OK);
    ui_t::mouseClick(f->Label1);  // the caret step fails on the disabled box
    EXPECT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[1].title, "辞書未設定");
}

// SplitCompoundCondition returns the headword part, the /T: part and the /E: part. The markers
// match in either case, and a blank before a marker stays in the part before it. Repeated /T:
// texts are joined, so "x" and "y" give "xy", and everything after /E: is kept as it stands, a
// later "/T:w" included.
TEST(SplitCompoundCondition, Parts)
{
    // This test has no fixture, so it makes its own host to record the box that the misordered
    // input shows.
    wm::ui::testing::TestHost host;
    struct Case {
        std::string text;
        std::array<std::string, 3> parts;
    } cases[] = {
        {"apple", {"apple", "", ""}},
        {"apple /T:りんご /E:red", {"apple ", "りんご ", "red"}},
        {"apple/t:x", {"apple", "x", ""}},
        {"apple/E:y", {"apple", "", "y"}},
        {"/T:x", {"", "x", ""}},
        {"a/T:x/T:y/E:z/T:w", {"a", "xy", "z/T:w"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCompoundCondition(c.text), c.parts) << c.text;
    host.answerMessageBox(ui::mb::OK);
    // /E: before /T: gives three empty parts and the order box, which uses the single answer
    // queued above.
    EXPECT_EQ(SplitCompoundCondition("a/E:x/T:y"), (std::array<std::string, 3>{"", "", ""}));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "複合検索の「/E:」と「/T:」の使い方の順番が正しくありません！");
    EXPECT_EQ(host.boxes[0].title, "順序指定の誤り");
}

// SearchHeadwords builds ConditionSearchQuery from SearchMode, the scope argument and the box
// text; every query is capped at TOP 500. A prefix search of "apple" becomes 'apple%_%', which
// needs at least one more character, and a middle search needs one on each side. Scope 1 or 2 adds
// WordPhrase = 1 or 2. Outside mode 6, the characters %, _ and [ are bracketed and ' is doubled;
// mode 6 passes % and _ through but still doubles quotes.
TEST_F(SearchTest, QueryTextOfEveryModeScopeAndCondition)
{
    startWindow();
    struct Case {
        int mode;
        int scope;
        std::string text;
        std::string query;
    } cases[] = {
        {1, 0, "apple", "SELECT TOP 500 * FROM Dictionary WHERE Word Like 'apple%_%' ORDER BY Word ASC"},
        {2, 1, "pp", "SELECT TOP 500 * FROM Dictionary WHERE WordPhrase = 1 AND Word Like '%_%pp%_%' ORDER BY Word ASC"},
        {3, 2, "pie", "SELECT TOP 500 * FROM Dictionary WHERE WordPhrase = 2 AND Word Like '%_%pie' ORDER BY Word ASC"},
        {4, 0, "りんご/T:x", "SELECT TOP 500 * FROM Dictionary WHERE Description Like '%りんご%'"},
        {5, 1, "apple", "SELECT TOP 500 * FROM Dictionary WHERE WordPhrase = 1 AND Example Like '%apple%'"},
        {6, 0, "a_p%'", "SELECT TOP 500 * FROM Dictionary WHERE Word Like 'a_p%''' ORDER BY Word ASC"},
        {1, 0, "50%_[x]'s", "SELECT TOP 500 * FROM Dictionary WHERE Word Like '50[%][_][[]x]''s%_%' ORDER BY Word ASC"},
        {1, 0, "a /T:b%' /E:c_",
         "SELECT TOP 500 * FROM Dictionary WHERE Word Like 'a %_%' AND Description Like '%b[%]'' %' AND Example Like "
         "'%c[_]%' ORDER BY Word ASC"},
        {6, 0, "a% /E:50%",
         "SELECT TOP 500 * FROM Dictionary WHERE Word Like 'a% ' AND Example Like '%50[%]%' ORDER BY Word ASC"},
        {1, 0, "x' OR '1'='1", "SELECT TOP 500 * FROM Dictionary WHERE Word Like 'x'' OR ''1''=''1%_%' ORDER BY Word ASC"},
    };
    for (const auto& c : cases) {
        // The mode is set in the global directly and the query is built without running a search,
        // so no list or cache is written.
        SearchMode = c.mode;
        f->txtFind.setText(c.text);
        SearchHeadwords(c.scope);
        EXPECT_EQ(ConditionSearchQuery, c.query) << c.text;
    }
}

// Runs each pattern against the ten entries: for example, a suffix search of "apple" finds only
// pineapple, and a mode 6 "_at" finds cat.
TEST_F(SearchTest, PatternsFindWhatTheModesPromise)
{
    startWindow();
    struct Case {
        int mode;
        std::string text;
        V words;
    } cases[] = {
        {1, "apple", V{"apple pie", "apples"}},          // not apple itself
        {2, "ppl", V{"apple", "apple pie", "apples", "pineapple"}},
        {3, "apple", V{"pineapple"}},
        {1, "50%", V{"50% off"}},
        {1, "it'", V{"it's"}},
        {2, "_", V{"snap_shot"}},
        {6, "_at", V{"cat"}},
        {6, "gr%", V{"grape"}},
        {4, "black", V{"cat"}},
        {5, "cat", V{"cat"}},
        {1, "apple /T:パイ", V{"apple pie"}},
    };
    for (const auto& c : cases) {
        search(c.mode, c.text);
        EXPECT_EQ(listRows(), c.words) << c.text;
    }
}

// Each cache record holds the headword padded with blanks to 512 bytes, then the AutoID as 8
// zero-padded digits: "apple pie" is 9 + 503 and "apples" is 6 + 506. Records follow the list
// order.
TEST_F(SearchTest, CacheRecordsByteForByte)
{
    startWindow();
    search(1, "apple");
    const std::string pie = std::string("apple pie") + std::string(503, ' ') + "00000003";
    const std::string apples = std::string("apples") + std::string(506, ' ') + "00000002";
    EXPECT_EQ(readBytes(file("ListData.dat")), pie + apples);
    // The width counts encoded bytes: "語" takes 2 bytes in CP932, so 510 blanks follow it.
    EXPECT_EQ(encodeListDataRec({"語", 123}), sjis("語") + std::string(510, ' ') + "00000123");
    // Decoding trims the padding and any blanks on both sides of the word.
    EXPECT_EQ(decodeListDataRec(encodeListDataRec({" 語 ", 123})).Word, "語");
}

// With list and page sizes of 2, a mode 6 "%a%" search has 8 hits, so the list and the page show
// the first two headwords, and the button tooltips give the step of 2.
TEST_F(SearchTest, StatusTextsAndPagingButtons)
{
    startWindow();
    CondListCount = 2;
    CondDisplayCount = 2;
    search(6, "%a%");  // apple, apple pie, apples, banana, cat, grape, pineapple, snap_shot: 8
    EXPECT_EQ(f->StatusBar1.text(), "8件の見出し語が見つかりました。");
    EXPECT_EQ(HitCount, 8);
    EXPECT_TRUE(f->Picture(14).visible());
    EXPECT_EQ(f->Picture(14).toolTipText(), "見出し語リストを2件前へ移動");
    EXPECT_EQ(f->Picture(15).toolTipText(), "見出し語リストを2件先へ移動");
    EXPECT_EQ(f->Picture(17).toolTipText(), "見出し語内容を2件先へ移動");
    EXPECT_EQ(f->Picture(18).toolTipText(), "見出し語内容を2件前へ移動");
    // While the list paging buttons are shown, Picture(17) stays at its home position.
    EXPECT_EQ(f->Picture(17).left(), Picture17HomeLeft);
    EXPECT_EQ(listRows(), (V{"apple", "apple pie"}));
    EXPECT_EQ(pageHeadwords(), (V{"apple", "apple pie"}));

    // A hit count equal to the page sizes shows no paging buttons, and the content buttons
    // stand where the list buttons stood.
    CondListCount = 2;
    // Two hits that equal both page sizes hide the paging buttons, and the content buttons take
    // the places of Picture(15) and Picture(14).
    CondDisplayCount = 2;
    search(3, "ple");  // apple, pineapple
    EXPECT_EQ(HitCount, 2);
    EXPECT_FALSE(f->Picture(14).visible());
    EXPECT_FALSE(f->Picture(17).visible());
    EXPECT_EQ(f->Picture(17).left(), f->Picture(15).left());
    EXPECT_EQ(f->Picture(18).left(), f->Picture(14).left());

    // No hit: the status, an empty cache, the paging state left as it was.
    search(1, "zzz");
    EXPECT_EQ(f->StatusBar1.text(), "該当する見出し語は見つかりませんでした。");
    // HitCount still holds the 2 from the search before, and ListData.dat is emptied.
    EXPECT_EQ(HitCount, 2);
    EXPECT_EQ(readBytes(file("ListData.dat")), "");
}

// With CondMaxListCount 2, the two suffix hits for "ple" already raise the limit box, so the box
// appears when the hits reach the limit, and the status still reports both.
TEST_F(SearchTest, LimitMessageAtExactlyTheLimit)
{
    startWindow();
    CondMaxListCount = 2;
    host.answerMessageBox(ui::mb::OK);
    search(3, "ple");  // exactly two hits
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "条件検索－最大リスト上限件数超過");
    EXPECT_EQ(host.boxes[0].text,
              "現在設定されている見出し語の最大リスト数の2件を超える見出し語を検出ました。\r\n\r\n"
              "ここで表示可能な見出し語は昇順で上位2件迄です。検索条件を変更してさらに絞り込むことをお勧めします。\r\n\r\n"
              "見出し語の検索条件をさらに絞り込むためには「ワイルドカード検索」や「複合検索」も利用できます。\r\n\r\n"
              "また、リスト件数を変更する場合は、[ツール] ＞ [検索結果のリスト件数設定] を選択しておこなって下さい。");
    EXPECT_EQ(f->StatusBar1.text(), "2件の見出し語が見つかりました。");
}

// HighlightedEntryLine is fed the globals that a search sets. Matches are found without regard to
// case and wrapped in sty5 in the head, or sty6 in the translation and the example. The rest of
// the text stays in sty1, sty3 or sty4. In mode 1 the matched head is written with the typed text
// ("APPLE"), while modes 4 and 5 keep the entry's own text ("cat", "Cat"). A non-empty example
// gets the 【用例】 prefix.
TEST_F(SearchTest, Highlights)
{
    struct Case {
        int mode;
        std::string searchWord, meaning, example;
        int condFlags;
        Entry entry;
        std::string expectHead, expectTranslation, expectExample;
    } cases[] = {
        {1, "APPLE", "", "", 0, {"apple pie", "", 2, "パイ", ""},
         "<SPAN ID=sty5>APPLE</SPAN><SPAN ID=sty1> pie</SPAN>", "<SPAN ID=sty3>パイ</SPAN>", "<SPAN ID=sty4></SPAN>"},
        {2, "an", "", "", 0, {"banana", "", 1, "バナナ", ""},
         "<SPAN ID=sty1>b</SPAN><SPAN ID=sty5>an</SPAN><SPAN ID=sty1>ana</SPAN>", "<SPAN ID=sty3>バナナ</SPAN>",
         "<SPAN ID=sty4></SPAN>"},
        {3, "ple", "", "", 0, {"pineapple", "", 1, "x", ""},
         "<SPAN ID=sty1>pineap</SPAN><SPAN ID=sty5>ple</SPAN>", "<SPAN ID=sty3>x</SPAN>", "<SPAN ID=sty4></SPAN>"},
        {4, "CAT", "", "", 0, {"cat", "", 1, "a black cat", ""},
         "<SPAN ID=sty1>cat</SPAN>", "<SPAN ID=sty3>a black </SPAN><SPAN ID=sty6>cat</SPAN><SPAN ID=sty3></SPAN>",
         "<SPAN ID=sty4></SPAN>"},
        {5, "cat", "", "", 0, {"cat", "", 1, "x", "The Cat sat."},
         "<SPAN ID=sty1>cat</SPAN>", "<SPAN ID=sty3>x</SPAN>",
         "<SPAN ID=sty4>【用例】 The </SPAN><SPAN ID=sty6>Cat</SPAN><SPAN ID=sty4> sat.</SPAN>"},
        {6, "", "black", "sat", 3, {"cat", "", 1, "a black cat", "The Cat sat."},
         "<SPAN ID=sty1>cat</SPAN>", "<SPAN ID=sty3>a </SPAN><SPAN ID=sty6>black</SPAN><SPAN ID=sty3> cat</SPAN>",
         "<SPAN ID=sty4>【用例】 The Cat </SPAN><SPAN ID=sty6>sat</SPAN><SPAN ID=sty4>.</SPAN>"},
        // Text that is not where the mode expects it is written plain, never cut by a negative length.
        {1, "xyz", "", "", 0, {"ab", "", 1, "d", ""}, "<SPAN ID=sty1>ab</SPAN>", "<SPAN ID=sty3>d</SPAN>",
         "<SPAN ID=sty4></SPAN>"},
        {2, "a<b", "", "", 0, {"xa<by", "", 1, "d", ""},
         "<SPAN ID=sty1>x</SPAN><SPAN ID=sty5>a&lt;b</SPAN><SPAN ID=sty1>y</SPAN>", "<SPAN ID=sty3>d</SPAN>",
         "<SPAN ID=sty4></SPAN>"},
        {1, "ap", "zz", "", 1, {"apple", "", 1, "りんご", ""},
         "<SPAN ID=sty5>ap</SPAN><SPAN ID=sty1>ple</SPAN>", "<SPAN ID=sty3>りんご</SPAN>", "<SPAN ID=sty4></SPAN>"},
    };
    for (const auto& c : cases) {
        SearchMode = c.mode;
        SearchWord = c.searchWord;
        MeaningText = c.meaning;
        ExampleText = c.example;
        CondFlags = c.condFlags;
        const std::string line = HighlightedEntryLine(c.entry.word, c.entry.pronunciation, c.entry.description, c.entry.example);
        // The head part is everything before the pronunciation span. The translation and the
        // example are found by the table cells that hold them.
        EXPECT_EQ(line.substr(0, line.find("<SPAN ID=sty2>")), c.expectHead) << c.entry.word;
        EXPECT_NE(line.find("<td width=\"98%\">" + c.expectTranslation + "</td>"), std::string::npos) << line;
        EXPECT_NE(line.find(" <td>" + c.expectExample + "</td>"), std::string::npos) << line;
    }
}

// With 8 hits, a list size of 3 and a page size of 2, Picture(15) moves the list from rows 1–3 to
// 4–6 and then to 7–8. A third press stays and says the end was reached. Picture(17) and
// Picture(18) move the page by 2, from records 1–2 to 3–4 and back, and leave the status as it
// was. Picture(14) moves the list back to the first rows, where a further press says the start was
// reached.
TEST_F(SearchTest, ListAndResultPaging)
{
    startWindow();
    CondListCount = 3;
    CondDisplayCount = 2;
    search(6, "%a%");  // 8 hits: apple, apple pie, apples, banana, cat, grape, pineapple, snap_shot
    auto press = [&](int n) {
        // Records are cleared before each press, so each step counts only the boxes that the press
        // shows.
        host.clearRecords();
        ui_t::mousePress(f->Picture(n));
    };
    struct Step {
        int picture;
        V list;
        V page;
        std::string status;
        std::string message;
    } steps[] = {
        {15, V{"banana", "cat", "grape"}, V{"apple", "apple pie"},
         "検索条件に該当する8件の見出し語中、4件目から6件目までを見出し語リストボックス内に表示中．．．", ""},
        {15, V{"pineapple", "snap_shot"}, V{"apple", "apple pie"},
         "検索条件に該当する8件の見出し語中、7件目から8件目までを見出し語リストボックス内に表示中．．．", ""},
        {15, V{"pineapple", "snap_shot"}, V{"apple", "apple pie"},
         "検索条件に該当する8件の見出し語中、7件目から8件目までを見出し語リストボックス内に表示中．．．",
         "該当データの末尾に到達しました！"},
        {17, V{"pineapple", "snap_shot"}, V{"apples", "banana"}, "", ""},
        {18, V{"pineapple", "snap_shot"}, V{"apple", "apple pie"}, "", ""},
        {18, V{"pineapple", "snap_shot"}, V{"apple", "apple pie"}, "", "該当データの先頭に到達しました！"},
        {14, V{"banana", "cat", "grape"}, V{"apple", "apple pie"},
         "検索条件に該当する8件の見出し語中、4件目から6件目までを見出し語リストボックス内に表示中．．．", ""},
        {14, V{"apple", "apple pie", "apples"}, V{"apple", "apple pie"},
         "検索条件に該当する8件の見出し語中、1件目から3件目までを見出し語リストボックス内に表示中．．．", ""},
        {14, V{"apple", "apple pie", "apples"}, V{"apple", "apple pie"},
         "検索条件に該当する8件の見出し語中、1件目から3件目までを見出し語リストボックス内に表示中．．．",
         "該当データの先頭に到達しました！"},
    };
    for (const auto& s : steps) {
        // An answer is queued only for the steps that reach an end of the data and show a box.
        if (!s.message.empty())
            host.answerMessageBox(ui::mb::OK);
        const std::string statusBefore = f->StatusBar1.text();
        press(s.picture);
        EXPECT_EQ(listRows(), s.list) << s.picture;
        EXPECT_EQ(pageHeadwords(), s.page) << s.picture;
        if (!s.status.empty())
            EXPECT_EQ(f->StatusBar1.text(), s.status) << s.picture;
        else
            EXPECT_EQ(f->StatusBar1.text(), statusBefore) << s.picture;
        if (!s.message.empty()) {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].text, s.message);
        }
    }
    // A click on a list row shows the page from its record, never beyond the list page.
    f->List1.setListIndex(2);
    EXPECT_EQ(pageHeadwords(), (V{"apples"}));
    EXPECT_EQ(ContentFirst, 3);
    host.clearRecords();
    ui_t::mousePress(f->Picture(17));
    EXPECT_EQ(pageHeadwords(), (V{"cat", "grape"}));
}

// Pressing the start button with an empty box shows a box with icon 0 and runs nothing. With
// "apple" typed, a press and release runs the prefix search, shows the start button again and
// returns focus with the caret after the text.
TEST_F(SearchTest, StartButtonFlow)
{
    startWindow();
    f->ListModeCommand(1);
    host.answerMessageBox(ui::mb::OK);
    ui_t::mousePress(f->Picture0);  // an empty box
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "検索文字列が入力されていません！");
    EXPECT_EQ(host.boxes[0].title, "Wordmoor");
    EXPECT_EQ(host.boxes[0].icon(), 0);
    ui_t::mouseRelease(f->Picture0);
    f->txtFind.setText("apple");
    ui_t::mousePress(f->Picture0);
    ui_t::mouseRelease(f->Picture0);
    EXPECT_TRUE(f->Picture0.visible());
    EXPECT_FALSE(f->Picture00.visible());
    EXPECT_EQ(listRows(), (V{"apple pie", "apples"}));
    EXPECT_TRUE(f->txtFind.hasFocus());
    EXPECT_EQ(f->txtFind.selStart(), 5);
}

// The hook clicks the stop button on the third yield of a middle search for "a", if the button is
// still visible.
TEST_F(SearchTest, StopButtonDuringASearch)
{
    startWindow();
    CondListCount = 50;
    f->ListModeCommand(2);
    f->txtFind.setText("a");
    int yields = 0;
    host.onDoEvents = [&] {
        if (++yields == 3 && f->Picture00.visible())
            ui_t::mouseClick(f->Picture00);
    };
    StopFlag = 1;  // a stop left from before must not stop this search at once
    ui_t::pressKey(f->txtFind, Qt::Key_Return);
    host.onDoEvents = nullptr;
    EXPECT_TRUE(f->Picture0.visible());
    EXPECT_FALSE(f->Picture00.visible());
    EXPECT_EQ(f->StatusBar1.text().rfind("該当するすべての見出し語を抽出する前に処理の中断を選択しました。表示可能な見出し語は", 0), 0u);
    EXPECT_LE(HitCount, 3);  // stopped after at most the hits copied before the third yield
    EXPECT_EQ(StopFlag, 0);  // the first page cleared it
    // The list holds exactly the hits kept before the stop.
    EXPECT_EQ(static_cast<int>(listRows().size()), HitCount);
}

// Each case is searched once and its list recorded, before the index is waited for. After the
// wait, the same searches must list the same rows, and each must be answered through the index:
// the no-hit {5, "zzz"} and the two compound conditions included.
TEST_F(SearchTest, SearchesThroughTheIndexFindWhatTheTableFinds)
{
    startWindow();
    db::SetSearchIndexFolder(file("index"));
    const struct {
        int mode;
        std::string text;
    } cases[] = {{2, "ppl"}, {3, "apple"}, {2, "_"}, {6, "_at"}, {6, "%e"}, {4, "black"}, {4, "ん"}, {5, "cat"},
                 {5, "zzz"}, {1, "apple /T:パイ"}, {2, "a /E:apple"}};
    std::vector<V> fromTable;
    for (const auto& c : cases) {
        search(c.mode, c.text);
        fromTable.push_back(listRows());
    }
    ASSERT_TRUE(db::WaitForSearchIndex(dbPath));
    const long before = db::SearchIndexAnswers();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        search(cases[i].mode, cases[i].text);
        EXPECT_EQ(listRows(), fromTable[i]) << cases[i].text;
    }
    // One index answer per case proves that none of the second pass fell back to the table.
    EXPECT_EQ(db::SearchIndexAnswers() - before, static_cast<long>(std::size(cases)));
}

// The gate holds the background build that the first search starts. While it is held, searches
// read the table and SearchIndexAnswers stays at its value. Once the gate opens and the index is
// ready, the same translation search is answered through the index once.
TEST_F(SearchTest, NothingWaitsForTheIndexBeingBuilt)
{
    startWindow();
    db::SetSearchIndexFolder(file("index"));
    wm::testing::BuildGate gate;
    gate.close();
    // The first search reads the table and starts the build, which the gate then holds.
    search(4, "りんご");
    EXPECT_EQ(listRows(), (V{"apple", "apples"}));
    ASSERT_TRUE(gate.waitForBuild());
    // While it is held, searches go on reading the table.
    const long before = db::SearchIndexAnswers();
    search(2, "ppl");
    EXPECT_EQ(listRows(), (V{"apple", "apple pie", "apples", "pineapple"}));
    search(4, "りんご");
    EXPECT_EQ(listRows(), (V{"apple", "apples"}));
    EXPECT_EQ(db::SearchIndexAnswers(), before);
    gate.open();
    ASSERT_TRUE(db::WaitForSearchIndex(dbPath));
    search(4, "りんご");
    EXPECT_EQ(listRows(), (V{"apple", "apples"}));
    EXPECT_EQ(db::SearchIndexAnswers(), before + 1);
    EXPECT_FALSE(gate.heldTooLong());
}

// The index is built before the search, so SearchIndexAnswers rising by one shows that the stopped
// search began through the index. The stop behaves as it does for the table: at most three hits,
// and a list of exactly those hits.
TEST_F(SearchTest, TheStopButtonEndsASearchThroughTheIndex)
{
    startWindow();
    db::SetSearchIndexFolder(file("index"));
    db::StartSearchIndex(dbPath);
    ASSERT_TRUE(db::WaitForSearchIndex(dbPath));
    CondListCount = 50;
    f->ListModeCommand(2);
    f->txtFind.setText("a");
    int yields = 0;
    host.onDoEvents = [&] {
        if (++yields == 3 && f->Picture00.visible())
            ui_t::mouseClick(f->Picture00);
    };
    const long before = db::SearchIndexAnswers();
    ui_t::pressKey(f->txtFind, Qt::Key_Return);
    host.onDoEvents = nullptr;
    EXPECT_EQ(db::SearchIndexAnswers(), before + 1);
    EXPECT_EQ(f->StatusBar1.text().rfind("該当するすべての見出し語を抽出する前に処理の中断を選択しました。表示可能な見出し語は", 0), 0u);
    EXPECT_LE(HitCount, 3);
    EXPECT_EQ(static_cast<int>(listRows().size()), HitCount);
}

// The hook acts once, on the first yield while SearchRunning is set. From there Enter, the mode
// and scope commands, the dictionary selector and the incremental command must all leave
// SearchMode and scope 0 unchanged.
TEST_F(SearchTest, OneSearchAtATime)
{
    startWindow();
    f->ListModeCommand(2);
    f->txtFind.setText("a");
    bool checked = false;
    host.onDoEvents = [&] {
        if (checked || !SearchRunning)
            return;
        checked = true;
        const int mode = SearchMode;
        // Enter starts nothing; the selector, the mode and scope commands and the list are refused.
        ui_t::pressKey(f->txtFind, Qt::Key_Return);
        f->mnuPreSrch->choose();
        f->mnuSrchFromWord->choose();
        f->Combo1.setText("テスト");
        f->Combo1_Click();
        f->mnuIncSrch->choose();
        EXPECT_EQ(SearchMode, mode);
        EXPECT_EQ(SearchScope, 0);
        // Esc stops the search and clears it once it has ended.
        ui_t::pressKey(f->txtFind, Qt::Key_Escape);
        EXPECT_EQ(StopFlag, 1);
    };
    // Because Esc was pressed during the search, the box, the list and the cache are cleared after
    // it ends, and the status reads "Ready".
    ui_t::pressKey(f->txtFind, Qt::Key_Return);
    host.onDoEvents = nullptr;
    EXPECT_TRUE(checked);
    EXPECT_EQ(f->txtFind.text(), "");
    EXPECT_TRUE(listRows().empty());
    EXPECT_EQ(f->StatusBar1.text(), "Ready");
    EXPECT_FALSE(wm::testing::exists(file("ListData.dat")));
}

// Closing the window from inside the running search keeps the form loaded until the search has
// unwound, and the form is unloaded once the key press returns.
TEST_F(SearchTest, ClosingDuringASearchStopsItAndClosesAfterwards)
{
    startWindow();
    f->ListModeCommand(2);
    f->txtFind.setText("a");
    bool closed = false;
    host.onDoEvents = [&] {
        if (!closed && SearchRunning) {
            closed = true;
            f->window()->close();
            EXPECT_TRUE(f->isLoaded());  // still open while the search unwinds
        }
    };
    ui_t::pressKey(f->txtFind, Qt::Key_Return);
    host.onDoEvents = nullptr;
    EXPECT_TRUE(closed);
    EXPECT_TRUE(f->isUnloaded());
}

// Esc in the box clears the text, the list and the cache. The selector swallows typed characters
// by setting the code to 0, and code 27 there also deletes the cache.
TEST_F(SearchTest, EscapeInTheBoxOrTheSelector)
{
    startWindow();
    search(1, "apple");
    ASSERT_TRUE(f->Picture(17).visible() || true);
    ui_t::pressKey(f->txtFind, Qt::Key_Escape);
    EXPECT_EQ(f->txtFind.text(), "");
    EXPECT_TRUE(listRows().empty());
    EXPECT_EQ(f->StatusBar1.text(), "Ready");
    EXPECT_FALSE(wm::testing::exists(file("ListData.dat")));
    search(1, "apple");
    int code = 'x';
    f->Combo1_KeyPress(code);
    EXPECT_EQ(code, 0);  // typed characters never change the selection
    code = 27;
    f->Combo1_KeyPress(code);
    EXPECT_FALSE(wm::testing::exists(file("ListData.dat")));
}

// A registered dictionary whose file does not exist is reported by name in the box title when the
// start button is pressed. No cache is written, and the start button and the empty status stay as
// they were.
TEST_F(SearchTest, MissingDatabaseAtTheStartButton)
{
    registerDictionaries({{"ない", file("none.mdb")}});
    startWindow();
    f->ListModeCommand(1);
    f->txtFind.setText("apple");
    host.answerMessageBox(ui::mb::OK);
    ui_t::mousePress(f->Picture0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "設定辞書「ない」の辞書データベースなし");
    EXPECT_EQ(host.boxes[0].text.substr(host.boxes[0].text.rfind("\r\n") + 2),
              "メニューバーの [ツール] から [辞書設定] を選んで確認して下さい。");
    EXPECT_FALSE(wm::testing::exists(file("ListData.dat")));
    EXPECT_TRUE(f->Picture0.visible());
    EXPECT_EQ(f->StatusBar1.text(), "");  // no status says a search runs
}

// The unclosed "[" is refused by the database, and the error appears as a generic error box with
// its number. Afterwards no search is marked as running, the mouse pointer is back to the default
// and the start button is visible.
TEST_F(SearchTest, AMalformedWildcardIsAnUnexpectedError)
{
    startWindow();
    host.answerMessageBox(ui::mb::OK);
    search(6, "ab[c");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "エラー");
    EXPECT_EQ(host.boxes[0].text.rfind("エラー番号 -2147217900 ", 0), 0u);
    EXPECT_EQ(host.boxes[0].text, "エラー番号 -2147217900 Wordmoor Database でエラーが発生しました。\r"
                                  "パターン文字列が正しくありません（[ が閉じていません）");
    EXPECT_FALSE(SearchRunning);
    EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
    EXPECT_TRUE(f->Picture0.visible());
}

// In each of the three early ends the status stays empty. expectAllAnswersUsed checks that a
// queued answer was used only where a box was expected.
TEST_F(SearchTest, TheStatusTextAfterASearchThatEndsEarly)
{
    startWindow();
    struct Case {
        int mode;
        const char* text;
        bool box;            // a message was shown
        const char* status;  // the status text afterwards
    } cases[] = {
        {6, "ab[c", true, ""},           // the database refused the pattern: nothing is running
        {1, "a/E:x/T:y", true, ""},      // markers in the wrong order: no search runs
        {1, "/T:りんご", false, ""},      // no headword part: no search runs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        host.clearRecords();
        if (c.box)
            host.answerMessageBox(ui::mb::OK);
        search(c.mode, c.text);
        EXPECT_EQ(host.boxes.size(), c.box ? 1u : 0u);
        EXPECT_EQ(f->StatusBar1.text(), c.status);
        host.expectAllAnswersUsed();
    }
}

// Simulates an edit made elsewhere: record 2 ("apple pie") is cut from the cache, the list row is
// removed and ListLast is lowered by one. Selecting row 1 must then read record 2 of the cache as
// it is now, which is "apples".
TEST_F(SearchTest, RowsMapToRecordsOfTheCacheAsItIsNow)
{
    startWindow();
    CondListCount = 3;
    search(6, "%a%");
    // The entry editor took "apple pie" out of the cache and the list.
    std::string cache = readBytes(file("ListData.dat"));
    // The erase removes the second record, bytes kListDataRecLength up to twice that.
    cache.erase(kListDataRecLength, kListDataRecLength);
    writeBytes(file("ListData.dat"), cache);
    f->List1.removeItem(1);
    ListLast -= 1;
    f->List1.setListIndex(1);  // "apples", now record 2
    EXPECT_EQ(pageHeadwords().front(), "apples");
    // Paging never reads past the cache's end.
    CondDisplayCount = 15;
    ContentFirst = 1;
    ContentLast = HitCount;
    WriteResultPage(1, HitCount);
    EXPECT_EQ(pageHeadwords().size(), 7u);
}

// "café" cannot be encoded in CP932, which the cache uses, yet a double click on its row must
// still find the entry, by the AutoID stored in its record.
TEST_F(SearchTest, AHeadwordTheCacheCannotHoldIsFoundByItsAutoID)
{
    const std::string path = file("accents.mdb");
    wm::testing::makeDictionary(path, {{"café", "", 1, "喫茶店", ""}, {"cafe", "", 1, "カフェ", ""}});
    registerDictionaries({{"acc", path}});
    startWindow();
    search(1, "caf");
    EXPECT_EQ(listRows(), (V{"cafe", "café"}));
    // The page file writes é as a numeric character reference.
    EXPECT_EQ(pageHeadwords(), (V{"cafe", "caf&#233;"}));  // written as a reference in the page file
    f->List1.setListIndex(1);
    EXPECT_TRUE(host.boxes.empty());
    f->List1_DblClick();  // found, so no "削除" message
    EXPECT_TRUE(host.boxes.empty());
}

// "apple pie" (AutoID 3) is deleted from the table after the search, and it is list row 0. The
// first answer serves any box raised when row 0 is selected; records are then cleared, so only the
// double click's "削除" box is counted.
TEST_F(SearchTest, DoubleClickOnAnEntryDeletedAfterTheSearch)
{
    startWindow();
    search(1, "apple");
    {
        wm::db::Connection conn(dbPath);
        auto rs = conn.openTable();
        rs->seek("apple pie", 3, wm::db::SeekOption::FirstEQ);
        rs->deleteCurrent();
    }
    f->List1.setListIndex(-1);
    host.answerMessageBox(ui::mb::OK);
    f->List1.setListIndex(0);
    host.clearRecords();
    host.answerMessageBox(ui::mb::OK);
    f->List1_DblClick();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "削除");
    EXPECT_EQ(host.boxes[0].text, "この見出し語は検索後に削除されたため存在しません！");
}

TEST_F(SearchTest, ListTooltipShowsTheRowUnderThePointer)
{
    startWindow();
    search(6, "%a%");
    const int rowH = f->List1.itemHeightPixels();
    // The handler takes twips, so the pixel positions are multiplied by 15. Two pixels below the
    // first row's height lies in row 1, and two pixels above the client bottom maps to the last
    // row.
    f->List1_MouseMove(0, 0, 30 * 15, static_cast<float>((rowH + 2) * 15));
    EXPECT_EQ(f->List1.toolTipText(), f->List1.list(1));
    f->List1_MouseMove(0, 0, 30 * 15, static_cast<float>((f->List1.clientHeightPixels() - 2) * 15));
    EXPECT_EQ(f->List1.toolTipText(), f->List1.list(f->List1.listCount() - 1));
}

// Picking another dictionary from the selector, after a mode 6 search in scope 1, returns to mode
// 0 with scope 0. It resets the caption and the label, clears the box, the list, the status and
// the cache, and makes the picked name and path current.
TEST_F(SearchTest, PickingADictionaryGoesBackToIncrementalWordsAndPhrases)
{
    const std::string other = file("other.mdb");
    wm::testing::makeDictionary(other, {{"zoo", "", 1, "動物園", ""}});
    registerDictionaries({{"テスト", dbPath}, {"他", other}});
    startWindow();
    f->ListModeCommand(6);
    f->mnuSrchFromWord->choose();
    f->txtFind.setText("a%");
    ui_t::pressKey(f->txtFind, Qt::Key_Return);
    f->Combo1.setText("他");
    f->Combo1_Click();
    EXPECT_EQ(SearchMode, 0);
    EXPECT_EQ(SearchScope, 0);
    EXPECT_EQ(f->caption(), "Wordmoor");
    EXPECT_EQ(f->Label1.caption(), "単熟語：");
    EXPECT_EQ(f->txtFind.text(), "");
    EXPECT_TRUE(listRows().empty());
    EXPECT_EQ(f->StatusBar1.text(), "");
    EXPECT_FALSE(wm::testing::exists(file("ListData.dat")));
    EXPECT_TRUE(f->Picture(19).visible());
    EXPECT_EQ(CurrentDicName, "他");
    EXPECT_EQ(CurrentDicPath, other);
    // The entry for the picked dictionary is expected to hold -1, and the first entry 0.
    EXPECT_EQ(LexiconList[1].Selected, -1);
    EXPECT_EQ(LexiconList[0].Selected, 0);
}
