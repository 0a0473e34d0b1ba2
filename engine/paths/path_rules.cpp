/*
 * Reads the parts of a path in the POSIX or Windows reading and runs the ordered path rules on
 * them. ApplyPathRules tests rules 1 to 7 through these helpers and asks the user through the
 * UserPrompt. The accepted repairs go into the path it returns. CheckNewDatabasePath trims the
 * path, runs those rules, then adds the registration, journal-room and existence tests. The two
 * too-long-name refusals share one helper that shows the box and reports the refusal.
 */
#include "engine/paths/path_rules.h"

#include "platform/db/side_files.h"
#include "platform/text/case_fold.h"
#include "platform/text/utf8.h"

namespace wm::paths {

char Separator(PathReading reading)
{
    return reading == PathReading::Windows ? '\\' : '/';
}

// Windows example: "C:\dict\a.mdb" has its first ":\" at position 1 after 'C', so it has a root.
// "\\srv\a.mdb" and "1:\a.mdb" do not.
bool HasRoot(const std::string& path, PathReading reading)
{
    if (reading == PathReading::Posix)
        return !path.empty() && path.front() == '/';
    // A drive letter: the first ":\" of the path stands right after one ASCII letter.
    const std::size_t p = path.find(":\\");
    if (p != 1)
        return false;
    const char c = path[0];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string LastComponent(const std::string& path, PathReading reading)
{
    const std::size_t sep = path.rfind(Separator(reading));
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string PathExtension(const std::string& path, PathReading reading)
{
    const std::string last = LastComponent(path, reading);
    const std::size_t dot = last.rfind('.');
    return dot == std::string::npos ? std::string() : last.substr(dot + 1);
}

// Example: " /d/dict.txt " is trimmed and cut to "/d/dict". The cut keeps all before the last
// component plus that component up to its last ".".
std::string PathWithoutExtension(const std::string& path, PathReading reading)
{
    const std::string s = text::trimSpaces(path);
    const std::string last = LastComponent(s, reading);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string::npos)
        return "";
    return s.substr(0, s.size() - last.size() + dot);
}

// Example: "/d/words.mdb" gives "words", while "words.mdb" alone gives "" for lacking a separator.
std::string PathFileName(const std::string& path, PathReading reading)
{
    const std::string s = text::trimSpaces(path);
    if (s.find(Separator(reading)) == std::string::npos)
        return "";
    const std::string last = LastComponent(s, reading);
    const std::size_t dot = last.rfind('.');
    return dot == std::string::npos ? std::string() : last.substr(0, dot);
}

// "-wal" is tried before "-journal", so when both stand there the -wal path is returned.
std::string LeftoverSideFile(const std::string& path)
{
    for (const char* side : {"-wal", "-journal"})
        if (sys::entryExists(path + side))
            return path + side;
    return "";
}

namespace {

// The box is only shown; its answer is not read.
bool refuseTooLong(const std::string& file, const std::optional<sys::TooLongName>& tooLong, UserPrompt& prompt)
{
    if (!tooLong)
        return false;
    prompt.ask(TooLongNameNotice(file, *tooLong));
    return true;
}

}  // namespace

bool RefuseTooLongName(const std::string& file, const std::string& path, UserPrompt& prompt)
{
    return refuseTooLong(file, sys::tooLongName(path), prompt);
}

bool RefuseTooLongDatabaseName(const std::string& file, const std::string& path, UserPrompt& prompt)
{
    return refuseTooLong(file, db::DatabasePathTooLong(path), prompt);
}

sys::FileProbe ProbePath(const std::string& path, const PathRuleOptions& options)
{
    return options.probe ? options.probe(path) : sys::probeFile(path);
}

PathRuleResult ApplyPathRules(PathCaller caller, const std::string& path, UserPrompt& prompt,
                              const PathRuleOptions& options)
{
    const PathReading reading = options.reading;
    PathRuleResult r;
    r.path = path;
    // refuse shows the rule's box and returns a copy of r marked refused. The copy carries any
    // repair made so far.
    auto refuse = [&](int rule, const std::string& extension = "") {
        prompt.ask(PathRuleNotice(caller, rule, extension));
        r.accepted = false;
        return r;
    };
    auto repair = [&](std::string next) {
        r.path = std::move(next);
        r.repaired = true;
        if (options.onRepair)
            options.onRepair(r.path);
    };

    if (r.path.empty())
        return refuse(1);
    // Rule 2 comes before rule 3, so a path with neither a "." nor a separator gets the period
    // box.
    if (LastComponent(r.path, reading).find('.') == std::string::npos)
        return refuse(2);
    if (r.path.find(Separator(reading)) == std::string::npos)
        return refuse(3);
    if (!HasRoot(r.path, reading))
        return refuse(4);
    if (text::trimSpaces(PathFileName(r.path, reading)).empty())
        return refuse(5);

    std::string extension = PathExtension(r.path, reading);
    // Rule 2 has put a "." in the last component, so an empty extension means the path ends with
    // "."; "/d/dict." becomes "/d/dict.mdb". When the user declines, the extension stays empty and
    // rule 7 asks next with empty brackets.
    if (extension.empty()) {
        if (prompt.ask(PathRuleNotice(caller, 6)) == notice::Yes) {
            repair(r.path + "mdb");
            extension = "mdb";
        }
    }
    // The test ignores case, so "dict.Mdb" passes untouched. On OK, "/d/dict.txt" becomes
    // "/d/dict.MDB"; any other answer refuses with the path as it stood.
    const std::string upper = text::upperCase(extension);
    if (upper != "MDB") {
        if (prompt.ask(PathRuleNotice(caller, 7, upper)) != notice::OK) {
            r.accepted = false;
            return r;
        }
        repair(PathWithoutExtension(r.path, reading) + ".MDB");
    }
    r.accepted = true;
    return r;
}

std::uint8_t CheckNewDatabasePath(std::string& path, UserPrompt& prompt, const PathRuleOptions& options)
{
    // The trimmed path is written back before the rules, and the rules' path after them. So the
    // caller holds the repaired path even when a rule refused.
    path = text::trimSpaces(path);
    const PathRuleResult rules = ApplyPathRules(PathCaller::New, path, prompt, options);
    path = rules.path;
    if (!rules.accepted)
        return 1;
    // Created, the database could not be registered under this path.
    if (const std::optional<LexiconPathRefusal> refusal = LexiconPathRefusalOf(path)) {
        prompt.ask(UnregistrablePathNotice(PathCaller::New, *refusal));
        return 1;
    }
    // Room for the journal is tested only in the POSIX reading.
    if (options.reading == PathReading::Posix && RefuseTooLongDatabaseName(FileWords(PathCaller::New), path, prompt))
        return 1;
    // Only a file or a failed probe refuses; every other probe state passes with 0.
    const sys::FileProbe probe = ProbePath(path, options);
    if (probe.state == sys::FileState::File) {
        prompt.ask(ExistingFileNotice(PathCaller::New, path));
        return 1;
    }
    if (probe.state == sys::FileState::Error) {
        prompt.ask(ExistenceUnknownNotice(PathCaller::New, path));
        return 1;
    }
    return 0;
}

}  // namespace wm::paths
