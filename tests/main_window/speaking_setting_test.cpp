/*
 * Exercises the character settings dialog opened from the main window's menu, against a fake
 * speech engine that records calls as text. The fixture lays out a default character folder and a
 * second folder, writes an AgentDefi.dat record naming Moss, starts the main window and clears the
 * recorded calls, so each test sees only its own. Tests drive the dialog through scripts the host
 * runs while it is open modally. They then compare the record bytes, the shared speech globals,
 * the loaded character and the recorded calls. Loading the dialog must leave that shared state
 * alone, OK saves and reloads, and Command3 asks before dropping edits.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/settings/speech_settings.h"
#include "main_window/frm_find.h"
#include "main_window/frm_speaking.h"
#include "main_window/frm_speaking_setting.h"
#include "main_window/reading_aloud.h"
#include "platform/speech/testing/fake_speech.h"
#include "tests/support/fixture_db.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
using wm::testing::readBytes;
using wm::testing::sjis;
using wm::testing::writeBytes;

namespace {

// One AgentDefi.dat record as the file holds it.
std::string agentDefi(char use, const std::string& folder, const std::string& file)
{
    // One use byte, then the encoded folder padded or cut to 255 bytes and the encoded file name
    // to 50, 306 bytes in all. A use byte of 1 turns reading aloud on, and the folder text
    // "default" stands for the character folder, as the load cases show.
    std::string folderField = sjis(folder), fileField = sjis(file);
    folderField.resize(255, ' ');
    fileField.resize(50, ' ');
    return std::string(1, use) + folderField + fileField;
}

// Collects the entries in order, including the empty entry the dialog puts last, so whole lists
// can be compared.
std::vector<std::string> comboItems(const ui::ComboBox& c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c.listCount(); ++i)
        out.push_back(c.list(i));
    return out;
}

// The default character folder holds Alder, Moss and Wren (and a file that is no character);
// "other" holds Zed. Start-up loads Moss.
class SpeakingSettingTest : public wm::testing::MainWindowTest {
protected:
    // Alder.ACS shows that the extension match ignores letter case, and readme.txt shows that
    // other files are left out. The help file keeps its warning out of host.boxes, and calls made
    // during start-up are cleared.
    SpeakingSettingTest()
    {
        chars = file("system/msagent/Chars");
        other = file("other");
        std::filesystem::create_directories(chars);
        std::filesystem::create_directories(other);
        for (const char* name : {"Moss.acs", "Wren.acs", "Alder.ACS", "readme.txt"})
            writeBytes(chars + "/" + name, "picture=x.png\n");
        writeBytes(other + "/Zed.acs", "picture=x.png\n");
        writeBytes(file("AgentDefi.dat"), agentDefi('\x01', "default", "Moss.acs"));
        writeHelpFile();
        f = &start();
        speech.calls.clear();
    }
    // Opens the dialog from its menu item and runs the script on it.
    void withDialog(std::function<void(class frmSpeakingSetting&)> script)
    {
        // The script is registered before the menu item is chosen because the dialog runs modally
        // from that call.
        host.onModal("frmSpeakingSetting",
                     [&](ui::Form& form) { script(static_cast<class frmSpeakingSetting&>(form)); });
        f->mnuSpeakingSetting->choose();
    }
    // Back to the start-up state: the file names Moss, and Moss is loaded.
    void restoreMoss()
    {
        // OK cases change the file, the globals and the loaded character; this puts all of them
        // back and clears calls and records so each case compares only its own. CharacterPlaced is
        // set to 1 so that OK setting it back to 0 can be seen.
        writeBytes(file("AgentDefi.dat"), agentDefi('\x01', "default", "Moss.acs"));
        f->Close_Character();
        UseSpeech = 1;
        CharacterID = "Moss";
        CharacterPath = chars + "/Moss.acs";
        CharacterPlaced = 1;
        f->Open_Character("Moss", CharacterPath);
        speech.calls.clear();
        host.clearRecords();
    }

    // Records each speech call as a string, such as "Unload(Moss)", in call order.
    speech::testing::FakeSpeech speech;
    std::string chars, other;
    // A pointer, because tests that restart the program point it at the new main window.
    class frmFind* f;
};

}  // namespace

// For each stored record the dialog must show the check box, folder, file list, file name and a
// status line when the file is missing. Meanwhile the file, the globals and the speech engine stay
// untouched.
TEST_F(SpeakingSettingTest, LoadShowsTheStoredSettingsWithoutTouchingTheSharedState)
{
    struct Case {
        std::string record;
        // Check1's value, 1 when the record's use byte is 0.
        int ticked;
        std::string folder;  // "" for the default folder
        std::vector<std::string> list;
        std::string file;
        // The bold line shown when the named file is not in the folder.
        std::string status;
    } cases[] = {
        {agentDefi('\0', "default", ""), 1, "", {"Alder.ACS", "Moss.acs", "Wren.acs", ""}, "", ""},
        {agentDefi('\x01', "default", "Wren.acs"), 0, "", {"Alder.ACS", "Moss.acs", "Wren.acs", ""}, "Wren.acs", ""},
        {agentDefi('\x01', "@other", "Gone.acs"), 0, "@other", {"Zed.acs", ""}, "Gone.acs",
         "上記のファイルなし。発音機能は現在無効。"},
        {agentDefi('\0', "/no/such/folder", "Moss.acs"), 1, "/no/such/folder", {""}, "Moss.acs",
         "上記のファイルなし。発音機能は現在無効。"},
    };
    // Taken once before all cases, so no load in any case may change the speech globals.
    const int useBefore = UseSpeech;
    const std::string idBefore = CharacterID, pathBefore = CharacterPath;
    for (auto& c : cases) {
        // "@other" in the table stands for the fixture's second folder and is replaced in both the
        // record and the expected folder.
        if (c.folder == "@other") {
            c.record = agentDefi('\x01', other, "Gone.acs");
            c.folder = other;
        }
        SCOPED_TRACE(c.folder + " " + c.file);
        writeBytes(file("AgentDefi.dat"), c.record);
        // Cleared so the check below sees what this load set: 1 exactly when a status line is
        // shown.
        NoCharacterFile = 0;
        withDialog([&](class frmSpeakingSetting& d) {
            EXPECT_EQ(d.caption(), "キャラクタの設定");
            EXPECT_EQ(d.Check1.value(), c.ticked);
            // The character controls are usable only while Check1 is 0; the folder box stays
            // usable either way.
            for (ui::Control* ctl : std::initializer_list<ui::Control*>{&d.Combo1, &d.Label1, &d.Label2, &d.Label3, &d.Command1})
                EXPECT_EQ(ctl->enabled(), c.ticked == 0) << ctl->name();
            EXPECT_TRUE(d.Text1.enabled());
            EXPECT_EQ(d.Text1.text(), c.folder.empty() ? chars : c.folder);
            EXPECT_EQ(comboItems(d.Combo1), c.list);
            EXPECT_EQ(d.Combo1.text(), c.file);
            EXPECT_EQ(d.Label3.caption(), c.status);
            EXPECT_TRUE(d.Label3.font().bold);
            EXPECT_EQ(NoCharacterFile, c.status.empty() ? 0 : 1);
            // Ticking and unticking greys and un-greys the character controls.
            d.Check1.setValue(1 - c.ticked);
            EXPECT_EQ(d.Command1.enabled(), c.ticked == 1);
        });
        EXPECT_TRUE(host.boxes.empty());  // the close box asks nothing
        // Even after the check box was flipped, closing this way leaves the record unchanged.
        EXPECT_EQ(readBytes(file("AgentDefi.dat")), c.record);
        EXPECT_EQ(UseSpeech, useBefore);
        EXPECT_EQ(CharacterID, idBefore);
        EXPECT_EQ(CharacterPath, pathBefore);
    }
    // No load, in any case, made a speech call.
    EXPECT_TRUE(speech.calls.empty());
}

// Each case edits the dialog, presses OK, and checks the saved record, the globals, the calls and
// the loaded character. Every case first unloads Moss and disconnects; it reconnects, loads and
// sets LanguageID 1033 only while reading aloud stays on.
TEST_F(SpeakingSettingTest, OkSavesTheRecordAndLoadsTheChosenCharacter)
{
    const std::string moss = chars + "/Moss.acs";
    struct Case {
        const char* name;
        std::function<void(class frmSpeakingSetting&)> edit;
        std::string record;
        int useSpeech;
        std::string id, path;
        std::vector<std::string> calls;
        bool loaded;
    } cases[] = {
        {"untouched", [](auto&) {}, agentDefi('\x01', "default", "Moss.acs"), 1, "Moss", moss,
         {"Unload(Moss)", "Connected=False", "Connected=True", "Load(Moss," + moss + ")", "Moss.LanguageID=1033"}, true},
        {"another file", [](auto& d) { d.Combo1.setText("Wren.acs"); }, agentDefi('\x01', "default", "Wren.acs"), 1,
         "Wren", chars + "/Wren.acs",
         {"Unload(Moss)", "Connected=False", "Connected=True", "Load(Wren," + chars + "/Wren.acs)", "Wren.LanguageID=1033"},
         true},
        {"switched off", [](auto& d) { d.Check1.setValue(1); }, agentDefi('\0', "default", "Moss.acs"), 0, "Moss", moss,
         {"Unload(Moss)", "Connected=False"}, false},
        {"no file", [](auto& d) { d.Combo1.setText("  "); }, agentDefi('\0', "default", ""), 0, "", chars + "/",
         {"Unload(Moss)", "Connected=False"}, false},
        {"another folder",
         [this](auto& d) {
             // The other folder is stored exactly as typed, while the default folder typed in full
             // is stored as "default".
             d.Text1.setText(other);
             d.Combo1.setText("Zed.acs");
         },
         agentDefi('\x01', other, "Zed.acs"), 1, "Zed", other + "/Zed.acs",
         {"Unload(Moss)", "Connected=False", "Connected=True", "Load(Zed," + other + "/Zed.acs)", "Zed.LanguageID=1033"},
         true},
        // Paths are compared exactly: the default folder in another letter case is another folder,
        // and loading from it fails silently.
        {"default folder in another case", [this](auto& d) { d.Text1.setText(file("system/msagent/CHARS")); },
         agentDefi('\x01', file("system/msagent/CHARS"), "Moss.acs"), 1, "Moss", file("system/msagent/CHARS/Moss.acs"),
         {"Unload(Moss)", "Connected=False", "Connected=True"}, false},
        {"default folder typed", [this](auto& d) { d.Text1.setText(chars); }, agentDefi('\x01', "default", "Moss.acs"), 1,
         "Moss", moss,
         {"Unload(Moss)", "Connected=False", "Connected=True", "Load(Moss," + moss + ")", "Moss.LanguageID=1033"}, true},
    };
    // In the "no file" case a name of only spaces counts as none, so the record gets use byte 0
    // and an empty name, and CharacterPath becomes the folder plus "/".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restoreMoss();
        withDialog([&](class frmSpeakingSetting& d) {
            c.edit(d);
            // Command2 is OK; on success the dialog hides itself.
            d.Command2.press();
            EXPECT_FALSE(d.visible());
        });
        EXPECT_TRUE(host.boxes.empty());
        EXPECT_EQ(readBytes(file("AgentDefi.dat")), c.record);
        EXPECT_EQ(UseSpeech, c.useSpeech);
        EXPECT_EQ(CharacterID, c.id);
        EXPECT_EQ(CharacterPath, c.path);
        EXPECT_EQ(speech.calls, c.calls);
        // ASSERT ends the case before AgentCharacter is dereferenced when it is null.
        ASSERT_EQ(AgentCharacter != nullptr, c.loaded);
        if (c.loaded) {
            EXPECT_EQ(AgentCharacter->id(), c.id);
            EXPECT_TRUE(AgentCharacter->loaded());
        }
        // While reading aloud stays on, OK clears CharacterPlaced, so the next reading places the
        // character again.
        if (c.useSpeech == 1) {
            EXPECT_EQ(CharacterPlaced, 0);
        }
    }
}

TEST_F(SpeakingSettingTest, OkWithACharacterNotNamedInTheFileUnloadsItToo)
{
    // Start-up took the folder's first file because the file field was empty; OK still
    // unloads that character before it loads the chosen one.
    writeBytes(file("AgentDefi.dat"), agentDefi('\x01', "default", ""));
    // Reset and restarted so start-up reads the record with an empty file field; it then loaded
    // Alder, which comes first in the folder's list.
    resetFrmFind();
    wm::testing::resetProgramState();
    f = &start();
    ASSERT_NE(AgentCharacter, nullptr);
    EXPECT_EQ(AgentCharacter->id(), "Alder");
    speech.calls.clear();
    withDialog([&](class frmSpeakingSetting& d) {
        d.Combo1.setText("Alder.ACS");
        d.Command2.press();
    });
    EXPECT_EQ(speech.calls, (std::vector<std::string>{"Unload(Alder)", "Connected=False", "Connected=True",
                                                      "Load(Alder," + chars + "/Alder.ACS)", "Alder.LanguageID=1033"}));
    ASSERT_NE(AgentCharacter, nullptr);
    EXPECT_TRUE(AgentCharacter->loaded());
}

TEST_F(SpeakingSettingTest, NamesTheRecordCannotHoldAreRefusedAndNothingIsSaved)
{
    // Lengths count encoded bytes. "/" plus 255 f is 256 bytes against the 255-byte folder field.
    // "/", 253 f and "あ" make 255 characters but 256 bytes, since "あ" takes two bytes. 47 n plus
    // ".acs" is 51 bytes against the 50-byte file field. A character the encoding lacks gets its
    // own message naming that character.
    const std::string tooLong = "フォルダ名またはファイル名が長すぎます！";
    struct Case {
        std::string folder, file, message;
    } cases[] = {
        {"/" + std::string(255, 'f'), "Moss.acs", tooLong},
        {"/" + std::string(253, 'f') + "あ", "Moss.acs", tooLong},
        {"", std::string(47, 'n') + ".acs", tooLong},
        {"/home/josé", "Moss.acs", "「é」を含むフォルダ名またはファイル名は使用できません！"},
        {"", "Zoë.acs", "「ë」を含むフォルダ名またはファイル名は使用できません！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message + " " + c.file);
        restoreMoss();
        const std::string before = readBytes(file("AgentDefi.dat"));
        withDialog([&](class frmSpeakingSetting& d) {
            // With an empty folder in the case, the dialog keeps the default folder it opened
            // with.
            if (!c.folder.empty())
                d.Text1.setText(c.folder);
            d.Combo1.setText(c.file);
            // Queued before the press because the box appears during it.
            host.answerMessageBox(ui::mb::OK);
            d.Command2.press();
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].text, c.message);
            EXPECT_EQ(host.boxes[0].title, "キャラクタの設定");
            EXPECT_EQ(host.boxes[0].style, ui::mb::Exclamation | ui::mb::OKOnly);
            EXPECT_TRUE(d.visible());  // the dialog stays open
        });
        // Nothing was written or loaded, and Moss stays loaded with reading aloud on.
        EXPECT_EQ(readBytes(file("AgentDefi.dat")), before);
        EXPECT_TRUE(speech.calls.empty());
        EXPECT_EQ(UseSpeech, 1);
        EXPECT_EQ(CharacterID, "Moss");
        ASSERT_NE(AgentCharacter, nullptr);
        EXPECT_TRUE(AgentCharacter->loaded());
    }
}

TEST_F(SpeakingSettingTest, ASettingsFileThatCannotBeWrittenIsReportedAndNothingChanges)
{
    // AgentDefi.dat can no longer be written. OK after a real edit fails to save, so one error box
    // appears, the dialog stays open, and no speech call or character change follows.
    wm::testing::blockWithLinkLoop(file("AgentDefi.dat"));
    withDialog([&](class frmSpeakingSetting& d) {
        d.Check1.setValue(0);
        d.Combo1.setText("Wren.acs");
        host.answerMessageBox(ui::mb::OK);
        d.Command2.press();
        // Exactly one box, so opening the dialog reported nothing and only the save did.
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "エラー");
        EXPECT_TRUE(d.visible());
    });
    EXPECT_TRUE(speech.calls.empty());
    EXPECT_EQ(CharacterID, "Moss");
    ASSERT_NE(AgentCharacter, nullptr);
}

// Command3 asks only when the edited values differ from the stored ones. Cancel at the question
// keeps the dialog open, and OK closes it without saving.
TEST_F(SpeakingSettingTest, CloseAsksOnlyWhenTheValuesDiffer)
{
    struct Case {
        const char* name;
        std::string record;
        std::function<void(class frmSpeakingSetting&)> edit;
        bool asks;
    } cases[] = {
        {"untouched", agentDefi('\x01', "default", "Moss.acs"), [](auto&) {}, false},
        {"untouched, off", agentDefi('\0', "default", ""), [](auto&) {}, false},
        // Without a file name reading aloud is off whatever the check box says.
        {"untick without a file", agentDefi('\0', "default", ""), [](auto& d) { d.Check1.setValue(0); }, false},
        {"default folder typed", agentDefi('\x01', "default", "Moss.acs"), [this](auto& d) { d.Text1.setText(chars); },
         false},
        {"default folder in another case", agentDefi('\x01', "default", "Moss.acs"),
         [this](auto& d) { d.Text1.setText(file("system/msagent/CHARS")); }, true},
        {"another file", agentDefi('\x01', "default", "Moss.acs"), [](auto& d) { d.Combo1.setText("Wren.acs"); }, true},
        {"switched off", agentDefi('\x01', "default", "Moss.acs"), [](auto& d) { d.Check1.setValue(1); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file("AgentDefi.dat"), c.record);
        host.clearRecords();
        withDialog([&](class frmSpeakingSetting& d) {
            c.edit(d);
            // The first press is answered Cancel and the dialog must stay open; the second,
            // answered OK, closes it.
            if (c.asks) {
                host.answerMessageBox(ui::mb::Cancel);
                d.Command3.press();
                EXPECT_TRUE(d.visible());
                host.answerMessageBox(ui::mb::OK);
            }
            d.Command3.press();
            EXPECT_FALSE(d.visible());
        });
        if (c.asks) {
            // Two boxes, one per press; the first is checked in detail, and each press gave an
            // exclamation beep.
            ASSERT_EQ(host.boxes.size(), 2u);
            EXPECT_EQ(host.boxes[0].text, "設定内容が変更されています。保存せずに終了してよろしいですか？");
            EXPECT_EQ(host.boxes[0].title, "終了確認");
            EXPECT_EQ(host.boxes[0].style, ui::mb::Question | ui::mb::OKCancel);
            EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation, ui::beep::Exclamation}));
        } else {
            EXPECT_TRUE(host.boxes.empty());
            EXPECT_TRUE(host.beeps.empty());
        }
        // However the dialog closed, the record is left as stored.
        EXPECT_EQ(readBytes(file("AgentDefi.dat")), c.record);
    }
    EXPECT_TRUE(speech.calls.empty());
}

// The folder button warns first, and only OK at the warning opens the chooser, which starts at the
// current folder. A cancelled chooser keeps the folder; a chosen one replaces it and refills the
// file list, while the typed file name stays.
TEST_F(SpeakingSettingTest, TheFolderChooser)
{
    const std::string warning = "キャラクタ ファイルのデフォルト(既定)フォルダは\r\n"
                                "通常はシステムフォルダ(Windows、WINNT等)中の\r\n"
                                "\\msagent\\char です。この処理でフォルダパスを\r\n"
                                "不用意に変更するとキャラクタ ファイルを正しく参照\r\n"
                                "出来なくなる可能性がありますのでご注意ください。";
    withDialog([&](class frmSpeakingSetting& d) {
        // Cancel at the warning: no chooser.
        host.answerMessageBox(ui::mb::Cancel);
        d.Command1.press();
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, warning);
        EXPECT_EQ(host.boxes[0].title, "フォルダパス変更の注意");
        EXPECT_EQ(host.boxes[0].style, ui::mb::Exclamation | ui::mb::OKCancel);
        EXPECT_TRUE(host.folderDialogs.empty());
        // The chooser cancelled: the folder stays.
        host.answerMessageBox(ui::mb::OK);
        // std::nullopt answers the chooser as cancelled.
        host.answerFolderDialog(std::nullopt);
        d.Command1.press();
        ASSERT_EQ(host.folderDialogs.size(), 1u);
        EXPECT_EQ(host.folderDialogs[0].title, "フォルダを選択してください。");
        EXPECT_EQ(host.folderDialogs[0].initialDir, chars);
        EXPECT_EQ(d.Text1.text(), chars);
        // A folder chosen: its character files are listed; the file name and status stay.
        d.Combo1.setText("Moss.acs");
        host.answerMessageBox(ui::mb::OK);
        host.answerFolderDialog(other);
        d.Command1.press();
        EXPECT_EQ(d.Text1.text(), other);
        EXPECT_EQ(comboItems(d.Combo1), (std::vector<std::string>{"Zed.acs", ""}));
        EXPECT_EQ(d.Combo1.text(), "Moss.acs");
        // A folder typed with a "/" at the end lists the same files.
        d.Text1.setText(chars + "/");
        EXPECT_EQ(comboItems(d.Combo1), (std::vector<std::string>{"Alder.ACS", "Moss.acs", "Wren.acs", ""}));
        // A folder that does not exist lists only the empty entry.
        d.Text1.setText(file("empty"));
        EXPECT_EQ(comboItems(d.Combo1), (std::vector<std::string>{""}));
    });
    // Every queued answer was taken, so no press showed fewer boxes or choosers than planned.
    host.expectAllAnswersUsed();
}

TEST_F(SpeakingSettingTest, AFileThatCannotBeLookedAtIsReportedAndTheDialogCloses)
{
    // A symbolic link to itself cannot be looked into. With it as the stored folder, opening the
    // dialog raises a critical error box numbered 75 and closes the dialog before it is shown.
    std::filesystem::create_symlink(file("loop"), file("loop"));
    writeBytes(file("AgentDefi.dat"), agentDefi('\x01', file("loop"), "Moss.acs"));
    // No onModal script is registered, since the dialog never becomes modal.
    host.answerMessageBox(ui::mb::OK);
    f->mnuSpeakingSetting->choose();
    ASSERT_EQ(host.boxes.size(), 1u);
    const std::string start = "エラーが発生しました！アプリケーションを終了してください。\r\n\r\nエラー番号: 75\r\n"
                              "エラーソース: Wordmoor\r\nエラー内容: ";
    // Only the prefix is compared; the error text after it is left unchecked.
    EXPECT_EQ(host.boxes[0].text.substr(0, start.size()), start);
    EXPECT_EQ(host.boxes[0].title, "エラー");
    EXPECT_EQ(host.boxes[0].style, ui::mb::Critical | ui::mb::OKOnly);
    EXPECT_TRUE(host.modals.empty());  // closed before it was shown
    EXPECT_TRUE(speech.calls.empty());
}

// After OK picks Wren, the first reading shows, moves and speaks with the new character. The
// second only shows and speaks, since Wren is already placed.
TEST_F(SpeakingSettingTest, AfterOkTheNextReadingShowsAndPlacesTheNewCharacter)
{
    // Each reading opens the reading window, speaks "hello" with Command2 and unloads the window.
    auto read = [] {
        auto& d = frmSpeaking();
        d.show();
        d.Text1.setText("hello");
        d.Command2.press();
        d.unload();
    };
    // A first reading with Moss, so the placement seen later comes after OK.
    read();
    // The size the fake reports for characters, set before Wren is loaded.
    speech.characterWidth = 100;
    speech.characterHeight = 80;
    withDialog([&](class frmSpeakingSetting& d) {
        d.Combo1.setText("Wren.acs");
        d.Command2.press();
    });
    speech.calls.clear();
    read();
    read();
    EXPECT_EQ(speech.calls, (std::vector<std::string>{"Wren.Show", "Wren.MoveTo(1180,944)", "Wren.Speak(hello)",
                                                      "Wren.Show", "Wren.Speak(hello)"}));
    EXPECT_TRUE(host.boxes.empty());
}
