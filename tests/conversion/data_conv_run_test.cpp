// Conversion runs through the window: each format end to end on a small CP932 file (rows,
// ConvErr.log bytes, the end message), the window's controls through the states of a run,
// the record-count dialog and its Cancel, runs that end before the loop, the question after
// 100 rejected lines both ways, Cancel during the loop, and close attempts during a run.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/db/search_indexes.h"
#include "tests/conversion/conversion_fixture.h"
#include "tests/engine/convert/conv_fixture.h"
#include "tests/support/build_gate.h"
#include "tests/support/fixture_db.h"
#include "tests/support/read_only_place.h"
#include "tests/support/small_disk.h"

using namespace wm;
using wm::testing::ConvRowTuple;
using wm::testing::readBytes;
using wm::testing::rowsOf;
using wm::testing::sjis;
using wm::testing::writeBytes;

namespace {

// Each test here drives the conversion window through the shared host, whose records hold every
// box shown. Answers passed to startRun go to the boxes after the start prompt, in order. For
// example, {Yes, OK} answers the append question and then the end message.
class DataConvRunTest : public wm::testing::ConversionTest {
public:
    // Seeds the rejected-line log before every test, so each test can tell whether a run kept it
    // as it was, emptied it or rewrote it.
    DataConvRunTest() { writeBytes(logPath(), "an earlier run's line\r\n"); }

    // Opens the window on a format with a source of these bytes and a new target.
    class frmDataConv& prepare(ConvFormat format, const std::string& bytes, const std::string& sourceName = "source.txt")
    {
        // Sets the fixture's source member, so a test that prepares the window can later refer to
        // the same path in its expected boxes.
        source = file(sourceName);
        writeBytes(source, bytes);
        // The window must be open before the format and paths are chosen, because those calls act
        // on its controls.
        class frmDataConv& w = open();
        chooseFormat(w, format);
        // Uses the fixture's target, which a test may redirect first, as the full-disk and
        // read-only tests do.
        choosePaths(w, source, target);
        return w;
    }
    // The converting moments: the yields after the count dialog has gone.
    static bool converting(const wm::testing::RunSnapshot& s) { return !s.countDialogShown && s.startEnabled && s.windowEnabled; }

    // Empty until prepare runs or a test sets it by hand.
    std::string source;
    // Lives in the fixture folder by default. Tests that remove it between passes rely on this
    // single path.
    std::string target = file("target.mdb");
};

// Builds n Eijiro entries in CP932, each with a CR LF ending. For example, goodLines(1, 3) gives
// the bytes of "■word3 : 訳3\r\n", which the run reads as one record.
std::string goodLines(int n, int from = 1)
{
    std::string out;
    for (int i = from; i < from + n; ++i)
        out += "■word" + std::to_string(i) + " : 訳" + std::to_string(i) + "\r\n";
    // sjis turns the UTF-8 text into the bytes the converter reads, so the sources are CP932 as
    // the conversion expects.
    return sjis(out);
}

std::string msLabels(const std::string& category)
{
    // The fifth column expected for an MS glossary row: the category spelled out, with OS and
    // Application both N/A.
    return "【String Category】" + category + "\r\n【OS】N/A\r\n【Application】N/A";
}

}  // namespace

