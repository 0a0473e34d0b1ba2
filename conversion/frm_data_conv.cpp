// The conversion window itself: its controls, its loading, the format list, the two file
// dialogs, the hint line and its closing. The run it hosts is in data_conv_run.cpp.
#include "conversion/frm_data_conv.h"

#include <algorithm>

#include "engine/convert/conv_messages.h"
#include "engine/convert/conv_run.h"
#include "main_window/frm_find.h"
#include "main_window/notice_box.h"
#include "main_window/window_helpers.h"
#include "platform/text/utf8.h"
#include "platform/ui/host.h"

namespace wm {

namespace {

ui::FormInstance<class frmDataConv>& instance()
{
    static ui::FormInstance<class frmDataConv> inst;
    return inst;
}

constexpr const char* kFileButtonTip = "ファイル選択のダイアログ ボックスを表示します";
// The width a drop-down list takes beside its text: its frame, margins and arrow button.
constexpr int kComboChrome = 480;

}  // namespace

frmDataConv::frmDataConv() : ui::Form("frmDataConv")
{
    setCaption(kConvWindowCaption);
    setBorderStyle(ui::BorderStyle::FixedSingle);
    setMinButton(false);
    setMaxButton(false);
    setClientSize(8895, 4440);

    Frame2.setCaption("変換元辞書");
    Frame2.move(120, 480, 8415, 1335);
    Label3.setCaption("データ形式：");
    Label3.setAlignment(ui::Label::Align::Right);
    Label3.move(240, 390, 975, 255);
    // The list is wide enough for its longest name and the description takes the rest of
    // the frame's width on up to two lines: in the fonts here neither the longest name nor
    // the longest description fits the 2175 and 4695 twips they were drawn for.
    int widestName = 0;
    for (const char* name : kConvFormatNames)
        widestName = std::max(widestName, ConvDicLst.textWidth(name));
    ConvDicLst.move(1320, 360, std::max(2175, widestName + kComboChrome), 300);
    ConvDicLst.setLocked(true);
    const int descLeft = ConvDicLst.left() + ConvDicLst.width() + 105;
    DicDesc.setWordWrap(true);
    DicDesc.move(descLeft, 330, 8415 - descLeft - 120, 510);
    Label2.setCaption("ファイル名：");
    Label2.setAlignment(ui::Label::Align::Right);
    Label2.move(240, 870, 975, 255);
    SourceFile.move(1440, 1320, 6615, 270);
    sourceButton.setCaption("...");
    sourceButton.setToolTipText(kFileButtonTip);
    sourceButton.move(8160, 1320, 255, 255);

    Frame3.setCaption("Wordmoor辞書");
    Frame3.move(120, 1920, 8415, 855);
    Label4.setCaption("ファイル名：");
    Label4.setAlignment(ui::Label::Align::Right);
    Label4.move(240, 390, 975, 255);
    TargetFile.move(1440, 2260, 6615, 270);
    targetButton.setCaption("...");
    targetButton.setToolTipText(kFileButtonTip);
    targetButton.move(8160, 2280, 255, 255);

    Frame1.setCaption("進行状況");
    Frame1.move(120, 3000, 8415, 855);
    Label1.setCaption("0%");
    Label1.setAlignment(ui::Label::Align::Right);
    // 30 twips higher than drawn: the percentage is as tall as a line of its font (18 pixels
    // here, drawn 150 twips), and so it ends above the bar.
    Label1.move(3840, 210, 495, 150);
    ProgressBar1.move(240, 3480, 8090, 195);

    StartButton.setCaption(kConvStartCaption);
    StartButton.move(5880, 3960, 1215, 375);
    QuitButton.setCaption("閉じる");
    QuitButton.move(7320, 3960, 1215, 375);

    // The hint line reads like a caption on the button face; the program alone writes it.
    // It is as tall as a line of its font and ends level with the buttons.
    ui::Font hintFont;
    hintFont.name = "ＭＳ Ｐゴシック";
    hintFont.size = 9;
    MsgText.setFont(hintFont);
    MsgText.setBorder(false);
    MsgText.setBackColor(ui::kButtonFace);
    MsgText.setLocked(true);
    MsgText.setTabStop(false);
    MsgText.move(360, 4080, 5355, 255);

    Command1.setCaption("CSV");
    Command1.move(5640, 0, 1215, 375);
    Command1.setVisible(false);

    // The captions take the size of their text in the font that shows them, so none is cut
    // (a right-aligned one keeps its right edge).
    for (ui::Label* label : {&Label3, &Label2, &Label4, &Label1})
        label->setAutoSize(true);

    ConvDicLst.Click = [this] { ConvDicLst_Click(); };
    ConvDicLst.KeyPress = [this](int& k) { ConvDicLst_KeyPress(k); };
    SourceFile.KeyPress = [this](int& k) { SourceFile_KeyPress(k); };
    sourceButton.Click = [this] { sourceButton_Click(); };
    targetButton.Click = [this] { targetButton_Click(); };
    StartButton.Click = [this] { StartButton_Click(); };
    StartButton.MouseMove = [this](int b, int s, float x, float y) { StartButton_MouseMove(b, s, x, y); };
    QuitButton.Click = [this] { QuitButton_Click(); };
}

void frmDataConv::Form_Load()
{
    ConvStopFlag = 1;
    CenterForm(*this);
    frmFind().setEnabled(false);
    for (int i = 0; i < kConvFormatCount; ++i) {
        FormatNames[i] = kConvFormatNames[i];
        FormatDescs[i] = kConvFormatDescs[i];
    }
    ConvDicLst.clear();
    for (const std::string& name : FormatNames)
        ConvDicLst.addItem(name);
    FormatIndex = 0;
    ConvDicLst.setText(FormatNames[FormatIndex]);
    DicDesc.setCaption(FormatDescs[FormatIndex]);
}

void frmDataConv::Form_MouseMove(int, int, float, float)
{
    MsgText.setText("");
}

void frmDataConv::Form_QueryUnload(int& cancel, int)
{
    // From the start of a run to its very end the window stays, also once a stop was asked
    // for and the run is still winding down: the run's loop works on this window.
    if (ConvStopFlag != 1 || ConversionRunning()) {
        ShowNotice(ConversionCloseRefusedMessage());
        cancel = 1;
    }
}

void frmDataConv::Form_Unload(int&)
{
    if (frmFindExists())
        frmFind().setEnabled(true);
}

void frmDataConv::ConvDicLst_Click()
{
    const int row = ConvDicLst.listIndex();
    if (row < 0 || row >= kConvFormatCount)
        return;
    FormatIndex = static_cast<std::int16_t>(row);
    ConvDicLst.setText(FormatNames[FormatIndex]);
    DicDesc.setCaption(FormatDescs[FormatIndex]);
    // A pick in the opened list moves on to the source path box, as one press of Tab. The
    // arrow keys step through the formats and leave the focus in the list, as in any list:
    // the user moves on with Tab.
    if (!ConvDicLst.steppedInClosedBox())
        sendTabKeys(1);
}

void frmDataConv::ConvDicLst_KeyPress(int& keyAscii)
{
    keyAscii = 0;
}

void frmDataConv::SourceFile_KeyPress(int& keyAscii)
{
    keyAscii = 0;
}

void frmDataConv::sourceButton_Click()
{
    ui::FileDialogRequest request;
    request.title = kConvSourceDialogTitle;
    request.filter = kConvSourceDialogFilter;
    request.filterIndex = 1;
    request.fileMustExist = true;
    request.fileName = "";
    // A cancelled dialog leaves the box as it was.
    const std::string chosen = ui::host().fileDialog(request).value_or("");
    if (!chosen.empty())
        SourceFile.setText(text::trimSpaces(chosen));
}

void frmDataConv::targetButton_Click()
{
    ui::FileDialogRequest request;
    request.title = kConvTargetDialogTitle;
    request.filter = kConvTargetDialogFilter;
    request.filterIndex = 1;
    request.createPrompt = true;
    request.fileName = "";
    // A cancelled dialog returns no name, which empties the box.
    TargetFile.setText(text::trimSpaces(ui::host().fileDialog(request).value_or("")));
}

void frmDataConv::StartButton_MouseMove(int, int, float, float)
{
    if (ConvStopFlag != 0)
        MsgText.setText(kConvStartHint);
}

void frmDataConv::QuitButton_Click()
{
    ConvStopFlag = 1;
    unload();
}

void frmDataConv::setInputsEnabled(bool on)
{
    ConvDicLst.setEnabled(on);
    SourceFile.setEnabled(on);
    TargetFile.setEnabled(on);
    sourceButton.setEnabled(on);
    targetButton.setEnabled(on);
}

class frmDataConv& frmDataConv()
{
    return instance().get();
}

bool frmDataConvExists()
{
    return instance().exists();
}

void resetFrmDataConv()
{
    instance().reset();
}

}  // namespace wm
