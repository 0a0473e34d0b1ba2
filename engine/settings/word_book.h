// The word book ("マイ ワードブック"): its file WordBook.dat of 255-byte records, the sorted
// list the window shows while it is open, and the messages of adding, deleting and moving an
// entry into the search box.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/notice.h"
#include "engine/settings/list_file.h"

namespace wm {

inline constexpr const char* kWordBookFileName = "WordBook.dat";
inline constexpr std::size_t kWordBookRecLength = 255;

// One record: the text in Shift-JIS, cut on a character boundary, padded with spaces.
std::string encodeWordBookRec(const std::string& word);
// The entry of a record, by the padded-field rule.
std::string decodeWordBookRec(const std::string& bytes);

// The word book's file as the window opened it: the path, the records it lists (at most
// the limit) and the records beyond the limit, which the close writes back after the list.
struct WordBookFile {
    ListFileContents contents;
    std::vector<std::string> entries() const;  // the listed records' texts, in file order
    // The exclamation box to show at opening when the file could not be read.
    std::optional<Notice> readFailure() const;
};

// Reads the word book from the named file of the application folder (creating it empty
// when it is missing), listing at most `wordBookMax` records.
WordBookFile LoadWordBookFile(const std::string& fileName, int wordBookMax);

// Rewrites the file at closing: the entries in list order, then the kept records; no file
// when both are empty. nullopt when saved, else the box to show: the changes were not saved
// because the file could not be read at opening, or the write failed (the old file stays).
std::optional<Notice> SaveWordBookFile(const WordBookFile& file, const std::vector<std::string>& entries);

// The entries the window lists, in the sorted order of the system's text comparison
// (letter case, width and kana type ignored; equal texts in the order of their bytes).
class WordBookList {
public:
    WordBookList() = default;
    explicit WordBookList(std::vector<std::string> entries);
    const std::vector<std::string>& entries() const { return entries_; }
    int count() const { return static_cast<int>(entries_.size()); }
    // The entry equal to the text ignoring letter case only, or -1.
    int find(const std::string& text) const;
    // Puts the text at its sorted place; its index.
    int insert(std::string text);
    void remove(int index);

private:
    std::vector<std::string> entries_;
};

// The order of the word book's list.
bool WordBookLess(const std::string& a, const std::string& b);

enum class WordBookAddOutcome { Nothing, Duplicate, Full, Refused, Added };
struct WordBookAddResult {
    WordBookAddOutcome outcome = WordBookAddOutcome::Nothing;
    int selection = -1;            // the entry to select afterwards; -1 clears the selection
    std::optional<Notice> notice;  // the box to show (after its beep)
};

// Adds the input box's answer as typed: an empty answer does nothing; an entry equal to it
// ignoring letter case is selected and the duplicate box shown; a list of `wordBookMax`
// entries or more refuses it; text Shift-JIS cannot hold is refused; else it is inserted
// at its sorted place and selected.
WordBookAddResult AddToWordBook(WordBookList& list, const std::string& answer, int wordBookMax);

// The input box of 追加.
inline constexpr const char* kWordBookAddPrompt = "マイ ワードブックに追加する見出し語を入力してください...";
inline constexpr const char* kWordBookAddTitle = "追加";

Notice WordBookDuplicateNotice();
Notice WordBookFullNotice(int wordBookMax);
Notice WordBookUnregistrableNotice(const std::string& character);
Notice WordBookNoDeleteSelectionNotice();
Notice WordBookDeleteQuestion();  // Yes deletes the selected entry
Notice WordBookNoSearchSelectionNotice();

}  // namespace wm
