#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/settings/lexicon_list.h"
#include "platform/db/db.h"
#include "platform/text/cp932.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_dictionary.h"

using wm::sample::SampleEntry;
using wm::sample::SampleFormatError;

namespace {

// The entry lines of a sample text, counted without the parser: every line that is not
// blank and does not start with "#".
std::size_t entryLines(const std::string& text)
{
    std::size_t n = 0, start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && line != "\r" && line[0] != '#')
            ++n;
        start = end + 1;
    }
    return n;
}

std::vector<SampleEntry> rowsOf(wm::db::Connection& conn, const std::string& sql)
{
    std::vector<SampleEntry> out;
    for (auto rs = conn.execute(sql); !rs->eof(); rs->moveNext())
        out.push_back({rs->text("Word"), rs->text("Pronunciation"), static_cast<int>(rs->integer("WordPhrase")),
                       rs->text("Description"), rs->text("Example")});
    return out;
}

std::int64_t rowCount(const std::string& path)
{
    wm::db::Connection conn(path);
    std::int64_t n = 0;
    for (auto rs = conn.openTable(); !rs->eof(); rs->moveNext())
        ++n;
    return n;
}

}  // namespace

TEST(SampleParse, ReadsEntriesSkippingCommentsAndBlankLines)
{
    const std::string text =
        "\xEF\xBB\xBF# a comment\n"
        "\n"
        "give up\t\t2\tあきらめる\tHe gave up.◆彼はあきらめた。\r\n"
        "apple\tAP-uhl\t1\tリンゴ\t\n"
        "#\tnot an entry\t1\tx\t\n"
        "\r\n"
        "China\tCHAI-nuh\t1\t中国";
    const std::vector<SampleEntry> expected = {
        {"give up", "", 2, "あきらめる", "He gave up.◆彼はあきらめた。"},
        {"apple", "AP-uhl", 1, "リンゴ", ""},
        {"China", "CHAI-nuh", 1, "中国", ""},
    };
    EXPECT_EQ(wm::sample::parseSampleDictionary(text), expected);
    EXPECT_TRUE(wm::sample::parseSampleDictionary("").empty());
}

