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
    // Compiles a pattern; nullopt when it is malformed (`error` then says why).
    static std::optional<LikePattern> compile(std::string_view pattern, std::string* error = nullptr);

    bool matches(std::string_view text) const;

    // The folded literal text every match starts with ("" when the pattern starts with a wildcard).
    const std::string& literalPrefix() const { return prefix_; }

private:
    struct Token {
        enum Kind { Literal, AnyOne, AnyRun, Set } kind;
        char32_t ch = 0;                                     // Literal (folded)
        bool negate = false;                                 // Set
        std::vector<std::pair<char32_t, char32_t>> ranges;   // Set, as written
        std::vector<char32_t> folds;                         // Set: folded forms of its letters, sorted
    };
    bool matchOne(const Token& t, char32_t c) const;
    std::vector<Token> tokens_;
    std::size_t minLength_ = 0;
    std::string prefix_;
};

}  // namespace wm::db
