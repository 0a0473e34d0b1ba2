// wordmoor-convert, run as a user runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/convert/conv_fixture.h"
#include "tests/support/database_limits.h"
#include "tests/support/fixture_db.h"
#include "tests/support/read_only_place.h"
#include "tests/support/small_disk.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wal_dictionary.h"
#include "tests/tools/convert_tool_runner.h"

using wm::testing::ConvRowTuple;
using namespace wm::testing::tool;

TEST(ConvertTool, ConvertsIntoANewDatabaseWithTheLogBesideIt)
{
    wm::testing::TempDir dir;
    const std::string source = dir.file("e.txt");
    // Of the three lines, the one without the leading ■ ("dog : いぬ") is the one expected in the
    // log. The third line's 【用例】 part is expected as its row's example.
    wm::testing::writeBytes(source, crlf({"■apple : りんご", "dog : いぬ", "■look up : 調べる / 【用例】 Look it up."}));
    const ToolRun r = runTool({"--format", "eijiro", source, dir.file("e.mdb")}, dir.path());
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.lastLine(), "read 3, rejected 1, stored 2");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(wm::testing::rowsOf(dir.file("e.mdb")),
              (std::vector<ConvRowTuple>{{"apple", "", 1, "りんご", ""}, {"look up", "", 2, "調べる", "Look it up."}}));
    // The log holds the rejected line as it was read, encoded by sjis as the source was and ended
    // with CR LF.
    EXPECT_EQ(wm::testing::readBytes(dir.file("ConvErr.log")), wm::testing::sjis("dog : いぬ\r\n"));
    EXPECT_TRUE(wm::testing::hasWordIndex(dir.file("e.mdb")));

    // --append adds to it; --log puts the log elsewhere.
    const ToolRun again = runTool({"--append", "--log", dir.file("other.log"), "--format", "eijiro", source, dir.file("e.mdb")},
                                  dir.path());
    EXPECT_EQ(again.exit, 0) << again.err;
    EXPECT_EQ(again.lastLine(), "read 3, rejected 1, stored 2");
    // The same source appended again stores its two entries a second time, 2 + 2 = 4 rows; nothing
    // is merged with the rows already there.
    EXPECT_EQ(wm::testing::rowsOf(dir.file("e.mdb")).size(), 4u);
    EXPECT_EQ(wm::testing::readBytes(dir.file("other.log")), wm::testing::sjis("dog : いぬ\r\n"));
}

TEST(ConvertTool, WrongArgumentsExitTwoAndTouchNothing)
{
    wm::testing::TempDir dir;
    const std::string source = dir.file("e.txt");
    wm::testing::writeBytes(source, crlf({"■apple : りんご"}));
    // taken.mdb and text.mdb exist before the runs, and their bytes are checked after the loop to
    // show that no case wrote into them.
    wm::testing::writeBytes(dir.file("taken.mdb"), "someone's file");
    wm::testing::writeBytes(dir.file("text.mdb"), "no database");
    // Wrong arguments are answered with the usage; files refused, with the reason alone.
    struct Case {
        std::vector<std::string> args;
        // Whether standard error must carry the usage text as well as the reason.
        bool usage;
    } cases[] = {
        {{}, true},
        {{source, dir.file("a.mdb")}, true},                                     // no format
        {{"--format", "klingon", source, dir.file("a.mdb")}, true},
        {{"--format", "eijiro", source}, true},                                  // no target
        {{"--format", "eijiro", source, dir.file("a.mdb"), "extra"}, true},
        {{"--format", "eijiro", "--bogus", source, dir.file("a.mdb")}, true},
        {{"--format", "eijiro", "--log", "", source, dir.file("a.mdb")}, true},
        {{"--format"}, true},
        {{"--format", "eijiro", dir.file("missing.txt"), dir.file("a.mdb")}, false},
        {{"--format", "eijiro", dir.path(), dir.file("a.mdb")}, false},           // a folder
        {{"--format", "eijiro", "/dev/null", dir.file("a.mdb")}, false},          // no regular file
        {{"--format", "eijiro", source, dir.file("taken.mdb")}, false},           // exists, no --append
        {{"--format", "eijiro", "--append", source, dir.file("a.mdb")}, false},   // --append to nothing
        {{"--format", "eijiro", "--append", source, dir.file("text.mdb")}, false},
        {{"--format", "eijiro", source, source}, false},                          // one file
    };
    // Every case runs in the same folder, so a file any case created would show up in the checks
    // after the loop.
    for (const Case& c : cases) {
        const ToolRun r = runTool(c.args, dir.path());
        std::string shown;
        for (const auto& a : c.args)
            shown += a + " ";
        EXPECT_EQ(r.exit, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(r.err.rfind("wordmoor-convert: ", 0), 0u) << shown;
        EXPECT_EQ(r.err.find("usage: ") != std::string::npos, c.usage) << shown << r.err;
        // The reason is one line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.usage ? 2 : 1) << shown << r.err;
    }
    // No case may create the target or the default log beside it.
    EXPECT_FALSE(wm::testing::exists(dir.file("a.mdb")));
    EXPECT_FALSE(wm::testing::exists(dir.file("ConvErr.log")));
    EXPECT_EQ(wm::testing::readBytes(dir.file("taken.mdb")), "someone's file");
    EXPECT_EQ(wm::testing::readBytes(dir.file("text.mdb")), "no database");
}

// --help and -h print the usage and what the options do on standard output, also after other
// arguments, and exit 0 without touching a file.
TEST(ConvertTool, HelpPrintsTheUsageOnStandardOutput)
{
    wm::testing::TempDir dir;
    const std::string help =
        "usage: wordmoor-convert --format eijiro|oneline|pdic|csv|glossary [--append] [--log FILE] "
        "[--line-ends all|main|cr] SOURCE TARGET.mdb\n"
        "Converts a text dictionary into a Wordmoor dictionary database.\n"
        "\n"
        "  --format F         the source's format: eijiro (英辞郎／和英辞郎), oneline (１行テキスト),\n"
        "                     pdic (ＰＤＩＣテキスト), csv (ＣＳＶ（カンマ区切り）), glossary (MS Glossary)\n"
        "  --append           add to TARGET, an existing dictionary database (else TARGET is created)\n"
        "  --log FILE         where rejected lines go (default: ConvErr.log beside TARGET)\n"
        "  --line-ends all|main|cr\n"
        "                     how line ends are read where the source mixes them (see below)\n"
        "  -h, --help         print this text\n"
        "\n"
        "Line ends: CR LF and a lone CR are one class, a lone LF the other. A source whose text holds\n"
        "one class has one line per line end. In a source that holds both, the main class is the one\n"
        "whose reading stores more lines (then rejects fewer, then CR), and its line ends end a line.\n"
        "A line end of the other class may end a line only where the line before it and the text after\n"
        "it up to the next line end are both lines the format stores (PDIC text stores every line); any\n"
        "other is text of its line, as a line break inside a spreadsheet's CSV cell. Where none may end\n"
        "a line, the source is read by its main class. Where some may, as lines appended with LF to a\n"
        "CR LF file, the source is refused with the counts (exit status 2) unless --line-ends all (they\n"
        "end a line too) or --line-ends main (only the main class ends a line) is given. --line-ends cr\n"
        "ends a line at CR LF and CR only. Line ends and spaces after the last text end its last line\n"
        "and make no lines.\n"
        "\n"
        "The last line printed is \"read L, rejected M, stored N\". Exit status: 0 done, 1 a failure,\n"
        "a source without lines or a stop (SIGINT), 2 wrong arguments or files refused before anything\n"
        "was written.\n";
    // The third list puts --help after a valid format and other arguments. It still wins over the
    // conversion, and x.txt need not exist.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"--format", "eijiro", "--help", "x.txt", "x.mdb"}}) {
        SCOPED_TRACE(args.front());
        const ToolRun r = runTool(args, dir.path());
        EXPECT_EQ(r.exit, 0);
        EXPECT_EQ(r.out, help);
        EXPECT_EQ(r.err, "");
    }
    // Only the runner's own capture files are in the folder, so no target or log was made.
    EXPECT_EQ(wm::testing::folderEntries(dir.path()), (std::vector<std::string>{"tool-err", "tool-out"}));
}

