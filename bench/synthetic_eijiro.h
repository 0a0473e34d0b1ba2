// A synthetic text dictionary in the 英辞郎／和英辞郎 line format, made of the entries of the
// synthetic dictionary (synthetic_dictionary.h): one line per entry, CP932, each ended by
// CR LF, of the shape
//   ■headword : 【発音】pronunciation、translation / 【用例】 example
// (the pronunciation and the example only where the entry has them). Every line converts
// back into its entry.
#pragma once

#include <cstdint>
#include <string>

#include "bench/synthetic_dictionary.h"

namespace wm::bench {

// The line of an entry, as UTF-8 text without its line end.
std::string eijiroLine(const SyntheticEntry& e);

// Writes the lines of entries 0 to n-1 of the synthetic dictionary of n entries to `path`
// (CP932, CR LF); false when the file cannot be written.
bool writeEijiroSource(const std::string& path, std::uint64_t n);

}  // namespace wm::bench
