// Every settings and list file of the application folder is read only up to its limit: a
// file of exactly the limit is read, one byte more is refused by every reader, and the box
// that says so names the file once per run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/settings/display_styles.h"
#include "engine/settings/favorites.h"
#include "engine/settings/lexicon_list.h"
#include "engine/settings/list_settings.h"
#include "engine/settings/settings_file_size.h"
#include "engine/settings/speech_settings.h"
#include "engine/settings/wildcard_history.h"
#include "engine/settings/word_book.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::AppFolder;
using wm::testing::readBytes;
using wm::testing::writeBytes;

namespace {

// Runs a reader that throws for a file too large; true when it did, for this file and limit.
bool throwsTooLarge(const std::function<void()>& read, const std::string& path, std::uint64_t limit)
{
    // Any other exception escapes and fails the test. A false return means the reader finished
    // without a size refusal.
    try {
        read();
    } catch (const SettingsFileTooLarge& e) {
        // The exception carries the full path rather than the bare name, and the limit it was
        // checked against.
        EXPECT_EQ(e.path(), path);
        EXPECT_EQ(e.limit(), limit);
        return true;
    }
    return false;
}

}  // namespace

// The notice state is shared across the run, so it is cleared at the start and at the end to keep
// other tests from seeing it.
TEST(SettingsFileSize, TheBoxNamesTheFileAndItsLimitOncePerRun)
{
    ForgetReportedSettingsFiles();
    const SettingsFileTooLarge e("/app/sscDefi.dat", kSettingsFileLimit);
    const auto first = TooLargeFileNotice(e);
    ASSERT_TRUE(first);
    // The limit is printed with thousands commas, and CRLF lines separate the path from the
    // message.
    EXPECT_EQ(first->text, "/app/sscDefi.dat\r\n\r\n上記のファイルは 65,536 バイトを超えるため読み込めません。\r\n"
                           "ファイルの内容は使用せず、既定の設定で続行します。");
    EXPECT_EQ(first->title, "ファイルサイズ超過");
    EXPECT_EQ(first->style, notice::Exclamation | notice::OKOnly);
    EXPECT_EQ(first->beep, notice::ExclamationBeep);
    EXPECT_FALSE(TooLargeFileNotice(e));
    // Reports are remembered by path alone, so another limit for the same path stays silent.
    EXPECT_FALSE(TooLargeFileNotice(SettingsFileTooLarge("/app/sscDefi.dat", 1)));
    // Another file is reported on its own.
    EXPECT_TRUE(TooLargeFileNotice(SettingsFileTooLarge("/app/lexicons.dat", kLexiconFileLimit)));
    ForgetReportedSettingsFiles();
    EXPECT_TRUE(TooLargeFileNotice(e));
    ForgetReportedSettingsFiles();
}

// Not-a-file reports have their own per-path memory, separate from size reports.
// NotRegularFileNotice and SettingsFileNotRegular::notice() share that memory.
TEST(SettingsFileSize, APathThatHoldsNoFileIsReportedOncePerRunApartFromASizeReport)
{
    ForgetReportedSettingsFiles();
    const auto first = NotRegularFileNotice("/app/WordBook.dat");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "/app/WordBook.dat\r\n\r\n上記のパスは通常のファイルではないため読み書きしません。\r\n"
                           "(フォルダ、名前付きパイプ、デバイスなどは使用できません。)\r\n"
                           "このパスは使用せず、既定の設定で続行します。");
    EXPECT_EQ(first->title, "ファイル種別不正");
    EXPECT_EQ(first->style, notice::Exclamation | notice::OKOnly);
    EXPECT_EQ(first->beep, notice::ExclamationBeep);
    EXPECT_FALSE(NotRegularFileNotice("/app/WordBook.dat"));
    // Already reported through NotRegularFileNotice, so the exception's notice is empty too.
    EXPECT_FALSE(SettingsFileNotRegular("/app/WordBook.dat").notice());
    // Another path, and the same path found too large, are reported on their own.
    EXPECT_TRUE(SettingsFileNotRegular("/app/favorite.dat").notice());
    // The same path found too large is a size report and still gets its own notice.
    EXPECT_TRUE(TooLargeFileNotice(SettingsFileTooLarge("/app/WordBook.dat", kWordBookFileLimit)));
    EXPECT_EQ(SettingsFileNotRegular("/app/x.dat").description(), "'/app/x.dat': 通常のファイルではありません");
    // The error number is kErrFileAccess and the description quotes the path.
    EXPECT_EQ(SettingsFileNotRegular("/app/x.dat").number(), kErrFileAccess);
    ForgetReportedSettingsFiles();
    EXPECT_TRUE(NotRegularFileNotice("/app/WordBook.dat"));
    ForgetReportedSettingsFiles();
}

