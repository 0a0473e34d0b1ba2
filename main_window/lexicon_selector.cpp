/*
 * Loads the read records into the shared LexiconList and the search window's selector. A helper
 * then makes a dictionary current and shows its name in the selector.
 */
#include "main_window/lexicon_selector.h"

#include "engine/settings/lexicon_list.h"
#include "main_window/frm_find.h"

namespace wm {

namespace {
void makeCurrent(const LexiconRec& r)
{
    MakeDictionaryCurrent(r);
    frmFind().Combo1.setText(CurrentDicName);
}
}  // namespace

bool LoadLexiconFile(const std::string& fileName)
{
    const std::vector<LexiconRec> records = ReadLexiconRecords(fileName);
    auto& f = frmFind();
    const std::size_t n = records.size();
    if (n == 0) {
        f.Combo1.setText("");
        CurrentDicName.clear();
        CurrentDicPath.clear();
        f.Combo1.setEnabled(false);
        f.txtFind.setEnabled(false);
        return false;
    }
    f.Combo1.setEnabled(true);
    f.txtFind.setEnabled(true);
    // The list is one slot longer than the records, so 3 records give 4 entries. This is why the
    // selector loops elsewhere stop at size minus one.
    LexiconList.assign(n + 1, LexiconRec{});
    f.Combo1.clear();
    for (std::size_t i = 0; i < n; ++i) {
        LexiconList[i] = records[i];
        f.Combo1.addItem(LexiconList[i].cutName());
    }
    // The first record is made current up front, so it stays current when no record carries
    // Selected -1. Otherwise the first flagged record replaces it.
    makeCurrent(LexiconList[0]);
    for (std::size_t i = 0; i < n; ++i) {
        if (LexiconList[i].Selected == -1) {
            makeCurrent(LexiconList[i]);
            break;
        }
    }
    CurrentDictionaryOpened();
    return true;
}

}  // namespace wm
