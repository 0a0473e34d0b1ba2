// The main window: the search row, the headword list, the page view, the toolbar of
// picture buttons, the menus and the status bar. Its member functions live in several
// files by topic (layout, start-up, toolbar frames, lookup, ...).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/browser/page_view.h"
#include "platform/speech/agent.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

class frmFind : public ui::Form {
public:
    frmFind();
    ~frmFind() override;

    // ---- controls
    ui::LineControl& Line1;
    ui::LineControl& Line2;
    ui::ComboBox Combo1{this, "Combo1"};
    ui::Label Label1{this, "Label1"};
    ui::TextBox txtFind{this, "txtFind"};
    ui::PictureBox Picture0{this, "Picture0"};
    ui::PictureBox Picture00{this, "Picture00"};
    ui::ListBox List1{this, "List1"};
    browser::PageView WebBrowser1{this, "WebBrowser1"};
    ui::StatusBar StatusBar1{this, "StatusBar1"};
    ui::ComboBox Combo2{this, "Combo2", nullptr, true};   // address box of a view that is never shown
    ui::CommandButton Command1{this, "Command1"};          // hidden, never shown
    // The speech control that loads the reading-aloud character.
    std::unique_ptr<speech::Agent> Agent1 = speech::createAgent();
    // Toolbar pictures 1 to 28 (index 0 unused).
    std::array<std::unique_ptr<ui::PictureBox>, 29> toolbar;
    ui::PictureBox& Picture(int n) { return *toolbar[static_cast<std::size_t>(n)]; }

    // ---- menus
    ui::MenuItem *mnufile, *mnuFileCreate, *mnuOpen, *mnuCnv, *mnuCompress, *mnufilesep1, *mnuPageSettings, *mnuPrint,
        *mnuPrintView, *mnufilesep20, *mnuExit;
    ui::MenuItem *mnuEdit, *mnuCopy, *mnuSelectAll, *mnufilesep2, *mnuFind;
    ui::MenuItem *mnuView, *mnuGoBack, *mnuGoForward, *mnuGoHome, *mnuCancel, *mnuReflesh, *mnufilesep3, *mnuHideListBox;
    ui::MenuItem *mnuSearch, *mnuIncSrch, *mnufilesep4, *mnuPreSrch, *mnuMidSrch, *mnuPostSrch, *mnufilesep5,
        *mnuWildCard, *mnuWildCardBuilder, *mnufilesep6, *mnuAddSearchCondition, *mnufilesep7, *mnuTxtInMeaning,
        *mnuTxtInExample, *mnufilesep8, *mnuHistory, *mnufilesep9, *mnuSrchWebSite;
    ui::MenuItem *mntKindOfSrch, *mnuSrchFromAll, *mnuSrchFromWord, *mnuSrchFromPhrase;
    ui::MenuItem *mnuTool, *mnuDicAdd, *mnufilesep10, *mnuColorSel, *mnufilesep11, *mnuListSettings, *mnufilesep12,
        *mnuSpeakingSetting;
    ui::MenuItem *mnuHelp, *mnuTopicSearch, *mnufilesep13, *mnuAbout;
    // The pop-up of the read-aloud button (never on the bar).
    std::unique_ptr<ui::MenuItem> mPopup;
    ui::MenuItem *mnuSpeakKeyWord, *mnuSpeakSelectedArea, *mCancel;

    // ---- window fields
    int SuppressChange = 0;
    int PickedListIndex = 0;
    std::int32_t PickedAutoID = 0;

    // ---- events
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(int& cancel) override;
    void Form_MouseMove(int button, int shift, float x, float y) override;

    // ---- layout and views
    void ArrangeMainWindow();
    void ChangeWordEntryBoxSize(int mode);
    void ArrangeListAndBrowser();
    void KeepListInPlace(bool frameMovedBrowser);
    void ToggleListBox();
    void ShowDictionaryView();
    void WebBrowser1_StatusTextChange(const std::string& text);
    // The raised (white, grey) or sunken (grey, white) frame around the scope label.
    void DrawLabelFrame(ui::Colour topLeft, ui::Colour bottomRight);
    void DrawStartButtonFrame(ui::Colour topLeft, ui::Colour bottomRight);
    void DrawBrowserFrame();
    void DrawSeparatorHighlights();

    // ---- toolbar frames
    void DrawButtonFrame(int buttonNo);
    void ClearButtonFrame(int buttonNo);
    void DrawPressedFrame(ui::Control& picture);
    // The frame a framed picture keeps once a box or window its press brought up has closed:
    // none, or the raised one while the pointer is over the picture again.
    void SettleButtonFrame(int buttonNo);
    // Every framed picture loses its frame when it is hidden, and its press settles the frame
    // after a box or window (wired once the press handlers are).
    void WireButtonFrameUpkeep();

