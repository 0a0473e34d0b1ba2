/*
 * Tests CheckConvFiles, which runs before a conversion, along with FindSameConvFiles and the
 * record counter CountSourceRecords. CheckConvFiles takes the source and target boxes by reference
 * and may trim or repair them. It shows refusals and questions through a ConvTestHost, which
 * records each notice and returns scripted answers by title. It calls the target-rules callback,
 * and it returns -1 to go on or 0 to refuse, with createTarget telling the run to make a missing
 * target. The tests check that the check itself never creates a file. CountSourceRecords yields to
 * the host while it reads and obeys the global StopFlag, which the tests reset because it is
 * shared between tests.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "engine/convert/conv_count.h"
#include "engine/convert/conv_files.h"
#include "engine/paths/path_rules.h"
#include "engine/search/search_state.h"
#include "tests/engine/convert/conv_fixture.h"
#include "tests/support/database_limits.h"
#include "tests/support/fixture_db.h"
#include "tests/support/leftovers.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::ConvTestHost;

namespace {

// The boxes CheckConvFiles shows for a source, a target the rules accept and a log, in a
// format; it must refuse.
std::vector<Notice> refusalOf(const std::string& source, const std::string& target, const std::string& log,
                              ConvFormat format = ConvFormat::Eijiro)
{
    // The rules accept the target unchanged, so any refusal comes from the check itself. The
    // function returns every notice shown, in order.
    ConvTestHost host;
    std::string src = source, dst = target;
    const ConvFileCheck r = CheckConvFiles(src, dst, format, log, host, [](std::string&, UserPrompt&) { return true; });
    EXPECT_EQ(r.result, 0);
    EXPECT_FALSE(r.createTarget);
    return host.notices;
}

// Besides the result, this keeps the two boxes as the check left them, the titles of the notices
// shown, and each target path the rules were called with.
struct CheckRun {
    ConvFileCheck result;
    std::string source, target;  // the boxes afterwards
    std::vector<std::string> titles;
    std::vector<std::string> ruleCalls;
};

// The answers map a notice title to the button values returned for it, one per showing.
// rulesAccept is what the rules callback returns. No log is passed, so no log is checked.
CheckRun check(std::string source, std::string target, ConvFormat format,
               std::map<std::string, std::vector<int>> answers = {}, bool rulesAccept = true)
{
    ConvTestHost host;
    host.answers = std::move(answers);
    CheckRun r;
    // Recording the path the rules receive shows whether the check reached the target stage, and
    // with which target.
    TargetPathRules rules = [&](std::string& t, UserPrompt&) {
        r.ruleCalls.push_back(t);
        return rulesAccept;
    };
    r.result = CheckConvFiles(source, target, format, "", host, rules);
    r.source = source;
    r.target = target;
    r.titles = host.titles();
    return r;
}

}  // namespace

TEST(CheckConvFiles, RefusesASourceThatIsNotAFileWithItsMessage)
{
    wm::testing::TempDir dir;
    // A named pipe exists but is not a regular file, so it gets the same title as /dev/zero rather
    // than the missing-file title.
    ASSERT_EQ(::mkfifo(dir.file("pipe.txt").c_str(), 0600), 0);
    const std::string target = dir.file("t.mdb");
    struct Case {
        std::string source;
        std::string title;
    } cases[] = {
        {"", "変換元テキストファイルの未選択"},
        {"   ", "変換元テキストファイルの未選択"},  // trimmed first
        {dir.file("missing.txt"), "変換元テキストファイルなし"},
        {dir.path(), "変換元テキストファイルなし"},  // a folder is no file
        {dir.file("pipe.txt"), "変換元テキストファイルの誤り"},
        {"/dev/zero", "変換元テキストファイルの誤り"},
        {dir.file(std::string(5000, 'n')), "ファイル確認エラー"},
    };
    // Each source refusal shows exactly one notice and returns before the target rules run.
    for (const auto& c : cases) {
        const CheckRun r = check(c.source, target, ConvFormat::Eijiro);
        EXPECT_EQ(r.result.result, 0) << c.source.substr(0, 60);
        EXPECT_EQ(r.titles, std::vector<std::string>{c.title}) << c.source.substr(0, 60);
        EXPECT_TRUE(r.ruleCalls.empty());  // the target is not looked at
    }
    EXPECT_FALSE(wm::testing::exists(target));
    EXPECT_EQ(ConvSourceNotRegularMessage(dir.file("pipe.txt")).text,
              "変換元の「" + dir.file("pipe.txt") + "」は通常のテキストファイルではありません！\r\n\r\n"
                                                    "ダイアログボックスを表示し、ファイルを指定してください。");
}

TEST(CheckConvFiles, LeavesAMissingTargetToTheRunAndAsksBeforeAppending)
{
    wm::testing::TempDir dir;
    const std::string source = dir.file("words.txt");
    // A real regular file as the source lets the check get past the source to the target.
    wm::testing::writeBytes(source, "x\r\n");
    // A missing target is made by the run, once the source is counted: the check makes nothing.
    CheckRun r = check("  " + source + " ", dir.file("new.mdb"), ConvFormat::Eijiro);
    // A missing target is only flagged through createTarget; targetCreated stays false and no file
    // appears on disk.
    EXPECT_EQ(r.result.result, -1);
    EXPECT_TRUE(r.result.createTarget);
    EXPECT_FALSE(r.result.targetCreated);
    EXPECT_EQ(r.source, source);  // the box gets the trimmed path
    EXPECT_EQ(r.result.source, source);
    EXPECT_EQ(r.result.target, dir.file("new.mdb"));
    EXPECT_TRUE(r.titles.empty());
    EXPECT_FALSE(wm::testing::exists(dir.file("new.mdb")));
    EXPECT_EQ(r.ruleCalls, std::vector<std::string>{dir.file("new.mdb")});

    // An existing one needs Yes; the question names it; it is never tested for being a database.
    wm::testing::writeBytes(dir.file("old.mdb"), "any file");
    // Yes to the existing-file question goes on with createTarget false, because the file is
    // appended to rather than made. No refuses and leaves the file's bytes as they were.
    r = check(source, dir.file("old.mdb"), ConvFormat::Eijiro, {{"データベースファイルあり", {notice::Yes}}});
    EXPECT_EQ(r.result.result, -1);
    EXPECT_FALSE(r.result.targetCreated);
    EXPECT_FALSE(r.result.createTarget);
    r = check(source, dir.file("old.mdb"), ConvFormat::Eijiro, {{"データベースファイルあり", {notice::No}}});
    EXPECT_EQ(r.result.result, 0);
    EXPECT_EQ(wm::testing::readBytes(dir.file("old.mdb")), "any file");
    EXPECT_EQ(ConvAppendPrompt("/d/x.mdb").text,
              "変換先のWordmoor辞書ファイル「/d/x.mdb」は既に存在します！\r\n\r\n"
              "この辞書に変換元のデータが追加されます。追加後の辞書は元の状態には戻りません。\r\n"
              "追加する場合は、変換処理前に辞書ファイルのバックアップをお勧めします。\r\n\r\n"
              "このまま変換元のデータを追加してよろしいですか？");

    // The target rules refuse: nothing is created; a repair they make reaches the box.
    r = check(source, dir.file("refused.mdb"), ConvFormat::Eijiro, {}, false);
    // When the rules refuse, the result is 0 and the missing target is not flagged or made.
    EXPECT_EQ(r.result.result, 0);
    EXPECT_FALSE(wm::testing::exists(dir.file("refused.mdb")));
    ConvTestHost host;
    std::string src = source, dst = dir.file("words.txt");
    // The rules rewrite the target through its reference. The check writes the repaired path back
    // to the box and into the result, and flags it for creation because it does not exist.
    const ConvFileCheck repaired = CheckConvFiles(src, dst, ConvFormat::Eijiro, "", host, [&](std::string& t, UserPrompt&) {
        t = dir.file("words.MDB");
        return true;
    });
    EXPECT_EQ(dst, dir.file("words.MDB"));
    EXPECT_EQ(repaired.target, dir.file("words.MDB"));
    EXPECT_TRUE(repaired.createTarget);
    EXPECT_FALSE(wm::testing::exists(dir.file("words.MDB")));
}

TEST(CheckConvFiles, ReportsATargetThatCannotBeCreated)
{
    wm::testing::TempDir dir;
    const std::string source = dir.file("words.txt");
    wm::testing::writeBytes(source, "x\r\n");
    ASSERT_EQ(::mkdir(dir.file("folder.mdb").c_str(), 0700), 0);
    // One target sits in a folder that does not exist, and the other is an existing folder.
    // Neither can be made as a file, so each gives one creation-error notice.
    for (const std::string& target : {dir.file("missing/new.mdb"), dir.file("folder.mdb")}) {
        ConvTestHost host;
        std::string src = source, dst = target;
        const ConvFileCheck r = CheckConvFiles(src, dst, ConvFormat::Eijiro, "", host, [](std::string&, UserPrompt&) { return true; });
        EXPECT_EQ(r.result, 0) << target;
        ASSERT_EQ(host.notices.size(), 1u) << target;
        EXPECT_EQ(host.notices[0].title, "辞書データベースファイルの作成エラー");
        // rfind with position 0 is a prefix test: the text must start with the path and an opening
        // parenthesis, and the system's reason follows.
        EXPECT_EQ(host.notices[0].text.rfind("変換先のWordmoor辞書ファイル「" + target + "」を作成できませんでした。\r\n\r\n(", 0), 0u);
    }
    // The missing parent folder is not created either.
    EXPECT_FALSE(wm::testing::exists(dir.file("missing")));
}

// Every check of the source, the target and the log comes before anything is made: a log
// that could not be written and a target that could not be made refuse with a box that
// names the file and the system's reason, before the append question; nothing is made.
TEST(CheckConvFiles, ALogOrANewTargetThatCouldNotBeWrittenIsRefusedBeforeAnythingIsMade)
{
    wm::testing::TempDir dir;
    const std::string source = dir.file("words.txt");
    wm::testing::writeBytes(source, "x\r\n");
    wm::testing::writeBytes(dir.file("plain"), "a file");
    wm::testing::makeDictionary(dir.file("old.mdb"), {{"old", "", 1, "古い", ""}});
    const std::string oldBytes = wm::testing::readBytes(dir.file("old.mdb"));
    // dangling.log points into a missing folder, loop-a.log and loop-b.log point at each other,
    // and dangling.mdb points at a file that is not there.
    ASSERT_EQ(::symlink("missing/ConvErr.log", dir.file("dangling.log").c_str()), 0);
    ASSERT_EQ(::symlink("loop-b.log", dir.file("loop-a.log").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a.log", dir.file("loop-b.log").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere.mdb", dir.file("dangling.mdb").c_str()), 0);
    // The expected log notice has OK-only exclamation buttons and an exclamation beep, with the
    // system error text in parentheses.
    auto logBox = [](const std::string& log, const char* why) {
        return Notice{"変換不可レコードの保存ファイル「" + log + "」に書き込めません！\r\n\r\n(" + why +
                          ")\r\n\r\nフォルダがあるか、書き込みが許可されているかを確認してから、もう一度処理を行ってください。",
                      "変換不可レコード保存ファイルの誤り", notice::OKOnly + notice::Exclamation, notice::ExclamationBeep};
    };
    auto targetBox = [](const std::string& target, const char* why) {
        return Notice{"変換先のWordmoor辞書ファイル「" + target + "」を作成できませんでした。\r\n\r\n(" + why +
                          ")\r\n\r\nファイルパスを確認してから、もう一度処理を行ってください。",
                      "辞書データベースファイルの作成エラー", notice::OKOnly + notice::Exclamation, notice::ExclamationBeep};
    };
    struct Case {
        const char* what;
        std::string target, log;
        Notice box;
    } cases[] = {
        {"a log in a folder that is not there", dir.file("new.mdb"), dir.file("missing/ConvErr.log"),
         logBox(dir.file("missing/ConvErr.log"), "No such file or directory")},
        {"a log that is a link into a folder that is not there", dir.file("new.mdb"), dir.file("dangling.log"),
         logBox(dir.file("dangling.log"), "No such file or directory")},
        {"a log that is a loop of links", dir.file("new.mdb"), dir.file("loop-a.log"),
         logBox(dir.file("loop-a.log"), "Too many levels of symbolic links")},
        {"a log below a file", dir.file("new.mdb"), dir.file("plain/ConvErr.log"),
         logBox(dir.file("plain/ConvErr.log"), "Not a directory")},
        {"a log that could not be written, before the append question", dir.file("old.mdb"), dir.file("loop-a.log"),
         logBox(dir.file("loop-a.log"), "Too many levels of symbolic links")},
        {"a new target that is a link leading nowhere", dir.file("dangling.mdb"), dir.file("ConvErr.log"),
         targetBox(dir.file("dangling.mdb"), "File exists")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusalOf(source, c.target, c.log), std::vector<Notice>{c.box});
    }
    // Afterwards the folder holds only what the test made itself: no log and no target.
    EXPECT_EQ(wm::testing::namesIn(dir.path()),
              (std::vector<std::string>{"dangling.log", "dangling.mdb", "loop-a.log", "loop-b.log", "old.mdb", "plain",
                                        "words.txt"}));
    EXPECT_EQ(wm::testing::readBytes(dir.file("old.mdb")), oldBytes);
}

// A target or a log whose name is longer than the file system allows (in UTF-8 bytes) is
// refused with its length and the limit before anything is made.
TEST(CheckConvFiles, ATargetOrLogNameTooLongForTheFileSystemIsRefusedBeforeAnythingIsMade)
{
    wm::testing::TempDir dir;
    const std::string source = dir.file("words.txt");
    wm::testing::writeBytes(source, "x\r\n");
    // pathconf gives the longest file name, in bytes, allowed by the file system of the temporary
    // folder.
    const std::size_t nameMax = static_cast<std::size_t>(::pathconf(dir.path().c_str(), _PC_NAME_MAX));
    // Each あ is 3 UTF-8 bytes, so 90 of them make 270 bytes, and with ".mdb" the name is 274
    // bytes. The target case is checked against the database name limit rather than nameMax.
    std::string hiragana;
    for (int i = 0; i < 90; ++i)
        hiragana += "あ";
    // The log name is one byte over the file system's limit.
    const std::string longLog = std::string(nameMax + 1, 'l');
    struct Case {
        const char* what;
        std::string target, log;
        Notice box;
    } cases[] = {
        {"the target", dir.file(hiragana + ".mdb"), dir.file("ConvErr.log"),
         paths::TooLongNameNotice("変換先のWordmoor辞書ファイル",
                                  {false, true, hiragana + ".mdb", 274, wm::testing::databaseNameLimit(dir.path())})},
        {"the log", dir.file("new.mdb"), dir.file(longLog),
         paths::TooLongNameNotice("変換不可レコードの保存ファイル", {false, true, longLog, nameMax + 1, nameMax})},
        {"the log in a folder to be made", dir.file("new.mdb"), dir.file(longLog + "/ConvErr.log"),
         paths::TooLongNameNotice("変換不可レコードの保存ファイル", {false, false, longLog, nameMax + 1, nameMax})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusalOf(source, c.target, c.log), std::vector<Notice>{c.box});
    }
    // PDIC text writes no log: its name is not looked at.
    ConvTestHost host;
    std::string src = source, dst = dir.file("new.mdb");
    // The same over-long log passes for PDIC text and the check returns -1, because that format's
    // log is never examined.
    EXPECT_EQ(CheckConvFiles(src, dst, ConvFormat::PDICText, dir.file(longLog), host,
                             [](std::string&, UserPrompt&) { return true; })
                  .result,
              -1);
    EXPECT_EQ(wm::testing::namesIn(dir.path()), std::vector<std::string>{"words.txt"});
    EXPECT_EQ(paths::TooLongNameNotice("変換先のWordmoor辞書ファイル", {false, false, "dir", 300, 255}),
              (Notice{"変換先のWordmoor辞書ファイルのフォルダ名「dir」が長すぎるため、ファイルシステムで使用できません！\r\n\r\n"
                      "フォルダ名の長さ： 300 バイト\r\nファイルシステムの上限： 255 バイト\r\n\r\n"
                      "フォルダ名を短くして指定し直してください。",
                      "ファイル名の長さ超過", notice::Exclamation, notice::ExclamationBeep}));
}

// A target the dictionary settings could not register (a character Shift-JIS cannot hold,
// more than 255 Shift-JIS bytes) is refused after the target rules and their repairs,
// before it is made or appended to.
TEST(CheckConvFiles, RefusesATargetTheRegistrationWouldRefuse)
{
    wm::testing::TempDir dir;
    const std::string source = dir.file("words.txt");
    wm::testing::writeBytes(source, "x\r\n");
    // 𠮷 has no Shift-JIS form, so even this existing file is refused, and its bytes must stay
    // untouched.
    wm::testing::writeBytes(dir.file("𠮷.mdb"), "any file");
    // The folder prefix plus longName plus ".mdb" is exactly 255 bytes. The names are ASCII, so
    // UTF-8 and Shift-JIS byte counts agree, and one more "n" makes 256.
    const std::string longName(255 - dir.file("").size() - 4, 'n');  // with ".mdb": 255 bytes
    struct Case {
        const char* what;
        std::string target;       // as the rules leave it
        std::string refusedFor;   // "" when accepted
        std::int32_t bytes;
    } cases[] = {
        {"a new file", dir.file("𠮷😀.mdb"), "𠮷", 0},
        {"an existing file", dir.file("𠮷.mdb"), "𠮷", 0},
        {"256 bytes", dir.file(longName + "n.mdb"), "", 256},
        {"255 bytes", dir.file(longName + ".mdb"), "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConvTestHost host;
        std::string src = source, dst = dir.file("typed.txt");
        // Whatever the rules leave is the path that is judged, and it is written back to the box
        // even when refused.
        const ConvFileCheck r = CheckConvFiles(src, dst, ConvFormat::Eijiro, "", host, [&](std::string& t, UserPrompt&) {
            t = c.target;  // a repair of the rules
            return true;
        });
        EXPECT_EQ(dst, c.target);
        const bool accepted = c.refusedFor.empty() && c.bytes == 0;
        EXPECT_EQ(r.result, accepted ? -1 : 0);
        EXPECT_EQ(r.createTarget, accepted);
        // Only the file made before the loop exists, so a refusal creates nothing and an
        // acceptance only flags the target.
        EXPECT_EQ(wm::testing::exists(c.target), c.target == dir.file("𠮷.mdb"));
        if (accepted)
            EXPECT_TRUE(host.notices.empty());
        else
            EXPECT_EQ(host.notices, (std::vector<Notice>{paths::UnregistrablePathNotice(
                                        paths::PathCaller::Target, {c.bytes, c.refusedFor})}));
    }
    EXPECT_EQ(wm::testing::readBytes(dir.file("𠮷.mdb")), "any file");
}

TEST(CheckConvFiles, AsksAboutTheExtensionsOfPDICAndMSGlossarySourcesBeforeAnythingIsMade)
{
    wm::testing::TempDir dir;
    for (const char* name : {"words.DIC", "words.dic", "words.txt", "words.csv", "words.CSV", "words"})
        wm::testing::writeBytes(dir.file(name), "x\r\n");
    // PDIC text asks when the extension is DIC in either case. MS Glossary asks unless the
    // extension is CSV in either case, and a name with no extension also asks. The other formats
    // never ask.
    struct Case {
        const char* source;
        ConvFormat format;
        const char* asked;  // "" when no question
    } cases[] = {
        {"words.DIC", ConvFormat::PDICText, "ＰＤＩＣテキストの確認"},
        {"words.dic", ConvFormat::PDICText, "ＰＤＩＣテキストの確認"},
        {"words.txt", ConvFormat::PDICText, ""},
        {"words.dic", ConvFormat::Eijiro, ""},
        {"words.txt", ConvFormat::MSGlossary, "変換元ファイルの確認"},
        {"words", ConvFormat::MSGlossary, "変換元ファイルの確認"},
        {"words.csv", ConvFormat::MSGlossary, ""},
        {"words.CSV", ConvFormat::MSGlossary, ""},
        {"words.txt", ConvFormat::CSV, ""},
    };
    // Each run gets its own target name, so a file made by any run would be caught by the
    // existence check.
    int n = 0;
    for (const auto& c : cases) {
        for (const int answer : {notice::Yes, notice::No}) {
            const std::string target = dir.file("t" + std::to_string(++n) + ".mdb");
            std::map<std::string, std::vector<int>> answers;
            if (*c.asked)
                answers[c.asked] = {answer};
            const CheckRun r = check(dir.file(c.source), target, c.format, answers);
            // A run goes on when there is no question or when the answer is Yes, and only then is
            // the target flagged for creation.
            const bool goesOn = !*c.asked || answer == notice::Yes;
            EXPECT_EQ(r.result.result, goesOn ? -1 : 0) << c.source;
            EXPECT_EQ(r.titles, *c.asked ? std::vector<std::string>{c.asked} : std::vector<std::string>{}) << c.source;
            // The run makes the target: a No leaves nothing.
            EXPECT_EQ(r.result.createTarget, goesOn);
            EXPECT_FALSE(wm::testing::exists(target));
        }
    }
    EXPECT_EQ(ConvPDICExtensionPrompt("words").text,
              "変換元のテキストファイル「words」の拡張子は「DIC」です。\r\n\r\n"
              "拡張子が「DIC」のファイルは多くの場合、ＰＤＩＣ専用のデータ形式で'バイナリ'ファイルです。\r\n\r\n"
              "現在、Wordmoorでは変換元ファイルは'テキスト'ファイルのみ可能であり、ＰＤＩＣ'バイナリ'形式のファイルが選択された場合、正しく変換できません。\r\n\r\n"
              "変換元のファイルは間違いなくＰＤＩＣ'テキスト'ファイルですか？");
    EXPECT_EQ(ConvMSGlossaryExtensionPrompt("words", "TXT").text,
              "変換元のテキストファイル「words」の拡張子は「TXT」です。\r\n\r\n"
              "'MS Glossary'ファイルの拡張子は通常、カンマ区切りデータの「CSV」が使用されています。\r\n\r\n"
              "変換元ファイルを誤って選択するとデータは正しく変換できません。\r\n\r\n"
              "変換元のファイルは間違いなく'MS Glossary'ファイルですか？");
    // The question shows the upper-cased extension and the bare file name.
    ConvTestHost host;
    host.answers["変換元ファイルの確認"] = {notice::No};
    std::string src = dir.file("words.txt"), dst = dir.file("x.mdb");
    // The host answers No, so the single notice recorded is the question itself.
    CheckConvFiles(src, dst, ConvFormat::MSGlossary, "", host, [](std::string&, UserPrompt&) { return true; });
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].text, ConvMSGlossaryExtensionPrompt("words", "TXT").text);
}

// ------------------------------------------------------------------ files that are one file

TEST(FindSameConvFiles, ComparesTheFilesNotTheirNames)
{
    wm::testing::TempDir dir;
    const std::string src = dir.file("words.txt"), dic = dir.file("dic.mdb"), log = dir.file("ConvErr.log");
    wm::testing::writeBytes(src, "x\r\n");
    wm::testing::writeBytes(dic, "a dictionary");
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0700), 0);
    // The hard link shares the source's file, soft.txt is a symbolic link to it, dangling.log
    // points at the not-yet-made new.mdb, and alias links to the whole folder.
    ASSERT_EQ(::link(src.c_str(), dir.file("hard.txt").c_str()), 0);
    ASSERT_EQ(::symlink(src.c_str(), dir.file("soft.txt").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("new.mdb").c_str(), dir.file("dangling.log").c_str()), 0);
    ASSERT_EQ(::symlink(dir.path().c_str(), dir.file("alias").c_str()), 0);
    using R = ConvFileRole;
    // same holds the two roles found to be one file, in Source, Target, Log order, or nothing when
    // all are distinct.
    struct Case {
        const char* what;
        ConvFormat format;
        std::string source, target, log;
        std::optional<std::pair<R, R>> same;
    } cases[] = {
        {"three files", ConvFormat::Eijiro, src, dir.file("new.mdb"), log, std::nullopt},
        {"the log is the source", ConvFormat::Eijiro, src, dir.file("new.mdb"), src, std::pair{R::Source, R::Log}},
        {"the source is the dictionary", ConvFormat::Eijiro, dic, dic, log, std::pair{R::Source, R::Target}},
        {"the log is the new target", ConvFormat::Eijiro, src, dir.file("new.mdb"), dir.file("new.mdb"),
         std::pair{R::Target, R::Log}},
        {"a hard link", ConvFormat::Eijiro, dir.file("hard.txt"), dir.file("new.mdb"), src, std::pair{R::Source, R::Log}},
        {"a link", ConvFormat::Eijiro, src, dir.file("new.mdb"), dir.file("soft.txt"), std::pair{R::Source, R::Log}},
        {"another spelling", ConvFormat::Eijiro, src, dir.file("new.mdb"), dir.path() + "/sub/../words.txt",
         std::pair{R::Source, R::Log}},
        {"a new file by another spelling", ConvFormat::Eijiro, src, dir.file("new.mdb"), dir.path() + "/./sub/../new.mdb",
         std::pair{R::Target, R::Log}},
        {"a new file through a linked folder", ConvFormat::Eijiro, src, dir.file("new.mdb"), dir.file("alias/new.mdb"),
         std::pair{R::Target, R::Log}},
        {"a link that leads to the new target", ConvFormat::Eijiro, src, dir.file("new.mdb"), dir.file("dangling.log"),
         std::pair{R::Target, R::Log}},
        {"PDIC text writes no log", ConvFormat::PDICText, src, dir.file("new.mdb"), src, std::nullopt},
        {"no log", ConvFormat::Eijiro, src, dir.file("new.mdb"), "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = FindSameConvFiles(c.format, c.source, c.target, c.log);
        ASSERT_EQ(found.has_value(), c.same.has_value());
        if (found) {
            EXPECT_EQ(found->first, c.same->first);
            EXPECT_EQ(found->second, c.same->second);
        }
    }
    // The comparison creates nothing, not even the target it resolved.
    EXPECT_FALSE(wm::testing::exists(dir.file("new.mdb")));
}

TEST(CheckConvFiles, RefusesFilesThatAreOneFileBeforeCreatingOrAskingAnything)
{
    wm::testing::TempDir dir;
    // The source is a file named like a log, so using it as the log too makes the first case.
    const std::string src = dir.file("ConvErr.log"), dic = dir.file("dic.mdb");
    wm::testing::writeBytes(src, "rejected line\r\n");
    wm::testing::makeDictionary(dic, {{"old", "", 1, "古い", ""}});
    ASSERT_EQ(::symlink(dir.file("new.mdb").c_str(), dir.file("dangling.log").c_str()), 0);
    const std::string dicBytes = wm::testing::readBytes(dic);
    struct Case {
        std::string source, target, log;
        Notice box;
    } cases[] = {
        {src, dir.file("new.mdb"), src, ConvSameFileMessage(ConvFileRole::Source, src, ConvFileRole::Log, src)},
        {dic, dic, dir.file("other.log"), ConvSameFileMessage(ConvFileRole::Source, dic, ConvFileRole::Target, dic)},
        {src, dir.file("new.mdb"), dir.file("dangling.log"),
         ConvSameFileMessage(ConvFileRole::Target, dir.file("new.mdb"), ConvFileRole::Log, dir.file("dangling.log"))},
    };
    for (const auto& c : cases) {
        ConvTestHost host;
        std::string source = c.source, target = c.target;
        const ConvFileCheck r =
            CheckConvFiles(source, target, ConvFormat::Eijiro, c.log, host, [](std::string&, UserPrompt&) { return true; });
        EXPECT_EQ(r.result, 0) << c.source;
        ASSERT_EQ(host.notices.size(), 1u) << c.source;  // no append question
        EXPECT_EQ(host.notices[0], c.box);
    }
    // Neither file was changed, and neither the new target nor the other log was made.
    EXPECT_EQ(wm::testing::readBytes(src), "rejected line\r\n");
    EXPECT_EQ(wm::testing::readBytes(dic), dicBytes);
    EXPECT_FALSE(wm::testing::exists(dir.file("new.mdb")));
    EXPECT_FALSE(wm::testing::exists(dir.file("other.log")));

    // The messages, word for word.
    EXPECT_EQ(ConvSameFileMessage(ConvFileRole::Source, "/d/ConvErr.log", ConvFileRole::Log, "/d/ConvErr.log"),
              (Notice{"変換元のテキストファイル「/d/ConvErr.log」と変換不可レコードの保存ファイル「/d/ConvErr.log」は同じファイルです！\r\n\r\n"
                      "変換不可レコードの保存ファイルは変換処理の開始時に空になります。\r\n"
                      "変換元のファイルを別の名前で保存してから、もう一度処理を行ってください。",
                      "同一ファイルの指定", notice::OKOnly + notice::Exclamation, notice::ExclamationBeep}));
    EXPECT_EQ(ConvSameFileMessage(ConvFileRole::Source, "/d/a.mdb", ConvFileRole::Target, "/d/a.mdb").text,
              "変換元のテキストファイル「/d/a.mdb」と変換先のWordmoor辞書ファイル「/d/a.mdb」は同じファイルです！\r\n\r\n"
              "ファイルパスを確認してから、もう一度処理を行ってください。");
    EXPECT_EQ(ConvSameFileMessage(ConvFileRole::Target, "/d/a.mdb", ConvFileRole::Log, "/d/l").text,
              "変換先のWordmoor辞書ファイル「/d/a.mdb」と変換不可レコードの保存ファイル「/d/l」は同じファイルです！\r\n\r\n"
              "ファイルパスを確認してから、もう一度処理を行ってください。");
}

// ------------------------------------------------------------------ the line count

namespace {

// The bytes are written to a temporary file, StopFlag is cleared, and the file is counted as
// Eijiro with the default opener. The tally is filled only when one is given.
std::int64_t countOf(const std::string& bytes, ConvTestHost& host, text::LineEndTally* tally = nullptr)
{
    wm::testing::TempDir dir;
    wm::testing::writeBytes(dir.file("s.txt"), bytes);
    StopFlag = 0;
    return CountSourceRecords(dir.file("s.txt"), ConvFormat::Eijiro, host, {}, tally);
}

}  // namespace

TEST(CountSourceRecords, CountsTheLinesOfTheTextEndedByEveryLineEndAndTalliesEachKind)
{
    struct Case {
        std::string bytes;
        // Taking "a\n \r\n\n" as an example: the text ends at "a", giving 1 line. Its three line
        // ends, one CR LF and two LFs, give linesByAll 3. By CR, "a\n \r\n" is one line and "\n" a
        // second, giving 2. No line end comes before the end of the text, so every text tally is
        // 0.
        std::int64_t lines;  // every line end ends a line, up to the end of the text
        std::uint64_t linesByAll;  // every line end ends a line, to the end of the file
        std::uint64_t crLfs, loneLfs, loneCrs;
        std::uint64_t linesByCr;  // CR LF and CR end a line, a lone LF stays in its line
        std::uint64_t textCrLfs, textLoneLfs, textLoneCrs;  // the line ends before the end of the text
    } cases[] = {
        {"", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"a\r\nb\r\nc", 3, 3, 2, 0, 0, 3, 2, 0, 0},  // a last line without a line end counts
        {"a\r\nb\r\nc\r\n", 3, 3, 3, 0, 0, 3, 2, 0, 0},
        // Line ends and spaces after the text end its last line and make no lines.
        {"\r\n\r\n", 0, 2, 2, 0, 0, 2, 0, 0, 0},
        {"a\n \r\n\n", 1, 3, 1, 2, 0, 2, 0, 0, 0},
        {"\r\n a", 2, 2, 1, 0, 0, 2, 1, 0, 0},  // an empty line before the text counts
        {"a\rb\r", 2, 2, 0, 0, 2, 2, 0, 0, 1},
        {std::string(3 << 20, 'x') + "\r\ny", 2, 2, 1, 0, 0, 2, 1, 0, 0},  // however long a line is
        {"abc", 1, 1, 0, 0, 0, 1, 0, 0, 0},
        // A file without any CR: its LFs end its lines.
        {"a\nb\nc", 3, 3, 0, 2, 0, 1, 0, 2, 0},
        {"a\nb\nc\n", 3, 3, 0, 3, 0, 1, 0, 2, 0},
        {"\n\n", 0, 2, 0, 2, 0, 1, 0, 0, 0},
        // Mixed files: the kinds of line end in the text are there for the run to take.
        {"a\nb\nc\nd\re", 5, 5, 0, 3, 1, 2, 0, 3, 1},
        {"a\nb\r\nc\n", 3, 3, 1, 2, 0, 2, 1, 1, 0},
        {"a\nb\r\nc", 3, 3, 1, 1, 0, 2, 1, 1, 0},
        {"a\r\nb\nc\r\n", 3, 3, 2, 1, 0, 2, 1, 1, 0},
        {"a\nb\rc\rd\ne", 5, 5, 0, 2, 2, 3, 0, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes.substr(0, 20)));
        ConvTestHost host;
        text::LineEndTally t;
        EXPECT_EQ(countOf(c.bytes, host, &t), c.lines);
        EXPECT_EQ(t.textLines(), static_cast<std::uint64_t>(c.lines));
        EXPECT_EQ(t.linesByAll, c.linesByAll);
        EXPECT_EQ(t.crLfs, c.crLfs);
        EXPECT_EQ(t.loneLfs, c.loneLfs);
        EXPECT_EQ(t.loneCrs, c.loneCrs);
        EXPECT_EQ(t.linesByCr, c.linesByCr);
        EXPECT_EQ(t.textCrLfs, c.textCrLfs);
        EXPECT_EQ(t.textLoneLfs, c.textLoneLfs);
        EXPECT_EQ(t.textLoneCrs, c.textLoneCrs);
        EXPECT_EQ(host.yields, static_cast<int>(c.linesByAll));  // once per line end passed
        EXPECT_TRUE(host.notices.empty());
        // A count that finishes normally leaves the shared stop flag clear.
        EXPECT_EQ(StopFlag, 0);
    }
}

TEST(CountSourceRecords, AStopEndsItAtTheNextLine)
{
    std::string bytes;
    for (int i = 0; i < 50; ++i)
        bytes += "line\r\n";
    ConvTestHost host;
    // The callback receives the running yield number. Setting StopFlag at the tenth yield makes
    // the count return -1 with no more yields and no notice.
    host.onYield = [](int n) {
        if (n == 10)
            StopFlag = 1;  // Cancel in the record-count dialog
    };
    EXPECT_EQ(countOf(bytes, host), -1);
    EXPECT_EQ(host.yields, 10);
    EXPECT_TRUE(host.notices.empty());

    // A stop left from before: nothing is opened.
    StopFlag = 1;
    ConvTestHost again;
    bool opened = false;
    EXPECT_EQ(CountSourceRecords("/no/such/file", ConvFormat::Eijiro, again, [&](const std::string&) {
                  opened = true;
                  return std::unique_ptr<text::ByteSource>();
              }),
              -1);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(again.notices.empty());
    StopFlag = 0;
}

TEST(CountSourceRecords, AFailureIsReportedAndStops)
{
    wm::testing::TempDir dir;
    struct Case {
        std::string path;
        // FailingSource serves the given bytes and fails once failAfter bytes have been read.
        // "one\r\ntwo\r\n" is 10 bytes, so the failure at 11 falls inside "three".
        std::size_t failAfter;  // bytes read before a read error; npos: open the file itself
    } cases[] = {
        {dir.file("missing.txt"), std::string::npos},
        {dir.path(), std::string::npos},  // a folder opens but cannot be read
        {"mid-file", 11},
    };
    for (const auto& c : cases) {
        ConvTestHost host;
        StopFlag = 0;
        // An empty opener uses the default, which opens the path. The test opener ignores the
        // path, so "mid-file" only labels the case.
        ConvSourceOpener opener;
        if (c.failAfter != std::string::npos)
            opener = [&](const std::string&) {
                return std::make_unique<wm::testing::FailingSource>("one\r\ntwo\r\nthree\r\nfour\r\n", c.failAfter);
            };
        // Every failure returns -1, shows one notice naming the format, and sets StopFlag to 1 so
        // that the run stops as well.
        EXPECT_EQ(CountSourceRecords(c.path, ConvFormat::MSGlossary, host, opener), -1) << c.path;
        ASSERT_EQ(host.notices.size(), 1u);
        EXPECT_EQ(host.notices[0].text, CountFailedMessage("MS Glossary").text);
        EXPECT_EQ(host.notices[0].title, "データ変換異常終了");
        EXPECT_EQ(StopFlag, 1);
    }
    // StopFlag is global, so it is cleared here so that no later test starts already stopped.
    StopFlag = 0;
}
