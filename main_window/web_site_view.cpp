// The main window's second view, in which the page view browses addresses: the address box
// takes the search box's place, the headword list is hidden and six browser buttons join the
// toolbar. Nothing in the program enters it: its menu item is hidden and nothing shows it.
#include "engine/errors.h"
#include "engine/search/search_state.h"
#include "engine/settings/favorites.h"
#include "engine/settings/web_addresses.h"
#include "main_window/frm_favorite.h"
#include "main_window/frm_find.h"
#include "main_window/main_window_state.h"
#include "main_window/message_boxes.h"

namespace wm {

namespace {

// The browser buttons and the commands they send.
struct WebButton {
    int pictureNo;
    int command;
};
constexpr WebButton kWebButtons[] = {
    {22, kWebGoBack}, {23, kWebGoForward}, {24, kWebStop}, {25, kWebRefresh}, {26, kWebGoHome},
};

}  // namespace

void frmFind::wireWebSiteView()
{
    WebBrowser1.TitleChange = [this](const std::string& title) { WebBrowser1_TitleChange(title); };
    for (const WebButton& b : kWebButtons)
        Picture(b.pictureNo).MouseDown = [this, b](int, int, float, float) {
            DrawPressedFrame(Picture(b.pictureNo));
            WebNavigate(b.command);
        };
    Picture(27).MouseDown = [this](int button, int shift, float x, float y) {
        Picture27_MouseDown(button, shift, x, y);
    };
    mnuSrchWebSite->Click = [this] { ShowWebSiteView(); };
    mnuGoBack->Click = [this] { WebNavigate(kWebGoBack); };
    mnuGoForward->Click = [this] { WebNavigate(kWebGoForward); };
    mnuGoHome->Click = [this] { WebNavigate(kWebGoHome); };
    mnuCancel->Click = [this] { WebNavigate(kWebStop); };
    mnuReflesh->Click = [this] { WebNavigate(kWebRefresh); };
}

void frmFind::ShowWebSiteView()
{
    SearchMode = 7;
    ChangeWordEntryBoxSize(1);
    Combo2.setWidth(txtFind.width());
    Label1.setCaption("ＵＲＬ：");
    setCaption(std::string("Wordmoor") + "- ウエブ サイトの検索");
    ListBoxHidden = 0;
    ToggleListBox();
    // The lookup's paging buttons have nothing to page in this view, and the browser
    // buttons take their places.
    for (int n : {14, 15, 17, 18, 19, 20})
        Picture(n).setVisible(false);
    try {
        ShowBlankPage();
    } catch (const std::exception& e) {
        // The view is set up all the same; the page view keeps what it showed.
        UnexpectedErrorMessage(errorInfo(e));
    }
    txtFind.setVisible(false);
    Combo2.setVisible(true);
    for (ui::MenuItem* m : {mnuSrchFromAll, mnuSrchFromWord, mnuSrchFromPhrase, mnuHistory, mnuHideListBox,
                            mnuSrchWebSite, mnuFileCreate, mnuOpen, mnuCnv, mnuCompress, mnuDicAdd, mnuColorSel,
                            mnuListSettings})
        m->setEnabled(false);
    for (ui::MenuItem* m : {mnuGoBack, mnuGoForward, mnuGoHome, mnuCancel, mnuReflesh})
        m->setEnabled(true);
    for (int n = 22; n <= 27; ++n) {
        Picture(n).setLeft(8940 + 400 * (n - 22));
        Picture(n).setVisible(true);
    }
    Picture(9).setEnabled(false);
    Picture(12).setEnabled(false);
}

void frmFind::WebNavigate(int command)
{
    // A browser call that fails (back at the first page, forward at the last) is skipped,
    // and the procedure goes on with its next step.
    try {
        switch (command) {
        case kWebGoBack: WebBrowser1.goBack(); break;
        case kWebGoForward: WebBrowser1.goForward(); break;
        case kWebGoHome: WebBrowser1.goHome(); break;
        case kWebStop: WebBrowser1.stop(); break;
        case kWebRefresh: WebBrowser1.refresh(); break;
        default: break;
        }
    } catch (const std::exception&) {
    }
    if (!WebNavigateRecordsAddress(command))
        return;
    // The address the box shows (the page before the command: the browser reports the new
    // one after this call) joins the top of the list, once.
    std::vector<std::string> items;
    for (int i = 0; i < Combo2.listCount(); ++i)
        items.push_back(Combo2.list(i));
    if (RecordShownAddress(items, Combo2.text()))
        Combo2.addItem(items.front(), 0);
}

void frmFind::WebBrowser1_TitleChange(const std::string&)
{
    Combo2.setText(WebBrowser1.locationURL());
}

void frmFind::CreateDefaultFavorites()
{
    try {
        wm::CreateDefaultFavorites();
    } catch (const std::exception& e) {
        UnexpectedErrorMessage(errorInfo(e));
    }
}

void frmFind::Picture27_MouseDown(int, int, float, float)
{
    DrawPressedFrame(Picture(27));
    frmFavorite().showModal(*this);
}

}  // namespace wm
