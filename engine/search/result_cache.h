// The result cache of the last list-mode search, `ListData.dat` (520-byte records, record n
// the n-th hit), and the reading of the entries its records name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/search/result_cache.h"
#include "platform/text/file_io.h"

namespace wm {

namespace db {
class Connection;
class TableRecordset;
class Recordset;
}  // namespace db

inline constexpr std::size_t kListDataRecLength = 520;
inline constexpr std::size_t kListDataWordWidth = 512;
inline constexpr const char* kListDataFileName = "ListData.dat";
// AutoIDText has room for eight digits: a larger AutoID cannot be cached.
inline constexpr std::int64_t kListDataMaxAutoID = 99999999;

struct ListDataRec {
    std::string Word;          // the headword, trimmed
    std::int32_t AutoID = 0;   // stored as eight decimal digits
};
std::string encodeListDataRec(const ListDataRec& r);
// The key of a record: Word cut after its last character and trimmed, AutoIDText as a number.
ListDataRec decodeListDataRec(const std::string& bytes);

// Records in the result cache now (0 when it is missing).
std::int32_t ListDataRecordCount();

// An entry of the dictionary, as the pages need it.
struct EntryFields {
    std::string word, pronunciation, description, example;
    std::int32_t autoID = 0;
};

// The cache, read by record number; a record past its real end is never read.
class CacheReader {
public:
    // Throws the file error when the cache cannot be opened.
    CacheReader();
    std::int32_t count() const { return count_; }
    ListDataRec read(std::int32_t n);

private:
    text::RecordFile file_;
    std::int32_t count_ = 0;
};

// Reads entries of the current dictionary by their cache keys: sought by (headword, AutoID);
// when that misses (a headword with characters Shift-JIS cannot hold comes back from the
// cache with "?"), by its AutoID, which is unique. nullopt when the entry is gone.
class EntryReader {
public:
    EntryReader();
    ~EntryReader();
    std::optional<EntryFields> find(const ListDataRec& key);

private:
    std::unique_ptr<db::Connection> conn_;
    std::unique_ptr<db::TableRecordset> table_;
};

// The no-current-row error a missing cache entry gives, as the database reports it.
[[noreturn]] void ThrowEntryMissing();

}  // namespace wm
