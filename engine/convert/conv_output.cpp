#include "engine/convert/conv_output.h"

#include <optional>

#include "engine/errors.h"

namespace wm {

namespace {
// The page cache of the run's connection: large enough for the index of a big dictionary,
// so appending does not write index pages back and read them again between commits.
constexpr int kRunCacheMiB = 256;
}  // namespace

void MakeConvTarget(const std::string& path)
{
    try {
        db::CreateDictionaryDatabase(path);
    } catch (const db::Error& e) {
        throw ConvOutputError(ConvOutputFile::Target, path, errorInfo(e));
    }
}

void RemoveConvTarget(const std::string& path)
{
    db::CloseKeptConnections(path);
    text::removeFile(path);
}

ConvTarget::ConvTarget(const std::string& path, bool createdByRun, std::int64_t batchRows,
                       const std::function<void(db::Connection&)>& opened)
    : path_(path), batchRows_(batchRows < 1 ? 1 : batchRows), created_(createdByRun)
{
    // A file that is no dictionary database is refused by the database's own error.
    conn_ = std::make_unique<db::Connection>(path);
    writing([&] {
        if (conn_->readOnly())
            throw db::Error(db::kErrReadOnly, "データベース '" + path + "' は読み取り専用のため更新できません。");
        db::SetCacheSize(*conn_, kRunCacheMiB);
    });
    if (opened)
        opened(*conn_);
    writing([&] { insert_ = std::make_unique<db::RowInserter>(*conn_); });
}

ConvTarget::~ConvTarget()
{
    if (finished_)
        return;
    try {
        finish();
    } catch (...) {
        // Reported nowhere: an exception is already on its way out of the run.
    }
}

// Runs a step that writes the database: any failure of it (the file read-only, another
// program's write in progress, a full disk, an I/O error) becomes one that names the target;
// a row the table refuses stays the source's.
template <typename Step>
void ConvTarget::writing(Step&& step)
{
    try {
        step();
    } catch (const db::Error& e) {
        if (e.rowRefused())
            throw;
        throw ConvOutputError(ConvOutputFile::Target, path_, errorInfo(e));
    }
}

void ConvTarget::prepareForLoad()
{
    // A target that holds no row yet, made by this run or before, is loaded without the
    // index: building it once afterwards is much faster than keeping it in step row by row.
    writing([&] {
        if (created_ || conn_->openTable()->eof())
            index_.emplace(*conn_);
    });
}

void ConvTarget::store(const ConvRow& row)
{
    writing([&] {
        if (!conn_->inTransaction())
            conn_->beginTrans();
        insert_->insert(row.word, row.pronunciation, row.wordPhrase, row.description, row.example);
        if (++pending_ >= batchRows_)
            commit();
    });
}

void ConvTarget::commit()
{
    if (!conn_->inTransaction())
        return;
    try {
        conn_->commitTrans();
    } catch (...) {
        // A commit that fails may have rolled its transaction back: those rows are gone.
        if (!conn_->inTransaction())
            pending_ = 0;
        throw;
    }
    committed_ += pending_;
    pending_ = 0;
}

void ConvTarget::finish()
{
    finished_ = true;
    std::optional<db::Error> failure;
    std::exception_ptr other;
    auto keep = [&](auto&& step) {
        try {
            step();
        } catch (const db::Error& e) {
            if (!failure && !other)
                failure = e;
        } catch (...) {
            if (!failure && !other)
                other = std::current_exception();
        }
    };
    keep([&] { writing([&] { commit(); }); });
    if (conn_->inTransaction()) {
        // The commit failed and left its transaction open: end it, so the index can be built.
        keep([&] { writing([&] { conn_->rollbackTrans(); }); });
        pending_ = 0;
    }
    if (index_)
        keep([&] { writing([&] { index_->finish(); }); });
    if (failure)
        throw *failure;
    if (other)
        std::rethrow_exception(other);
}

void ConvErrLog::fail(const std::string& what) const
{
    try {
        throwFileError(path_, what);
    } catch (const AppError& e) {
        throw ConvOutputError(ConvOutputFile::Log, path_, errorInfo(e));
    }
}

void ConvErrLog::open(const std::string& path)
{
    path_ = path;
    if (!file_.create(path))
        fail("ファイルを作成できません");
}

void ConvErrLog::write(std::string_view rawLine)
{
    line_.assign(rawLine);
    line_ += "\r\n";
    if (!file_.append(line_))
        fail("ファイルに書き込めません");
}

void ConvErrLog::close()
{
    file_.close();
}

}  // namespace wm
