/*
 * Starts the wal program as a process of its own for each helper, with a verb and its arguments,
 * and talks to it through the pipes startPiped returns. The killed-writer helpers close both pipe
 * ends at once and only wait for the SIGKILL. integrityInOwnProcess reads one answer line before
 * it waits. ProgramKeepingItOpen keeps the program's input open, so the program holds its
 * connection until finish closes that input. leaveKilledWritersFile makes a throwaway database,
 * lets a killed writer leave its side file, and renames that file to the place asked for. Failures
 * are reported as gtest failures and a false result.
 */
#include "tests/support/wal_dictionary.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/db/db.h"
#include "tests/support/fixture_db.h"
#include "tests/support/piped_program.h"
#include "tests/support/temp_dir.h"

namespace wm::testing {

namespace {

// The wal program started with `args`.
PipedProgram start(std::vector<std::string> args)
{
    // The program's path goes first, as argv[0], ahead of the verb.
    args.insert(args.begin(), WORDMOOR_WAL_PROGRAM);
    return startPiped(std::move(args));
}

// Reads the program's output up to a line end or its end.
std::string readLine(int fd)
{
    std::string got;
    char c;
    // Reads one byte at a time so that nothing past the newline is taken from the pipe. A failed
    // read or end of file ends the line with what was read so far, so a program that dies early
    // gives an empty or partial string.
    while (::read(fd, &c, 1) == 1 && c != '\n')
        got += c;
    return got;
}

int wait(pid_t pid)
{
    int status = 0;
    // A pid of zero or less is not waited for, and the status stays 0.
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    return status;
}

}  // namespace

bool walHeader(const std::string& path)
{
    const std::string bytes = readBytes(path);
    // Under 100 bytes there is no whole SQLite header, so a short or empty file is never taken as
    // write-ahead-log mode.
    return bytes.size() >= 100 && bytes[18] == 2 && bytes[19] == 2;
}

namespace {

// Runs the program with `what` on the dictionary, expects it killed, and the side file
// `side` beside the dictionary not empty.
bool writeAndGetKilled(const std::string& what, const std::string& path, int rows, const std::string& prefix,
                       const std::string& side)
{
    PipedProgram p = start({what, path, std::to_string(rows), prefix});
    ::close(p.in);
    ::close(p.out);
    // Both pipes are already closed because the program neither reads nor answers; the wait only
    // collects its death. A normal exit, such as exit 1 after a SQL failure, or any other signal
    // fails here.
    const int status = wait(p.pid);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
        ADD_FAILURE() << "the writer ended with status " << status;
        return false;
    }
    // A writer killed before its side file held any bytes is a failure, since then there is
    // nothing left to test with.
    if (readBytes(path + side).empty()) {
        ADD_FAILURE() << "the writer left no " << side << " file";
        return false;
    }
    return true;
}

}  // namespace

bool commitInWalAndGetKilled(const std::string& path, int rows, const std::string& prefix)
{
    return writeAndGetKilled("commit-and-die", path, rows, prefix, "-wal");
}

bool writeInJournalAndGetKilled(const std::string& path, int rows, const std::string& prefix)
{
    return writeAndGetKilled("journal-and-die", path, rows, prefix, "-journal");
}

const char* killedWritersFileName(KilledWritersFile f)
{
    return f == KilledWritersFile::Log ? "another database's log with 300 committed rows"
                                       : "another database's hot journal";
}

const char* endingOf(KilledWritersFile f)
{
    return f == KilledWritersFile::Log ? "-wal" : "-journal";
}

bool leaveKilledWritersFile(KilledWritersFile f, const std::string& side, const std::string& folder)
{
    // The counter makes each call's database name new within the process, so a second call with
    // the same folder does not reuse the files an earlier call left there.
    static int made = 0;
    const std::string theirs = folder + "/theirs" + std::to_string(++made) + ".mdb";
    // Rows long enough that the writer in rollback mode writes pages into the file before
    // it commits, so its journal is hot.
    std::vector<Entry> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back({"theirs" + std::to_string(i), "", 1, std::string(200, 't'), ""});
    makeDictionary(theirs, rows);
    // Closes the connections kept by this process before the other program opens the new file.
    db::CloseAllKeptConnections();
    // The journal writer adds 3000 long rows, so its transaction outgrows the small page cache
    // wal_program sets and writes pages before the commit. The log writer commits 300 rows.
    const bool left = f == KilledWritersFile::Log ? commitInWalAndGetKilled(theirs, 300, "committed-")
                                                  : writeInJournalAndGetKilled(theirs, 3000, "torn-");
    if (!left)
        return false;
    std::error_code ec;
    // Only the side file moves. Its database stays in folder, so at side the file belongs to no
    // database.
    std::filesystem::rename(theirs + endingOf(f), side, ec);
    if (ec) {
        ADD_FAILURE() << "cannot move " << theirs << endingOf(f) << " to " << side << ": " << ec.message();
        return false;
    }
    return true;
}

std::string integrityInOwnProcess(const std::string& path)
{
    PipedProgram p = start({"integrity", path});
    ::close(p.in);
    // The answer is read before the wait, while the program may still be writing it.
    const std::string answer = readLine(p.out);
    ::close(p.out);
    wait(p.pid);
    return answer;
}

ProgramKeepingItOpen::ProgramKeepingItOpen(const std::string& path)
{
    PipedProgram p = start({"keep-open", path});
    pid_ = p.pid;
    in_ = p.in;
    // ready_ is true only when the first line is exactly "read". Nothing more is read from the
    // output, so it is closed now; the input stays open as the signal to keep the connection.
    ready_ = readLine(p.out) == "read";
    ::close(p.out);
}

ProgramKeepingItOpen::~ProgramKeepingItOpen()
{
    finish();
}

int ProgramKeepingItOpen::finish()
{
    // Closing the input ends the program's standard input, which is what lets it close its
    // connection and exit. A second call, such as the destructor's after an explicit finish, finds
    // both members at -1 and returns -1.
    if (in_ >= 0)
        ::close(in_);
    in_ = -1;
    if (pid_ <= 0)
        return -1;
    const int status = wait(pid_);
    pid_ = -1;
    // A program that did not exit normally, for example one killed by a signal, gives -1, as one
    // never started does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace wm::testing
