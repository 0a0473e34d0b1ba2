#include "main_window/frm_add_condition.h"

#include "engine/search/compound_condition.h"
#include "engine/search/search_state.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/frm_find.h"
#include "main_window/list_search.h"
#include "main_window/notice_box.h"
#include "main_window/window_helpers.h"

namespace wm {

namespace {

ui::FormInstance<class frmAddCondition>& instance()
{
    static ui::FormInstance<class frmAddCondition> inst;
    return inst;
}

// The most characters each of the three boxes takes (the search box holds no more).
constexpr int kPartMaxLength = 255;

}  // namespace

frmAddCondition::frmAddCondition() : ui::Form("frmAddCondition")
{
    setCaption("複合検索ビルダ");
    setBorderStyle(ui::BorderStyle::Sizable);
    setMinButton(true);
    setMaxButton(true);
    // 75 twips wider than drawn, so that "また／あるいは" and "を含むレコード" end inside the
    // right edge in the Japanese fonts.
    setClientSize(7500, 3825);
    CenterForm(*this);

    Frame1.move(120, 120, 7215, 1575);
    Frame1.setCaption("現在の見出し語の検索条件");
    // The rows of the frame stand 285 twips apart (drawn 255 and 240 apart), as the captions
    // are taller in the Japanese fonts; the search text's row moves down with them.
    Label9.move(120, 300, 1215, 180);
    Label9.setAlignment(ui::Label::Align::Right);
    Label9.setCaption("選択中の辞書：");
    Label10.move(1440, 300, 5655, 180);
    Label5.move(120, 585, 1215, 180);
    Label5.setAlignment(ui::Label::Align::Right);
    Label5.setCaption("検索対象：");
    Label11.move(1440, 585, 3375, 180);
    Label6.move(240, 870, 1095, 180);
    Label6.setAlignment(ui::Label::Align::Right);
    Label6.setCaption("検索条件：");
    Label12.move(1440, 870, 3735, 180);
    Label8.move(120, 1185, 1215, 180);
    Label8.setAlignment(ui::Label::Align::Right);
    Label8.setCaption("検索文字列：");
    Text3.move(1440, 1155, 5655, 270);
    Text3.setMaxLength(kPartMaxLength);

    Label3.move(120, 1920, 5895, 180);
    Label3.setCaption("上記の見出し語検索条件にさらに次の条件を加えた検索を実行：");
    Label1.move(120, 2430, 1695, 180);
    Label1.setCaption("訳語項目中に文字列");
    Text1.move(1800, 2400, 4215, 270);
    Text1.setMaxLength(kPartMaxLength);
    Label4.move(6120, 2430, 1215, 180);
    Label4.setCaption("また／あるいは");
    Label2.move(120, 2790, 1695, 180);
    Label2.setCaption("用例項目中に文字列");
    Text2.move(1800, 2760, 4215, 270);
    Text2.setMaxLength(kPartMaxLength);
    Label7.move(6120, 2790, 1215, 180);
    Label7.setCaption("を含むレコード");
    Command1.move(5280, 3240, 975, 375);
    Command1.setCaption("OK");
    Command2.move(6360, 3240, 975, 375);
    Command2.setCaption("キャンセル");

    // The captions take their size in the font that shows them, so none is cut (the
    // right-aligned ones keep their right edge by the boxes).
    for (auto* label : {&Label9, &Label10, &Label5, &Label11, &Label6, &Label12, &Label8, &Label3, &Label1, &Label4,
                        &Label2, &Label7})
        label->setAutoSize(true);

    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
}

void frmAddCondition::Form_Load()
{
    Label10.setCaption(CurrentDicName);
    Label11.setCaption(CompoundScopeCaption(SearchScope));
    Label8.setCaption(CompoundHeadwordLabel(SearchScope));
    Label12.setCaption(CompoundModeCaption(SearchMode));
    // Markers in the wrong order are reported by the split, which then gives three empty parts.
    const CompoundEditTexts boxes = CompoundConditionForEditing(SplitCompoundCondition(frmFind().txtFind.text()));
    Text3.setText(boxes.headword);
    Text1.setText(boxes.translation);
    Text2.setText(boxes.example);
}

void frmAddCondition::Command1_Click()
{
    if (CompoundHeadwordMissing(Text3.text())) {
        ShowNotice(CompoundHeadwordMissingNotice());
        return;
    }
    frmFind().txtFind.setText(JoinCompoundCondition(Text3.text(), Text1.text(), Text2.text()));
    unload();
}

void frmAddCondition::Command2_Click()
{
    unload();
}

class frmAddCondition& frmAddCondition()
{
    return instance().get();
}

}  // namespace wm
