// A fresh program for each test: its own application folder, a scripted host, the shared
// state as at a new start, and a main window created on demand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/notice.h"
#include "main_window/frm_find.h"
#include "platform/ui/testing/ui_testing.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

namespace wm::testing {

// Every module value back to what a fresh start has.
void resetProgramState();

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest();
    ~MainWindowTest() override;

    // Writes a help file into the application folder, so that start-up shows no warning.
    void writeHelpFile();
    // Writes the help file, makes a dictionary of the entries at dict.mdb of the application
    // folder and registers it under the name as the only, current dictionary; its path.
    std::string useDictionary(const std::vector<Entry>& entries, const std::string& name);
    // Registers dictionaries (name, database path) in a new lexicons.dat, the first current.
    void registerDictionaries(const std::vector<std::pair<std::string, std::string>>& dictionaries);
    // Shows the main window (its load step runs) and lets pending events run.
    class frmFind& start();
    std::string file(const std::string& name) const { return app.file(name); }
    // The rows of the main window's headword list.
    std::vector<std::string> listRows();
    // The headwords on the page in home.html, their spans joined and the tags left out.
    std::vector<std::string> pageHeadwords();
    // The message boxes shown since the last clearRecords, against the notices expected
    // (text, title, buttons and icon; an empty title is the program's name, as a box shows
    // it), and the beeps before them.
    void expectBoxes(const std::vector<Notice>& expected);
    // The box that names the file `name` of the application folder as no regular file,
    // shown once per run when a folder, a FIFO or a device stands there.
    Notice notRegular(const std::string& name) const;

    AppFolder app;
    ui::testing::TestHost host;
};

}  // namespace wm::testing
