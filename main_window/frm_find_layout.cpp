// The main window's layout: the standard arrangement, the resize rule, the list-keeping
// rule, the list toggle, the dictionary view and the frames drawn on the window's surface.
#include "engine/search/search_state.h"
#include "main_window/frm_find.h"
#include "main_window/main_window_state.h"

namespace wm {

namespace {
constexpr ui::Colour kWhite = 0xFFFFFF;
constexpr ui::Colour kGrey = 0x808080;
}  // namespace

void frmFind::ArrangeMainWindow()
{
    const int W = scaleWidth();
    const int H = scaleHeight();
    List1.setTop(840);
    List1.setLeft(120);
    List1.setWidth(3550);
    List1.setHeight(H - List1.top());
    WebBrowser1.setHeight(List1.height());
    WebBrowser1.setTop(870);
    WebBrowser1.setLeft(3720);
    LayoutClientHeight = H;
    LayoutClientWidth = W;
    LayoutBrowserTop = WebBrowser1.top();
    LayoutBrowserLeft = WebBrowser1.left();
    WebBrowser1.setWidth(std::max(0, W - 120 - LayoutBrowserLeft));
    LayoutListTop = List1.top();
    LayoutListLeft = List1.left();
    LayoutListHeight = List1.height();
    LayoutListWidth = List1.width();
    txtFind.setWidth(std::max(0, WebBrowser1.left() + WebBrowser1.width() - txtFind.left()));
    Picture0.setVisible(false);
}

void frmFind::Form_Resize()
{
    if (windowState() == ui::WindowState::Minimized)
        return;  // a minimized window changes no control and no metric
    const int W = scaleWidth();
    const int H = scaleHeight();
    // Too narrow or too low: go back to the last accepted size. That raises a nested pass.
    // (A last accepted size that is itself below the limit cannot be restored; leave it.)
    if (W <= LayoutBrowserLeft + 200) {
        if (LayoutClientWidth > LayoutBrowserLeft + 200) {
            setWidth(LayoutClientWidth);
            refresh();
        }
        return;
    }
    if (H <= LayoutBrowserTop + 200) {
        if (LayoutClientHeight > LayoutBrowserTop + 200) {
            setHeight(LayoutClientHeight);
            refresh();
        }
        return;
    }
    ResizeDeltaWidth = LayoutClientWidth - W;
    List1.setHeight(std::max(0, H - List1.top() - 250));
    WebBrowser1.setHeight(std::max(0, List1.height() - 70));
    // The widths follow the window's width itself, so a pass that ends early leaves nothing
    // to drift: the browser keeps its right edge 120 inside the client's, the box meets it.
    WebBrowser1.setWidth(std::max(0, W - 120 - WebBrowser1.left()));
    txtFind.setWidth(std::max(0, WebBrowser1.left() + WebBrowser1.width() - txtFind.left()));
    LayoutListHeight = List1.height();
    LayoutClientHeight = H;
    LayoutClientWidth = W;
    Line1.x1 = 0;
    Line1.y1 = 0;
    Line1.x2 = W;
    Line1.y2 = 0;
    line(0, 0, W, 0, kGrey);
    Line2.x1 = 0;
    Line2.y1 = 405;
    Line2.x2 = W;
    Line2.y2 = 405;
    line(0, 405, W, 405, kGrey);
    if (SearchMode != 0) {
        DrawStartButtonFrame(FormBackColor, FormBackColor);
        ChangeWordEntryBoxSize(1);
    }
    refresh();
}

void frmFind::Form_Activate()
{
    DrawSeparatorHighlights();
    DrawLabelFrame(kWhite, kGrey);
    if (SearchMode != 0)
        DrawStartButtonFrame(kWhite, kGrey);
    DrawBrowserFrame();
    txtFind.setFocus();  // fails quietly while the box is disabled
}

void frmFind::Form_MouseMove(int, int, float, float)
{
    for (int n = 1; n <= 28; ++n)
        ClearButtonFrame(n);
    DrawLabelFrame(kWhite, kGrey);
    if (SearchMode != 0)
        DrawStartButtonFrame(kWhite, kGrey);
    DrawBrowserFrame();
    KeepListInPlace(false);
}

void frmFind::ChangeWordEntryBoxSize(int mode)
{
    const int right = WebBrowser1.left() + WebBrowser1.width();
    if (mode == 0) {
        txtFind.setWidth(std::max(0, right - txtFind.left()));
        Picture0.setVisible(false);
        Picture00.setVisible(false);
        DrawStartButtonFrame(FormBackColor, FormBackColor);
    } else if (mode == 1) {
        txtFind.setWidth(std::max(0, right - txtFind.left() - Picture0.width() - 50));
        Picture0.setVisible(true);
        Picture0.setLeft(txtFind.left() + txtFind.width() + 50);
    }
}

void frmFind::ArrangeListAndBrowser()
{
    KeepListInPlace(true);
}

// The list-keeping rule: the user may change only the list's width; the browser follows the
// list's right edge and keeps its own. A drag of any other edge is undone.
void frmFind::KeepListInPlace(bool frameMovedBrowser)
{
    if (List1.width() != LayoutListWidth) {
        WebBrowser1.setLeft(List1.left() + List1.width() + 50);
        LayoutBrowserLeft = WebBrowser1.left();
        WebBrowser1.setWidth(std::max(0, scaleWidth() - 120 - LayoutBrowserLeft));
        LayoutListWidth = List1.width();
        if (frameMovedBrowser) {
            LayoutBrowserWidth = WebBrowser1.width();
            DrawBrowserFrame();
        }
    }
    if (List1.top() != LayoutListTop) {
        List1.setTop(LayoutListTop);
        LayoutListTop = List1.top();
    }
    if (List1.left() != LayoutListLeft) {
        List1.setLeft(LayoutListLeft);
        LayoutListLeft = List1.left();
        List1.setWidth(std::max(0, WebBrowser1.left() - List1.left() - 50));
    }
    if (List1.height() != LayoutListHeight) {
        List1.setHeight(LayoutListHeight);
        LayoutListHeight = List1.height();
    }
}

void frmFind::WebBrowser1_StatusTextChange(const std::string&)
{
    if (ListBoxHidden == 0)
        ArrangeListAndBrowser();
}

void frmFind::ToggleListBox()
{
    if (ListBoxHidden == 0) {
        ListBoxHidden = 1;
        mnuHideListBox->setChecked(true);
        List1.setVisible(false);
        WebBrowser1.setTop(840);
        WebBrowser1.setLeft(120);
        LayoutBrowserTop = WebBrowser1.top();
        LayoutBrowserLeft = WebBrowser1.left();
        LayoutBrowserHeight = WebBrowser1.height();
        LayoutBrowserWidth = WebBrowser1.width();
        WebBrowser1.setWidth(std::max(0, scaleWidth() - 120 - LayoutBrowserLeft));
        Picture(14).setEnabled(false);
        Picture(15).setEnabled(false);
        refresh();
    } else {
        ListBoxHidden = 0;
        List1.setVisible(true);
        ArrangeMainWindow();
        mnuHideListBox->setChecked(false);
        List1.setHeight(std::max(0, scaleHeight() - List1.top() - 250));
        WebBrowser1.setHeight(std::max(0, List1.height() - 90));
        LayoutListHeight = List1.height();
        Picture(14).setEnabled(true);
        Picture(15).setEnabled(true);
        refresh();
    }
}

void frmFind::ShowDictionaryView()
{
    ListBoxHidden = 1;
    ToggleListBox();
    txtFind.setVisible(true);
    Combo2.setVisible(false);
    Label1.setCaption(SearchScope == 1 ? "単語：" : SearchScope == 2 ? "熟語：" : "単熟語：");
    for (ui::MenuItem* m : {mnuHideListBox, mnuSrchWebSite, mnuHistory, mnuSrchFromAll, mnuSrchFromWord,
                            mnuSrchFromPhrase, mnuFileCreate, mnuOpen, mnuCnv, mnuCompress, mnuDicAdd, mnuColorSel,
                            mnuListSettings})
        m->setEnabled(true);
    for (ui::MenuItem* m : {mnuGoBack, mnuGoForward, mnuGoHome, mnuCancel, mnuReflesh})
        m->setEnabled(false);
    for (int n = 22; n <= 27; ++n)
        Picture(n).setVisible(false);
    Picture(9).setEnabled(true);
    Picture(12).setEnabled(true);
}

void frmFind::DrawSeparatorHighlights()
{
    line(Line1.x1, Line1.y1 + 20, Line1.x2, Line1.y2 + 20, kWhite);
    line(Line2.x1, Line2.y1 + 20, Line2.x2, Line2.y2 + 20, kWhite);
}

void frmFind::DrawLabelFrame(ui::Colour topLeft, ui::Colour bottomRight)
{
    // The frame stands 40 twips off the label's top and left edges and 15 off its right and
    // bottom edges (the label is as large as its caption in the Japanese fonts).
    const int L = Label1.left(), T = Label1.top();
    const int R = L + Label1.width() + 15, B = T + Label1.height() + 15;
    line(L - 40, T - 40, R + 20, T - 40, topLeft);
    line(L - 40, T - 40, L - 40, B, topLeft);
    line(L - 30, B, R, B, bottomRight);
    line(R, T - 30, R, B + 10, bottomRight);
}

void frmFind::DrawStartButtonFrame(ui::Colour topLeft, ui::Colour bottomRight)
{
    const int L = Picture0.left(), T = Picture0.top();
    line(L - 10, T - 10, L + 300, T - 10, topLeft);
    line(L - 10, T - 10, L - 10, T + 265, topLeft);
    line(L, T + 265, L + 310, T + 265, bottomRight);
    line(L + 300, T, L + 300, T + 275, bottomRight);
}

void frmFind::DrawBrowserFrame()
{
    const int L = WebBrowser1.left(), T = WebBrowser1.top();
    const int R = L + WebBrowser1.width(), B = T + WebBrowser1.height();
    line(L - 35, T - 35, R + 35, T - 35, kWhite);
    line(L - 35, T - 35, L - 35, B + 35, kWhite);
    line(L - 22, B + 22, R + 22, B + 22, ui::kButtonShadow);
    line(L - 25, B + 25, R + 25, B + 25, ui::kDarkShadow3D);
    line(R + 32, T - 32, R + 32, B + 32, ui::kButtonShadow);
    line(R + 35, T - 35, R + 35, B + 35, ui::kDarkShadow3D);
}

}  // namespace wm
