#include <gtest/gtest.h>

#include "platform/text/cp932.h"
#include "platform/text/utf8.h"

using namespace wm::text;

TEST(Cp932, KeepsBackslashAndTildeAsAscii)
{
    EXPECT_EQ(toCp932("C:\\dir~1"), "C:\\dir~1");
    EXPECT_EQ(fromCp932("\x5c\x7e"), "\\~");
}

TEST(Cp932, EncodesAndDecodesJapanese)
{
    struct Case {
        const char* utf8;
        const char* bytes;
    } cases[] = {
        {"辞書", "\x8e\xab\x8f\x91"},
        {"\u3000", "\x81\x40"},            // ideographic space
        {"ｱｲｳ", "\xb1\xb2\xb3"},            // half-width katakana are single bytes
        {"①", "\x87\x40"},                 // NEC special row
        {"ａＡ", "\x82\x81\x82\x60"},        // full-width Latin
        {"～", "\x81\x60"},                  // full-width tilde U+FF5E
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toCp932(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(fromCp932(c.bytes), c.utf8) << c.utf8;
    }
}

TEST(Cp932, ReportsCharactersItCannotHold)
{
    std::size_t missing = 99;
    EXPECT_EQ(toCp932("caf\u00e9 \U0001F600", &missing), "caf? ?");
    EXPECT_EQ(missing, 2u);
    EXPECT_FALSE(isCp932Encodable("é"));
    EXPECT_TRUE(isCp932Encodable("abc辞書ｱ"));
    toCp932("plain", &missing);
    EXPECT_EQ(missing, 0u);
}

TEST(Cp932, TheFirstCharacterItCannotHold)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"C:\\辞書\\words.mdb", ""},
        {"/dic/𠮷😀.mdb", "𠮷"},              // the first of two, both units of a pair
        {"/dic/word😀𠮷.mdb", "😀"},
        {"/café/ñandú.mdb", "é"},
        {"ｱ〜～−－‖∥¬￢—―", ""},              // every form CP932 has a code for
        {"abc\xff", "\xff"},                     // a byte that is no UTF-8
    };
    for (const auto& [text, first] : cases)
        EXPECT_EQ(firstNonCp932Character(text), first) << text;
}

TEST(Cp932, RoundTripGivesTheTextAsTheFileGivesItBack)
{
    struct Case {
        const char* text;
        const char* back;
    } cases[] = {
        // Pairs that share one code come back as the character the code decodes to.
        {"〜A", "～A"},  {"～A", "～A"},
        {"−A", "－A"},  {"－A", "－A"},
        {"‖A", "∥A"},  {"∥A", "∥A"},
        {"¬A", "￢A"},  {"￢A", "￢A"},
        {"—A", "―A"},  {"―A", "―A"},
        // Everything else comes back as it was.
        {"英和 辞書　ｱｲ~\\", "英和 辞書　ｱｲ~\\"},
        {"", ""},
        // Characters without a code stay (not "?"), so they can still be found and refused.
        {"café〜", "café～"},
        {"\U0001F600", "\U0001F600"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp932RoundTrip(c.text), c.back) << c.text;
        if (isCp932Encodable(c.text)) {
            EXPECT_EQ(cp932RoundTrip(c.text), fromCp932(toCp932(c.text))) << c.text;
        }
    }
}

TEST(Cp932, HtmlFormWritesNumericReferences)
{
    EXPECT_EQ(toCp932Html("caf\u00e9 辞"), std::string("caf&#233; \x8e\xab"));
    EXPECT_EQ(toCp932Html("\U0001F600"), "&#128512;");
}

TEST(Cp932, InvalidBytesDecodeAsQuestionMark)
{
    EXPECT_EQ(fromCp932("\x80"), "?");
    EXPECT_EQ(fromCp932("a\x81"), "a?");          // lead byte at the end
    EXPECT_EQ(fromCp932("\x81\x20x"), "? x");     // lead byte without a trail byte
}

TEST(Cp932, ByteLength)
{
    EXPECT_EQ(cp932Length("辞書abc"), 7u);
    EXPECT_EQ(cp932Length(""), 0u);
    EXPECT_EQ(cp932Length("ｱｲ"), 2u);
    EXPECT_EQ(cp932Length("é"), 1u);  // written as "?"
}

TEST(Cp932, SignedCodes)
{
    EXPECT_EQ(cp932SignedCode(U'\u3000'), -32448);
    EXPECT_EQ(cp932SignedCode(U'A'), 65);
    EXPECT_EQ(cp932SignedCode(U'ｱ'), 177);
    EXPECT_LT(cp932SignedCode(U'辞'), 0);
    EXPECT_EQ(cp932SignedCode(U'é'), 63);
}

TEST(Cp932, FieldIsCutOnACharacterBoundaryAndPadded)
{
    EXPECT_EQ(cp932Field("ab", 5), "ab   ");
    EXPECT_EQ(cp932Field("辞書", 4), "\x8e\xab\x8f\x91");
    // Three bytes of room: the second kanji would need bytes 3 and 4, so it is left out.
    EXPECT_EQ(cp932Field("辞書", 3), "\x8e\xab ");
    EXPECT_EQ(cp932Field("a辞", 2), "a ");
    EXPECT_EQ(cp932Field("", 3), "   ");
    EXPECT_EQ(cp932Field("abcdef", 3), "abc");
}

TEST(Cp932, AFieldDropsTheCharacterItsEndCutsAsTheFieldWriterDoes)
{
    struct Case {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"a\x82", "a"},                      // a lead byte as the last character: cut there
        {"\x82", ""},
        {"\x82\xa0\x82", "あ"},              // after a whole character
        {"a\x82\x82", "aｂ"},                // 0x82 0x82 is one character ("ｂ"): nothing is cut
        {"\x82\x82\x82", "ｂ"},              // the third byte stands alone
        {"\x85\x40\x82", "?"},              // a pair with no character ("?"), then 0x82 alone
        {"a\x82 ", "a? "},                   // a lead byte before a byte that is no trail: not cut
        {"\x80", "?"},                       // a byte that is no lead byte stays "?"
        {"ab", "ab"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromCp932Field(c.bytes), c.text) << c.bytes.size() << " bytes";
    // What cp932Field writes comes back whole, and a text cut at the width by byte count
    // reads as the writer would have cut it.
    std::string a127;
    for (int k = 0; k < 127; ++k)
        a127 += "あ";
    EXPECT_EQ(fromCp932Field(cp932Field(a127 + "あ", 255)), a127 + " ");
    EXPECT_EQ(fromCp932Field(toCp932(a127 + "あ").substr(0, 255)), a127);
}

TEST(Utf8, CharacterHelpers)
{
    EXPECT_EQ(charCount("辞書abc"), 5u);
    EXPECT_EQ(charSubstr("辞書abc", 1, 2), "書a");
    EXPECT_EQ(charLeft("辞書abc", 2), "辞書");
    EXPECT_EQ(charRight("辞書abc", 4), "書abc");
    EXPECT_EQ(charRight("ab", 5), "ab");
    EXPECT_EQ(trimSpaces("  a b  "), "a b");
    EXPECT_EQ(trimSpaces("\u3000a "), "\u3000a");
    EXPECT_EQ(replaceAll("a%b%", "%", "[%]"), "a[%]b[%]");
}
