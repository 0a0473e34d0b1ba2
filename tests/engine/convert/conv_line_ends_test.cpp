// Sources whose line ends are mixed: the count decides between the LF rule and the CR rule by
// the kinds of line end the file holds, and the run reads the file by the rule it counted with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/convert/conv_run.h"
#include "tests/engine/convert/conv_fixture.h"

using namespace wm;
using wm::testing::ConvRowTuple;

namespace {

constexpr ConvFormat kFormats[] = {ConvFormat::Eijiro, ConvFormat::OneLineText, ConvFormat::PDICText, ConvFormat::CSV,
                                   ConvFormat::MSGlossary};

// The two files of every format: 100 lines, and a stray line end of the other kind.
struct MixedFile {
    const char* what;
    const char* (*endOf)(int line);
    std::string specialTranslation;  // the translation of entry 37 (PDIC: of pair 37)
};
const MixedFile kMixedFiles[] = {
    // LF lines, and one CR before a single LF (line 50): the CR is part of that line end.
    {"LF lines, one CR LF", [](int i) { return i == 50 ? "\r\n" : "\n"; }, "訳37"},
    // CR LF lines, and one lone LF inside entry 37's translation: it stays in its line.
    {"CR LF lines, one lone LF", [](int) { return "\r\n"; }, "訳\nつづき"},
};

}  // namespace

TEST(ConvLineEnds, AStrayLineEndOfTheOtherKindLosesNoEntryInAnyFormat)
{
    for (const MixedFile& file : kMixedFiles) {
        for (const ConvFormat format : kFormats) {
            SCOPED_TRACE(std::string(file.what) + ", " + ConvFormatName(format));
            const wm::testing::FormatSample sample = wm::testing::formatSample(format, 100, 37, file.specialTranslation);
            wm::testing::FormatRun r(format, wm::testing::joinedLines(sample.lines, file.endOf), "source.csv");
            r.run();
            EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
            EXPECT_FALSE(r.summary.failed);
            EXPECT_EQ(r.summary.linesRead, sample.read);
            EXPECT_EQ(r.summary.rejected, 0);
            EXPECT_EQ(r.rows(), sample.rows);
            EXPECT_EQ(r.host.steps().back(), "window-closed");
            if (format != ConvFormat::PDICText) {
                EXPECT_EQ(r.host.notices.back().text, ConversionFinishedMessage(sample.read, 0, false, r.log).text);
                EXPECT_EQ(r.logBytes(), "");
            }
        }
    }
}

TEST(ConvLineEnds, TheRuleTheCountChoseIsTheRuleTheRunReadsBy)
{
    // "+word=description" is a good line, anything else is rejected (and logged).
    ConvFormatRules rules;
    rules.format = ConvFormat::Eijiro;
    rules.parseLine = [](std::string_view line, ConvEntry& out) {
        const std::size_t eq = line.find('=');
        if (line.empty() || line[0] != '+' || eq == std::string_view::npos)
            return false;
        out.headword = line.substr(1, eq - 1);
        out.description = line.substr(eq + 1);
        return true;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<ConvRowTuple> rows;
        std::string log;
    } cases[] = {
        {"more lone LFs: a lone CR stays in its line", "+a=1\r2\n+b=2\r\n+c=3\n+d=4\n",
         {{"a", "", 1, "1\r2", ""}, {"b", "", 1, "2", ""}, {"c", "", 1, "3", ""}, {"d", "", 1, "4", ""}}, ""},
        {"a tie: a lone LF stays in its line", "+a=1\n+b=2\r", {{"a", "", 1, "1\n+b=2", ""}}, ""},
        {"more CRs", "+a=1\r\n+b=\n2\r\nbad\n\r", {{"a", "", 1, "1", ""}, {"b", "", 1, "\n2", ""}}, "bad\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wm::testing::TempDir dir;
        wm::testing::writeBytes(dir.file("src.txt"), c.bytes);
        db::CreateDictionaryDatabase(dir.file("dic.mdb"));
        wm::testing::ConvTestHost host;
        host.files = {-1, dir.file("src.txt"), dir.file("dic.mdb"), true};
        ConversionOptions options;
        options.logPath = dir.file("ConvErr.log");
        const ConvSummary s = RunConversion(rules, host, options);
        EXPECT_EQ(s.outcome, ConvOutcome::Finished);
        EXPECT_FALSE(s.failed);
        EXPECT_EQ(s.linesRead, static_cast<std::int64_t>(c.rows.size() + (c.log.empty() ? 0 : 1)));
        EXPECT_EQ(wm::testing::rowsOf(dir.file("dic.mdb")), c.rows);
        EXPECT_EQ(wm::testing::readBytes(dir.file("ConvErr.log")), c.log);
        EXPECT_EQ(host.titles(), std::vector<std::string>{"変換処理終了"});
    }
}
