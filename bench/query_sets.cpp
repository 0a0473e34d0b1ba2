/*
 * Draws search texts for each QueryKind from entries of the synthetic dictionary, and maps each
 * kind to a name and back. seededQueryTexts picks entries with a SplitMix64 seeded from the seed
 * and the kind, splits the entry's UTF-8 text into characters with charsOf, and cuts a piece with
 * pieceOf. It keeps only texts that pass that kind's checks. Accepted texts alternate between
 * common and rare, so one seed and kind always give the same list.
 */
#include "query_sets.h"

#include <string_view>

#include "synthetic_dictionary.h"

namespace wm::bench {

namespace {

// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string> charsOf(std::string_view s)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The length comes from the lead byte: below 0x80 is one byte, below 0xE0 two, below 0xF0
        // three, otherwise four. For example, "◆" starts with 0xE2, so it is taken as three bytes.
        const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        out.emplace_back(s.substr(i, len));
        i += len;
    }
    return out;
}

std::string join(const std::vector<std::string>& cs, std::size_t from, std::size_t count)
{
    std::string out;
    // Stops at the end of cs, so a count that runs past the end gives a shorter string rather than
    // an error.
    for (std::size_t k = from; k < from + count && k < cs.size(); ++k)
        out += cs[k];
    return out;
}

// A piece of `count` characters from `cs`, starting at least `before` characters in and
// ending at least `after` before the end; "" when the text is too short.
std::string pieceOf(SplitMix64& rng, const std::vector<std::string>& cs, std::size_t count, std::size_t before,
                    std::size_t after)
{
    if (cs.size() < before + count + after)
        return "";
    // room counts the spare characters around the piece. With 10 characters, count 2 and one
    // character kept before and after, room is 6, and the start is before plus rng.below(7).
    const std::size_t room = cs.size() - before - count - after;
    return join(cs, before + static_cast<std::size_t>(rng.below(room + 1)), count);
}

// Letters only: a search text with a space or an apostrophe is rarer than users' texts.
bool letters(const std::string& s)
{
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    // An empty text fails, so a piece that pieceOf could not cut ("") is rejected wherever letters
    // is checked.
    return !s.empty();
}

std::string randomLetters(SplitMix64& rng, int n)
{
    static constexpr char kRare[] = "qxzjvkw";
    std::string out;
    for (int k = 0; k < n; ++k)
        out += kRare[rng.below(sizeof kRare - 1)];
    return out;
}

// The Japanese part of an example ("English sentence.◆日本語の文。").
std::string japanesePart(const std::string& example)
{
    const std::size_t at = example.find("◆");
    // Skips all bytes of the multi-byte marker. With no marker, "" has no characters, so every
    // later pieceOf on it returns "".
    return at == std::string::npos ? "" : example.substr(at + std::string("◆").size());
}

}  // namespace