TEST(ConvertTool, FailuresAndEmptySourcesExitOne)
{
    wm::testing::TempDir dir;
    wm::testing::writeBytes(dir.file("empty.txt"), "");
    // An empty source still prints its counts, all zero, and exits 1.
    ToolRun r = runTool({"--format", "eijiro", dir.file("empty.txt"), dir.file("empty.mdb")}, dir.path());
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.lastLine(), "read 0, rejected 0, stored 0");
    EXPECT_NE(r.err.find("変換元ファイルにデータなし"), std::string::npos);

    // An over-long line stops the run; the rows before it are committed.
    wm::testing::writeBytes(dir.file("long.txt"), crlf({"■a : 1", "■b : 2"}) + "\x81\xA1" + std::string(1 << 20, 'x') + "\r\n" +
                                                      crlf({"■c : 3"}));
    // The third line is 1 MiB of 'x' after two bytes. The run stops at it, and the line after it
    // is never read.
    r = runTool({"--format", "eijiro", dir.file("long.txt"), dir.file("long.mdb")}, dir.path());
    EXPECT_EQ(r.exit, 1);
    // read 2 counts only the two lines before the long one.
    EXPECT_EQ(r.lastLine(), "read 2, rejected 0, stored 2");
    EXPECT_NE(r.err.find("エラー番号:  6"), std::string::npos) << r.err;
    EXPECT_EQ(wm::testing::rowsOf(dir.file("long.mdb")).size(), 2u);

    // A target in a folder that does not exist cannot be created.
    r = runTool({"--format", "eijiro", dir.file("long.txt"), dir.file("no/such.mdb")}, dir.path());
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("cannot create"), std::string::npos);
}

TEST(ConvertTool, GoesOnPastOneHundredRejectedLines)
{
    wm::testing::TempDir dir;
    std::vector<std::string> lines(150, "rejected");
    lines.push_back("■ok : よい");
    wm::testing::writeBytes(dir.file("bad.txt"), crlf(lines));
    // 150 rejected lines and then a good one: the run keeps going past every rejection, ends with
    // exit 0 and leaves standard error empty.
    const ToolRun r = runTool({"--format", "eijiro", dir.file("bad.txt"), dir.file("bad.mdb")}, dir.path());
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.lastLine(), "read 151, rejected 150, stored 1");
    EXPECT_EQ(r.err, "");
}

TEST(ConvertTool, SigintStopsAfterTheLineInHandAndCommits)
{
    wm::testing::TempDir dir;
    // Every tenth line is rejected. The stop comes as soon as the log holds the first
    // rejected line, far from the end: wherever the run then is, it ends after the line in
    // hand, with every line read either stored (and committed) or logged, in order.
    constexpr int kLines = 1000000;
    std::vector<std::string> lines;
    lines.reserve(kLines);
    // Line i, counting from 1, is rejected when i is a multiple of 10. Every other line becomes
    // the entry w<i>.
    for (int i = 1; i <= kLines; ++i)
        lines.push_back(i % 10 == 0 ? "rejected " + std::to_string(i) : "■w" + std::to_string(i) + " : 語");
    wm::testing::writeBytes(dir.file("s.txt"), crlf(lines));
    // The run is started without waiting, so the test can signal it while it is still working.
    const pid_t pid = startTool({"--format", "eijiro", "--log", dir.file("log"), dir.file("s.txt"), dir.file("s.mdb")}, dir.path());
    struct stat st {};
    for (int waited = 0; !(::stat(dir.file("log").c_str(), &st) == 0 && st.st_size > 0); ++waited) {
        ASSERT_LT(waited, 60000) << "the log stayed empty";
        ::usleep(1000);
    }
    ASSERT_EQ(::kill(pid, SIGINT), 0);
    const ToolRun r = finishTool(pid, dir.path());
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("stopped"), std::string::npos);
    long long read = 0, rejected = 0, stored = 0;
    ASSERT_EQ(std::sscanf(r.lastLine().c_str(), "read %lld, rejected %lld, stored %lld", &read, &rejected, &stored), 3)
        << r.lastLine();
    // With rejected lines at 10, 20, ..., a stop after read lines leaves read / 10 rejected. For
    // example, read 1234 means 123 rejected and 1111 stored.
    EXPECT_GE(read, 10);
    EXPECT_LT(read, kLines);
    EXPECT_EQ(read, stored + rejected);
    EXPECT_EQ(rejected, read / 10);
    std::string logged;
    // The log must hold exactly the rejected lines up to the last line read, in order. For read
    // 1234 that is "rejected 10" through "rejected 1230".
    for (long long i = 10; i <= read; i += 10)
        logged += "rejected " + std::to_string(i) + "\r\n";
    EXPECT_EQ(wm::testing::readBytes(dir.file("log")), logged);
    const std::vector<ConvRowTuple> rows = wm::testing::rowsOf(dir.file("s.mdb"));
    ASSERT_EQ(static_cast<long long>(rows.size()), stored);
    // k walks the stored rows and i the source lines, skipping each tenth line, so row k must hold
    // the k-th line number that is not a multiple of 10. Rows 0 to 8 are w1 to w9, and row 9 is
    // w11.
    for (long long k = 0, i = 1; k < stored; ++i) {
        if (i % 10 == 0)
            continue;
        EXPECT_EQ(std::get<0>(rows[static_cast<std::size_t>(k)]), "w" + std::to_string(i));
        ++k;
    }
    // The word index is there even after a stop.
    EXPECT_TRUE(wm::testing::hasWordIndex(dir.file("s.mdb")));
}