// Each case runs in a fresh window opened from the menu, since a finished run closes the window.
TEST_F(DataConvRunTest, EachFormatConvertsACP932FileEndToEnd)
{
    // The read and rejected counts come from the source lines. Eijiro reads 4 lines and rejects
    // "dog" for lacking its mark; the last "■cat" line ends with a lone CR and is still read. MS
    // glossary reads 3, since the two head lines are not counted, and rejects "bad line".
    struct Case {
        ConvFormat format;
        std::string sourceName;
        std::string bytes;
        // In every case shown, the third element is the number of words in the headword: 2 for
        // "take off" and "look up", 1 for the others.
        std::vector<ConvRowTuple> rows;
        std::string log;  // ConvErr.log afterwards
        // Built from the log path at run time, since the end message names where the log was
        // written.
        std::function<Notice(const std::string& log)> end;
    } cases[] = {
        {ConvFormat::Eijiro, "eijiro.txt",
         sjis("■apple : りんご\r\ndog : いぬ\r\n■take off {句動} : 離陸する / 【用例】 The plane took off.\r\n"
              "■cat : 【発音】キャット、ねこ\r"),
         {{"apple", "", 1, "りんご", ""},
          {"take off", "", 2, "{句動} : 離陸する", "The plane took off."},
          {"cat", "キャット", 1, "ねこ", ""}},
         sjis("dog : いぬ\r\n"),
         [](const std::string& log) { return ConversionFinishedMessage(4, 1, true, log); }},
        {ConvFormat::OneLineText, "oneline.txt", sjis("表 /// 表\\ ソ能\r\ncat///猫\r\n  tea   /// 茶"),
         {{"表", "", 1, "表●ソ能", ""}, {"tea", "", 1, "茶", ""}},
         sjis("cat///猫\r\n"),
         [](const std::string& log) { return ConversionFinishedMessage(3, 1, true, log); }},
        {ConvFormat::PDICText, "pdic.txt", sjis("apple\r\nりんご\r\n   \r\n リンゴの木 \r\nlook up\r\n調べる\r\n"),
         {{"apple", "", 1, "りんご", ""}, {"apple", "", 1, "リンゴの木", ""}, {"look up", "", 2, "調べる", ""}},
         "an earlier run's line\r\n",  // never opened
         [](const std::string&) { return PDICFinishedMessage(); }},
        {ConvFormat::CSV, "words.csv", sjis("  \"apple\",\"aepl\",\"りんご\",\"An apple a day.\"  \r\n   cat,猫   \r\n"),
         {{"apple", "aepl", 1, "りんご", "An apple a day."}},
         sjis("cat,猫\r\n"),  // logged trimmed
         [](const std::string& log) { return ConversionFinishedMessage(2, 1, true, log); }},
        {ConvFormat::MSGlossary, "glossary.csv",
         sjis("head one\r\nhead two\r\n  Cancel,x,キャンセル,y, tol  \r\n  bad line  \r\nyes,x,はい，いいえ,y,TXT"),
         {{"Cancel", "", 1, "キャンセル", msLabels("Tool Tip")}, {"yes", "", 1, "はい，いいえ", msLabels("Text")}},
         "bad line\r\n",
         [](const std::string& log) { return ConversionFinishedMessage(3, 1, true, log); }},
    };
    // The main window is started once, and every case opens the conversion window again from its
    // menu.
    main = &start();
    for (const Case& c : cases) {
        SCOPED_TRACE(ConvFormatName(c.format));
        host.clearRecords();
        // Restores the seed line. The PDIC case expects it untouched because that format never
        // opens the log.
        writeBytes(logPath(), "an earlier run's line\r\n");
        const std::string src = file(c.sourceName);
        // Gives each format its own new target, so no case is asked about appending to another
        // case's dictionary.
        const std::string dst = file(c.sourceName + ".mdb");
        writeBytes(src, c.bytes);
        main->mnuCnv->choose();
        class frmDataConv& w = frmDataConv();
        chooseFormat(w, c.format);
        choosePaths(w, src, dst);
        startRun(w, {notice::OK});
        // The start prompt names the format by its display name, the same name the trace uses.
        expectBoxes({ConversionStartPrompt(ConvFormatName(c.format)), c.end(logPath())});
        EXPECT_EQ(rowsOf(dst), c.rows);
        // The log holds exactly the rejected lines, each ending in CR LF, and replaces the seed.
        EXPECT_EQ(readBytes(logPath()), c.log);
        // A finished run leaves a word index in the new dictionary.
        EXPECT_TRUE(wm::testing::hasWordIndex(dst));
        // The end closes the window and enables the main window; nothing is registered.
        EXPECT_FALSE(frmDataConvExists());
        EXPECT_FALSE(frmRecCountExists());
        EXPECT_TRUE(main->enabled());
        EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
        // ConvStopFlag reads 1 once a finished run has closed the window.
        EXPECT_EQ(ConvStopFlag, 1);
    }
    EXPECT_EQ(readBytes(file("lexicons.dat")), "");
    host.expectAllAnswersUsed();
}

TEST_F(DataConvRunTest, AnExistingDictionaryIsAppendedTo)
{
    // Creates the target beforehand, so the run finds an existing dictionary and asks whether to
    // append.
    wm::testing::makeDictionary(target, {{"old", "", 1, "古い", ""}});
    source = file("more.txt");
    writeBytes(source, sjis("■new : 新しい\r\n"));
    class frmDataConv& w = open();
    choosePaths(w, source, target);
    // Yes answers the append question, and OK answers the end message.
    startRun(w, {notice::Yes, notice::OK});
    expectBoxes({ConversionStartPrompt("英辞郎／和英辞郎"), ConvAppendPrompt(target),
                 ConversionFinishedMessage(1, 0, false, logPath())});
    // The old row stays first and the new one follows, so appending keeps earlier rows in their
    // place.
    EXPECT_EQ(rowsOf(target), (std::vector<ConvRowTuple>{{"old", "", 1, "古い", ""}, {"new", "", 1, "新しい", ""}}));
    EXPECT_EQ(readBytes(logPath()), "");  // emptied by the run
}

