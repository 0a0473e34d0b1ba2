// Building a search index file from a dictionary, on a connection of its own.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "db.h"
#include "kept_connections.h"
#include "map_guard.h"
#include "schema_check.h"
#include "search_index.h"
#include "search_index_format.h"
#include "platform/sys/held_files.h"

namespace wm::db::detail {

namespace {

// The temporary name of an index file being built: the index file's name, this, and six
// random characters.
constexpr const char* kBuildingSuffix = ".building-XXXXXX";
constexpr const char* kBuildingPattern = "????????????????.wmidx.building-??????";

// Rows read per transaction: a writer waits for at most one such read.
constexpr int kChunkRows = 4096;
// Memory for the grams of each field before they go to a temporary run.
constexpr std::size_t kWordBudget = 16u << 20;
constexpr std::size_t kDescriptionBudget = 16u << 20;
constexpr std::size_t kExampleBudget = 8u << 20;
// Ordinals whose ranks are gathered in memory at a time (4 bytes each).
constexpr std::uint32_t kRanksPerSlice = 2u << 20;

struct Outcome {
    BuildOutcome outcome;
    std::string why;
};

class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK)
            throw Outcome{BuildOutcome::Failed, sqlite3_errmsg(db)};
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3_stmt* st_ = nullptr;
};

class Build {
public:
    Build(const std::string& database, const std::string& file, const std::function<bool()>& stop)
        : database_(database), file_(file), stop_(stop)
    {
    }
    ~Build()
    {
        unmapArrays();
        if (fd_ >= 0) {
            ::close(fd_);
            ::unlink(temp_.c_str());
        }
        if (db_)
            sqlite3_close_v2(db_);
        if (mapped_)
            unregisterMappedFile(start_.dev, start_.ino);
    }

    void run()
    {
        open();
        layOut();
        readInAutoIdOrder();
        readInDictionaryOrder();
        writeRanksOfOrdinals();
        writeGrams();
        finish();
    }

private:
    void check()
    {
        if (stop_ && stop_())
            throw Outcome{BuildOutcome::Stopped, "stopped"};
    }
    void sameVersion()
    {
        // Another connection (of this or another program) wrote meanwhile.
        if (dataVersion() != dataVersion_)
            throw Outcome{BuildOutcome::Changed, "the dictionary changed"};
    }
    std::int64_t dataVersion()
    {
        Statement st(db_, "PRAGMA data_version");
        return sqlite3_step(st.get()) == SQLITE_ROW ? sqlite3_column_int64(st.get(), 0) : -1;
    }

    // The counter and row count, read in one transaction.
    HeaderFacts facts(std::uint64_t* rows)
    {
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        HeaderFacts f;
        bool ok;
        {
            Statement st(db_, "SELECT count(*) FROM Dictionary");
            ok = sqlite3_step(st.get()) == SQLITE_ROW;
            if (rows)
                *rows = static_cast<std::uint64_t>(sqlite3_column_int64(st.get(), 0));
            ok = ok && readHeaderFacts(db_, f);
        }
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (!ok)
            throw Outcome{BuildOutcome::Failed, sqlite3_errmsg(db_)};
        return f;
    }

