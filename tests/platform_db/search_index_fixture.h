// A small dictionary with a search index in a cache folder of its own, the substring
// queries the program sends, and their rows through the layer beside the plain evaluation.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/db/search_index_format.h"
#include "platform/db/search_indexes.h"
#include "tests/support/build_gate.h"
#include "tests/support/fixture_db.h"
#include "tests/support/index_files.h"
#include "tests/support/temp_dir.h"

namespace wm::testing {

// Entry i of a dictionary of 600 entries: English-like headwords (a quarter of them
// phrases, one in eight another entry's headword again), Japanese translations, some
// examples.
std::vector<Entry> indexFixtureEntries();

// The program's queries the index answers: middle, suffix and wildcard searches of
// headwords (with and without a scope and a /T: condition), text in translations and in
// examples, small and large row limits.
const std::vector<std::string>& indexedQueries();

// Whether a build's temporary file was left in `folder`.
bool buildLeftoverIn(const std::string& folder);

// The dictionary `dict.mdb` with the fixture's entries and its index cache folder; ends
// the index builds and forgets the indexes between tests.
class IndexedDictionaryTest : public ::testing::Test {
protected:
    IndexedDictionaryTest();
    ~IndexedDictionaryTest() override;
    // Forgets every index and connection, as a new run of the program starts.
    static void restart();
    // Every indexed query gives exactly the plain rows; `viaIndex`: through the index.
    void expectPlainRows(bool viaIndex);

    BuildGate gate;
    TempDir dir;
    TempDir cache;
    std::string path = dir.file("dict.mdb");
};

}  // namespace wm::testing
