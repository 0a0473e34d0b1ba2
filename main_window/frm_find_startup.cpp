// The main window's load and unload steps.
#include <cmath>

#include "engine/lookup/result_page.h"
#include "engine/search/search_state.h"
#include "engine/settings/app_files.h"
#include "engine/settings/display_styles.h"
#include "engine/settings/lexicon_list.h"
#include "engine/settings/list_settings.h"
#include "engine/settings/speech_settings.h"
#include "main_window/frm_find.h"
#include "main_window/help_viewer.h"
#include "main_window/lexicon_selector.h"
#include "main_window/main_window_state.h"
#include "main_window/message_boxes.h"
#include "main_window/notice_box.h"
#include "main_window/window_helpers.h"
#include "platform/sys/paths.h"
#include "platform/text/file_io.h"
#include "platform/ui/app.h"
#include "platform/ui/host.h"

namespace wm {

namespace {

// Start-up must end with a usable window: a settings file that cannot be read or written is
// reported, and the step goes on with what it has (a file too large to read, or a path that
// holds no file, with the defaults its reader set).
template <typename Step>
void reportingFailure(Step step)
{
    try {
        step();
    } catch (const UnusableSettingsFile& e) {
        ReportUnusableFile(e);
    } catch (const std::exception& e) {
        UnexpectedErrorMessage(errorInfo(e));
    }
}

}  // namespace

void frmFind::SetDefaultFontStyles()
{
    wm::SetDefaultFontStyles();
}

void frmFind::CreateHTMLHeader()
{
    wm::CreateHTMLHeader();
}

void frmFind::NavigateToPage()
{
    WebBrowser1.navigate(GetAppFilePath(kPageFileName));
}

void frmFind::ShowBlankPage()
{
    WriteMessagePage("");
    NavigateToPage();
}

void frmFind::Form_Load()
{
    // 1
    StopFlag = 0;
    SuppressChange = 0;
    FontDefiFileName = "FontDefi.dat";
    // 2, 3: display styles and the page head
    reportingFailure([] {
        // Only a missing file gets the defaults written: what else stands there is read (a
        // link, where it leads) or reported by the read.
        if (text::fileMissing(GetAppFilePath("FontDefi.dat"))) {
            wm::SetDefaultFontStyles();
            SaveFontDefiFile("FontDefi.dat");
            wm::CreateHTMLHeader();
        } else {
            LoadFontDefiFile("FontDefi.dat");
        }
    });
    reportingFailure([] {
        if (text::fileMissing(GetAppFilePath("sscDefi.dat")))
            wm::CreateHTMLHeader();
    });
    // 4: list settings
    ListSettings settings = *ParseListDefiLine(kDefaultListDefiLine);
    reportingFailure([&] { settings = ReadListDefiFile(); });
    ApplyListSettings(settings, true);
    // 5: the registered dictionaries (an unreadable list is reported once; no dictionary then)
    LexiconFileName = "lexicons.dat";
    try {
        DicRegistered = LoadLexiconFile(LexiconFileName);
    } catch (const std::exception& e) {
        if (const auto* unusable = dynamic_cast<const UnusableSettingsFile*>(&e))
            ReportUnusableFile(*unusable);
        else
            UnexpectedErrorMessage(errorInfo(e));
        DicRegistered = false;
        Combo1.setText("");
        CurrentDicName.clear();
        CurrentDicPath.clear();
        Combo1.setEnabled(false);
        txtFind.setEnabled(false);
    }
    // 6
    PickedListIndex = 0;
    // 7: window size
    const int screenPixels = ui::screenWidth() / ui::twipsPerPixelX();
    if (screenPixels < 800) {
        setWidth(9600);
        setHeight(7200);
    } else {
        setWidth(12000);
        setHeight(9000);
    }
    // 8, 9
    ArrangeMainWindow();
    ListBoxHidden = 0;
    mnuHideListBox->setChecked(false);
    // 10: control styles
    Combo1.setFont(StyleRowFont(StyleTable[0]));
    Combo1.setForeColor(StyleRowColour(StyleTable[0]));
    txtFind.setFont(StyleRowFont(StyleTable[1]));
    txtFind.setForeColor(StyleRowColour(StyleTable[1]));
    ui::Font labelFont = StyleRowFont(StyleTable[1]);
    labelFont.size = 9;
    Label1.setFont(labelFont);
    Label1.setForeColor(StyleRowColour(StyleTable[1]));
    List1.setFont(StyleRowFont(StyleTable[2]));
    List1.setForeColor(StyleRowColour(StyleTable[2]));
    // 11, 12: the list's sizing border and item height
    List1.setSizingBorder(true);
    List1.setItemHeightPixels(static_cast<int>(std::nearbyint(List1.itemHeightPixels() * 1.3)));
    // 13: incremental mode
    mnuIncSrch->setChecked(true);
    for (ui::MenuItem* m : {mnuPreSrch, mnuMidSrch, mnuPostSrch, mnuTxtInMeaning, mnuTxtInExample})
        m->setChecked(false);
    SearchMode = 0;
    setCaption("Wordmoor");
    // 14: the start-up scope
    SearchScope = StartupScope;
    switch (SearchScope) {
    case 0:
        Label1.setCaption("単熟語：");
        mnuSrchFromAll->setChecked(true);
        mnuSrchFromWord->setChecked(false);
        mnuSrchFromPhrase->setChecked(false);
        Picture(19).setVisible(true);
        Picture(20).setVisible(true);
        break;
    case 1:
        Label1.setCaption("単語：");
        mnuSrchFromAll->setChecked(false);
        mnuSrchFromWord->setChecked(true);
        mnuSrchFromPhrase->setChecked(false);
        Picture(19).setVisible(false);
        Picture(20).setVisible(false);
        break;
    case 2:
        Label1.setCaption("熟語：");
        mnuSrchFromAll->setChecked(false);
        mnuSrchFromWord->setChecked(false);
        mnuSrchFromPhrase->setChecked(true);
        Picture(19).setVisible(false);
        Picture(20).setVisible(false);
        break;
    default:
        break;
    }
    // 15
    StatusBar1.setText("Ready");
    // 16: the help file
    const std::string app = sys::appFolder();
    HelpFilePath = (app == "/" ? std::string() : app) + "/Help.HLP";
    if (!text::fileExists(HelpFilePath))
        ui::MsgBox("ヘルプファイルがアプリケーションフォルダから\r\n削除されています！ Wordmoor は起動しますが、\r\n"
                   "ヘルプファイルは参照できません。",
                   ui::mb::OKOnly | ui::mb::Exclamation, "ヘルプファイル未検出");
    // 17
    FormBackColor = backColor();
    // 18, 19: reading aloud
    reportingFailure([this] {
        AgentDefiPath = GetAppFilePath("AgentDefi.dat");
        if (text::fileMissing(AgentDefiPath)) {
            std::string error;
            if (!text::writeFileAtomic(AgentDefiPath, encodeAgentDefiRec(AgentDefiRec{}), &error))
                throw AppError(kErrFileAccess, "読み上げの設定を保存できません: " + error);
        }
        // A file too large to read, or a path that holds no file, is reported and the default
        // record (reading aloud off) holds; one that cannot be read gives an empty record.
        AgentDefiRec rec;
        try {
            rec = ReadAgentDefiFile(AgentDefiPath).value_or(AgentDefiRec{0, "", ""});
        } catch (const UnusableSettingsFile& e) {
            ReportUnusableFile(e);
        }
        UseSpeech = rec.UseSpeech;
        CharacterPath = rec.CharacterFolder;
        CharacterID = rec.CharacterFile;
        const std::string folder = CharacterPath == "default" ? DefaultCharacterFolder() : CharacterPath;
        if (CharacterID.empty())
            CharacterID = FirstCharacterFile(folder);
        if (CharacterID.empty()) {
            NoCharacterFile = 1;
            UseSpeech = 0;
        }
        CharacterPath = folder + "/" + CharacterID;
        CharacterID = GetFileBaseName(CharacterID, 1);
        if (UseSpeech == 1) {
            CharacterPlaced = 0;
            Open_Character(CharacterID, CharacterPath);
        }
    });
    // 20: the paging buttons of incremental mode
    Picture(19).setToolTipText("見出し語内容を" + std::to_string(IncDisplayCount) + "件前へ移動");
    Picture(20).setToolTipText("見出し語内容を" + std::to_string(IncDisplayCount) + "件先へ移動");
    Picture(19).setLeft(Picture(14).left());
    Picture(20).setLeft(Picture(15).left());
    Picture17HomeLeft = Picture(17).left();
    Picture18HomeLeft = Picture(18).left();
    // 21: the page head
    reportingFailure([] { ReadHTMLHeaderLines(); });
    // 22: the list's scroll width
    List1.setHorizontalExtentPixels(List1.clientWidthPixels() * 2);
    // 23: the blank page
    reportingFailure([this] { ShowBlankPage(); });
    // 24
    ShowDictionaryView();
}

void frmFind::Form_Unload(int&)
{
    if (IsLexiconListLoaded() != "0") {
        try {
            SaveLexiconFile(LexiconFileName);
        } catch (const UnusableSettingsFile& e) {
            ReportUnusableFile(e);
        } catch (const std::exception& e) {
            UnexpectedErrorMessage(errorInfo(e));
        }
        text::removeRegularFile(GetAppFilePath("ListData.dat"));
    }
    // The help viewer lives in this process and always goes with the main window.
    CloseHelpViewer();
    // So does the speech character: its speech stops and its window closes.
    Close_Character();
}

}  // namespace wm
