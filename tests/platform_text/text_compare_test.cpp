#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <random>
#include <string>
#include <vector>

#include "platform/text/text_compare.h"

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
