// The wildcard builder's texts: the headword pattern it composes from a starts-with text, a
// contains text, an ends-with text and two character counts, and the captions of its counts.
// Pure functions; the builder window shows and writes what they return.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/notice.h"

namespace wm {

// The most characters the main search box holds, and so the longest pattern OK may write.
inline constexpr std::size_t kWildcardPatternMaxLength = 255;

// The numeric value of a count text: a decimal number in ASCII (an optional sign, digits
// with an optional fraction, an optional exponent), half-width spaces around it allowed,
// whatever the count's list offers ("150", "2.6", "1e2"). nullopt for any other text (empty,
// letters, full-width digits, hexadecimal, infinity): a count that is no number.
std::optional<double> WildcardCountValue(std::string_view countText);

// The piece of a count: "%" when its value is below 1 or it is no number; else that many "_",
// the value rounded to a whole number, halves to the even number (2.6 gives 3, 2.5 gives 2).
// A piece longer than the search box holds is cut to one character more than it holds: the
// pattern it goes into is too long either way.
std::string WildcardCountPiece(std::string_view countText);

// A literal text for the pattern: every "%" becomes "[%]", then every "_" becomes "[_]".
std::string EscapeWildcardText(std::string_view text);

// The pattern OK writes, from the texts as they stand in the window (spaces around the three
// texts are not part of it). The second count counts only when the contains text is given.
// nullopt when the pattern would be longer than the search box holds.
std::optional<std::string> BuildWildcardPattern(std::string_view startsWith, std::string_view count1,
                                                std::string_view contains, std::string_view count2,
                                                std::string_view endsWith);

// The exclamation box OK shows instead of writing a pattern that is too long.
Notice WildcardPatternTooLongNotice();

// The caption of the first count row before the first rebuild after opening.
inline constexpr const char* kWildcardCountInitialCaption = "見出し語の文字数が";

// The halves of the count captions, from the three texts as they stand in the window.
std::string WildcardCount1Head(std::string_view startsWith);
std::string WildcardCount1Tail(std::string_view contains, std::string_view endsWith);
std::string WildcardCount2Head(std::string_view contains);
std::string WildcardCount2Tail(std::string_view endsWith);

// True when the second count row is shown: the contains text is given.
bool WildcardSecondCountShown(std::string_view contains);

}  // namespace wm