TEST(ConvertTool, EveryFormat)
{
    // In the cases, the glossary's first two lines are headers that are not counted as read: one
    // header alone fails with exit 1, and two headers give an empty run with exit 0. PDIC text
    // takes two lines per entry, so a third line left over is an error after the pair was stored.
    // The CSV line "  bad  " is logged without its spaces, and the oneline line without spaces
    // around /// is logged.
    struct Case {
        const char* format;
        std::string bytes;
        int exit;
        const char* summary;
        const char* log;  // nullptr: no log file at all
        const char* err;  // a text standard error holds ("" for none)
    } cases[] = {
        {"oneline", crlf({"apple /// りんご", "cat///猫"}), 0, "read 2, rejected 1, stored 1", "cat///猫\r\n", ""},
        {"pdic", crlf({"apple", "りんご"}), 0, "read 2, rejected 0, stored 1", nullptr, ""},
        {"pdic", crlf({"apple", "りんご", "lone"}), 1, "read 3, rejected 0, stored 1", nullptr, "変換元のファイルの誤り"},
        {"csv", crlf({"\"a\",\"b\",\"c\",\"d\"", "  bad  "}), 0, "read 2, rejected 1, stored 1", "bad\r\n", ""},
        {"glossary", crlf({"header"}), 1, "read 0, rejected 0, stored 0", "", "エラー番号:  62"},
        {"glossary", crlf({"header", "header"}), 0, "read 0, rejected 0, stored 0", "", ""},
        {"glossary", crlf({"header", "header", "a,b,c,d,TXT", "x"}), 0, "read 2, rejected 1, stored 1", "x\r\n", ""},
    };
    // n numbers the cases from 1 for the failure messages, since formats repeat.
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets a folder of its own, so the check that no ConvErr.log exists sees only
        // that case's run.
        wm::testing::TempDir dir;
        wm::testing::writeBytes(dir.file("s.csv"), c.bytes);
        const ToolRun r = runTool({"--format", c.format, dir.file("s.csv"), dir.file("t.mdb")}, dir.path());
        const std::string what = std::string(c.format) + " case " + std::to_string(++n);
        EXPECT_EQ(r.exit, c.exit) << what << r.err;
        EXPECT_EQ(r.lastLine(), c.summary) << what;
        // log is nullptr only for the PDIC cases, which must leave no log file at all.
        if (c.log)
            EXPECT_EQ(wm::testing::readBytes(dir.file("ConvErr.log")), wm::testing::sjis(c.log)) << what;
        else
            EXPECT_FALSE(wm::testing::exists(dir.file("ConvErr.log"))) << what;
        // An empty err means standard error must be empty. Otherwise only the given text has to
        // appear in it.
        if (*c.err)
            EXPECT_NE(r.err.find(c.err), std::string::npos) << what << r.err;
        else
            EXPECT_EQ(r.err, "") << what;
    }
}

TEST(ConvertTool, FilesThatAreOneFileAreRefusedAndStayByteForByte)
{
    wm::testing::TempDir dir;
    const std::string src = dir.file("s.txt"), dic = dir.file("d.mdb"), fixes = dir.file("ConvErr.log");
    const std::string text = crlf({"■apple : りんご", "■dog : いぬ"});
    wm::testing::writeBytes(src, text);
    wm::testing::writeBytes(fixes, text);  // a log the user mended, to be converted beside its target
    // dicBytes is the dictionary's content before the runs; every case must leave it unchanged.
    wm::testing::makeDictionary(dic, {{"old", "", 1, "古い", ""}});
    const std::string dicBytes = wm::testing::readBytes(dic);
    // In the last case no --log is given, so the default ConvErr.log beside new.mdb is fixes, the
    // source itself. A source named like the default log is caught too.
    struct Case {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"--log", src, "--format", "eijiro", src, dir.file("new.mdb")},
         "the source '" + src + "' and the log '" + src + "' are one file"},
        {{"--log", dir.file("new.mdb"), "--format", "eijiro", src, dir.file("new.mdb")},
         "the target '" + dir.file("new.mdb") + "' and the log '" + dir.file("new.mdb") + "' are one file"},
        {{"--append", "--log", dic, "--format", "eijiro", src, dic},
         "the target '" + dic + "' and the log '" + dic + "' are one file"},
        {{"--append", "--format", "eijiro", dic, dic}, "the source '" + dic + "' and the target '" + dic + "' are one file"},
        {{"--format", "csv", fixes, dir.file("new.mdb")},
         "the source '" + fixes + "' and the log '" + fixes + "' are one file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const ToolRun r = runTool(c.args, dir.path());
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.out, "");
        // The message names the pair the tool found, in the order source, target, log.
        EXPECT_NE(r.err.find("wordmoor-convert: " + c.said + "; nothing was written\n"), std::string::npos) << r.err;
        EXPECT_EQ(wm::testing::readBytes(src), text);
        EXPECT_EQ(wm::testing::readBytes(fixes), text);
        EXPECT_EQ(wm::testing::readBytes(dic), dicBytes);
        // new.mdb is the target of three cases, and none of them may create it.
        EXPECT_FALSE(wm::testing::exists(dir.file("new.mdb")));
    }
    // PDIC text writes no log: its source may be named like one.
    wm::testing::writeBytes(dir.file("pairs.txt"), crlf({"apple", "りんご"}));
    // Here the source is also given as the log, and the PDIC run still converts its one pair.
    const ToolRun pdic = runTool({"--log", dir.file("pairs.txt"), "--format", "pdic", dir.file("pairs.txt"), dir.file("p.mdb")},
                                 dir.path());
    EXPECT_EQ(pdic.exit, 0) << pdic.err;
    EXPECT_EQ(pdic.lastLine(), "read 2, rejected 0, stored 1");
}

