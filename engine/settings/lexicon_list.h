// The registered dictionaries: `lexicons.dat` (309-byte records), the list in memory,
// and the current dictionary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wm {

inline constexpr std::size_t kLexiconNameWidth = 50;
inline constexpr std::size_t kLexiconPathWidth = 255;
inline constexpr std::size_t kLexiconRecLength = 309;

struct LexiconRec {
    std::string Name;          // display name as stored (the field, padding included)
    std::string Path;          // database path as stored
    std::int16_t Selected = 0; // -1 for the current dictionary
    std::int16_t Deleted = 0;  // -1 marks a free slot (in memory only)

    std::string cutName() const;  // the field cut of Name
    std::string cutPath() const;  // the field cut of Path
};

// Elements 0..n-1 hold the records of the file; element n is a blank spare that is never
// written. Empty until the first load that finds a record.
extern std::vector<LexiconRec> LexiconList;
extern std::string CurrentDicName;
extern std::string CurrentDicPath;
extern bool DicRegistered;
extern std::string LexiconFileName;

// Reads the list file of the application folder (creating it empty when missing): its
// records in file order. Throws AppError when the file cannot be created or read, and
// SettingsFileTooLarge when it is larger than kLexiconFileLimit, SettingsFileNotRegular when
// the path holds no regular file (either is left alone).
std::vector<LexiconRec> ReadLexiconRecords(const std::string& fileName);

// Makes the entry the current dictionary (its cut name and path); a change of dictionary
// drops the page position, which belongs to the dictionary it was taken in.
void MakeDictionaryCurrent(const LexiconRec& r);

// The program has opened the current dictionary: made it current (at start-up, by a pick in
// the selector or in the dictionary settings), or changed it as a whole (a compaction, a
// conversion). Its search index found on disk is verified in the background from now on, so
// that the first substring search finds it ready; a verification for the dictionary current
// before is called off.
void CurrentDictionaryOpened();

// Writes every element but the spare last one that is not a free slot, in order, through a
// temporary file renamed over the old one (a link stays and its file is replaced). Returns
// true when at least one record was written. Throws AppError when the file cannot be
// written, SettingsFileNotRegular when the path holds no regular file; the old file then
// stays.
bool SaveLexiconFile(const std::string& fileName);

// Why lexicons.dat cannot keep a database path as it is: the path has more Shift-JIS bytes
// than its field holds, or a character Shift-JIS cannot hold (the file would give back
// another path). The registration refuses such a path, and so do the windows that name a
// database still to be made, before they make it.
struct LexiconPathRefusal {
    std::int32_t bytes = 0;  // the path's Shift-JIS bytes (a character without a code as one)
    std::string character;   // the first character without a code; "" when the path is too long
};
// The first reason in that order; nullopt when the path can be registered.
std::optional<LexiconPathRefusal> LexiconPathRefusalOf(const std::string& path);

// "-1" when LexiconList has elements, "0" when it has none.
std::string IsLexiconListLoaded();

// The record bytes of one entry and the entry of one record.
std::string encodeLexiconRec(const LexiconRec& r);
LexiconRec decodeLexiconRec(const std::string& bytes);

}  // namespace wm
