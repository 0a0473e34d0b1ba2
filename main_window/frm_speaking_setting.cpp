/*
 * Runs the character settings dialog for reading aloud. It loads the settings file into remembered
 * values and shows the character folder, the character files found in that folder, and a check box
 * that turns speech off. OK writes the file and reopens the character in the main window. Close
 * compares the dialog's values with the remembered ones and asks before discarding a change. The
 * folder field and the file list stay linked: each edit of the folder refills the list, and the
 * default folder is stored as the word "default".
 */
#include "main_window/frm_speaking_setting.h"

#include "engine/errors.h"
#include "engine/settings/app_files.h"
#include "engine/settings/speech_settings.h"
#include "main_window/frm_find.h"
#include "main_window/message_boxes.h"
#include "main_window/notice_box.h"
#include "main_window/window_helpers.h"
#include "platform/text/utf8.h"
#include "platform/ui/host.h"

namespace wm {

namespace {

ui::FormInstance<class frmSpeakingSetting>& instance()
{
    static ui::FormInstance<class frmSpeakingSetting> inst;
    return inst;
}

// The settings file (its path is set by the main window's load step).
std::string settingsPath()
{
    // When AgentDefiPath is empty, the path falls back to AgentDefi.dat in the application folder.
    return AgentDefiPath.empty() ? GetAppFilePath("AgentDefi.dat") : AgentDefiPath;
}

}  // namespace

frmSpeakingSetting::frmSpeakingSetting() : ui::Form("frmSpeakingSetting")
{
    setCaption("キャラクタの設定");
    setBorderStyle(ui::BorderStyle::FixedDialog);
    setClientSize(6000, 2895);
    CenterForm(*this);

    Label1.move(120, 120, 5760, 255);
    Label1.setCaption("キャラクタ ファイルのフォルダパス：");
    Text1.move(120, 420, 5280, 300);
    Command1.move(5520, 420, 360, 300);
    Command1.setCaption("...");
    Label2.move(120, 840, 5760, 255);
    Label2.setCaption("使用するキャラクタのファイル名：");
    Combo1.move(120, 1140, 3000, 300);
    Label3.move(120, 1560, 5760, 255);
    ui::Font bold = Label3.font();
    bold.bold = true;
    Label3.setFont(bold);
    Check1.move(120, 1920, 4200, 255);
    Check1.setCaption("英文発音機能を使用しない");
    Command2.move(3360, 2400, 1215, 375);
    Command2.setCaption("OK");
    Command3.move(4665, 2400, 1215, 375);
    Command3.setCaption("閉じる");

    Check1.Click = [this] { Check1_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    Text1.Change = [this] { Text1_Change(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
}

void frmSpeakingSetting::Form_Load()
{
    // The dialog reads into its own fields; a missing (too large, or no) file reads as the
    // default record.
    AgentDefiRec rec;
    try {
        // An unusable file is reported and leaves rec default-constructed, the same as a missing
        // file.
        rec = ReadAgentDefiFile(settingsPath()).value_or(AgentDefiRec{});
    } catch (const UnusableSettingsFile& e) {
        ReportUnusableFile(e);
    }
    RememberedUseSpeech = rec.UseSpeech;
    RememberedFolder = rec.CharacterFolder;
    RememberedFile = rec.CharacterFile;
    // A stored 0 ticks the check box and runs its handler directly, so the character controls
    // start disabled.
    if (RememberedUseSpeech == 0) {
        Check1.setValue(1);
        Check1_Click();
    }
    // The stored word "default" is shown as the actual default folder; dialogValues does the
    // reverse when saving.
    Text1.setText(RememberedFolder == "default" ? DefaultCharacterFolder() : RememberedFolder);
    fillCharacterList(Text1.text());
    if (!RememberedFile.empty()) {
        Combo1.setText(RememberedFile);
        // Label3 shows the missing-file text when the remembered file is absent from the folder,
        // and an empty caption when it exists.
        Label3.setCaption(CheckFileSeeIfExist(Text1.text() + "/" + text::trimSpaces(Combo1.text())));
    } else {
        Combo1.setText("");
    }
}

void frmSpeakingSetting::fillCharacterList(const std::string& folder)
{
    Combo1.clear();
    for (const std::string& name : ListCharacterFiles(folder + "/"))
        Combo1.addItem(name);
    // The empty item at the end lets the user choose no file, which dialogValues saves with speech
    // off.
    Combo1.addItem("");
}

void frmSpeakingSetting::Text1_Change()
{
    std::string folder = Text1.text();
    // One trailing slash is removed before fillCharacterList appends its own, so "C:/chars/" is
    // listed as "C:/chars/" and not "C:/chars//".
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    fillCharacterList(folder);
}

void frmSpeakingSetting::Check1_Click()
{
    // A ticked box means no speech, so the character controls are enabled only while the box is
    // clear; Text1 is not in the list and stays enabled.
    const bool on = Check1.value() == 0;
    for (ui::Control* c : std::initializer_list<ui::Control*>{&Combo1, &Label1, &Label2, &Label3, &Command1})
        c->setEnabled(on);
}

void frmSpeakingSetting::Command1_Click()
{
    const int answer = ui::MsgBox("キャラクタ ファイルのデフォルト(既定)フォルダは\r\n"
                                  "通常はシステムフォルダ(Windows、WINNT等)中の\r\n"
                                  "\\msagent\\char です。この処理でフォルダパスを\r\n"
                                  "不用意に変更するとキャラクタ ファイルを正しく参照\r\n"
                                  "出来なくなる可能性がありますのでご注意ください。",
                                  ui::mb::Exclamation | ui::mb::OKCancel, "フォルダパス変更の注意");
    // Cancel leaves the folder unchanged; OK goes on to open the folder picker.
    if (answer == ui::mb::Cancel)
        return;
    Text1.setText(FolderDlg(Text1.text()));
}

std::string frmSpeakingSetting::FolderDlg(const std::string& defaultFolder)
{
    ui::FolderDialogRequest request;
    request.title = "フォルダを選択してください。";
    request.initialDir = defaultFolder;
    // When the picker yields no folder, the folder already shown is kept.
    return ui::host().folderDialog(request).value_or(defaultFolder);
}

std::string frmSpeakingSetting::CheckFileSeeIfExist(const std::string& path)
{
    ErrInfo error;
    switch (CheckCharacterFile(path, &error)) {
    case CharacterFileState::Exists:
        return "";
    case CharacterFileState::Missing:
        // A missing file is recorded in NoCharacterFile as well as shown through the returned
        // caption.
        NoCharacterFile = 1;
        return kCharacterFileMissingText;
    case CharacterFileState::Failed:
        break;
    }
    ui::MsgBox("エラーが発生しました！アプリケーションを終了してください。\r\n\r\nエラー番号: " + std::to_string(error.number)
                   + "\r\nエラーソース: " + error.source + "\r\nエラー内容: " + error.description,
               ui::mb::Critical | ui::mb::OKOnly, "エラー");
    // An unexpected failure shows the error number, source and description and unloads the dialog;
    // the caller still receives an empty caption.
    unload();
    return "";
}

frmSpeakingSetting::DialogValues frmSpeakingSetting::dialogValues() const
{
    DialogValues v;
    // A ticked box saves 0 and a clear box saves 1. Example: box clear, default folder, no file
    // gives useFlag 0, folder "default" and file "".
    v.useFlag = Check1.value() == 1 ? 0 : 1;
    // The default folder is stored as the word "default"; paths compare exactly.
    v.folder = Text1.text() == DefaultCharacterFolder() ? std::string("default") : Text1.text();
    v.file = text::trimSpaces(Combo1.text());
    if (v.file.empty())
        v.useFlag = 0;
    return v;
}

int frmSpeakingSetting::IsDirtyVariable(int useFlag, const std::string& folder, const std::string& file) const
{
    // The dialog is dirty when any of the three values differs from what was read at load; OK does
    // not change the remembered values, since it closes the dialog.
    return useFlag != RememberedUseSpeech || folder != RememberedFolder || file != RememberedFile ? 1 : 0;
}

void frmSpeakingSetting::Command2_Click()
{
    const DialogValues v = dialogValues();
    // A name the record cannot hold as given is refused, not cut; nothing is saved.
    if (const auto refusal = AgentDefiFieldsRefusal(v.folder, v.file)) {
        ShowNotice(*refusal);
        return;
    }
    std::string error;
    // dialogValues yields only 0 or 1, so the flag fits std::uint8_t. A failed write is reported
    // and keeps the dialog open with nothing applied.
    if (!WriteAgentDefiFile(settingsPath(), AgentDefiRec{static_cast<std::uint8_t>(v.useFlag), v.folder, v.file}, &error)) {
        UnexpectedErrorMessage(ErrInfo{kErrFileAccess, "Wordmoor", "読み上げの設定を保存できません: " + error});
        return;
    }
    class frmFind& main = frmFind();
    // Whatever character is loaded goes before the chosen one is loaded.
    main.Close_Character();
    // The global speech settings change only after the file has been written. The path joins the
    // resolved folder and the file name, and CharacterID comes from the file name.
    UseSpeech = v.useFlag;
    CharacterPath = (v.folder == "default" ? DefaultCharacterFolder() : v.folder) + "/" + v.file;
    CharacterID = GetFileBaseName(v.file, 1);
    if (UseSpeech == 1) {
        // CharacterPlaced is cleared before Open_Character runs for the newly chosen character.
        CharacterPlaced = 0;
        main.Open_Character(CharacterID, CharacterPath);
    }
    unload();
}

void frmSpeakingSetting::Command3_Click()
{
    const DialogValues v = dialogValues();
    // With a change pending, OK discards it and closes the dialog, while Cancel keeps the dialog
    // open.
    if (IsDirtyVariable(v.useFlag, v.folder, v.file) == 1) {
        ui::MessageBeep(ui::beep::Exclamation);
        if (ui::MsgBox("設定内容が変更されています。保存せずに終了してよろしいですか？", ui::mb::Question | ui::mb::OKCancel,
                       "終了確認")
            == ui::mb::OK)
            unload();
        return;
    }
    unload();
}

class frmSpeakingSetting& frmSpeakingSetting()
{
    return instance().get();
}

}  // namespace wm