TEST(ConvertTool, AFileWithLfLineEndsGivesOneEntryPerLine)
{
    wm::testing::TempDir dir;
    struct Case {
        const char* format;
        // Builds the text of source line i for the format.
        std::string (*line)(int);
    } cases[] = {
        {"eijiro", [](int i) { return "■word" + std::to_string(i) + " : 訳語 " + std::to_string(i); }},
        {"csv", [](int i) { return "\"word" + std::to_string(i) + "\",\"\",\"訳語 " + std::to_string(i) + "\",\"\""; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        std::string text;
        // 5000 lines, each ended by a lone LF, including the last.
        for (int i = 1; i <= 5000; ++i)
            text += c.line(i) + "\n";
        // A target per format, so the second case does not meet the first one's database as an
        // existing target, while lf.txt is simply rewritten.
        const std::string target = dir.file(std::string(c.format) + ".mdb");
        wm::testing::writeBytes(dir.file("lf.txt"), wm::testing::sjis(text));
        const ToolRun r = runTool({"--format", c.format, dir.file("lf.txt"), target}, dir.path());
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_EQ(r.lastLine(), "read 5000, rejected 0, stored 5000");
        const auto rows = wm::testing::rowsOf(target);
        ASSERT_EQ(rows.size(), 5000u);
        // The last row, index 4999, shows that the last LF-ended line was neither dropped nor
        // joined to the line before it.
        EXPECT_EQ(std::get<0>(rows[4999]), "word5000");
        EXPECT_EQ(std::get<3>(rows[4999]), "訳語 5000");
    }
}

TEST(ConvertTool, AStrayLineEndOfTheOtherKindLosesNoEntryInAnyFormat)
{
    struct Format {
        const char* name;
        wm::ConvFormat format;
    } formats[] = {{"eijiro", wm::ConvFormat::Eijiro}, {"oneline", wm::ConvFormat::OneLineText},
                   {"pdic", wm::ConvFormat::PDICText},  {"csv", wm::ConvFormat::CSV},
                   {"glossary", wm::ConvFormat::MSGlossary}};
    struct File {
        const char* what;
        const char* (*endOf)(int line);
        std::string specialTranslation;
        const char* lineEnds;  // the reading that keeps every entry
    } files[] = {
        {"LF lines, one CR LF", [](int i) { return i == 50 ? "\r\n" : "\n"; }, "訳37", "all"},
        {"CR LF lines, one lone LF", [](int) { return "\r\n"; }, "訳\nつづき", "cr"},
    };
    for (const File& f : files) {
        for (const Format& fmt : formats) {
            SCOPED_TRACE(std::string(f.what) + ", " + fmt.name);
            wm::testing::TempDir dir;
            // The sample gives the source lines and the rows they must become; sample.read is the
            // line count the run must report.
            const wm::testing::FormatSample sample = wm::testing::formatSample(fmt.format, 100, 37, f.specialTranslation);
            // joinedLines puts after each line the ending endOf gives for that line.
            wm::testing::writeBytes(dir.file("s.csv"), wm::testing::joinedLines(sample.lines, f.endOf));
            const ToolRun r = runTool({"--format", fmt.name, "--line-ends", f.lineEnds, dir.file("s.csv"), dir.file("t.mdb")},
                                      dir.path());
            EXPECT_EQ(r.exit, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.lastLine(), "read " + std::to_string(sample.read) + ", rejected 0, stored " +
                                        std::to_string(sample.rows.size()));
            EXPECT_EQ(wm::testing::rowsOf(dir.file("t.mdb")), sample.rows);
        }
    }
}

// Sources whose mixed line ends are no question convert without --line-ends, every entry
// as it stands in the file: a line appended with LF, a spreadsheet's CSV with line breaks in
// its cells (ended by CR LF, or by CR as a Macintosh CSV, with as many LFs and more), a stray
// CR or an LF inside translations, a paragraph break in some, an LF file whose last line ends
// with CR LF or which is followed by blank lines. PDIC text stores every line, so its line
// breaks inside translations are asked about: --line-ends main pairs every line right.
TEST(ConvertTool, ASourceReadWithoutAQuestionNeedsNoLineEnds)
{
    using wm::testing::TestFile;
    // Each case with a lineEnds value is expected to be refused first without it and then to
    // convert with it. Every such case here is PDIC text, since PDIC text stores every line.
    struct Case {
        TestFile file;
        const char* name;
        wm::ConvFormat format;
        const char* lineEnds;  // nullptr: none given
    } cases[] = {
        {TestFile::EchoOne, "eijiro", wm::ConvFormat::Eijiro, nullptr},
        {TestFile::EchoOne, "oneline", wm::ConvFormat::OneLineText, nullptr},
        {TestFile::EchoOne, "pdic", wm::ConvFormat::PDICText, nullptr},
        {TestFile::EchoOne, "csv", wm::ConvFormat::CSV, nullptr},
        {TestFile::EchoOne, "glossary", wm::ConvFormat::MSGlossary, nullptr},
        {TestFile::CellLfs, "csv", wm::ConvFormat::CSV, nullptr},
        {TestFile::CellLfs, "glossary", wm::ConvFormat::MSGlossary, nullptr},
        {TestFile::StrayCr, "eijiro", wm::ConvFormat::Eijiro, nullptr},
        {TestFile::StrayCr, "csv", wm::ConvFormat::CSV, nullptr},
        {TestFile::StrayCr, "pdic", wm::ConvFormat::PDICText, "main"},
        {TestFile::LfInTranslation, "oneline", wm::ConvFormat::OneLineText, nullptr},
        {TestFile::LfInTranslation, "glossary", wm::ConvFormat::MSGlossary, nullptr},
        {TestFile::LfInTranslation, "pdic", wm::ConvFormat::PDICText, "main"},
        {TestFile::MacLfs, "csv", wm::ConvFormat::CSV, nullptr},
        {TestFile::MacMoreLfs, "csv", wm::ConvFormat::CSV, nullptr},
        {TestFile::MacLfs, "oneline", wm::ConvFormat::OneLineText, nullptr},
        {TestFile::MacLfs, "eijiro", wm::ConvFormat::Eijiro, nullptr},
        {TestFile::MacMoreLfs, "glossary", wm::ConvFormat::MSGlossary, nullptr},
        {TestFile::MacLfs, "pdic", wm::ConvFormat::PDICText, "main"},
        {TestFile::ParagraphLfs, "eijiro", wm::ConvFormat::Eijiro, nullptr},
        {TestFile::ParagraphLfs, "pdic", wm::ConvFormat::PDICText, "main"},
        {TestFile::BlankTail, "pdic", wm::ConvFormat::PDICText, nullptr},
        {TestFile::CrLfLast, "eijiro", wm::ConvFormat::Eijiro, nullptr},
    };
    for (const Case& c : cases) {
        // kTestFileNames is indexed by the enum's value, so its order must follow TestFile's.
        SCOPED_TRACE(std::string(wm::testing::kTestFileNames[static_cast<int>(c.file)]) + ", " + c.name);
        wm::testing::TempDir dir;
        const wm::testing::FormatSample sample = wm::testing::testFileSample(c.file, c.format);
        wm::testing::writeBytes(dir.file("s.txt"), wm::testing::testFileBytes(c.file, sample));
        std::vector<std::string> args = {"--format", c.name, dir.file("s.txt"), dir.file("t.mdb")};
        // Without the reading, the run must be refused with exit 2 and no target, which shows the
        // question is asked. The same arguments with the reading must then convert.
        if (c.lineEnds) {
            const ToolRun refused = runTool(args, dir.path());
            EXPECT_EQ(refused.exit, 2);
            EXPECT_NE(refused.err.find("that may end a line"), std::string::npos) << refused.err;
            EXPECT_FALSE(wm::testing::exists(dir.file("t.mdb")));
            // The reading goes in front of --format, ahead of the other arguments.
            args.insert(args.begin(), {"--line-ends", c.lineEnds});
        }
        const ToolRun r = runTool(args, dir.path());
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.lastLine(), "read " + std::to_string(sample.read) + ", rejected 0, stored " +
                                    std::to_string(sample.rows.size()));
        EXPECT_EQ(wm::testing::rowsOf(dir.file("t.mdb")), sample.rows);
    }
}

TEST(ConvertTool, ATargetBusyOrReadOnlyOrALogNotWritableIsNamedInTheFirstLine)
{
    wm::testing::TempDir dir;
    wm::testing::writeBytes(dir.file("s.txt"), crlf({"■apple : りんご", "■dog : いぬ"}));
    const std::string busy = dir.file("db.mdb");
    wm::testing::makeDictionary(busy, {{"old", "", 1, "古い", ""}});
    const std::string busyBefore = wm::testing::readBytes(busy);
    {
        // Another program writes the dictionary while the tool appends to it (the tool waits
        // for it as long as the database layer waits, then gives up).
        wm::testing::OtherWriter writer(busy);
        // The run takes place while writer is alive, so the tool meets the dictionary locked.
        const ToolRun r = runTool({"--append", "--format", "eijiro", dir.file("s.txt"), busy}, dir.path());
        EXPECT_EQ(r.exit, 1);
        // One entry line was read and none was stored: the run ended at the first entry.
        EXPECT_EQ(r.lastLine(), "read 1, rejected 0, stored 0");
        EXPECT_EQ(r.err, "wordmoor-convert: 変換処理エラー\n変換先のWordmoor辞書ファイル「" + busy +
                             "」に書き込めませんでした。\n\nエラー番号: -2147217887\nエラーソース: Wordmoor Database\n"
                             "エラー内容: データベース エンジンのエラー: database is locked\n");
    }
    // After writer's scope ends, the dictionary is byte for byte as before, so the failed append
    // left nothing in it.
    EXPECT_EQ(wm::testing::readBytes(busy), busyBefore);

    wm::testing::ReadOnlyPlace place;
    const std::string sealed = place.file("db.mdb");
    const std::string sealedLog = place.file("ConvErr.log");
    wm::testing::makeDictionary(sealed, {{"old", "", 1, "古い", ""}});
    wm::testing::writeBytes(sealedLog, "kept\r\n");
    wm::db::CloseAllKeptConnections();  // a file kept open for writing keeps a file system writable
    // When seal fails, the test is skipped rather than failed, with the reason why gives.
    if (!place.seal())
        GTEST_SKIP() << place.why() << ": read-only files are not tested";
    const std::string sealedBefore = wm::testing::readBytes(sealed);
    // In the only case, the log goes to the writable dir, so the read-only target alone makes the
    // run fail.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"a read-only target",
         {"--append", "--log", dir.file("ConvErr.log"), "--format", "eijiro", dir.file("s.txt"), sealed},
         "変換先のWordmoor辞書ファイル「" + sealed + "」に書き込めませんでした。\n\nエラー番号:  3027\n"
         "エラーソース: Wordmoor Database\nエラー内容: データベース '" + sealed + "' は読み取り専用のため更新できません。\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun r = runTool(c.args, dir.path());
        EXPECT_EQ(r.exit, 1);
        // read 0: the read-only target fails before any line is read.
        EXPECT_EQ(r.lastLine(), "read 0, rejected 0, stored 0");
        EXPECT_EQ(r.err, "wordmoor-convert: 変換処理エラー\n" + c.err);
    }
    // A log that cannot be written is refused before anything is made.
    const ToolRun r = runTool({"--log", sealedLog, "--format", "eijiro", dir.file("s.txt"), dir.file("new.mdb")}, dir.path());
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("wordmoor-convert: the log '" + sealedLog + "' cannot be written (" +
                              std::strerror(place.error()) + "); nothing was written\n",
                          0),
              0u)
        << r.err;
    // Neither file in the sealed place changed, and the refused run made no new target.
    EXPECT_EQ(wm::testing::readBytes(sealed), sealedBefore);
    EXPECT_EQ(wm::testing::readBytes(sealedLog), "kept\r\n");
    EXPECT_FALSE(wm::testing::exists(dir.file("new.mdb")));
}

