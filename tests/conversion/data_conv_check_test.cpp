// The file checks through the conversion window: every refusal with its box and the window
// idle again, the target's path rules with their repairs written into the box, the
// creation of a missing target, the question before appending, and targets that are no
// dictionary database.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/paths/path_rules.h"
#include "tests/conversion/conversion_fixture.h"
#include "tests/engine/convert/conv_fixture.h"
#include "tests/support/database_limits.h"
#include "tests/support/fixture_db.h"
#include "tests/support/wal_dictionary.h"

using namespace wm;
using wm::paths::PathCaller;
using wm::paths::PathRuleNotice;
using wm::testing::exists;
using wm::testing::readBytes;
using wm::testing::sjis;
using wm::testing::writeBytes;

namespace {

class DataConvCheckTest : public wm::testing::ConversionTest {};

// Every start first shows this confirmation with the chosen format's name. The tests that pick no
// format expect the default name, which is the format the window opens with.
Notice startPrompt(const std::string& formatName = "英辞郎／和英辞郎")
{
    return ConversionStartPrompt(formatName);
}

}  // namespace

TEST_F(DataConvCheckTest, EveryRefusalShowsItsBoxAndLeavesTheWindowIdle)
{
    const std::string dir = app.path();
    const std::string source = file("words.txt");
    writeBytes(source, sjis("■apple : りんご\r\n"));
    // The named pipe exists but is not a regular file, so its case must get the not-regular box
    // rather than the missing-source one. The case depends on the pipe, so its creation is
    // asserted.
    ASSERT_EQ(::mkfifo(file("pipe.txt").c_str(), 0600), 0);
    wm::testing::makeDictionary(file("old.mdb"), {{"old", "", 1, "古い", ""}});
    writeBytes(logPath(), "an earlier run's line\r\n");
    // The expected box reports this path's length in bytes, longName.size().
    const std::string longName = dir + "/" + std::string(300, 'n') + ".mdb";  // too long for the dictionary list
    const std::string throughAFile = source + "/t.mdb";  // a path the file system cannot test
    std::string hiragana;  // 180 bytes in Shift-JIS (the dictionary list takes it), 270 in UTF-8
    for (int i = 0; i < 90; ++i)
        hiragana += "あ";
    // The file name is 270 UTF-8 bytes plus ".mdb", which is the 274 the expected notice reports.
    const std::string tooLongForTheFileSystem = dir + "/" + hiragana + ".mdb";
    // overTheLimit is one byte longer than the name limit for this folder, so its notice carries
    // nameLimit + 1 against nameLimit.
    const std::size_t nameLimit = wm::testing::databaseNameLimit(dir);
    const std::string overTheLimit = dir + "/" + wm::testing::nameOfLength(nameLimit + 1);

    // answers are used in order after the confirmation, and boxes lists what those answers reply
    // to. targetAfter equals the typed target in every row: a refused start writes no repair into
    // the box.
    struct Case {
        const char* what;
        std::string source, target;
        std::vector<int> answers;  // after the confirmation
        std::vector<Notice> boxes;  // after the confirmation
        std::string targetAfter;
    } cases[] = {
        {"no source", "", file("t.mdb"), {notice::OK}, {ConvSourceNotChosenMessage()}, file("t.mdb")},
        {"a source that is gone", file("gone.txt"), file("t.mdb"), {notice::OK}, {ConvSourceMissingMessage()}, file("t.mdb")},
        {"a source that is a folder", dir, file("t.mdb"), {notice::OK}, {ConvSourceMissingMessage()}, file("t.mdb")},
        {"a FIFO for a source", file("pipe.txt"), file("t.mdb"), {notice::OK}, {ConvSourceNotRegularMessage(file("pipe.txt"))},
         file("t.mdb")},
        {"no target", source, "", {notice::OK}, {PathRuleNotice(PathCaller::Target, 1)}, ""},
        {"no period", source, dir + "/words", {notice::OK}, {PathRuleNotice(PathCaller::Target, 2)}, dir + "/words"},
        {"no folder", source, "words.mdb", {notice::OK}, {PathRuleNotice(PathCaller::Target, 3)}, "words.mdb"},
        {"a relative path", source, "dic/words.mdb", {notice::OK}, {PathRuleNotice(PathCaller::Target, 4)}, "dic/words.mdb"},
        {"an extension alone", source, dir + "/ .mdb", {notice::OK}, {PathRuleNotice(PathCaller::Target, 5)}, dir + "/ .mdb"},
        {"another extension, not replaced", source, file("w.txt"), {notice::Cancel},
         {PathRuleNotice(PathCaller::Target, 7, "TXT")}, file("w.txt")},
        {"a final period, mdb not added", source, file("w."), {notice::No, notice::Cancel},
         {PathRuleNotice(PathCaller::Target, 6), PathRuleNotice(PathCaller::Target, 7, "")}, file("w.")},
        {"a target the file system cannot test", source, throughAFile, {notice::OK},
         {paths::ExistenceUnknownNotice(PathCaller::Target, throughAFile)}, throughAFile},
        {"a target too long for the dictionary list", source, longName, {notice::OK},
         {Notice{"変換先のWordmoor辞書ファイルのパスが長すぎます！ (文字長: " + std::to_string(longName.size()) +
                     " バイト)\r\n\r\n"
                     "辞書の登録に使えるファイルパスの長さは半角文字一文字を１、全角文字一文字を２\r\n"
                     "と計算して、合計が２５５文字(バイト)以内です。\r\n"
                     "ファイルパスを短くして指定し直してください。",
                 "不適切なファイルパス長", notice::Exclamation, notice::ExclamationBeep}},
         longName},
        {"a target with characters Shift-JIS cannot hold", source, file("𠮷😀.mdb"), {notice::OK},
         {Notice{"変換先のWordmoor辞書ファイルのパスに使用できない文字が含まれています！ (文字: 𠮷)\r\n\r\n"
                 "辞書の登録に使えるのは、シフトJISで表すことのできる文字だけのファイルパスです。\r\n"
                 "フォルダ名とファイル名にこの文字を含まないファイルパスを指定してください。",
                 "不適切なファイルパス", notice::Exclamation, notice::ExclamationBeep}},
         file("𠮷😀.mdb")},
        {"a target name too long for the file system", source, tooLongForTheFileSystem, {notice::OK},
         {paths::TooLongNameNotice("変換先のWordmoor辞書ファイル", {false, true, hiragana + ".mdb", 274, nameLimit})},
         tooLongForTheFileSystem},
        {"a target name a byte longer than a database's name may be", source, overTheLimit, {notice::OK},
         {paths::TooLongNameNotice("変換先のWordmoor辞書ファイル",
                                   {false, true, wm::testing::nameOfLength(nameLimit + 1), nameLimit + 1, nameLimit})},
         overTheLimit},
        {"an existing target, No to appending", source, file("old.mdb"), {notice::No},
         {ConvAppendPrompt(file("old.mdb"))}, file("old.mdb")},
    };
    // A single window serves every case, so each refusal must leave it idle for the next case to
    // start from.
    class frmDataConv& w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the records makes expectBoxes see only this case's boxes. Queued answers are
        // not dropped, so each case has to use all of its own.
        host.clearRecords();
        w.SourceFile.setText(c.source);
        w.TargetFile.setText(c.target);
        startRun(w, c.answers);
        // startRun answers the confirmation with Yes, so it leads every expected list.
        std::vector<Notice> expected{startPrompt()};
        expected.insert(expected.end(), c.boxes.begin(), c.boxes.end());
        expectBoxes(expected);
        EXPECT_EQ(w.SourceFile.text(), c.source);
        EXPECT_EQ(w.TargetFile.text(), c.targetAfter);
        // Every refusal comes before the record count window is made.
        EXPECT_FALSE(frmRecCountExists());
        expectIdle(w);
    }
    // Nothing was created, converted or logged.
    EXPECT_FALSE(exists(file("t.mdb")));
    // w.MDB would be the uppercase name the "another extension" repair makes, and w.mdb the name
    // the final-period repair makes. Neither may exist after a refusal.
    EXPECT_FALSE(exists(file("w.MDB")));
    EXPECT_FALSE(exists(file("w.mdb")));
    EXPECT_FALSE(exists(file("𠮷😀.mdb")));
    // After the No to appending, old.mdb still holds just its one row.
    EXPECT_EQ(wm::testing::rowsOf(file("old.mdb")).size(), 1u);
    // Refused starts neither truncate the log nor add to it.
    EXPECT_EQ(readBytes(logPath()), "an earlier run's line\r\n");
    host.expectAllAnswersUsed();
}