// A source of 100 entries with CR LF and 5 appended with LF, as `echo >>` appends them, is
// asked about in the conversion window once it is counted, before anything is made, with the
// count of CR LFs and of the 4 LFs that may end a line (the fifth ends the file), and
// キャンセル the default: キャンセル leaves the window as it was and nothing made, はい reads
// 105 entries, いいえ 101 lines (the 5 appended entries in the 101st). The record count the
// progress runs to is the count of the reading chosen.
TEST_F(DataConvRunTest, ASourceWithLinesAppendedWithLfIsAskedAboutBeforeAnythingIsMade)
{
    // Entries 1 to 100 end in CR LF and 101 to 105 in LF. The last LF is the file's final byte,
    // which is why only 4 lone LFs may end a line.
    std::string text;
    for (int i = 1; i <= 105; ++i)
        text += "■word" + std::to_string(i) + " : 訳" + std::to_string(i) + (i <= 100 ? "\r\n" : "\n");
    source = file("appended.txt");
    writeBytes(source, sjis(text));
    // Filled by hand to match what the run counts, so the expected question can be compared with
    // the box it shows.
    ConvLineEndCounts counts;
    counts.main = ConvLineEndClass::Cr;
    counts.tally.textCrLfs = 100;
    counts.tally.textLoneLfs = 4;
    counts.mainEnds = 100;
    counts.mayEndLfs = 4;
    counts.linesByMain = 101;
    // 101 lines by the main ending means 100 CR LF lines plus one line holding entries 101 to 105.
    // Counting the 4 LFs that may end a line as ends too gives 105.
    counts.linesByMayEnd = 105;
    const Notice question = MixedLineEndsPrompt(source, counts);
    // The third button, キャンセル, is the default, so pressing Enter on the question does nothing.
    EXPECT_EQ(question.style, notice::YesNoCancel + notice::Question + notice::DefaultButton3);
    struct Case {
        const char* what;
        int answer;
        std::int64_t read;  // 0: nothing read
    } cases[] = {{"キャンセル", notice::Cancel, 0}, {"はい", notice::Yes, 105}, {"いいえ", notice::No, 101}};
    main = &start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.clearRecords();
        writeBytes(logPath(), "an earlier run's line\r\n");
        main->mnuCnv->choose();
        class frmDataConv& w = frmDataConv();
        choosePaths(w, source, target);
        // Records the bar's maximum at each converting yield. Its first value shows the record
        // count the run chose.
        std::vector<int> progressMax;
        // Only yields after the count dialog has gone are recorded, so the counting phase does not
        // add values.
        host.onDoEvents = [&] {
            const wm::testing::RunSnapshot s = snapshot(w);
            if (converting(s))
                progressMax.push_back(s.progressMax);
        };
        // A cancelled question ends the run with no end message, so it gets a single answer; the
        // others also answer the end message.
        startRun(w, c.answer == notice::Cancel ? std::vector<int>{c.answer} : std::vector<int>{c.answer, notice::OK});
        host.onDoEvents = nullptr;
        host.expectAllAnswersUsed();
        if (c.answer == notice::Cancel) {
            expectBoxes({ConversionStartPrompt("英辞郎／和英辞郎"), question});
            expectIdle(w);
            EXPECT_FALSE(frmRecCountExists());
            EXPECT_FALSE(wm::testing::exists(target));
            EXPECT_EQ(readBytes(logPath()), "an earlier run's line\r\n");
            w.QuitButton.press();
            continue;
        }
        expectBoxes({ConversionStartPrompt("英辞郎／和英辞郎"), question,
                     ConversionFinishedMessage(c.read, 0, false, logPath())});
        // Guards front(), which would be undefined on an empty vector.
        ASSERT_FALSE(progressMax.empty());
        EXPECT_EQ(progressMax.front(), c.read);
        const std::vector<ConvRowTuple> rows = rowsOf(target);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.read));
        // Under いいえ the 101st record's translation keeps the LF-joined entries 102 to 105 as they
        // stand. The final LF is gone because it ends the file.
        EXPECT_EQ(std::get<3>(rows.back()),
                  c.answer == notice::Yes ? "訳105"
                                          : "訳101\n■word102 : 訳102\n■word103 : 訳103\n■word104 : 訳104\n■word105 : 訳105");
        EXPECT_FALSE(frmDataConvExists());
        db::CloseAllKeptConnections();
        std::remove(target.c_str());
    }
}

