// The conversion frame, run with a small format of the tests' own: "+word=description" is a
// good line, anything else is rejected.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/convert/conv_run.h"
#include "engine/search/search_state.h"
#include "tests/engine/convert/conv_fixture.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::ConvRowTuple;
using wm::testing::plusRules;
using wm::testing::rowsOf;

namespace {

// One run: a source, a target (created by the run's check unless `append`), a log.
struct RunCase : wm::testing::TempDir {
    std::string source = file("src.txt");
    std::string target = file("dic.mdb");
    std::string log = file("ConvErr.log");
    wm::testing::ConvTestHost host;
    ConversionOptions options;

    explicit RunCase(const std::string& bytes, bool append = false)
    {
        wm::testing::writeBytes(source, bytes);
        wm::testing::writeBytes(log, "an earlier run's line\r\n");
        if (append)
            wm::testing::makeDictionary(target, {{"old", "", 1, "古い", ""}});
        else
            db::CreateDictionaryDatabase(target);
        host.files = {-1, source, target, !append};
        options.logPath = log;
    }
    ConvSummary run(const ConvFormatRules& rules = plusRules()) { return RunConversion(rules, host, options); }
    std::string logBytes() const { return wm::testing::readBytes(log); }
};

std::string lines(const std::vector<std::string>& ls)
{
    std::string out;
    for (const auto& l : ls)
        out += l + "\r\n";
    return out;
}

const std::string kCounting = "count:「英辞郎／和英辞郎」形式辞書ファイルの確認中．．．";
const std::string kPreparing = "count:変換先データベースファイルの作成中．．．";

}  // namespace

TEST(ConvRun, AFinishedRunStepByStep)
{
    RunCase c(wm::testing::sjis(lines({"+apple=りんご", "bad line", "+look up=調べる"})) + "\xFF\x81 raw\r\n");
    const ConvSummary s = c.run();
    EXPECT_EQ(s.outcome, ConvOutcome::Finished);
    EXPECT_EQ(s.linesRead, 4);
    EXPECT_EQ(s.rejected, 2);
    EXPECT_EQ(s.stored, 2);
    EXPECT_FALSE(s.failed);
    EXPECT_EQ(rowsOf(c.target), (std::vector<ConvRowTuple>{{"apple", "", 1, "りんご", ""}, {"look up", "", 2, "調べる", ""}}));
    // The log holds exactly this run's rejected lines, as their bytes.
    EXPECT_EQ(c.logBytes(), "bad line\r\n\xFF\x81 raw\r\n");
    EXPECT_EQ(c.host.steps(), (std::vector<std::string>{"check", "state:1", kCounting, "close:front", kPreparing, "close:back",
                                                        "state:2", "max:4", "state:3", "state:4", "ask:変換処理終了", "state:0",
                                                        "window-closed"}));
    EXPECT_EQ(c.host.percents(), (std::vector<std::string>{"100%", "0%"}));  // fewer than 100 lines: no step
    ASSERT_EQ(c.host.notices.size(), 1u);
    EXPECT_EQ(c.host.notices[0].text, ConversionFinishedMessage(4, 2, true, c.log).text);
    EXPECT_EQ(c.host.yields, 8);  // once per line, while counting and while converting
    EXPECT_TRUE(c.host.runningAtEveryYield);
    EXPECT_EQ(c.host.lastProgress, 0);
    EXPECT_FALSE(ConversionRunning());
    EXPECT_EQ(ConvStopFlag, 1);
    EXPECT_TRUE(wm::testing::hasWordIndex(c.target));
}

