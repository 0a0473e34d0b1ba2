// The file chooser of the dictionary settings dialog and the two information lines about
// the chosen database file.
#include "dictionary_admin/frm_dic_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "engine/search/condition_search.h"
#include "engine/search/result_cache.h"
#include "engine/search/search_state.h"
#include "engine/settings/app_files.h"
#include "main_window/frm_find.h"
#include "platform/text/file_io.h"
#include "platform/text/text_compare.h"
#include "platform/text/utf8.h"
#include "platform/ui/host.h"

namespace wm {

namespace {

// A local time as the general date: "2024/01/05 13:04:09", the date alone at midnight.
std::string generalDate(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    if (tm.tm_hour == 0 && tm.tm_min == 0 && tm.tm_sec == 0)
        std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    else
        std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                      tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

}  // namespace

void frmDicList::Command1_Click()
{
    ui::FileDialogRequest request;
    request.title = "辞書データファイルの選択";
    request.filter = "Wordmoor Files (*.mdb) | *.mdb";
    request.filterIndex = 1;
    request.fileMustExist = true;
    request.fileName = "";
    const std::optional<std::string> chosen = ui::host().fileDialog(request);
    if (!chosen || chosen->empty())
        return;
    const std::string path = text::trimSpaces(*chosen);
    // A new file for the entry of the current dictionary: what the main window shows of the
    // old file goes at once. Names compare as they will be stored, paths exactly.
    const std::string current = frmFind().Combo1.text();
    if (!current.empty() && SameDicName(TrimFixedString(Text1.text()), current) && path != Text2.text())
        ClearMainResultView();
    Text2.setText(path);
    Text2.setToolTipText(path);
    // The information describes the file in the path box (a Linux file name may really
    // end in a space, so the untrimmed name could be another file or none).
    ShowFileInfo(path);
}

void frmDicList::ClearMainResultView()
{
    auto& f = frmFind();
    if (SearchMode != 0)
        text::removeRegularFile(GetAppFilePath(kListDataFileName));
    // The list-mode paging buttons would page through the cache just deleted.
    for (int n : {14, 15, 17, 18})
        f.Picture(n).setVisible(false);
    f.List1.clear();
    f.ShowBlankPage();
    f.StatusBar1.setText("Ready");
}

void frmDicList::ShowFileInfo(const std::string& path)
{
    struct stat st {};
    const bool readable = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
    if (!readable) {
        Label1.setCaption("上記ファイルを開けませんでした。");
        Label2.setCaption("");
        return;
    }
    Label1.setCaption("ファイルサイズ： " +
                       (st.st_size == 0 ? std::string() : GroupedNumber(static_cast<std::uint64_t>(st.st_size))) + " バイト");
    Label2.setCaption("更新日時： " + generalDate(st.st_mtime));
}

}  // namespace wm
