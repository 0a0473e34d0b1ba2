// The list-mode search from the search box: the copy of its hits into the cache while the
// window stays live, then the status text, the paging buttons, the list and the first page.
#include "engine/search/condition_search.h"
#include "engine/search/result_paging.h"
#include "engine/search/search_state.h"
#include "engine/settings/lexicon_list.h"
#include "engine/settings/list_settings.h"
#include "main_window/frm_find.h"
#include "main_window/list_search.h"
#include "main_window/main_window_state.h"
#include "main_window/message_boxes.h"
#include "main_window/notice_box.h"
#include "platform/text/file_io.h"
#include "platform/ui/app.h"
#include "platform/ui/host.h"

namespace wm {

std::array<std::string, 3> SplitCompoundCondition(const std::string& text)
{
    const auto parts = SplitCompoundParts(text);
    if (!parts) {
        ShowNotice(CompoundOrderNotice());
        return {"", "", ""};
    }
    return *parts;
}

void ShowListLimitMessage(int limit)
{
    ShowNotice(ListLimitNotice(limit));
}

int SearchHeadwords(int filter)
{
    auto& f = frmFind();
    if (SearchRunning)
        return 0;
    RunningSearch running;
    StopFlag = 0;  // a stop left from before must not stop this search at its first record
    // The caller has written "検索中..." to the status bar: a search that does not run takes
    // that text back, so the status never says a search runs when none does.
    auto notRun = [&f](int result) {
        f.StatusBar1.setText("");
        return result;
    };
    const auto parts = SplitCompoundCondition(f.txtFind.text());
    if (parts[0].empty())
        return notRun(0);
    CondFlags = CondFlagsOf(parts);
    if (SearchMode == 0)
        return 0;
    f.List1.clear();
    ui::HourglassCursor hourglass;
    if (!SetSearchPatterns(parts))
        return notRun(0);
    if (!text::fileExists(CurrentDicPath))
        return notRun(1);
    ConditionSearchQuery = ConditionQueryText(filter);

    std::int32_t n = 0;
    try {
        n = CopySearchHits(CurrentDicPath, ConditionSearchQuery, [] { ui::DoEvents(); });
    } catch (const std::exception& e) {
        // The search did not run to an end: no status text says it is still running.
        f.StatusBar1.setText("");
        ReportDictionaryError(e);
        return 0;
    }

    if (StopFlag != 0) {
        f.StatusBar1.setText(SearchStoppedStatusText(n));
    } else if (n == 0) {
        f.StatusBar1.setText(kNoHitsStatusText);
        return 0;
    } else {
        if (n >= CondMaxListCount) {
            ShowListLimitMessage(CondMaxListCount);
            ui::DoEvents();
        }
        f.StatusBar1.setText(HitsStatusText(n));
    }
    HitCount = n;
    if (HitCount > CondListCount) {
        f.Picture(14).setVisible(true);
        f.Picture(15).setVisible(true);
        f.Picture(14).setToolTipText("見出し語リストを" + std::to_string(CondListCount) + "件前へ移動");
        f.Picture(15).setToolTipText("見出し語リストを" + std::to_string(CondListCount) + "件先へ移動");
        f.Picture(17).setLeft(Picture17HomeLeft);
        f.Picture(18).setLeft(Picture18HomeLeft);
    } else {
        f.Picture(14).setVisible(false);
        f.Picture(15).setVisible(false);
        f.Picture(17).setLeft(f.Picture(15).left());
        f.Picture(18).setLeft(f.Picture(14).left());
    }
    if (HitCount > CondDisplayCount) {
        f.Picture(17).setVisible(true);
        f.Picture(18).setVisible(true);
        f.Picture(17).setToolTipText("見出し語内容を" + std::to_string(CondDisplayCount) + "件先へ移動");
        f.Picture(18).setToolTipText("見出し語内容を" + std::to_string(CondDisplayCount) + "件前へ移動");
    } else {
        f.Picture(17).setVisible(false);
        f.Picture(18).setVisible(false);
    }
    ui::setMousePointer(ui::MousePointer::Default);
    StartResultPaging();
    FillWordList(ListFirst, ListLast);
    WriteResultPage(ListFirst, ListLast);
    return 0;
}

}  // namespace wm
