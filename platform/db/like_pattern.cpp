#include "like_pattern.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/text/case_fold.h"
#include "platform/text/utf8.h"

namespace wm::db {

using text::foldCase;
using text::nextCodePoint;

namespace {

// The blocks that hold letters with case (the fold changes nothing elsewhere).
constexpr std::pair<char32_t, char32_t> kCasedBlocks[] = {
    {0x41, 0x24F}, {0x370, 0x52F}, {0x1E00, 0x1FFF}, {0xFF21, 0xFF5A}};

// True when some character other than `folded` itself folds to it ("a" has "A", "σ" has "Σ" and "ς").
bool hasOtherFoldSource(char32_t folded)
{
    static const std::vector<char32_t> targets = [] {
        std::vector<char32_t> t;
        for (const auto& [lo, hi] : kCasedBlocks)
            for (char32_t u = lo; u <= hi; ++u)
                if (const char32_t f = foldCase(u); f != u)
                    t.push_back(f);
        std::sort(t.begin(), t.end());
        t.erase(std::unique(t.begin(), t.end()), t.end());
        return t;
    }();
    return std::binary_search(targets.begin(), targets.end(), folded);
}

// Byte classes for telling whether a UTF-8 text may hold a character the fold changes.
// The decoder accepts only shortest forms, so such a character always starts with one
// of these bytes: A-Z; C2-D4 (U+0080-U+053F); E1 B8-BF (U+1E00-U+1FFF); EF BC A1-BA
// (U+FF21-U+FF3A, the full-width capitals).
enum : unsigned char { kKeep = 0, kFold = 1, kLeadE1 = 2, kLeadEF = 3 };
constexpr std::array<unsigned char, 256> kByteClass = [] {
    std::array<unsigned char, 256> c{};
    for (int b = 'A'; b <= 'Z'; ++b)
        c[static_cast<std::size_t>(b)] = kFold;
    for (int b = 0xC2; b <= 0xD4; ++b)
        c[static_cast<std::size_t>(b)] = kFold;
    c[0xE1] = kLeadE1;
    c[0xEF] = kLeadEF;
    return c;
}();

// False when every character of the text is its own folded form (then the text can be
// searched as it is). May say true for a text that folds to itself.
bool mayNeedFold(std::string_view s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        switch (kByteClass[p[i]]) {
        case kKeep:
            break;
        case kFold:
            return true;
        case kLeadE1:
            if (i + 1 < n && p[i + 1] >= 0xB8 && p[i + 1] <= 0xBF)
                return true;
            break;
        case kLeadEF:
            if (i + 2 < n && p[i + 1] == 0xBC && p[i + 2] >= 0xA1 && p[i + 2] <= 0xBA)
                return true;
            break;
        }
    }
    return false;
}

// The folded form of a text as UTF-8; malformed bytes become U+FFFD one byte at a time,
// as the decoder reads them.
void foldInto(std::string_view s, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>((b >= 'A' && b <= 'Z') ? b + 32 : b));
            ++i;
        } else {
            text::appendUtf8(out, foldCase(nextCodePoint(s, i)));
        }
    }
}

// How common a byte is in dictionary text, roughly (lower is rarer). A search scans for
// the rarest byte of a literal and compares the rest only where it occurs.
int byteCommonness(unsigned char b)
{
    static constexpr char kLetters[] = "zqxjkvbpygfwmucldrhsnioate";  // English, rarest first
    if (b >= 'a' && b <= 'z')
        return 4 + static_cast<int>(std::string_view(kLetters).find(static_cast<char>(b)));
    if (b == ' ')
        return 40;
    if (b < 0x80)
        return 8;
    if (b < 0xC0)
        return 2;   // continuation bytes spread over 64 values
    if (b >= 0xE0 && b < 0xF0)
        return 50;  // the lead byte of every kana and kanji
    return 30;
}

std::size_t leastCommonByte(std::string_view lit)
{
    std::size_t best = 0;
    for (std::size_t k = 1; k < lit.size(); ++k)
        if (byteCommonness(static_cast<unsigned char>(lit[k])) <=
            byteCommonness(static_cast<unsigned char>(lit[best])))
            best = k;
    return best;
}

// The first position at or after `from` where `lit` occurs in `text`, or npos. Scans for
// the byte at `anchor` of `lit` with memchr and compares the whole literal there.
std::size_t findLiteral(std::string_view text, std::size_t from, std::string_view lit, std::size_t anchor)
{
    const std::size_t m = lit.size();
    if (from > text.size() || text.size() - from < m)
        return std::string_view::npos;
    const char* base = text.data();
    const std::size_t lastAnchor = text.size() - m + anchor;  // the anchor byte of the last possible start
    const char a = lit[anchor];
    for (std::size_t i = from + anchor; i <= lastAnchor;) {
        const void* hit = std::memchr(base + i, a, lastAnchor - i + 1);
        if (!hit)
            break;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - base) - anchor;
        if (std::memcmp(base + at, lit.data(), m) == 0)
            return at;
        i = at + anchor + 1;
    }
    return std::string_view::npos;
}