TEST_F(DataConvCheckTest, RepairsOfTheTargetReachTheBoxAndTheRunGoesOn)
{
    const std::string source = file("words.txt");
    writeBytes(source, sjis("■apple : りんご\r\n"));
    struct Case {
        std::string typed;
        int answer;
        Notice asked;
        std::string created;
    } cases[] = {
        {file("a."), notice::Yes, PathRuleNotice(PathCaller::Target, 6), file("a.mdb")},
        {file("b.txt"), notice::OK, PathRuleNotice(PathCaller::Target, 7, "TXT"), file("b.MDB")},
    };
    // Each case reopens the window from the File menu, because a finished run closes it.
    main = &start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        host.clearRecords();
        main->mnuCnv->choose();
        class frmDataConv& w = frmDataConv();
        w.SourceFile.setText(source);
        w.TargetFile.setText(c.typed);
        std::string shownWhileCounting;
        // The hook runs whenever the run yields to events, so it keeps the target box's text as it
        // was at the last yield during the run.
        host.onDoEvents = [&] { shownWhileCounting = w.TargetFile.text(); };
        // The first answer settles the repair question and the OK closes the finished message.
        startRun(w, {c.answer, notice::OK});
        EXPECT_EQ(shownWhileCounting, c.created);  // the repaired path is in the box
        expectBoxes({startPrompt(), c.asked, ConversionFinishedMessage(1, 0, false, logPath())});
        // The created database holds exactly the row converted from the source's one line.
        EXPECT_EQ(wm::testing::rowsOf(c.created), (std::vector<wm::testing::ConvRowTuple>{{"apple", "", 1, "りんご", ""}}));
        // When a run finishes, the conversion window is closed and the main window is enabled
        // again.
        EXPECT_FALSE(frmDataConvExists());
        EXPECT_TRUE(main->enabled());
    }
    host.expectAllAnswersUsed();
}

