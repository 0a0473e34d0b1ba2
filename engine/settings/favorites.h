// The favourites of the web-site view: the file favorite.dat of 383-byte records (a name and
// an address), the list the window shows while it is open, its messages, and the fifteen
// built-in favourites.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/notice.h"
#include "engine/settings/list_file.h"

namespace wm {

inline constexpr const char* kFavoriteFileName = "favorite.dat";
inline constexpr std::size_t kFavoriteRecLength = 383;
inline constexpr std::size_t kFavoriteNameWidth = 128;
inline constexpr std::size_t kFavoriteURLWidth = 255;

struct FavoriteRec {
    std::string Name;
    std::string URL;
    bool operator==(const FavoriteRec&) const = default;
};
// Both fields in Shift-JIS, cut on a character boundary, padded with spaces.
std::string encodeFavoriteRec(const FavoriteRec& r);
// Both fields by the padded-field rule.
FavoriteRec decodeFavoriteRec(const std::string& bytes);

// The favourites' file as the window opened it.
struct FavoriteFile {
    ListFileContents contents;
    std::vector<FavoriteRec> records() const;  // in file order
    // The exclamation box to show at opening when the file could not be read.
    std::optional<Notice> readFailure() const;
};

// Reads every record of the named file of the application folder (creating it empty when
// it is missing).
FavoriteFile LoadFavoriteFile(const std::string& fileName);

// Rewrites the file at closing with the list's entries in order; no file when the list is
// empty. nullopt when saved, else the box to show (the old file stays as it was).
std::optional<Notice> SaveFavoriteFile(const FavoriteFile& file, const std::vector<FavoriteRec>& entries);

// The names the window lists, in order, and the address of each.
class FavoriteList {
public:
    FavoriteList() = default;
    explicit FavoriteList(std::vector<FavoriteRec> entries) : entries_(std::move(entries)) {}
    const std::vector<FavoriteRec>& entries() const { return entries_; }
    std::vector<std::string> names() const;
    int count() const { return static_cast<int>(entries_.size()); }
    // The entry whose name equals the text ignoring letter case only, or -1.
    int find(const std::string& name) const;
    int append(FavoriteRec r);  // its index
    void remove(int index);     // the later entries move up with their addresses

private:
    std::vector<FavoriteRec> entries_;
};

enum class FavoriteAddOutcome { Nothing, Duplicate, Refused, Added };
struct FavoriteAddResult {
    FavoriteAddOutcome outcome = FavoriteAddOutcome::Nothing;
    int selection = -1;            // the entry to select afterwards; -1 clears the selection
    std::optional<Notice> notice;  // the box to show (after its beep)
};

// Adds the input box's answer as a name with the address box's text as its address: an
// empty name does nothing; a name equal to a listed one ignoring letter case is selected
// and the duplicate box shown; a name or address Shift-JIS cannot hold is refused; else the
// entry is appended and selected.
FavoriteAddResult AddFavorite(FavoriteList& list, const std::string& name, const std::string& url);

// The input box of 追加 (its default answer is the shown page's title).
inline constexpr const char* kFavoriteAddPrompt =
    "現在表示中のウエブ サイトを Wordmoor のお気に入りへ追加します。名前を入力してください...";
inline constexpr const char* kFavoriteAddTitle = "お気に入りへの追加";

Notice FavoriteDuplicateNotice();
Notice FavoriteUnregistrableNotice(const std::string& character);
Notice FavoriteNoDeleteSelectionNotice();
Notice FavoriteDeleteQuestion();  // Yes deletes the selected entry
Notice FavoriteNoGoSelectionNotice();

// The fifteen built-in favourites: fourteen online dictionaries and one further site.
const std::vector<FavoriteRec>& DefaultFavorites();

// Writes the built-in favourites as records 1 to 15 of favorite.dat in the application
// folder; whatever the file holds beyond them stays. The file is replaced through a
// temporary file. Throws AppError (with the system's reason) when the file cannot be read
// or written; the old file then stays as it was.
void CreateDefaultFavorites();

}  // namespace wm
