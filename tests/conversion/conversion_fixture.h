// A program with its main window for the conversion window's tests: the conversion command
// registered, the window opened from the File menu, formats and files chosen as the user
// does, a run started with its confirmation, and the boxes compared with the engine's notices.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "conversion/conversion_commands.h"
#include "conversion/frm_data_conv.h"
#include "conversion/frm_rec_count.h"
#include "engine/convert/conv_messages.h"
#include "engine/convert/conv_run.h"
#include "engine/notice.h"
#include "main_window/frm_find.h"
#include "main_window/window_commands.h"
#include "platform/ui/app.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/temp_dir.h"

namespace wm::testing {

// The window's controls at one moment of a run.
struct RunSnapshot {
    bool countDialogShown = false;
    std::string countCaption, countLabel1, countLabel2;
    bool windowEnabled = false;
    bool mainEnabled = false;
    bool inputsEnabled = false;  // all five
    bool inputsDisabled = false; // all five
    std::string startCaption;
    bool startEnabled = false;
    bool quitEnabled = false;
    bool hourglass = false;
    int progressMax = 0;
    int progressValue = 0;
    std::string percent;
};

class ConversionTest : public MainWindowTest {
public:
    ConversionTest()
    {
        writeHelpFile();
        RegisterWindowCommands(WireConversionCommands);
    }
    ~ConversionTest() override
    {
        host.onDoEvents = nullptr;
        resetFrmRecCount();
        resetFrmDataConv();
        ClearWindowCommands();
    }

    // Starts the program and opens the conversion window from the File menu.
    class frmDataConv& open()
    {
        main = &start();
        main->mnuCnv->choose();
        ui::testing::processEvents();
        return frmDataConv();
    }
    // Picks a format in the list as the user does.
    void chooseFormat(class frmDataConv& w, ConvFormat format)
    {
        w.ConvDicLst.setListIndex(static_cast<int>(format));
        w.ConvDicLst_Click();
    }
    // Chooses the source through its file dialog and types the target.
    void choosePaths(class frmDataConv& w, const std::string& source, const std::string& target)
    {
        host.answerFileDialog(source);
        w.sourceButton.press();
        w.TargetFile.setText(target);
    }
    // Presses Start and says Yes to the confirmation; `answers` answer the boxes after it.
    void startRun(class frmDataConv& w, const std::vector<int>& answers)
    {
        host.answerMessageBox(notice::Yes);
        for (int a : answers)
            host.answerMessageBox(a);
        w.StartButton.press();
    }

    RunSnapshot snapshot(class frmDataConv& w)
    {
        RunSnapshot s;
        s.countDialogShown = frmRecCountExists() && frmRecCount().visible();
        if (s.countDialogShown) {
            s.countCaption = frmRecCount().caption();
            s.countLabel1 = frmRecCount().Label1.caption();
            s.countLabel2 = frmRecCount().Label2.caption();
        }
        s.windowEnabled = w.enabled();
        s.mainEnabled = main->enabled();
        const ui::Control* inputs[] = {&w.ConvDicLst, &w.SourceFile, &w.TargetFile, &w.sourceButton, &w.targetButton};
        s.inputsEnabled = s.inputsDisabled = true;
        for (const ui::Control* c : inputs) {
            s.inputsEnabled = s.inputsEnabled && c->enabled();
            s.inputsDisabled = s.inputsDisabled && !c->enabled();
        }
        s.startCaption = w.StartButton.caption();
        s.startEnabled = w.StartButton.enabled();
        s.quitEnabled = w.QuitButton.enabled();
        s.hourglass = ui::mousePointer() == ui::MousePointer::Hourglass;
        s.progressMax = w.ProgressBar1.max();
        s.progressValue = w.ProgressBar1.value();
        s.percent = w.Label1.caption();
        return s;
    }

    // The window as it is when no run is under way.
    void expectIdle(class frmDataConv& w)
    {
        const RunSnapshot s = snapshot(w);
        EXPECT_FALSE(s.countDialogShown);
        EXPECT_TRUE(s.windowEnabled);
        EXPECT_TRUE(s.inputsEnabled);
        EXPECT_EQ(s.startCaption, "スタート");
        EXPECT_TRUE(s.startEnabled);
        EXPECT_TRUE(s.quitEnabled);
        EXPECT_FALSE(s.hourglass);
        EXPECT_FALSE(main->enabled());  // the window is still open
        EXPECT_TRUE(frmDataConvExists());
        EXPECT_TRUE(w.visible());
        EXPECT_EQ(ConvStopFlag, 1);
        EXPECT_FALSE(ConversionRunning());
    }

    std::string logPath() const { return file("ConvErr.log"); }

    class frmFind* main = nullptr;
};

}  // namespace wm::testing
