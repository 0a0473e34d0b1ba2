// The word book ("マイ ワードブック"): the user's list of headwords in WordBook.dat, read when
// the window opens and written back when it closes. Entries are added from the search box
// (or typed), deleted, and moved into the search box, which looks them up.
#pragma once

#include <string>
#include <vector>

#include "engine/settings/word_book.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

class frmHistory : public ui::Form {
public:
    frmHistory();

    // Declared in their tab order.
    ui::ListBox List1{this, "List1"};
    ui::CommandButton Command1{this, "Command1"};
    ui::CommandButton Command2{this, "Command2"};
    ui::CommandButton Command3{this, "Command3"};
    ui::CommandButton Command4{this, "Command4"};
    ui::CommandButton Command5{this, "Command5"};  // hidden and disabled, never shown

    // The file as it was read at opening: its path, and the records beyond the limit that
    // the close writes back after the list.
    WordBookFile HistoryFile;

    // Fills List1 from the named file of the application folder.
    void LoadHistoryFile(const std::string& fileName);

    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Command1_Click();  // 追加
    void Command2_Click();  // 削除
    void Command3_Click();  // 閉じる
    void Command4_Click();  // 検索
    void List1_DblClick();
    void List1_MouseMove(int button, int shift, float x, float y);

private:
    std::vector<std::string> listedEntries() const;
};

// The word book window, created on first use.
class frmHistory& frmHistory();

}  // namespace wm
