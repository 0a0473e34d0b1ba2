/*
 * Runs the list settings dialog: it fills its count fields from the settings in memory and its
 * start-up scope buttons from the last character of the first field of ListDefi.dat, then lets the
 * user edit and save them. Save (Command1) checks the fields with MaxListValueCheck and then
 * writes through SaveListData, which also updates the settings in memory and LoadedListSettings; a
 * real change also resets the result view. Closing, by the button or by the window frame, compares
 * the fields with LoadedListSettings through IsThisDirty and asks whether to save. CloseConfirmed
 * is set before each close the dialog itself has already settled, so Form_QueryUnload does not ask
 * a second time.
 */
#include "main_window/frm_list_settings.h"

#include <initializer_list>
#include <optional>

#include "engine/settings/app_files.h"
#include "main_window/frm_find.h"
#include "main_window/message_boxes.h"
#include "main_window/notice_box.h"
#include "main_window/result_view.h"
#include "main_window/window_helpers.h"
#include "platform/text/file_io.h"
#include "platform/ui/host.h"

namespace wm {

namespace {

// The dialog's single instance, kept in a function-local static; the frmListSettings() accessor at
// the end of the file returns it.
ui::FormInstance<class frmListSettings>& instance()
{
    static ui::FormInstance<class frmListSettings> inst;
    return inst;
}

// The value of a field: a whole number of digits only, at most 9 of them (so every value a
// five-digit field can hold reads), or nothing.
std::optional<int> wholeNumber(const std::string& text)
{
    // Empty text and text longer than 9 characters read as nothing. Nine digits stay below the int
    // limit (999,999,999 < 2,147,483,647), so the accumulation below cannot overflow.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Example: "250" gives 0*10+2 = 2, then 2*10+5 = 25, then 25*10+0 = 250.
        v = v * 10 + (c - '0');
    }
    return v;
}

// The first field of `ListDefi.dat` ("" when the file cannot be read, is too large or is no
// file).
std::string readListDefiLine()
{
    try {
        return ReadListDefiField().value_or("");
    } catch (const UnusableSettingsFile& e) {
        ReportUnusableFile(e);
        return "";
    }
}

}  // namespace

void FilterNumericKey(int& keyAscii)
{
    // 8 is Backspace; it must pass so that digits can still be deleted from a field.
    if (keyAscii == 8 || (keyAscii >= '0' && keyAscii <= '9'))
        return;
    if (keyAscii >= 0xFF10 && keyAscii <= 0xFF19) {  // full-width "０" to "９"
        // Example: 0xFF13 (full-width 3) becomes '0' + 3, the ASCII '3'.
        keyAscii = '0' + (keyAscii - 0xFF10);
        return;
    }
    // A key code of 0 drops the keystroke.
    keyAscii = 0;
}