// Moves `pos` forward by `n` characters; false when the text ends first.
bool skipChars(std::string_view s, std::size_t& pos, std::size_t n)
{
    for (; n > 0; --n) {
        if (pos >= s.size())
            return false;
        nextCodePoint(s, pos);
    }
    return true;
}

}  // namespace

std::optional<LikePattern> LikePattern::compile(std::string_view pattern, std::string* error)
{
    LikePattern p;
    std::vector<char32_t> cps;
    for (std::size_t i = 0; i < pattern.size();)
        cps.push_back(nextCodePoint(pattern, i));

    for (std::size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        if (c == U'%') {
            if (p.tokens_.empty() || p.tokens_.back().kind != Token::AnyRun)
                p.tokens_.push_back({Token::AnyRun});
        } else if (c == U'_') {
            p.tokens_.push_back({Token::AnyOne});
        } else if (c == U'[') {
            std::size_t close = i + 1;
            while (close < cps.size() && cps[close] != U']')
                ++close;
            if (close >= cps.size()) {
                if (error)
                    *error = "[ が閉じていません";
                return std::nullopt;
            }
            std::vector<char32_t> body(cps.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                       cps.begin() + static_cast<std::ptrdiff_t>(close));
            i = close;
            if (body.empty())
                continue;  // "[]" stands for no text at all
            Token t{Token::Set};
            std::size_t k = 0;
            if (body[0] == U'!' && body.size() > 1) {
                t.negate = true;
                k = 1;
            }
            for (; k < body.size(); ++k) {
                const char32_t lo = body[k];
                if (k + 2 < body.size() && body[k + 1] == U'-') {
                    const char32_t hi = body[k + 2];
                    if (hi < lo) {
                        if (error)
                            *error = "範囲の終わりが始まりより前にあります";
                        return std::nullopt;
                    }
                    t.ranges.emplace_back(lo, hi);
                    k += 2;
                } else {
                    t.ranges.emplace_back(lo, lo);
                }
            }
            for (const auto& [lo, hi] : t.ranges) {
                // Only these blocks hold letters with case; clamp the walk to them.
                static constexpr std::pair<char32_t, char32_t> kCased[] = {
                    {0x41, 0x24F}, {0x370, 0x52F}, {0x1E00, 0x1FFF}, {0xFF21, 0xFF3A}};
                for (const auto& [blo, bhi] : kCased) {
                    for (char32_t u = std::max(lo, blo); u <= std::min(hi, bhi); ++u) {
                        const char32_t f = foldCase(u);
                        if (f != u)
                            t.folds.push_back(f);
                    }
                }
            }
            std::sort(t.folds.begin(), t.folds.end());
            t.folds.erase(std::unique(t.folds.begin(), t.folds.end()), t.folds.end());
            // A set of one character that is not negated is a literal.
            if (!t.negate && t.ranges.size() == 1 && t.ranges[0].first == t.ranges[0].second)
                p.tokens_.push_back({Token::Literal, foldCase(t.ranges[0].first)});
            else
                p.tokens_.push_back(std::move(t));
        } else {
            p.tokens_.push_back({Token::Literal, foldCase(c)});
        }
    }
    for (const Token& t : p.tokens_) {
        if (t.kind != Token::AnyRun)
            ++p.minLength_;
    }
    for (const Token& t : p.tokens_) {
        if (t.kind != Token::Literal)
            break;
        text::appendUtf8(p.prefix_, t.ch);
    }
    p.preparePlain();
    return p;
}

std::vector<std::u32string> LikePattern::literalRuns() const
{
    std::vector<std::u32string> runs;
    bool inRun = false;
    for (const Token& t : tokens_) {
        if (t.kind != Token::Literal) {
            inRun = false;
            continue;
        }
        if (!inRun)
            runs.emplace_back();
        runs.back().push_back(t.ch);
        inRun = true;
    }
    return runs;
}

// Splits the tokens into gaps and literal runs when the pattern has that form: no sets,
// every gap between two literals holds a "%", and the pattern does not end in "_".
void LikePattern::preparePlain()
{
    plain_ = false;
    literals_.clear();
    anchors_.clear();
    innerGaps_.clear();
    lead_ = trail_ = Gap{};
    std::vector<Gap> gaps(1);
    for (const Token& t : tokens_) {
        switch (t.kind) {
        case Token::Set:
            return;
        case Token::AnyOne:
        case Token::AnyRun:
            if (gaps.size() == literals_.size())
                gaps.emplace_back();
            if (t.kind == Token::AnyOne)
                ++gaps.back().minChars;
            else
                gaps.back().open = true;
            break;
        case Token::Literal:
            if (literals_.size() == gaps.size())
                text::appendUtf8(literals_.back(), t.ch);
            else {
                literals_.emplace_back();
                text::appendUtf8(literals_.back(), t.ch);
            }
            break;
        }
    }
    // gaps[k] stands before literals_[k]; a gap after the last literal is gaps[literals_.size()].
    if (gaps.size() == literals_.size())
        gaps.emplace_back();
    lead_ = gaps.front();
    trail_ = gaps.back();
    for (std::size_t k = 1; k + 1 < gaps.size(); ++k) {
        if (!gaps[k].open)
            return;  // "a_b": a fixed distance between literals
        innerGaps_.push_back(gaps[k].minChars);
    }
    if (!literals_.empty() && !trail_.open && trail_.minChars > 0)
        return;  // "ab_": a fixed distance from the end
    rawExact_ = true;
    alwaysFold_ = false;
    for (const std::string& lit : literals_) {
        for (std::size_t i = 0; i < lit.size();) {
            const char32_t c = nextCodePoint(lit, i);
            if (c == 0xFFFD)
                alwaysFold_ = true;
            if (c == 0xFFFD || hasOtherFoldSource(c))
                rawExact_ = false;
        }
    }
    anchors_.clear();
    for (const std::string& lit : literals_)
        anchors_.push_back(leastCommonByte(lit));
    plain_ = true;
}

