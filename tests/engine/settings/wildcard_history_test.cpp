/*
 * Tests the wildcard builder's input history in Wildhist.dat: five CRLF-ended Shift JIS lines,
 * three trimmed texts and two counts, written whole and read back line by line. Read and write
 * report failures as notices with text, title, style and beep. Read returns its lines, a failure
 * and a too-large flag together. A file over kWildhistFileLimit gives no lines and is reported
 * only until ForgetReportedSettingsFiles clears what has been reported.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/settings/settings_file_size.h"
#include "engine/settings/wildcard_history.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::AppFolder;
using wm::testing::readBytes;
using wm::testing::sjis;
using wm::testing::writeBytes;

TEST(WildcardHistory, FiveLinesOfTrimmedTextsAndCounts)
{
    // Each case pairs a history with the exact bytes it encodes to. Each field is trimmed of
    // spaces, and the fifth line stays empty whenever the contains text is empty or only spaces,
    // as both cases holding 5 show.
    struct Case {
        WildcardHistory h;
        std::string bytes;
    } cases[] = {
        {{"", "", "", "", ""}, "\r\n\r\n\r\n\r\n\r\n"},
        {{"re", "", "ing", "2", ""}, "re\r\n\r\ning\r\n2\r\n\r\n"},
        {{"  a ", " b  ", " c", "1", "99"}, "a\r\nb\r\nc\r\n1\r\n99\r\n"},
        {{"a", "", "c", "1", "5"}, "a\r\n\r\nc\r\n1\r\n\r\n"},         // no contains text: no second count
        {{"a", "   ", "c", "1", "5"}, "a\r\n\r\nc\r\n1\r\n\r\n"},
        {{"50%", "a_b", "[x]", "", "3"}, "50%\r\na_b\r\n[x]\r\n\r\n3\r\n"},  // written as typed, not escaped
        {{"辞書", "ｶﾅ", "\u3000語\u3000", "", ""}, sjis("辞書\r\nｶﾅ\r\n\u3000語\u3000\r\n\r\n\r\n")},
        {{"", "x", "", "999999999", "1e308"}, "\r\nx\r\n\r\n999999999\r\n1e308\r\n"},
    };
    // Counts are written as given, without any check as numbers: 999999999 and 1e308 pass straight
    // through.
    for (const auto& c : cases)
        EXPECT_EQ(WildcardHistoryBytes(c.h), c.bytes) << c.h.startsWith << "|" << c.h.contains;
}

TEST(WildcardHistory, WritesTheFileAndReadsItBack)
{
    AppFolder app;
    const std::string path = app.file("Wildhist.dat");
    // With no file yet, a read gives no lines and no failure, so a missing file is not an error.
    EXPECT_TRUE(ReadWildcardHistory().lines.empty());
    EXPECT_FALSE(ReadWildcardHistory().failure);
    // An empty result means the write succeeded; the spaces around 日本 are trimmed before encoding.
    EXPECT_FALSE(WriteWildcardHistory({" 日本 ", "b", "", "3", "4"}));
    EXPECT_EQ(readBytes(path), sjis("日本\r\nb\r\n\r\n3\r\n4\r\n"));
    EXPECT_EQ(ReadWildcardHistory().lines, (std::vector<std::string>{"日本", "b", "", "3", "4"}));
    // Replaced whole, with no temporary file left.
    EXPECT_FALSE(WriteWildcardHistory({"x", "", "", "", "4"}));
    // The second content is shorter, so no bytes of the first may survive past its end.
    EXPECT_EQ(readBytes(path), "x\r\n\r\n\r\n\r\n\r\n");
    // Only Wildhist.dat itself may remain in the folder.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(app.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST(WildcardHistory, ReadsAHandEditedFileLineByLine)
{
    // Reading does not pad to five lines or check the counts: -3 comes back as text, and lines
    // past the fifth are dropped.
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"ab", {"ab"}},                                            // no line end after the last line
        {"a\r\nb\r\n", {"a", "b"}},                                // fewer than five lines
        {"a\rb\rc\r\n\r\n", {"a", "b", "c", ""}},                  // a lone CR ends a line
        {"a\nb\r\nc\r\n", {"a\nb", "c"}},                          // a lone LF does not
        {"  a  \r\n\tb\r\n", {"a", "\tb"}},                        // only spaces are trimmed
        {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n", {"1", "2", "3", "4", "5"}},
        {sjis("辞書\r\n\u3000x\r\n"), {"辞書", "\u3000x"}},
        {"\r\n\r\n\r\n999999999\r\n-3\r\n", {"", "", "", "999999999", "-3"}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh folder, so each read sees only that case's file.
        AppFolder app;
        writeBytes(app.file("Wildhist.dat"), c.bytes);
        const WildcardHistoryRead r = ReadWildcardHistory();
        EXPECT_FALSE(r.failure);
        EXPECT_EQ(r.lines, c.lines) << c.bytes;
    }
}

TEST(WildcardHistory, AFailedReadOrWriteIsReportedWithTheSystemsReason)
{
    AppFolder app;
    const std::string path = app.file("Wildhist.dat");
    // A symbolic link loop at the path makes opening it fail with ELOOP; the notices must quote
    // the system's message for it after the path.
    wm::testing::blockWithLinkLoop(path);

    // A failed read leaves the lines empty and fills failure with a fixed message, a blank line,
    // then the path and the reason.
    const WildcardHistoryRead r = ReadWildcardHistory();
    EXPECT_TRUE(r.lines.empty());
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(r.failure->text,
              "ワイルドカードビルダの入力履歴を読み込めませんでした。\r\n\r\n" + path + ": Too many levels of symbolic links");
    EXPECT_EQ(r.failure->title, "入力履歴読み込みエラー");
    EXPECT_EQ(r.failure->style, notice::Exclamation | notice::OKOnly);
    EXPECT_EQ(r.failure->beep, notice::ExclamationBeep);

    // The write reports through its returned optional notice rather than a result record.
    const auto w = WriteWildcardHistory({"a", "b", "c", "1", "2"});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->text,
              "ワイルドカードビルダの入力履歴を保存できませんでした。\r\n\r\n" + path + ": Too many levels of symbolic links");
    EXPECT_EQ(w->title, "入力履歴保存エラー");
    // The failed write must leave the link loop in place, not replace it with a regular file.
    EXPECT_TRUE(wm::testing::linkLoopStands(path));
}

TEST(WildcardHistory, TextShiftJisCannotHoldLeavesTheFileAsItWasAndTheBoxNamesIt)
{
    const std::string box = "は入力履歴に保存できない文字です。\r\nワイルドカードビルダの入力履歴は保存されませんでした。";
    struct Case {
        WildcardHistory h;
        const char* named;  // nullptr: written
    } cases[] = {
        {{"café", "", "", "", ""}, "é"},
        {{"", " naïve ", "", "", "2"}, "ï"},
        {{"a", "", "😀ing", "", ""}, "😀"},
        {{"é", "", "ü", "", ""}, "é"},  // the first one is named
        {{"", "", "", "1", ""}, nullptr},
        {{"a", "", "", "", "é"}, nullptr},  // no contains text: the second count is not written
    };
    // Every case runs with and without an existing file: a refused write must neither change the
    // old bytes nor create a file.
    for (const bool fileThere : {true, false}) {
        for (const auto& c : cases) {
            AppFolder app;
            const std::string path = app.file("Wildhist.dat");
            const std::string before = "re\r\n\r\ning\r\n\r\n\r\n";
            if (fileThere)
                writeBytes(path, before);
            const auto n = WriteWildcardHistory(c.h);
            if (!c.named) {
                EXPECT_FALSE(n) << c.h.startsWith;
                // A written file must hold exactly what WildcardHistoryBytes gives, so the file
                // and the encoder agree.
                EXPECT_EQ(readBytes(path), WildcardHistoryBytes(c.h));
                continue;
            }
            ASSERT_TRUE(n) << c.h.startsWith;
            EXPECT_EQ(n->text, std::string("「") + c.named + "」" + box);
            EXPECT_EQ(n->title, "入力履歴保存エラー");
            EXPECT_EQ(n->style, notice::Exclamation | notice::OKOnly);
            EXPECT_EQ(n->beep, notice::ExclamationBeep);
            EXPECT_EQ(std::filesystem::exists(path), fileThere);
            EXPECT_EQ(readBytes(path), fileThere ? before : "");
        }
    }
}

TEST(WildcardHistory, AFileTooLargeIsReportedOnceAndGivesNoLines)
{
    AppFolder app;
    // What has already been reported persists across reads, so it is cleared before this test and
    // again after it, leaving other tests unaffected.
    ForgetReportedSettingsFiles();
    const std::string path = app.file("Wildhist.dat");
    // The four bytes of the first line plus kWildhistFileLimit bytes of x put the file past the
    // limit.
    const std::string big = "re\r\n" + std::string(kWildhistFileLimit, 'x');
    writeBytes(path, big);
    WildcardHistoryRead r = ReadWildcardHistory();
    EXPECT_TRUE(r.tooLarge);
    EXPECT_TRUE(r.lines.empty());
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(r.failure->title, "ファイルサイズ超過");
    EXPECT_EQ(r.failure->text.rfind(path + "\r\n\r\n", 0), 0u);
    // A second read of the same file is still refused, but now without a notice.
    r = ReadWildcardHistory();
    EXPECT_TRUE(r.tooLarge);
    EXPECT_FALSE(r.failure);
    // Neither read alters the oversized file.
    EXPECT_EQ(readBytes(path), big);
    ForgetReportedSettingsFiles();
}
