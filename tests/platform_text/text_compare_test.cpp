#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <random>
#include <string>
#include <vector>

#include "platform/text/text_compare.h"
#include "platform/text/utf8.h"

using namespace wm::text;

namespace {

struct EqualityCase {
    const char* a;
    const char* b;
    bool equal;
};

const EqualityCase kEqualityCases[] = {
    {"", "", true},
    {"Apple", "aPPLE", true},                 // letter case
    {"ÉCOLE", "école", true},                 // letter case beyond ASCII
    {"ＡＢＣ", "abc", true},                   // full-width ASCII letters, and case
    {"ａｂｃ", "ABC", true},
    {"１２３！？", "123!?", true},            // full-width digits and signs
    {"新しい辞書1", "新しい辞書１", true},
    {"辞書　A", "辞書 a", true},              // the ideographic space is a space
    {"￥１００", "¥100", true},               // full-width yen sign
    {"ガイド", "がいど", true},               // katakana and hiragana
    {"ｶﾞｲﾄﾞ", "ガイド", true},               // half-width kana with voiced marks
    {"ｶﾞｲﾄﾞ", "がいど", true},
    {"ﾊﾟﾝ", "パン", true},                   // semi-voiced mark
    {"ｳﾞｧｲｵﾘﾝ", "ヴァイオリン", true},
    {"ﾜﾞ", "ヷ", true},
    {"ｰ｢ｱ｣､｡･", "ー「あ」、。・", true},    // half-width punctuation and long-vowel mark
    {"ヵヶ", "ゕゖ", true},
    {"ヽヾ", "ゝゞ", true},
    {"ｶﾟ", "か゜", true},                    // a mark that cannot join stays a mark
    {"ｶﾟ", "ガ", false},
    {"ｶﾞ", "カ", false},
    {"ガ", "カ", false},                      // voicing is not ignored
    {"あ", "ぁ", false},                      // nor the small kana
    {"ä", "a", false},                        // nor accents
    {"ß", "ss", false},                       // one character for one
    {"abc", "abcd", false},
    {"辞書", "辭書", false},                  // kanji compare by code
    {"\\", "￥", false},                      // the backslash is no yen sign
};

}  // namespace