bool LikePattern::matchOne(const Token& t, char32_t c) const
{
    switch (t.kind) {
    case Token::Literal:
        return t.ch == c;
    case Token::AnyOne:
        return true;
    case Token::Set: {
        // c is folded: it matches when it lies in a range as written, or when it is the
        // folded form of a letter of the set (so "[A-Z]" holds "q" as well as "Q").
        bool in = false;
        for (const auto& [lo, hi] : t.ranges) {
            if (c >= lo && c <= hi) {
                in = true;
                break;
            }
        }
        if (!in)
            in = std::binary_search(t.folds.begin(), t.folds.end(), c);
        return in != t.negate;
    }
    case Token::AnyRun:
        break;
    }
    return false;
}

bool LikePattern::matches(std::string_view textUtf8) const
{
    if (!plain_)
        return matchesTokens(textUtf8);
    // A text that folds to itself is searched as it is. A valid UTF-8 literal found in it
    // starts where a character starts (it begins with a lead byte, which the decoder never
    // takes as part of another character), so byte matches are character matches.
    if (rawExact_ || (!alwaysFold_ && !mayNeedFold(textUtf8)))
        return matchesPlain(textUtf8);
    thread_local std::string folded;
    foldInto(textUtf8, folded);
    return matchesPlain(folded);
}

// `text` is folded (or folds to itself). The literals are placed leftmost, which leaves
// the most room for the rest; only a pattern ending in a literal pins the last one to the end.
bool LikePattern::matchesPlain(std::string_view text) const
{
    std::size_t pos = 0;
    if (!skipChars(text, pos, lead_.minChars))
        return false;
    if (literals_.empty())
        return lead_.open || pos == text.size();
    const std::size_t last = literals_.size() - 1;
    for (std::size_t k = 0; k <= last; ++k) {
        const std::string& lit = literals_[k];
        if (k == 0 && !lead_.open) {
            if (text.size() - pos < lit.size() || text.compare(pos, lit.size(), lit) != 0)
                return false;
            pos += lit.size();
        } else if (k == last && !trail_.open) {
            if (text.size() - pos < lit.size() || text.compare(text.size() - lit.size(), lit.size(), lit) != 0)
                return false;
            pos = text.size();
        } else {
            // An empty text may have no storage at all (a null data pointer), which memchr
            // must not be given; a literal longer than the rest cannot be found anyway.
            if (text.size() - pos < lit.size())
                return false;
            const std::size_t at = findLiteral(text, pos, lit, anchors_[k]);
            if (at == std::string_view::npos)
                return false;
            pos = at + lit.size();
        }
        if (k < last && !skipChars(text, pos, innerGaps_[k]))
            return false;
    }
    if (!trail_.open)
        return pos == text.size();
    return skipChars(text, pos, trail_.minChars);
}

bool LikePattern::matchesTokens(std::string_view textUtf8) const
{
    thread_local std::vector<char32_t> buf;
    buf.clear();
    for (std::size_t i = 0; i < textUtf8.size();) {
        const auto b = static_cast<unsigned char>(textUtf8[i]);
        if (b < 0x80) {
            buf.push_back((b >= 'A' && b <= 'Z') ? char32_t(b + 32) : char32_t(b));
            ++i;
        } else {
            buf.push_back(foldCase(nextCodePoint(textUtf8, i)));
        }
    }
    const std::size_t n = buf.size();
    if (n < minLength_)
        return false;
    const std::size_t m = tokens_.size();
    std::size_t ti = 0, pi = 0;
    std::size_t starP = SIZE_MAX, starT = 0;
    while (ti < n) {
        if (pi < m && tokens_[pi].kind == Token::AnyRun) {
            starP = pi++;
            starT = ti;
            continue;
        }
        if (pi < m && matchOne(tokens_[pi], buf[ti])) {
            ++pi;
            ++ti;
            continue;
        }
        if (starP != SIZE_MAX) {
            pi = starP + 1;
            ti = ++starT;
            continue;
        }
        return false;
    }
    while (pi < m && tokens_[pi].kind == Token::AnyRun)
        ++pi;
    return pi == m;
}

}  // namespace wm::db
