/*
 * Generates a deterministic synthetic dictionary. Each entry i depends only on i and the entry
 * count n, drawn from seeded SplitMix64 streams, so entries come out the same in any order.
 * Headwords are built from weighted syllable tables. About a third of entries are multi-word
 * phrases that borrow other entries' headwords, and some single words repeat another entry's
 * headword. Entries also get an optional ASCII or katakana pronunciation, a Japanese translation
 * put together from phrase tables, and sometimes an example sentence that contains the headword.
 * randomTypedPrefix draws from the same word generator, so most of its prefixes begin some
 * headword.
 */
#include "synthetic_dictionary.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace wm::bench {
namespace {

// Mixed into every stream, so changing it changes every generated entry and prefix.
constexpr std::uint64_t kSeed = 0x574D4F52D1C70001ull;

// Independent streams per entry and purpose: the headword of entry j must not depend on
// anything else entry j draws, because duplicates and phrases borrow it.
enum Stream : std::uint64_t { kWordStream = 1, kEntryStream = 2, kPrefixStream = 3 };

// Combines the seed, the index times an odd multiplier and the stream id in the top byte. The
// returned generator is seeded with the first output of a generator over that mix, not with the
// mix itself.
SplitMix64 streamFor(std::uint64_t index, Stream s)
{
    SplitMix64 mix(kSeed ^ (index * 0xD6E8FEB86659FD93ull) ^ (static_cast<std::uint64_t>(s) << 56));
    return SplitMix64(mix.next());
}

// Uniform over the array's slots; an item listed twice is drawn twice as often.
template <std::size_t N>
std::string_view pick(SplitMix64& rng, const std::array<std::string_view, N>& items)
{
    return items[rng.below(N)];
}

// ---------------------------------------------------------------- English-like words

// Repeated items are drawn more often, which gives the letters an English-like spread.
constexpr std::array<std::string_view, 64> kOnsets = {
    "",   "",   "",   "",   "b",  "b",  "c",  "c",  "d",  "d",  "f",  "g",  "h",  "h",  "j",  "k",
    "l",  "l",  "m",  "m",  "n",  "n",  "p",  "p",  "r",  "r",  "s",  "s",  "s",  "t",  "t",  "t",
    "v",  "w",  "w",  "y",  "z",  "bl", "br", "ch", "cl", "cr", "dr", "fl", "fr", "gl", "gr", "pl",
    "pr", "sc", "sh", "sk", "sl", "sm", "sn", "sp", "st", "str", "sw", "th", "tr", "tw", "wh", "qu"};
constexpr std::array<std::string_view, 24> kVowels = {
    "a", "a", "a", "e", "e", "e", "e", "i", "i", "i", "o", "o", "o", "u", "u", "y",
    "ai", "ea", "ee", "io", "oo", "ou", "ia", "ie"};
constexpr std::array<std::string_view, 40> kCodas = {
    "",   "",   "",   "",   "",    "",   "",   "",   "",   "",  "b",  "ck", "d",  "d",  "ff", "g",
    "l",  "ll", "m",  "n",  "n",   "nd", "ng", "nt", "p",  "r", "r",  "rd", "rk", "rn", "s",  "ss",
    "st", "t",  "t",  "th", "x",   "ze", "ve", "ce"};
constexpr std::array<std::string_view, 16> kSuffixes = {
    "tion", "ness", "ment", "able", "ly", "er", "ing", "ed", "ism", "ous", "ive", "ful", "less", "ity", "al", "ize"};
// Headword lengths 2..20 and how often each occurs.
constexpr std::array<int, 19> kLengthWeights = {2, 6, 10, 13, 14, 13, 11, 9, 7, 5, 4, 3, 2, 2, 1, 1, 1, 1, 1};

// The weights total 106, and r walks them cumulatively from length 2. For r = 20: 20 ≥ 2 gives 18
// and length 3, 18 ≥ 6 gives 12 and length 4, 12 ≥ 10 gives 2 and length 5, and 2 < 13 stops at 5.
// Since r < 106 the loop always breaks, so len is at most 20 before the cap.
int drawLength(SplitMix64& rng, int maxLength)
{
    int total = 0;
    for (int w : kLengthWeights)
        total += w;
    int r = static_cast<int>(rng.below(static_cast<std::uint64_t>(total)));
    int len = 2;
    for (int w : kLengthWeights) {
        if (r < w)
            break;
        r -= w;
        ++len;
    }
    return len < maxLength ? len : maxLength;
}

// A lower-case word built from syllables, cut to a drawn length of 2..maxLength letters.
std::string makeWord(SplitMix64& rng, int maxLength = 20)
{
    const int target = drawLength(rng, maxLength);
    std::string w;
    while (static_cast<int>(w.size()) < target) {
        // A suffix is added only once five letters exist and at least three more fit, so it is not
        // cut to a stub.
        if (w.size() >= 5 && static_cast<int>(w.size()) + 3 <= target && rng.percent(25)) {
            w += pick(rng, kSuffixes);
            continue;
        }
        w += pick(rng, kOnsets);
        w += pick(rng, kVowels);
        w += pick(rng, kCodas);
    }
    // Syllables overshoot the target, so the word is cut back to exactly the drawn length.
    w.resize(static_cast<std::size_t>(target));
    return w;
}

// The headword entry j would have without capitals: a pure function of j.
std::string baseWord(std::uint64_t j, int maxLength = 20)
{
    SplitMix64 rng = streamFor(j, kWordStream);
    return makeWord(rng, maxLength);
}

constexpr std::array<std::string_view, 20> kFunctionWords = {
    "the", "a", "of", "to", "in", "on", "up", "out", "off", "for",
    "with", "at", "by", "one's", "as", "and", "be", "get", "take", "make"};

std::string makePhrase(SplitMix64& rng, std::uint64_t n)
{
    // A phrase has 2 to 4 words. The first is always a borrowed headword, and each later one is a
    // function word 35% of the time. Borrowed words are capped at 10 letters.
    const int words = rng.between(2, 4);
    std::string p;
    for (int k = 0; k < words; ++k) {
        if (k)
            p += ' ';
        if (k > 0 && rng.percent(35))
            p += pick(rng, kFunctionWords);
        else
            p += baseWord(rng.below(n), 10);
    }
    return p;
}

void capitalise(SplitMix64& rng, std::string& w)
{
    // Drawn every time, even when nothing changes, so the draws that follow stay at the same
    // places. Below 6 the first letter is raised; exactly 6 raises the whole word only when it has
    // five characters or fewer.
    const auto r = rng.below(100);
    if (r < 6) {
        if (w[0] >= 'a' && w[0] <= 'z')
            w[0] = static_cast<char>(w[0] - 32);
    } else if (r < 7 && w.size() <= 5) {
        for (char& c : w)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
    }
}

// ---------------------------------------------------------------- pronunciations

// An IPA-like spelling in ASCII: "/'bl@nd3r/".
void asciiPronunciation(SplitMix64& rng, std::string_view word, std::string& out)
{
    out.clear();
    out.push_back('/');
    // Stress falls before one of the first four letters, or before the first letter of a shorter
    // word.
    const std::size_t stress = word.empty() ? 0 : rng.below(word.size() < 4 ? word.size() : 4);
    // Stops adding once the output reaches 60 bytes, so one more symbol may take it a little past
    // 60.
    for (std::size_t k = 0; k < word.size() && out.size() < 60; ++k) {
        if (k == stress)
            out += '\'';
        const char c = word[k];
        switch (c) {
        case 'a': out += rng.percent(50) ? "ae" : "@"; break;
        case 'e': out += rng.percent(60) ? "e" : "i:"; break;
        case 'i': out += rng.percent(70) ? "i" : "ai"; break;
        case 'o': out += rng.percent(50) ? "o" : "ou"; break;
        case 'u': out += rng.percent(50) ? "V" : "u:"; break;
        case 'y': out += 'i'; break;
        case 'c': out += 'k'; break;
        case 'q': out += 'k'; break;
        case 'x': out += "ks"; break;
        case ' ': out += ' '; break;
        // Other lower-case letters are kept, capitals are lowered and anything else, such as an
        // apostrophe, is dropped.
        default:
            if (c >= 'a' && c <= 'z')
                out += c;
            else if (c >= 'A' && c <= 'Z')
                out += static_cast<char>(c + 32);
        }
    }
    out += '/';
}

constexpr std::array<std::string_view, 48> kKatakana = {
    "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ", "ソ", "タ",
    "チ", "ツ", "テ", "ト", "ナ", "ニ", "ヌ", "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ", "マ", "ミ",
    "ム", "メ", "モ", "ラ", "リ", "ル", "レ", "ロ", "ブ", "ド", "グ", "ズ", "ン", "ッ", "ー", "ィ"};

void kanaPronunciation(SplitMix64& rng, std::size_t letters, std::string& out)
{
    out.clear();
    // One katakana character per about 1.5 letters, plus one, capped at 20. A 9-letter word gives
    // 1 + 18/3 = 7.
    std::size_t chars = 1 + letters * 2 / 3;
    if (chars > 20)
        chars = 20;
    for (std::size_t k = 0; k < chars; ++k)
        out += pick(rng, kKatakana);
}

// ---------------------------------------------------------------- Japanese texts

// Every item is made of characters of three UTF-8 bytes, so a text's character count is
// its byte count divided by three.
constexpr std::array<std::string_view, 10> kMarkers = {
    "《名》", "《動》", "《形》", "《副》", "〈英〉", "〈米〉", "【略】", "【医】", "【法】", "【コ】"};
constexpr std::array<std::string_view, 40> kNouns = {
    "辞書", "言葉", "意味", "人", "物", "事", "場所", "時間", "方法", "状態", "行為", "関係", "部分", "種類",
    "考え", "問題", "結果", "目的", "手段", "仕事", "会社", "学校", "家族", "社会", "世界", "自然", "音", "光",
    "水", "火", "道", "心", "体", "力", "形", "色", "もの", "こと", "ところ", "やり方"};
constexpr std::array<std::string_view, 20> kVerbs = {
    "～する", "～を与える", "～に置く", "取り付ける", "持ち上げる", "引き受ける", "見積もる", "差し出す",
    "受け入れる", "動かす", "始める", "終える", "調べる", "示す", "述べる", "作る", "使う", "考える",
    "離れる", "集める"};
constexpr std::array<std::string_view, 14> kAdjectives = {
    "速い", "大きな", "小さな", "重要な", "明るい", "静かな", "古い", "新しい", "特別な", "普通の", "危険な",
    "正確な", "主な", "一時的な"};
constexpr std::array<std::string_view, 10> kParticles = {
    "の", "を", "に", "で", "と", "から", "まで", "による", "のための", "としての"};

std::size_t chars3(const std::string& s)
{
    return s.size() / 3;
}

// Appends one of four equally likely shapes: adjective and noun, noun–particle–noun, noun を verb,
// or a verb alone.
void appendClause(SplitMix64& rng, std::string& out)
{
    switch (rng.below(4)) {
    case 0:
        out += pick(rng, kAdjectives);
        out += pick(rng, kNouns);
        break;
    case 1:
        out += pick(rng, kNouns);
        out += pick(rng, kParticles);
        out += pick(rng, kNouns);
        break;
    case 2:
        out += pick(rng, kNouns);
        out += "を";
        out += pick(rng, kVerbs);
        break;
    default:
        out += pick(rng, kVerbs);
        break;
    }
}

// A translation of `target` characters or a little more (cut at 120).
void makeDescription(SplitMix64& rng, std::string& out)
{
    out.clear();
    // The target is 20 to 120 characters. Clauses are added until it is reached, which can pass it
    // by most of one clause.
    const std::size_t target = static_cast<std::size_t>(rng.between(20, 120));
    if (rng.percent(50))
        out += pick(rng, kMarkers);
    appendClause(rng, out);
    while (chars3(out) < target) {
        out += rng.percent(20) ? "；" : "、";
        appendClause(rng, out);
    }
    // Every character is three bytes, so cutting to 360 bytes keeps exactly 120 whole characters.
    if (chars3(out) > 120)
        out.resize(120 * 3);
}

void makeExample(SplitMix64& rng, std::string_view headword, std::uint64_t n, std::string& out)
{
    out.clear();
    const int words = rng.between(3, 9);
    // The headword goes in unchanged at one random position among the 3 to 9 words. Other words
    // are function words 40% of the time, otherwise borrowed headwords of at most 9 letters.
    const int at = rng.between(0, words - 1);
    for (int k = 0; k < words; ++k) {
        std::string w = k == at ? std::string(headword)
                                : (rng.percent(40) ? std::string(pick(rng, kFunctionWords)) : baseWord(rng.below(n), 9));
        // Only the sentence's first word is capitalised, and only when it starts with a lower-case
        // letter.
        if (k == 0 && !w.empty() && w[0] >= 'a' && w[0] <= 'z')
            w[0] = static_cast<char>(w[0] - 32);
        if (k)
            out += ' ';
        out += w;
    }
    out += rng.percent(85) ? "." : "?";
    out += "◆";
    const int clauses = rng.between(1, 4);
    for (int k = 0; k < clauses; ++k) {
        if (k)
            out += "、";
        appendClause(rng, out);
    }
    out += "。";
}

}  // namespace