// Mixed line ends that cannot end a line are no question: a line appended with LF, a
// spreadsheet's CSV that ends its records with CR LF and keeps line breaks inside its cells as
// lone LFs, a Macintosh CSV that ends them with CR (with as many LFs in its cells, and more),
// an LF file whose last line ends with CR LF, and one followed by blank lines of mixed line
// ends convert every entry as it stands, the record count the lines so read.
TEST_F(DataConvRunTest, MixedLineEndsThatCannotEndALineAreNoQuestion)
{
    // Each case pairs a prepared sample file with the format that reads it. The Mac file is read
    // both as CSV and as one-line text.
    struct Case {
        wm::testing::TestFile file;
        ConvFormat format;
    } cases[] = {{wm::testing::TestFile::EchoOne, ConvFormat::Eijiro},
                 {wm::testing::TestFile::CellLfs, ConvFormat::CSV},
                 {wm::testing::TestFile::MacLfs, ConvFormat::CSV},
                 {wm::testing::TestFile::MacMoreLfs, ConvFormat::CSV},
                 {wm::testing::TestFile::MacLfs, ConvFormat::OneLineText},
                 {wm::testing::TestFile::CrLfLast, ConvFormat::Eijiro},
                 {wm::testing::TestFile::BlankTail, ConvFormat::OneLineText}};
    main = &start();
    for (const Case& c : cases) {
        SCOPED_TRACE(wm::testing::kTestFileNames[static_cast<int>(c.file)]);
        host.clearRecords();
        // The sample supplies both the rows expected and, through testFileBytes, the source bytes,
        // so the two always agree.
        const wm::testing::FormatSample sample = wm::testing::testFileSample(c.file, c.format);
        source = file("mixed.txt");
        // Every case reuses one source path. The target is removed at the end of each pass so the
        // next run makes it anew.
        writeBytes(source, wm::testing::testFileBytes(c.file, sample));
        main->mnuCnv->choose();
        class frmDataConv& w = frmDataConv();
        chooseFormat(w, c.format);
        choosePaths(w, source, target);
        std::vector<int> progressMax;
        host.onDoEvents = [&] {
            const wm::testing::RunSnapshot s = snapshot(w);
            if (converting(s))
                progressMax.push_back(s.progressMax);
        };
        startRun(w, {notice::OK});
        host.onDoEvents = nullptr;
        host.expectAllAnswersUsed();
        // No question is asked and nothing is rejected: each sample reads as 100 records.
        expectBoxes({ConversionStartPrompt(ConvFormatName(c.format)), ConversionFinishedMessage(100, 0, false, logPath())});
        ASSERT_FALSE(progressMax.empty());
        // The bar's maximum is the 100 records read, not a count of physical lines.
        EXPECT_EQ(progressMax.front(), 100);
        EXPECT_EQ(rowsOf(target), sample.rows);
        db::CloseAllKeptConnections();
        std::remove(target.c_str());
    }
}

// Sets the hint text beforehand, so a cleared hint during the loop can be seen.
TEST_F(DataConvRunTest, TheWindowThroughTheStatesOfARun)
{
    class frmDataConv& w = prepare(ConvFormat::Eijiro, goodLines(250));
    std::vector<wm::testing::RunSnapshot> counting, loop;
    std::vector<std::string> hintsWhileConverting;
    // Splits the yields into counting and converting, using whether the count dialog is shown.
    host.onDoEvents = [&] {
        const wm::testing::RunSnapshot s = snapshot(w);
        if (s.countDialogShown) {
            counting.push_back(s);
        } else {
            loop.push_back(s);
            // Moving the mouse over the Start button would normally show a hint. Reading the hint
            // right after shows that the loop leaves it blank.
            ui::testing::mouseMove(w.StartButton);  // no hint while a run converts
            hintsWhileConverting.push_back(w.MsgText.text());
        }
    };
    w.MsgText.setText("処理を開始する前にすべてのアプリケーションを閉じて下さい。");
    startRun(w, {notice::OK});

    // The count dialog's texts, disabled windows, hourglass and the Start button captioned キャンセル
    // hold at every counting yield.
    ASSERT_EQ(counting.size(), 250u);  // one yield per line
    for (const auto& s : counting) {
        EXPECT_EQ(s.countCaption, "「英辞郎／和英辞郎」形式辞書ファイルの確認中．．．");
        EXPECT_EQ(s.countLabel1, "変換元テキストファイルのレコード数を調べています。");
        EXPECT_EQ(s.countLabel2, "数分かかることがあります。しばらくお待ち下さい．．．");
        EXPECT_FALSE(s.windowEnabled);
        EXPECT_FALSE(s.mainEnabled);
        EXPECT_TRUE(s.inputsDisabled);
        EXPECT_EQ(s.startCaption, "キャンセル");
        EXPECT_TRUE(s.hourglass);
    }
    // The loop also yields once per line, so snapshot i belongs to line i + 1.
    ASSERT_EQ(loop.size(), 250u);
    // The bar moves in at most kMaxProgressSteps steps, each a share of the lines.
    const int perStep = static_cast<int>((250 + frmDataConv::kMaxProgressSteps - 1) / frmDataConv::kMaxProgressSteps);
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const auto& s = loop[i];
        const int line = static_cast<int>(i) + 1;
        SCOPED_TRACE(line);
        EXPECT_TRUE(converting(s));
        EXPECT_FALSE(s.mainEnabled);
        EXPECT_TRUE(s.inputsDisabled);
        EXPECT_EQ(s.startCaption, "キャンセル");
        EXPECT_FALSE(s.quitEnabled);
        EXPECT_TRUE(s.hourglass);
        EXPECT_EQ(s.progressMax, 250 / perStep);
        EXPECT_EQ(s.progressValue, line / perStep);
        // The percentage changes every second line (250 / 100 lines).
        const int shown = line - line % 2;
        EXPECT_EQ(s.percent, std::to_string(static_cast<long long>(static_cast<double>(shown) / 250.0 * 100.0)) + "%");
        EXPECT_EQ(hintsWhileConverting[i], "");
    }
    expectBoxes({ConversionStartPrompt("英辞郎／和英辞郎"), ConversionFinishedMessage(250, 0, false, logPath())});
    EXPECT_EQ(rowsOf(target).size(), 250u);
    EXPECT_FALSE(frmDataConvExists());
    EXPECT_TRUE(main->enabled());
}