// Each reader gets a file of exactly its limit, which must be read, and one byte more, which must
// be refused. Readers refuse in one of three ways: by throwing SettingsFileTooLarge, by a load
// result with tooLargeLimit set and a size notice, or by a history read marked tooLarge with no
// lines.
TEST(SettingsFileSize, EveryReaderReadsUpToItsLimitAndRefusesOneByteMore)
{
    AppFolder app;
    struct Reader {
        const char* file;
        std::uint64_t limit;
        // Gets the full path and returns true only when the reader refused for size.
        std::function<bool(const std::string& path)> refuses;  // reads the file: true when it was too large
    } readers[] = {
        {"lexicons.dat", 32767ull * 309 + 154,
         [](const std::string& p) { return throwsTooLarge([] { ReadLexiconRecords("lexicons.dat"); }, p, kLexiconFileLimit); }},
        {"FontDefi.dat", 65536,
         [](const std::string& p) { return throwsTooLarge([] { LoadFontDefiFile("FontDefi.dat"); }, p, kSettingsFileLimit); }},
        {"sscDefi.dat", 65536,
         [](const std::string& p) { return throwsTooLarge([] { ReadHTMLHeaderLines(); }, p, kSettingsFileLimit); }},
        {"ListDefi.dat", 65536,
         [](const std::string& p) { return throwsTooLarge([] { ReadListDefiFile(); }, p, kSettingsFileLimit); }},
        {"AgentDefi.dat", 65536,
         [](const std::string& p) { return throwsTooLarge([&] { ReadAgentDefiFile(p); }, p, kSettingsFileLimit); }},
        {"WordBook.dat", 1 << 20,
         [](const std::string&) {
             // The read-failure box must be present exactly when tooLargeLimit is nonzero.
             const WordBookFile f = LoadWordBookFile("WordBook.dat", 1000);
             const auto box = f.readFailure();
             EXPECT_EQ(box.has_value(), f.contents.tooLargeLimit != 0);
             return f.contents.tooLargeLimit == kWordBookFileLimit && box && box->title == "ファイルサイズ超過";
         }},
        {"favorite.dat", 4 << 20,
         [](const std::string&) {
             const FavoriteFile f = LoadFavoriteFile("favorite.dat");
             const auto box = f.readFailure();
             // As for the word book, the box appears exactly when a size limit was hit.
             EXPECT_EQ(box.has_value(), f.contents.tooLargeLimit != 0);
             return f.contents.tooLargeLimit == kFavoriteFileLimit && box && box->title == "ファイルサイズ超過";
         }},
        {"Wildhist.dat", 1 << 20,
         [](const std::string&) {
             const WildcardHistoryRead r = ReadWildcardHistory();
             // The failure is present exactly when tooLarge is set.
             EXPECT_EQ(r.failure.has_value(), r.tooLarge);
             return r.tooLarge && r.lines.empty();
         }},
    };
    for (const auto& r : readers) {
        const std::string path = app.file(r.file);
        for (const std::uint64_t size : {r.limit, r.limit + 1}) {
            // Cleared before each read so a once-per-run notice cannot hide a refusal.
            ForgetReportedSettingsFiles();
            // The content is all spaces, since only the size decides here.
            const std::string bytes(size, ' ');
            writeBytes(path, bytes);
            EXPECT_EQ(r.refuses(path), size > r.limit) << r.file << " " << size;
            // Read or refused, the file is as it was.
            EXPECT_EQ(readBytes(path).size(), size) << r.file;
        }
    }
    ForgetReportedSettingsFiles();
}

// A refused style file leaves the style table at the defaults even after it was emptied, and a
// refused page-head file leaves the default head lines. Neither file is changed by being refused.
TEST(SettingsFileSize, APageHeadOrStyleFileTooLargeGivesTheDefaults)
{
    AppFolder app;
    SetDefaultFontStyles();
    const auto defaults = StyleTable;
    std::vector<std::string> defaultHead = HTMLHeaderFromStyles(defaults);
    // The expected head is the lines built from the default styles followed by one empty line.
    defaultHead.emplace_back();

    // Whole records of a red style, more of them than the limit allows.
    StyleRow red = defaults[0];
    red.colour = 0x0000FF;
    std::string styles;
    // Whole records are appended until the size passes the limit, so the file is strictly too
    // large.
    while (styles.size() <= kSettingsFileLimit)
        styles += encodeFontDefiRec(red);
    writeBytes(app.file("FontDefi.dat"), styles);
    // Emptied first, so only the loader could have put the defaults back.
    StyleTable = {};
    EXPECT_THROW(LoadFontDefiFile("FontDefi.dat"), SettingsFileTooLarge);
    EXPECT_EQ(StyleTable, defaults);

    std::string head;
    while (head.size() <= kSettingsFileLimit)
        head += "<p>a line of a head edited by hand</p>\r\n";
    writeBytes(app.file("sscDefi.dat"), head);
    // Cleared first, so the defaults found afterwards come from the refused read.
    HTMLHeaderLines.clear();
    EXPECT_THROW(ReadHTMLHeaderLines(), SettingsFileTooLarge);
    EXPECT_EQ(HTMLHeaderLines, defaultHead);
    EXPECT_EQ(readBytes(app.file("sscDefi.dat")), head);
    EXPECT_EQ(readBytes(app.file("FontDefi.dat")), styles);
    ForgetReportedSettingsFiles();
}
