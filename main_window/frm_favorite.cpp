/*
 * Shows and edits the favourite web sites. Form_Load reads the favourite file into List1, whose
 * items run parallel by index to FavoriteURLs. Adding asks for a name, checks it against the
 * listed entries through AddFavorite and stores the address shown in the main window; deleting
 * removes the same index from both. Going to an entry puts its URL in the main window's address
 * box and navigates there. On unload the listed entries are saved through the file object kept
 * from loading, and the main window, disabled at load, is enabled again.
 */
#include "main_window/frm_favorite.h"

#include "main_window/frm_find.h"
#include "main_window/notice_box.h"
#include "main_window/window_helpers.h"
#include "platform/ui/app.h"
#include "platform/ui/host.h"

namespace wm {

namespace {

ui::FormInstance<class frmFavorite>& instance()
{
    static ui::FormInstance<class frmFavorite> inst;
    return inst;
}

// One row of kButtons: a pointer to the button member with its caption, tooltip and left edge, so
// the constructor can set up all four buttons in one loop.
struct Button {
    ui::CommandButton frmFavorite::*button;
    const char* caption;
    const char* tooltip;
    int left;
};

// The left edges step by 960 (840, 1800, 2760, 3720); with buttons 855 wide this leaves 105 twips
// between neighbours.
constexpr Button kButtons[] = {
    {&frmFavorite::Command4, "移動", "選択したお気に入りのサイトへ移動します", 840},
    {&frmFavorite::Command1, "追加", "表示中のウエブ サイトをお気に入りに追加します", 1800},
    {&frmFavorite::Command2, "削除", "表示中のお気に入りウエブ サイトを削除します", 2760},
    {&frmFavorite::Command3, "閉じる", "お気に入りのダイアログを閉じます", 3720},
};

}  // namespace

frmFavorite::frmFavorite() : ui::Form("frmFavorite")
{
    setCaption("お気に入り");
    setBorderStyle(ui::BorderStyle::FixedSingle);
    setMinButton(false);
    setMaxButton(false);
    setClientSize(5415, 5415);
    CenterForm(*this);

    List1.move(240, 120, 4935, 4560);
    for (const Button& b : kButtons) {
        ui::CommandButton& c = this->*b.button;
        c.setCaption(b.caption);
        c.setToolTipText(b.tooltip);
        c.move(b.left, 4920, 855, 375);
    }

    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    List1.DblClick = [this] { List1_DblClick(); };
    List1.MouseMove = [this](int b, int s, float x, float y) { List1_MouseMove(b, s, x, y); };
}

void frmFavorite::Form_Load()
{
    frmFind().setEnabled(false);
    LoadFavoriteFile(kFavoriteFileName);
    // A horizontal extent of twice the visible width lets long names scroll sideways; each item is
    // made 1.8 times as tall, rounded to whole pixels (a 16-pixel item becomes 29).
    List1.setHorizontalExtentPixels(List1.clientWidthPixels() * 2);
    List1.setItemHeightPixels(static_cast<int>(std::nearbyint(List1.itemHeightPixels() * 1.8)));
}

void frmFavorite::LoadFavoriteFile(const std::string& fileName)
{
    // Kept in loadedFile_ because Form_Unload saves through it.
    loadedFile_ = wm::LoadFavoriteFile(fileName);
    if (const auto failure = loadedFile_.readFailure())
        ShowNotice(*failure);
    const std::vector<FavoriteRec> records = loadedFile_.records();
    List1.clear();
    // One slot more than there are records: with 3 records, URLs go to 0..2 and slot 3 stays
    // empty; index k of List1 and of FavoriteURLs name the same entry.
    FavoriteURLs.assign(records.size() + 1, std::string());
    for (std::size_t k = 0; k < records.size(); ++k) {
        List1.addItem(records[k].Name);
        FavoriteURLs[k] = records[k].URL;
    }
}

std::vector<FavoriteRec> frmFavorite::listedEntries() const
{
    std::vector<FavoriteRec> out;
    // Relies on the two lists staying in step: item i is paired with the URL at index i.
    for (int i = 0; i < List1.listCount(); ++i)
        out.push_back({List1.list(i), FavoriteURLs[static_cast<std::size_t>(i)]});
    return out;
}

void frmFavorite::Command1_Click()
{
    class frmFind& mainWindow = frmFind();
    const std::string name = ui::InputBox(kFavoriteAddPrompt, kFavoriteAddTitle, mainWindow.WebBrowser1.locationName());
    // AddFavorite works on this copy of the listed entries; when it reports Added, its last entry
    // holds the URL to store.
    FavoriteList list(listedEntries());
    const FavoriteAddResult r = AddFavorite(list, name, mainWindow.Combo2.text());
    switch (r.outcome) {
    case FavoriteAddOutcome::Nothing:
        return;
    case FavoriteAddOutcome::Added:
        List1.addItem(name);
        // After the new item, FavoriteURLs is again one longer than the list, and the URL goes to
        // the index AddFavorite selected.
        FavoriteURLs.resize(static_cast<std::size_t>(List1.listCount()) + 1);
        FavoriteURLs[static_cast<std::size_t>(r.selection)] = list.entries().back().URL;
        break;
    case FavoriteAddOutcome::Duplicate:
    case FavoriteAddOutcome::Refused:
        break;
    }
    // The selection is also set for Duplicate and Refused, to the index that AddFavorite reports.
    List1.setListIndex(r.selection);
    if (r.notice)
        ShowNotice(*r.notice);
}

void frmFavorite::Command2_Click()
{
    const int index = List1.listIndex();
    if (index < 0) {
        ShowNotice(FavoriteNoDeleteSelectionNotice());
        return;
    }
    if (ShowNotice(FavoriteDeleteQuestion()) != notice::Yes)
        return;
    // The URL is erased at the same index as the list item, which keeps the two lists in step.
    FavoriteURLs.erase(FavoriteURLs.begin() + index);
    List1.removeItem(index);
}

void frmFavorite::Command3_Click()
{
    frmFind().setEnabled(true);
    unload(ui::kUnloadFromCode);
}

void frmFavorite::Command4_Click()
{
    const int index = List1.listIndex();
    if (index < 0) {
        ShowNotice(FavoriteNoGoSelectionNotice());
        return;
    }
    GoToEntry(index);
}

void frmFavorite::List1_DblClick()
{
    const int index = List1.listIndex();
    if (index >= 0)
        GoToEntry(index);
}

void frmFavorite::GoToEntry(int index)
{
    class frmFind& mainWindow = frmFind();
    // Navigation reads the address back from Combo2, so the address box and the page shown agree.
    mainWindow.Combo2.setText(FavoriteURLs[static_cast<std::size_t>(index)]);
    mainWindow.WebBrowser1.navigate(mainWindow.Combo2.text());
}

void frmFavorite::List1_MouseMove(int button, int, float x, float y)
{
    UpdateListEntryTooltip(List1, button, x, y);
}

void frmFavorite::Form_Unload(int&)
{
    // A file that could not be read at opening is left as it is (the user is told).
    if (const auto notSaved = SaveFavoriteFile(loadedFile_, listedEntries()))
        ShowNotice(*notSaved);
    // Pairs with the disabling in Form_Load; Command3 also enables the main window before it
    // unloads.
    frmFind().setEnabled(true);
}

class frmFavorite& frmFavorite()
{
    return instance().get();
}

}  // namespace wm
