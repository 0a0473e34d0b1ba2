#include <gtest/gtest.h>

#include "platform/db/like_pattern.h"

using wm::db::LikePattern;

namespace {
bool like(const char* text, const char* pattern)
{
    auto p = LikePattern::compile(pattern);
    EXPECT_TRUE(p) << pattern;
    return p && p->matches(text);
}
}  // namespace

TEST(Like, Wildcards)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"apple", "apple", true},
        {"apple", "APPLE", true},           // letter case is ignored
        {"apple", "app%", true},
        {"apple", "apple%_%", false},       // "%_%" asks for at least one more character
        {"apples", "apple%_%", true},
        {"apple pie", "apple%_%", true},
        {"pineapple", "%_%apple", true},
        {"apple", "%_%apple", false},
        {"snapples", "%_%apple%_%", true},
        {"apple", "%_%ppl%_%", true},
        {"apple", "a_ple", true},
        {"aple", "a_ple", false},
        {"", "%", true},
        {"", "_", false},
        {"abc", "%%%", true},
        {"a%b", "a[%]b", true},
        {"axb", "a[%]b", false},
        {"a_b", "a[_]b", true},
        {"axb", "a[_]b", false},
        {"a[b", "a[[]b", true},
        {"a]b", "a]b", true},               // a closing bracket alone is itself
        {"cat", "[bc]at", true},
        {"rat", "[bc]at", false},
        {"rat", "[!bc]at", true},
        {"cat", "[!bc]at", false},
        {"Cat", "[a-c]at", true},
        {"cat", "[A-C]at", true},           // a range of capitals holds the small letters too
        {"-", "[a-]", true},
        {"!", "[!]", true},
        {"ab", "a[]b", true},               // "[]" stands for no text
        {"辞書", "辞%", true},
        {"辞書", "_書", true},
        {"ÉCOLE", "éco%", true},
        {"ｴｺｰﾙ", "ｴ%", true},
        {"ＡＢＣ", "ａ%", true},
        {"ABC", "ａ%", false},              // widths stay apart
        {"a'b", "a'b", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(like(c.text, c.pattern), c.match) << c.text << " LIKE " << c.pattern;
}

TEST(Like, LiteralsBetweenWildcardsFoldTheText)
{
    // Patterns of literals and wildcards search the folded text; these cases hold texts
    // that fold to other bytes, characters folded from several sources, and bad bytes.
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"SNAPPLES", "%_%apple%_%", true},
        {"Snapple", "%_%APPLE%_%", false},
        {"ÉCOLE Normale", "%école%", true},
        {"ΜΟΣ", "%ς", true},                     // final sigma folds with sigma
        {"μος", "%Σ", true},
        {"ſun", "s%", true},                     // long s folds to s
        {"ＡＢＣ辞書", "%ｂｃ辞%", true},
        {"ABC辞書", "%ｂｃ辞%", false},
        {"辞書を引く", "%書を%", true},
        {"辞書を引く", "%_%辞書%", false},        // "%_%" asks for one character before
        {"辞書を引く", "%_%引く", true},
        {"辞書を引く", "%_%引", false},
        {"a\xC3" "b", "a_b", true},                 // a malformed byte is one character
        {"a\xC3" "b", "%\xEF\xBF\xBD%", true},   // and reads as U+FFFD
        {"a\xE3\x81\xE3\x81\x82", "%あ", true},
        {"a\xE3\x81\xE3\x81\x82", "a_あ", false},   // a cut-off character is a bad byte each
        {"a\xE3\x81\xE3\x81\x82", "a__あ", true},
        {"abcabc", "%bc%bc", true},
        {"ababac", "%abac%", true},               // a near match before the match
        {"ababab", "%abac%", false},
        {"あいあいう", "%あいう%", true},
        {"あいあいい", "%あいう%", false},
        {"abcab", "%bc%bc", false},
        {"abc", "%a%_%c", true},
        {"ac", "%a%_%c", false},
        {"apple", "_%le", true},
        {"le", "_%le", false},
        {"ab", "__", true},
        {"abc", "__", false},
        {"abc", "%__", true},
        {"", "%", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(like(c.text, c.pattern), c.match) << c.text << " LIKE " << c.pattern;
}

TEST(Like, MalformedPatternsAreRefused)
{
    for (const char* bad : {"[", "abc[", "a[bc", "[z-a]"}) {
        std::string err;
        EXPECT_FALSE(LikePattern::compile(bad, &err)) << bad;
        EXPECT_FALSE(err.empty());
    }
}

TEST(Like, LiteralPrefixIsFolded)
{
    EXPECT_EQ(LikePattern::compile("ApPle%_%")->literalPrefix(), "apple");
    EXPECT_EQ(LikePattern::compile("a[%]b%")->literalPrefix(), "a%b");
    EXPECT_EQ(LikePattern::compile("%x")->literalPrefix(), "");
    EXPECT_EQ(LikePattern::compile("a_b")->literalPrefix(), "a");
    EXPECT_EQ(LikePattern::compile("[ab]c")->literalPrefix(), "");
}

TEST(Like, LongBacktrackingStaysLinearEnough)
{
    const std::string text(5000, 'a');
    auto p = LikePattern::compile("%a%a%a%a%b");
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->matches(text));
}

TEST(Like, EmptyViewWithoutStorageMatchesLikeEmptyText)
{
    // A default string_view has a null data pointer; the literal search must not pass it on.
    struct Case {
        const char* pattern;
        bool match;
    } cases[] = {
        {"%", true}, {"", true}, {"%a%", false}, {"%&%a%a%e", false}, {"a%", false}, {"%a", false},
        {"%_%", false}, {"[a]%", false},
    };
    for (const auto& c : cases) {
        auto p = LikePattern::compile(c.pattern);
        ASSERT_TRUE(p) << c.pattern;
        EXPECT_EQ(p->matches(std::string_view()), c.match) << c.pattern;
        EXPECT_EQ(p->matches(std::string()), c.match) << c.pattern;
    }
}
