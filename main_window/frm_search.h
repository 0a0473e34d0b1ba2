// The wildcard builder: a small modal dialog that composes a headword pattern for wildcard
// search from a starts-with text, a contains text, an ends-with text and two character
// counts, writes it into the main window's search box on OK, and carries its inputs over
// to the next opening in Wildhist.dat.
#pragma once

#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

class frmSearch : public ui::Form {
public:
    frmSearch();

    // Declared in their tab order; the labels and the caption boxes take no tab stop.
    ui::TextBox Text1{this, "Text1"};
    ui::TextBox Text2{this, "Text2"};
    ui::TextBox Text3{this, "Text3"};
    ui::ComboBox Combo1{this, "Combo1", nullptr, true};
    ui::ComboBox Combo2{this, "Combo2", nullptr, true};
    ui::CommandButton Command1{this, "Command1"};
    ui::CommandButton Command2{this, "Command2"};
    ui::CommandButton Command3{this, "Command3"};
    ui::Label Label1{this, "Label1"};
    ui::Label Label2{this, "Label2"};
    ui::Label Label3{this, "Label3"};
    ui::Label Label4{this, "Label4"};
    ui::TextBox Text4{this, "Text4", nullptr, true};
    ui::Label Label5{this, "Label5"};
    ui::TextBox Text5{this, "Text5", nullptr, true};
    ui::Label Label6{this, "Label6"};

    // The halves of the two count captions (Text4 shows Count1Head + Count1Tail, Text5
    // Count2Head + Count2Tail).
    std::string Count1Head, Count1Tail, Count2Head, Count2Tail;
    // 1 after Cancel: the history is then not saved.
    int BuilderCancelled = 0;
    // Wildhist.dat was too large to read: the closing leaves it unless the inputs were changed.
    bool HistoryTooLarge = false;

    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Command1_Click();  // OK
    void Command2_Click();  // キャンセル
    void Command3_Click();  // 全項目消去
    void Text1_Change();
    void Text2_Change();
    void Text3_Change();
    void Combo1_KeyPress(int& keyAscii);
    void Combo2_KeyPress(int& keyAscii);
    void Text4_KeyPress(int& keyAscii);
    void Text5_KeyPress(int& keyAscii);

private:
    void showSecondCountRow(bool shown);
    void writeCaptions(bool second);
};

// The wildcard builder, created on first use.
class frmSearch& frmSearch();

}  // namespace wm