TEST(ConvertTool, AFullDiskNamesTheFileWrittenAndTheSystemsReason)
{
    // A small file system of 256 << 10 bytes, 256 KiB. The test is skipped when it cannot be
    // mounted.
    wm::testing::SmallDisk disk(256 << 10);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why() << ": the full disk is not tested";
    wm::testing::TempDir dir;
    std::vector<std::string> good, bad;
    // 20000 lines of each kind are far more bytes than the small disk holds, whether they go into
    // the target or into the log.
    for (int i = 0; i < 20000; ++i) {
        good.push_back("■word" + std::to_string(i) + " : 訳語の説明 " + std::to_string(i));
        bad.push_back("a rejected line of the source, number " + std::to_string(i));
    }
    wm::testing::writeBytes(dir.file("good.txt"), crlf(good));
    wm::testing::writeBytes(dir.file("bad.txt"), crlf(bad));
    const std::string reason = std::strerror(ENOSPC);
    // In the first case only the target is on the small disk, and in the second only the log.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string lead;  // the first line of the error
    } cases[] = {
        {"the target", {"--format", "eijiro", "--log", dir.file("a.log"), dir.file("good.txt"), disk.file("t.mdb")},
         "変換先のWordmoor辞書ファイル「" + disk.file("t.mdb") + "」に書き込めませんでした。"},
        {"the log", {"--format", "eijiro", "--log", disk.file("ConvErr.log"), dir.file("bad.txt"), dir.file("t.mdb")},
         "変換不可レコードの保存ファイル「" + disk.file("ConvErr.log") + "」に書き込めませんでした。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun r = runTool(c.args, dir.path());
        EXPECT_EQ(r.exit, 1);
        // Only the lead line and the label after it are matched exactly; the number that follows
        // is left open. The system's ENOSPC text must appear somewhere in the error.
        EXPECT_NE(r.err.find("wordmoor-convert: 変換処理エラー\n" + c.lead + "\n\nエラー番号: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
        // A full disk must not be reported as a fault in the source.
        EXPECT_EQ(r.err.find("変換元のファイルを確認してください"), std::string::npos) << r.err;
    }
}

// Appending into a dictionary that another program keeps in write-ahead-log mode: into one
// with rows that program committed into its log before it was killed, and into an empty one
// (loaded without its index, which is built again). Every row is there, the mode stays, and
// the file is whole once every connection has closed.
TEST(ConvertTool, AppendsIntoADictionaryInWalMode)
{
    struct Case {
        const char* what;
        bool logged;
    } cases[] = {{"rows in the log of a killed program", true}, {"an empty dictionary", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wm::testing::TempDir dir;
        const std::string source = dir.file("e.txt"), dic = dir.file("e.mdb");
        wm::testing::writeBytes(source, crlf({"■apple : りんご", "dog : いぬ", "■look up : 調べる / 【用例】 Look it up."}));
        if (c.logged) {
            wm::testing::makeDictionary(dic, {{"pear", "", 1, "なし", ""}});
            // The killed program appends 100 rows to the one row and deletes the rows whose AutoID
            // is a multiple of 7. Those changes are only in the -wal file.
            ASSERT_TRUE(wm::testing::commitInWalAndGetKilled(dic, 100, "logged-"));
        } else {
            wm::testing::makeDictionary(dic, {});
            wm::testing::makeSqliteFile(dic, "PRAGMA journal_mode=WAL");
        }
        std::vector<ConvRowTuple> expected = wm::testing::rowsOf(dic);
        // With AutoIDs 1 to 101, the multiples of 7 are 7, 14, ..., 98: 14 rows deleted, leaving 1
        // + 100 - 14 = 87.
        ASSERT_EQ(expected.size(), c.logged ? 1u + 100u - 14u : 0u);
        // The connection rowsOf used is closed before the tool opens the file.
        wm::db::CloseAllKeptConnections();

        const ToolRun r = runTool({"--append", "--format", "eijiro", source, dic}, dir.path());

        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_EQ(r.lastLine(), "read 3, rejected 1, stored 2");
        // The integrity check runs in another program, which opens the file on its own.
        EXPECT_EQ(wm::testing::integrityInOwnProcess(dic), "ok");
        // The header still says write-ahead-log mode, so the append did not switch the file back
        // to rollback mode.
        EXPECT_TRUE(wm::testing::walHeader(dic));
        expected.push_back({"apple", "", 1, "りんご", ""});
        expected.push_back({"look up", "", 2, "調べる", "Look it up."});
        EXPECT_EQ(wm::testing::rowsOf(dic), expected);
        EXPECT_TRUE(wm::testing::hasWordIndex(dic));
        // Once this process's connections are closed, the -wal file must be gone, as SQLite
        // removes it when the last connection closes, with its rows checkpointed into the main
        // file.
        wm::db::CloseAllKeptConnections();
        EXPECT_FALSE(wm::testing::exists(dic + "-wal"));
    }
}

// The log of another database's killed writer, moved beside a dictionary in rollback mode:
// appending is refused before SQLite opens the dictionary (it would roll that log in and
// copy it into the file), and the dictionary and the log stay byte for byte.
TEST(ConvertTool, AnotherDatabasesLogBesideTheDictionaryIsRefusedAndBothStayAsTheyWere)
{
    wm::testing::TempDir dir;
    const std::string source = dir.file("e.txt"), dic = dir.file("dict.mdb"), theirs = dir.file("theirs.mdb");
    wm::testing::writeBytes(source, crlf({"■apple : りんご", "dog : いぬ"}));
    std::vector<wm::testing::Entry> own;
    for (int i = 0; i < 100; ++i)
        own.push_back({"own" + std::to_string(i), "", 1, "訳", ""});
    wm::testing::makeDictionary(dic, own);
    wm::testing::makeDictionary(theirs, {{"zebra", "", 1, "しまうま", ""}});
    wm::db::CloseAllKeptConnections();
    // The killed writer's log is renamed to stand beside dict.mdb, a dictionary that was never in
    // write-ahead-log mode.
    ASSERT_TRUE(wm::testing::commitInWalAndGetKilled(theirs, 300, "theirs-"));
    std::filesystem::rename(theirs + "-wal", dic + "-wal");
    // Both files' bytes are kept so the checks after the run can show neither was written.
    const std::string bytes = wm::testing::readBytes(dic), log = wm::testing::readBytes(dic + "-wal");

    // Limited to 10 seconds, so a run that waits for good fails instead of hanging the test.
    const ToolRun r = runToolWithin({"--append", "--format", "eijiro", source, dic}, dir.path(), 10);

    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("wordmoor-convert: '" + dic + "' is not opened: データベース ファイル '" + dic +
                              "' を開けません。そばにある '" + dic +
                              "-wal' はこの辞書のファイルではありません（この辞書は WAL モードではないため、"
                              "ほかのデータベースが残したログです）。このファイルを別のフォルダに移動するか削除してから、"
                              "もう一度処理を行ってください。; nothing was written\n",
                          0),
              0u)
        << r.err;
    EXPECT_TRUE(wm::testing::readBytes(dic) == bytes) << "the dictionary was changed";
    EXPECT_TRUE(wm::testing::readBytes(dic + "-wal") == log) << "the log was changed";
    // The refusal comes before the default log is created.
    EXPECT_FALSE(wm::testing::exists(dir.file("ConvErr.log")));
}

// A FIFO, a folder, a link that leads nowhere or a link to a device as the target's journal
// or log: the run is refused at once, for a dictionary appended to and for a new target, and
// what stands there stays as it was.
TEST(ConvertTool, WhatIsNoRegularFileAsTheTargetsJournalOrLogIsRefusedAtOnceAndStays)
{
    wm::testing::TempDir dir, elsewhere;
    const std::string source = dir.file("e.txt"), dic = dir.file("dict.mdb"), fresh = dir.file("new.mdb");
    wm::testing::writeBytes(source, crlf({"■apple : りんご", "dog : いぬ"}));
    wm::testing::makeDictionary(dic, {{"pear", "", 1, "なし", ""}});
    wm::db::CloseAllKeptConnections();
    const std::string bytes = wm::testing::readBytes(dic);
    const std::string why = "' はこの辞書のファイルではありません（通常のファイルではありません）。"
                            "このファイルを別のフォルダに移動するか削除してから、もう一度処理を行ってください。";
    // 16 rounds: two endings, four kinds of entry, and each appended to or made new.
    for (const char* ending : {"-journal", "-wal"}) {
        for (const wm::testing::Standing s : {wm::testing::Standing::Fifo, wm::testing::Standing::Folder,
                                              wm::testing::Standing::DanglingLink, wm::testing::Standing::LinkToDevZero}) {
            for (const bool append : {true, false}) {
                // side is the journal or log name of this round's target.
                const std::string target = append ? dic : fresh, side = target + ending;
                SCOPED_TRACE(side + " is " + wm::testing::standingName(s));
                wm::testing::putAt(s, side, elsewhere.path());
                std::vector<std::string> args = {"--format", "eijiro", source, target};
                if (append)
                    args.insert(args.begin(), "--append");
                // One second is enough, since the refusal must come at once; a run that opened a
                // FIFO could wait for good.
                const ToolRun r = runToolWithin(args, dir.path(), 1);
                EXPECT_EQ(r.exit, 2);
                EXPECT_EQ(r.out, "");
                // The two messages end differently: the existing dictionary's with "; nothing was
                // written", the new target's with " nothing was written" after the sentence's own
                // full stop.
                const std::string err =
                    append ? "'" + dic + "' is not opened: データベース ファイル '" + dic + "' を開けません。そばにある '" +
                                 side + why + "; nothing was written\n"
                           : "'" + fresh + "' is not made: そばにある '" + side + why + " nothing was written\n";
                EXPECT_EQ(r.err.rfind("wordmoor-convert: " + err, 0), 0u) << r.err;
                EXPECT_TRUE(wm::testing::stillStanding(s, side, elsewhere.path()));
                // The file a link at side would lead to must not come into being.
                EXPECT_FALSE(wm::testing::exists(wm::testing::linkedFile(side, elsewhere.path())));
                // symlink_status makes a link left at fresh count as well, not only a file.
                EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(fresh)));
                EXPECT_FALSE(wm::testing::exists(dir.file("ConvErr.log")));
                std::error_code ec;
                // remove_all with an error code clears a folder as well as a file or link, and it
                // does not throw when something is missing.
                std::filesystem::remove_all(side, ec);
            }
        }
    }
    EXPECT_TRUE(wm::testing::readBytes(dic) == bytes);
}