TEST(ConvRun, ARunThatEndsBeforeItsLoopLeavesTheLogAndTheTargetAlone)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(RunCase&)> arrange;
        ConvOutcome outcome;
        std::vector<std::string> tail;  // the steps after the count dialog closed
        std::vector<std::string> titles;
    } cases[] = {
        {"no data", "", nullptr, ConvOutcome::NoData, {"ask:変換元ファイルにデータなし", "state:0"}, {"変換元ファイルにデータなし"}},
        {"count cancelled", "+a=1\r\n+b=2\r\n",
         [](RunCase& c) {
             c.host.onYield = [](int) { StopFlag = 1; };
         },
         ConvOutcome::CountCancelled, {"state:0", "ask:"}, {""}},
        {"count failed", "+a=1\r\n",
         [](RunCase& c) {
             c.options.openSource = [](const std::string&) {
                 errno = EACCES;
                 return std::unique_ptr<text::ByteSource>();
             };
         },
         ConvOutcome::CountCancelled, {"state:0", "ask:"}, {"データ変換異常終了", ""}},
        {"target no database", "+a=1\r\n",
         [](RunCase& c) { wm::testing::writeBytes(c.target, "not a dictionary database, just some bytes....."); },
         ConvOutcome::FailedBeforeLoop, {kPreparing, "close:back", "state:2", "max:1", "ask:変換処理エラー", "state:0"},
         {"変換処理エラー"}},
        {"log unwritable", "+a=1\r\n", [](RunCase& c) { c.options.logPath = c.file("missing/ConvErr.log"); },
         ConvOutcome::FailedBeforeLoop, {kPreparing, "close:back", "state:2", "max:1", "ask:変換処理エラー", "state:0"},
         {"変換処理エラー"}},
        {"source gone", "+a=1\r\n",
         [](RunCase& c) {
             auto calls = std::make_shared<int>(0);
             c.options.openSource = [calls](const std::string& p) {
                 if (++*calls == 2) {
                     errno = ENOENT;
                     return std::unique_ptr<text::ByteSource>();
                 }
                 return text::openFileSource(p);
             };
         },
         ConvOutcome::FailedBeforeLoop, {kPreparing, "close:back", "state:2", "max:1", "ask:変換処理エラー", "state:0"},
         {"変換処理エラー"}},
    };
    for (auto& k : cases) {
        RunCase c(k.bytes);
        if (k.arrange)
            k.arrange(c);
        const std::string targetBefore = wm::testing::readBytes(c.target);
        const ConvSummary s = c.run();
        EXPECT_EQ(s.outcome, k.outcome) << k.name;
        std::vector<std::string> steps = c.host.steps();
        const auto closed = std::find(steps.begin(), steps.end(), "close:front");
        ASSERT_NE(closed, steps.end()) << k.name;
        EXPECT_EQ(std::vector<std::string>(closed + 1, steps.end()), k.tail) << k.name;
        EXPECT_EQ(c.host.titles(), k.titles) << k.name;
        EXPECT_EQ(c.logBytes(), "an earlier run's line\r\n") << k.name;
        EXPECT_EQ(wm::testing::readBytes(c.target), targetBefore) << k.name;
        EXPECT_EQ(ConvStopFlag, 1);
        EXPECT_FALSE(ConversionRunning());
    }
    // The messages name what went wrong.
    RunCase c("+a=1\r\n");
    wm::testing::writeBytes(c.target, "not a dictionary database, just some bytes.....");
    c.run();
    ASSERT_EQ(c.host.notices.size(), 1u);
    EXPECT_NE(c.host.notices[0].text.find("エラー番号: -2147467259\r\n"), std::string::npos);
    RunCase empty("");
    empty.run();
    EXPECT_EQ(empty.host.notices[0].text, NoSourceDataMessage(empty.source).text);
    // A refused check: nothing else happens.
    RunCase refused("+a=1\r\n");
    refused.host.files.result = 0;
    EXPECT_EQ(refused.run().outcome, ConvOutcome::Refused);
    EXPECT_EQ(refused.host.events, std::vector<std::string>{"check"});
}