TEST(TextCompare, IgnoresCaseWidthAndKanaType)
{
    for (const auto& c : kEqualityCases) {
        EXPECT_EQ(textEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(compareText(c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(compareText(c.b, c.a) == 0, c.equal) << c.b << " / " << c.a;
    }
}

TEST(TextCompare, DoesNotDependOnTheProcessLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "C.UTF-8", "tr_TR.UTF-8", "ja_JP.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale))
            continue;
        EXPECT_TRUE(textEqual("INFO", "info")) << locale;   // no dotless i under a Turkish locale
        EXPECT_TRUE(textEqual("ﾃﾞｨｸｼｮﾅﾘ", "でぃくしょなり")) << locale;
        EXPECT_LT(compareText("apple", "Banana"), 0) << locale;
    }
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(TextCompare, CollationOrdersSymbolsDigitsLettersKanaAndKanji)
{
    // The order a Japanese list shows; texts that compare equal stand in byte order.
    const std::vector<std::string> expected = {
        " lead",       // space first
        "!mark",       // signs
        "123",         // digits
        "apple",
        "ＡＰＰＬＥ",   // equal to "apple": after it by bytes
        "Banana",
        "école",       // é sorts as e (the accent counts only between equal letters)
        "English",
        "zebra",
        "Ωmega",       // Greek after Latin
        "アア",         // ああ
        "ｱｱ",          // equal to アア: after it by bytes
        "あい",
        "かあ",
        "カー",         // the long-vowel mark counts as あ, then comes after it
        "がか",         // が counts as か at first...
        "かき",         // ...so がか stands before かき
        "こ",
        "はな",
        "ぱん",
        "亜",          // kanji in the order of the Shift-JIS tables (亜 is the first)
        "辞書",
        "腕",          // the last kanji of the first level
        "弌",          // the first kanji of the second level
    };
    std::vector<std::string> shuffled = expected;
    std::mt19937 rng(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        std::vector<std::string> sorted = shuffled;
        std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) { return collateLess(a, b); });
        EXPECT_EQ(sorted, expected);
    }
}

TEST(TextCompare, CollationAgreesWithEquality)
{
    // Texts that compare equal are never ordered by compareText, and the tie-break makes
    // collateLess a strict total order over them.
    const std::vector<std::string> same = {"ガイド", "がいど", "ｶﾞｲﾄﾞ", "ｶﾞいど"};
    for (const auto& a : same) {
        for (const auto& b : same) {
            EXPECT_EQ(compareText(a, b), 0) << a << " / " << b;
            if (a == b)
                EXPECT_FALSE(collateLess(a, b)) << a;
            else
                EXPECT_NE(collateLess(a, b), collateLess(b, a)) << a << " / " << b;
        }
    }
    EXPECT_LT(compareText("かか", "がか"), 0);
    EXPECT_GT(compareText("がか", "かか"), 0);
}

namespace {

constexpr std::size_t npos = std::string_view::npos;

struct FindCase {
    const char* hay;
    const char* needle;
    std::size_t from;  // byte offset
    std::size_t pos;   // byte offset of the match, or npos
    std::size_t end;   // byte offset just after the match
};

// Byte offsets: "ａ" and the other full-width forms are 3 bytes, "ｶ" 3, "ﾞ" 3, "■" 3.
const FindCase kFindCases[] = {
    {"abc", "b", 0, 1, 2},
    {"aBc", "bC", 0, 1, 3},                                 // letter case
    {"xｂｃ", "BC", 0, 1, 7},                                // full-width letters: the match is 6 bytes long
    {"a　／／／　b", " /// ", 0, 1, 16},                     // ideographic spaces and full-width solidi
    {"＂，＂", "\",\"", 0, 0, 9},                           // full-width quote and comma
    {"かきカキ", "カキ", 0, 0, 6},                           // kana type: the first occurrence
    {"かきカキ", "カキ", 3, 6, 12},                          // searched from a later offset
    {"ｶｷ", "かき", 0, 0, 6},                                // half-width kana
    {"ｶﾞ", "ガ", 0, npos, 0},                               // character for character: no joining
    {"ｶﾞ", "カ", 0, 0, 3},                                  // ...so the kana alone is found
    {"ｶﾞ", "ｶﾞ", 0, 0, 6},
    {"■ｶﾞｲﾄﾞ : guide", " : ", 0, 18, 21},                  // positions after joined forms stay in place
    {"abc", "", 1, 1, 1},                                   // an empty needle matches where the search starts
    {"abc", "d", 0, npos, 0},
    {"abc", "abcd", 0, npos, 0},                            // a needle longer than the rest
    {"abc", "a", 4, npos, 0},                               // from past the end
    {"ab", "b", 2, npos, 0},
    {"が", "か", 0, npos, 0},                               // voicing is not ignored
    {"\\", "￥", 0, npos, 0},                               // the backslash is no yen sign
    {"aaab", "aab", 0, 1, 4},                               // a partial match does not hide the next start
};

}  // namespace

TEST(TextFind, FindsByTextComparisonAndKeepsPositionsOfTheOriginal)
{
    for (const auto& c : kFindCases) {
        std::size_t end = 0;
        EXPECT_EQ(textFind(c.hay, c.needle, c.from, &end), c.pos) << c.hay << " / " << c.needle << " from " << c.from;
        if (c.pos != npos) {
            EXPECT_EQ(end, c.end) << c.hay << " / " << c.needle;
        }
    }
}

TEST(TextFind, AgreesWithTextEqualOnEveryCharacterThatDoesNotJoin)
{
    // For texts without half-width voiced marks, a whole-text match is exactly textEqual.
    const char* texts[] = {"Apple", "ａｐｐｌｅ", "アップル", "あっぷる", "ｱｯﾌﾟﾙ", "ÉCOLE", "école", "辞書　Ａ", "辞書 a", "ΣΊΣΥΦΟΣ"};
    for (const char* a : texts) {
        for (const char* b : texts) {
            const std::string_view sa(a), sb(b);
            const bool joins = sa.find("\xEF\xBE\x9E") != npos || sa.find("\xEF\xBE\x9F") != npos ||
                               sb.find("\xEF\xBE\x9E") != npos || sb.find("\xEF\xBE\x9F") != npos;
            if (joins)
                continue;
            std::size_t end = 0;
            const bool whole = textFind(a, b, 0, &end) == 0 && end == sa.size();
            EXPECT_EQ(whole, textEqual(a, b)) << a << " / " << b;
        }
    }
}

TEST(TextFind, AgreesWithAPlainCharacterByCharacterSearch)
{
    // The reference: every character start, in order, compared character by character.
    auto reference = [](std::string_view hay, std::string_view needle, std::size_t from) {
        std::u32string want;
        for (std::size_t i = 0; i < needle.size();)
            want.push_back(comparisonChar(wm::text::nextCodePoint(needle, i)));
        for (std::size_t start = from; start < hay.size();) {
            std::size_t i = start, k = 0;
            while (k < want.size() && i < hay.size() && comparisonChar(wm::text::nextCodePoint(hay, i)) == want[k])
                ++k;
            if (k == want.size())
                return start;
            std::size_t next = start;
            wm::text::nextCodePoint(hay, next);
            start = next;
        }
        return npos;
    };
    const std::string hays[] = {
        "■apple : 【発音】アップル、りんご / 【用例】 an apple a day",
        "ＫＥＬＶＩＮ \xE2\x84\xAA ſ s S ß ẞ",      // Kelvin sign, long s
        "ｶﾞｲﾄﾞ　：　がいど､ｶﾞ",
        "\xE3\xE3\x80\x80x \xC3\x80\x80 \xFF\xFE :",  // malformed bytes around an ideographic space
        "\"a＂，＂b\",\"c\"",
        "😀 :) 😀 ：",
    };
    const std::string needles[] = {" : ", "k", "S", "　", "が", "ｶ", "、", "】", "\",\"", "\xEF\xBF\xBD", "😀 ", ":", "x "};
    for (const auto& hay : hays)
        for (const auto& needle : needles)
            for (std::size_t from = 0; from <= hay.size(); from += 3)
                EXPECT_EQ(textFind(hay, needle, from), reference(hay, needle, from)) << hay << " / " << needle << " from " << from;
}
