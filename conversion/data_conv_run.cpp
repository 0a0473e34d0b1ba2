// The conversion window's run: the Start button (start, or cancel while a run converts),
// the file checks, and the window's side of the conversion run: its messages, the
// record-count dialog, the progress, yielding, and the controls in each state of the run.
#include <algorithm>

#include "conversion/frm_data_conv.h"
#include "conversion/frm_rec_count.h"
#include "engine/convert/conv_files.h"
#include "engine/convert/conv_messages.h"
#include "engine/convert/conv_run.h"
#include "engine/paths/path_rules.h"
#include "engine/settings/app_files.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/frm_find.h"
#include "main_window/notice_box.h"
#include "platform/ui/app.h"
#include "platform/ui/host.h"

namespace wm {

// ------------------------------------------------------------------ start and cancel

void frmDataConv::StartButton_Click()
{
    if (StartButton.caption() == kConvCancelCaption) {
        // The run stops after the line in hand.
        ConvStopFlag = 1;
        return;
    }
    if (ShowNotice(ConversionStartPrompt(FormatNames[FormatIndex])) != notice::Yes)
        return;
    MsgText.setText("");
    switch (static_cast<ConvFormat>(FormatIndex)) {
    case ConvFormat::Eijiro: ConvertEijiro(); break;
    case ConvFormat::OneLineText: ConvertOneLineText(); break;
    case ConvFormat::PDICText: ConvertPDICText(); break;
    case ConvFormat::CSV: ConvertCSV(); break;
    case ConvFormat::MSGlossary: ConvertMSGlossary(); break;
    }
}

void frmDataConv::ConvertEijiro()
{
    runConversion(ConvFormat::Eijiro);
}

void frmDataConv::ConvertOneLineText()
{
    runConversion(ConvFormat::OneLineText);
}

void frmDataConv::ConvertPDICText()
{
    runConversion(ConvFormat::PDICText);
}

void frmDataConv::ConvertCSV()
{
    runConversion(ConvFormat::CSV);
}

void frmDataConv::ConvertMSGlossary()
{
    runConversion(ConvFormat::MSGlossary);
}

void frmDataConv::runConversion(ConvFormat format)
{
    ConversionOptions options;
    options.logPath = convErrLogPath();
    try {
        RunConversion(ConvFormatRulesOf(format), *this, options);
    } catch (...) {
        // A failure the run could not report itself: the windows become usable again before
        // the window layer reports it.
        closeCountDialog(false);
        ConvStopFlag = 1;
        setState(ConvState::Idle);
        CurrentDictionaryOpened();
        throw;
    }
    // The run may have written into the current dictionary (its index is then stale and
    // built at the next substring search) or left it as it was. The window may be gone.
    CurrentDictionaryOpened();
}

// ------------------------------------------------------------------ the file checks

std::string frmDataConv::convErrLogPath()
{
    return GetAppFilePath("ConvErr.log");
}

int frmDataConv::CheckConvFiles()
{
    std::string source = SourceFile.text();
    std::string target = TargetFile.text();
    MessageBoxPrompt prompt;
    // Rules 1 to 7 of the database path rules on the target as typed; a repair the user
    // accepts shows in the box at once.
    const TargetPathRules rules = [this](std::string& path, UserPrompt& ask) {
        paths::PathRuleOptions options;
        options.onRepair = [this](const std::string& repaired) { TargetFile.setText(repaired); };
        const paths::PathRuleResult r = paths::CheckTargetPath(path, ask, options);
        path = r.path;
        return r.accepted;
    };
    lastCheck_ = wm::CheckConvFiles(source, target, static_cast<ConvFormat>(FormatIndex), convErrLogPath(), prompt, rules);
    SourceFile.setText(source);
    TargetFile.setText(target);
    return lastCheck_.result;
}

// ------------------------------------------------------------------ the run's host

int frmDataConv::ask(const Notice& n)
{
    return ShowNotice(n);
}

ConvFileCheck frmDataConv::checkFiles()
{
    if (CheckConvFiles() == 0)
        return lastCheck_;
    TargetPath = TargetFile.text();
    SourcePath = SourceFile.text();
    return lastCheck_;
}

void frmDataConv::setState(ConvState state)
{
    switch (state) {
    case ConvState::Idle:
        ui::setMousePointer(ui::MousePointer::Default);
        StartButton.setCaption(kConvStartCaption);
        StartButton.setEnabled(true);
        QuitButton.setEnabled(true);
        setInputsEnabled(true);
        setEnabled(true);
        break;
    case ConvState::Counting:
        StartButton.setCaption(kConvCancelCaption);
        setInputsEnabled(false);
        ui::setMousePointer(ui::MousePointer::Hourglass);
        setEnabled(false);
        break;
    case ConvState::Preparing:
        StartButton.setEnabled(false);
        setInputsEnabled(false);
        setEnabled(false);
        ui::setMousePointer(ui::MousePointer::Hourglass);
        break;
    case ConvState::Converting:
        QuitButton.setEnabled(false);
        StartButton.setEnabled(true);
        setEnabled(true);
        ui::setMousePointer(ui::MousePointer::Hourglass);
        break;
    case ConvState::Reporting:
        ui::setMousePointer(ui::MousePointer::Default);
        break;
    }
}

void frmDataConv::showCountDialog(const CountDialogTexts& texts)
{
    class frmRecCount& dialog = frmRecCount();
    dialog.show(*this);
    setEnabled(false);
    dialog.setCaption(texts.caption);
    dialog.Label1.setCaption(texts.label1);
    dialog.Label2.setCaption(texts.label2);
}

void frmDataConv::closeCountDialog(bool bringToFront)
{
    if (frmRecCountExists())
        frmRecCount().unload();
    if (bringToFront)
        show();
}

void frmDataConv::setProgressMax(std::int64_t max)
{
    // The bar moves in at most kMaxProgressSteps steps: a step is then a share of lines.
    progressDivisor_ = std::max<std::int64_t>(1, (max + kMaxProgressSteps - 1) / kMaxProgressSteps);
    ProgressBar1.setMin(0);
    ProgressBar1.setMax(static_cast<int>(max / progressDivisor_));
}

void frmDataConv::setProgress(std::int64_t value)
{
    ProgressBar1.setValue(static_cast<int>(value / progressDivisor_));
}

void frmDataConv::setPercent(const std::string& text)
{
    Label1.setCaption(text);
}

void frmDataConv::yield()
{
    // The window layer handles pending events at most every few milliseconds.
    ui::DoEvents();
}

void frmDataConv::closeWindow()
{
    unload();  // Form_Unload gives the main window back
}

}  // namespace wm
