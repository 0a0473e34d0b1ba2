// OK of the dictionary settings dialog: the checks of the entered name and path, in their
// order, and the commit of the entry to LexiconList in memory.
#include "dictionary_admin/frm_dic_list.h"

#include "engine/settings/app_files.h"
#include "engine/settings/lexicon_list.h"
#include "platform/text/cp932.h"
#include "platform/text/file_io.h"
#include "platform/text/text_compare.h"
#include "platform/text/utf8.h"
#include "platform/ui/host.h"

namespace wm {

namespace {

constexpr const char* kDefaultName = "新しい辞書";
constexpr std::int32_t kNameBytes = 50;

std::string usedNameText(const std::string& name)
{
    return "辞書名「" + name + "」は既に使用されています。\r\n\r\n別の名前をお使い下さい。";
}

constexpr const char* kNoFileText =
    "辞書データファイルが選択されていません！\r\n\r\n"
    "右下のボタンをクリックしてダイアログボックスを表示し、\r\n"
    "辞書データファイルを選択してください。";

constexpr const char* kNoNameText = "辞書名が入力されていません！\r\n\r\n任意の辞書名を入力してください。";

std::string nameLengthText(std::int32_t bytes)
{
    return "辞書名が長すぎます！ (文字長: " + std::to_string(bytes) + " バイト)\r\n\r\n" +
           "辞書名の長さは半角文字一文字を１、全角文字一文字を２\r\n" +
           "と計算して、合計が５０文字(バイト)以内にしてください。";
}

std::string pathLengthText(std::int32_t bytes)
{
    return "辞書のファイルパスが長すぎます！ (文字長: " + std::to_string(bytes) + " バイト)\r\n\r\n" +
           "ファイルパスの長さは半角文字一文字を１、全角文字一文字を２\r\n" +
           "と計算して、合計が２５５文字(バイト)以内にしてください。";
}

std::string missingFileText(const std::string& path)
{
    return "辞書データベース「" + path + "」は存在しません！\r\n\r\n" +
           "辞書の設定後にデータファイルを削除、またはパス（保存場所）が変更されています。\r\n" +
           "確認後、正しい辞書データファイルを選択してください。";
}

// lexicons.dat holds Shift-JIS: a name or path with a character it cannot hold would come
// back from the file as another text.
std::string nameCharacterText(const std::string& character)
{
    return "辞書名に使用できない文字が含まれています！ (文字: " + character + ")\r\n\r\n" +
           "辞書名には、シフトJISで表すことのできる文字だけを\r\n" +
           "使用してください。";
}

std::string pathCharacterText(const std::string& character)
{
    return "辞書のファイルパスに使用できない文字が含まれています！ (文字: " + character + ")\r\n\r\n" +
           "シフトJISで表すことのできない文字をフォルダ名とファイル名に含まない場所へ\r\n" +
           "辞書データファイルを移してから、選択し直してください。";
}

}  // namespace

// ------------------------------------------------------------------ slots

std::string frmDicList::MakeNewDicName(int listLoaded)
{
    if (listLoaded == 0)
        return kDefaultName;
    std::string candidate = kDefaultName;
    for (int k = 1; IsDicNameUsed(candidate); ++k)
        candidate = kDefaultName + std::to_string(k);
    return candidate;
}

bool frmDicList::IsDicNameUsed(const std::string& name)
{
    for (std::size_t i = 0; i + 1 < LexiconList.size(); ++i)
        if (LexiconList[i].Deleted == 0 && SameDicName(LexiconList[i].cutName(), name))
            return true;
    return false;
}

std::string frmDicList::StoredDicName(const std::string& name)
{
    return text::cp932RoundTrip(name);
}

bool frmDicList::SameDicName(const std::string& a, const std::string& b)
{
    return text::textEqual(StoredDicName(a), StoredDicName(b));
}

std::int16_t frmDicList::FindFreeLexiconSlot()
{
    for (std::size_t i = 0; i + 1 < LexiconList.size(); ++i)
        if (LexiconList[i].Deleted == -1)
            return static_cast<std::int16_t>(i);
    return -1;
}

// ------------------------------------------------------------------ OK

void frmDicList::ButtonOK_Click()
{
    const std::string mode = caption();
    const bool editMode = text::textEqual(text::charLeft(mode, 2), "編集");
    const bool newMode = text::textEqual(mode, "新規追加");
    if (!editMode && !newMode)
        return;
    // Name and path as lexicons.dat will give them back: trailing spaces, ideographic
    // spaces and NULs cut, spaces trimmed.
    const std::string name = TrimFixedString(Text1.text());
    const std::string path = TrimFixedString(Text2.text());
    if (!EntryAccepted(name, path, editMode))
        return;

    // The name is stored as the file will give it back, so the list, the slot and the
    // main window's selector agree before and after the list is reloaded.
    const std::string stored = StoredDicName(name);
    EnableEntryControls(false);
    EnableListControls(true);
    if (editMode)
        CommitEditedEntry(stored, path);
    else
        CommitNewEntry(stored, path);
    setCaption("辞書設定");
    ShowListLayout();
    ShowListControls(true);
    SelectDicListItem(stored);
    FocusAfterEntry();
    DicListDirty = -1;
}

bool frmDicList::EntryAccepted(const std::string& name, const std::string& path, bool editMode)
{
    auto refuse = [this](const std::string& message, const char* title, bool selectName) {
        ui::MessageBeep(ui::beep::Exclamation);
        ui::MsgBox(message, ui::mb::Exclamation | ui::mb::OKOnly, title);
        if (selectName) {
            Text1.setFocus();
            Text1.selectAll();
        }
        return false;
    };
    if (editMode && !SameDicName(name, text::trimSpaces(EditOrgName)) && IsDicNameUsed(name))
        return refuse(usedNameText(name), "辞書名の重複", true);
    if (path.empty())
        return refuse(kNoFileText, "辞書データファイルの未選択", false);
    const std::int32_t nameBytes = GetAnsiByteLength(name);
    if (nameBytes == 0)
        return refuse(kNoNameText, "辞書名なし", false);
    if (nameBytes > kNameBytes)
        return refuse(nameLengthText(nameBytes), "不適切な辞書名", false);
    if (const std::string c = text::firstNonCp932Character(name); !c.empty())
        return refuse(nameCharacterText(c), "不適切な辞書名", true);
    if (const std::optional<LexiconPathRefusal> r = LexiconPathRefusalOf(path)) {
        if (r->character.empty())
            return refuse(pathLengthText(r->bytes), "不適切なファイルパス長", false);
        return refuse(pathCharacterText(r->character), "不適切なファイルパス", false);
    }
    // A regular file (or a link to one); folders are not found.
    if (!text::fileExists(path))
        return refuse(missingFileText(path), "辞書データファイルパスの誤り", false);
    if (!editMode && IsDicNameUsed(name))
        return refuse(usedNameText(name), "辞書名の重複", true);
    return true;
}

void frmDicList::CommitNewEntry(const std::string& name, const std::string& path)
{
    std::size_t slot;
    if (IsLexiconListLoaded() == "0") {
        LexiconList.assign(2, LexiconRec{});  // slot 0 and the spare
        slot = 0;
    } else if (const std::int16_t free = FindFreeLexiconSlot(); free >= 0) {
        slot = static_cast<std::size_t>(free);
    } else {
        slot = LexiconList.size() - 1;  // the spare takes the entry; a new spare follows
        LexiconList.emplace_back();
    }
    DicList.addItem(name);
    LexiconRec& r = LexiconList[slot];
    r.Name = name;
    r.Path = path;
    r.Selected = 0;
    r.Deleted = 0;
}

void frmDicList::CommitEditedEntry(const std::string& name, const std::string& path)
{
    const std::string original = text::trimSpaces(EditOrgName);
    for (std::size_t i = 0; i + 1 < LexiconList.size(); ++i) {
        LexiconRec& r = LexiconList[i];
        if (r.Deleted != 0 || !SameDicName(r.cutName(), original))
            continue;
        // The list kept the edited item selected while it was hidden.
        DicList.removeItem(DicList.listIndex());
        DicList.addItem(name);
        // The slot and its Selected flag stay: an edited current dictionary stays current.
        r.Name = name;
        r.Path = path;
        r.Deleted = 0;
        return;
    }
}

}  // namespace wm
