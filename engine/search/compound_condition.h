// The compound-search builder's texts: the boxes it fills from the three parts of a search
// text, the search text it joins from them on OK, and the captions of the current scope and
// mode. Pure functions; splitting the search text is SplitCompoundCondition's work.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/notice.h"

namespace wm {

// What the builder's three boxes show for the parts of a search text: the headword condition
// as it is, the translation and example parts in lower case.
struct CompoundEditTexts {
    std::string headword;     // Text3
    std::string translation;  // Text1
    std::string example;      // Text2
};
CompoundEditTexts CompoundConditionForEditing(const std::array<std::string, 3>& parts);

// True when the headword condition holds nothing but half-width spaces: OK refuses it.
bool CompoundHeadwordMissing(std::string_view headword);
Notice CompoundHeadwordMissingNotice();

// The search text OK writes: the headword condition unchanged, then "/T:" and the trimmed
// translation text when it is not empty, then "/E:" and the trimmed example text likewise.
std::string JoinCompoundCondition(std::string_view headword, std::string_view translation,
                                  std::string_view example);

// The captions of the frame: the scope (0 words and phrases, 1 words, 2 phrases), the
// headword label of the scope, and the search mode (1, 2, 3 or 6). "" for other values.
std::string CompoundScopeCaption(int searchScope);
std::string CompoundHeadwordLabel(int searchScope);
std::string CompoundModeCaption(int searchMode);

}  // namespace wm
