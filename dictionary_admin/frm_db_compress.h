// The compaction window: compacts one registered dictionary database in place, optionally
// saving a backup copy of it first, and reports the file size before and after. While the
// compaction runs the window shows the processing view and cannot be closed. Its member
// functions live in two files: frm_db_compress.cpp (window, choices, views, closing) and
// db_compress_start.cpp (スタート).
#pragma once

#include <cstdint>
#include <string>

#include "engine/paths/compaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

class frmDBCompress : public ui::Form {
public:
    frmDBCompress();

    // ---- controls, in their tab order
    ui::Label Label3{this, "Label3"};
    ui::ComboBox Combo1{this, "Combo1"};
    ui::Label Label1{this, "Label1"};
    ui::Label Label2{this, "Label2"};
    ui::TextBox Text1{this, "Text1"};
    ui::CommandButton Command1{this, "Command1"};
    ui::CheckBox Check1{this, "Check1"};
    ui::CommandButton Command2{this, "Command2"};
    ui::CommandButton Command3{this, "Command3"};
    ui::Label Label4{this, "Label4"};
    ui::Label Label5{this, "Label5"};

    // ---- window state
    // 1 while a compaction runs (closing is refused), else 0.
    std::uint8_t Processing = 0;
    // The window's outer size in its normal view, taken at load; the normal view returns to it.
    std::int16_t SavedHeight = 0;
    std::int16_t SavedWidth = 0;
    // The file operations of the compaction (the program's own unless a test swaps one).
    paths::CompactionSteps Steps = paths::DefaultCompactionSteps();

    // ---- events
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;
    void Combo1_Click();
    void Combo1_KeyPress(int& keyAscii);
    void Check1_Click();
    void Command1_Click();  // the backup file dialog
    void Command2_Click();  // スタート
    void Command3_Click();  // 閉じる

    // ---- procedures
    // The database and backup path tests; a repaired backup path goes into Text1. 0 go on, 1 stop.
    std::uint8_t CheckCompactPaths(std::string& databasePath, std::string& backupPath);
    // 1 the normal view, 2 the processing view; any other mode only centres the window.
    void SetProcessingView(int mode);

private:
    // The checks of スタート before anything is changed; false (after its box) to stop.
    bool ReadyToCompact(std::string& db, std::string& bk);
    // Runs the compaction in the processing view and reports how it went.
    void RunCompaction(const std::string& db, const std::string& bk);
};

// The window, created on first use.
class frmDBCompress& frmDBCompress();
bool frmDBCompressExists();
// Destroys the window at once (tests).
void resetFrmDBCompress();

}  // namespace wm
