#include "dictionary_admin/frm_db_compress.h"

#include "engine/paths/compact_checks.h"
#include "engine/settings/app_files.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/frm_find.h"
#include "main_window/notice_box.h"
#include "main_window/window_helpers.h"
#include "platform/text/utf8.h"
#include "platform/ui/host.h"

namespace wm {

namespace {

ui::FormInstance<class frmDBCompress>& instance()
{
    static ui::FormInstance<class frmDBCompress> inst;
    return inst;
}

// The dictionary name line takes two lines for a long name in this system's fonts: the rows
// below it sit this much lower than in the drawn layout, and the window is as much taller.
constexpr int kNameLineExtra = 180;
// The rows are this much wider than drawn, so that the name line of a dictionary name of up
// to twelve full-width characters stands on one line in this system's fonts.
constexpr int kWider = 915;
// The client area of the normal view, and the outer size of the processing view.
constexpr int kClientWidth = 7065 + kWider, kClientHeight = 2460 + kNameLineExtra;
constexpr int kProcessingWidth = 4800, kProcessingHeight = 1500;

}  // namespace

frmDBCompress::frmDBCompress() : ui::Form("frmDBCompress")
{
    setCaption("データベースの最適化");
    setBorderStyle(ui::BorderStyle::FixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setClientSize(kClientWidth, kClientHeight);

    // Label3 and Check1 are wider than drawn, so that their captions show whole; Label3 and
    // Label2 stand a pixel higher than drawn, so that they end above the boxes below them.
    Label3.setCaption("最適化するデータベースファイル：");
    Label3.move(120, 105, 3255, 255);
    Combo1.move(120, 360, 6855 + kWider, 300);
    Label1.setAlignment(ui::Label::Align::Right);
    Label1.setWordWrap(true);
    Label1.move(120, 690, 6855 + kWider, 375 + kNameLineExtra);
    Label2.setCaption("バックアップファイル：");
    Label2.move(120, 1065 + kNameLineExtra, 1935, 255);
    Text1.move(120, 1320 + kNameLineExtra, 6495 + kWider, 270);
    Command1.setCaption("...");
    Command1.setToolTipText("ダイアログ ボックスを表示します");
    Command1.move(6720 + kWider, 1320 + kNameLineExtra, 255, 255);
    Check1.setCaption("バックアップファイルを作成しない");
    Check1.move(120, 1680 + kNameLineExtra, 3615, 255);
    Command2.setCaption("スタート");
    Command2.move(4920 + kWider, 1920 + kNameLineExtra, 975, 375);
    Command3.setCaption("閉じる");
    Command3.move(6000 + kWider, 1920 + kNameLineExtra, 975, 375);
    // A long file name wraps onto a second line, down to the second label.
    Label4.setAlignment(ui::Label::Align::Center);
    Label4.setWordWrap(true);
    Label4.move(0, 120, 4500, 480);
    Label4.setVisible(false);
    Label5.setAlignment(ui::Label::Align::Center);
    Label5.move(0, 600, 4500, 375);
    Label5.setVisible(false);

    Combo1.Click = [this] { Combo1_Click(); };
    Combo1.KeyPress = [this](int& k) { Combo1_KeyPress(k); };
    Check1.Click = [this] { Check1_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
}

// ------------------------------------------------------------------ opening and closing

void frmDBCompress::Form_Load()
{
    // The normal view's outer size, taken once: every return to the normal view restores it.
    SavedHeight = static_cast<std::int16_t>(height());
    SavedWidth = static_cast<std::int16_t>(width());
    SetProcessingView(1);
    frmFind().setEnabled(false);
    // Row i is slot i of the list, the spare last slot left out; a freed slot is an empty row.
    Combo1.clear();
    for (std::size_t i = 0; i + 1 < LexiconList.size(); ++i)
        Combo1.addItem(LexiconList[i].cutPath());
}

void frmDBCompress::Form_QueryUnload(int& cancel, int)
{
    if (Processing == 1) {
        ShowNotice(paths::CloseRefusedNotice());
        cancel = 1;
    }
}

void frmDBCompress::Form_Unload(int&)
{
    if (frmFindExists())
        frmFind().setEnabled(true);
}

void frmDBCompress::Command3_Click()
{
    unload();
}

// ------------------------------------------------------------------ choices

void frmDBCompress::Combo1_Click()
{
    const int row = Combo1.listIndex();
    const std::string name =
        row >= 0 && static_cast<std::size_t>(row) < LexiconList.size() ? LexiconList[static_cast<std::size_t>(row)].cutName() : "";
    Label1.setCaption(paths::DictionaryNameLine(name));
    Text1.setText(paths::ProposedBackupPath(Combo1.text()));
    Check1.setValue(0);
    Text1.setEnabled(true);
    Label2.setForeColor(ui::kButtonText);
    Check1.setForeColor(ui::kButtonText);
}

void frmDBCompress::Combo1_KeyPress(int& keyAscii)
{
    // The database comes from the list only.
    keyAscii = 0;
}

void frmDBCompress::Check1_Click()
{
    const bool noBackup = Check1.value() == 1;
    Text1.setEnabled(!noBackup);
    const ui::Colour colour = noBackup ? ui::kGrayText : ui::kButtonText;
    Label2.setForeColor(colour);
    Check1.setForeColor(colour);
}

void frmDBCompress::Command1_Click()
{
    ui::FileDialogRequest request;
    request.save = true;
    request.title = "バックアップデータベースファイル";
    request.filter = "データベース ファイル (*.mdb) | *.mdb";
    request.filterIndex = 1;
    request.createPrompt = true;
    request.fileName = "";
    // A cancelled dialog returns no name, which empties the box.
    Text1.setText(text::trimSpaces(ui::host().fileDialog(request).value_or("")));
}

std::uint8_t frmDBCompress::CheckCompactPaths(std::string& databasePath, std::string& backupPath)
{
    MessageBoxPrompt prompt;
    paths::PathRuleOptions options;
    options.onRepair = [this](const std::string& repaired) { Text1.setText(repaired); };
    return paths::CheckCompactPaths(databasePath, backupPath, Check1.value() == 0, prompt, options);
}

// ------------------------------------------------------------------ views

void frmDBCompress::SetProcessingView(int mode)
{
    ui::Control* normal[] = {&Combo1, &Text1, &Check1, &Command1, &Command2, &Command3, &Label1, &Label2, &Label3};
    if (mode == 2) {
        setHeight(kProcessingHeight);
        setWidth(kProcessingWidth);
        for (ui::Control* c : normal)
            c->setVisible(false);
        Label4.setVisible(true);
        Label5.setVisible(true);
        Label4.setCaption(paths::ProcessingLine(text::trimSpaces(Combo1.text())));
        Label5.setCaption("しばらくお待ちください．．．");
        setEnabled(false);
    } else if (mode == 1) {
        if (SavedHeight > 0 && SavedWidth > 0) {
            setHeight(SavedHeight);
            setWidth(SavedWidth);
        }
        for (ui::Control* c : normal)
            c->setVisible(true);  // Text1 keeps its enabled state
        Label4.setCaption("");
        Label5.setCaption("");
        Label4.setVisible(false);
        Label5.setVisible(false);
        setEnabled(true);
    }
    CenterForm(*this);
}

// ------------------------------------------------------------------ accessor

class frmDBCompress& frmDBCompress()
{
    return instance().get();
}

bool frmDBCompressExists()
{
    return instance().exists();
}

void resetFrmDBCompress()
{
    instance().reset();
}

}  // namespace wm