TEST_F(DataConvRunTest, CancelInTheRecordCountDialogEndsTheRunWithTheWindowOpen)
{
    // Both ways of dismissing the count dialog must end the run the same way.
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "the close box" : "Cancel");
        // Drops the previous pass's window, so prepare opens a fresh one.
        resetFrmDataConv();
        host.clearRecords();
        class frmDataConv& w = prepare(ConvFormat::Eijiro, goodLines(50));
        int yields = 0;
        bool inputsEnabledAtOnce = false;
        host.onDoEvents = [&] {
            // Acts on the third yield only. The count yields once per line, so it is then partway
            // through the 50 lines.
            if (++yields != 3)
                return;
            class frmRecCount& d = frmRecCount();
            // Checks the dialog's size and layout while it is up, in its scale units.
            EXPECT_EQ(d.scaleWidth(), 5430);
            EXPECT_EQ(d.scaleHeight(), 1860);
            EXPECT_EQ(d.Command1.caption(), "キャンセル");
            EXPECT_EQ((std::vector<int>{d.Command1.left(), d.Command1.top(), d.Command1.width(), d.Command1.height()}),
                      (std::vector<int>{2040, 1320, 1335, 375}));
            EXPECT_EQ((std::vector<int>{d.Label1.left(), d.Label1.top(), d.Label2.left(), d.Label2.top()}),
                      (std::vector<int>{240, 240, 240, 840}));
            if (byCloseBox)
                frmRecCount().window()->close();
            else
                frmRecCount().Command1.press();
            // The stop is flagged at once, from inside the same yield.
            EXPECT_EQ(StopFlag, 1);
            // Taken in the same yield as the cancel, to show the inputs come back before control
            // returns to the count loop.
            inputsEnabledAtOnce = snapshot(w).inputsEnabled;
        };
        startRun(w, {notice::OK});
        host.onDoEvents = nullptr;
        EXPECT_EQ(yields, 3);  // the count stopped at its next line
        EXPECT_TRUE(inputsEnabledAtOnce);
        expectBoxes({ConversionStartPrompt("英辞郎／和英辞郎"), CountCancelledMessage()});
        expectIdle(w);
        EXPECT_FALSE(frmRecCountExists());
        // Nothing was made (the run makes the target once the source is counted); the log
        // is as it was.
        EXPECT_FALSE(wm::testing::exists(target));
        EXPECT_EQ(readBytes(logPath()), "an earlier run's line\r\n");
        w.QuitButton.press();
        EXPECT_TRUE(main->enabled());
        // Clears any target before the next pass, although none should exist.
        std::remove(target.c_str());
    }
    host.expectAllAnswersUsed();
}