TEST(ConvRun, TheRejectedLinesPromptComesOnceAfterThe101st)
{
    std::vector<std::string> src = {"+first=1"};
    for (int i = 1; i <= 150; ++i)
        src.push_back("bad " + std::to_string(i));
    src.push_back("+last=2");
    // OK: on to the end, no second prompt.
    RunCase ok(lines(src));
    ok.host.answers["変換不可レコードの多数検出"] = {notice::OK};
    const ConvSummary s = ok.run();
    EXPECT_EQ(s.outcome, ConvOutcome::Finished);
    EXPECT_EQ(s.rejected, 150);
    EXPECT_EQ(ok.host.titles(), (std::vector<std::string>{"変換不可レコードの多数検出", "変換処理終了"}));
    EXPECT_EQ(ok.host.notices[0].text, BadRecordsPrompt("英辞郎／和英辞郎").text);
    EXPECT_EQ(ok.host.notices[0].beep, notice::QuestionBeep);
    EXPECT_EQ(rowsOf(ok.target).size(), 2u);
    EXPECT_EQ(ok.logBytes(), lines(std::vector<std::string>(src.begin() + 1, src.end() - 1)));
    // The next run asks again.
    ok.host.notices.clear();
    ok.host.answers["変換不可レコードの多数検出"] = {notice::OK};
    ok.host.files.targetCreated = false;
    ok.run();
    EXPECT_EQ(ok.host.titles(), (std::vector<std::string>{"変換不可レコードの多数検出", "変換処理終了"}));

    // Cancel: the run ends after the 101st rejected line, which is logged and counted.
    RunCase cancel(lines(src));
    cancel.host.answers["変換不可レコードの多数検出"] = {notice::Cancel};
    const ConvSummary t = cancel.run();
    EXPECT_EQ(t.outcome, ConvOutcome::Stopped);
    EXPECT_EQ(t.linesRead, 102);
    EXPECT_EQ(t.rejected, 101);
    EXPECT_FALSE(t.failed);
    EXPECT_EQ(cancel.logBytes(), lines(std::vector<std::string>(src.begin() + 1, src.begin() + 102)));
    EXPECT_EQ(rowsOf(cancel.target), (std::vector<ConvRowTuple>{{"first", "", 1, "1", ""}}));
    ASSERT_EQ(cancel.host.notices.size(), 2u);
    EXPECT_EQ(cancel.host.notices[1].text,
              "変換処理は完了を待たずにキャンセルされました。\r\n\r\n処理中に変換できないレコードが101件ありました。\r\n\r\n"
              "変換不可レコードは、" + cancel.log + " へ保存されました。");
    const std::vector<std::string> p = cancel.host.percents();  // 152 lines: a step of 1
    ASSERT_EQ(p.size(), 102u + 1u);
    EXPECT_EQ(p[101], "67%");  // 102 / 152
    EXPECT_EQ(p[102], "0%");   // the end of a stopped run
}

TEST(ConvRun, CancelFinishesTheLineInHandAndCommitsWhatWasStored)
{
    std::vector<std::string> src;
    for (int i = 1; i <= 10; ++i)
        src.push_back("+w" + std::to_string(i) + "=d");
    RunCase c(lines(src));
    c.options.batchRows = 2;
    bool indexDuringLoop = true;
    c.host.onYield = [&](int n) {
        if (n == 10 + 3) {  // ten yields while counting, then the third line
            indexDuringLoop = wm::testing::hasWordIndex(c.target);
            EXPECT_TRUE(ConversionRunning());
            // A second start while the run converts is a stop request.
            EXPECT_EQ(RunConversion(plusRules(), c.host, c.options).outcome, ConvOutcome::Busy);
            EXPECT_EQ(ConvStopFlag, 1);
        }
    };
    const ConvSummary s = c.run();
    EXPECT_EQ(s.outcome, ConvOutcome::Stopped);
    EXPECT_EQ(s.linesRead, 3);
    EXPECT_EQ(s.stored, 3);  // two committed in their batch, the third at the end
    EXPECT_EQ(rowsOf(c.target).size(), 3u);
    EXPECT_EQ(c.host.titles(), std::vector<std::string>{"変換処理未完了"});
    EXPECT_EQ(c.host.notices[0].text, "変換処理は完了を待たずにキャンセルされました。");
    EXPECT_EQ(c.host.steps().back(), "window-closed");
    EXPECT_EQ(c.logBytes(), "");
    EXPECT_FALSE(indexDuringLoop);  // dropped for the target this run created...
    EXPECT_TRUE(wm::testing::hasWordIndex(c.target));  // ...and built again on the way out
}

TEST(ConvRun, AppendingKeepsTheIndexAndAddsEveryEntryAgain)
{
    RunCase c("+apple=りんご\r\n+apple=林檎\r\n", /*append*/ true);
    bool indexDuringLoop = false;
    c.host.onYield = [&](int n) {
        if (n == 3)
            indexDuringLoop = wm::testing::hasWordIndex(c.target);
    };
    c.run();
    c.run();
    EXPECT_TRUE(indexDuringLoop);
    EXPECT_EQ(wm::testing::keysInOrder(c.target),
              (std::vector<std::pair<std::string, std::int64_t>>{{"apple", 2}, {"apple", 3}, {"apple", 4}, {"apple", 5}, {"old", 1}}));
}

