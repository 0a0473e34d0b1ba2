/*
 * Keeps the nine display styles and the page head in memory and moves them to and from two files
 * in the application folder. StyleTable is loaded from and saved to 44-byte records through
 * decodeFontDefiRec and encodeFontDefiRec, and defaultStyles fills any row the file does not hold
 * whole. The page head turns rows 3 to 8 into style rules. It is written to sscDefi.dat in
 * Shift-JIS with CR LF ends and read into HTMLHeaderLines at start-up. Both readers go through
 * ReadSettingsFile, and on an unusable file they put defaults in place before rethrowing.
 */
#include "engine/settings/display_styles.h"

#include "engine/errors.h"
#include "engine/settings/app_files.h"
#include "engine/settings/settings_file_size.h"
#include "platform/text/cp932.h"
#include "platform/text/file_io.h"
#include "platform/text/line_reader.h"
#include "platform/text/record_file.h"

namespace wm {

// Until SetDefaultFontStyles or LoadFontDefiFile runs, every row has an empty font name, size 9
// and zero flags.
std::array<StyleRow, kStyleRows> StyleTable;
std::vector<std::string> HTMLHeaderLines;
std::string FontDefiFileName = "FontDefi.dat";

// The captions are indexed like StyleTable's rows.
const std::array<const char*, kStyleRows> kStyleCaptions = {
    "辞書名", "検索対象･検索語", "見出し語リスト", "見出し語", "発音記号", "訳語", "用例",
    "検索一致文字列(見出し語)", "検索一致文字列(訳語･用例)"};

namespace {

std::array<StyleRow, kStyleRows> defaultStyles()
{
    std::array<StyleRow, kStyleRows> rows;
    // The values are 0x00BBGGRR, so 0xFF0000 is blue and 0x0000FF is red, as NamedColours lists
    // them.
    const std::int32_t colours[kStyleRows] = {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0x000000,
                                              0x000000, 0x000000, 0x0000FF, 0x0000FF};
    for (int r = 0; r < kStyleRows; ++r) {
        rows[r].fontName = kDefaultFontName;
        rows[r].fontSize = 9;
        rows[r].colour = colours[r];
        // -1 means on: rows 3, 7 and 8 are bold, row 6 is italic and row 8 is underlined.
        rows[r].bold = (r == 3 || r == 7 || r == 8) ? -1 : 0;
        rows[r].italic = r == 6 ? -1 : 0;
        rows[r].strikethru = 0;
        rows[r].underline = r == 8 ? -1 : 0;
    }
    return rows;
}

void writeHead(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& l : lines)
        bytes += text::toCp932(l) + "\r\n";
    const std::string path = GetAppFilePath("sscDefi.dat");
    std::string error;
    if (!text::writeFileAtomic(path, bytes, &error))
        throw AppError(kErrFileAccess, "ページの書式を保存できません: " + error);
}

}  // namespace

const std::vector<NamedColour>& NamedColours()
{
    // ColourName returns the name of the first entry whose value matches.
    static const std::vector<NamedColour> colours = {
        {0x000000, "Black", "黒"},      {0x000080, "Maroon", "栗色"},  {0x0000FF, "Red", "赤"},
        {0x008000, "Green", "緑"},      {0x008080, "Olive", "オリーブ"}, {0x00FF00, "Lime", "黄緑"},
        {0x00FFFF, "Yellow", "黄"},     {0xFFFF00, "Aqua", "水色"},    {0x800000, "Navy", "紺"},
        {0x800080, "Purple", "紫"},     {0x808000, "Teal", "青緑"},    {0x808080, "Gray", "灰色"},
        {0xC0C0C0, "Silver", "銀色"},   {0xFF0000, "Blue", "青"},      {0xFF00FF, "Fuchsia", "赤紫"},
        {0xFFFFFF, "White", "白"}};
    return colours;
}

std::string ColourName(std::int32_t colour)
{
    for (const NamedColour& c : NamedColours())
        if (c.value == colour)
            return c.name;
    // Any colour without a name is written into the page as black.
    return "Black";
}

std::vector<std::string> HTMLHeaderFromStyles(const std::array<StyleRow, kStyleRows>& rows)
{
    const std::string Q = "\"";
    std::vector<std::string> lines;
    lines.push_back("<HTML><html lang=" + Q + "ja" + Q + "><HEAD><META HTTP-EQUIV=" + Q + "Content-Type" + Q +
                    " CONTENT=" + Q + "text/html;CHARSET=x-sjis" + Q + "><TITLE></TITLE><STYLE TYPE=" + Q +
                    "text/css" + Q + ">");
    // Rows 3 to 8 become #sty1 to #sty6 (r − 2). strikethru and rows 0 to 2 never reach the page.
    for (int r = 3; r <= 8; ++r) {
        const StyleRow& s = rows[r];
        std::string l = "#sty" + std::to_string(r - 2) + " {line-height: 1.5; ";
        // Only -1 counts as on; any other value writes "none" or "normal".
        l += s.underline == -1 ? "text-decoration: Underline;" : "text-decoration: none;";
        l += "font-family: " + Q + s.fontName + Q;
        l += "; font-size: " + std::to_string(s.fontSize) + "pt;";
        l += "color: " + ColourName(s.colour) + ";";
        l += s.bold == -1 ? "font-weight: bold;" : "font-weight: normal;";
        l += s.italic == -1 ? "font-style: Italic;" : "font-style: normal;";
        l += "}";
        lines.push_back(l);
    }
    // The one opening line, six rules and this closing line make the eight lines of the head.
    lines.push_back("</STYLE></HEAD><BODY oncontextmenu=" + Q + "return false" + Q + ">");
    return lines;
}

