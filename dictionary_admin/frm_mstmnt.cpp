// The entry editor's window, its loading, the entry shown, the change check and the two
// modes.
#include "dictionary_admin/frm_mstmnt.h"

#include "engine/edit/editor_notices.h"
#include "engine/edit/entry_handoff.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/frm_find.h"
#include "main_window/message_boxes.h"
#include "main_window/notice_box.h"
#include "main_window/window_helpers.h"
#include "platform/text/utf8.h"

namespace wm {

namespace {

ui::FormInstance<class frmMstmnt>& instance()
{
    static ui::FormInstance<class frmMstmnt> inst;
    return inst;
}

// The boxes show line ends as CR LF; a stored text may hold a lone LF or CR. Compared with
// every line end in one form, such a text is no change.
std::string withLfLineEnds(const std::string& s)
{
    return text::replaceAll(text::replaceAll(s, "\r\n", "\n"), "\r", "\n");
}

bool differs(const std::string& shown, const std::string& stored)
{
    return text::trimSpaces(withLfLineEnds(shown)) != text::trimSpaces(withLfLineEnds(stored));
}

}  // namespace

class frmMstmnt& frmMstmnt()
{
    return instance().get();
}

bool frmMstmntExists()
{
    return instance().exists();
}

void resetFrmMstmnt()
{
    instance().reset();
}

frmMstmnt::frmMstmnt() : ui::Form("frmMstmnt")
{
    setBorderStyle(ui::BorderStyle::FixedSingle);
    setMinButton(false);
    setMaxButton(false);
    setClientSize(11160, 5010);

    ui::Font font;
    font.name = "ＭＳ Ｐゴシック";
    font.size = 9;
    for (ui::Control* c : controls())
        c->setFont(font);

    // The labels stand level with their boxes, as tall as a one-line box, and reach from the
    // window's left edge to 1005 twips, right-aligned: the Japanese fonts here are taller and
    // wider than the 180 twips and the narrower widths the labels would otherwise get, which
    // cut their text, and a caption ends this far right so that it starts clear of the edge.
    Label1.setCaption("見出し語：");
    Label1.setAlignment(ui::Label::Align::Right);
    Label1.move(0, 240, 1005, 270);
    Text1.setMaxLength(255);
    Text1.move(1080, 240, 9852, 270);
    Label2.setCaption("発音記号：");
    Label2.setAlignment(ui::Label::Align::Right);
    Label2.move(0, 600, 1005, 270);
    Text2.setMaxLength(64);
    Text2.move(1080, 600, 7932, 270);
    Frame1.setCaption("");
    Frame1.move(9120, 510, 1812, 405);
    Option1.setCaption("単語");
    // As tall as their captions in the frame's height (drawn 180 high at 150, which cuts them).
    Option1.move(120, 135, 732, 240);
    Option2.setCaption("熟語");
    Option2.move(960, 135, 732, 240);
    Label3.setCaption("訳語：");
    Label3.setAlignment(ui::Label::Align::Right);
    Label3.move(0, 960, 1005, 270);
    Text3.setVerticalScrollBar(true);
    Text3.move(1080, 960, 9855, 1455);
    Label4.setCaption("用例：");
    Label4.setAlignment(ui::Label::Align::Right);
    Label4.move(0, 2520, 1005, 270);
    Text4.setVerticalScrollBar(true);
    Text4.move(1080, 2520, 9855, 1695);

    struct ButtonDesign {
        ui::CommandButton* button;
        const char* caption;
        const char* toolTip;
        int left, width;
    };
    const ButtonDesign buttons[] = {
        // 720 wide (drawn 735, a pixel over the next button).
        {&Command1, "|<(&F)", "最初のレコードに移動", 120, 720},
        {&Command2, "<<(&P)", "前のレコードに移動", 840, 720},
        {&Command3, ">>(&N)", "次のレコードに移動", 1560, 720},
        {&Command4, ">|(&L)", "最後のレコードに移動", 2280, 720},
        {&Command10, "検索(&S)", "", 3120, 1250},
        {&Command5, "新規追加(&A)", "", 4440, 1250},
        {&Command6, "保存(&V)", "", 5760, 1250},
        {&Command7, "元に戻す(&U)", "", 7080, 1250},
        {&Command8, "削除(&D)", "", 8400, 1250},
        {&Command9, "閉じる(&C)", "", 9720, 1250},
    };
    for (const ButtonDesign& b : buttons) {
        b.button->setCaption(b.caption);
        if (*b.toolTip)
            b.button->setToolTipText(b.toolTip);
        b.button->move(b.left, 4440, b.width, 375);
    }
    Command6.setEnabled(false);
    Command7.setEnabled(false);
    CenterForm(*this);

    for (ui::TextBox* box : {&Text1, &Text2, &Text3, &Text4})
        box->Change = [this] { TextBox_Change(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    Command5.Click = [this] { Command5_Click(); };
    Command6.Click = [this] { Command6_Click(); };
    Command7.Click = [this] { Command7_Click(); };
    Command8.Click = [this] { Command8_Click(); };
    Command9.Click = [this] { Command9_Click(); };
    Command10.Click = [this] { Command10_Click(); };
}

// ------------------------------------------------------------------ loading

void frmMstmnt::Form_Load()
{
    CloseHandled = 0;
    frmFind().setEnabled(false);
    ListChanged = 0;
    bool showsEntry = true;
    const bool loaded = Guarded([&] {
        if (MstmntOpenMode == 0) {
            showsEntry = ShowFirstEntry();
        } else {
            showsEntry = ShowEntry(MstmntWord, MstmntAutoID);
            // Two stops along the tab order from the headword box, once the window is shown.
            sendTabKeys(2);
        }
    });
    if (!loaded) {
        // The error has been reported; the editor goes without asking anything.
        CloseHandled = 1;
        unload();
        return;
    }
    if (!showsEntry)
        return;  // an empty table: add mode
    AddMode = 0;
    setCaption(EditCaption(CurrentDicName));
}

// ------------------------------------------------------------------ the entry shown

void frmMstmnt::DisplayCurrentRecord(const EntryRecord& r)
{
    Text1.setText(r.Word);
    Text2.setText(r.Pronunciation);
    Text3.setText(r.Description);
    Text4.setText(r.Example);
    if (r.WordPhrase == 1)
        Option1.setValue(true);
    else if (r.WordPhrase == 2)
        Option2.setValue(true);
    OrigWord = r.Word;
    OrigPron = r.Pronunciation;
    OrigDesc = r.Description;
    OrigExample = r.Example;
    OrigWordPhrase = r.WordPhrase;
    MstmntWord = r.Word;
    MstmntAutoID = r.AutoID;
    // Last: setting the boxes has enabled them.
    Command6.setEnabled(false);
    Command7.setEnabled(false);
}

bool frmMstmnt::ShowEntry(const std::string& word, std::int32_t autoID)
{
    if (const auto r = SeekEntry(word, autoID)) {
        DisplayCurrentRecord(*r);
        return true;
    }
    return ShowFirstEntry();
}

bool frmMstmnt::ShowFirstEntry()
{
    if (const auto first = FirstEntry()) {
        DisplayCurrentRecord(*first);
        if (AddMode == 1)
            LeaveAddMode();
        return true;
    }
    if (AddMode == 0)
        EnterAddMode();
    return false;
}

void frmMstmnt::TextBox_Change()
{
    Command6.setEnabled(true);
    Command7.setEnabled(true);
}

int frmMstmnt::CheckRecordChanged()
{
    const int choice = Option1.value() ? 1 : 2;
    int result = 0;
    if (differs(Text2.text(), OrigPron) || differs(Text3.text(), OrigDesc) || differs(Text4.text(), OrigExample) ||
        choice != OrigWordPhrase)
        result = 1;
    if (differs(Text1.text(), OrigWord))
        result = 2;
    return result;
}

// ------------------------------------------------------------------ the two modes

void frmMstmnt::EnterAddMode()
{
    AddMode = 1;
    for (ui::CommandButton* b : {&Command1, &Command2, &Command3, &Command4, &Command10})
        b->setEnabled(false);
    setCaption(AddCaption(CurrentDicName));
    Command7.setCaption("キャンセル(&U)");
    Text1.setText("");
    Text2.setText("");
    Text3.setText("");
    Text4.setText("");
    Option1.setValue(true);
    OrigWord.clear();
    OrigPron.clear();
    OrigDesc.clear();
    OrigExample.clear();
    OrigWordPhrase = 1;
    for (ui::CommandButton* b : {&Command5, &Command6, &Command8})
        b->setEnabled(false);
}

void frmMstmnt::LeaveAddMode()
{
    for (ui::CommandButton* b : {&Command1, &Command2, &Command3, &Command4, &Command10})
        b->setEnabled(true);
    setCaption(EditCaption(CurrentDicName));
    Command7.setCaption("元に戻す(&U)");
    Command5.setEnabled(true);
    Command8.setEnabled(true);
    AddMode = 0;
}

void frmMstmnt::CancelEdit()
{
    Guarded([&] {
        if (IsDictionaryEmpty())
            return;  // nothing to go back to: the window stays as it is
        if (ShowEntry(MstmntWord, MstmntAutoID))
            LeaveAddMode();
    });
}

bool frmMstmnt::Guarded(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        ReportDictionaryError(e);
        return false;
    }
}

EntryValues frmMstmnt::InputValues() const
{
    return EntryValuesFromInput(Text1.text(), Text2.text(), Option1.value(), Text3.text(), Text4.text());
}

}  // namespace wm