void fillSyntheticEntry(std::uint64_t i, std::uint64_t n, SyntheticEntry& e)
{
    // An n of zero is treated as 1, so every rng.below(n) below has a range of at least one.
    if (n == 0)
        n = 1;
    // The draws follow a fixed order: kind, word, capitals, pronunciation, description, example.
    // Changing any draw shifts every field after it for every entry.
    SplitMix64 rng = streamFor(i, kEntryStream);
    const bool phrase = rng.below(3) == 0;
    if (phrase) {
        e.word = makePhrase(rng, n);
        e.wordPhrase = 2;
    } else {
        // Some headwords repeat another entry's headword (a second sense, another part of speech).
        e.word = rng.percent(8) ? baseWord(rng.below(n)) : baseWord(i);
        e.wordPhrase = 1;
    }
    capitalise(rng, e.word);

    const int p = static_cast<int>(rng.below(100));
    // With p = 50, a single word gets neither ASCII (p < 45) nor kana (p < 65 fails? no, 50 < 65),
    // so it gets kana; a phrase with p = 50 gets no pronunciation. The shares are 45/20/35% for
    // words and 10/5/85% for phrases.
    if (phrase ? p < 10 : p < 45)
        asciiPronunciation(rng, e.word, e.pronunciation);
    else if (phrase ? p < 15 : p < 65)
        kanaPronunciation(rng, e.word.size(), e.pronunciation);
    else
        e.pronunciation.clear();

    makeDescription(rng, e.description);
    // About a third of entries get an example; the others have it cleared, since e may be reused
    // between calls.
    if (rng.below(3) == 0)
        makeExample(rng, e.word, n, e.example);
    else
        e.example.clear();
}