TEST(ConvRun, AnEmptyTargetIsLoadedWithoutItsIndexAndGetsItBackOnEveryWayOut)
{
    struct Case {
        const char* what;
        bool created;   // made by this run, else made before it
        bool rows;      // holds a row when the run begins
        bool cancel;    // the run is cancelled in its third line
        bool dropped;   // the index is gone while the lines are stored
    } cases[] = {
        {"created by the run", true, false, false, true},
        {"empty, made before", false, false, false, true},
        {"empty, made before, cancelled", false, false, true, true},
        {"holding a row", false, true, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RunCase c(lines({"+a=1", "+b=2", "+c=3", "+d=4"}), k.rows);
        c.host.files.targetCreated = k.created;
        c.options.batchRows = 2;
        bool indexDuringLoop = true;
        c.host.onYield = [&](int n) {
            if (n == 4 + 3) {  // four yields while counting, then the third line
                indexDuringLoop = wm::testing::hasWordIndex(c.target);
                if (k.cancel)
                    ConvStopFlag = 1;
            }
        };
        const ConvSummary s = c.run();
        EXPECT_EQ(s.outcome, k.cancel ? ConvOutcome::Stopped : ConvOutcome::Finished);
        EXPECT_EQ(indexDuringLoop, !k.dropped);
        EXPECT_TRUE(wm::testing::hasWordIndex(c.target));
        EXPECT_EQ(rowsOf(c.target).size(), (k.rows ? 1u : 0u) + (k.cancel ? 3u : 4u));
        EXPECT_NO_THROW(db::CheckIntegrity(c.target));
    }
}

TEST(ConvRun, AReadErrorMidFileIsAnErrorNeverTheEnd)
{
    const std::string bytes = "+a=1\r\n+b=2\r\n+c=3\r\n+d=4\r\n";
    RunCase c(bytes);
    auto calls = std::make_shared<int>(0);
    c.options.openSource = [calls, bytes](const std::string& p) -> std::unique_ptr<text::ByteSource> {
        if (++*calls == 1)
            return text::openFileSource(p);  // the count reads it whole
        return std::make_unique<wm::testing::FailingSource>(bytes, 14);  // the run fails in the third line
    };
    const ConvSummary s = c.run();
    EXPECT_EQ(s.outcome, ConvOutcome::Stopped);
    EXPECT_TRUE(s.failed);
    EXPECT_EQ(s.linesRead, 2);
    EXPECT_EQ(rowsOf(c.target).size(), 2u);
    EXPECT_EQ(c.host.titles(), (std::vector<std::string>{"変換処理エラー", "変換処理未完了"}));
    EXPECT_NE(c.host.notices[0].text.find("エラー番号:  57\r\n"), std::string::npos);
    EXPECT_NE(c.host.notices[0].text.find(std::strerror(EIO)), std::string::npos);
}

TEST(ConvRun, ALineOverOneMebibyteStopsTheRun)
{
    const std::size_t limit = kConvMaxLineBytes;
    // A line of exactly the limit is taken (its description cut to 1024 characters).
    RunCase fits("+a=1\r\n+b=" + std::string(limit - 3, 'x') + "\r\n");
    EXPECT_EQ(fits.run().outcome, ConvOutcome::Finished);
    EXPECT_EQ(rowsOf(fits.target)[1], (ConvRowTuple{"b", "", 1, std::string(1024, 'x'), ""}));

    RunCase over("+a=1\r\n+b=" + std::string(limit - 2, 'x') + "\r\n+c=3\r\n");
    const ConvSummary s = over.run();
    EXPECT_EQ(s.outcome, ConvOutcome::Stopped);
    EXPECT_TRUE(s.failed);
    EXPECT_EQ(rowsOf(over.target), (std::vector<ConvRowTuple>{{"a", "", 1, "1", ""}}));
    ASSERT_EQ(over.host.titles(), (std::vector<std::string>{"変換処理エラー", "変換処理未完了"}));
    EXPECT_EQ(over.host.notices[0].text,
              "変換元のファイルを確認してください。\r\n\r\nエラー番号:  6\r\nエラーソース: Wordmoor\r\n"
              "エラー内容: 変換元ファイルの 2 行目が長すぎます (1 行は 1,048,576 バイトまで)。");

    // So in a mixed file: the look for line ends that may end a line stops at the line, and
    // the run at its error there.
    RunCase overMixed("+a=1\r\n+b=" + std::string(2 * limit, 'x') + "\n+c=3\r\n");
    EXPECT_EQ(overMixed.run().outcome, ConvOutcome::Stopped);
    EXPECT_EQ(rowsOf(overMixed.target), (std::vector<ConvRowTuple>{{"a", "", 1, "1", ""}}));
    ASSERT_EQ(overMixed.host.titles(), (std::vector<std::string>{"変換処理エラー", "変換処理未完了"}));
    EXPECT_EQ(overMixed.host.notices[0].text, over.host.notices[0].text);

    // In a file of lone LF lines and then lone CR lines read as the user chose, with only CR
    // ending a line, the lines ended by a lone LF are one long line: never stored, never
    // finished.
    std::string lf;
    std::size_t loneLfs = 0;
    for (; lf.size() <= limit; ++loneLfs)
        lf += "+word=description\n";
    std::string cr;
    for (std::size_t i = 0; i <= loneLfs; ++i)
        cr += "+cr=line\r";
    RunCase mixed(lf + cr);
    mixed.options.lineEnds = ConvLineEnds::Cr;
    EXPECT_EQ(mixed.run().outcome, ConvOutcome::Stopped);
    EXPECT_TRUE(rowsOf(mixed.target).empty());
    EXPECT_EQ(mixed.host.titles(), (std::vector<std::string>{"変換処理エラー", "変換処理未完了"}));
}

TEST(ConvRun, AFileWithoutCrIsReadLineByLineInEveryFormat)
{
    // 5,000 lines ended by LF, as text files are written on this system.
    constexpr int kLines = 5000;
    struct Case {
        ConvFormat format;
        std::function<std::string(int)> line;  // line i, from 1
        int rows;
        std::int64_t read;                     // lines read, as the end message counts them
        ConvRowTuple last;
    } cases[] = {
        {ConvFormat::Eijiro, [](int i) { return "■word" + std::to_string(i) + " : 訳" + std::to_string(i); }, kLines, kLines,
         {"word5000", "", 1, "訳5000", ""}},
        {ConvFormat::OneLineText, [](int i) { return "word" + std::to_string(i) + " /// 訳" + std::to_string(i); }, kLines,
         kLines, {"word5000", "", 1, "訳5000", ""}},
        {ConvFormat::PDICText,
         [](int i) { return i % 2 ? "word" + std::to_string(i / 2 + 1) : "訳" + std::to_string(i / 2); }, kLines / 2, kLines,
         {"word2500", "", 1, "訳2500", ""}},
        {ConvFormat::CSV, [](int i) { return "\"word" + std::to_string(i) + "\",\"p\",\"訳" + std::to_string(i) + "\",\"例\""; },
         kLines, kLines, {"word5000", "p", 1, "訳5000", "例"}},
        {ConvFormat::MSGlossary,
         [](int i) { return i <= 2 ? "header" : "word" + std::to_string(i) + ",x,訳" + std::to_string(i) + ",y,TXT"; },
         kLines - 2, kLines - 2,
         {"word5000", "", 1, "訳5000", "【String Category】Text\r\n【OS】N/A\r\n【Application】N/A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ConvFormatName(c.format));
        std::string text;
        for (int i = 1; i <= kLines; ++i)
            text += c.line(i) + "\n";
        wm::testing::FormatRun r(c.format, wm::testing::sjis(text), "source.csv");
        r.run();
        EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
        EXPECT_FALSE(r.summary.failed);
        EXPECT_EQ(r.summary.linesRead, c.read);
        EXPECT_EQ(r.summary.rejected, 0);
        const std::vector<ConvRowTuple> rows = r.rows();
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.rows));
        EXPECT_EQ(rows.back(), c.last);
        if (c.format != ConvFormat::PDICText) {
            EXPECT_EQ(r.host.notices.back().text, ConversionFinishedMessage(c.read, 0, false, r.log).text);
            EXPECT_EQ(r.logBytes(), "");
        }
    }

    // A file of CR LFs with lone LFs that cannot end a line, read without a question: a lone LF
    // before text that is no line of the format stays in its line, and one followed only by
    // line ends ends its line.
    RunCase crlf("+a=x\ny\r\n+b=z\n\r\n");
    EXPECT_EQ(crlf.run().outcome, ConvOutcome::Finished);
    EXPECT_EQ(rowsOf(crlf.target), (std::vector<ConvRowTuple>{{"a", "", 1, "x\ny", ""}, {"b", "", 1, "z", ""}}));
    EXPECT_EQ(crlf.host.titles(), std::vector<std::string>{"変換処理終了"});
}

namespace {

// Puts a new file in the source's place, as an editor saves it.
void replaceFile(RunCase& c, const std::string& bytes)
{
    wm::testing::writeBytes(c.file("new.txt"), bytes);
    ASSERT_EQ(std::rename(c.file("new.txt").c_str(), c.source.c_str()), 0);
}

}  // namespace

TEST(ConvRun, ASourceThatChangesDuringTheRunEndsAsAnErrorKeepingWhatWasStored)
{
    const std::string five = lines({"+a=1", "+b=2", "+c=3", "+d=4", "+e=5"});
    auto changed = [](const std::string& path, const std::string& tail) {
        return "変換元ファイル '" + path + "' は変換中に変更されました (確認時の行数 5" + tail + ")。";
    };
    struct Case {
        const char* what;
        std::string rewritten;  // the source after the count; "" with logIsSource
        bool logIsSource;       // the run's log is the source (the check was bypassed)
        std::int64_t read;
        std::size_t stored;
        std::string tail;
    } cases[] = {
        {"fewer lines", lines({"+a=1", "+b=2", "+c=3"}), false, 3, 3, "、読み込めた行数 3"},
        {"more lines", five + lines({"+f=6", "+g=7"}), false, 5, 5, " を超える行があります"},
        {"the log is the source: emptied when the log is opened", "", true, 0, 0, "、読み込めた行数 0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RunCase c(five);
        if (k.logIsSource)
            c.options.logPath = c.source;
        else
            c.host.onYield = [&](int n) {
                if (n == 5)  // the count's last line: the run opens the new file
                    replaceFile(c, k.rewritten);
            };
        const ConvSummary s = c.run();
        EXPECT_EQ(s.outcome, ConvOutcome::Stopped);
        EXPECT_TRUE(s.failed);
        EXPECT_EQ(s.linesRead, k.read);
        EXPECT_EQ(rowsOf(c.target).size(), k.stored);
        EXPECT_EQ(c.host.titles(), (std::vector<std::string>{"変換処理エラー", "変換処理未完了"}));
        EXPECT_EQ(c.host.notices[0].text,
                  ConversionErrorMessage({kErrConvSourceChanged, "Wordmoor", changed(c.source, k.tail)}).text);
        EXPECT_TRUE(wm::testing::hasWordIndex(c.target));
    }

    // Pairs of PDIC text: the same error, not the format's own message.
    RunCase pdic(lines({"a", "1", "b", "2"}));
    pdic.host.onYield = [&](int n) {
        if (n == 4)
            replaceFile(pdic, lines({"a", "1"}));
    };
    const ConvSummary t = pdic.run(ConvFormatRulesOf(ConvFormat::PDICText));
    EXPECT_EQ(t.outcome, ConvOutcome::Stopped);
    EXPECT_EQ(pdic.host.titles(), (std::vector<std::string>{"変換処理エラー", "変換処理未完了"}));
    EXPECT_EQ(rowsOf(pdic.target).size(), 1u);
}

namespace {

// Waits until a file written now gets later times than `path` has (file times come from a
// clock that moves in ticks of some milliseconds), so that a change made afterwards shows in
// its modification and change times.
void waitPastTimesOf(const std::string& path, const std::string& scratch)
{
    struct stat was {};
    ASSERT_EQ(::stat(path.c_str(), &was), 0);
    auto later = [](const timespec& a, const timespec& b) {
        return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
    };
    while (true) {
        wm::testing::writeBytes(scratch, "tick");
        struct stat now {};
        ASSERT_EQ(::stat(scratch.c_str(), &now), 0);
        if (later(now.st_mtim, was.st_mtim) && later(now.st_ctim, was.st_ctim))
            return;
        ::usleep(500);
    }
}

// Writes new bytes over a file in place, as `cat new > file` does: same file, new contents.
void rewriteInPlace(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

}  // namespace

TEST(ConvRun, ASourceRewrittenWithAsManyLinesOrTouchedEndsAsAnError)
{
    const std::string five = lines({"+a=1", "+b=2", "+c=3", "+d=4", "+e=5"});  // 30 bytes
    struct Case {
        const char* what;
        std::function<void(const std::string& source, const std::string& folder)> change;
        std::string how;  // in the message, after the path
    } cases[] = {
        {"rewritten in place, as many lines and bytes",
         [](const std::string& src, const std::string&) { rewriteInPlace(src, lines({"+a=1", "+b=2", "+x=9", "+y=9", "+z=9"})); },
         "確認時から更新日時が変わっています"},
        {"rewritten in place, as many lines, fewer bytes",
         [](const std::string& src, const std::string&) { rewriteInPlace(src, lines({"+a=1", "+b=2", "+c=3", "+d=4", "+e="})); },
         "確認時のサイズ 30 バイト、終了時のサイズ 29 バイト"},
        {"touched",
         [](const std::string& src, const std::string&) { ASSERT_EQ(::utimensat(AT_FDCWD, src.c_str(), nullptr, 0), 0); },
         "確認時から更新日時が変わっています"},
        {"rewritten in place, its modification time set back",
         [](const std::string& src, const std::string&) {
             struct stat st {};
             ASSERT_EQ(::stat(src.c_str(), &st), 0);
             rewriteInPlace(src, lines({"+a=1", "+b=2", "+x=9", "+y=9", "+z=9"}));
             const timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, src.c_str(), times, 0), 0);
         },
         "確認時から状態変更日時が変わっています"},
        {"replaced by a copy",
         [](const std::string& src, const std::string& dir) {
             wm::testing::writeBytes(dir + "/copy.txt", wm::testing::readBytes(src));
             ASSERT_EQ(std::rename((dir + "/copy.txt").c_str(), src.c_str()), 0);
         },
         "確認時とは別のファイルに置き換えられています"},
        {"removed",
         [](const std::string& src, const std::string&) { ASSERT_EQ(::unlink(src.c_str()), 0); },
         std::string("ファイルの状態を取得できません: ") + std::strerror(ENOENT)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RunCase c(five);
        c.host.onYield = [&](int n) {
            if (n == 5 + 2) {  // five yields while counting, then the second line
                waitPastTimesOf(c.source, c.file("scratch"));
                k.change(c.source, c.path());
            }
        };
        const ConvSummary s = c.run();
        EXPECT_EQ(s.outcome, ConvOutcome::Stopped);
        EXPECT_TRUE(s.failed);
        EXPECT_EQ(s.linesRead, 5);  // the lines of the file opened, all as counted
        EXPECT_EQ(s.stored, 5);     // and kept, as for a changed count
        EXPECT_EQ(c.host.titles(), (std::vector<std::string>{"変換処理エラー", "変換処理未完了"}));
        EXPECT_EQ(c.host.notices[0].text,
                  "変換元のファイルを確認してください。\r\n\r\nエラー番号:  75\r\nエラーソース: Wordmoor\r\n"
                  "エラー内容: 変換元ファイル '" + c.source + "' は変換中に変更されました (" + k.how + ")。");
        EXPECT_TRUE(wm::testing::hasWordIndex(c.target));
    }

    // A source left alone, and only read meanwhile, finishes.
    RunCase untouched(five);
    untouched.host.onYield = [&](int n) {
        if (n == 5 + 2) {
            EXPECT_EQ(wm::testing::readBytes(untouched.source), five);
        }
    };
    EXPECT_EQ(untouched.run().outcome, ConvOutcome::Finished);
    EXPECT_EQ(untouched.host.titles(), std::vector<std::string>{"変換処理終了"});
}

TEST(ConvRun, AFailedCommitIsReportedAndNeverSuccess)
{
    // The next commit fails once (and rolls its transaction back), as on a failing disk.
    struct FailOnce {
        bool armed = false;
        void install(ConversionOptions& o)
        {
            o.targetOpened = [this](db::Connection& conn) {
                conn.setCommitGuard([this] {
                    const bool ok = !armed;
                    armed = false;
                    return ok;
                });
            };
        }
    };
    // A batch commit fails in the middle: the rows of the batches before stay.
    RunCase mid(lines({"+a=1", "+b=2", "+c=3", "+d=4", "+e=5"}));
    mid.options.batchRows = 2;
    FailOnce midFail;
    midFail.install(mid.options);
    mid.host.onYield = [&](int n) {
        if (n == 5 + 3)  // after line 3: the commit of lines 3 and 4 fails
            midFail.armed = true;
    };
    const ConvSummary s = mid.run();
    EXPECT_EQ(s.outcome, ConvOutcome::Stopped);
    EXPECT_TRUE(s.failed);
    EXPECT_EQ(s.stored, 2);
    EXPECT_EQ(s.linesRead, 4);
    EXPECT_EQ(rowsOf(mid.target), (std::vector<ConvRowTuple>{{"a", "", 1, "1", ""}, {"b", "", 1, "2", ""}}));
    EXPECT_EQ(mid.host.titles(), (std::vector<std::string>{"変換処理エラー", "変換処理未完了"}));
    EXPECT_TRUE(wm::testing::hasWordIndex(mid.target));

    // The final commit fails after every line was read: still no finished message.
    for (const bool append : {false, true}) {
        RunCase last(lines({"+a=1", "+b=2", "+c=3"}), append);
        FailOnce lastFail;
        lastFail.install(last.options);
        last.host.onYield = [&](int n) {
            if (n == 3 + 3)
                lastFail.armed = true;
        };
        const ConvSummary t = last.run();
        EXPECT_EQ(t.outcome, ConvOutcome::Stopped);
        EXPECT_EQ(t.linesRead, 3);
        EXPECT_EQ(t.stored, 0);
        EXPECT_EQ(last.host.titles(), (std::vector<std::string>{"変換処理エラー", "変換処理未完了"}));
        EXPECT_EQ(rowsOf(last.target).size(), append ? 1u : 0u);
        EXPECT_TRUE(wm::testing::hasWordIndex(last.target));
    }
}

TEST(ConvRun, ThePercentageEveryHundredthOfTheSource)
{
    std::vector<std::string> src(250, "+w=d");
    RunCase c(lines(src));
    c.run();
    const std::vector<std::string> p = c.host.percents();
    ASSERT_EQ(p.size(), 125u + 2u);  // lines 2, 4, ... 250; then "100%" and "0%" at the end
    EXPECT_EQ(p[0], "0%");           // 2 / 250
    EXPECT_EQ(p[1], "1%");           // 4 / 250
    EXPECT_EQ(p[61], "49%");         // 124 / 250 = 49.6
    EXPECT_EQ(p[124], "100%");       // 250 / 250
    EXPECT_EQ(p[125], "100%");
    EXPECT_EQ(p[126], "0%");
    EXPECT_EQ(c.host.progressCalls, 250 + 1);
    EXPECT_NE(std::find(c.host.events.begin(), c.host.events.end(), "max:250"), c.host.events.end());
}

TEST(ConvRun, ASourceOf3276800LinesAndMoreHasAProgressStep)
{
    // A 16-bit step would overflow here. The lines come from a source made on the fly; the
    // run is stopped once the step has shown its first percentage.
    class ManyLines : public text::ByteSource {
    public:
        long read(char* buf, std::size_t n) override
        {
            std::size_t done = 0;
            while (done < n && left_ > 0) {
                const std::size_t take = std::min(n - done, sizeof kLine - 1 - at_);
                std::memcpy(buf + done, kLine + at_, take);
                done += take;
                at_ += take;
                if (at_ == sizeof kLine - 1) {
                    at_ = 0;
                    --left_;
                }
            }
            return static_cast<long>(done);
        }

    private:
        const char kLine[7] = "+w=d\r\n";
        std::size_t at_ = 0;
        std::int64_t left_ = 3276800 + 5;
    };
    RunCase c("unused");
    c.options.openSource = [](const std::string&) { return std::make_unique<ManyLines>(); };
    c.host.onYield = [&](int) {
        if (!c.host.percents().empty())
            ConvStopFlag = 1;
    };
    const ConvSummary s = c.run();
    EXPECT_EQ(s.outcome, ConvOutcome::Stopped);
    EXPECT_FALSE(s.failed);
    EXPECT_EQ(s.linesRead, 32768);  // the step: 3,276,805 / 100
    EXPECT_EQ(s.stored, 32768);
    EXPECT_NE(std::find(c.host.events.begin(), c.host.events.end(), "max:3276805"), c.host.events.end());
    EXPECT_EQ(c.host.percents(), (std::vector<std::string>{"0%", "0%"}));  // 32768 / 3276805 = 0.99 %; then the end
    EXPECT_EQ(c.host.titles(), std::vector<std::string>{"変換処理未完了"});
}
