// Seeded sets of what users type for the list-mode searches on the synthetic dictionary,
// half of them common (they find the row limit) and half rare (they find few rows or none).
// Each text is drawn from an entry of the dictionary (a piece of its headword, translation
// or example), so the sets follow the dictionary, and the same seed gives the same set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wm::bench {

enum class QueryKind {
    Middle,       // mode 2: a piece from inside a headword
    Suffix,       // mode 3: the end of a headword
    Wildcard,     // mode 6: a pattern with "%", "_" or a set
    Translation,  // mode 4: a piece of a translation
    Example,      // mode 5: a piece of an example
    Compound,     // mode 2 with a "/T:" condition on the translation
    Prefix,       // mode 1: the start of a headword (read through the index WordID, not the search index)
    CompoundExample,  // mode 2 with a "/E:" condition on the example
};
// The kinds read through the search index.
inline constexpr QueryKind kQueryKinds[] = {QueryKind::Middle,      QueryKind::Suffix,  QueryKind::Wildcard,
                                            QueryKind::Translation, QueryKind::Example, QueryKind::Compound,
                                            QueryKind::CompoundExample};

struct QueryText {
    int mode;          // the search mode the text is typed in
    std::string text;  // the search box's text
    bool common;
};

const char* queryKindName(QueryKind kind);
// The kind of a name queryKindName gives; false when there is none.
bool queryKindNamed(const std::string& name, QueryKind& out);

// `count` texts (common and rare alternating) for a dictionary of `entries` entries.
std::vector<QueryText> seededQueryTexts(QueryKind kind, std::uint64_t entries, int count, std::uint64_t seed);

}  // namespace wm::bench
