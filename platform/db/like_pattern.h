// The LIKE patterns of the dictionary's queries: "%" any run of characters, "_" exactly
// one character, "[abc]" one of a set, "[a-z]" a range, "[!abc]" anything but the set;
// "[%]", "[_]" and "[[]" match the character itself. Letter case is ignored through the
// dictionary's case fold. A pattern with an unclosed "[" (or a range written backwards)
// is malformed: it is refused when compiled, never matched.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wm::db {

class LikePattern {
public:
    // Compiles a pattern; nullopt when it is malformed (`error` then says why, in Japanese:
    // "[ が閉じていません").
    static std::optional<LikePattern> compile(std::string_view pattern, std::string* error = nullptr);

    bool matches(std::string_view text) const;

    // The folded literal text every match starts with ("" when the pattern starts with a wildcard).
    const std::string& literalPrefix() const { return prefix_; }

    // The runs of literal characters (folded) between the wildcards and sets: every match
    // holds each of them.
    std::vector<std::u32string> literalRuns() const;

private:
    struct Token {
        enum Kind { Literal, AnyOne, AnyRun, Set } kind;
        char32_t ch = 0;                                     // Literal (folded)
        bool negate = false;                                 // Set
        std::vector<std::pair<char32_t, char32_t>> ranges;   // Set, as written
        std::vector<char32_t> folds;                         // Set: folded forms of its letters, sorted
    };
    bool matchOne(const Token& t, char32_t c) const;
    bool matchesTokens(std::string_view text) const;
    bool matchesPlain(std::string_view text) const;
    void preparePlain();

    std::vector<Token> tokens_;
    std::size_t minLength_ = 0;
    std::string prefix_;

    // Most patterns are literal texts between wildcards ("ab%_%", "%_%ab%_%", "%ab%").
    // Those are matched by searching the folded literals as UTF-8 bytes, which needs no
    // decoding of the text; other patterns walk the tokens character by character.
    struct Gap {
        std::size_t minChars = 0;  // "_" count
        bool open = false;         // holds a "%": any number of further characters
    };
    bool plain_ = false;
    // No character but the literal's own folds to any literal character, so the raw text
    // can be searched as it is, unfolded.
    bool rawExact_ = false;
    // A literal holds U+FFFD, which also stands for malformed bytes: always fold the text.
    bool alwaysFold_ = false;
    std::vector<std::string> literals_;    // folded, UTF-8
    std::vector<std::size_t> anchors_;     // per literal: the offset of its least common byte
    std::vector<std::size_t> innerGaps_;   // "_" count of the (open) gap after each literal but the last
    Gap lead_, trail_;                     // before the first literal, after the last one
};

}  // namespace wm::db
