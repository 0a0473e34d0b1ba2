/*
 * Builds the texts of the compound-search builder. It fills the builder's boxes from the split
 * parts of a search text, checks the headword and joins the boxes back into one search text on OK,
 * and names the current scope and mode.
 */
#include "engine/search/compound_condition.h"

#include "platform/text/case_fold.h"
#include "platform/text/utf8.h"

namespace wm {

CompoundEditTexts CompoundConditionForEditing(const std::array<std::string, 3>& parts)
{
    // The folded form is the lower-case form of every letter that has case.
    return {parts[0], text::foldCase(parts[1]), text::foldCase(parts[2])};
}

bool CompoundHeadwordMissing(std::string_view headword)
{
    // An empty headword counts as missing too, while a tab or a full-width space counts as
    // content.
    return headword.find_first_not_of(' ') == std::string_view::npos;
}

Notice CompoundHeadwordMissingNotice()
{
    return {"見出し語の検索文字列が指定されていません！\r\n\r\n"
            "検索しようとする見出し語に含まれる文字列を入力してください。",
            "検索文字列なし", notice::Exclamation | notice::OKOnly, notice::ExclamationBeep};
}

std::string JoinCompoundCondition(std::string_view headword, std::string_view translation,
                                  std::string_view example)
{
    std::string out(headword);
    // Example: ("run", " fast ", "") gives "run/T:fast", and the headword keeps its own spaces.
    if (const std::string t = text::trimSpaces(translation); !t.empty())
        out += "/T:" + t;
    if (const std::string e = text::trimSpaces(example); !e.empty())
        out += "/E:" + e;
    return out;
}

std::string CompoundScopeCaption(int searchScope)
{
    switch (searchScope) {
    case 0: return "単語と熟語の両方";
    case 1: return "単語のみ";
    case 2: return "熟語のみ";
    default: return "";
    }
}

std::string CompoundHeadwordLabel(int searchScope)
{
    switch (searchScope) {
    case 0: return "単熟語：";
    case 1: return "単語：";
    case 2: return "熟語：";
    default: return "";
    }
}

std::string CompoundModeCaption(int searchMode)
{
    switch (searchMode) {
    case 1: return "前方一致検索";
    case 2: return "中間一致検索";
    case 3: return "後方一致検索";
    case 6: return "ワイルドカード検索";
    default: return "";
    }
}

}  // namespace wm
