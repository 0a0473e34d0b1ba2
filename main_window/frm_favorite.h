// The favourites window of the web-site view: named addresses kept in favorite.dat. It adds
// the page the main window's page view shows, deletes entries and sends the page view to a
// chosen entry. The file is read when the window opens and rewritten when it closes.
#pragma once

#include <string>
#include <vector>

#include "engine/settings/favorites.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

class frmFavorite : public ui::Form {
public:
    frmFavorite();

    // ---- controls, declared in their tab order
    ui::ListBox List1{this, "List1"};
    ui::CommandButton Command1{this, "Command1"};  // 追加
    ui::CommandButton Command2{this, "Command2"};  // 削除
    ui::CommandButton Command3{this, "Command3"};  // 閉じる
    ui::CommandButton Command4{this, "Command4"};  // 移動

    // ---- window state
    // The address of each entry of List1 (element i for entry i), and one spare element.
    std::vector<std::string> FavoriteURLs;

    // ---- events
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void List1_DblClick();
    void List1_MouseMove(int button, int shift, float x, float y);

    // Fills List1 and FavoriteURLs from the named file of the application folder (created
    // empty when it is missing); a file that cannot be read is reported.
    void LoadFavoriteFile(const std::string& fileName);

private:
    // The entries as listed, with their addresses.
    std::vector<FavoriteRec> listedEntries() const;
    // Sets the main window's address box to the entry's address and navigates there.
    void GoToEntry(int index);

    // The file as the window read it: its path, and whether reading it failed.
    FavoriteFile loadedFile_;
};

// The favourites window, created on first use.
class frmFavorite& frmFavorite();

}  // namespace wm
