/*
 * Checks the compound search text "headword/T:translation/E:example" in both directions. Splitting
 * it and preparing it for editing fills three boxes, and joining the boxes writes the text back.
 * The same helpers also refuse a blank headword and give the captions for scope and mode numbers.
 * Marker letters are read in either case. Opening lower-cases the translation and example, while
 * joining trims only their half-width spaces and keeps the headword exactly as typed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/search/compound_condition.h"
#include "engine/search/condition_search.h"

using namespace wm;

TEST(CompoundCondition, SplitThenJoinWritesTheCanonicalForm)
{
    // One round trip: the search text, the three boxes it should open into, and the text that
    // joining those boxes back should write.
    struct Case {
        const char* searchText;
        const char* headword;     // the boxes after opening
        const char* translation;
        const char* example;
        const char* joined;       // the search text after OK without changes
    } cases[] = {
        {"abc", "abc", "", "", "abc"},
        {"  abc  ", "  abc  ", "", "", "  abc  "},                        // the headword keeps its spaces
        {"abc/T:def", "abc", "def", "", "abc/T:def"},
        {"abc/E:xyz", "abc", "", "xyz", "abc/E:xyz"},
        {"abc/T:def/E:xyz", "abc", "def", "xyz", "abc/T:def/E:xyz"},
        {"Apple/T:Fruit/E:An APPLE", "Apple", "fruit", "an apple", "Apple/T:fruit/E:an apple"},  // lower case
        {"abc/t:def/e:xyz", "abc", "def", "xyz", "abc/T:def/E:xyz"},      // markers come back upper case
        {"abc /T: def /E: xyz ", "abc ", " def ", " xyz ", "abc /T:def/E:xyz"},  // the parts are trimmed
        {"abc/T:   ", "abc", "   ", "", "abc"},                           // a part of spaces adds no marker
        {"abc/T:/E:", "abc", "", "", "abc"},
        {"abc/T:x/t:y", "abc", "xy", "", "abc/T:xy"},                     // every marker of a part goes
        {"ＡＢＣ/T:ＤＥＦ", "ＡＢＣ", "ｄｅｆ", "", "ＡＢＣ/T:ｄｅｆ"},      // full-width letters too
        {"abc/T:ÉCOLE/E:ΣΟΦΙΑ", "abc", "école", "σοφια", "abc/T:école/E:σοφια"},
        {"abc/T:日本語", "abc", "日本語", "", "abc/T:日本語"},
    };
    for (const auto& c : cases) {
        // Every search text in the table is expected to split, since the split result is
        // dereferenced before it is prepared for the boxes.
        const CompoundEditTexts boxes = CompoundConditionForEditing(*SplitCompoundParts(c.searchText));
        EXPECT_EQ(boxes.headword, c.headword) << c.searchText;
        EXPECT_EQ(boxes.translation, c.translation) << c.searchText;
        EXPECT_EQ(boxes.example, c.example) << c.searchText;
        // Joins the boxes exactly as opened, as OK without edits would. For example, "abc /T: def
        // /E: xyz " opens as "abc ", " def ", " xyz " and joins to "abc /T:def/E:xyz", keeping the
        // headword's space and trimming the other two.
        EXPECT_EQ(JoinCompoundCondition(boxes.headword, boxes.translation, boxes.example), c.joined) << c.searchText;
    }
}

TEST(CompoundCondition, JoinsThePartsThatHaveText)
{
    struct Case {
        const char* headword;
        const char* translation;
        const char* example;
        const char* joined;
    } cases[] = {
        {"abc", "", "", "abc"},
        {"abc", "def", "", "abc/T:def"},
        {"abc", "", "xyz", "abc/E:xyz"},
        {"abc", "def", "xyz", "abc/T:def/E:xyz"},
        {"abc ", "  Def  ", "  X y  ", "abc /T:Def/E:X y"},  // spaces inside stay, case as typed
        {"abc", "　def　", "", "abc/T:　def　"},             // only half-width spaces are trimmed
    };
    // Joining alone changes no case: only opening lower-cases, so "  Def  " is written as "Def".
    for (const auto& c : cases)
        EXPECT_EQ(JoinCompoundCondition(c.headword, c.translation, c.example), c.joined) << c.headword;
}

TEST(CompoundCondition, RefusesAnEmptyHeadwordCondition)
{
    // Only an empty headword or one of half-width spaces counts as missing; an ideographic space
    // or a lone "%" counts as a headword.
    for (const char* t : {"", " ", "    "})
        EXPECT_TRUE(CompoundHeadwordMissing(t)) << "[" << t << "]";
    for (const char* t : {"a", " a ", "　", "%"})
        EXPECT_FALSE(CompoundHeadwordMissing(t)) << "[" << t << "]";
    // The notice is compared in full, including both CRLF pairs, its title, the
    // exclamation-with-OK-only style and the matching beep.
    const Notice n = CompoundHeadwordMissingNotice();
    EXPECT_EQ(n.text,
              "見出し語の検索文字列が指定されていません！\r\n\r\n"
              "検索しようとする見出し語に含まれる文字列を入力してください。");
    EXPECT_EQ(n.title, "検索文字列なし");
    EXPECT_EQ(n.style, notice::Exclamation | notice::OKOnly);
    EXPECT_EQ(n.beep, notice::ExclamationBeep);
}

TEST(CompoundCondition, CaptionsOfScopeAndMode)
{
    // Each scope number 0 to 2 has both a caption and a headword label.
    EXPECT_EQ(CompoundScopeCaption(0), "単語と熟語の両方");
    EXPECT_EQ(CompoundScopeCaption(1), "単語のみ");
    EXPECT_EQ(CompoundScopeCaption(2), "熟語のみ");
    EXPECT_EQ(CompoundHeadwordLabel(0), "単熟語：");
    EXPECT_EQ(CompoundHeadwordLabel(1), "単語：");
    EXPECT_EQ(CompoundHeadwordLabel(2), "熟語：");
    // Only modes 1, 2, 3 and 6 have a caption; the numbers checked in between and after give an
    // empty string.
    EXPECT_EQ(CompoundModeCaption(1), "前方一致検索");
    EXPECT_EQ(CompoundModeCaption(2), "中間一致検索");
    EXPECT_EQ(CompoundModeCaption(3), "後方一致検索");
    EXPECT_EQ(CompoundModeCaption(6), "ワイルドカード検索");
    for (int mode : {0, 4, 5, 7})
        EXPECT_EQ(CompoundModeCaption(mode), "") << mode;
}