frmListSettings::frmListSettings() : ui::Form("frmListSettings")
{
    setCaption("検索結果のリスト件数設定");
    setBorderStyle(ui::BorderStyle::FixedDialog);
    // 345 twips wider than drawn, so that the second frame holds its caption in the Japanese
    // fonts; the frames and the centred buttons follow.
    setClientSize(5055, 4815);
    CenterForm(*this);

    Frame1.move(120, 120, 4815, 1095);
    Frame1.setCaption("インクリメンタル検索");
    Label1.move(960, 360, 2175, 255);
    Label1.setCaption("見出し語のリスト数：");
    Text1.move(3240, 320, 735, 270);
    // Three characters hold the largest accepted list count, 300. Text2 takes five characters for
    // 30000 and Text3 takes four for 1000, matching the caps in MaxListValueCheck.
    Text1.setMaxLength(3);
    Label6.move(4000, 360, 255, 255);
    Label6.setCaption("件");
    Label2.move(960, 720, 2175, 255);
    Label2.setCaption("見出し語内容のリスト数：");
    Combo1.move(3240, 680, 735, 300);
    Label7.move(4000, 750, 255, 255);
    Label7.setCaption("件");

    Frame2.move(120, 1320, 4815, 1455);
    Frame2.setCaption("前方・中間・後方一致／訳語・用例／ワイルドカード検索");
    Label11.move(960, 360, 2175, 255);
    Label11.setCaption("見出し語のリスト数：");
    Text4.move(3240, 320, 735, 270);
    Text4.setMaxLength(3);
    Label12.move(4000, 360, 255, 255);
    Label12.setCaption("件");
    Label4.move(960, 720, 2175, 255);
    Label4.setCaption("見出し語内容のリスト数：");
    Combo2.move(3240, 680, 735, 300);
    Label9.move(4005, 750, 255, 255);
    Label9.setCaption("件");
    Label3.move(120, 1080, 3015, 255);
    Label3.setCaption("検索結果が多数時の最大リスト数：");
    Text2.move(3240, 1040, 735, 270);
    Text2.setMaxLength(5);
    Label8.move(4005, 1110, 255, 255);
    Label8.setCaption("件");

    Frame3.move(120, 2880, 4815, 615);
    Frame3.setCaption("マイ ワードブック");
    Label5.move(960, 270, 2175, 255);
    Label5.setCaption("最大登録・リスト数：");
    Text3.move(3240, 215, 735, 270);
    Text3.setMaxLength(4);
    Label10.move(4000, 255, 255, 255);
    Label10.setCaption("件");

    Frame4.move(120, 3600, 4815, 615);
    Frame4.setCaption("アプリケーション起動時の検索対象");
    // As tall as their captions (200 twips cut them).
    Option1.move(240, 270, 1215, 255);
    Option1.setCaption("単語と熟語");
    Option2.move(1680, 270, 1095, 255);
    Option2.setCaption("単語のみ");
    Option3.move(3120, 270, 1095, 255);
    Option3.setCaption("熟語のみ");

    Command1.move(1260, 4320, 1212, 375);
    Command1.setCaption("保存");
    Command2.move(2580, 4320, 1212, 375);
    Command2.setCaption("閉じる");

    // Every count takes digits only, a full-width digit as its ASCII digit: the checks read
    // what the box shows as a number.
    for (ui::Control* box : std::initializer_list<ui::Control*>{&Text1, &Combo1, &Text4, &Combo2, &Text2, &Text3})
        box->KeyPress = [](int& k) { FilterNumericKey(k); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
}

void frmListSettings::Form_Load()
{
    // Cleared on every load, so a close confirmed during an earlier opening cannot let this
    // opening skip the dirty check.
    CloseConfirmed = 0;
    // Both combos offer 1 to 30, the range MaxListValueCheck accepts for the display counts;
    // digits the user types are still checked there.
    for (int i = 1; i <= 30; ++i) {
        Combo1.addItem(std::to_string(i));
        Combo2.addItem(std::to_string(i));
    }
    Text1.setText(std::to_string(IncListCount));
    Combo1.setText(std::to_string(IncDisplayCount));
    Text2.setText(std::to_string(CondMaxListCount));
    Combo2.setText(std::to_string(CondDisplayCount));
    Text3.setText(std::to_string(WordBookMax));
    Text4.setText(std::to_string(CondListCount));
    const std::string line = readListDefiLine();
    // The scope is the last character of the line. '0', '1' and '2' select Option1, Option2 and
    // Option3; an empty line or any other character leaves all three buttons clear.
    const char scope = line.empty() ? '\0' : line.back();
    Option1.setValue(scope == '0');
    Option2.setValue(scope == '1');
    Option3.setValue(scope == '2');
    // A file that does not hold a line of 20 digits compares as the settings in memory.
    LoadedListSettings = ParseListDefiLine(line).value_or(CurrentListSettings());
}

int frmListSettings::selectedScope() const
{
    // Option2 gives 1 and Option3 gives 2; Option1, or no selection at all, gives 0.
    return Option2.value() ? 1 : Option3.value() ? 2 : 0;
}

int frmListSettings::IsThisDirty()
{
    // The values are read in the same order as the loaded array below, which differs from the
    // order of the fields on screen; each field is compared with the setting at the same index.
    const std::optional<int> values[] = {wholeNumber(Text1.text()), wholeNumber(Combo1.text()), wholeNumber(Text4.text()),
                                         wholeNumber(Text2.text()), wholeNumber(Combo2.text()), wholeNumber(Text3.text())};
    const int loaded[] = {LoadedListSettings.incListCount,     LoadedListSettings.incDisplayCount,
                          LoadedListSettings.condListCount,    LoadedListSettings.condMaxListCount,
                          LoadedListSettings.condDisplayCount, LoadedListSettings.wordBookMax};
    for (int i = 0; i < 6; ++i)
        if (!values[i] || *values[i] != loaded[i])
            return 1;  // a field that holds no whole number counts as changed
    // Once every count matches, the dialog is dirty only if the selected scope differs from the
    // loaded one.
    return selectedScope() != LoadedListSettings.startupScope ? 1 : 0;
}

int frmListSettings::MaxListValueCheck()
{
    // Each failure beeps, shows its message under its title, moves focus to the offending field
    // and yields 1, so the caller stops before saving.
    auto fail = [this](const std::string& text, const char* title, ui::Control& focus) {
        ui::MessageBeep(ui::beep::Exclamation);
        ui::MsgBox(text, ui::mb::Exclamation | ui::mb::OKOnly, title);
        focus.setFocus();
        return 1;
    };
    const char* kListTitle = "見出し語リスト件数設定エラー";
    const char* kDisplayTitle = "見出し語内容の表示件数設定エラー";
    const char* kBookTitle = "マイ ワードブックの登録・表示設定エラー";
    // Every field must hold a whole number of at least 1: a count of 0 would freeze the paging
    // or empty every page.
    struct Field {
        ui::Control& control;
        std::string text;
        const char* what;
        const char* title;
    } fields[] = {
        {Text1, Text1.text(), "インクリメンタル検索時の「見出し語のリスト件数」", kListTitle},
        {Combo1, Combo1.text(), "インクリメンタル検索時の「見出し語内容の表示件数」", kDisplayTitle},
        {Text4, Text4.text(), "条件検索時の「見出し語のリスト件数」", kListTitle},
        {Text2, Text2.text(), "条件検索時の「見出し語の最大リスト件数」", kListTitle},
        {Combo2, Combo2.text(), "条件検索時の「見出し語内容の表示件数」", kDisplayTitle},
        {Text3, Text3.text(), "マイ ワードブックの「最大登録・表示数」", kBookTitle},
    };
    // This first pass requires every field to be a whole number of at least 1, so the dereferences
    // below never meet an empty optional.
    for (const Field& f : fields) {
        const auto v = wholeNumber(f.text);
        if (!v || *v < 1)
            return fail(std::string(f.what) + "は1以上の数値を設定してください。", f.title, f.control);
    }
    const int t1 = *wholeNumber(Text1.text()), c1 = *wholeNumber(Combo1.text()), t4 = *wholeNumber(Text4.text()),
              c2 = *wholeNumber(Combo2.text()), t2 = *wholeNumber(Text2.text()), t3 = *wholeNumber(Text3.text());
    // The order of the checks decides which message appears. Text1 = 5 with Combo1 = 10 fails
    // here, on the list count; Text1 = 400 with Combo1 = 10 passes here and fails the 300 cap
    // below.
    if (t1 < c1)
        return fail("インクリメンタル検索時の「見出し語のリスト件数」は「見出し語内容の表示件数」と同じ、または大きい値を設定してください。",
                    kListTitle, Text1);
    if (t4 < c2)
        return fail("条件検索時の「見出し語のリスト件数」は「見出し語内容の表示件数」と同じ、または大きい値を設定してください。",
                    kListTitle, Text4);
    if (t1 > 300)
        return fail("インクリメンタル検索時の「見出し語のリスト件数」は最大300件です。", kListTitle, Text1);
    if (t4 > 300)
        return fail("条件検索時の「見出し語のリスト件数」は最大300件です。", kListTitle, Text4);
    if (c1 > 30)
        return fail("インクリメンタル検索時の「見出し語内容の表示件数」は最大30件です。", kDisplayTitle, Combo1);
    // The maximum list count for searches with many results may be up to 30000, although its
    // five-digit field can hold 99999.
    if (t2 > 30000)
        return fail("条件検索時の「見出し語の最大リスト件数」は最大30000件です。", kListTitle, Text2);
    if (c2 > 30)
        return fail("条件検索時の「見出し語内容の表示件数」は最大30件です。", kDisplayTitle, Combo2);
    if (t3 > 1000)
        return fail("マイ ワードブックの「最大登録・表示数」は最大1000件です。", kBookTitle, Text3);
    // A result of 0 means every field is in range: 1 to 300 for the list counts, 1 to 30 for the
    // display counts, 1 to 30000 for the maximum, and 1 to 1000 for the word book.
    return 0;
}

bool frmListSettings::SaveListData()
{
    ListSettings s;
    // Every caller runs MaxListValueCheck before this, so the fallback of 0 is not reached from
    // the buttons or from closing.
    s.incListCount = wholeNumber(Text1.text()).value_or(0);
    s.incDisplayCount = wholeNumber(Combo1.text()).value_or(0);
    s.condListCount = wholeNumber(Text4.text()).value_or(0);
    s.condMaxListCount = wholeNumber(Text2.text()).value_or(0);
    s.condDisplayCount = wholeNumber(Combo2.text()).value_or(0);
    s.wordBookMax = wholeNumber(Text3.text()).value_or(0);
    s.startupScope = selectedScope();
    const std::string line = FormatListDefiLine(s);
    std::string error;
    // The line is written with a CRLF ending. On failure the settings in memory and
    // LoadedListSettings stay as they were, so the dialog is still dirty.
    if (!text::writeFileAtomic(GetAppFilePath("ListDefi.dat"), line + "\r\n", &error)) {
        UnexpectedErrorMessage({kErrFileAccess, "Wordmoor", "一覧の設定を保存できません: " + error});
        return false;
    }
    ApplyListSettings(s, false);  // the start-up scope takes effect at the next start
    // Moving the baseline makes IsThisDirty report 0 for the saved values, so a close right after
    // saving asks nothing.
    LoadedListSettings = s;
    return true;
}

void frmListSettings::Command1_Click()
{
    if (MaxListValueCheck() == 1)
        return;
    // Dirtiness is taken before saving, because SaveListData moves the baseline and IsThisDirty
    // would report 0 afterwards; only a real change resets the result view.
    const bool dirty = IsThisDirty() == 1;
    if (!SaveListData())
        return;
    if (dirty)
        ResetSearchResultView();
}

void frmListSettings::Command2_Click()
{
    // An unchanged dialog closes at once, and CloseConfirmed keeps Form_QueryUnload from asking.
    if (IsThisDirty() == 0) {
        CloseConfirmed = 1;
        unload();
        return;
    }
    ui::MessageBeep(ui::beep::Exclamation);
    const int answer = ui::MsgBox("設定内容が変更されています。閉じる前に変更した内容で保存しますか？",
                                  ui::mb::YesNoCancel | ui::mb::Question, "変更確認");
    if (answer == ui::mb::Yes) {
        // A failed check or a failed write keeps the dialog open; the message and the focus have
        // already been given.
        if (MaxListValueCheck() == 1)
            return;
        if (!SaveListData())
            return;
        ResetSearchResultView();
        CloseConfirmed = 1;
        unload();
    } else if (answer == ui::mb::No) {
        CloseConfirmed = 1;
        unload();
    } else {
        // Cancel keeps the dialog open and puts focus on the first field.
        Text1.setFocus();
    }
}

void frmListSettings::Form_QueryUnload(int& cancel, int)
{
    // A close from the window frame comes here without going through the buttons. It asks only
    // when the fields differ and the close was not already confirmed.
    if (CloseConfirmed == 1 || IsThisDirty() == 0)
        return;
    ui::MessageBeep(ui::beep::Exclamation);
    const int answer = ui::MsgBox("設定内容が変更されています。閉じる前に変更した内容を保存しますか？",
                                  ui::mb::YesNoCancel | ui::mb::Question, "変更確認");
    if (answer == ui::mb::Yes) {
        // Setting cancel keeps the window open when the values fail the check or cannot be
        // written.
        if (MaxListValueCheck() == 1 || !SaveListData()) {
            cancel = 1;
            return;
        }
        ResetSearchResultView();
    } else if (answer != ui::mb::No) {
        cancel = 1;
        Text1.setFocus();
    }
}

class frmListSettings& frmListSettings()
{
    return instance().get();
}

}  // namespace wm