TEST(SampleParse, RefusesLinesThatAreNotEntries)
{
    struct Case {
        std::string text;
        std::size_t line;
        std::string reason;
    } cases[] = {
        {"a\tb\t1\n", 1,
         "expected 5 tab-separated fields (headword, pronunciation, 1 or 2, translation, example), found 3"},
        {"# ok\na\tb\t1\tx\ty\tz\n", 2,
         "expected 5 tab-separated fields (headword, pronunciation, 1 or 2, translation, example), found 6"},
        {"a\t\t3\tx\t\n", 1, "the third field must be 1 (word) or 2 (phrase), not \"3\""},
        {"a\t\t\tx\t\n", 1, "the third field must be 1 (word) or 2 (phrase), not \"\""},
        {"ok\t\t1\tx\t\n\t\t1\tx\t\n", 2, "the headword is empty"},
        {"a\t\t1\t\t\n", 1, "the translation is empty"},
        {"a\xFF\t\t1\tx\t\n", 1, "the line is not UTF-8"},
        {std::string(256, 'w') + "\t\t1\tx\t\n", 1, "the headword is longer than 255 characters"},
        {"a\t" + std::string(65, 'p') + "\t1\tx\t\n", 1, "the pronunciation is longer than 64 characters"},
    };
    for (const Case& c : cases) {
        try {
            wm::sample::parseSampleDictionary(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const SampleFormatError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text;
            EXPECT_EQ(e.reason(), c.reason) << c.text;
            EXPECT_EQ(std::string(e.what()), "line " + std::to_string(c.line) + ": " + c.reason);
        }
    }
}

TEST(SampleFile, IsASmallDictionaryOfWordsPhrasesAndExamples)
{
    const std::string text = wm::testing::readBytes(WORDMOOR_SAMPLE_FILE);
    const std::vector<SampleEntry> entries = wm::sample::parseSampleDictionary(text);
    ASSERT_EQ(entries.size(), entryLines(text));
    EXPECT_GE(entries.size(), 300u);
    EXPECT_LE(entries.size(), 400u);

    std::size_t phrases = 0, examples = 0;
    for (const SampleEntry& e : entries) {
        phrases += e.wordPhrase == 2;
        if (!e.example.empty()) {
            ++examples;
            const std::size_t mark = e.example.find("◆");
            EXPECT_TRUE(mark != std::string::npos && mark > 0 && mark + 3 < e.example.size() &&
                        e.example.find("◆", mark + 1) == std::string::npos)
                << e.word << ": " << e.example;
        }
        // Every text can be written to a Shift-JIS file or record.
        for (const std::string* f : {&e.word, &e.pronunciation, &e.description, &e.example})
            EXPECT_TRUE(wm::text::isCp932Encodable(*f)) << e.word << ": " << *f;
        EXPECT_EQ(e.word.find(' ') != std::string::npos, e.wordPhrase == 2) << e.word;
    }
    // About a third are phrases and about a third have an example.
    EXPECT_GE(phrases * 4, entries.size());
    EXPECT_LE(phrases * 5, entries.size() * 2);
    EXPECT_GE(examples * 4, entries.size());
    EXPECT_LE(examples * 5, entries.size() * 2);
}

TEST(SampleDatabase, HoldsEveryEntryOfTheFileExactly)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("sample.mdb");
    const std::string text = wm::testing::readBytes(WORDMOOR_SAMPLE_FILE);
    wm::sample::buildSampleDatabase(wm::sample::readSampleDictionary(WORDMOOR_SAMPLE_FILE), path);

    EXPECT_EQ(rowCount(path), static_cast<std::int64_t>(entryLines(text)));

    wm::db::Connection conn(path);
    struct Case {
        const char* word;
        std::vector<SampleEntry> rows;  // in dictionary order (headword, then the order in the file)
    } cases[] = {
        {"give up",
         {{"give up", "", 2, "あきらめる、断念する、（習慣を）やめる",
           "He gave up smoking last year.◆彼は去年たばこをやめた。"}}},
        {"look forward to",
         {{"look forward to", "", 2, "～を楽しみに待つ",
           "I'm looking forward to seeing you.◆お会いできるのを楽しみにしています。"}}},
        {"stand for",
         {{"stand for", "", 2, "～を表す、～の略である",
           "\"UN\" stands for the United Nations.◆「UN」は国際連合を表す。"}}},
        // Two senses under one headword.
        {"bank",
         {{"bank", "BANGK", 1, "銀行", "I have to go to the bank before noon.◆昼までに銀行へ行かなければならない。"},
          {"bank", "BANGK", 1, "土手、岸", "We sat on the bank of the river.◆私たちは川の土手に座った。"}}},
        // Letter case is ignored by "=", so both spellings come back.
        {"CHINA",
         {{"China", "CHAI-nuh", 1, "中国", "He has been to China twice.◆彼は中国に2回行ったことがある。"},
          {"china", "CHAI-nuh", 1, "磁器、瀬戸物", ""}}},
        {"apple", {{"apple", "AP-uhl", 1, "リンゴ", "She ate an apple for breakfast.◆彼女は朝食にリンゴを一つ食べた。"}}},
    };
    for (const Case& c : cases) {
        const std::string sql =
            std::string("SELECT * FROM Dictionary WHERE Word = '") + c.word + "' ORDER BY Word";
        EXPECT_EQ(rowsOf(conn, sql), c.rows) << c.word;
    }
    // The incremental lookup has neighbours: the phrases that start with "look".
    const std::vector<SampleEntry> looks = rowsOf(conn, "SELECT TOP 4 * FROM Dictionary WHERE Word Like 'look%' ORDER BY Word");
    ASSERT_EQ(looks.size(), 4u);
    EXPECT_EQ(looks[0].word, "look");
    EXPECT_EQ(looks[1].word, "look after");
    EXPECT_EQ(looks[2].word, "look at");
    EXPECT_EQ(looks[3].word, "look for");
}