// A target leaves room for SQLite's journal beside it: a file name of NAME_MAX less 8 bytes
// and a whole path of SQLite's limit less 8 bytes are converted into; a byte longer, new or
// appended to, is refused with its length and that limit before anything is made or changed.
TEST(ConvertTool, ATargetAtTheLimitsIsConvertedIntoAndOneAByteLongerIsRefused)
{
    wm::testing::TempDir dir;
    const std::string source = dir.file("e.txt");
    wm::testing::writeBytes(source, crlf({"■apple : りんご", "dog : いぬ"}));
    const std::size_t nameLimit = wm::testing::databaseNameLimit(dir.path());
    const std::size_t pathLimit = wm::testing::databasePathLimit();
    const std::string existing = dir.file("old/" + wm::testing::nameOfLength(nameLimit + 1));
    std::filesystem::create_directory(dir.file("old"));
    wm::testing::makeDictionary(dir.file("old/short.mdb"), {{"pear", "", 1, "なし", ""}});
    wm::db::CloseAllKeptConnections();
    // The dictionary is made under a short name and then renamed to one a byte over the name
    // limit.
    std::filesystem::rename(dir.file("old/short.mdb"), existing);
    const std::string bytes = wm::testing::readBytes(existing);
    // Builds the refusal for a name one byte over the limit. For example, with nameLimit 247 the
    // name is 248 bytes: "of 248 bytes, ... (247 bytes)".
    const auto overName = [&](const std::string& path) {
        return "the target '" + path + "' has a file name '" + wm::testing::nameOfLength(nameLimit + 1) + "' of " +
               std::to_string(nameLimit + 1) + " bytes, longer than the file system allows (" +
               std::to_string(nameLimit) + " bytes); nothing was written\n";
    };
    struct Case {
        const char* what;
        std::string target;
        bool append;
        std::string err;  // empty: converted
    } cases[] = {
        {"a name at the limit", dir.file(wm::testing::nameOfLength(nameLimit)), false, ""},
        {"a name a byte longer", dir.file("new/" + wm::testing::nameOfLength(nameLimit + 1)), false,
         overName(dir.file("new/" + wm::testing::nameOfLength(nameLimit + 1)))},
        {"a path at the limit", wm::testing::pathOfLength(dir.file("at"), pathLimit), false, ""},
        {"a path a byte longer", wm::testing::pathOfLength(dir.file("over"), pathLimit + 1), false,
         "the target '" + wm::testing::pathOfLength(dir.file("over"), pathLimit + 1) + "' has a path of " +
             std::to_string(pathLimit + 1) + " bytes, longer than the file system allows (" +
             std::to_string(pathLimit) + " bytes); nothing was written\n"},
        {"an existing dictionary whose name is a byte longer", existing, true, overName(existing)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The target's folder, where its default log would go; it is created first so that only
        // the length can be the reason for a refusal.
        const std::string folder = wm::testing::folderPart(c.target);
        std::filesystem::create_directories(folder);
        std::vector<std::string> args = {"--format", "eijiro", source, c.target};
        if (c.append)
            args.insert(args.begin(), "--append");
        const ToolRun r = runTool(args, dir.path());
        if (c.err.empty()) {
            EXPECT_EQ(r.exit, 0) << r.err;
            EXPECT_EQ(r.lastLine(), "read 2, rejected 1, stored 1");
            EXPECT_EQ(wm::testing::rowsOf(c.target), (std::vector<ConvRowTuple>{{"apple", "", 1, "りんご", ""}}));
            // Closes the connection rowsOf kept before the next case.
            wm::db::CloseAllKeptConnections();
            continue;
        }
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("wordmoor-convert: " + c.err, 0), 0u) << r.err;
        // A refused target leaves no default log beside it. An existing dictionary stays byte for
        // byte, and a new one is not made.
        EXPECT_FALSE(wm::testing::exists(folder + "/ConvErr.log"));
        if (c.append)
            EXPECT_TRUE(wm::testing::readBytes(existing) == bytes);
        else
            EXPECT_FALSE(wm::testing::exists(c.target));
    }
}

