// A program with its main window for the dictionary settings dialog's tests: registered
// dictionaries written byte for byte, database files to choose, and the dialog opened from
// the main window's menu with a script that drives it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "dictionary_admin/dictionary_commands.h"
#include "dictionary_admin/frm_dic_list.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/frm_find.h"
#include "main_window/window_commands.h"
#include "tests/support/fixture_db.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/temp_dir.h"

namespace wm::testing {

// One record of lexicons.dat: the name and path in Shift-JIS padded with spaces to 50 and
// 255 bytes, Selected and a zero Deleted as little-endian 16-bit numbers.
inline std::string lexiconRecord(const std::string& name, const std::string& path, std::int16_t selected)
{
    auto le16 = [](std::int16_t v) {
        const auto u = static_cast<std::uint16_t>(v);
        return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    };
    const std::string n = sjis(name), p = sjis(path);
    return n + std::string(50 - n.size(), ' ') + p + std::string(255 - p.size(), ' ') + le16(selected) + le16(0);
}

struct Registered {
    std::string name;
    std::string path;
    std::int16_t selected = 0;
};

class DicListTest : public MainWindowTest {
public:
    DicListTest()
    {
        writeHelpFile();
        RegisterWindowCommands(WireDictionaryCommands);
    }
    ~DicListTest() override
    {
        resetFrmDicList();
        ClearWindowCommands();
    }

    // Writes lexicons.dat with these records, and a small dictionary database at each path
    // that does not exist yet.
    void registerRecords(const std::vector<Registered>& records)
    {
        std::string bytes;
        for (const Registered& r : records) {
            bytes += lexiconRecord(r.name, r.path, r.selected);
            if (!r.path.empty() && !exists(r.path))
                makeDictionary(r.path, {{"apple", "", 1, "りんご", ""}, {"banana", "", 1, "バナナ", ""}});
        }
        writeBytes(file("lexicons.dat"), bytes);
    }
    // A file in the application folder that the dialog can register.
    std::string dbFile(const std::string& name, const std::string& bytes = "db")
    {
        writeBytes(file(name), bytes);
        return file(name);
    }
    // Opens the dialog from the Tools menu; the script runs while it is open, and a dialog
    // still open afterwards is closed by its close box.
    void openDialog(std::function<void(class frmDicList&)> script)
    {
        host.onModal("frmDicList", [script](ui::Form& form) { script(static_cast<class frmDicList&>(form)); });
        main->mnuDicAdd->choose();
    }
    // New, the name and path in the fields, OK.
    static void addEntry(class frmDicList& d, const std::string& name, const std::string& path)
    {
        d.ButtonAdd.press();
        d.Text1.setText(name);
        d.Text2.setText(path);
        d.ButtonOK.press();
    }
    // Selects the item of that text in the list, as a click on it does.
    static void selectItem(class frmDicList& d, const std::string& item)
    {
        for (int i = 0; i < d.DicList.listCount(); ++i)
            if (d.DicList.list(i) == item)
                return d.DicList.setListIndex(i);
        ADD_FAILURE() << "no list item " << item;
    }
    static std::vector<std::string> items(const ui::ListBox& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.listCount(); ++i)
            out.push_back(list.list(i));
        return out;
    }
    static std::vector<std::string> comboItems(const ui::ComboBox& combo)
    {
        std::vector<std::string> out;
        for (int i = 0; i < combo.listCount(); ++i)
            out.push_back(combo.list(i));
        return out;
    }
    // The slots of LexiconList as (cut name, cut path, Selected, Deleted).
    static std::vector<std::tuple<std::string, std::string, int, int>> lexiconSlots()
    {
        std::vector<std::tuple<std::string, std::string, int, int>> out;
        for (const LexiconRec& r : LexiconList)
            out.emplace_back(r.cutName(), r.cutPath(), r.Selected, r.Deleted);
        return out;
    }

    class frmFind* main = nullptr;
};

}  // namespace wm::testing
