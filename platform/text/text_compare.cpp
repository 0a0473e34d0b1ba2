#include "text_compare.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <vector>

#include "case_fold.h"
#include "cp932.h"
#include "utf8.h"

namespace wm::text {
namespace {

// Full-width katakana (and punctuation) of the half-width forms U+FF61..U+FF9F.
constexpr char16_t kHalfWidthKana[] = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ', u'ョ', u'ッ',  // FF61..FF6F
    u'ー', u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ', u'サ', u'シ', u'ス', u'セ', u'ソ',  // FF70..FF7F
    u'タ', u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ', u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ',  // FF80..FF8F
    u'ミ', u'ム', u'メ', u'モ', u'ヤ', u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜',  // FF90..FF9F
};
static_assert(sizeof(kHalfWidthKana) / sizeof(kHalfWidthKana[0]) == 0xFF9F - 0xFF61 + 1);

constexpr char32_t kHalfVoiced = 0xFF9E;      // ﾞ
constexpr char32_t kHalfSemiVoiced = 0xFF9F;  // ﾟ

// The katakana a voiced mark makes of `k`, or 0 when the mark does not join it.
char32_t voiced(char32_t k)
{
    if ((k >= U'カ' && k <= U'チ' && (k - U'カ') % 2 == 0) || k == U'ツ' || k == U'テ' || k == U'ト')
        return k + 1;
    if (k >= U'ハ' && k <= U'ホ' && (k - U'ハ') % 3 == 0)
        return k + 1;
    switch (k) {
    case U'ウ': return U'ヴ';
    case U'ワ': return U'ヷ';
    case U'ヲ': return U'ヺ';
    default: return 0;
    }
}

// The katakana a semi-voiced mark makes of `k`, or 0.
char32_t semiVoiced(char32_t k)
{
    return (k >= U'ハ' && k <= U'ホ' && (k - U'ハ') % 3 == 0) ? k + 2 : 0;
}

// Full-width signs that have a half-width twin outside ASCII.
char32_t fullWidthSign(char32_t cp)
{
    switch (cp) {
    case 0xFFE0: return 0x00A2;  // ￠
    case 0xFFE1: return 0x00A3;  // ￡
    case 0xFFE2: return 0x00AC;  // ￢
    case 0xFFE3: return 0x00AF;  // ￣
    case 0xFFE4: return 0x00A6;  // ￤
    case 0xFFE5: return 0x00A5;  // ￥
    case 0xFFE6: return 0x20A9;  // ￦
    default: return cp;
    }
}

// ------------------------------------------------------------------ collation weights

// Character classes in collation order.
enum Rank : std::uint64_t { Space, Symbol, Digit, Latin, GreekCyrillic, Kana, Kanji, Other };

std::uint64_t weight(Rank r, std::uint32_t w)
{
    return (static_cast<std::uint64_t>(r) << 32) | w;
}

bool isHiragana(char32_t c)
{
    return c >= U'ぁ' && c <= U'ゖ';
}

// The large, unvoiced kana of a hiragana (が → か, ぁ → あ, ゔ → う).
char32_t kanaBase(char32_t h)
{
    switch (h) {
    case U'ぁ': case U'ぃ': case U'ぅ': case U'ぇ': case U'ぉ': return h + 1;
    case U'っ': case U'づ': return U'つ';
    case U'で': return U'て';
    case U'ど': return U'と';
    case U'ゃ': case U'ゅ': case U'ょ': case U'ゎ': return h + 1;
    case U'ゔ': return U'う';
    case U'ゕ': return U'か';
    case U'ゖ': return U'け';
    case U'ゐ': case U'ゑ': case U'を': case U'ん': return h;
    default: break;
    }
    if (h >= U'か' && h <= U'ぢ')
        return (h - U'か') % 2 == 0 ? h : h - 1;
    if (h >= U'は' && h <= U'ぽ')
        return h - (h - U'は') % 3;
    return h;
}

// The vowel a long-vowel mark after this base kana stands for; 0 when there is none (ん).
char32_t vowelOf(char32_t base)
{
    static const std::u32string rows[] = {U"あかさたなはまやらわ", U"いきしちにひみりゐ", U"うくすつぬふむゆる",
                                          U"えけせてねへめれゑ", U"おこそとのほもよろを"};
    static const char32_t vowels[] = {U'あ', U'い', U'う', U'え', U'お'};
    for (int i = 0; i < 5; ++i)
        if (rows[i].find(base) != std::u32string::npos)
            return vowels[i];
    return 0;
}

// The base letter of an accented Latin letter (é → e), or 0.
char32_t latinBase(char32_t c)
{
    if (c < 0xC0 || c > 0x24F) {
        if (c < 0x1E00 || c > 0x1EFF)
            return 0;
    }
    const QString d = QChar::decomposition(c);
    if (d.isEmpty())
        return 0;
    const char32_t b = d.at(0).unicode();
    return (b >= U'a' && b <= U'z') || (b >= U'A' && b <= U'Z') ? foldCase(b) : 0;
}

bool isKanji(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

bool isSymbol(char32_t c)
{
    return c < 0x80 || (c >= 0xA0 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x2BFF) ||
           (c >= 0x3000 && c <= 0x303F) || (c >= 0x3099 && c <= 0x309C) || c == 0x30A0 || c == 0x30FB ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// The primary weights of a comparison form, one per character.
std::vector<std::uint64_t> primaryWeights(const std::u32string& form)
{
    std::vector<std::uint64_t> out;
    out.reserve(form.size());
    char32_t lastKana = 0;  // base of the kana before, for the long-vowel and repeat marks
    for (const char32_t c : form) {
        std::uint64_t w;
        char32_t kana = 0;
        if (c <= 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            w = weight(Space, c);
        } else if (c >= U'0' && c <= U'9') {
            w = weight(Digit, c);
        } else if (c >= U'a' && c <= U'z') {
            w = weight(Latin, c);
        } else if (const char32_t base = latinBase(c)) {
            w = weight(Latin, base);
        } else if ((c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x1E00 && c <= 0x1EFF)) {
            w = weight(Latin, 0x100 + c);  // letters without a base letter come after z
        } else if (c >= 0x370 && c <= 0x52F) {
            w = weight(GreekCyrillic, c);
        } else if (isHiragana(c)) {
            kana = kanaBase(c);
            w = weight(Kana, kana);
        } else if (c >= U'ヷ' && c <= U'ヺ') {
            kana = c - U'ヷ' + U'わ';  // ヷヸヹヺ: わゐゑを voiced
            w = weight(Kana, kana);
        } else if (c == U'ー' && lastKana != 0 && vowelOf(lastKana) != 0) {
            kana = vowelOf(lastKana);
            w = weight(Kana, kana);
        } else if ((c == U'ゝ' || c == U'ゞ') && lastKana != 0) {
            kana = lastKana;
            w = weight(Kana, kana);
        } else if (isKanji(c)) {
            const unsigned code = c < 0x10000 ? cp932Code(c) : '?';
            w = weight(Kanji, code >= 0x8140 ? code : 0x10000 + c);
        } else if (isSymbol(c)) {
            w = weight(Symbol, c);
        } else {
            w = weight(Other, c);
        }
        lastKana = kana;
        out.push_back(w);
    }
    return out;
}

template <class T>
int lexicographic(const T& a, const T& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

namespace {

char32_t computeComparisonChar(char32_t c)
{
    if (c < 0x80)
        return (c >= U'A' && c <= U'Z') ? c + 0x20 : c;
    if (c >= 0xFF61 && c <= 0xFF9F)
        c = kHalfWidthKana[c - 0xFF61];
    else if (c >= 0xFF01 && c <= 0xFF5E)
        c -= 0xFEE0;
    else if (c == 0x3000)
        c = U' ';
    else
        c = fullWidthSign(c);
    if (c >= U'ァ' && c <= U'ヶ')
        c -= 0x60;
    else if (c == U'ヽ' || c == U'ヾ')
        c -= 0x60;  // the katakana repeat marks as the hiragana ones
    return foldCase(c);
}

// The comparison form of every character of the BMP, and for each form the characters
// other than itself that have it (the search needs them to know where a match can begin).
struct FoldTables {
    std::vector<char32_t> form = std::vector<char32_t>(0x10000);
    std::vector<std::vector<char32_t>> others = std::vector<std::vector<char32_t>>(0x10000);
    FoldTables()
    {
        for (char32_t c = 0; c < 0x10000; ++c) {
            form[c] = computeComparisonChar(c);
            if (form[c] != c && form[c] < 0x10000)
                others[form[c]].push_back(c);
        }
    }
};

const FoldTables& foldTables()
{
    static const FoldTables tables;
    return tables;
}

inline char32_t formOf(const FoldTables& t, char32_t c)
{
    return c < 0x10000 ? t.form[c] : computeComparisonChar(c);
}

// The first place at or after `from` where `bytes` stand in `s`, or npos: the last byte is
// looked for with memchr (in UTF-8 the last byte of a character is one of 64 continuation
// bytes, rarer than its lead byte), then the bytes before it are compared.
std::size_t findBytes(std::string_view s, std::size_t from, std::string_view bytes)
{
    const std::size_t n = bytes.size();
    if (n == 0 || s.size() < n || from > s.size() - n)
        return std::string_view::npos;
    const char last = bytes[n - 1];
    std::size_t at = from + n - 1;
    while (at < s.size()) {
        const void* hit = std::memchr(s.data() + at, last, s.size() - at);
        if (!hit)
            return std::string_view::npos;
        at = static_cast<std::size_t>(static_cast<const char*>(hit) - s.data());
        if (std::memcmp(s.data() + at - (n - 1), bytes.data(), n - 1) == 0)
            return at - (n - 1);
        ++at;
    }
    return std::string_view::npos;
}

// nextCodePoint with its ASCII step inline (the search decodes every character it passes).
inline char32_t decodeAt(std::string_view s, std::size_t& i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    return nextCodePoint(s, i);
}

unsigned char firstUtf8Byte(char32_t c)
{
    std::string b;
    appendUtf8(b, c);
    return static_cast<unsigned char>(b[0]);
}

}  // namespace

char32_t comparisonChar(char32_t c)
{
    return formOf(foldTables(), c);
}

std::u32string comparisonForm(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = nextCodePoint(utf8, i);
        if (c >= 0xFF61 && c <= 0xFF9F && i < utf8.size()) {
            // A voiced or semi-voiced mark right after joins the kana when they make one.
            const char32_t full = kHalfWidthKana[c - 0xFF61];
            std::size_t j = i;
            const char32_t mark = nextCodePoint(utf8, j);
            const char32_t joined = mark == kHalfVoiced ? voiced(full) : mark == kHalfSemiVoiced ? semiVoiced(full) : 0;
            if (joined != 0) {
                out.push_back(comparisonChar(joined));
                i = j;
                continue;
            }
        }
        out.push_back(comparisonChar(c));
    }
    return out;
}

std::size_t textFind(std::string_view hay, std::string_view needle, std::size_t from, std::size_t* matchEnd)
{
    if (from > hay.size())
        return std::string_view::npos;
    if (needle.empty()) {
        if (matchEnd)
            *matchEnd = from;
        return from;
    }
    const FoldTables& t = foldTables();
    // The needle in its comparison form, one character for one.
    char32_t small[16];
    std::u32string large;
    const char32_t* want = small;
    std::size_t wantLen = 0;
    for (std::size_t i = 0; i < needle.size();) {
        const char32_t c = formOf(t, decodeAt(needle, i));
        if (wantLen < 16) {
            small[wantLen] = c;
        } else {
            if (large.empty())
                large.assign(small, small + 16);
            large.push_back(c);
        }
        ++wantLen;
    }
    if (!large.empty())
        want = large.data();

    // The bytes a match can begin with: the first bytes of every character whose form is the
    // needle's first. They are never UTF-8 continuation bytes, so every position the scan
    // stops at is the start of a character. (A needle that begins with U+FFFD, the form of
    // malformed bytes, is searched character by character.)
    bool starts[256] = {};
    const bool scan = want[0] != 0xFFFD && want[0] < 0x10000;
    if (scan) {
        if (formOf(t, want[0]) == want[0])
            starts[firstUtf8Byte(want[0])] = true;
        for (const char32_t c : t.others[want[0]])
            starts[firstUtf8Byte(c)] = true;
    }
    std::size_t start = from;
    if (scan) {
        // A match holds, for every character of the needle, a character of the same form,
        // byte for byte one of the few characters that have it. Those of the needle's
        // character with the fewest (an ideograph rather than a sign) are looked for first:
        // without one of them there is no match, and a match begins at most a few
        // characters before the first of them.
        std::size_t anchor = wantLen, fewest = 0;
        for (std::size_t k = 0; k < wantLen; ++k) {
            if (want[k] == 0xFFFD || want[k] >= 0x10000)
                continue;
            const std::size_t n = t.others[want[k]].size() + 1;
            const bool better = anchor == wantLen || n < fewest ||
                                (n == fewest && want[k] >= 0x3400 && want[anchor] < 0x3400) ||
                                (n == fewest && want[anchor] == U' ' && want[k] != U' ');
            if (better) {
                anchor = k;
                fewest = n;
            }
        }
        if (anchor < wantLen) {
            std::size_t first = std::string_view::npos;
            std::string bytes;
            auto look = [&](char32_t c) {
                bytes.clear();
                appendUtf8(bytes, c);
                first = std::min(first, findBytes(hay, from, bytes));
            };
            if (formOf(t, want[anchor]) == want[anchor])
                look(want[anchor]);
            for (const char32_t c : t.others[want[anchor]])
                look(c);
            if (first == std::string_view::npos)
                return std::string_view::npos;
            start = std::max(from, first >= 4 * anchor ? first - 4 * anchor : 0);
        }
    }
    while (start < hay.size()) {
        if (scan) {
            while (start < hay.size() && !starts[static_cast<unsigned char>(hay[start])])
                ++start;
            if (start == hay.size())
                break;
        }
        std::size_t i = start;
        const char32_t first = formOf(t, decodeAt(hay, i));
        const std::size_t afterFirst = i;
        if (first == want[0]) {
            std::size_t k = 1;
            while (k < wantLen && i < hay.size() && formOf(t, decodeAt(hay, i)) == want[k])
                ++k;
            if (k == wantLen) {
                if (matchEnd)
                    *matchEnd = i;
                return start;
            }
        }
        start = afterFirst;
    }
    return std::string_view::npos;
}

bool textEqual(std::string_view a, std::string_view b)
{
    return comparisonForm(a) == comparisonForm(b);
}

int compareText(std::string_view a, std::string_view b)
{
    const std::u32string fa = comparisonForm(a);
    const std::u32string fb = comparisonForm(b);
    if (fa == fb)
        return 0;
    if (const int p = lexicographic(primaryWeights(fa), primaryWeights(fb)))
        return p;
    return lexicographic(fa, fb);
}

bool collateLess(std::string_view a, std::string_view b)
{
    const int c = compareText(a, b);
    return c != 0 ? c < 0 : a < b;
}

}  // namespace wm::text
