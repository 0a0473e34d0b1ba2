// The page view's find window: the text to find, match case, the direction, and
// "次を検索" (find next) / "キャンセル" (cancel). Find next selects the next occurrence in the
// page; when there is none it says so in a message box.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm::browser {

class PageView;

class PageFindForm : public wm::ui::Form {
public:
    explicit PageFindForm(PageView& view);

    void Form_Load() override;

    // Finds the next occurrence of the text in the page in the chosen direction.
    void cmdFindNext_Click();
    void cmdCancel_Click();
    void txtFind_Change();

    wm::ui::Label lblFind{this, "lblFind"};
    wm::ui::TextBox txtFind{this, "txtFind"};
    wm::ui::CheckBox chkMatchCase{this, "chkMatchCase"};
    wm::ui::Frame fraDirection{this, "fraDirection"};
    wm::ui::OptionButton optUp{this, "optUp", &fraDirection};
    wm::ui::OptionButton optDown{this, "optDown", &fraDirection};
    wm::ui::CommandButton cmdFindNext{this, "cmdFindNext"};
    wm::ui::CommandButton cmdCancel{this, "cmdCancel"};

private:
    PageView& view_;
};

// The message shown when the text is not found, and its title.
inline constexpr const char* kNotFoundMessage = "指定された文字列は見つかりませんでした。";
inline constexpr const char* kFindTitle = "検索";

}  // namespace wm::browser