const char* queryKindName(QueryKind kind)
{
    switch (kind) {
    case QueryKind::Middle: return "middle";
    case QueryKind::Suffix: return "suffix";
    case QueryKind::Wildcard: return "wildcard";
    case QueryKind::Translation: return "translation";
    case QueryKind::Example: return "example";
    case QueryKind::Compound: return "middle /T:";
    case QueryKind::Prefix: return "prefix";
    case QueryKind::CompoundExample: return "middle /E:";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

bool queryKindNamed(const std::string& name, QueryKind& out)
{
    // Lists all eight kinds, so every name queryKindName gives maps back to its kind.
    for (const QueryKind k : {QueryKind::Prefix, QueryKind::Middle, QueryKind::Suffix, QueryKind::Wildcard,
                              QueryKind::Translation, QueryKind::Example, QueryKind::Compound, QueryKind::CompoundExample})
        if (name == queryKindName(k)) {
            out = k;
            return true;
        }
    return false;
}

std::vector<QueryText> seededQueryTexts(QueryKind kind, std::uint64_t entries, int count, std::uint64_t seed)
{
    // Mixing the kind into the seed makes each kind draw its own sequence from the same seed.
    SplitMix64 rng(seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(kind) + 1);
    std::vector<QueryText> out;
    SyntheticEntry e;
    // The cap of count * 1000 attempts ends the loop with fewer than count texts when pieces keep
    // failing.
    for (int attempt = 0; static_cast<int>(out.size()) < count && attempt < count * 1000; ++attempt) {
        // Since common follows the number of accepted texts, a rejected attempt retries the same
        // flavour.
        const bool common = out.size() % 2 == 0;
        fillSyntheticEntry(rng.below(entries), entries, e);
        const std::vector<std::string> word = charsOf(e.word);
        std::string text;
        // Middle, Compound and CompoundExample keep mode 2.
        int mode = 2;
        switch (kind) {
        case QueryKind::Middle:
            text = common ? pieceOf(rng, word, 2, 1, 1) : (rng.percent(50) ? pieceOf(rng, word, 5, 1, 1) : randomLetters(rng, 3));
            break;
        case QueryKind::Suffix:
            mode = 3;
            // A before of size minus 2 puts the piece at the last two characters. For a word of
            // two characters or fewer, 99 makes pieceOf return "".
            text = common ? pieceOf(rng, word, 2, word.size() > 2 ? word.size() - 2 : 99, 0)
                          : (rng.percent(50) ? pieceOf(rng, word, 6, word.size() > 6 ? word.size() - 6 : 99, 0)
                                             : randomLetters(rng, 3));
            break;
        case QueryKind::Wildcard: {
            mode = 6;
            // Common: two letters one apart ("%e_t%"); rare: four letters and one after ("%_ment_").
            const std::string piece = pieceOf(rng, word, common ? 3 : 4, 1, 1);
            if (letters(piece))
                text = common ? "%" + piece.substr(0, 1) + "_" + piece.substr(2, 1) + "%" : "%_" + piece + "_";
            break;
        }
        case QueryKind::Translation: {
            mode = 4;
            const std::vector<std::string> d = charsOf(e.description);
            text = common ? pieceOf(rng, d, 1 + rng.below(2), 0, 0) : pieceOf(rng, d, 5, 0, 0);
            if (!common && rng.percent(30))
                text = rng.percent(50) ? "麒麟" : "檸檬の";  // in no translation
            break;
        }
        case QueryKind::Example: {
            mode = 5;
            // Common texts come only from the Japanese part, and one character is left after the
            // piece.
            const std::vector<std::string> x = charsOf(common ? japanesePart(e.example) : e.example);
            text = common ? pieceOf(rng, x, 2, 0, 1) : pieceOf(rng, x, 8, 0, 0);
            break;
        }
        case QueryKind::Compound: {
            const std::vector<std::string> d = charsOf(e.description);
            const std::string head = pieceOf(rng, word, common ? 1 : 3, 1, 1);
            const std::string cond = pieceOf(rng, d, common ? 1 : 4, 0, 0);
            if (letters(head) && !cond.empty())
                text = head + " /T:" + cond;
            break;
        }
        case QueryKind::Prefix:
            mode = 1;
            text = common ? pieceOf(rng, word, 1 + rng.below(2), 0, 1)
                          : (rng.percent(50) ? pieceOf(rng, word, 6, 0, 1) : randomLetters(rng, 3));
            break;
        case QueryKind::CompoundExample: {
            // Common: a letter of the headword and two characters of the example's Japanese
            // part; rare: three letters and five characters of the example.
            const std::vector<std::string> x = charsOf(common ? japanesePart(e.example) : e.example);
            const std::string head = pieceOf(rng, word, common ? 1 : 3, 1, 1);
            const std::string cond = pieceOf(rng, x, common ? 2 : 5, 0, 0);
            if (letters(head) && !cond.empty())
                text = head + "/E:" + cond;
            break;
        }
        }
        // Headword searches accept letters only; randomLetters output always passes.
        if ((kind == QueryKind::Middle || kind == QueryKind::Suffix || kind == QueryKind::Prefix) && !letters(text))
            continue;
        // An empty text means no usable piece was cut, so the attempt is dropped without being
        // counted.
        if (text.empty() || text.find(' ') == 0)
            continue;
        out.push_back({mode, text, common});
    }
    return out;
}

}  // namespace wm::bench