TEST_F(DataConvCheckTest, AnExistingFileThatIsNoDictionaryIsReportedAndLeftAsItWas)
{
    const std::string source = file("words.txt");
    writeBytes(source, sjis("■apple : りんご\r\n"));
    // The file exists and has the database extension, but its bytes are not a database.
    writeBytes(file("notes.mdb"), "my notes, not a dictionary");
    writeBytes(logPath(), "an earlier run's line\r\n");
    class frmDataConv& w = open();
    w.SourceFile.setText(source);
    w.TargetFile.setText(file("notes.mdb"));
    // After the confirmation, Yes answers the append question (box 1) and OK answers the error
    // (box 2).
    startRun(w, {notice::Yes, notice::OK});
    ASSERT_EQ(host.boxes.size(), 3u);
    EXPECT_EQ(host.boxes[1].title, "データベースファイルあり");
    EXPECT_EQ(host.boxes[2].title, "変換処理エラー");
    EXPECT_EQ(host.boxes[2].style, notice::OKOnly + notice::Critical);
    // rfind with position 0 tests for a prefix, because the error number after it is not fixed.
    EXPECT_EQ(host.boxes[2].text.rfind("変換元のファイルを確認してください。\r\n\r\nエラー番号: ", 0), 0u) << host.boxes[2].text;
    // The failed run leaves the file's bytes as they were.
    EXPECT_EQ(readBytes(file("notes.mdb")), "my notes, not a dictionary");
    EXPECT_EQ(readBytes(logPath()), "an earlier run's line\r\n");
    // The window is usable again, with its paths.
    expectIdle(w);
    EXPECT_EQ(w.TargetFile.text(), file("notes.mdb"));
    // The progress label is back at 0%.
    EXPECT_EQ(w.Label1.caption(), "0%");
    host.expectAllAnswersUsed();
}

