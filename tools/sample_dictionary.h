// The sample dictionary: a small English–Japanese text dictionary we wrote ourselves,
// and the database built from it so a fresh installation has something to look up.
//
// The text file is UTF-8, one entry a line, five fields separated by tabs:
//   headword, pronunciation, 1 (word) or 2 (phrase), translation, example
// The example may be empty (and its tab left off); an example is an English sentence,
// "◆" and its Japanese. Blank lines and lines starting with "#" are skipped.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wm::sample {

struct SampleEntry {
    std::string word;
    std::string pronunciation;
    int wordPhrase = 1;
    std::string description;
    std::string example;

    bool operator==(const SampleEntry&) const = default;
};

// A line of the text that is not an entry. `line` is 1-based.
class SampleFormatError : public std::runtime_error {
public:
    SampleFormatError(std::size_t line, const std::string& reason);
    std::size_t line() const { return line_; }
    const std::string& reason() const { return reason_; }

private:
    std::size_t line_;
    std::string reason_;
};

// Parses the text of a sample dictionary (LF or CR LF line ends, an optional UTF-8 byte
// order mark). Throws SampleFormatError for the first line that is not an entry.
std::vector<SampleEntry> parseSampleDictionary(std::string_view text);

// Reads and parses a sample dictionary file; std::runtime_error when it cannot be read.
std::vector<SampleEntry> readSampleDictionary(const std::string& path);

// Creates the dictionary database `path` holding the entries in their order, in one
// transaction. An existing file is never touched (wm::db::Error with kErrFileExists);
// on any other failure no file is left behind.
void buildSampleDatabase(const std::vector<SampleEntry>& entries, const std::string& path);

// ---------------------------------------------------------------- installing

// What installSample did.
struct InstallResult {
    std::string databasePath;  // <appfolder>/dictionaries/sample.mdb
    bool built = false;        // true: the sample was built and registered now
    std::size_t entries = 0;   // rows written when built
    // Why nothing was done, when nothing was: the database is there already (installed
    // before: a user who removed it from the list keeps it removed), a dictionary is
    // registered, or the list of dictionaries is no regular file.
    std::string leftAlone;
};

// The name the sample is registered under.
inline constexpr const char* kSampleDictionaryName = "サンプル英和辞書";

// Puts the sample dictionary into an application folder where no dictionary is registered
// (no list of dictionaries, or one that holds none, as the program leaves it when started
// there) and the sample's database is not there yet: builds
// <appFolder>/dictionaries/sample.mdb from the sample text and writes a list of dictionaries
// that holds it as current. Anywhere else it changes nothing. When the list cannot be
// written, the database built for it is removed again, so the next call tries anew.
InstallResult installSample(const std::string& appFolder, const std::string& samplePath);

}  // namespace wm::sample