TEST(SampleDatabase, NeverOverwritesAnExistingFile)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("sample.mdb");
    wm::testing::writeBytes(path, "not a dictionary");
    try {
        wm::sample::buildSampleDatabase({{"apple", "", 1, "リンゴ", ""}}, path);
        ADD_FAILURE() << "built over an existing file";
    } catch (const wm::db::Error& e) {
        EXPECT_EQ(e.number(), wm::db::kErrFileExists);
    }
    EXPECT_EQ(wm::testing::readBytes(path), "not a dictionary");
}

TEST(SampleDatabase, AFailedBuildLeavesNoFile)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("sample.mdb");
    // A pronunciation longer than its column makes the database refuse the second row.
    const std::vector<SampleEntry> entries = {{"apple", "", 1, "リンゴ", ""},
                                              {"pear", std::string(65, 'p'), 1, "ナシ", ""}};
    try {
        wm::sample::buildSampleDatabase(entries, path);
        ADD_FAILURE() << "built a row the table cannot hold";
    } catch (const wm::db::Error& e) {
        EXPECT_EQ(e.number(), wm::db::kErrFieldTooLong);
    }
    EXPECT_FALSE(wm::testing::exists(path));
    EXPECT_FALSE(wm::testing::exists(path + "-journal"));
}

TEST(SampleInstall, BuildsTheDatabaseInTheAppFolderOnce)
{
    wm::testing::AppFolder app;
    const wm::sample::InstallResult first = wm::sample::installSample(app.path(), WORDMOOR_SAMPLE_FILE);
    EXPECT_EQ(first.databasePath, app.path() + "/dictionaries/sample.mdb");
    EXPECT_TRUE(first.built);
    EXPECT_EQ(first.entries, entryLines(wm::testing::readBytes(WORDMOOR_SAMPLE_FILE)));
    EXPECT_EQ(rowCount(first.databasePath), static_cast<std::int64_t>(first.entries));

    const std::string bytes = wm::testing::readBytes(first.databasePath);
    const wm::sample::InstallResult second = wm::sample::installSample(app.path(), WORDMOOR_SAMPLE_FILE);
    EXPECT_EQ(second.databasePath, first.databasePath);
    EXPECT_FALSE(second.built);
    EXPECT_EQ(wm::testing::readBytes(first.databasePath), bytes);
}

TEST(SampleInstall, RegistersTheSampleByItsFullPathOnlyInAFolderWithoutAList)
{
    wm::testing::AppFolder app;
    // Given as a relative folder, registered by its full path: the program runs elsewhere.
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(app.path());
    const wm::sample::InstallResult r = wm::sample::installSample(".", WORDMOOR_SAMPLE_FILE);
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(r.registered);
    EXPECT_EQ(r.databasePath, app.path() + "/dictionaries/sample.mdb");
    wm::LexiconRec expected;
    expected.Name = wm::sample::kSampleDictionaryName;
    expected.Path = r.databasePath;
    expected.Selected = -1;
    EXPECT_EQ(wm::testing::readBytes(app.file("lexicons.dat")), wm::encodeLexiconRec(expected));
    // A folder that has a list keeps it as it is.
    wm::testing::writeBytes(app.file("lexicons.dat"), "");
    std::filesystem::remove_all(app.file("dictionaries"));
    EXPECT_FALSE(wm::sample::installSample(app.path(), WORDMOOR_SAMPLE_FILE).registered);
    EXPECT_EQ(wm::testing::readBytes(app.file("lexicons.dat")), "");
}