TEST(ConvertTool, ALogThatIsNoFileIsRefusedBeforeAnythingIsWrittenAndALinkIsWrittenThrough)
{
    wm::testing::TempDir dir, elsewhere;
    const std::string source = dir.file("e.txt");
    wm::testing::writeBytes(source, crlf({"■apple : りんご", "dog : いぬ"}));
    // Each kind of entry is tried both as a --log file and as the default ConvErr.log beside the
    // target.
    for (const wm::testing::Standing s : wm::testing::kAllStandings) {
        for (const bool named : {false, true}) {  // --log FILE, or ConvErr.log beside the target
            const std::string log = named ? dir.file("rejected.log") : dir.file("ConvErr.log");
            SCOPED_TRACE(std::string(wm::testing::standingName(s)) + " at " + log);
            // The previous round's target is removed, so each run makes a new one without
            // --append.
            std::filesystem::remove(dir.file("e.mdb"));
            // The entry is given an earlier run's line, so a run that writes into it can be told
            // apart from one that leaves it alone.
            wm::testing::putAt(s, log, elsewhere.path(), "an earlier run's line\r\n");
            std::vector<std::string> args = {"--format", "eijiro", source, dir.file("e.mdb")};
            if (named)
                args.insert(args.begin(), {"--log", log});
            const ToolRun r = runToolWithin(args, dir.path(), 10);
            // Whatever the outcome, the thing at the log's name keeps its kind.
            EXPECT_TRUE(wm::testing::stillStanding(s, log, elsewhere.path()));
            if (wm::testing::isNoFile(s)) {
                EXPECT_EQ(r.exit, 2);
                EXPECT_EQ(r.out, "");
                EXPECT_NE(r.err.find("wordmoor-convert: the log '" + log +
                                     "' is not a regular file (a folder, a FIFO or a device); nothing was written\n"),
                          std::string::npos)
                    << r.err;
                EXPECT_FALSE(wm::testing::exists(dir.file("e.mdb")));
            } else {
                // Any other standing, such as a link to a file, takes the log through the link:
                // the file it reaches is expected to hold only this run's rejected line, without
                // the earlier run's line.
                EXPECT_EQ(r.exit, 0) << r.err;
                EXPECT_EQ(r.lastLine(), "read 2, rejected 1, stored 1");
                EXPECT_EQ(wm::testing::readBytes(wm::testing::linkedFile(log, elsewhere.path())),
                          wm::testing::sjis("dog : いぬ\r\n"));
            }
        }
    }
}

// A log that could not be written is refused before anything is made, so the same command
// with a mended log runs without --append.
TEST(ConvertTool, ALogThatCouldNotBeWrittenIsRefusedBeforeTheTargetIsMade)
{
    wm::testing::TempDir dir;
    const std::string source = dir.file("e.txt");
    wm::testing::writeBytes(source, crlf({"■apple : りんご", "dog : いぬ"}));
    // A link into folders that do not exist.
    ASSERT_EQ(::symlink("missing/folder/rejected.log", dir.file("dangling.log").c_str()), 0);
    // A link to itself; opening it fails with the system's "Too many levels of symbolic links".
    ASSERT_EQ(::symlink("loop.log", dir.file("loop.log").c_str()), 0);
    struct Case {
        std::string log;
        const char* why;
    } cases[] = {{dir.file("dangling.log"), "No such file or directory"},
                 {dir.file("loop.log"), "Too many levels of symbolic links"},
                 {dir.file("no/such/folder/rejected.log"), "No such file or directory"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        const ToolRun r = runTool({"--log", c.log, "--format", "eijiro", source, dir.file("e.mdb")}, dir.path());
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("wordmoor-convert: the log '" + c.log + "' cannot be written (" + c.why +
                                  "); nothing was written\n",
                              0),
                  0u)
            << r.err;
        // No case may leave a target behind.
        EXPECT_FALSE(wm::testing::exists(dir.file("e.mdb")));
    }
    // The dangling link is still a link, and the folders it names were not created.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("dangling.log")));
    EXPECT_FALSE(wm::testing::exists(dir.file("missing")));
    // With a log that can be written, the same command without --append converts, since the
    // refused runs left no target.
    const ToolRun again = runTool({"--log", dir.file("rejected.log"), "--format", "eijiro", source, dir.file("e.mdb")},
                                  dir.path());
    EXPECT_EQ(again.exit, 0) << again.err;
    EXPECT_EQ(again.lastLine(), "read 2, rejected 1, stored 1");
}