// The log or the hot journal of another database's killed writer beside a target that is
// not there yet: SQLite would delete it when the run made the target, and it may hold the only
// copy of that database's rows. The start is refused before the count, naming it; nothing is
// made or logged, and it stays byte for byte.
TEST_F(DataConvCheckTest, ANewTargetBesideAnotherDatabasesLogOrHotJournalIsRefusedBeforeAnythingIsMade)
{
    const std::string source = file("a.txt"), target = file("neww.mdb");
    writeBytes(source, sjis("■apple : りんご\r\n■dog : いぬ\r\n"));
    writeBytes(logPath(), "an earlier run's line\r\n");
    // A second folder, apart from the target's, that leaveKilledWritersFile is given along with
    // the side file's path.
    wm::testing::TempDir elsewhere;
    class frmDataConv& w = open();
    for (const auto f : {wm::testing::KilledWritersFile::Log, wm::testing::KilledWritersFile::HotJournal}) {
        SCOPED_TRACE(wm::testing::killedWritersFileName(f));
        // The side file is named like the target's own log or journal, which is why SQLite would
        // treat it as the target's.
        const std::string side = target + wm::testing::endingOf(f);
        ASSERT_TRUE(wm::testing::leaveKilledWritersFile(f, side, elsewhere.path()));
        // The bytes are kept so that afterwards any change or removal shows.
        const std::string bytes = readBytes(side);
        host.clearRecords();
        w.SourceFile.setText(source);
        w.TargetFile.setText(target);
        // Only the refusal needs an answer, as the start stops before the count.
        startRun(w, {notice::OK});
        expectBoxes({startPrompt(),
                     ConvTargetCreateFailedMessage(
                         target, "そばにある '" + side +
                                     "' はこの辞書のファイルではありません（この名前のデータベースはまだないため、"
                                     "ほかのデータベースが残したファイルです）。"
                                     "このファイルを別のフォルダに移動するか削除してから、もう一度処理を行ってください。")});
        EXPECT_FALSE(frmRecCountExists());
        expectIdle(w);
        EXPECT_EQ(w.TargetFile.text(), target);
        // The strings are compared through EXPECT_TRUE so that a failure does not print the file's
        // bytes.
        EXPECT_TRUE(readBytes(side) == bytes) << "the file was changed or removed";
        EXPECT_FALSE(exists(target));
        EXPECT_EQ(readBytes(logPath()), "an earlier run's line\r\n");
        // The side file is removed so that the next kind starts with no other side file beside the
        // target.
        std::filesystem::remove(side);
    }
    host.expectAllAnswersUsed();
}

// Every check comes before anything is made: a No to the extension questions leaves no
// target behind, and the next start asks the same question again.
TEST_F(DataConvCheckTest, ANoToTheExtensionQuestionsLeavesNothingAndTheNextStartAsksAgain)
{
    writeBytes(file("words.DIC"), sjis("apple\r\nりんご\r\n"));
    writeBytes(file("glossary.txt"), sjis("h1\r\nh2\r\n"));
    class frmDataConv& w = open();

    // Choosing PDIC text makes the source's .DIC extension the subject of the question.
    chooseFormat(w, ConvFormat::PDICText);
    w.SourceFile.setText(file("words.DIC"));
    w.TargetFile.setText(file("pdic.mdb"));
    // The No answers the extension question, and the start ends there with nothing made.
    startRun(w, {notice::No});
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[1].text, ConvPDICExtensionPrompt("words").text);
    EXPECT_FALSE(exists(file("pdic.mdb")));
    expectIdle(w);
    host.clearRecords();
    // The same start asks again: no earlier answer is remembered.
    startRun(w, {notice::No});
    expectBoxes({startPrompt("ＰＤＩＣテキスト"), ConvPDICExtensionPrompt("words")});
    EXPECT_FALSE(exists(file("pdic.mdb")));

    host.clearRecords();
    // For MS Glossary the prompt names the source's extension in upper case, "TXT".
    chooseFormat(w, ConvFormat::MSGlossary);
    w.SourceFile.setText(file("glossary.txt"));
    w.TargetFile.setText(file("ms.mdb"));
    startRun(w, {notice::No});
    expectBoxes({startPrompt("MS Glossary"), ConvMSGlossaryExtensionPrompt("glossary", "TXT")});
    EXPECT_FALSE(exists(file("ms.mdb")));
    expectIdle(w);
    host.expectAllAnswersUsed();
}

