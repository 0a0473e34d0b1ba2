// A program with its main window for the entry editor's tests: a small current dictionary,
// the editor opened from the File menu or by a double click on a list row, and readers of
// what the editor shows and what the dictionary holds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary_admin/dictionary_commands.h"
#include "dictionary_admin/frm_mstmnt.h"
#include "dictionary_admin/frm_processing.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/frm_find.h"
#include "main_window/window_commands.h"
#include "platform/db/db.h"
#include "tests/support/fixture_db.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/temp_dir.h"

namespace wm::testing {

// What the editor shows: the four boxes and the selected option (0 none, 1 word, 2 phrase).
struct EditorView {
    std::string word, pronunciation, description, example;
    int option = 0;
    bool operator==(const EditorView&) const = default;
};

inline void PrintTo(const EditorView& v, std::ostream* os)
{
    *os << "{" << v.word << " | " << v.pronunciation << " | " << v.description << " | " << v.example << " | "
        << v.option << "}";
}

// Every column of every row, in dictionary order.
struct StoredRow {
    std::string word, pronunciation;
    int wordPhrase = 0;
    std::string description, example;
    std::int64_t autoID = 0;
    bool operator==(const StoredRow&) const = default;
};

inline void PrintTo(const StoredRow& r, std::ostream* os)
{
    *os << "{" << r.word << " | " << r.pronunciation << " | " << r.wordPhrase << " | " << r.description << " | "
        << r.example << " | " << r.autoID << "}";
}

class MstmntTest : public MainWindowTest {
public:
    MstmntTest() { RegisterWindowCommands(WireDictionaryCommands); }
    ~MstmntTest() override
    {
        resetFrmMstmnt();
        resetFrmProcessing();
        ClearWindowCommands();
    }

    // The current dictionary "英和" with these entries (AutoID 1, 2, ... in this order), and
    // the main window started on it.
    void startOn(const std::vector<Entry>& entries)
    {
        dbPath = useDictionary(entries, "英和");
        main = &start();
    }
    // Opens the editor with the File menu's item.
    class frmMstmnt& openFromMenu()
    {
        main->mnuOpen->choose();
        ui::testing::processEvents();
        return frmMstmnt();
    }
    // Types into the search box (incremental mode) and double-clicks the row.
    class frmMstmnt& openOnRow(const std::string& typed, int row)
    {
        main->txtFind.setText(typed);
        return openOnListRow(row);
    }
    class frmMstmnt& openOnListRow(int row)
    {
        main->List1.setListIndex(row);
        main->List1_DblClick();
        ui::testing::processEvents();
        return frmMstmnt();
    }
    std::vector<StoredRow> stored() const
    {
        db::Connection conn(dbPath);
        auto rs = conn.openTable();
        std::vector<StoredRow> out;
        for (; !rs->eof(); rs->moveNext())
            out.push_back({rs->text("Word"), rs->text("Pronunciation"), static_cast<int>(rs->integer("WordPhrase")),
                           rs->text("Description"), rs->text("Example"), rs->integer("AutoID")});
        return out;
    }
    // Deletes a row behind the editor's back, as another program would.
    void deleteBehind(const std::string& word, std::int64_t autoID) const
    {
        db::Connection conn(dbPath);
        auto rs = conn.openTable();
        rs->seek(word, autoID, db::SeekOption::FirstEQ);
        ASSERT_FALSE(rs->eof()) << word;
        rs->deleteCurrent();
    }
    // The texts of the message boxes shown so far.
    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> out;
        for (const auto& b : host.boxes)
            out.push_back(b.text);
        return out;
    }

    // The enabled state of Command1-4 with Command10, Command5, Command6, Command7, Command8 and
    // Command9, as a string of 0s and 1s.
    static std::string buttonStates(class frmMstmnt& e)
    {
        auto on = [](const ui::Control& c) { return c.enabled() ? '1' : '0'; };
        std::string s;
        const bool moves = e.Command1.enabled() && e.Command2.enabled() && e.Command3.enabled() &&
                           e.Command4.enabled() && e.Command10.enabled();
        const bool noMoves = !e.Command1.enabled() && !e.Command2.enabled() && !e.Command3.enabled() &&
                             !e.Command4.enabled() && !e.Command10.enabled();
        s += moves ? '1' : noMoves ? '0' : '?';
        s += on(e.Command5);
        s += on(e.Command6);
        s += on(e.Command7);
        s += on(e.Command8);
        s += on(e.Command9);
        return s;
    }

    static EditorView shown(class frmMstmnt& e)
    {
        return {e.Text1.text(), e.Text2.text(), e.Text3.text(), e.Text4.text(),
                e.Option1.value() ? 1 : e.Option2.value() ? 2 : 0};
    }

    std::string dbPath;
    class frmFind* main = nullptr;
};

// A small dictionary: dictionary order apple(2), banana(1), cherry(3).
inline const std::vector<Entry> kSmall = {
    {"banana", "bəˈnɑːnə", 1, "バナナ", "a ripe banana"},
    {"apple", "", 1, "りんご", ""},
    {"cherry", "", 2, "さくらんぼ", "cherry blossom"},
};

}  // namespace wm::testing
