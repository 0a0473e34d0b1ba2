// The conversion window: the user picks one of the five source formats, the source text
// file and the target dictionary database (new or existing), and starts the conversion;
// while it runs the same button cancels it. The window is the conversion run's host: it
// shows the run's messages and questions, the record-count dialog, the progress, and keeps
// its controls in the state of each step. It disables the main window while it is open; a
// converted database is registered in the dictionary settings dialog, never here.
#pragma once

#include <cstdint>
#include <string>

#include "engine/convert/conv_format.h"
#include "engine/convert/conv_host.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

class frmDataConv : public ui::Form, public ConversionHost {
public:
    frmDataConv();

    // ---- controls, in their tab order
    ui::Frame Frame2{this, "Frame2"};
    ui::Label Label3{this, "Label3", &Frame2};
    ui::ComboBox ConvDicLst{this, "ConvDicLst", &Frame2, true};
    ui::Label DicDesc{this, "DicDesc", &Frame2};
    ui::Label Label2{this, "Label2", &Frame2};
    ui::TextBox SourceFile{this, "SourceFile"};
    ui::CommandButton sourceButton{this, "sourceButton"};
    ui::Frame Frame3{this, "Frame3"};
    ui::Label Label4{this, "Label4", &Frame3};
    ui::TextBox TargetFile{this, "TargetFile"};
    ui::CommandButton targetButton{this, "targetButton"};
    ui::Frame Frame1{this, "Frame1"};
    ui::Label Label1{this, "Label1", &Frame1};
    ui::ProgressBar ProgressBar1{this, "ProgressBar1"};
    ui::CommandButton StartButton{this, "StartButton"};
    ui::CommandButton QuitButton{this, "QuitButton"};
    ui::TextBox MsgText{this, "MsgText"};
    ui::CommandButton Command1{this, "Command1"};  // hidden, never shown

    // ---- window fields
    // The names and descriptions of the five formats, by index, and the selected one.
    std::string FormatNames[kConvFormatCount];
    std::string FormatDescs[kConvFormatCount];
    std::int16_t FormatIndex = 0;
    // Copies of the two path boxes taken when a run starts.
    std::string SourcePath;
    std::string TargetPath;

    // ---- events
    void Form_Load() override;
    void Form_MouseMove(int button, int shift, float x, float y) override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;
    void ConvDicLst_Click();
    void ConvDicLst_KeyPress(int& keyAscii);
    void SourceFile_KeyPress(int& keyAscii);
    void sourceButton_Click();
    void targetButton_Click();
    void StartButton_Click();
    void StartButton_MouseMove(int button, int shift, float x, float y);
    void QuitButton_Click();

    // ---- the converters: each runs the conversion with its format's rules
    void ConvertEijiro();
    void ConvertOneLineText();
    void ConvertPDICText();
    void ConvertCSV();
    void ConvertMSGlossary();

    // Source and target tests, and the creation of a missing target or the question before
    // appending; the boxes get the trimmed source and the repaired target. -1 go on, 0 stop
    // (the user has been told why, or said No).
    int CheckConvFiles();

    // ---- the conversion run's host
    int ask(const Notice& n) override;
    ConvFileCheck checkFiles() override;
    void setState(ConvState state) override;
    void showCountDialog(const CountDialogTexts& texts) override;
    void closeCountDialog(bool bringToFront) override;
    void setProgressMax(std::int64_t max) override;
    void setProgress(std::int64_t value) override;
    void setPercent(const std::string& text) override;
    void yield() override;
    void closeWindow() override;

    // Enables or disables the five inputs (format list, both path boxes, both file
    // buttons), in this order.
    void setInputsEnabled(bool on);

    // The progress bar takes at most this many steps: a longer source moves it once per
    // share of lines (the bar holds 32-bit values and each step repaints it).
    static constexpr std::int64_t kMaxProgressSteps = 200;

private:
    void runConversion(ConvFormat format);
    // ConvErr.log in the application folder: the run's log of rejected lines.
    static std::string convErrLogPath();

    ConvFileCheck lastCheck_;
    std::int64_t progressDivisor_ = 1;
};

// The window, created on first use.
class frmDataConv& frmDataConv();
bool frmDataConvExists();
// Destroys the window at once (tests).
void resetFrmDataConv();

}  // namespace wm
