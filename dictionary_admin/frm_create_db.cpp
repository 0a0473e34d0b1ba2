#include "dictionary_admin/frm_create_db.h"

#include "engine/paths/new_database.h"
#include "engine/paths/path_rules.h"
#include "engine/settings/app_files.h"
#include "main_window/frm_find.h"
#include "main_window/notice_box.h"
#include "main_window/window_helpers.h"
#include "platform/text/utf8.h"
#include "platform/ui/host.h"

namespace wm {

namespace {

ui::FormInstance<class frmCreateDB>& instance()
{
    static ui::FormInstance<class frmCreateDB> inst;
    return inst;
}

}  // namespace

frmCreateDB::frmCreateDB() : ui::Form("frmCreateDB")
{
    setCaption("辞書データベースの新規作成");
    setBorderStyle(ui::BorderStyle::FixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setClientSize(7680, 1515);

    Label1.setCaption("新規辞書データベースファイル名（ドライブ名、ファイルパスを含む）：");
    // As wide as the path box and a line high: the caption in this system's fonts is wider
    // and taller than the 5535 × 195 twips it was drawn for.
    Label1.move(240, 225, 6855, 255);
    Text1.move(240, 480, 6855, 270);
    Command1.setCaption("...");
    Command1.setToolTipText("ダイアログボックスを表示してフォルダを指定します");
    Command1.move(7200, 480, 255, 255);
    Command2.setCaption("作成");
    Command2.move(5040, 960, 975, 375);
    Command3.setCaption("閉じる");
    Command3.move(6120, 960, 975, 375);

    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
}

void frmCreateDB::Form_Load()
{
    frmFind().setEnabled(false);
    CenterForm(*this);
}

void frmCreateDB::Form_Unload(int&)
{
    if (frmFindExists())
        frmFind().setEnabled(true);
}

void frmCreateDB::Command1_Click()
{
    ui::FileDialogRequest request;
    request.save = true;
    request.title = "Wordmoor辞書データベースファイル";
    request.filter = "データベース ファイル (*.mdb) | *.mdb";
    request.filterIndex = 1;
    request.createPrompt = true;
    request.fileName = "";
    // A cancelled dialog returns no name, which empties the box.
    Text1.setText(text::trimSpaces(ui::host().fileDialog(request).value_or("")));
}

std::uint8_t frmCreateDB::CheckNewDatabasePath(std::string& path)
{
    MessageBoxPrompt prompt;
    paths::PathRuleOptions options;
    options.onRepair = [this](const std::string& repaired) { Text1.setText(repaired); };
    return paths::CheckNewDatabasePath(path, prompt, options);
}

void frmCreateDB::Command2_Click()
{
    std::string path = Text1.text();
    if (CheckNewDatabasePath(path) == 1)
        return;
    // A failed creation leaves nothing behind; the box keeps the path for another try.
    if (const std::optional<Notice> failure = paths::CreateNewDatabase(path)) {
        ShowNotice(*failure);
        return;
    }
    ShowNotice(paths::NewDatabaseCreatedNotice(path));
    Text1.setText("");
}

void frmCreateDB::Command3_Click()
{
    unload();
}

class frmCreateDB& frmCreateDB()
{
    return instance().get();
}

bool frmCreateDBExists()
{
    return instance().exists();
}

void resetFrmCreateDB()
{
    instance().reset();
}

}  // namespace wm