    // ---- incremental lookup
    void txtFind_Change();
    void ListWordsDescriptions(const std::string& word, std::int32_t autoID);
    void ListWordsDescriptions2(const std::string& word, std::int32_t autoID);
    void ListWordsDescriptions3(int index);
    void ListWordsDescriptions5(const std::string& word, std::int32_t autoID, int direction);
    void List1_Click();
    void List1_ClickInListMode();
    // The dictionary-order paging buttons.
    void PagePictureMouseDown(int pictureNo);

    // ---- list-mode search: modes, scope, the search row, the list and its pages
    void SetIncrementalSearch();
    void SetPrefixSearch();
    void SetMiddleSearch();
    void SetSuffixSearch();
    void SetMeaningTextSearch();
    void SetExampleTextSearch();
    void SetWildcardSearch();
    void SetSearchMode(int mode);
    void mnuIncSrch_Click();
    // Incremental mode from the menu (which focuses the box first) or the toolbar.
    void IncrementalCommand(bool focusFirst);
    void ListModeCommand(int mode);  // the other six mode commands
    void mnuWildCardBuilder_Click();
    void mnuAddSearchCondition_Click();
    void ScopeCommand(int scope);    // mnuSrchFromAll/Word/Phrase
    void Label1_MouseDown(int button, int shift, float x, float y);
    void Label1_MouseUp(int button, int shift, float x, float y);
    void Label1_Click();
    void ShowWildcardBuilder();
    void ShowCompoundSearchBuilder();
    void txtFind_KeyPress(int& keyAscii);
    void Picture0_MouseDown(int button, int shift, float x, float y);
    void Picture0_MouseUp(int button, int shift, float x, float y);
    void Picture00_Click();
    void Combo1_Click();
    void Combo1_KeyPress(int& keyAscii);
    void List1_DblClick();
    void List1_KeyPress(int& keyAscii);
    void List1_MouseMove(int button, int shift, float x, float y);
    void ListPagingMouseDown(int pictureNo);  // Picture14, 15, 17, 18
    // Esc in the box, the selector or the list: the search cleared away.
    void ClearSearch();
    // A command that would touch the running search's list, page or cache is refused (beep).
    bool RefusedWhileSearching();
    void AfterSearch();
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    // ---- toolbar and menus
    void ToolbarMouseDown(int pictureNo);
    void PasteIntoSearchBox();
    void ShowReadAloudWindow();
    bool DictionaryChecks(const std::string& firstLine);
    void mnuOpen_Click();
    void mnuCompress_Click();
    void mnuHistory_Click();
    void mnuListSettings_Click();
    void mnuColorSel_Click();
    void mnuTopicSearch_Click();
    void mnuFind_Click();

    void mnuFileCreate_Click();
    void mnuCnv_Click();

    // ---- windows of the other window folders, set by the wirings registered at start-up
    // (nothing opens while they are unset)
    std::function<void()> ShowNewDatabaseDialog;  // the new-database dialog, modal
    std::function<void()> ShowCompactionDialog;   // database compaction, modal
    std::function<void()> ShowConversionWindow;   // the conversion window, modeless
    std::function<void()> ShowEntryEditor;        // the entry editor, modeless, on MstmntOpenMode

    // ---- the web-site view: the address box and the browser buttons (nothing in the program
    // enters this view: its menu item stays hidden)
    void ShowWebSiteView();
    void WebNavigate(int command);  // 1 back, 2 forward, 3 home, 4 stop, 5 refresh
    void WebBrowser1_TitleChange(const std::string& title);
    void CreateDefaultFavorites();
    void Picture27_MouseDown(int button, int shift, float x, float y);

    bool ClearAfterSearch = false;
    bool CloseAfterSearch = false;

    // ---- start-up pieces
    void SetDefaultFontStyles();
    void CreateHTMLHeader();

    // ---- reading aloud (frm_find_speech.cpp)
    // Loads the character file under the identifier into Agent1; AgentCharacter is set only
    // when the load succeeds. A failure is silent: the next reading reports it.
    void Open_Character(const std::string& characterId, const std::string& characterPath);
    // Unloads whatever character is loaded and disconnects Agent1; AgentCharacter is cleared.
    void Close_Character();
    // Moves AgentCharacter so that its bottom-right corner is the screen's (the identifier is
    // not used).
    speech::Status MoveCharacterToCorner(const std::string& characterId);
    void SpeakSelectedText();
    void SpeakKeyWord();
    // Shows the blank page: the empty message page, then the page view navigates to it.
    void ShowBlankPage();
    void NavigateToPage();

private:
    void buildControls();
    void buildMenus();
    void placeStatusBar();
    void wireWebSiteView();
};

// The main window, created on first use.
class frmFind& frmFind();
bool frmFindExists();
// Destroys the main window at once (tests).
void resetFrmFind();

}  // namespace wm
