// The nine display styles (`FontDefi.dat`, 44-byte records) and the page head
// (`sscDefi.dat`) that every result page starts with.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wm {

struct StyleRow {
    std::string fontName;
    std::int16_t fontSize = 9;
    std::int32_t colour = 0;   // 0x00BBGGRR
    std::int16_t bold = 0;     // -1 on, 0 off
    std::int16_t italic = 0;
    std::int16_t strikethru = 0;
    std::int16_t underline = 0;
    bool operator==(const StyleRow&) const = default;
};

inline constexpr int kStyleRows = 9;
inline constexpr std::size_t kFontDefiRecLength = 44;
inline constexpr std::size_t kFontNameWidth = 30;
inline constexpr const char* kDefaultFontName = "ＭＳ Ｐゴシック";

// Rows 0 to 2 style the dictionary selector, the search box with the scope label and the
// headword list; rows 3 to 8 the page styles sty1 to sty6.
extern std::array<StyleRow, kStyleRows> StyleTable;
// The lines of `sscDefi.dat` as read at start-up, with an empty spare last element.
extern std::vector<std::string> HTMLHeaderLines;
extern std::string FontDefiFileName;

// The captions that name the rows in the font and colour dialog.
extern const std::array<const char*, kStyleRows> kStyleCaptions;

void SetDefaultFontStyles();
// Reads records 1 to 9 of the named file into rows 0 to 8; a row whose record the file
// does not hold whole takes the default of SetDefaultFontStyles. A file larger than
// kSettingsFileLimit, or a path that holds no regular file, gives every row its default and
// throws SettingsFileTooLarge or SettingsFileNotRegular.
void LoadFontDefiFile(const std::string& fileName);
// Writes rows 0 to 8 as records 1 to 9, keeping whatever the file holds after them.
// Throws AppError when the file cannot be written; the old file then stays.
void SaveFontDefiFile(const std::string& fileName);
// Writes the default page head, whatever the styles hold.
void CreateHTMLHeader();
// Writes the page head from rows 3 to 8.
void CreateHTMLHeaderFromStyles();
// Reads `sscDefi.dat` into HTMLHeaderLines (elements 0..n for n lines, the last one spare;
// an empty file gives two empty elements). A file larger than kSettingsFileLimit, or a path
// that holds no regular file, gives the default head and throws SettingsFileTooLarge or
// SettingsFileNotRegular.
void ReadHTMLHeaderLines();

// The eight lines of the page head for the given rows (without line ends).
std::vector<std::string> HTMLHeaderFromStyles(const std::array<StyleRow, kStyleRows>& rows);
// The HTML colour name of a 0x00BBGGRR value ("Black" for any value without one).
std::string ColourName(std::int32_t colour);
// One of the sixteen colours that have names: its HTML name, which the page's style rule
// writes, and the Japanese name the font dialog's colour list shows.
struct NamedColour {
    std::int32_t value;
    const char* name;
    const char* japaneseName;
};
// The sixteen colours that have names, in the order of the colour table.
const std::vector<NamedColour>& NamedColours();

std::string encodeFontDefiRec(const StyleRow& r);
StyleRow decodeFontDefiRec(const std::string& bytes);

}  // namespace wm
