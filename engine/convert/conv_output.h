// Where a conversion run writes: the target dictionary database and the log of rejected
// lines, ConvErr.log.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/convert/conv_entry.h"
#include "engine/errors.h"
#include "platform/db/db.h"
#include "platform/text/file_io.h"

namespace wm {

// The files a run writes.
enum class ConvOutputFile { Target, Log };

// A failed write of the target database or of the log (the file read-only or held by another
// program's write, a full disk, an I/O error): its number, source and description are the
// failure's own, and its message names the file written instead of sending the user to the
// source.
class ConvOutputError : public AppError {
public:
    ConvOutputError(ConvOutputFile file, std::string path, const ErrInfo& cause)
        : AppError(cause.number, cause.description, cause.source), file_(file), path_(std::move(path)) {}
    ConvOutputFile file() const { return file_; }
    const std::string& path() const { return path_; }

private:
    ConvOutputFile file_;
    std::string path_;
};

// Makes the missing target of a run: an empty dictionary database, made exclusively. A
// failure raises a ConvOutputError that names the target; nothing is left then.
void MakeConvTarget(const std::string& path);
// Removes the empty target a run made when the run could not begin to fill it (its
// connections are closed first).
void RemoveConvTarget(const std::string& path);

// The target table during a run. Rows go in through one prepared insert, in transactions
// committed every `batchRows` rows. For a target the run created, or one that held no row
// when the load began, the index WordID is dropped before the first row (prepareForLoad) and
// built again by finish(), which every way out of the run calls; the destructor does what
// finish() left undone, should an exception pass the run. Every failure to write the file
// (read-only, another program's write in progress, a full disk, an I/O error) raises a
// ConvOutputError that names the target; a row the table refuses raises the database's own.
class ConvTarget {
public:
    // Opens the database and the insert. Raises the database's error when the file is no
    // dictionary database, a ConvOutputError when it cannot be written; nothing in the file
    // has changed then.
    ConvTarget(const std::string& path, bool createdByRun, std::int64_t batchRows,
               const std::function<void(db::Connection&)>& opened);
    ~ConvTarget();
    ConvTarget(const ConvTarget&) = delete;
    ConvTarget& operator=(const ConvTarget&) = delete;

    void prepareForLoad();
    // Stores one row in the open transaction (beginning one when none is open) and commits
    // when the batch is full. A failed commit raises its error; rows it lost are not counted.
    void store(const ConvRow& row);
    // Commits what is stored and builds the index again when it was dropped; raises the
    // first failure after trying both.
    void finish();
    // Rows whose transaction was committed.
    std::int64_t committed() const { return committed_; }

private:
    void commit();
    template <typename Step>
    void writing(Step&& step);
    std::string path_;
    std::unique_ptr<db::Connection> conn_;
    std::unique_ptr<db::RowInserter> insert_;
    std::optional<db::WordIndexAfterLoad> index_;  // while the load runs without WordID
    std::int64_t batchRows_;
    std::int64_t pending_ = 0;
    std::int64_t committed_ = 0;
    bool created_;
    bool finished_ = false;
};

// ConvErr.log: emptied (or created) when opened; each rejected line is written as its
// bytes followed by CR LF and handed to the system at once, so the file is complete at
// every moment of the run. Failures raise a ConvOutputError with the file error.
class ConvErrLog {
public:
    void open(const std::string& path);
    void write(std::string_view rawLine);
    void close();

private:
    [[noreturn]] void fail(const std::string& what) const;
    std::string path_;
    text::AppendFile file_;
    std::string line_;
};

}  // namespace wm
