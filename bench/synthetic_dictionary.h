// A synthetic English–Japanese dictionary for the benchmarks: entry i of a dictionary of
// n entries is a pure function of (i, n), so any entry can be made on its own, in any
// order, and every run on every platform sees the same dictionary. The random numbers come
// from our own generator (splitmix64), never from the standard library's engines or
// distributions, whose output differs between implementations.
#pragma once

#include <cstdint>
#include <string>

namespace wm::bench {

// One dictionary entry, field for field as the database and the text files hold it.
struct SyntheticEntry {
    std::string word;           // headword or phrase
    std::string pronunciation;  // "" when the entry has none
    int wordPhrase = 1;         // 1 = word, 2 = phrase (words separated by spaces)
    std::string description;    // the Japanese translation
    std::string example;        // "English sentence◆日本語の文。" or ""
};

// splitmix64: small, fast, and the same on every platform.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number in [0, bound) (bound > 0).
    std::uint64_t below(std::uint64_t bound) { return next() % bound; }
    // A number in [lo, hi].
    int between(int lo, int hi) { return lo + static_cast<int>(below(static_cast<std::uint64_t>(hi - lo + 1))); }
    // True with the given chance in percent.
    bool percent(int p) { return below(100) < static_cast<std::uint64_t>(p); }

private:
    std::uint64_t state_;
};

// Entry i (0 <= i < n) of the synthetic dictionary of n entries. About a third are
// phrases of 2–4 words; some headwords repeat another entry's headword, some in capitals.
SyntheticEntry syntheticEntry(std::uint64_t i, std::uint64_t n);

// Fills `out` with entry i of n, reusing its strings' storage.
void fillSyntheticEntry(std::uint64_t i, std::uint64_t n, SyntheticEntry& out);

// A prefix of 1–6 letters such as a user types into the search box. Most of them begin
// headwords of the synthetic dictionary; a few do not begin any.
std::string randomTypedPrefix(std::uint64_t seed);

}  // namespace wm::bench