void SetDefaultFontStyles()
{
    StyleTable = defaultStyles();
}

std::string encodeFontDefiRec(const StyleRow& r)
{
    text::RecordWriter w;
    // The field widths add up to one record: 30 + 2 + 4 + 4×2 = 44 bytes, which is
    // kFontDefiRecLength.
    w.text(r.fontName, kFontNameWidth).i16(r.fontSize).i32(r.colour).i16(r.bold).i16(r.italic).i16(r.strikethru).i16(r.underline);
    return w.bytes();
}

StyleRow decodeFontDefiRec(const std::string& bytes)
{
    text::RecordReader rd(bytes);
    StyleRow r;
    r.fontName = TrimFixedString(rd.text(kFontNameWidth));
    r.fontSize = rd.i16();
    r.colour = rd.i32();
    r.bold = rd.i16();
    r.italic = rd.i16();
    r.strikethru = rd.i16();
    r.underline = rd.i16();
    return r;
}

void LoadFontDefiFile(const std::string& fileName)
{
    const std::string path = GetAppFilePath(fileName);
    // The defaults are built before the read so the catch below can restore them.
    const auto defaults = defaultStyles();
    std::optional<std::string> bytes;
    try {
        bytes = ReadSettingsFile(path, kSettingsFileLimit);
    } catch (const UnusableSettingsFile&) {
        StyleTable = defaults;
        throw;
    }
    // A failed read throws, and StyleTable is left as it was.
    if (!bytes)
        throwFileError(path, "書式ファイルを読み込めません");
    // A row the file does not hold whole (a short or cut file) takes its default: zeros
    // or a record cut short would give an invisible style.
    for (int r = 0; r < kStyleRows; ++r) {
        const auto record = static_cast<std::uint64_t>(r + 1);
        // A 100-byte file holds records 1 and 2 whole (88 bytes); record 3 would need 132, so rows
        // 2 to 8 take their defaults.
        if (bytes->size() >= record * kFontDefiRecLength)
            StyleTable[r] = decodeFontDefiRec(text::recordAt(*bytes, kFontDefiRecLength, record));
        else
            StyleTable[r] = defaults[r];
    }
}

void SaveFontDefiFile(const std::string& fileName)
{
    const std::string path = GetAppFilePath(fileName);
    std::string bytes;
    for (const StyleRow& r : StyleTable)
        bytes += encodeFontDefiRec(r);
    // The records are written over the first nine; anything after them stays.
    std::string error;
    // Only the first nine records' bytes are replaced.
    if (!text::replaceFileStart(path, bytes, &error))
        throw AppError(kErrFileAccess, "書式ファイルを保存できません: " + error);
}

void CreateHTMLHeader()
{
    // The defaults are used here even when StyleTable has been changed.
    writeHead(HTMLHeaderFromStyles(defaultStyles()));
}

void CreateHTMLHeaderFromStyles()
{
    writeHead(HTMLHeaderFromStyles(StyleTable));
}

void ReadHTMLHeaderLines()
{
    // Two empty elements are set before the read, and they stay when the read fails or the file is
    // empty.
    HTMLHeaderLines.assign(2, std::string());
    const std::string path = GetAppFilePath("sscDefi.dat");
    std::optional<std::string> bytes;
    try {
        bytes = ReadSettingsFile(path, kSettingsFileLimit);
    } catch (const UnusableSettingsFile&) {
        // The pages start with the default head instead.
        HTMLHeaderLines = HTMLHeaderFromStyles(defaultStyles());
        // This is the spare last element, as in a normal read.
        HTMLHeaderLines.emplace_back();
        throw;
    }
    if (!bytes)
        throwFileError(path, "ページの書式を読み込めません");
    const std::vector<std::string> lines = text::splitLines(*bytes);
    // An empty file leaves the two empty elements.
    if (lines.empty())
        return;
    HTMLHeaderLines.clear();
    for (const std::string& raw : lines)
        HTMLHeaderLines.push_back(text::fromCp932(raw));
    HTMLHeaderLines.emplace_back();
}

}  // namespace wm
