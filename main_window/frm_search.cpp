#include "main_window/frm_search.h"

#include "engine/search/wildcard_pattern.h"
#include "engine/settings/wildcard_history.h"
#include "main_window/frm_find.h"
#include "main_window/notice_box.h"
#include "main_window/window_helpers.h"
#include "platform/text/utf8.h"

namespace wm {

namespace {

ui::FormInstance<class frmSearch>& instance()
{
    static ui::FormInstance<class frmSearch> inst;
    return inst;
}

// A two-line box that only shows a caption: no border, no scroll bars, the button face
// behind it, no typing, no tab stop.
void makeCaptionBox(ui::TextBox& box)
{
    box.setBorder(false);
    box.setScrollBars(false);
    box.setBackColor(ui::kButtonFace);
    box.setLocked(true);
    box.setTabStop(false);
}

bool given(const ui::TextBox& box)
{
    return !text::trimSpaces(box.text()).empty();
}

}  // namespace

frmSearch::frmSearch() : ui::Form("frmSearch")
{
    setCaption("ワイルドカードビルダ");
    setBorderStyle(ui::BorderStyle::FixedDialog);
    setMinButton(false);
    setMaxButton(false);
    // 45 twips wider than drawn: "で終わる文字列" in the Japanese fonts ends 120 twips inside
    // the right edge instead of at it.
    setClientSize(7140, 3210);
    CenterForm(*this);

    Label1.move(120, 150, 855, 180);
    Label1.setCaption("見出し語が");
    Text1.move(1080, 120, 4575, 300);
    Label2.move(5760, 150, 735, 180);
    Label2.setCaption("で始まる");
    Text2.move(1080, 480, 4575, 300);
    Label3.move(5760, 510, 975, 180);
    Label3.setCaption("を間に含む");
    Text3.move(1080, 840, 4575, 300);
    Label4.move(5760, 870, 1335, 180);
    Label4.setCaption("で終わる文字列");
    // 600 high (drawn 615, a pixel over the second caption box below it).
    Text4.move(120, 1350, 5535, 600);
    makeCaptionBox(Text4);
    Text4.setText(kWildcardCountInitialCaption);
    Combo1.move(5760, 1320, 735, 300);
    Combo1.setLocked(true);
    Label5.move(6600, 1350, 495, 180);
    Label5.setCaption("文字");
    Text5.move(120, 1950, 5535, 615);
    makeCaptionBox(Text5);
    Combo2.move(5760, 1920, 735, 300);
    Combo2.setLocked(true);
    Label6.move(6600, 1950, 495, 180);
    Label6.setCaption("文字");
    Command1.move(3480, 2760, 1095, 375);
    Command1.setCaption("OK");
    Command2.move(4680, 2760, 1095, 375);
    Command2.setCaption("キャンセル");
    Command3.move(5880, 2760, 1095, 375);
    Command3.setCaption("全項目消去");

    Text1.Change = [this] { Text1_Change(); };
    Text2.Change = [this] { Text2_Change(); };
    Text3.Change = [this] { Text3_Change(); };
    Combo1.KeyPress = [this](int& k) { Combo1_KeyPress(k); };
    Combo2.KeyPress = [this](int& k) { Combo2_KeyPress(k); };
    Text4.KeyPress = [this](int& k) { Text4_KeyPress(k); };
    Text5.KeyPress = [this](int& k) { Text5_KeyPress(k); };
    // The captions take their size in the font that shows them, so none is cut.
    for (auto* label : {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6})
        label->setAutoSize(true);

    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
}

void frmSearch::Form_Load()
{
    // The halves for no texts at all: from the first character to the last.
    Count1Head = WildcardCount1Head("");
    Count1Tail = WildcardCount2Tail("");
    Count2Tail = WildcardCount2Tail("");
    showSecondCountRow(false);
    for (auto* combo : {&Combo1, &Combo2}) {
        combo->addItem("");
        for (int n = 1; n <= 99; ++n)
            combo->addItem(std::to_string(n));
    }
    frmFind().setEnabled(false);
    BuilderCancelled = 0;

    // Each restored text runs its box's change handler, so the captions and the second row
    // follow the history.
    const WildcardHistoryRead history = ReadWildcardHistory();
    HistoryTooLarge = history.tooLarge || history.notRegular;
    if (history.failure)
        ShowNotice(*history.failure);
    for (std::size_t k = 0; k < history.lines.size(); ++k) {
        const std::string& value = history.lines[k];
        switch (k) {
        case 0: Text1.setText(value); break;
        case 1: Text2.setText(value); break;
        case 2: Text3.setText(value); break;
        case 3: Combo1.setText(value); break;
        default: Combo2.setText(value); break;
        }
    }
}

void frmSearch::showSecondCountRow(bool shown)
{
    Text5.setVisible(shown);
    Label6.setVisible(shown);
    Combo2.setVisible(shown);
}

void frmSearch::writeCaptions(bool second)
{
    Text4.setText(Count1Head + Count1Tail);
    if (second)
        Text5.setText(Count2Head + Count2Tail);
}

void frmSearch::Text1_Change()
{
    Count1Head = WildcardCount1Head(Text1.text());
    writeCaptions(false);
}

void frmSearch::Text2_Change()
{
    if (given(Text2)) {
        Count1Tail = WildcardCount1Tail(Text2.text(), Text3.text());
        Count2Head = WildcardCount2Head(Text2.text());
        Count2Tail = WildcardCount2Tail(Text3.text());
        showSecondCountRow(true);
    } else {
        if (given(Text3)) {
            Count1Tail = WildcardCount1Tail("", Text3.text());
        } else {
            Count1Head = WildcardCount1Head(Text1.text());
            Count1Tail = WildcardCount2Tail("");
            Count2Tail = WildcardCount2Tail("");
        }
        showSecondCountRow(false);
        Combo2.setText("");
    }
    writeCaptions(true);
}

void frmSearch::Text3_Change()
{
    if (given(Text2))
        Count2Tail = WildcardCount2Tail(Text3.text());
    else
        Count1Tail = WildcardCount1Tail("", Text3.text());
    writeCaptions(true);
}

void frmSearch::Combo1_KeyPress(int& keyAscii)
{
    keyAscii = 0;
}

void frmSearch::Combo2_KeyPress(int& keyAscii)
{
    keyAscii = 0;
}

void frmSearch::Text4_KeyPress(int& keyAscii)
{
    keyAscii = 0;
}

void frmSearch::Text5_KeyPress(int& keyAscii)
{
    keyAscii = 0;
}

void frmSearch::Command1_Click()
{
    const auto pattern =
        BuildWildcardPattern(Text1.text(), Combo1.text(), Text2.text(), Combo2.text(), Text3.text());
    if (!pattern) {
        // Longer than the search box holds: the user shortens the inputs first.
        ShowNotice(WildcardPatternTooLongNotice());
        return;
    }
    frmFind().txtFind.setText(*pattern);
    unload();
}

void frmSearch::Command2_Click()
{
    BuilderCancelled = 1;
    unload();
}

void frmSearch::Command3_Click()
{
    Text1.setText("");
    Text2.setText("");
    Text3.setText("");
    Combo1.setText("");
    Combo2.setText("");
    Text1.setFocus();
}

void frmSearch::Form_Unload(int&)
{
    frmFind().setEnabled(true);
    if (BuilderCancelled == 1)
        return;
    const WildcardHistory h{Text1.text(), Text2.text(), Text3.text(), Combo1.text(), Combo2.text()};
    // Nothing was restored from a file too large to read (or from a path that holds no file):
    // inputs still empty leave it alone.
    if (HistoryTooLarge && WildcardHistoryBytes(h) == WildcardHistoryBytes({}))
        return;
    if (const auto failure = WriteWildcardHistory(h))
        ShowNotice(*failure);
}

class frmSearch& frmSearch()
{
    return instance().get();
}

}  // namespace wm