// A target or a log whose name or path is longer than the file system allows (in UTF-8
// bytes) is refused with its length and the limit before anything is made.
TEST(ConvertTool, ATargetOrLogNameTooLongForTheFileSystemIsRefused)
{
    wm::testing::TempDir dir;
    const std::string source = dir.file("e.txt");
    wm::testing::writeBytes(source, crlf({"■apple : りんご"}));
    const std::string nameMax = std::to_string(::pathconf(dir.path().c_str(), _PC_NAME_MAX));
    // _PC_PATH_MAX counts the terminating null, so the limit the tool reports is one less.
    const std::string pathMax = std::to_string(::pathconf(dir.path().c_str(), _PC_PATH_MAX) - 1);
    std::string hiragana;
    // 90 hiragana of 3 UTF-8 bytes each make 270 bytes; with ".mdb" the file name is 274 bytes, as
    // the first case's message states.
    for (int i = 0; i < 90; ++i)
        hiragana += "あ";
    std::string deep = dir.path();
    // Folders of 200 'd's are added until the path reaches at least 4200 bytes, and then the log's
    // name is added.
    while (deep.size() < 4200)
        deep += "/" + std::string(200, 'd');
    deep += "/rejected.log";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--format", "eijiro", source, dir.file(hiragana + ".mdb")},
         "the target '" + dir.file(hiragana + ".mdb") + "' has a file name '" + hiragana + ".mdb' of 274 bytes, longer than "
         "the file system allows (" + std::to_string(wm::testing::databaseNameLimit(dir.path())) +
             " bytes); nothing was written"},
        {{"--format", "eijiro", source, dir.file(hiragana + "/e.mdb")},
         "the target '" + dir.file(hiragana + "/e.mdb") + "' has a folder name '" + hiragana + "' of 270 bytes, longer "
         "than the file system allows (" + nameMax + " bytes); nothing was written"},
        {{"--log", deep, "--format", "eijiro", source, dir.file("e.mdb")},
         "the log '" + deep + "' has a path of " + std::to_string(deep.size()) + " bytes, longer than the file system "
         "allows (" + pathMax + " bytes); nothing was written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err.substr(0, 40));
        const ToolRun r = runTool(c.args, dir.path());
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("wordmoor-convert: " + c.err + "\n", 0), 0u) << r.err;
    }
    // Only the source and the runner's capture files remain, so no target, log or folder was made.
    EXPECT_EQ(wm::testing::folderEntries(dir.path()), (std::vector<std::string>{"e.txt", "tool-err", "tool-out"}));
}

// A source in which a line end of another kind than the main one may end a line is refused
// with the counts and exit status 2 before anything is made, unless --line-ends says how to
// read it; the reading chosen holds for the count and the run alike. A source of one kind
// needs none.
TEST(ConvertTool, ASourceWhoseLineEndsAreAskedAboutNeedsLineEndsToSayHowItIsRead)
{
    wm::testing::TempDir dir;
    // 60 entries with CR LF, then 40 appended with LF, as echo >> appends them.
    std::string text;
    for (int i = 1; i <= 100; ++i)
        text += "word" + std::to_string(i) + " /// 訳" + std::to_string(i) + (i <= 60 ? "\r\n" : "\n");
    const std::string source = dir.file("s.txt");
    wm::testing::writeBytes(source, wm::testing::sjis(text));
    wm::testing::writeBytes(dir.file("ConvErr.log"), "kept\r\n");

    // Without --line-ends, the run over the mixed file is refused.
    const ToolRun refused = runTool({"--format", "oneline", source, dir.file("t.mdb")}, dir.path());
    EXPECT_EQ(refused.exit, 2);
    EXPECT_EQ(refused.out, "");
    // 39 of the 40 LFs may end a line; the last LF ends the text and is not counted. all gives 100
    // lines. main gives 60 + 1 = 61, with the 40 LF lines joined into one.
    EXPECT_EQ(refused.err,
              "wordmoor-convert: the source '" + source +
                  "' mixes line ends: 60 CR LF (the main class) and 39 lone LF that may end a line (the lines on "
                  "both sides are lines of the format); choose how they are read: --line-ends all (they end a line "
                  "too: 100 lines) or --line-ends main (only the main class ends a line, the others stay in their "
                  "lines: 61 lines); nothing was written\n");
    EXPECT_FALSE(wm::testing::exists(dir.file("t.mdb")));
    // The refusal leaves an existing ConvErr.log as it was.
    EXPECT_EQ(wm::testing::readBytes(dir.file("ConvErr.log")), "kept\r\n");

    // The 40 appended entries, joined in one translation where only CR LF ends a line.
    std::string joined = "訳61";
    for (int i = 62; i <= 100; ++i)
        joined += "\nword" + std::to_string(i) + " /// 訳" + std::to_string(i);
    struct Case {
        const char* lineEnds;
        const char* last;
        std::size_t rows;
        std::string lastTranslation;
    } cases[] = {
        {"all", "read 100, rejected 0, stored 100", 100, "訳100"},
        // The last LF, after the text, ends its line under any reading.
        {"main", "read 61, rejected 0, stored 61", 61, joined},
        {"cr", "read 61, rejected 0, stored 61", 61, joined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineEnds);
        const std::string target = dir.file(std::string(c.lineEnds) + ".mdb");
        const ToolRun r = runTool({"--line-ends", c.lineEnds, "--format", "oneline", source, target}, dir.path());
        EXPECT_EQ(r.exit, 0) << r.err;
        EXPECT_EQ(r.lastLine(), c.last);
        const auto rows = wm::testing::rowsOf(target);
        ASSERT_EQ(rows.size(), c.rows);
        // The last row's translation shows where lines were cut: 訳100 under all, and the whole
        // joined text under main and cr.
        EXPECT_EQ(std::get<3>(rows.back()), c.lastTranslation);
    }
    // A source of one kind reads as it is; an explicit reading holds for it too.
    wm::testing::writeBytes(dir.file("lf.txt"), wm::testing::sjis("a /// 1\nb /// 2\n"));
    ToolRun r = runTool({"--format", "oneline", dir.file("lf.txt"), dir.file("lf.mdb")}, dir.path());
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.lastLine(), "read 2, rejected 0, stored 2");
    // With cr, LF is no line end even in a file of LF lines only, so "a /// 1\nb /// 2\n" is one
    // line: read 1. Its final LF ends the text and makes no line.
    r = runTool({"--line-ends", "cr", "--format", "oneline", dir.file("lf.txt"), dir.file("lf-cr.mdb")}, dir.path());
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.lastLine(), "read 1, rejected 0, stored 1");
    // lf is not a reading the tool knows; it is refused with the choices, and no target is made.
    r = runTool({"--line-ends", "lf", "--format", "oneline", source, dir.file("x.mdb")}, dir.path());
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.err.rfind("wordmoor-convert: unknown --line-ends 'lf' (all, main or cr)\n", 0), 0u) << r.err;
    EXPECT_FALSE(wm::testing::exists(dir.file("x.mdb")));
}
