/*
 * Builds the headword pattern of the wildcard builder, where "%" stands for any run of characters
 * and "_" for one character. It also builds the captions beside the builder's two count boxes.
 * BuildWildcardPattern escapes the three literal texts and turns each count into "_" runs or "%"
 * through WildcardCountPiece and WildcardCountValue. It then merges and widens "%" runs and
 * rejects a result longer than the search box. The caption functions only read the trimmed texts,
 * choosing fixed phrases or phrases quoting a neighbouring text.
 */
#include "engine/search/wildcard_pattern.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/text/utf8.h"

namespace wm {

namespace {

constexpr const char* kFromFirstChar = "見出し語の最初の文字から";
constexpr const char* kToLastChar = "最後の文字までの文字数が";

std::string between(std::string_view piece)
{
    return "「" + std::string(piece) + "」の間の文字数が";
}

std::string fromPiece(std::string_view piece)
{
    return "見出し語中の「" + std::string(piece) + "」と ";
}

}  // namespace

std::optional<double> WildcardCountValue(std::string_view countText)
{
    const std::string t = text::trimSpaces(countText);
    // The grammar first: from_chars alone would also take "inf", "nan" and hexadecimal digits.
    std::size_t i = 0;
    // Advances i over ASCII digits and returns how many it took.
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        return i - from;
    };
    const auto sign = [&] {
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
    };
    sign();
    // A mantissa needs one digit before or after the point: "." and "-" alone are refused, while
    // ".5" and "5." are taken.
    std::size_t mantissa = digits();
    if (i < t.size() && t[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return std::nullopt;
    bool negativeExponent = false;
    // The exponent's sign is kept to tell an overflow from an underflow below.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        negativeExponent = i < t.size() && t[i] == '-';
        sign();
        if (digits() == 0)
            return std::nullopt;
    }
    // Anything left over, as in "1e2x", refuses the whole text.
    if (i != t.size())
        return std::nullopt;
    // from_chars takes no "+".
    const char* first = t.data() + (t[0] == '+' ? 1 : 0);
    double value = 0;
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), value);
    if (end != t.data() + t.size())
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Beyond what a double holds: all but zero after a negative exponent, else huge.
        const double huge = std::numeric_limits<double>::max();
        // For example, "1e-400" gives 0 and "-1e400" gives minus the largest double.
        return negativeExponent ? 0.0 : (t[0] == '-' ? -huge : huge);
    }
    return value;
}

std::string WildcardCountPiece(std::string_view countText)
{
    const std::optional<double> value = WildcardCountValue(countText);
    // Below 1 covers zero and negatives: such a count means any number of characters.
    if (!value || *value < 1)
        return "%";
    // Rounded to the nearest whole number, a half to the even one.
    double whole = std::floor(*value);
    const double rest = *value - whole;
    // For 2.5, whole is 2 and rest 0.5; 2 is even, so it stays 2. Then 3.5 gives 4 and 2.6 gives
    // 3.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0))
        whole += 1;
    // Capped at 256 underscores so a huge count builds no huge string; the pattern then fails the
    // length check.
    const double most = static_cast<double>(kWildcardPatternMaxLength + 1);
    return std::string(static_cast<std::size_t>(std::min(whole, most)), '_');
}

std::string EscapeWildcardText(std::string_view text)
{
    // Neither bracket form contains the other character, so each replacement leaves the other's
    // output alone.
    return text::replaceAll(text::replaceAll(text, "%", "[%]"), "_", "[_]");
}

std::optional<std::string> BuildWildcardPattern(std::string_view startsWith, std::string_view count1,
                                                std::string_view contains, std::string_view count2,
                                                std::string_view endsWith)
{
    const std::string s1 = EscapeWildcardText(text::trimSpaces(startsWith));
    const std::string s2 = EscapeWildcardText(text::trimSpaces(contains));
    const std::string s3 = EscapeWildcardText(text::trimSpaces(endsWith));
    const std::string a = WildcardCountPiece(count1);
    // Without a contains text the second count is ignored and the gap is "%", which merges with a
    // "%" before it.
    const std::string b = s2.empty() ? std::string("%") : WildcardCountPiece(count2);
    // For starts-with "ab", blank count1 and ends-with "c", p is "ab%%c", which the merging below
    // makes "ab%c".
    std::string p = s1 + a + s2 + b + s3;

    // Two runs of any characters in a row are one run.
    for (int k = 0; k < 3; ++k)
        if (const std::size_t at = p.find("%%"); at != std::string::npos)
            p.erase(at + 1, 1);
    // A count followed by a run of any characters is exact.
    if (const std::size_t at = p.find("_%"); at != std::string::npos)
        p.erase(at + 1, 1);
    // At least one character comes first, and at least one follows.
    if (!p.empty() && p.front() == '%')
        p.replace(0, 1, "%_");
    // Count1 "3" and contains "x" give "___x%", which becomes "___x_%": x as fourth character and
    // at least one after. With all texts empty, "%%" merges to "%" and the front rule already made
    // "%_".
    if (!p.empty() && p.back() == '%')
        p.replace(p.size() - 1, 1, "_%");

    // Length is counted in characters, matching the search box limit.
    if (text::charCount(p) > kWildcardPatternMaxLength)
        return std::nullopt;
    return p;
}

Notice WildcardPatternTooLongNotice()
{
    return {"作成されるワイルドカードの検索文字列が255文字を超えます。\r\n\r\n"
            "文字列を短くするか、文字数の指定を減らしてください。",
            "検索文字列の文字数超過", notice::Exclamation | notice::OKOnly, notice::ExclamationBeep};
}

std::string WildcardCount1Head(std::string_view startsWith)
{
    const std::string s1 = text::trimSpaces(startsWith);
    // With no starts-with text the first count runs from the headword's first character.
    return s1.empty() ? std::string(kFromFirstChar) : fromPiece(s1);
}

std::string WildcardCount1Tail(std::string_view contains, std::string_view endsWith)
{
    const std::string s2 = text::trimSpaces(contains);
    // Without a contains text the first count reaches the end piece, so its tail is the second
    // count's tail.
    if (!s2.empty())
        return between(s2);
    return WildcardCount2Tail(endsWith);
}

std::string WildcardCount2Head(std::string_view contains)
{
    return fromPiece(text::trimSpaces(contains));
}

std::string WildcardCount2Tail(std::string_view endsWith)
{
    const std::string s3 = text::trimSpaces(endsWith);
    return s3.empty() ? std::string(kToLastChar) : between(s3);
}

bool WildcardSecondCountShown(std::string_view contains)
{
    // This matches BuildWildcardPattern, where count2 is used only when the trimmed contains text
    // is non-empty.
    return !text::trimSpaces(contains).empty();
}

}  // namespace wm