// A by-value wrapper that fills a fresh entry.
SyntheticEntry syntheticEntry(std::uint64_t i, std::uint64_t n)
{
    SyntheticEntry e;
    fillSyntheticEntry(i, n, e);
    return e;
}

std::string randomTypedPrefix(std::uint64_t seed)
{
    SplitMix64 rng = streamFor(seed, kPrefixStream);
    // 1..6 letters, two to four most often.
    static constexpr int kWeights[] = {8, 22, 28, 20, 14, 8};
    // The weights total 100. For r = 35: 35 ≥ 8 gives 27 and length 2, 27 ≥ 22 gives 5 and length
    // 3, and 5 < 28 stops at 3.
    int r = static_cast<int>(rng.below(100));
    int len = 1;
    for (int w : kWeights) {
        if (r < w)
            break;
        r -= w;
        ++len;
    }
    std::string p;
    // 92% of prefixes are cut from words made as headwords are made, with words appended until the
    // length is reached. The rest are random letters and so rarely match.
    if (rng.percent(92)) {
        // The start of a headword drawn as the dictionary draws them: nearly always present.
        while (p.size() < static_cast<std::size_t>(len))
            p += makeWord(rng);
    } else {
        for (int k = 0; k < len; ++k)
            p += static_cast<char>('a' + rng.below(26));
    }
    p.resize(static_cast<std::size_t>(len));
    // Both branches produce lower-case letters, so subtracting 32 turns the first one into a
    // capital.
    if (rng.percent(5))
        p[0] = static_cast<char>(p[0] - 32);
    return p;
}

}  // namespace wm::bench
