// Fuzzes the search index reader: a whole index file, mutated, queried.
//
// At start a small dictionary is made in /dev/shm and its index built; the seed corpus
// holds that index file (WORDMOOR_FUZZ_SEED_OUT=path writes it). For every input:
//   - the header's checksum and file size are put right (so that mutations of the
//     header's fields and of the sections reach the reader, not only its first check), the
//     bytes are written to a file and opened as an index (which checks the header and the
//     places of the sections) and verified against the section checksums;
//   - whether or not they verify, a table of the program's substring queries runs through
//     the index on a connection to the dictionary, every row up to the end or until the
//     index is found damaged;
//   - every row given belongs to the query (it is among the rows the plain evaluation
//     finds without a row limit) and the rows come in the plain evaluation's order, none
//     twice: nothing in the file can add a wrong row, and nothing may crash or read outside
//     the file (the sanitizers watch).
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/db/indexed_query.h"
#include "platform/db/search_index.h"
#include "platform/db/search_index_format.h"
#include "platform/db/sql_translate.h"

namespace {

using namespace wm::db;
using namespace wm::db::detail;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz_search_index: %s\n", what.c_str());
    std::abort();
}

const char* const kQueries[] = {
    "SELECT TOP 500 * FROM Dictionary WHERE Word Like '%_%ea%_%' AND Description Like '%水%' ORDER BY Word ASC",
    "SELECT TOP 500 * FROM Dictionary WHERE Word Like '%_%an%_%' ORDER BY Word ASC",
    "SELECT TOP 3 * FROM Dictionary WHERE Word Like '%_%e' ORDER BY Word ASC",
    "SELECT TOP 500 * FROM Dictionary WHERE WordPhrase = 2 AND Word Like '%_%i%_%' ORDER BY Word ASC",
    "SELECT TOP 500 * FROM Dictionary WHERE Word Like '_a%n%' ORDER BY Word ASC",
    "SELECT TOP 500 * FROM Dictionary WHERE Description Like '%水%'",
    "SELECT TOP 4 * FROM Dictionary WHERE WordPhrase = 1 AND Description Like '%の%'",
    "SELECT TOP 500 * FROM Dictionary WHERE Example Like '%ple%'",
};

struct Query {
    QueryShape shape;
    std::vector<std::int64_t> plain;  // without the row limit, in order
};

struct World {
    std::string dir;
    std::string dictionary;
    std::string indexFile;
    std::string seed;
    std::unique_ptr<Connection> conn;
    std::vector<Query> queries;
};

std::vector<std::int64_t> plainRows(const std::string& path, const std::string& sql)
{
    TranslatedQuery q = translateSelect(sql);
    q.sql = q.sql.substr(0, q.sql.rfind(" LIMIT "));
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    registerFunctions(db);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, q.sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db));
    for (std::size_t i = 0; i < q.params.size(); ++i) {
        const Value& v = q.params[i];
        if (v.isInteger())
            sqlite3_bind_int64(st, static_cast<int>(i + 1), v.toInt());
        else
            sqlite3_bind_text(st, static_cast<int>(i + 1), v.text().c_str(), -1, SQLITE_TRANSIENT);
    }
    std::vector<std::int64_t> out;
    while (sqlite3_step(st) == SQLITE_ROW)
        out.push_back(sqlite3_column_int64(st, 5));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

World& world()
{
    // Never destroyed: the cleanup at exit still needs it.
    static World* made = [] {
        auto* made = new World;
        World& w = *made;
        char dir[] = "/dev/shm/wordmoor-fuzz-index-XXXXXX";
        if (!::mkdtemp(dir))
            fail("mkdtemp");
        w.dir = dir;
        w.dictionary = w.dir + "/dict.mdb";
        w.indexFile = w.dir + "/input.wmidx";
        CreateDictionaryDatabase(w.dictionary);
        {
            Connection conn(w.dictionary, Connection::Reuse::Fresh);
            RowInserter insert(conn);
            conn.beginTrans();
            const char* const parts[] = {"ea", "an", "ri", "ple", "flim", "o", "Ka", "ne", "ß", "İ", "𠮷"};
            const char* const meanings[] = {"水", "の", "木", "りんご", "海"};
            std::uint32_t x = 7;
            auto draw = [&](std::uint32_t n) { return (x = x * 1103515245u + 12345u) / 65536u % n; };
            for (int i = 0; i < 60; ++i) {
                std::string word, description, example;
                for (std::uint32_t k = 1 + draw(3); k > 0; --k)
                    word += parts[draw(std::size(parts))];
                for (std::uint32_t k = 1 + draw(3); k > 0; --k)
                    description += meanings[draw(std::size(meanings))];
                if (draw(3) == 0)
                    example = "Example " + word;
                insert.insert(word, "", 1 + static_cast<int>(draw(2)), description, example);
            }
            conn.commitTrans();
        }
        std::string why;
        const std::string built = w.dir + "/built.wmidx";
        if (BuildSearchIndex(w.dictionary, built, {}, &why) != BuildOutcome::Built)
            fail("cannot build the index: " + why);
        FILE* f = std::fopen(built.c_str(), "rb");
        char buf[65536];
        for (std::size_t n; f && (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            w.seed.append(buf, n);
        if (f)
            std::fclose(f);
        w.conn = std::make_unique<Connection>(w.dictionary, Connection::Reuse::Fresh);
        for (const char* sql : kQueries)
            w.queries.push_back({translateSelect(sql).shape, plainRows(w.dictionary, sql)});
        std::atexit([] {
            World& w = world();
            w.conn.reset();
            for (const char* name : {"/dict.mdb", "/built.wmidx", "/input.wmidx"})
                ::unlink((w.dir + name).c_str());
            ::rmdir(w.dir.c_str());
        });
        return made;
    }();
    return *made;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)))
        fail("cannot write " + path);
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    World& w = world();
    if (const char* out = std::getenv("WORDMOOR_FUZZ_SEED_OUT"))
        writeFile(out, reinterpret_cast<const std::uint8_t*>(w.seed.data()), w.seed.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    World& w = world();
    std::vector<std::uint8_t> bytes(data, data + size);
    if (bytes.size() >= sizeof(IndexHeader)) {
        IndexHeader h;
        std::memcpy(&h, bytes.data(), sizeof h);
        h.fileBytes = bytes.size();
        h.checksum = headerChecksum(h);
        std::memcpy(bytes.data(), &h, sizeof h);
    }
    writeFile(w.indexFile, bytes.data(), bytes.size());
    const std::shared_ptr<const SearchIndex> index = SearchIndex::open(w.indexFile);
    if (!index)
        return 0;
    index->verify({});
    for (const Query& q : w.queries) {
        const auto rows = IndexedRows::openWith(*w.conn, q.shape, index);
        if (!rows)
            continue;
        auto at = q.plain.begin();
        for (long long given = 0;; ++given) {
            const IndexedRows::Step step = rows->next();
            if (step != IndexedRows::Step::Row)
                break;
            if (q.shape.top >= 0 && given >= q.shape.top)
                fail("more rows than the limit");
            const std::int64_t id = sqlite3_column_int64(rows->row(), 5);
            at = std::find(at, q.plain.end(), id);
            if (at == q.plain.end())
                fail("row " + std::to_string(id) + " does not belong, or comes twice or out of order");
            ++at;
        }
    }
    return 0;
}