TEST_F(DataConvRunTest, RunsThatEndBeforeTheLoopLeaveTheWindowOpen)
{
    struct Case {
        const char* what;
        ConvFormat format;
        std::string bytes;
        std::vector<int> answers;
        // Takes the source path, since the empty-source message names the file.
        std::function<std::vector<Notice>(const std::string& source)> boxes;
    } cases[] = {
        {"an empty source", ConvFormat::Eijiro, "", {notice::OK},
         [](const std::string& s) {
             return std::vector<Notice>{ConversionStartPrompt("英辞郎／和英辞郎"), NoSourceDataMessage(s)};
         }},
        {"an odd line count of PDIC text, declined", ConvFormat::PDICText, sjis("a\r\n1\r\nb\r\n"), {notice::Cancel},
         [](const std::string&) {
             return std::vector<Notice>{ConversionStartPrompt("ＰＤＩＣテキスト"), OddLineCountPrompt("ＰＤＩＣテキスト")};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetFrmDataConv();
        host.clearRecords();
        // Removes any leftover target so the check that nothing was made is meaningful.
        std::remove(target.c_str());
        class frmDataConv& w = prepare(c.format, c.bytes);
        startRun(w, c.answers);
        expectBoxes(c.boxes(source));
        expectIdle(w);
        EXPECT_FALSE(wm::testing::exists(target));  // nothing was made
        EXPECT_EQ(readBytes(logPath()), "an earlier run's line\r\n");
        // The chosen paths stay in the window, so the user can retry without entering them again.
        EXPECT_EQ(w.SourceFile.text(), source);
        EXPECT_EQ(w.TargetFile.text(), target);
    }
    host.expectAllAnswersUsed();
}

TEST_F(DataConvRunTest, TheQuestionAfter100RejectedLinesBothWays)
{
    // 110 rejected lines, more than the 100 after which the run asks whether to go on.
    std::string bad;
    for (int i = 1; i <= 110; ++i)
        bad += "bad " + std::to_string(i) + "\r\n";
    // 2 good lines, then 110 bad ones, then 1 good line numbered 3: 113 lines in all.
    const std::string bytes = goodLines(2) + bad + goodLines(1, 3);
    // The expected log after n rejected lines: "bad 1" to "bad n", each ending in CR LF.
    const auto logOf = [&](int n) {
        std::string out;
        for (int i = 1; i <= n; ++i)
            out += "bad " + std::to_string(i) + "\r\n";
        return out;
    };

    // OK: the run goes on to its end without asking again.
    class frmDataConv& w = prepare(ConvFormat::Eijiro, bytes);
    // The first OK answers the question after 100 rejected lines; the second answers the end
    // message.
    startRun(w, {notice::OK, notice::OK});
    expectBoxes({ConversionStartPrompt("英辞郎／和英辞郎"), BadRecordsPrompt("英辞郎／和英辞郎"),
                 ConversionFinishedMessage(113, 110, true, logPath())});
    EXPECT_EQ(rowsOf(target).size(), 3u);
    EXPECT_EQ(readBytes(logPath()), logOf(110));
    // The end message reports all 110 rejected lines, including those after the question.
    EXPECT_NE(host.boxes[2].text.find("変換不可レコード数: 110件"), std::string::npos);

    // Cancel: the run ends after the 101st rejected line, which is logged and counted.
    std::remove(target.c_str());
    host.clearRecords();
    class frmDataConv& again = prepare(ConvFormat::Eijiro, bytes);
    // Cancel answers the question, and OK answers the cancelled message.
    startRun(again, {notice::Cancel, notice::OK});
    expectBoxes({ConversionStartPrompt("英辞郎／和英辞郎"), BadRecordsPrompt("英辞郎／和英辞郎"),
                 ConversionCancelledMessage(true, 101, logPath())});
    EXPECT_EQ(host.boxes[2].text, "変換処理は完了を待たずにキャンセルされました。\r\n\r\n"
                                  "処理中に変換できないレコードが101件ありました。\r\n\r\n"
                                  "変換不可レコードは、" + logPath() + " へ保存されました。");
    // Only the two leading good lines are stored. The last good line comes after the rejected ones
    // and is never reached.
    EXPECT_EQ(rowsOf(target).size(), 2u);
    EXPECT_EQ(readBytes(logPath()), logOf(101));
    EXPECT_FALSE(frmDataConvExists());
    EXPECT_TRUE(main->enabled());
    host.expectAllAnswersUsed();
}

// The Start button doubles as Cancel during the loop.
TEST_F(DataConvRunTest, CancelDuringTheLoopStopsAfterTheLineInHand)
{
    class frmDataConv& w = prepare(ConvFormat::Eijiro, goodLines(50));
    host.onDoEvents = [&] {
        const auto s = snapshot(w);
        // Presses once the bar shows 10 and the loop is converting, not while counting.
        if (converting(s) && s.progressValue == 10)
            w.StartButton.press();  // captioned "キャンセル"
    };
    startRun(w, {notice::OK});
    expectBoxes({ConversionStartPrompt("英辞郎／和英辞郎"), ConversionCancelledMessage(false, 0, logPath())});
    EXPECT_EQ(host.boxes[1].text, "変換処理は完了を待たずにキャンセルされました。");
    // The cancel waits for the line in hand, so the ten stored rows stay, and the word index is
    // still built.
    EXPECT_EQ(rowsOf(target).size(), 10u);  // what was stored is kept
    EXPECT_TRUE(wm::testing::hasWordIndex(target));
    // The log is emptied at the start of the run and stays empty, since no line was rejected.
    EXPECT_EQ(readBytes(logPath()), "");
    EXPECT_FALSE(frmDataConvExists());
    EXPECT_TRUE(main->enabled());
    EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
}

// Close attempts come at two bar values: before and after a stop is asked for.
TEST_F(DataConvRunTest, TheWindowRefusesToCloseFromTheStartOfARunToItsEnd)
{
    class frmDataConv& w = prepare(ConvFormat::Eijiro, goodLines(30));
    std::vector<bool> closedByBox, stillShown;
    host.onDoEvents = [&] {
        const auto s = snapshot(w);
        if (!converting(s))
            return;
        // At value 5 the loop is running and no stop has been asked for yet.
        if (s.progressValue == 5) {
            w.QuitButton.press();  // disabled while the loop runs
            // close() returns false when the window refuses to close, and the window stays shown.
            closedByBox.push_back(w.window()->close());
            stillShown.push_back(w.visible() && frmDataConvExists());
        } else if (s.progressValue == 8) {
            // A stop was asked for; the run is still winding down.
            w.StartButton.press();
            closedByBox.push_back(w.window()->close());
            stillShown.push_back(w.visible() && frmDataConvExists());
            // Closing from code is refused too while the run winds down.
            EXPECT_FALSE(w.unload(ui::kUnloadFromCode));
        }
    };
    // The three refusals come from the two close attempts and the close from code. The fourth OK
    // answers the cancelled message.
    startRun(w, {notice::OK, notice::OK, notice::OK, notice::OK});
    EXPECT_EQ(closedByBox, (std::vector<bool>{false, false}));
    EXPECT_EQ(stillShown, (std::vector<bool>{true, true}));
    const Notice refused = ConversionCloseRefusedMessage();
    EXPECT_EQ(refused.text, "[×]ボタンをクリックして処理をキャンセルできません！\r\n\r\n"
                            "[キャンセル]ボタンをクリックしてキャンセルしてください。");
    expectBoxes({ConversionStartPrompt("英辞郎／和英辞郎"), refused, refused, refused,
                 ConversionCancelledMessage(false, 0, logPath())});
    // The stop came at value 8, and the rows stored up to then are kept.
    EXPECT_EQ(rowsOf(target).size(), 8u);
    EXPECT_FALSE(frmDataConvExists());
    EXPECT_TRUE(main->enabled());
    host.expectAllAnswersUsed();
}

// 5000 lines are enough to show the reading holds across a long LF-only file.
TEST_F(DataConvRunTest, AFileWithLfLineEndsGivesOneEntryPerLine)
{
    struct Case {
        ConvFormat format;
        std::string (*line)(int);
    } cases[] = {
        {ConvFormat::Eijiro, [](int i) { return "■word" + std::to_string(i) + " : 訳" + std::to_string(i); }},
        {ConvFormat::CSV, [](int i) { return "\"word" + std::to_string(i) + "\",\"\",\"訳" + std::to_string(i) + "\",\"\""; }},
    };
    main = &start();
    for (const Case& c : cases) {
        SCOPED_TRACE(ConvFormatName(c.format));
        host.clearRecords();
        std::string text;
        // Only LF endings: there are no CR LFs to compare, so no question about mixed line ends is
        // asked.
        for (int i = 1; i <= 5000; ++i)
            text += c.line(i) + "\n";
        // Each format writes its own target, named after the format.
        const std::string dst = file(std::string(ConvFormatName(c.format)) + ".mdb");
        writeBytes(file("lf.txt"), sjis(text));
        main->mnuCnv->choose();
        class frmDataConv& w = frmDataConv();
        chooseFormat(w, c.format);
        choosePaths(w, file("lf.txt"), dst);
        startRun(w, {notice::OK});
        expectBoxes({ConversionStartPrompt(ConvFormatName(c.format)), ConversionFinishedMessage(5000, 0, false, logPath())});
        const std::vector<ConvRowTuple> rows = rowsOf(dst);
        ASSERT_EQ(rows.size(), 5000u);
        EXPECT_EQ(rows.front(), (ConvRowTuple{"word1", "", 1, "訳1", ""}));
        EXPECT_EQ(rows.back(), (ConvRowTuple{"word5000", "", 1, "訳5000", ""}));
    }
    host.expectAllAnswersUsed();
}

TEST_F(DataConvRunTest, AFullDiskNamesTheTargetAndTheSystemsReason)
{
    // A disk of 96 << 10 = 98304 bytes, too small for 4000 entries.
    wm::testing::SmallDisk disk(96 << 10);
    // Mounting can fail where it is not allowed, so the test is then skipped with the reason
    // given.
    if (!disk.mounted())
        GTEST_SKIP() << disk.why() << ": the full disk is not tested";
    target = disk.file("target.mdb");
    class frmDataConv& w = prepare(ConvFormat::Eijiro, goodLines(4000));
    startRun(w, {notice::OK, notice::OK});
    // The engine's message carries the system's text for ENOSPC, so the expected box follows the
    // platform's wording.
    const ErrInfo full{db::kErrEngine, db::kErrorSource,
                       std::string("データベース エンジンのエラー: database or disk is full (") + std::strerror(ENOSPC) + ")"};
    expectBoxes({ConversionStartPrompt("英辞郎／和英辞郎"), ConversionWriteErrorMessage(false, target, full),
                 ConversionCancelledMessage(false, 0, logPath())});
    // rfind with position 0 finds the text only at the start, so this checks that the first line
    // names the target.
    EXPECT_EQ(host.boxes[1].text.rfind("変換先のWordmoor辞書ファイル「" + target + "」に書き込めませんでした。\r\n", 0), 0u);
    EXPECT_FALSE(frmDataConvExists());
    EXPECT_TRUE(main->enabled());
    host.expectAllAnswersUsed();
}

TEST_F(DataConvRunTest, ATargetAnotherProgramWritesOrThatIsReadOnlyIsNamedInTheFirstLine)
{
    // Another program holds a write on the dictionary appended to until the run has given up
    // waiting for it.
    target = file("db.mdb");
    wm::testing::makeDictionary(target, {{"old", "", 1, "古い", ""}});
    // A copy of the bytes, to show that the run that gave up changed nothing in the file.
    const std::string before = readBytes(target);
    {
        // The writer's lock is held only inside this block, so it is released once the run has
        // given up.
        wm::testing::OtherWriter writer(target);
        class frmDataConv& w = prepare(ConvFormat::Eijiro, goodLines(3));
        // Yes answers the append question; the two OKs answer the write error and the cancelled
        // message.
        startRun(w, {notice::Yes, notice::OK, notice::OK});
    }
    const ErrInfo locked{db::kErrEngine, db::kErrorSource, "データベース エンジンのエラー: database is locked"};
    expectBoxes({ConversionStartPrompt("英辞郎／和英辞郎"), ConvAppendPrompt(target),
                 ConversionWriteErrorMessage(false, target, locked), ConversionCancelledMessage(false, 0, logPath())});
    EXPECT_EQ(host.boxes[2].text.rfind("変換先のWordmoor辞書ファイル「" + target + "」に書き込めませんでした。\r\n", 0), 0u);
    EXPECT_EQ(readBytes(target), before);
    EXPECT_FALSE(frmDataConvExists());
    EXPECT_TRUE(main->enabled());
    host.expectAllAnswersUsed();

    // A dictionary that cannot be written is refused before anything is written; the window
    // stays open.
    wm::testing::ReadOnlyPlace place;
    // The dictionary is made while the place is still writable, before it is sealed.
    target = place.file("db.mdb");
    wm::testing::makeDictionary(target, {{"old", "", 1, "古い", ""}});
    db::CloseAllKeptConnections();  // a file kept open for writing keeps a file system writable
    // seal can fail, for example where the file system cannot be made read-only, and the rest is
    // then skipped.
    if (!place.seal())
        GTEST_SKIP() << place.why() << ": read-only files are not tested";
    host.clearRecords();
    main->mnuCnv->choose();
    class frmDataConv& w = frmDataConv();
    // Reuses the three-entry source from the earlier prepare in this test.
    choosePaths(w, source, target);
    // The error comes after the append question, and no cancelled message follows, since the run
    // never started its loop.
    startRun(w, {notice::Yes, notice::OK});
    const ErrInfo readOnly{db::kErrReadOnly, db::kErrorSource, "データベース '" + target + "' は読み取り専用のため更新できません。"};
    expectBoxes({ConversionStartPrompt("英辞郎／和英辞郎"), ConvAppendPrompt(target),
                 ConversionWriteErrorMessage(false, target, readOnly)});
    EXPECT_EQ(host.boxes[2].text.rfind("変換先のWordmoor辞書ファイル「" + target + "」に書き込めませんでした。\r\n", 0), 0u);
    expectIdle(w);
    host.expectAllAnswersUsed();
}

// The current dictionary is registered, so the run's end looks at its index.
TEST_F(DataConvRunTest, AfterARunTheCurrentDictionarysIndexFoundOnDiskIsVerifiedUnlessTheRunChangedIt)
{
    const std::string current = file("current.mdb");
    wm::testing::makeDictionary(current, {{"old", "", 1, "古い", ""}});
    registerDictionaries({{"英和", current}});
    struct Case {
        const char* what;
        std::string target;
        std::vector<int> answers;
        bool verified;
    } cases[] = {
        {"a run into a new dictionary", file("new.mdb"), {notice::OK}, true},
        {"a run appending to the current dictionary", current, {notice::Yes, notice::OK}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetFrmDataConv();
        class frmDataConv& w = prepare(ConvFormat::Eijiro, goodLines(3));
        // An index of the current dictionary on disk that this run has not looked at yet.
        db::SetSearchIndexFolder(file("index"));
        db::StartSearchIndex(current);
        ASSERT_TRUE(db::WaitForSearchIndex(current));
        db::ReleaseSearchIndex(current);
        w.TargetFile.setText(c.target);
        // While the gate is closed, index builds are held, so the verifying state can be read
        // before a build ends.
        wm::testing::BuildGate gate;
        gate.close();
        startRun(w, c.answers);
        // A run into a new dictionary starts verifying the current one's index. A run that
        // appended to it does not.
        EXPECT_EQ(db::SearchIndexVerifying(current), c.verified);
        gate.open();
        // The changed dictionary's index is built when a substring search first asks for it.
        EXPECT_EQ(db::WaitForSearchIndex(current), c.verified);
        db::StopSearchIndexes();  // before the gate goes
    }
    host.expectAllAnswersUsed();
}