TEST_F(DataConvCheckTest, FilesThatAreOneFileAreRefusedBeforeAnythingIsWritten)
{
    // A run rejects a line; the message sends the user to ConvErr.log.
    const std::string first = file("words.txt");
    // The second line lacks the headword mark, so the run rejects it, giving two lines and one
    // rejected in the finished message.
    writeBytes(first, sjis("■apple : りんご\r\ndog : いぬ\r\n"));
    class frmDataConv& w = open();
    choosePaths(w, first, file("first.mdb"));
    startRun(w, {notice::OK});
    expectBoxes({startPrompt(), ConversionFinishedMessage(2, 1, true, logPath())});
    // The user mends the line there and converts that file.
    const std::string mended = sjis("■dog : いぬ\r\n");
    // The log now holds the mended line, which makes it a file the user might pick as a source.
    writeBytes(logPath(), mended);
    wm::testing::makeDictionary(file("dic.mdb"), {{"old", "", 1, "古い", ""}});
    // dicBytes shows afterwards that the refusal did not touch dic.mdb.
    const std::string dicBytes = readBytes(file("dic.mdb"));

    // arrange runs before its case to change the files, and box is the refusal expected after the
    // confirmation.
    struct Case {
        const char* what;
        std::string source, target;
        std::function<void()> arrange;
        Notice box;
    } cases[] = {
        {"the log as the source", logPath(), file("new.mdb"), nullptr,
         ConvSameFileMessage(ConvFileRole::Source, logPath(), ConvFileRole::Log, logPath())},
        {"the dictionary as the source", file("dic.mdb"), file("dic.mdb"), nullptr,
         ConvSameFileMessage(ConvFileRole::Source, file("dic.mdb"), ConvFileRole::Target, file("dic.mdb"))},
        {"the log a link to the new target", first, file("new.mdb"),
         [&] {
             // The log's text is kept in log-kept before the log becomes a link to the
             // not-yet-made target, so the log and the target name one file.
             writeBytes(file("log-kept"), readBytes(logPath()));
             std::remove(logPath().c_str());
             ASSERT_EQ(::symlink(file("new.mdb").c_str(), logPath().c_str()), 0);
         },
         ConvSameFileMessage(ConvFileRole::Target, file("new.mdb"), ConvFileRole::Log, logPath())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.arrange)
            c.arrange();
        host.clearRecords();
        // The window is opened again each time, because the previous case closed it with Quit.
        class frmDataConv& again = open();
        choosePaths(again, c.source, c.target);
        startRun(again, {notice::OK});
        expectBoxes({startPrompt(), c.box});
        expectIdle(again);
        EXPECT_EQ(again.SourceFile.text(), c.source);
        EXPECT_EQ(again.TargetFile.text(), c.target);
        // No refusal makes the target, not even through the link.
        EXPECT_FALSE(exists(file("new.mdb")));
        EXPECT_EQ(readBytes(file("dic.mdb")), dicBytes);
        // In the link case the mended text is checked in log-kept, because the log path is now a
        // link.
        EXPECT_EQ(readBytes(c.arrange ? file("log-kept") : logPath()), mended);
        again.QuitButton.press();
    }
    // Every queued answer was used, so no case asked fewer boxes than it answered.
    host.expectAllAnswersUsed();
}
