/*
 * Builds the main window. The constructor lays out the design-time controls, creates the toolbar
 * pictures from a table, hooks each control event to its handler, then builds the menu bar and the
 * pop-up menu and wires their clicks. The order matters: buildControls fills the toolbar slots
 * that the hover and press handlers and WireButtonFrameUpkeep reach through Picture(n), and
 * buildMenus ends by handing the finished window to the command wirings registered at start-up.
 * The window lives in one function-local instance holder, which creates it on first use, reports
 * whether it exists and can destroy it.
 */
#include "main_window/frm_find.h"

#include "main_window/frm_about.h"
#include "main_window/frm_speaking_setting.h"
#include "main_window/toolbar_icons.h"
#include "main_window/window_commands.h"
#include "platform/ui/form.h"

namespace wm {

namespace {

// One toolbar picture as laid out at design time. Its number chooses both its icon and its slot in
// toolbar, left is its left edge, and shown is whether it starts visible.
struct ToolbarPicture {
    int number;
    const char* tooltip;
    int left;
    bool shown;
};

// The toolbar as laid out at design time, left to right.
constexpr ToolbarPicture kToolbar[] = {
    {1, "インクリメンタル検索", 2520, true},
    {2, "前方一致検索", 2940, true},
    {3, "中間一致検索", 3340, true},
    {4, "後方一致検索", 3740, true},
    {5, "ワイルドカード検索", 4140, true},
    {6, "訳語項目中の文字列検索", 4540, true},
    {7, "用例項目中の文字列検索", 4940, true},
    {8, "ワイルドカードビルダ", 5340, true},
    {16, "複合検索ビルダ", 5740, true},
    {9, "マイ ワードブック", 6140, true},
    {10, "英文読み上げ", 6540, true},
    {28, "英文読み上げ ダイアログ", 6940, true},
    {11, "選択されたテキストをクリップボードにコピー", 7340, true},
    {12, "クリップボードの内容を検索語入力ボックスへ貼り付け", 7740, true},
    {13, "表示内容中の文字列検索", 8140, true},
    {14, "前の30件の内容表示", 8540, false},
    {15, "次の30件の内容表示", 8940, false},
    {18, "前ページの内容表示", 9340, false},
    {17, "次ページの内容表示", 9740, false},
    {19, "前ページの内容表示", 10040, true},
    {20, "次ページの内容表示", 10320, true},
    {21, "インターネット", 10940, false},
    {22, "前のページ戻る", 11277, false},
    {23, "先へ進む", 11613, false},
    {24, "中止", 11950, false},
    {25, "更新", 12287, false},
    {26, "ホーム", 12623, false},
    {27, "お気に入り", 12960, false},
};

// The single holder of the main window. As a function-local static it is built on the first call,
// and the three accessor functions below all go through it.
ui::FormInstance<class frmFind>& instance()
{
    static ui::FormInstance<class frmFind> inst;
    return inst;
}

}  // namespace

// Line1 and Line2 are references to lines the form creates, so they must be bound here in the
// initialiser list. WireButtonFrameUpkeep comes last because it is wired only after the press
// handlers that buildControls sets.
frmFind::frmFind() : ui::Form("frmFind"), Line1(addLine("Line1")), Line2(addLine("Line2"))
{
    buildControls();
    buildMenus();
    WireButtonFrameUpkeep();
}

frmFind::~frmFind() = default;

void frmFind::buildControls()
{
    setCaption("Wordmoor");
    setClientSize(12000, 8400);

    // Line1 runs along the client's top edge and Line2 under the toolbar row at 405, both across
    // the design width; a resize stretches them to the window's width.
    Line1.x1 = 0;
    Line1.y1 = 0;
    Line1.x2 = 12000;
    Line1.y2 = 0;
    Line1.borderColor = ui::kInactiveCaption;
    Line2.x1 = 0;
    Line2.y1 = 405;
    Line2.x2 = 12000;
    Line2.y2 = 405;
    Line2.borderColor = ui::kButtonShadow;

    Combo1.move(120, 65, 2295, 300);
    // As large as "単熟語：" at 9 points in the Japanese fonts (645 × 195 cut it).
    Label1.move(160, 525, 660, 255);
    txtFind.move(900, 480, 3555, 270);
    txtFind.setMaxLength(255);  // the longest search text; a longer text written into it is cut
    txtFind.setCutsWrittenText(true);
    Picture0.move(6360, 480, 290, 255);
    Picture0.setToolTipText("検索開始");
    Picture0.setPictureSvg(ToolbarIconSvg(ToolbarIcon::Start));
    // The start and stop pictures begin hidden; Picture0 appears only when
    // ChangeWordEntryBoxSize(1) narrows the box to make room for it.
    Picture0.setVisible(false);
    Picture00.move(6720, 480, 290, 255);
    Picture00.setToolTipText("検索中断");
    Picture00.setPictureSvg(ToolbarIconSvg(ToolbarIcon::Stop));
    Picture00.setVisible(false);
    List1.move(120, 840, 3550, 7200);
    WebBrowser1.move(3720, 870, 8160, 7100);
    // Combo2 takes exactly the place and width of txtFind, so only one of them can be shown at a
    // time; ShowDictionaryView shows the box and hides the combo.
    Combo2.move(900, 480, 3555, 300);
    Combo2.setVisible(false);
    Command1.setVisible(false);

    // The table holds each number from 1 to 28 once, so after this loop every slot but 0 is
    // filled. Picture(n) dereferences its slot without a check and depends on this.
    for (const ToolbarPicture& t : kToolbar) {
        auto pic = std::make_unique<ui::PictureBox>(this, "Picture" + std::to_string(t.number));
        pic->move(t.left, 75, 290, 255);
        pic->setToolTipText(t.tooltip);
        pic->setPictureSvg(ToolbarIconSvg(static_cast<ToolbarIcon>(t.number)));
        pic->setVisible(t.shown);
        toolbar[static_cast<std::size_t>(t.number)] = std::move(pic);
    }

    // Hover frames: a move over a picture frames it (the empty handler of Picture21 excepted).
    for (int n = 1; n <= 28; ++n) {
        if (n == 21)
            continue;
        // Clearing the frame before drawing it again means repeated moves over the same picture
        // leave a single frame.
        Picture(n).MouseMove = [this, n](int, int, float, float) {
            ClearButtonFrame(n);
            DrawButtonFrame(n);
        };
    }
    List1.MouseMove = [this](int b, int s, float x, float y) { List1_MouseMove(b, s, x, y); };
    // While a search runs, a click on the list is refused (RefusedWhileSearching beeps) and never
    // reaches List1_Click.
    List1.Click = [this] {
        if (!RefusedWhileSearching())
            List1_Click();
    };
    List1.DblClick = [this] { List1_DblClick(); };
    List1.KeyPress = [this](int& k) { List1_KeyPress(k); };
    txtFind.KeyPress = [this](int& k) { txtFind_KeyPress(k); };
    Combo1.Click = [this] { Combo1_Click(); };
    Combo1.KeyPress = [this](int& k) { Combo1_KeyPress(k); };
    Label1.MouseDown = [this](int b, int s, float x, float y) { Label1_MouseDown(b, s, x, y); };
    Label1.MouseUp = [this](int b, int s, float x, float y) { Label1_MouseUp(b, s, x, y); };
    Label1.Click = [this] { Label1_Click(); };
    Label1.setToolTipText("検索対象");
    Picture0.MouseDown = [this](int b, int s, float x, float y) { Picture0_MouseDown(b, s, x, y); };
    Picture0.MouseUp = [this](int b, int s, float x, float y) { Picture0_MouseUp(b, s, x, y); };
    Picture00.Click = [this] { Picture00_Click(); };
    // The four list-paging pictures share one handler, which is told which picture was pressed.
    for (int n : {14, 15, 17, 18})
        Picture(n).MouseDown = [this, n](int, int, float, float) { ListPagingMouseDown(n); };
    // These fifteen pictures share ToolbarMouseDown, which receives the picture's number; pictures
    // 19 and 20 get their own paging handler below.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 28})
        Picture(n).MouseDown = [this, n](int, int, float, float) { ToolbarMouseDown(n); };
    txtFind.Change = [this] { txtFind_Change(); };
    Picture(19).MouseDown = [this](int, int, float, float) { PagePictureMouseDown(19); };
    Picture(20).MouseDown = [this](int, int, float, float) { PagePictureMouseDown(20); };
    WebBrowser1.StatusTextChange = [this](const std::string& text) { WebBrowser1_StatusTextChange(text); };
}

void frmFind::buildMenus()
{
    using ui::MenuItem;
    MenuItem& bar = menuBar();
    // Each entry is allocated under its parent and its pointer is kept in the matching member.
    // Passing false as the last argument creates the entry hidden.
    auto item = [](const char* name, const char* caption, MenuItem* parent, bool visible = true) {
        auto* m = new MenuItem(name, caption, parent);
        m->setVisible(visible);
        return m;
    };
    mnufile = item("mnufile", "ファイル(&F)", &bar);
    mnuFileCreate = item("mnuFileCreate", "辞書データベースの新規作成(&N)...", mnufile);
    mnuOpen = item("mnuOpen", "辞書データベースを開く(&O)...", mnufile);
    mnuCnv = item("mnuCnv", "データ変換(&R)...", mnufile);
    mnuCompress = item("mnuCompress", "辞書データベースの最適化(&C)...", mnufile);
    // The print group and the separator above it start hidden; the separator before Exit stays
    // visible.
    mnufilesep1 = item("mnufilesep1", "-", mnufile, false);
    mnuPageSettings = item("mnuPageSettings", "ページ設定(&U)...", mnufile, false);
    mnuPrint = item("mnuPrint", "印刷(&P)...", mnufile, false);
    mnuPrintView = item("mnuPrintView", "印刷プレビュー(&V)...", mnufile, false);
    mnufilesep20 = item("mnufilesep20", "-", mnufile);
    mnuExit = item("mnuExit", "終了(&X)", mnufile);

    mnuEdit = item("mnuEdit", "編集(&E)", &bar);
    mnuCopy = item("mnuCopy", "コピー(&C)", mnuEdit);
    mnuSelectAll = item("mnuSelectAll", "すべて選択(&A)", mnuEdit);
    mnufilesep2 = item("mnufilesep2", "-", mnuEdit);
    mnuFind = item("mnuFind", "表示内容中の文字列検索(&F)...", mnuEdit);

    mnuView = item("mnuView", "表示(&V)", &bar);
    // The page-navigation entries start hidden; they belong to the web-site view, which nothing in
    // the program enters.
    mnuGoBack = item("mnuGoBack", "前に戻る(&B)", mnuView, false);
    mnuGoForward = item("mnuGoForward", "次に進む(&F)", mnuView, false);
    mnuGoHome = item("mnuGoHome", "ホーム ページ(&H)", mnuView, false);
    mnuCancel = item("mnuCancel", "中止(&P)", mnuView, false);
    mnuReflesh = item("mnuReflesh", "最新の情報に更新(&R)", mnuView, false);
    mnufilesep3 = item("mnufilesep3", "-", mnuView, false);
    mnuHideListBox = item("mnuHideListBox", "見出し語リストボックスを消す(&U)", mnuView);

    mnuSearch = item("mnuSearch", "検索(&S)", &bar);
    mnuIncSrch = item("mnuIncSrch", "インクリメンタル検索(&I)", mnuSearch);
    mnufilesep4 = item("mnufilesep4", "-", mnuSearch);
    mnuPreSrch = item("mnuPreSrch", "前方一致検索(&P)", mnuSearch);
    mnuMidSrch = item("mnuMidSrch", "中間一致検索(&M)", mnuSearch);
    mnuPostSrch = item("mnuPostSrch", "後方一致検索(&O)", mnuSearch);
    mnufilesep5 = item("mnufilesep5", "-", mnuSearch);
    mnuWildCard = item("mnuWildCard", "ワイルドカード検索(&W)", mnuSearch);
    mnuWildCardBuilder = item("mnuWildCardBuilder", "ワイルドカードビルダ(&B)...", mnuSearch);
    mnufilesep6 = item("mnufilesep6", "-", mnuSearch);
    mnuAddSearchCondition = item("mnuAddSearchCondition", "複合検索ビルダ(&K)...", mnuSearch);
    mnufilesep7 = item("mnufilesep7", "-", mnuSearch);
    mnuTxtInMeaning = item("mnuTxtInMeaning", "訳語項目中の文字列検索(&D)", mnuSearch);
    mnuTxtInExample = item("mnuTxtInExample", "用例項目中の文字列検索(&E)", mnuSearch);
    mnufilesep8 = item("mnufilesep8", "-", mnuSearch);
    mnuHistory = item("mnuHistory", "マイ ワードブック(&Y)...", mnuSearch);
    mnufilesep9 = item("mnufilesep9", "-", mnuSearch, false);
    mnuSrchWebSite = item("mnuSrchWebSite", "ウエブサイトの検索(&S)", mnuSearch, false);

    mntKindOfSrch = item("mntKindOfSrch", "検索対象(&R)", &bar);
    mnuSrchFromAll = item("mnuSrchFromAll", "単語と熟語の両方を検索(&B)", mntKindOfSrch);
    mnuSrchFromWord = item("mnuSrchFromWord", "単語を検索(&W)", mntKindOfSrch);
    mnuSrchFromPhrase = item("mnuSrchFromPhrase", "熟語を検索(&P)", mntKindOfSrch);

    mnuTool = item("mnuTool", "ツール(&T)", &bar);
    mnuDicAdd = item("mnuDicAdd", "辞書設定(&A)...", mnuTool);
    mnufilesep10 = item("mnufilesep10", "-", mnuTool);
    mnuColorSel = item("mnuColorSel", "フォントと色の設定(&F)...", mnuTool);
    mnufilesep11 = item("mnufilesep11", "-", mnuTool);
    mnuListSettings = item("mnuListSettings", "検索結果のリスト件数設定(&L)...", mnuTool);
    mnufilesep12 = item("mnufilesep12", "-", mnuTool);
    mnuSpeakingSetting = item("mnuSpeakingSetting", "キャラクタの設定(&S)...", mnuTool);

    mnuHelp = item("mnuHelp", "ヘルプ(&H)", &bar);
    mnuTopicSearch = item("mnuTopicSearch", "トピックの検索(&H)", mnuHelp);
    mnufilesep13 = item("mnufilesep13", "-", mnuHelp);
    mnuAbout = item("mnuAbout", "バージョン情報(&A)...", mnuHelp);

    // The pop-up is a separate root menu owned by mPopup and never attached to the bar; its three
    // entries hang under it.
    mPopup = std::make_unique<MenuItem>("mPopup", "Popup");
    mnuSpeakKeyWord = item("mnuSpeakKeyWord", "見出し語の英文発音", mPopup.get());
    mnuSpeakSelectedArea = item("mnuSpeakSelectedArea", "選択範囲の英文発音", mPopup.get());
    mCancel = item("mCancel", "キャンセル", mPopup.get());

    mnuHideListBox->Click = [this] { ToggleListBox(); };
    mnuFileCreate->Click = [this] { mnuFileCreate_Click(); };
    mnuOpen->Click = [this] { mnuOpen_Click(); };
    mnuCnv->Click = [this] { mnuCnv_Click(); };
    mnuCompress->Click = [this] { mnuCompress_Click(); };
    mnuCopy->Click = [this] { WebBrowser1.copy(); };
    mnuSelectAll->Click = [this] { WebBrowser1.selectAll(); };
    mnuFind->Click = [this] { mnuFind_Click(); };
    mnuHistory->Click = [this] { mnuHistory_Click(); };
    mnuListSettings->Click = [this] { mnuListSettings_Click(); };
    mnuColorSel->Click = [this] { mnuColorSel_Click(); };
    mnuTopicSearch->Click = [this] { mnuTopicSearch_Click(); };
    mnuSpeakKeyWord->Click = [this] { SpeakKeyWord(); };
    mnuSpeakSelectedArea->Click = [this] { SpeakSelectedText(); };
    mnuSpeakingSetting->Click = [this] { frmSpeakingSetting().showModal(*this); };
    mnuAbout->Click = [this] { frmAbout().showModal(*this); };
    mnuIncSrch->Click = [this] { mnuIncSrch_Click(); };
    // The mode numbers follow the captions: 1 prefix, 2 middle, 3 suffix, 4 text in meanings, 5
    // text in examples, 6 wildcard.
    mnuPreSrch->Click = [this] { ListModeCommand(1); };
    mnuMidSrch->Click = [this] { ListModeCommand(2); };
    mnuPostSrch->Click = [this] { ListModeCommand(3); };
    mnuTxtInMeaning->Click = [this] { ListModeCommand(4); };
    mnuTxtInExample->Click = [this] { ListModeCommand(5); };
    mnuWildCard->Click = [this] { ListModeCommand(6); };
    mnuWildCardBuilder->Click = [this] { mnuWildCardBuilder_Click(); };
    mnuAddSearchCondition->Click = [this] { mnuAddSearchCondition_Click(); };
    // Scope 0 searches both words and phrases, 1 words only and 2 phrases only, the same numbering
    // ShowDictionaryView uses to caption Label1.
    mnuSrchFromAll->Click = [this] { ScopeCommand(0); };
    mnuSrchFromWord->Click = [this] { ScopeCommand(1); };
    mnuSrchFromPhrase->Click = [this] { ScopeCommand(2); };
    // Exit unloads the window with the from-code unload mode rather than as a user close.
    mnuExit->Click = [this] { unload(ui::kUnloadFromCode); };
    wireWebSiteView();
    // The commands of the other window folders, registered at start-up.
    ApplyWindowCommands(*this);
}

// The elaborated "class frmFind" is required here because this function hides the class name with
// its own. The window is created on the first call.
class frmFind& frmFind()
{
    return instance().get();
}

// Reports whether the window has been created, without creating it.
bool frmFindExists()
{
    return instance().exists();
}

// Destroys the window at once; the next call to frmFind() builds a new one.
void resetFrmFind()
{
    instance().reset();
}

}  // namespace wm
