/*
 * Checks the wildcard pattern built from five boxes: a start text, a first count, a contained
 * text, a second count and an end text. Each text is trimmed of half-width spaces and has its "%"
 * and "_" bracketed. Each count becomes that many "_", rounded half to even, or a "%" when the box
 * holds no number of at least 1. The whole pattern is refused once it passes 255 characters. The
 * caption helpers follow the same three texts, and the second count is shown only after a
 * contained text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/search/wildcard_pattern.h"

using namespace wm;

namespace {

// One row of boxes in screen order with the pattern expected from them.
struct PatternCase {
    const char* startsWith;
    const char* count1;
    const char* contains;
    const char* count2;
    const char* endsWith;
    const char* pattern;
};

// A refused pattern is turned into "<too long>", so refusals compare as strings in the same
// tables.
std::string build(const PatternCase& c)
{
    const auto p = BuildWildcardPattern(c.startsWith, c.count1, c.contains, c.count2, c.endsWith);
    return p ? *p : std::string("<too long>");
}

}  // namespace

TEST(WildcardPattern, BuildsTheWorkedExamples)
{
    // Between two texts an empty count is a bare "%", but at an open end it becomes "_%" or "%_",
    // so at least one character is required there. For example, "re" and "ing" give "re%ing",
    // while "ab" alone gives "ab_%".
    const PatternCase cases[] = {
        {"", "", "", "", "", "%_"},
        {"ab", "", "", "", "", "ab_%"},
        {"", "", "ab", "", "", "%_ab_%"},
        {"", "", "", "", "ing", "%_ing"},
        {"ab", "3", "", "", "", "ab___"},
        {"", "3", "", "", "", "___"},
        {"re", "", "", "", "ing", "re%ing"},
        {"re", "2", "", "", "ing", "re__ing"},
        {"a", "1", "b", "2", "c", "a_b__c"},
        {"a", "", "b", "2", "", "a%b__"},
        {"a", "2", "b", "", "", "a__b_%"},
        {"50%", "", "", "", "", "50[%]_%"},
        {"a_b", "", "", "", "", "a[_]b_%"},
    };
    // The failure message prints all five boxes separated by "|".
    for (const auto& c : cases)
        EXPECT_EQ(build(c), c.pattern) << c.startsWith << "|" << c.count1 << "|" << c.contains << "|" << c.count2
                                       << "|" << c.endsWith;
}

TEST(WildcardPattern, EscapesPercentAndUnderscoreOnlyAndIgnoresSurroundingSpaces)
{
    // Only "%" and "_" are escaped, each in brackets; "[" and the apostrophe pass through, and the
    // ideographic space is neither trimmed nor escaped.
    const PatternCase cases[] = {
        {"  ab  ", "", "", "", "", "ab_%"},              // spaces around a text are not part of it
        {"", "", "   ", "", "", "%_"},                   // a text of spaces is not given
        {"　ab", "", "", "", "", "　ab_%"},              // the ideographic space is text
        {"%_", "", "", "", "", "[%][_]_%"},
        {"", "", "100%", "", "", "%_100[%]_%"},
        {"", "", "", "", "snake_case", "%_snake[_]case"},
        {"[a-c]", "", "", "", "", "[a-c]_%"},            // "[" passes unchanged
        {"o'clock", "", "", "", "", "o'clock_%"},        // so does the apostrophe
        {"", "1", "", "", "%", "_[%]"},
        {"日本", "2", "語", "", "", "日本__語_%"},
        {"", "2", "", "", "ing", "__ing"},
        {"ab", "3", "", "", "ing", "ab___ing"},
        {"", "", "x", "1", "", "%_x_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(build(c), c.pattern) << c.startsWith << "|" << c.count1 << "|" << c.contains << "|" << c.count2
                                       << "|" << c.endsWith;
}

TEST(WildcardPattern, ACountIsItsNumericValueRoundedWhateverTheListOffers)
{
    struct Case {
        const char* text;
        // Zero marks a case whose expected piece is "%" rather than a run of underscores.
        std::size_t underscores;  // 0: the piece is "%"
    } cases[] = {
        // No number, or a number below 1: "%".
        {"", 0},        {"abc", 0},      {"0", 0},           {"0.99", 0},    {"-3", 0},
        {"0x10", 0},    {"&H10", 0},     {"５", 0},          {"inf", 0},     {"nan", 0},
        {"1,5", 0},     {"12abc", 0},    {"1e", 0},          {".", 0},       {"+", 0},
        {"--1", 0},     {"1e-400", 0},   {"-1e400", 0},
        // A number of 1 or more: that many, rounded to the nearest whole number, halves to the
        // even one.
        {"1", 1},       {"99", 99},      {"007", 7},         {"+3", 3},      {"3.0", 3},
        {" 5", 5},      {"5 ", 5},       {"150", 150},       {"2.6", 3},     {"2.4", 2},
        {"2.5", 2},     {"3.5", 4},      {"1.5", 2},         {"1", 1},       {"5.", 5},
        {"1e2", 100},   {"1E1", 10},     {"25e-1", 2},       {"35e-1", 4},
        // More than the search box holds: cut to one more, so the pattern is refused anyway.
        {"255", 255},   {"256", 256},    {"999999999", 256}, {"1e308", 256}, {"1e400", 256},
    };
    // Parsing accepts a sign, a decimal point, an exponent and surrounding spaces. Hex, full-width
    // digits, "inf", "nan", a comma and trailing letters all give "%". Underflow such as "1e-400"
    // rounds to 0, which also gives "%". Values above 255 are cut to 256.
    for (const auto& c : cases) {
        const std::string piece = c.underscores == 0 ? "%" : std::string(c.underscores, '_');
        EXPECT_EQ(WildcardCountPiece(c.text), piece) << "[" << c.text << "]";
    }
    // The raw value is returned unrounded and may be negative; only text that is not a number
    // gives nullopt.
    EXPECT_EQ(WildcardCountValue("2.6"), 2.6);
    EXPECT_EQ(WildcardCountValue("-0.5"), -0.5);
    EXPECT_EQ(WildcardCountValue("x"), std::nullopt);
    EXPECT_EQ(WildcardCountValue(""), std::nullopt);
}

TEST(WildcardPattern, ACountBeyondTheListBuildsItsLengthOrIsRefusedAsTooLong)
{
    // A count is used at its full value: 150 gives 150 underscores between "re" and "ing".
    EXPECT_EQ(build({"re", "150", "", "", "ing", ""}), "re" + std::string(150, '_') + "ing");
    EXPECT_EQ(build({"re", "2.6", "", "", "ing", ""}), "re___ing");
    EXPECT_EQ(build({"a", "", "b", "2.5", "", ""}), "a%b__");
    // 0.5 rounds half to even down to 0, which is below 1, so the piece is "%" and the open start
    // then adds "_" to give "%_ing".
    EXPECT_EQ(build({"", "0.5", "", "", "ing", ""}), "%_ing");
    // 253 and 2 characters: the most the search box holds.
    EXPECT_EQ(build({"", "253", "", "", "ab", ""}), std::string(253, '_') + "ab");
    // 254 underscores plus "ab" make 256 characters, one past the limit.
    EXPECT_EQ(build({"", "254", "", "", "ab", ""}), "<too long>");
    // 999999999 is cut to 256 underscores, which alone already passes 255, so it is refused.
    EXPECT_EQ(build({"", "999999999", "", "", "", ""}), "<too long>");
    EXPECT_EQ(build({"", "", "b", "1e308", "", ""}), "<too long>");
}

// With no contained text, or one of spaces only, the second count is ignored. For example, "a"
// with a second count of 5 still gives "a_%".
TEST(WildcardPattern, TheSecondCountCountsOnlyAfterAContainsText)
{
    const PatternCase cases[] = {
        {"a", "", "", "5", "", "a_%"},
        {"a", "", "  ", "5", "", "a_%"},
        {"a", "", "", "5", "z", "a%z"},
        {"a", "", "b", "5", "", "a%b_____"},
        {"a", "", "b", "999999999", "", "<too long>"},
        {"a", "", "b", "-3", "z", "a%b%z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(build(c), c.pattern) << c.startsWith << "|" << c.contains << "|" << c.count2 << "|" << c.endsWith;
}

TEST(WildcardPattern, RefusesAPatternLongerThanTheSearchBoxHolds)
{
    // The longest counts give 198 characters, and the texts have no limit of their own.
    EXPECT_EQ(build({"", "99", "b", "99", "", ""}), std::string(99, '_') + "b" + std::string(99, '_'));
    // The length of the pattern that would be written counts, in characters.
    EXPECT_EQ(BuildWildcardPattern(std::string(253, 'x'), "", "", "", ""), std::string(253, 'x') + "_%");
    EXPECT_FALSE(BuildWildcardPattern(std::string(254, 'x'), "", "", "", ""));
    EXPECT_EQ(BuildWildcardPattern("", "", "", "", std::string(253, 'x')), "%_" + std::string(253, 'x'));
    EXPECT_FALSE(BuildWildcardPattern("", "", "", "", std::string(254, 'x')));
    std::string kana;
    for (int k = 0; k < 253; ++k)
        kana += "あ";
    // 253 kana are multi-byte but count as 253 characters, so with "_%" the pattern is exactly 255
    // and accepted.
    EXPECT_TRUE(BuildWildcardPattern(kana, "", "", "", ""));
    EXPECT_FALSE(BuildWildcardPattern(kana + "あ", "", "", "", ""));
    // 100 + 99 + 1 + 99 makes 299 characters, refused even though no single box is over the limit.
    EXPECT_FALSE(BuildWildcardPattern(std::string(100, 'x'), "99", "y", "99", ""));  // 299

    // The too-long notice uses the same exclamation-with-OK-only style and beep as the other
    // search notices.
    const Notice n = WildcardPatternTooLongNotice();
    EXPECT_EQ(n.style, notice::Exclamation | notice::OKOnly);
    EXPECT_EQ(n.beep, notice::ExclamationBeep);
    EXPECT_FALSE(n.text.empty());
}

TEST(WildcardCaptions, FollowTheThreeTexts)
{
    struct Case {
        const char* s1;
        const char* s2;
        const char* s3;
        const char* first;   // Count1Head + Count1Tail
        const char* second;  // Count2Head + Count2Tail, when shown
    } cases[] = {
        {"", "", "", "見出し語の最初の文字から最後の文字までの文字数が", nullptr},
        {"re", "", "ing", "見出し語中の「re」と 「ing」の間の文字数が", nullptr},
        {"re", "", "", "見出し語中の「re」と 最後の文字までの文字数が", nullptr},
        {"", "", "ing", "見出し語の最初の文字から「ing」の間の文字数が", nullptr},
        {"", "ab", "", "見出し語の最初の文字から「ab」の間の文字数が", "見出し語中の「ab」と 最後の文字までの文字数が"},
        {"re", "ab", "ing", "見出し語中の「re」と 「ab」の間の文字数が", "見出し語中の「ab」と 「ing」の間の文字数が"},
        {"  re ", " ab ", " ing  ", "見出し語中の「re」と 「ab」の間の文字数が", "見出し語中の「ab」と 「ing」の間の文字数が"},
        {" ", "  ", " ", "見出し語の最初の文字から最後の文字までの文字数が", nullptr},
        {"50%", "", "", "見出し語中の「50%」と 最後の文字までの文字数が", nullptr},  // shown as typed
    };
    for (const auto& c : cases) {
        // The first caption joins a head built from the start text alone with a tail built from
        // the contained text, or the end text when the contained text is blank. Texts are trimmed
        // but shown unescaped, so "50%" appears as typed.
        EXPECT_EQ(WildcardCount1Head(c.s1) + WildcardCount1Tail(c.s2, c.s3), c.first) << c.s1 << "|" << c.s2 << "|" << c.s3;
        // The second count line is shown exactly when the contained text is non-blank.
        EXPECT_EQ(WildcardSecondCountShown(c.s2), c.second != nullptr) << c.s2;
        if (c.second) {
            EXPECT_EQ(WildcardCount2Head(c.s2) + WildcardCount2Tail(c.s3), c.second) << c.s2 << "|" << c.s3;
        }
    }
    // The caption shown before any text is typed is a fixed constant.
    EXPECT_STREQ(kWildcardCountInitialCaption, "見出し語の文字数が");
}
