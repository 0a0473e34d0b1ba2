/*
 * Reads a tab-separated sample dictionary, checks each line, builds a dictionary database from it
 * and registers that database in the application's lexicon list. parseSampleDictionary strips a
 * UTF-8 BOM, splits the text into lines, skips blank and # lines and hands each line with its
 * 1-based number to parseLine, which throws SampleFormatError at the first bad line.
 * buildSampleDatabase creates the file and inserts every row in one transaction, deleting the file
 * if anything throws. installSample builds only when no sample database exists and the list
 * registers nothing, and writes the list after the build, removing the database again if that
 * write fails.
 */
#include "sample_dictionary.h"

#include "engine/settings/lexicon_list.h"

#include <sys/stat.h>

#include <filesystem>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/db/db.h"
#include "platform/text/file_io.h"
#include "platform/text/record_file.h"
#include "platform/text/utf8.h"

namespace wm::sample {
namespace {

// The column limits of the dictionary table, checked here so a bad line is reported
// with its number instead of as a database error.
constexpr std::size_t kMaxWordChars = 255;
constexpr std::size_t kMaxPronunciationChars = 64;

// Rejects at the first replacement character that did not take three bytes to decode; an empty
// string counts as well formed.
bool isWellFormedUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        const char32_t cp = text::nextCodePoint(s, i);
        // U+FFFD written out is three bytes; a malformed byte decodes to it one byte at a time.
        if (cp == 0xFFFD && i - start != 3)
            return false;
    }
    return true;
}

// Empty fields are kept, e.g. "a\t\tb" gives three fields with an empty middle one, and a line
// without tabs gives one field.
std::vector<std::string_view> splitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

SampleEntry parseLine(std::string_view line, std::size_t number)
{
    if (!isWellFormedUtf8(line))
        throw SampleFormatError(number, "the line is not UTF-8");
    const std::vector<std::string_view> f = splitTabs(line);
    // A four-field line has no example, and e.example is then not assigned.
    if (f.size() != 4 && f.size() != 5)
        throw SampleFormatError(number, "expected 5 tab-separated fields (headword, pronunciation, 1 or 2, "
                                        "translation, example), found " + std::to_string(f.size()));
    SampleEntry e;
    e.word = std::string(f[0]);
    e.pronunciation = std::string(f[1]);
    e.description = std::string(f[3]);
    if (f.size() == 5)
        e.example = std::string(f[4]);
    if (e.word.empty())
        throw SampleFormatError(number, "the headword is empty");
    // Lengths are counted in characters, not bytes, so a headword of 255 two-byte letters (510
    // bytes) still passes; the pronunciation may be empty.
    if (text::charCount(e.word) > kMaxWordChars)
        throw SampleFormatError(number, "the headword is longer than " + std::to_string(kMaxWordChars) +
                                            " characters");
    if (text::charCount(e.pronunciation) > kMaxPronunciationChars)
        throw SampleFormatError(number, "the pronunciation is longer than " +
                                            std::to_string(kMaxPronunciationChars) + " characters");
    // Only the exact texts "1" and "2" pass; " 1" or "01" throw.
    if (f[2] == "1")
        e.wordPhrase = 1;
    else if (f[2] == "2")
        e.wordPhrase = 2;
    else
        throw SampleFormatError(number, "the third field must be 1 (word) or 2 (phrase), not \"" +
                                            std::string(f[2]) + "\"");
    if (e.description.empty())
        throw SampleFormatError(number, "the translation is empty");
    return e;
}

}  // namespace

SampleFormatError::SampleFormatError(std::size_t line, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ": " + reason), line_(line), reason_(reason)
{
}

std::vector<SampleEntry> parseSampleDictionary(std::string_view text)
{
    // Only a leading BOM is removed, and the line that held it is still numbered 1.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<SampleEntry> entries;
    std::size_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // start and number move on before the line is judged, so skipped lines still count, and
        // text ending in a newline ends the loop without an extra empty line.
        start = end + 1;
        ++number;
        // For CRLF text the trailing CR is dropped, so a line of only "\r" counts as blank.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        entries.push_back(parseLine(line, number));
    }
    return entries;
}

