/*
 * Checks that comparison and search ignore case only for one-to-one folds in the cased scripts,
 * leaving width and kana differences apart. Folded strings order by code. Search results are UTF-8
 * byte offsets.
 */
#include <gtest/gtest.h>

#include "platform/text/case_fold.h"

using namespace wm::text;

TEST(CaseFold, FoldsLettersOfTheCasedBlocksOnly)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Apple", "aPPLE", true},
        {"ÉCOLE", "école", true},          // Latin-1
        {"ŁÓDŹ", "łódź", true},            // Latin Extended-A
        {"ΣΟΦΙΑ", "σοφια", true},          // Greek
        {"ΜΟΣ", "μος", true},              // final sigma folds with sigma
        {"МОСКВА", "москва", true},        // Cyrillic
        {"ＡＢＣ", "ａｂｃ", true},          // full-width Latin
        {"ＡＢＣ", "abc", false},           // widths stay apart
        {"あ", "ア", false},                // kana stay apart
        {"ß", "ss", false},                // only one-to-one folds
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareFolded(c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;
}

TEST(CaseFold, OrdersByFoldedCode)
{
    EXPECT_LT(compareFolded("apple", "Banana"), 0);
    EXPECT_GT(compareFolded("b", "A"), 0);
    // A folded prefix sorts before the longer string.
    EXPECT_LT(compareFolded("ab", "ABC"), 0);
    EXPECT_GT(compareFolded("Z", "["), 0);   // Z folds to z, which comes after [
}

TEST(CaseFold, FindIgnoresCase)
{
    EXPECT_EQ(findFolded("Hello World", "WORLD"), 6u);
    // Each kanji takes three UTF-8 bytes, so two of them plus "A" put "bc" at offset 7.
    EXPECT_EQ(findFolded("辞書ABC", "bc"), 7u);
    EXPECT_EQ(findFolded("abc", "x"), std::string::npos);
    // An empty needle matches at the start.
    EXPECT_EQ(findFolded("abc", ""), 0u);
}

TEST(CaseFold, UpperCaseOfAnExtension)
{
    const std::pair<std::string, std::string> cases[] = {
        {"txt", "TXT"}, {"Mdb", "MDB"}, {"", ""}, {"mdb ", "MDB "}, {"ｔｘｔ", "ＴＸＴ"}, {"é1_", "É1_"}, {"辞書", "辞書"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(wm::text::upperCase(in), out) << in;
}