    void open()
    {
        const std::optional<FileIdentity> id = identityOf(database_);
        if (!id)
            throw Outcome{BuildOutcome::Changed, "the dictionary is gone"};
        if (openForReading(database_, &db_) != SQLITE_OK)
            throw Outcome{BuildOutcome::Failed, db_ ? sqlite3_errmsg(db_) : "cannot open"};
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 3000);
        registerFunctions(db_);
        if (const std::string fault = dictionarySchemaFault(db_); !fault.empty())
            throw Outcome{BuildOutcome::Unsuitable, fault};
        sqlite3_exec(db_, "PRAGMA cache_size = -2048", nullptr, nullptr, nullptr);
        start_ = DatabaseState::of(*id, 0);
        mapped_ = mapGuarded(db_, id->dev, id->ino);
        if (mapped_)
            dictionaryFaults_ = mappingFaultsOf(id->dev, id->ino);
        faults_ = dictionaryFaultCount();
        dataVersion_ = dataVersion();
        const HeaderFacts f = facts(&rows_);
        if (f.wal)
            throw Outcome{BuildOutcome::Unsuitable, "write-ahead log"};
        if (rows_ >= 0xFFFFFFFFull)
            throw Outcome{BuildOutcome::Unsuitable, "too many rows"};
        start_.changeCounter = f.changeCounter;
    }

    // The temporary file and the places of the arrays whose size the row count gives. The
    // file is written with pwrite only (a full disk is an error returned, never a fault
    // in a mapping); the header goes in last.
    void layOut()
    {
        const std::string folder = file_.substr(0, file_.rfind('/'));
        temp_ = file_ + kBuildingSuffix;
        fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
        if (fd_ < 0)
            throw Outcome{BuildOutcome::Failed, std::string("cannot create ") + temp_ + ": " + std::strerror(errno)};
        // Held while it is built: the cleaner of another build leaves it alone.
        sys::holdOpenFile(fd_);
        folder_ = folder;
        const std::uint64_t n = rows_;
        std::uint64_t at = kHeaderBytes;
        auto place = [&](Section& s, std::uint64_t bytes) {
            s.offset = at;
            s.bytes = bytes;
            at += (bytes + 7) / 8 * 8;
        };
        place(header_.ordAutoId, 4 * n);
        place(header_.ordPhrase, 4 * n);
        place(header_.ordRank, 4 * n);
        place(header_.rankOrd, 4 * n);
        place(header_.wordOffsets, 4 * (n + 1));
        fixedBytes_ = at;
    }

    // Maps the first `bytes` of the file for reading what was written there already (never
    // for writing), guarded like every map of the layer.
    void mapArrays(std::uint64_t bytes)
    {
        unmapArrays();
        struct stat st {};
        if (::fstat(fd_, &st) != 0 ||
            !registerMappedFile(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)))
            throw Outcome{BuildOutcome::Failed, "cannot guard a map of " + temp_};
        void* map = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd_, 0);
        if (map == MAP_FAILED) {
            unregisterMappedFile(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
            throw Outcome{BuildOutcome::Failed, std::string("cannot map ") + temp_ + ": " + std::strerror(errno)};
        }
        map_ = static_cast<const std::uint8_t*>(map);
        mapFaults_ = mappingFaultsOf(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
        mapFaultsAtMap_ = mapFaults_ ? mapFaults_->load() : 0;
        mapBytes_ = bytes;
        mapDev_ = static_cast<std::uint64_t>(st.st_dev);
        mapIno_ = static_cast<std::uint64_t>(st.st_ino);
    }
    void unmapArrays()
    {
        if (!map_)
            return;
        ::munmap(const_cast<std::uint8_t*>(map_), mapBytes_);
        unregisterMappedFile(mapDev_, mapIno_);
        map_ = nullptr;
    }
    // An array of the mapped part of the file.
    const std::uint32_t* mapped(const Section& s) const
    {
        return reinterpret_cast<const std::uint32_t*>(map_ + s.offset);
    }
    // Reading the map must not have met a page lost to a truncation of the file.
    void mapIntact()
    {
        if (mapFaults_ && mapFaults_->load() != mapFaultsAtMap_)
            throw Outcome{BuildOutcome::Failed, temp_ + " was cut short while it was read"};
    }
    std::uint32_t dictionaryFaultCount() const { return dictionaryFaults_ ? dictionaryFaults_->load() : 0; }

    static std::string chunked(const char* sql) { return sql + (" LIMIT " + std::to_string(kChunkRows)); }

    // Reads a query's rows in chunks of kChunkRows, each in a read transaction of its own:
    // `first` gives the first chunk, `next` every other one, after `bindAfter` bound it to
    // the last row read. The dictionary must stay as it was from chunk to chunk.
    template <class BindAfter, class OnRow>
    void readInChunks(sqlite3_stmt* first, sqlite3_stmt* next, BindAfter bindAfter, OnRow onRow)
    {
        for (bool start = true;; start = false) {
            check();
            sqlite3_stmt* st = start ? first : next;
            sqlite3_reset(st);
            if (!start)
                bindAfter(st);
            int got = 0, rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                onRow(st);
                ++got;
            }
            if (rc != SQLITE_DONE)
                throw Outcome{BuildOutcome::Changed, sqlite3_errmsg(db_)};
            sameVersion();
            if (got < kChunkRows)
                return;
        }
    }

    // Every row in AutoID order: its ordinal, WordPhrase and the grams of its texts.
    void readInAutoIdOrder()
    {
        FileWriter autoIds(fd_, header_.ordAutoId.offset);
        FileWriter phrases(fd_, header_.ordPhrase.offset);
        description_ = std::make_unique<GramCollector>(folder_, kDescriptionBudget);
        example_ = std::make_unique<GramCollector>(folder_, kExampleBudget);
        Statement st(db_, chunked("SELECT AutoID, WordPhrase, Description, Example FROM Dictionary"
                                  " WHERE AutoID > ?1 ORDER BY AutoID").c_str());
        std::uint64_t ord = 0;
        std::int64_t after = INT64_MIN;
        std::u32string scratch;
        std::vector<Gram> grams;
        sqlite3_bind_int64(st.get(), 1, after);
        readInChunks(st.get(), st.get(), [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, after); },
                     [&](sqlite3_stmt* s) {
                         const std::int64_t id = sqlite3_column_int64(s, 0);
                         if (ord >= rows_ || id <= 0 || id > 0xFFFFFFFFll)
                             throw Outcome{ord >= rows_ ? BuildOutcome::Changed : BuildOutcome::Unsuitable,
                                           "row numbers"};
                         const auto id32 = static_cast<std::uint32_t>(id);
                         const std::int32_t phrase = wordPhraseOfColumn(s, 1);
                         autoIds.append(&id32, sizeof id32);
                         phrases.append(&phrase, sizeof phrase);
                         for (int col = 2; col <= 3; ++col) {
                             if (sqlite3_column_type(s, col) == SQLITE_NULL)
                                 continue;
                             const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
                             gramsOf(std::string_view(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(s, col))),
                                     true, scratch, grams);
                             (col == 2 ? *description_ : *example_).add(static_cast<std::uint32_t>(ord), grams);
                         }
                         after = id;
                         ++ord;
                     });
        if (ord != rows_)
            throw Outcome{BuildOutcome::Changed, "row count"};
        autoIds.flush();
        phrases.flush();
        // Their grams wait on disk while the headwords are read.
        description_->flushToDisk();
        example_->flushToDisk();
    }

    // Every row in dictionary order: its rank, its headword and the headword's grams.
    void readInDictionaryOrder()
    {
        // The AutoIDs were written in pass one, rising: a row's ordinal is found among them.
        const std::uint32_t* autoIds = nullptr;
        if (rows_ > 0) {
            mapArrays(header_.ordAutoId.offset + header_.ordAutoId.bytes);
            autoIds = mapped(header_.ordAutoId);
        }
        FileWriter rankOrd(fd_, header_.rankOrd.offset);
        FileWriter wordOffsets(fd_, header_.wordOffsets.offset);
        word_ = std::make_unique<GramCollector>(folder_, kWordBudget);
        writer_ = std::make_unique<FileWriter>(fd_, fixedBytes_);
        header_.wordBytes.offset = fixedBytes_;
        Statement first(db_, chunked("SELECT AutoID, Word FROM Dictionary ORDER BY Word, AutoID").c_str());
        Statement next(db_, chunked("SELECT AutoID, Word FROM Dictionary WHERE (Word, AutoID) > (?1, ?2)"
                                    " ORDER BY Word, AutoID").c_str());
        std::uint64_t rank = 0, bytes = 0;
        std::string lastWord;
        std::int64_t lastId = 0;
        std::u32string scratch;
        std::vector<Gram> grams;
        auto bindAfter = [&](sqlite3_stmt* s) {
            sqlite3_bind_text(s, 1, lastWord.data(), static_cast<int>(lastWord.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 2, lastId);
        };
        readInChunks(first.get(), next.get(), bindAfter, [&](sqlite3_stmt* s) {
            // Headwords that are no text sort apart from text and could not be found by
            // their place: such a dictionary is read the plain way.
            if (sqlite3_column_type(s, 1) != SQLITE_TEXT)
                throw Outcome{BuildOutcome::Unsuitable, "a headword that is no text"};
            const std::int64_t id = sqlite3_column_int64(s, 0);
            const auto* w = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            const std::string_view word(w ? w : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
            if (rank >= rows_ || !autoIds)
                throw Outcome{BuildOutcome::Changed, "rows in dictionary order"};
            const std::uint32_t* at = std::lower_bound(autoIds, autoIds + rows_, static_cast<std::uint32_t>(id));
            if (at == autoIds + rows_ || *at != id)
                throw Outcome{BuildOutcome::Changed, "rows in dictionary order"};
            const auto ord = static_cast<std::uint32_t>(at - autoIds);
            const auto offset = static_cast<std::uint32_t>(bytes);
            rankOrd.append(&ord, sizeof ord);
            wordOffsets.append(&offset, sizeof offset);
            writer_->append(word.data(), word.size());
            bytes += word.size();
            if (bytes >= 0xFFFFFFFFull)
                throw Outcome{BuildOutcome::Unsuitable, "headwords too long"};
            gramsOf(word, false, scratch, grams);
            word_->add(static_cast<std::uint32_t>(rank), grams);
            lastWord.assign(word);
            lastId = id;
            ++rank;
        });
        mapIntact();
        unmapArrays();
        if (rank != rows_)
            throw Outcome{BuildOutcome::Changed, "row count"};
        const auto end = static_cast<std::uint32_t>(bytes);
        wordOffsets.append(&end, sizeof end);
        rankOrd.flush();
        wordOffsets.flush();
        header_.wordBytes.bytes = bytes;
    }

    // Each ordinal's rank, the inverse of the ranks' ordinals, a slice of ordinals at a time
    // (memory stays bounded).
    void writeRanksOfOrdinals()
    {
        if (rows_ == 0)
            return;
        mapArrays(header_.rankOrd.offset + header_.rankOrd.bytes);
        const std::uint32_t* rankOrd = mapped(header_.rankOrd);
        const auto n = static_cast<std::uint32_t>(rows_);
        std::vector<std::uint32_t> slice(std::min<std::uint32_t>(n, kRanksPerSlice));
        for (std::uint32_t from = 0; from < n; from += kRanksPerSlice) {
            check();
            const std::uint32_t to = std::min<std::uint64_t>(n, std::uint64_t{from} + kRanksPerSlice);
            for (std::uint32_t rank = 0; rank < n; ++rank) {
                const std::uint32_t ord = rankOrd[rank];
                if (ord >= from && ord < to)
                    slice[ord - from] = rank;
            }
            FileWriter out(fd_, header_.ordRank.offset + 4 * std::uint64_t{from});
            out.append(slice.data(), 4 * std::size_t{to - from});
            out.flush();
        }
        mapIntact();
        unmapArrays();
    }

    void writeGrams()
    {
        const auto n = static_cast<std::uint32_t>(rows_);
        auto stop = [this] { return stop_ && stop_(); };
        header_.grams[0] = word_->write(*writer_, n, stop);
        word_.reset();
        header_.grams[1] = description_->write(*writer_, n, stop);
        description_.reset();
        header_.grams[2] = example_->write(*writer_, n, stop);
        example_.reset();
        writer_->flush();
    }

    // Only a dictionary that stayed as it was from the first read to the last gives an index.
    void finish()
    {
        check();
        sameVersion();
        const HeaderFacts f = facts(nullptr);
        const std::optional<FileIdentity> id = identityOf(database_);
        if (!id || DatabaseState::of(*id, f.changeCounter) != start_ || dictionaryFaultCount() != faults_)
            throw Outcome{BuildOutcome::Changed, "the dictionary changed"};
        std::memcpy(header_.magic, kIndexMagic, sizeof kIndexMagic);
        header_.version = kIndexVersion;
        header_.byteOrder = kByteOrderMark;
        header_.dbDev = start_.dev;
        header_.dbIno = start_.ino;
        header_.dbSize = start_.size;
        header_.dbMtimeNs = start_.mtimeNs;
        header_.dbCtimeNs = start_.ctimeNs;
        header_.changeCounter = start_.changeCounter;
        header_.rows = static_cast<std::uint32_t>(rows_);
        header_.fileBytes = writer_->position();
        // The checksums of the sections as they were written, read back from the file.
        const auto sections = checksummedSections(header_);
        for (int i = 0; i < kChecksummedSections; ++i) {
            check();
            if (!checksumOfFileSection(fd_, sections[i], header_.sectionChecksums[i], {}))
                throw Outcome{BuildOutcome::Failed, std::string("cannot read ") + temp_ + ": " + std::strerror(errno)};
        }
        header_.checksum = headerChecksum(header_);
        std::vector<std::uint8_t> head(kHeaderBytes, 0);
        std::memcpy(head.data(), &header_, sizeof header_);
        FileWriter out(fd_, 0);
        out.append(head.data(), head.size());
        out.flush();
        if (::fsync(fd_) != 0)
            throw Outcome{BuildOutcome::Failed, std::string("cannot write ") + temp_ + ": " + std::strerror(errno)};
        if (::rename(temp_.c_str(), file_.c_str()) != 0)
            throw Outcome{BuildOutcome::Failed, std::string("cannot rename ") + temp_ + ": " + std::strerror(errno)};
        ::close(fd_);
        fd_ = -1;
    }

    std::string database_, file_, temp_, folder_;
    const std::function<bool()>& stop_;
    sqlite3* db_ = nullptr;
    bool mapped_ = false;
    const std::atomic<std::uint32_t>* dictionaryFaults_ = nullptr;  // while mapped_
    std::uint32_t faults_ = 0;  // of the dictionary's map when the build began
    std::int64_t dataVersion_ = 0;
    DatabaseState start_;
    std::uint64_t rows_ = 0;
    int fd_ = -1;
    const std::uint8_t* map_ = nullptr;  // read-only, of what was written
    std::uint64_t mapBytes_ = 0, mapDev_ = 0, mapIno_ = 0;
    const std::atomic<std::uint32_t>* mapFaults_ = nullptr;
    std::uint32_t mapFaultsAtMap_ = 0;
    std::uint64_t fixedBytes_ = 0;
    IndexHeader header_{};
    std::unique_ptr<GramCollector> word_, description_, example_;
    std::unique_ptr<FileWriter> writer_;
};

}  // namespace

BuildOutcome BuildSearchIndex(const std::string& database, const std::string& file, const std::function<bool()>& stop,
                              std::string* why)
{
    // What builds that were killed left in the folder.
    sys::removeLeftovers(file.substr(0, file.rfind('/')), kBuildingPattern, sys::LeftoverKind::File);
    try {
        Build build(database, file, stop);
        build.run();
        return BuildOutcome::Built;
    } catch (const Outcome& o) {
        if (why)
            *why = o.why;
        return o.outcome;
    } catch (const BuildStopped& s) {
        if (why)
            *why = s.why;
        return s.why == "stopped" ? BuildOutcome::Stopped : BuildOutcome::Failed;
    } catch (const std::bad_alloc&) {
        if (why)
            *why = "out of memory";
        return BuildOutcome::Failed;
    }
}

}  // namespace wm::db::detail
