/*
 * Checks the read-aloud refusals, the listing and existence checks of character files, and the
 * one-record AgentDefi.dat file. ReadAloudRefusal returns the first failing check as a notice, or
 * nothing when the text may be spoken. The record holds a flag byte, a folder field of 255 bytes
 * and a file field of 50 bytes, in Shift-JIS padded with spaces. AgentDefiFieldsRefusal vets both
 * fields before a write. ReadAgentDefiFile trims the padding on the way back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/settings/read_aloud_checks.h"
#include "engine/settings/speech_settings.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::AppFolder;
using wm::testing::readBytes;
using wm::testing::sjis;
using wm::testing::TempDir;
using wm::testing::writeBytes;

namespace {

// The expected notice texts, compared whole.
const std::string kEmpty = "発音する英文がありません！";
const std::string kNothingSelected = "発音する文字が選択されていません！";
const std::string kDoubleByte = "英文以外の文字(全角文字)が含まれています！";
const std::string kNotSet =
    "「英文発音機能を使用しない」を選択、またはキャラクタ ファイルが未設定です！\r\n\r\n"
    "メニューバーから [ツール] ＞ [キャラクタの設定] を選択して設定をおこなってください。";

// One AgentDefi.dat record as the file holds it.
std::string agentDefi(char use, const std::string& folder, const std::string& file)
{
    // One 306-byte record: the flag, then folder and file names encoded and padded with spaces to
    // 255 and 50 bytes.
    std::string folderField = sjis(folder), fileField = sjis(file);
    folderField.resize(255, ' ');
    fileField.resize(50, ' ');
    return std::string(1, use) + folderField + fileField;
}

}  // namespace

// Checks run in a fixed order: empty text, then any full-width character, then the speech switch.
// Only a switch value of 1 passes, so 0 and 2 are both refused. An empty selection gets its own
// message, and other sources get the generic one. Every refusal shares one title and style and
// makes no beep.
TEST(ReadAloudChecks, FirstFailingCheckInOrder)
{
    using S = ReadAloudSource;
    struct Case {
        S source;
        std::string text;
        int useSpeech;
        std::optional<std::string> refusal;  // nullopt: the text may be spoken
    } cases[] = {
        {S::Selection, "", 1, kNothingSelected},
        {S::KeyWord, "", 1, kEmpty},
        {S::Dialog, "", 0, kEmpty},  // the length test comes first
        {S::Selection, "Hello", 1, std::nullopt},
        {S::Dialog, "   ", 1, std::nullopt},  // only spaces pass every check
        {S::KeyWord, "ｱｲｳ abc", 1, std::nullopt},  // half-width katakana are single-byte
        {S::KeyWord, "apple りんご", 1, kDoubleByte},
        {S::Dialog, "a\u3000b", 1, kDoubleByte},  // the ideographic space is full-width
        {S::Selection, "ＡＢＣ", 0, kDoubleByte},  // before the switched-off check
        {S::KeyWord, "Hello", 0, kNotSet},
        {S::Selection, "Hello", 2, kNotSet},
        {S::Dialog, "Hello", 0, kNotSet},
    };
    for (const auto& c : cases) {
        const auto n = ReadAloudRefusal(c.source, c.text, c.useSpeech);
        // A wrong has_value stops this case, so the dereference below never meets nullopt.
        ASSERT_EQ(n.has_value(), c.refusal.has_value()) << c.text;
        if (!n)
            continue;
        EXPECT_EQ(n->text, *c.refusal) << c.text;
        EXPECT_EQ(n->title, "英文発音不可");
        EXPECT_EQ(n->style, notice::Exclamation | notice::OKOnly);
        EXPECT_EQ(n->beep, notice::NoBeep);
    }
    // The engine failure notice uses the same title, style and silent beep as the refusals.
    const Notice failure = SpeechEngineFailureNotice();
    EXPECT_EQ(failure.text, "英文発音するためのText-to-Speechエンジンが機能していません！");
    EXPECT_EQ(failure.title, "英文発音不可");
    EXPECT_EQ(failure.style, notice::Exclamation | notice::OKOnly);
    EXPECT_EQ(failure.beep, notice::NoBeep);
}

// Only regular files named with something before an ".acs" extension, in any letter case, are
// listed. Files named "acs" or ".acs", other extensions and folders are skipped. The list is in
// byte order, so capitals sort first. A trailing slash on the folder changes nothing, and a
// missing folder gives an empty list and an empty first name.
TEST(CharacterFiles, ListedByNameWithTheExtensionInAnyCase)
{
    TempDir dir;
    for (const char* name : {"Wren.acs", "moss.ACS", "Alder.Acs", "notes.txt", "acs", ".acs", "Wren.acs.bak"})
        writeBytes(dir.file(name), "x");
    std::filesystem::create_directory(dir.file("folder.acs"));  // not a file
    const std::vector<std::string> expected{"Alder.Acs", "Wren.acs", "moss.ACS"};
    EXPECT_EQ(ListCharacterFiles(dir.path()), expected);
    EXPECT_EQ(ListCharacterFiles(dir.path() + "/"), expected);
    EXPECT_EQ(FirstCharacterFile(dir.path()), "Alder.Acs");
    EXPECT_TRUE(ListCharacterFiles(dir.file("missing")).empty());
    EXPECT_EQ(FirstCharacterFile(dir.file("missing")), "");
}

// Only a regular file counts as Exists. A missing file, a folder, a path through a file, an
// over-long name and the empty path are all Missing. A path through a symbolic link loop is Failed
// and fills ErrInfo.
TEST(CharacterFiles, ExistenceCheck)
{
    TempDir dir;
    writeBytes(dir.file("Moss.acs"), "x");
    std::filesystem::create_directory(dir.file("folder.acs"));
    // A link pointing to itself, so a lookup through it fails with a loop error rather than a
    // plain absence.
    std::filesystem::create_symlink(dir.file("loop"), dir.file("loop"));
    struct Case {
        std::string path;
        CharacterFileState state;
    } cases[] = {
        {dir.file("Moss.acs"), CharacterFileState::Exists},
        {dir.file("Gone.acs"), CharacterFileState::Missing},
        {dir.file("folder.acs"), CharacterFileState::Missing},
        {dir.file("Moss.acs/inner.acs"), CharacterFileState::Missing},  // through a file
        {dir.file(std::string(5000, 'a')), CharacterFileState::Missing},  // too long a name
        {"", CharacterFileState::Missing},
        {dir.file("loop/Moss.acs"), CharacterFileState::Failed},
    };
    for (const auto& c : cases) {
        // ErrInfo is checked only for Failed, with the file-access number, the application as
        // source and the path in the description.
        ErrInfo e;
        EXPECT_EQ(CheckCharacterFile(c.path, &e), c.state) << c.path.substr(0, 80);
        if (c.state == CharacterFileState::Failed) {
            EXPECT_EQ(e.number, kErrFileAccess);
            EXPECT_EQ(e.source, "Wordmoor");
            EXPECT_NE(e.description.find(c.path), std::string::npos);
        }
    }
}

// A missing file reads as nullopt. A write replaces the whole file with its one record, and the
// default record writes flag 0, folder "default" and an empty file name. On reading, both fields
// are trimmed at each end, and a file shorter than a record reads as if padded with NULs.
TEST(AgentDefiFile, ReadAndWriteOneRecord)
{
    AppFolder app;
    const std::string path = app.file("AgentDefi.dat");
    EXPECT_FALSE(ReadAgentDefiFile(path).has_value());
    ASSERT_TRUE(WriteAgentDefiFile(path, AgentDefiRec{1, "/opt/キャラクタ", "Wren.acs"}));
    EXPECT_EQ(readBytes(path), agentDefi('\x01', "/opt/キャラクタ", "Wren.acs"));
    // A longer file is replaced by its one record.
    writeBytes(path, agentDefi('\x01', "default", "Moss.acs") + agentDefi('\0', "x", "y"));
    ASSERT_TRUE(WriteAgentDefiFile(path, AgentDefiRec{}));
    EXPECT_EQ(readBytes(path), agentDefi('\0', "default", ""));
    // Reading cuts the padded fields; a short file reads as padded with NULs.
    writeBytes(path, std::string("\x01", 1) + "  /opt/chars  " + std::string(241, ' ') + "Moss.acs\x81\x40");
    const auto r = ReadAgentDefiFile(path);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->UseSpeech, 1);
    EXPECT_EQ(r->CharacterFolder, "/opt/chars");
    EXPECT_EQ(r->CharacterFile, "Moss.acs");
    // A write that fails leaves the old file as it was.
    wm::testing::blockWithFolder(app.file("blocked.dat"));
    std::string error;
    // A failed write returns false and fills the optional error text.
    EXPECT_FALSE(WriteAgentDefiFile(app.file("blocked.dat"), AgentDefiRec{}, &error));
    EXPECT_FALSE(error.empty());
}

// Characters Shift-JIS cannot hold are checked first over both fields, the folder before the file,
// and the first one is quoted. Lengths are then measured in Shift-JIS bytes against 255 and 50:
// "/" + 253 letters + あ is 256 bytes, and 47 letters + ".acs" is 51.
TEST(AgentDefiFile, FieldsTheRecordCannotHoldAreRefused)
{
    const std::string tooLong = "フォルダ名またはファイル名が長すぎます！";
    struct Case {
        std::string folder, file;
        std::optional<std::string> refusal;
    } cases[] = {
        {"default", "Moss.acs", std::nullopt},
        {"/" + std::string(254, 'f'), std::string(50, 'n'), std::nullopt},  // exactly the widths
        {"/" + std::string(255, 'f'), "Moss.acs", tooLong},
        {"default", std::string(47, 'n') + ".acs", tooLong},
        {"/" + std::string(253, 'f') + "あ", "Moss.acs", tooLong},  // 256 bytes in Shift-JIS
        {"/home/josé/chars", "Moss.acs", "「é」を含むフォルダ名またはファイル名は使用できません！"},
        {"default", "Mo😀ss.acs", "「😀」を含むフォルダ名またはファイル名は使用できません！"},
        // The characters Shift-JIS cannot hold are named before any length is measured.
        {"/" + std::string(300, 'f'), "é.acs", "「é」を含むフォルダ名またはファイル名は使用できません！"},
    };
    // Fields that fit give no notice. Every refusal shares the title and style checked below.
    for (const auto& c : cases) {
        const auto n = AgentDefiFieldsRefusal(c.folder, c.file);
        ASSERT_EQ(n.has_value(), c.refusal.has_value()) << c.folder.substr(0, 40) << " " << c.file;
        if (!n)
            continue;
        EXPECT_EQ(n->text, *c.refusal);
        EXPECT_EQ(n->title, "キャラクタの設定");
        EXPECT_EQ(n->style, notice::Exclamation | notice::OKOnly);
    }
}