std::vector<SampleEntry> readSampleDictionary(const std::string& path)
{
    const std::optional<std::string> bytes = text::readFile(path);
    // An unreadable file throws; an empty one gives no entries.
    if (!bytes)
        throw std::runtime_error("cannot read '" + path + "'");
    return parseSampleDictionary(*bytes);
}

void buildSampleDatabase(const std::vector<SampleEntry>& entries, const std::string& path)
{
    // A failure here throws before the try, so nothing is unlinked for it.
    db::CreateDictionaryDatabase(path);
    try {
        db::Connection conn(path);
        db::WordIndexAfterLoad index(conn);
        db::RowInserter insert(conn);
        // All rows go in one transaction, and index.finish() runs only after the commit.
        conn.beginTrans();
        for (const SampleEntry& e : entries)
            insert.insert(e.word, e.pronunciation, e.wordPhrase, e.description, e.example);
        conn.commitTrans();
        index.finish();
    } catch (...) {
        // The file was made here, so a failed build takes it away again.
        ::unlink(path.c_str());
        ::unlink((path + "-journal").c_str());
        throw;
    }
}

// ---------------------------------------------------------------- installing

InstallResult installSample(const std::string& appFolder, const std::string& samplePath)
{
    InstallResult r;
    // The list of dictionaries holds full paths: the program may run from another folder.
    std::string app = std::filesystem::absolute(appFolder).lexically_normal().string();
    // Trailing slashes are trimmed so the paths built below have no doubled separator, e.g.
    // "/opt/app/" becomes "/opt/app".
    while (app.size() > 1 && app.back() == '/')
        app.pop_back();
    const std::string folder = app + "/dictionaries";
    r.databasePath = folder + "/sample.mdb";
    struct stat st;
    // lstat, so even a dangling link at that path counts as present and nothing is built over it.
    if (::lstat(r.databasePath.c_str(), &st) == 0) {
        r.leftAlone = "'" + r.databasePath + "' is there already; it is left as it is";
        return r;
    }
    // The program, started in the folder, leaves an empty list: that registers nothing. A
    // list is read where a link leads; a path that holds no file is left to the program.
    const std::string list = app + "/" + LexiconFileName;
    if (::lstat(list.c_str(), &st) == 0) {
        // stat follows the link: a link to a regular file is read through, while a dangling link
        // or a directory stops the install.
        if (::stat(list.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            r.leftAlone = "'" + list + "' is no regular file; the sample dictionary is not installed";
            return r;
        }
        // A list whose size holds at least one record counts as registering a dictionary.
        if (text::recordCount(static_cast<std::uint64_t>(st.st_size), kLexiconRecLength) > 0) {
            r.leftAlone = "dictionaries are registered in '" + list + "'; the sample dictionary is not installed";
            return r;
        }
    }
    // A folder that is there already is fine; any other mkdir error stops the install before
    // anything is built.
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot create the folder '" + folder + "': " + std::strerror(errno));
    const std::vector<SampleEntry> entries = readSampleDictionary(samplePath);
    buildSampleDatabase(entries, r.databasePath);
    LexiconRec rec;
    rec.Name = kSampleDictionaryName;
    rec.Path = r.databasePath;
    rec.Selected = -1;
    std::string error;
    // The list is written with this one record alone, which the checks above allow because it
    // registered nothing.
    if (!text::writeFileAtomic(list, encodeLexiconRec(rec), &error)) {
        // Unregistered, the database would mark the sample as installed: it goes again.
        ::unlink(r.databasePath.c_str());
        throw std::runtime_error("cannot register the sample dictionary: " + error);
    }
    r.built = true;
    r.entries = entries.size();
    return r;
}

}  // namespace wm::sample
