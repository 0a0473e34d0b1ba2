#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/convert/conv_count.h"
#include "engine/convert/conv_files.h"
#include "engine/search/search_state.h"
#include "tests/engine/convert/conv_fixture.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::ConvTestHost;

namespace {

struct CheckRun {
    ConvFileCheck result;
    std::string source, target;  // the boxes afterwards
    std::vector<std::string> titles;
    std::vector<std::string> ruleCalls;
};

CheckRun check(std::string source, std::string target, ConvFormat format,
               std::map<std::string, std::vector<int>> answers = {}, bool rulesAccept = true)
{
    ConvTestHost host;
    host.answers = std::move(answers);
    CheckRun r;
    TargetPathRules rules = [&](std::string& t, UserPrompt&) {
        r.ruleCalls.push_back(t);
        return rulesAccept;
    };
    r.result = CheckConvFiles(source, target, format, host, rules);
    r.source = source;
    r.target = target;
    r.titles = host.titles();
    return r;
}

}  // namespace

TEST(CheckConvFiles, RefusesASourceThatIsNotAFileWithItsMessage)
{
    wm::testing::TempDir dir;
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

TEST(CheckConvFiles, CreatesAMissingTargetAndAsksBeforeAppending)
{
    wm::testing::TempDir dir;
    const std::string source = dir.file("words.txt");
    wm::testing::writeBytes(source, "x\r\n");
    // A missing target is created empty: a dictionary database the run can open.
    CheckRun r = check("  " + source + " ", dir.file("new.mdb"), ConvFormat::Eijiro);
    EXPECT_EQ(r.result.result, -1);
    EXPECT_TRUE(r.result.targetCreated);
    EXPECT_EQ(r.source, source);  // the box gets the trimmed path
    EXPECT_EQ(r.result.source, source);
    EXPECT_EQ(r.result.target, dir.file("new.mdb"));
    EXPECT_TRUE(r.titles.empty());
    EXPECT_TRUE(wm::testing::keysInOrder(dir.file("new.mdb")).empty());
    EXPECT_EQ(r.ruleCalls, std::vector<std::string>{dir.file("new.mdb")});

    // An existing one needs Yes; the question names it; it is never tested for being a database.
    wm::testing::writeBytes(dir.file("old.mdb"), "any file");
    r = check(source, dir.file("old.mdb"), ConvFormat::Eijiro, {{"データベースファイルあり", {notice::Yes}}});
    EXPECT_EQ(r.result.result, -1);
    EXPECT_FALSE(r.result.targetCreated);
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
    EXPECT_EQ(r.result.result, 0);
    EXPECT_FALSE(wm::testing::exists(dir.file("refused.mdb")));
    ConvTestHost host;
    std::string src = source, dst = dir.file("words.txt");
    const ConvFileCheck repaired = CheckConvFiles(src, dst, ConvFormat::Eijiro, host, [&](std::string& t, UserPrompt&) {
        t = dir.file("words.MDB");
        return true;
    });
    EXPECT_EQ(dst, dir.file("words.MDB"));
    EXPECT_EQ(repaired.target, dir.file("words.MDB"));
    EXPECT_TRUE(wm::testing::exists(dir.file("words.MDB")));
}

TEST(CheckConvFiles, ReportsATargetThatCannotBeCreated)
{
    wm::testing::TempDir dir;
    const std::string source = dir.file("words.txt");
    wm::testing::writeBytes(source, "x\r\n");
    ASSERT_EQ(::mkdir(dir.file("folder.mdb").c_str(), 0700), 0);
    for (const std::string& target : {dir.file("missing/new.mdb"), dir.file("folder.mdb")}) {
        ConvTestHost host;
        std::string src = source, dst = target;
        const ConvFileCheck r = CheckConvFiles(src, dst, ConvFormat::Eijiro, host, [](std::string&, UserPrompt&) { return true; });
        EXPECT_EQ(r.result, 0) << target;
        ASSERT_EQ(host.notices.size(), 1u) << target;
        EXPECT_EQ(host.notices[0].title, "辞書データベースファイルの作成エラー");
        EXPECT_EQ(host.notices[0].text.rfind("変換先のWordmoor辞書ファイル「" + target + "」を作成できませんでした。\r\n\r\n(", 0), 0u);
    }
    EXPECT_FALSE(wm::testing::exists(dir.file("missing")));
}

TEST(CheckConvFiles, AsksAboutTheExtensionsOfPDICAndMSGlossarySourcesAfterCreatingTheTarget)
{
    wm::testing::TempDir dir;
    for (const char* name : {"words.DIC", "words.dic", "words.txt", "words.csv", "words.CSV", "words"})
        wm::testing::writeBytes(dir.file(name), "x\r\n");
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
    int n = 0;
    for (const auto& c : cases) {
        for (const int answer : {notice::Yes, notice::No}) {
            const std::string target = dir.file("t" + std::to_string(++n) + ".mdb");
            std::map<std::string, std::vector<int>> answers;
            if (*c.asked)
                answers[c.asked] = {answer};
            const CheckRun r = check(dir.file(c.source), target, c.format, answers);
            const bool goesOn = !*c.asked || answer == notice::Yes;
            EXPECT_EQ(r.result.result, goesOn ? -1 : 0) << c.source;
            EXPECT_EQ(r.titles, *c.asked ? std::vector<std::string>{c.asked} : std::vector<std::string>{}) << c.source;
            // The target was created before the question: a No leaves it, empty.
            EXPECT_TRUE(r.result.targetCreated);
            EXPECT_TRUE(wm::testing::exists(target));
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
    CheckConvFiles(src, dst, ConvFormat::MSGlossary, host, [](std::string&, UserPrompt&) { return true; });
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].text, ConvMSGlossaryExtensionPrompt("words", "TXT").text);
}

// ------------------------------------------------------------------ the line count

namespace {

std::int64_t countOf(const std::string& bytes, ConvTestHost& host)
{
    wm::testing::TempDir dir;
    wm::testing::writeBytes(dir.file("s.txt"), bytes);
    StopFlag = 0;
    return CountSourceRecords(dir.file("s.txt"), ConvFormat::Eijiro, host);
}

}  // namespace

TEST(CountSourceRecords, CountsLinesByTheReadersRule)
{
    const std::pair<std::string, std::int64_t> cases[] = {
        {"", 0},
        {"a\r\nb\r\nc", 3},             // a last line without a line end counts
        {"a\r\nb\r\nc\r\n", 3},
        {"\r\n\r\n", 2},               // empty lines count
        {"a\rb\r", 2},
        {"a\nb\nc", 1},                // a lone LF ends no line
        {std::string(3 << 20, 'x') + "\r\ny", 2},  // however long a line is
    };
    for (const auto& [bytes, n] : cases) {
        ConvTestHost host;
        EXPECT_EQ(countOf(bytes, host), n) << bytes.substr(0, 20);
        EXPECT_EQ(host.yields, n);  // one yield per line
        EXPECT_TRUE(host.notices.empty());
        EXPECT_EQ(StopFlag, 0);
    }
}

TEST(CountSourceRecords, AStopEndsItAtTheNextLine)
{
    std::string bytes;
    for (int i = 0; i < 50; ++i)
        bytes += "line\r\n";
    ConvTestHost host;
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
        std::size_t failAfter;  // bytes read before a read error; npos: open the file itself
    } cases[] = {
        {dir.file("missing.txt"), std::string::npos},
        {dir.path(), std::string::npos},  // a folder opens but cannot be read
        {"mid-file", 11},
    };
    for (const auto& c : cases) {
        ConvTestHost host;
        StopFlag = 0;
        ConvSourceOpener opener;
        if (c.failAfter != std::string::npos)
            opener = [&](const std::string&) {
                return std::make_unique<wm::testing::FailingSource>("one\r\ntwo\r\nthree\r\nfour\r\n", c.failAfter);
            };
        EXPECT_EQ(CountSourceRecords(c.path, ConvFormat::MSGlossary, host, opener), -1) << c.path;
        ASSERT_EQ(host.notices.size(), 1u);
        EXPECT_EQ(host.notices[0].text, CountFailedMessage("MS Glossary").text);
        EXPECT_EQ(host.notices[0].title, "データ変換異常終了");
        EXPECT_EQ(StopFlag, 1);
    }
    StopFlag = 0;
}
