#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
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

namespace {

// The list of dictionaries the install writes: the sample by its full path, current.
std::string sampleList(const std::string& databasePath)
{
    wm::LexiconRec rec;
    rec.Name = wm::sample::kSampleDictionaryName;
    rec.Path = databasePath;
    rec.Selected = -1;
    return wm::encodeLexiconRec(rec);
}

}  // namespace

// The first run in a folder where no dictionary is registered installs the sample and
// registers it: a fresh folder, and a folder where the program was started directly before
// (it leaves an empty list). Once the sample is installed, nothing brings it back.
TEST(SampleInstall, InstallsAndRegistersTheSampleOnlyWhereNoDictionaryIsRegisteredAndItIsNotThereYet)
{
    struct Case {
        const char* what;
        std::optional<std::string> listBefore;  // nullopt: no lexicons.dat
    } firstRuns[] = {
        {"a fresh folder", std::nullopt},
        {"the program started there directly before", std::string()},
        {"a list with less than half a record", std::string(154, ' ')},
    };
    for (const Case& c : firstRuns) {
        SCOPED_TRACE(c.what);
        wm::testing::AppFolder app;
        if (c.listBefore)
            wm::testing::writeBytes(app.file("lexicons.dat"), *c.listBefore);
        const wm::sample::InstallResult r = wm::sample::installSample(app.path(), WORDMOOR_SAMPLE_FILE);
        EXPECT_TRUE(r.built);
        EXPECT_EQ(r.leftAlone, "");
        EXPECT_EQ(r.databasePath, app.path() + "/dictionaries/sample.mdb");
        EXPECT_EQ(r.entries, entryLines(wm::testing::readBytes(WORDMOOR_SAMPLE_FILE)));
        EXPECT_EQ(rowCount(r.databasePath), static_cast<std::int64_t>(r.entries));
        EXPECT_EQ(wm::testing::readBytes(app.file("lexicons.dat")), sampleList(r.databasePath));

        // Installed: the next runs change nothing, also after the user removed every
        // dictionary (the program then leaves an empty list) or the list itself.
        const std::string database = wm::testing::readBytes(r.databasePath);
        for (const std::optional<std::string>& list : {std::optional<std::string>(sampleList(r.databasePath)),
                                                       std::optional<std::string>(""), std::optional<std::string>()}) {
            if (list)
                wm::testing::writeBytes(app.file("lexicons.dat"), *list);
            else
                std::filesystem::remove(app.file("lexicons.dat"));
            const wm::sample::InstallResult again = wm::sample::installSample(app.path(), WORDMOOR_SAMPLE_FILE);
            EXPECT_FALSE(again.built);
            EXPECT_EQ(again.leftAlone, "'" + r.databasePath + "' is there already; it is left as it is");
            EXPECT_EQ(wm::testing::readBytes(r.databasePath), database);
            EXPECT_EQ(wm::testing::exists(app.file("lexicons.dat")), list.has_value());
            EXPECT_EQ(wm::testing::readBytes(app.file("lexicons.dat")), list.value_or(""));
        }
    }
}

TEST(SampleInstall, AFolderWithADictionaryRegisteredOrAListThatIsNoFileIsLeftAlone)
{
    wm::testing::AppFolder app;
    // A dictionary of the user's own, registered before the first run of the run command.
    wm::LexiconRec own;
    own.Name = "mine";
    own.Path = app.file("mine.mdb");
    const std::string list = wm::encodeLexiconRec(own) + "xx";
    wm::testing::writeBytes(app.file("lexicons.dat"), list);
    wm::sample::InstallResult r = wm::sample::installSample(app.path(), WORDMOOR_SAMPLE_FILE);
    EXPECT_FALSE(r.built);
    EXPECT_EQ(r.leftAlone, "dictionaries are registered in '" + app.file("lexicons.dat") +
                               "'; the sample dictionary is not installed");
    EXPECT_EQ(wm::testing::readBytes(app.file("lexicons.dat")), list);
    EXPECT_FALSE(wm::testing::exists(app.file("dictionaries")));

    // A folder in the list's place is the program's to report.
    std::filesystem::remove(app.file("lexicons.dat"));
    wm::testing::blockWithFolder(app.file("lexicons.dat"));
    r = wm::sample::installSample(app.path(), WORDMOOR_SAMPLE_FILE);
    EXPECT_FALSE(r.built);
    EXPECT_EQ(r.leftAlone, "'" + app.file("lexicons.dat") + "' is no regular file; the sample dictionary is not installed");
    EXPECT_FALSE(wm::testing::exists(app.file("dictionaries")));
}

TEST(SampleInstall, RegistersTheSampleByItsFullPath)
{
    wm::testing::AppFolder app;
    // Given as a relative folder, registered by its full path: the program runs elsewhere.
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(app.path());
    const wm::sample::InstallResult r = wm::sample::installSample(".", WORDMOOR_SAMPLE_FILE);
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(r.built);
    EXPECT_EQ(r.databasePath, app.path() + "/dictionaries/sample.mdb");
    EXPECT_EQ(wm::testing::readBytes(app.file("lexicons.dat")), sampleList(r.databasePath));
}

TEST(SampleInstall, ASampleThatCannotBeRegisteredIsNotLeftBehind)
{
    wm::testing::AppFolder app;
    // The list is a link to an empty file in a folder where nothing can be made, even by root
    // (/proc): it registers nothing, and the list cannot be written.
    std::filesystem::create_symlink("/proc/version", app.file("lexicons.dat"));
    ASSERT_EQ(std::filesystem::file_size(app.file("lexicons.dat")), 0u);
    EXPECT_THROW(wm::sample::installSample(app.path(), WORDMOOR_SAMPLE_FILE), std::runtime_error);
    // Installed half, the sample would count as installed for good: the next run tries again.
    EXPECT_FALSE(wm::testing::exists(app.file("dictionaries/sample.mdb")));
}
