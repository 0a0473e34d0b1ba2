// The list settings dialog: how many headwords and entries the lookups list and show, the
// word book's size and the start-up scope.
#pragma once

#include "engine/settings/list_settings.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

class frmListSettings : public ui::Form {
public:
    frmListSettings();

    ui::Frame Frame1{this, "Frame1"};
    ui::Label Label1{this, "Label1", &Frame1};
    ui::TextBox Text1{this, "Text1", &Frame1};
    ui::Label Label6{this, "Label6", &Frame1};
    ui::Label Label2{this, "Label2", &Frame1};
    ui::ComboBox Combo1{this, "Combo1", &Frame1, true};
    ui::Label Label7{this, "Label7", &Frame1};
    ui::Frame Frame2{this, "Frame2"};
    ui::Label Label11{this, "Label11", &Frame2};
    ui::TextBox Text4{this, "Text4", &Frame2};
    ui::Label Label12{this, "Label12", &Frame2};
    ui::Label Label4{this, "Label4", &Frame2};
    ui::ComboBox Combo2{this, "Combo2", &Frame2, true};
    ui::Label Label9{this, "Label9", &Frame2};
    ui::Label Label3{this, "Label3", &Frame2};
    ui::TextBox Text2{this, "Text2", &Frame2};
    ui::Label Label8{this, "Label8", &Frame2};
    ui::Frame Frame3{this, "Frame3"};
    ui::Label Label5{this, "Label5", &Frame3};
    ui::TextBox Text3{this, "Text3", &Frame3};
    ui::Label Label10{this, "Label10", &Frame3};
    ui::Frame Frame4{this, "Frame4"};
    ui::OptionButton Option1{this, "Option1", &Frame4};
    ui::OptionButton Option2{this, "Option2", &Frame4};
    ui::OptionButton Option3{this, "Option3", &Frame4};
    ui::CommandButton Command1{this, "Command1"};
    ui::CommandButton Command2{this, "Command2"};

    // The settings as the file held them when the dialog opened, or as last saved.
    ListSettings LoadedListSettings;
    int CloseConfirmed = 0;

    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Command1_Click();
    void Command2_Click();
    // Runs the checks in order; on a failure it reports it, focuses the field and returns 1.
    int MaxListValueCheck();
    // 1 when the fields differ from LoadedListSettings.
    int IsThisDirty();
    // Writes the line of the fields to `ListDefi.dat` and into the settings in memory; false
    // (reported, nothing changed) when the file cannot be written.
    bool SaveListData();

private:
    int selectedScope() const;
};

// The key filter of the count fields: digits and Backspace pass, full-width digits become
// ASCII digits, every other key is dropped.
void FilterNumericKey(int& keyAscii);

class frmListSettings& frmListSettings();

}  // namespace wm
