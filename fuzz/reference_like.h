// A slow, plain LIKE matcher for the fuzz target to compare LikePattern with.
//
// It reads the pattern the same way (the same wildcards, sets and malformed cases) but
// decides a match differently: a table over (pattern position, text position) instead
// of backtracking, and case is handled by asking whether any character with the same
// folded form lies in a set, instead of keeping folded copies of the set's letters.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text/case_fold.h"
#include "platform/text/utf8.h"

namespace wm::fuzz {

class ReferenceLike {
public:
    // nullopt for a malformed pattern.
    static std::optional<ReferenceLike> parse(std::string_view pattern)
    {
        std::vector<char32_t> cps = codePoints(pattern);
        ReferenceLike r;
        for (std::size_t i = 0; i < cps.size(); ++i) {
            const char32_t c = cps[i];
            if (c == U'%') {
                r.items_.push_back({Item::Run});
            } else if (c == U'_') {
                r.items_.push_back({Item::One});
            } else if (c == U'[') {
                std::size_t close = i + 1;
                while (close < cps.size() && cps[close] != U']')
                    ++close;
                if (close >= cps.size())
                    return std::nullopt;
                std::vector<char32_t> body(cps.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                           cps.begin() + static_cast<std::ptrdiff_t>(close));
                i = close;
                if (body.empty())
                    continue;
                Item set{Item::Set};
                std::size_t k = 0;
                if (body[0] == U'!' && body.size() > 1) {
                    set.negate = true;
                    k = 1;
                }
                for (; k < body.size(); ++k) {
                    if (k + 2 < body.size() && body[k + 1] == U'-') {
                        if (body[k + 2] < body[k])
                            return std::nullopt;
                        set.ranges.emplace_back(body[k], body[k + 2]);
                        k += 2;
                    } else {
                        set.ranges.emplace_back(body[k], body[k]);
                    }
                }
                r.items_.push_back(std::move(set));
            } else {
                r.items_.push_back({Item::Char, c});
            }
        }
        return r;
    }

    std::size_t size() const { return items_.size(); }

    bool matches(std::string_view textUtf8) const
    {
        const std::vector<char32_t> t = codePoints(textUtf8);
        const std::size_t n = t.size(), m = items_.size();
        // can[j][i]: items j.. match text i..
        std::vector<std::vector<char>> can(m + 1, std::vector<char>(n + 1, 0));
        can[m][n] = 1;
        for (std::size_t j = m; j-- > 0;) {
            const Item& it = items_[j];
            for (std::size_t i = n + 1; i-- > 0;) {
                bool ok = false;
                if (it.kind == Item::Run)
                    ok = can[j + 1][i] || (i < n && can[j][i + 1]);
                else
                    ok = i < n && matchesOne(it, t[i]) && can[j + 1][i + 1];
                can[j][i] = ok;
            }
        }
        return can[0][0];
    }

private:
    struct Item {
        enum Kind { Char, One, Run, Set } kind;
        char32_t ch = 0;
        bool negate = false;
        std::vector<std::pair<char32_t, char32_t>> ranges;
    };

    static std::vector<char32_t> codePoints(std::string_view s)
    {
        std::vector<char32_t> out;
        for (std::size_t i = 0; i < s.size();)
            out.push_back(text::nextCodePoint(s, i));
        return out;
    }

    // Every character whose folded form is `f` (f itself among them).
    static const std::vector<char32_t>& variants(char32_t f)
    {
        static const std::unordered_map<char32_t, std::vector<char32_t>> byFold = [] {
            std::unordered_map<char32_t, std::vector<char32_t>> m;
            for (char32_t u = 0; u < 0x10000; ++u) {
                const char32_t folded = text::foldCase(u);
                if (folded != u)
                    m[folded].push_back(u);
            }
            return m;
        }();
        static thread_local std::vector<char32_t> out;
        out.assign(1, f);
        const auto it = byFold.find(f);
        if (it != byFold.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
        return out;
    }

    static bool matchesOne(const Item& it, char32_t c)
    {
        const char32_t f = text::foldCase(c);
        switch (it.kind) {
        case Item::Char:
            return text::foldCase(it.ch) == f;
        case Item::One:
            return true;
        case Item::Set: {
            bool in = false;
            for (char32_t v : variants(f))
                for (const auto& [lo, hi] : it.ranges)
                    in = in || (v >= lo && v <= hi);
            return in != it.negate;
        }
        case Item::Run:
            break;
        }
        return false;
    }

    std::vector<Item> items_;
};

}  // namespace wm::fuzz
