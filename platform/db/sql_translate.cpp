/*
 * Turns the program's SELECT text into SQLite text with ? placeholders and their values, and
 * records the query's shape for the search index. tokenize splits the text into tokens that end
 * with an End token. Parser then reads them by recursive descent, with OR over AND over NOT over a
 * single comparison or LIKE, and appends SQL and parameters in the same order so each ? meets its
 * value. Alongside, it fills QueryShape with TOP, the positive LIKE patterns, one WordPhrase
 * value, the order, and whether the WHERE is a plain conjunction. Every error, including a number
 * too large for long long, ends as a kErrSyntax Error.
 */
#include "sql_translate.h"

#include <cctype>
#include <charconv>

#include "like_pattern.h"
#include "platform/text/case_fold.h"
#include "platform/text/utf8.h"

namespace wm::db {
namespace {

// For a String, text holds the literal without its quotes, with doubled quotes made single; for a
// bracketed Ident, it holds the text between the brackets as it stands.
struct Tok {
    enum Kind { Ident, Number, String, Symbol, End } kind;
    std::string text;
};

// The description names what is wrong in brackets after the general statement.
[[noreturn]] void syntax(const std::string& what)
{
    throw Error(kErrSyntax, "SQL 文の構文が正しくありません（" + what + "）");
}

std::vector<Tok> tokenize(std::string_view s)
{
    std::vector<Tok> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '\'' || c == '"') {
            std::string lit;
            ++i;
            while (true) {
                if (i >= s.size())
                    syntax("文字列が閉じていません");
                if (s[i] == c) {
                    // A doubled quote inside the literal stands for one, so 'it''s' gives it's;
                    // either quote kind closes only on its own kind.
                    if (i + 1 < s.size() && s[i + 1] == c) {
                        lit.push_back(c);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                lit.push_back(s[i++]);
            }
            out.push_back({Tok::String, std::move(lit)});
        } else if (c == '[') {
            // The name runs to the first ']' with no escape, so a bracketed name cannot hold ']'.
            const std::size_t close = s.find(']', i);
            if (close == std::string_view::npos)
                syntax("[ が閉じていません");
            out.push_back({Tok::Ident, std::string(s.substr(i + 1, close - i - 1))});
            i = close + 1;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '-' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // A '-' starts a number only when a digit follows, so TOP -5 gives the Number "-5" and
            // reaches the negative check; only digits follow, with no decimal point or exponent.
            std::size_t j = i + 1;
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                ++j;
            out.push_back({Tok::Number, std::string(s.substr(i, j - i))});
            i = j;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t j = i + 1;
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_'))
                ++j;
            out.push_back({Tok::Ident, std::string(s.substr(i, j - i))});
            i = j;
        } else if (c == '<' || c == '>') {
            std::string op(1, c);
            // "<=", ">=" and "<>" become one symbol, while "=<" or "><" stay two tokens.
            if (i + 1 < s.size() && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>')))
                op.push_back(s[++i]);
            out.push_back({Tok::Symbol, op});
            ++i;
        } else if (c == '=' || c == '*' || c == ',' || c == '(' || c == ')' || c == ';') {
            out.push_back({Tok::Symbol, std::string(1, c)});
            ++i;
        } else {
            // Named as the whole character, also when it takes several bytes.
            std::string ch;
            text::appendUtf8(ch, text::nextCodePoint(s, i));
            syntax("文字 '" + ch + "' は使用できません");
        }
    }
    // The End token lets peek look past the last real token without a bounds check; take refuses
    // to pass it and ++p_ only follows a matched token, so p_ never goes beyond it.
    out.push_back({Tok::End, ""});
    return out;
}

bool keyword(const Tok& t, const char* kw)
{
    // Keywords match in any ASCII case; a bracketed name is an Ident too, so [where] also counts
    // as the keyword.
    return t.kind == Tok::Ident && text::asciiLower(t.text) == text::asciiLower(kw);
}

class Parser {
public:
    explicit Parser(std::vector<Tok> toks) : t_(std::move(toks)) {}

    TranslatedQuery run()
    {
        TranslatedQuery q;
        expectKw("SELECT");
        // top stays -1 when there is no TOP; TOP 0 keeps 0 and yields LIMIT 0.
        long long top = -1;
        if (keyword(peek(), "TOP")) {
            ++p_;
            if (peek().kind != Tok::Number)
                syntax("TOP の後に数値がありません");
            top = std::stoll(take().text);
            if (top < 0)
                syntax("TOP の値が負の数です");
        }
        if (!(peek().kind == Tok::Symbol && peek().text == "*"))
            syntax("選択できるのは * だけです");
        ++p_;
        expectKw("FROM");
        const Tok table = take();
        if (table.kind != Tok::Ident || text::asciiLower(table.text) != "dictionary")
            syntax("テーブル '" + table.text + "' はありません");
        // The column list is fixed with AutoID last, where SqlRecordset reads it at kColumnCount -
        // 1.
        q.sql = "SELECT Word, Pronunciation, WordPhrase, Description, Example, AutoID FROM Dictionary";
        q.shape.top = top;
        // shape_ lets the WHERE functions write LIKE patterns and the WordPhrase value into this
        // query's shape.
        shape_ = &q.shape;
        if (keyword(peek(), "WHERE")) {
            ++p_;
            q.sql += " WHERE ";
            q.sql += orExpr(q.params);
        }
        // Copied only after the whole WHERE is parsed, since any OR, NOT, bracket or unusable
        // comparison inside it clears the flag.
        q.shape.conjunction = conjunction_;
        if (keyword(peek(), "ORDER")) {
            ++p_;
            expectKw("BY");
            q.sql += " ORDER BY ";
            bool first = true;
            bool byWordOnly = true;
            std::string lastDir = " ASC";
            int items = 0;
            std::string orderText;
            while (true) {
                const std::string col = column(take());
                std::string dir = " ASC";
                if (keyword(peek(), "ASC")) {
                    ++p_;
                } else if (keyword(peek(), "DESC")) {
                    ++p_;
                    dir = " DESC";
                }
                orderText += (first ? "" : ", ") + col + dir;
                first = false;
                ++items;
                byWordOnly = byWordOnly && col == "Word";
                lastDir = dir;
                if (peek().kind == Tok::Symbol && peek().text == ",") {
                    ++p_;
                    continue;
                }
                break;
            }
            q.sql += orderText;
            // Rows that share a headword come in the order they were added, as in the index.
            if (byWordOnly && items == 1)
                q.sql += ", AutoID" + lastDir;
            // Only ascending order by the headword matches the index's key order: ORDER BY Word
            // gives orderText "Word ASC" and ByKey, while Word DESC gives SQL "Word DESC, AutoID
            // DESC" and Other.
            q.shape.order = orderText == "Word ASC" || orderText == "Word ASC, AutoID ASC" ? QueryShape::Order::ByKey
                                                                                            : QueryShape::Order::Other;
        }
        if (peek().kind == Tok::Symbol && peek().text == ";")
            ++p_;
        if (peek().kind != Tok::End)
            syntax("SQL 文の後に余分な文字列があります");
        // LIMIT is appended last, after ORDER BY, as SQLite requires.
        if (top >= 0)
            q.sql += " LIMIT " + std::to_string(top);
        return q;
    }

private:
    const Tok& peek() const { return t_[p_]; }
    Tok take()
    {
        if (t_[p_].kind == Tok::End)
            syntax("SQL 文が途中で終わっています");
        return t_[p_++];
    }
    void expectKw(const char* kw)
    {
        if (!keyword(peek(), kw))
            syntax(std::string(kw) + " がありません");
        ++p_;
    }
    // Returns the name as kColumns spells it, so the checks below against "Word" and the others
    // compare that spelling, not the one in the query text.
    static std::string column(const Tok& t)
    {
        if (t.kind != Tok::Ident)
            syntax("列名がありません");
        const int idx = columnIndex(t.text);
        if (idx < 0)
            syntax("列 '" + t.text + "' はありません");
        return kColumns[idx];
    }

    std::string orExpr(std::vector<Value>& params)
    {
        std::string s = andExpr(params);
        while (keyword(peek(), "OR")) {
            ++p_;
            conjunction_ = false;
            // Each OR wraps what came before, so a OR b OR c becomes ((a OR b) OR c); any OR makes
            // the WHERE no plain conjunction.
            s = "(" + s + " OR " + andExpr(params) + ")";
        }
        return s;
    }
    std::string andExpr(std::vector<Value>& params)
    {
        std::string s = notExpr(params);
        while (keyword(peek(), "AND")) {
            ++p_;
            // AND needs no brackets, since SQLite binds it tighter than OR, as this grammar does.
            s += " AND " + notExpr(params);
        }
        return s;
    }
    std::string notExpr(std::vector<Value>& params)
    {
        if (keyword(peek(), "NOT")) {
            ++p_;
            conjunction_ = false;
            return "NOT (" + notExpr(params) + ")";
        }
        return primary(params);
    }
    std::string primary(std::vector<Value>& params)
    {
        if (peek().kind == Tok::Symbol && peek().text == "(") {
            ++p_;
            // A bracketed group counts as no plain conjunction, even when it holds only ANDs.
            conjunction_ = false;
            std::string s = orExpr(params);
            if (!(peek().kind == Tok::Symbol && peek().text == ")"))
                syntax(") がありません");
            ++p_;
            return "(" + s + ")";
        }
        const std::string col = column(take());
        bool negate = false;
        if (keyword(peek(), "NOT")) {
            ++p_;
            negate = true;
            if (!keyword(peek(), "LIKE"))
                syntax("NOT の後に LIKE がありません");
            conjunction_ = false;
        }
        if (keyword(peek(), "LIKE")) {
            ++p_;
            const Tok lit = take();
            if (lit.kind != Tok::String)
                syntax("LIKE の後に文字列がありません");
            std::string err;
            const auto pattern = LikePattern::compile(lit.text, &err);
            if (!pattern)
                throw Error(kErrSyntax, "パターン文字列が正しくありません（" + err + "）");
            // Only positive LIKEs on these three columns are recorded for the index; on any other
            // column, or negated, the WHERE is no plain conjunction.
            if (!negate && (col == "Word" || col == "Description" || col == "Example"))
                shape_->likes.push_back({columnIndex(col), lit.text});
            else
                conjunction_ = false;
            std::string s;
            const std::string& prefix = pattern->literalPrefix();
            // With literal prefix "ab" the SQL is (Word >= ? AND Word < ? AND jet_like(?, Word))
            // with the values "ab", "ac", then the whole pattern, pushed in the order of their
            // placeholders.
            if (col == "Word" && !prefix.empty()) {
                // The key range of the literal prefix lets the index find the candidates.
                params.emplace_back(prefix);
                s = "(Word >= ?";
                const std::string upper = prefixUpperBound(prefix);
                // An empty bound means no string lies above every one with the prefix, so only the
                // lower bound is used.
                if (!upper.empty()) {
                    params.emplace_back(upper);
                    s += " AND Word < ?";
                }
                params.emplace_back(lit.text);
                s += " AND jet_like(?, Word))";
            } else {
                params.emplace_back(lit.text);
                s = "jet_like(?, " + col + ")";
            }
            return negate ? "NOT " + s : s;
        }
        const Tok op = take();
        if (op.kind != Tok::Symbol || !(op.text == "=" || op.text == "<>" || op.text == "<" || op.text == ">" ||
                                        op.text == "<=" || op.text == ">="))
            syntax("比較演算子がありません");
        const Tok lit = take();
        if (lit.kind == Tok::String)
            params.emplace_back(lit.text);
        else if (lit.kind == Tok::Number)
            params.emplace_back(static_cast<std::int64_t>(std::stoll(lit.text)));
        else
            syntax("比較する値がありません");
        // Only the first WordPhrase = number is recorded; a second one, a string value or any
        // other comparison makes the WHERE no plain conjunction.
        if (col == "WordPhrase" && op.text == "=" && lit.kind == Tok::Number && !shape_->hasWordPhrase) {
            shape_->hasWordPhrase = true;
            shape_->wordPhrase = params.back().toInt();
        } else {
            conjunction_ = false;
        }
        return col + " " + op.text + " ?";
    }

    std::vector<Tok> t_;
    std::size_t p_ = 0;
    QueryShape* shape_ = nullptr;
    // Stays true only while the WHERE is an AND of parts the index can answer; run copies it into
    // the shape.
    bool conjunction_ = true;
};

}  // namespace

// Gives a string above every string that starts with foldedPrefix in code point order, which UTF-8
// byte order keeps. The last code point is raised to the next one that is no surrogate and that
// foldCase leaves unchanged; when none is left up to 0x10FFFF, it is dropped and the one before is
// raised. For example, "ab" gives "ac", "a" followed by U+10FFFF gives "b", and an empty prefix
// gives "".
std::string prefixUpperBound(std::string_view foldedPrefix)
{
    std::vector<char32_t> cps;
    for (std::size_t i = 0; i < foldedPrefix.size();)
        cps.push_back(text::nextCodePoint(foldedPrefix, i));
    while (!cps.empty()) {
        char32_t c = cps.back() + 1;
        while (c <= 0x10FFFF && ((c >= 0xD800 && c <= 0xDFFF) || text::foldCase(c) != c))
            ++c;
        if (c <= 0x10FFFF) {
            cps.back() = c;
            std::string out;
            for (char32_t cp : cps)
                text::appendUtf8(out, cp);
            return out;
        }
        cps.pop_back();
    }
    return "";
}

// std::stoll throws out_of_range for a number beyond long long, such as TOP 99999999999999999999,
// and invalid_argument when it reads no digits; both become syntax errors here.
TranslatedQuery translateSelect(std::string_view jetSql)
{
    try {
        return Parser(tokenize(jetSql)).run();
    } catch (const std::out_of_range&) {
        syntax("数値が範囲を超えています");
    } catch (const std::invalid_argument&) {
        syntax("数値が正しくありません");
    }
}

}  // namespace wm::db
