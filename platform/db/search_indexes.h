// The search indexes of the dictionaries: where they are kept, and when they are built.
// A query that the index can answer (a substring of headwords, translations or examples)
// asks for the index of its dictionary. When the index is there, belongs to the dictionary
// as it is now and its sections have been verified against their checksums, the query
// reads its rows through it; otherwise the query reads the table as always, and the index
// is verified or built on a thread of its own meanwhile. An index found on disk is verified
// as soon as the program opens its dictionary (VerifySearchIndex), and a query arriving
// while that verification runs waits for it rather than read the table. An index found
// damaged is removed and built again, once per run. An index file written after its
// verification (its size or times as the open file shows them are not those it had before it
// was verified) is not read: queries read the table while it is verified again. Nothing
// waits for a build but WaitForSearchIndex.
#pragma once

#include <functional>
#include <string>

namespace wm::db {

// The folder that holds the index files; "" (the default) makes and uses none. Changing it
// ends the builds and forgets the indexes of the folder before.
void SetSearchIndexFolder(const std::string& folder);
std::string SearchIndexFolder();
// The user's cache folder for them: $XDG_CACHE_HOME/wordmoor, else ~/.cache/wordmoor.
std::string DefaultSearchIndexFolder();

// Starts building the index of the dictionary at `path` unless a fresh one is there or a
// build is running; returns at once.
void StartSearchIndex(const std::string& path);

// The program has opened the dictionary at `path` (at start-up, by a pick in the selector,
// after a compaction or a conversion): an index of it found on disk for the dictionary as it
// is now is verified on a thread of its own from here on, so that the first substring search
// finds it ready (a search that arrives meanwhile waits for it, asking the connection's
// progress handler every few milliseconds). A verification of another dictionary's index is
// called off; when this dictionary's own verification was called off so and has not ended
// yet, the index is verified again once it has. Nothing is built here: a missing or stale
// index is built when a substring search first asks for it. A dictionary in write-ahead-log
// mode starts nothing. Returns at once.
void VerifySearchIndex(const std::string& path);

// True while the verification that opening the dictionary at `path` started (or took over
// from a search) runs and was not called off (tests).
bool SearchIndexVerifying(const std::string& path);

// Waits until no index of the dictionary at `path` is being verified or built, and for the
// verification of an index found on disk that this call starts; true when a fresh one is
// ready then (tests and benchmarks). A build this call starts is not waited for.
bool WaitForSearchIndex(const std::string& path);

// Calls off the work on the index of the dictionary at `path` (its build, or the
// verification of an index found on disk) and waits for it to end, so that no connection of
// that work stays open on the dictionary; forgets its open index. Returns at once when none
// runs. Called before the dictionary file is switched out of its journal mode, copied or
// replaced.
void ReleaseSearchIndex(const std::string& path);

// Calls off every build and waits for them to end; forgets every open index (the end of
// the program, and between tests).
void StopSearchIndexes();

// How many queries the search indexes have answered since the program started.
long SearchIndexAnswers();

// Called by a build between its steps (tests hold a build there to show that nothing waits
// for it). Empty: none.
void SetSearchIndexBuildPause(std::function<void()> pause);

// Called when the work on an index is called off (by a release, or by opening another
// dictionary), right after its stop was asked and before anything waits for it to end
// (tests wait for it before they let the work go on). Empty: none.
void SetSearchIndexStopNotice(std::function<void()> notice);

// Whether a query looks at the index file's size and times before it reads through the
// index (on unless a test turns it off): tests of damage that leaves them as they were, as a
// fault of the disk under the file does, turn it off to reach the index's own checks.
void SetSearchIndexFileCheck(bool on);

}  // namespace wm::db
