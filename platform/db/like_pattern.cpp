#include "like_pattern.h"

#include <algorithm>
#include <cstdint>

#include "platform/text/case_fold.h"
#include "platform/text/utf8.h"

namespace wm::db {

using text::foldCase;
using text::nextCodePoint;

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
                    *error = "unclosed [";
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
                            *error = "range written backwards";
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
    return p;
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
