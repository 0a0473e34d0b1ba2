/*
 * Holds the list settings in module variables and moves them between those variables and the
 * one-line ListDefi.dat. The line is twenty digits in fixed groups of 3, 2, 3, 5, 2, 4 and 1.
 * ParseListDefiLine and FormatListDefiLine convert the line, and ListSettingsUsable checks the
 * ranges. ReadListDefiFile chains these: it creates a missing file with the default line and reads
 * the first field. Any field that is not twenty characters, not all digits or out of range gives
 * the defaults. ApplyListSettings then copies a result into the variables.
 */
#include "engine/settings/list_settings.h"

#include "engine/errors.h"
#include "engine/settings/app_files.h"
#include "engine/settings/settings_file_size.h"
#include "platform/text/cp932.h"
#include "platform/text/file_io.h"
#include "platform/text/line_reader.h"
#include "platform/text/utf8.h"

namespace wm {

// These start values equal the default line read by groups, 050|15|050|00500|15|0300|0.
int IncListCount = 50;
int IncDisplayCount = 15;
int CondListCount = 50;
int CondMaxListCount = 500;
int CondDisplayCount = 15;
int WordBookMax = 300;
int StartupScope = 0;

namespace {
// Reads `count` decimal digits starting at `from`; a non-digit or running past the end gives
// nullopt. Groups are at most five digits, so `v` stays far below the range of int.
std::optional<int> digits(const std::string& s, std::size_t from, std::size_t count)
{
    int v = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9')
            return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// Pads with leading zeros but never cuts. A usable setting always fits its width, since
// ListSettingsUsable caps the counts at 300, 30, 30000 and 1000 and the scope at 2.
std::string padded(int v, std::size_t width)
{
    std::string s = std::to_string(v);
    if (s.size() < width)
        s.insert(0, width - s.size(), '0');
    return s;
}
}  // namespace

std::optional<ListSettings> ParseListDefiLine(const std::string& line)
{
    // Checking the length first makes the group offsets below cover exactly the twenty characters.
    if (line.size() != 20)
        return std::nullopt;
    // The default line splits into 50, 15, 50, 500, 15, 300 and 0.
    const auto a = digits(line, 0, 3), b = digits(line, 3, 2), c = digits(line, 5, 3), d = digits(line, 8, 5),
               e = digits(line, 13, 2), f = digits(line, 15, 4), g = digits(line, 19, 1);
    if (!a || !b || !c || !d || !e || !f || !g)
        return std::nullopt;
    return ListSettings{*a, *b, *c, *d, *e, *f, *g};
}

std::string FormatListDefiLine(const ListSettings& s)
{
    return padded(s.incListCount, 3) + padded(s.incDisplayCount, 2) + padded(s.condListCount, 3) +
           padded(s.condMaxListCount, 5) + padded(s.condDisplayCount, 2) + padded(s.wordBookMax, 4) +
           std::to_string(s.startupScope);
}

bool ListSettingsUsable(const ListSettings& s)
{
    // All six counts must be at least 1. The scope is left out because 0 is a valid scope.
    const int counts[] = {s.incListCount, s.incDisplayCount, s.condListCount, s.condMaxListCount, s.condDisplayCount, s.wordBookMax};
    for (int c : counts)
        if (c < 1)
            return false;
    return s.incListCount >= s.incDisplayCount && s.condListCount >= s.condDisplayCount && s.incListCount <= 300 &&
           s.condListCount <= 300 && s.incDisplayCount <= 30 && s.condMaxListCount <= 30000 && s.condDisplayCount <= 30 &&
           s.wordBookMax <= 1000 && s.startupScope >= 0 && s.startupScope <= 2;
}

ListSettings CurrentListSettings()
{
    return {IncListCount, IncDisplayCount, CondListCount, CondMaxListCount, CondDisplayCount, WordBookMax, StartupScope};
}

// The scope is applied only on request, so a caller can take over the counts alone.
void ApplyListSettings(const ListSettings& s, bool includingStartupScope)
{
    IncListCount = s.incListCount;
    IncDisplayCount = s.incDisplayCount;
    CondListCount = s.condListCount;
    CondMaxListCount = s.condMaxListCount;
    CondDisplayCount = s.condDisplayCount;
    WordBookMax = s.wordBookMax;
    if (includingStartupScope)
        StartupScope = s.startupScope;
}

std::optional<std::string> ReadListDefiField()
{
    // SettingsFileTooLarge and SettingsFileNotRegular from ReadSettingsFile pass through to the
    // caller.
    const auto bytes = ReadSettingsFile(GetAppFilePath("ListDefi.dat"), kSettingsFileLimit);
    if (!bytes)
        return std::nullopt;
    // Only the first line is used, and it is converted from Shift-JIS before the comma search; an
    // empty file gives an empty field.
    const std::vector<std::string> lines = text::splitLines(*bytes, 1);
    std::string field = lines.empty() ? std::string() : text::fromCp932(lines.front());
    if (const std::size_t comma = field.find(','); comma != std::string::npos)
        field.resize(comma);
    return field;
}

ListSettings ReadListDefiFile()
{
    const std::string path = GetAppFilePath("ListDefi.dat");
    // A missing file gets the default line with a line end, and is then read back along the same
    // path as an existing file.
    if (text::fileMissing(path)) {
        std::string error;
        if (!text::writeFileAtomic(path, std::string(kDefaultListDefiLine) + "\r\n", &error))
            throw AppError(kErrFileAccess, "一覧の設定を保存できません: " + error);
    }
    const std::optional<std::string> read = ReadListDefiField();
    if (!read)
        throwFileError(path, "一覧の設定を読み込めません");
    // The first field without surrounding spaces.
    const std::string field = text::trimSpaces(*read);
    // The dereference relies on the default line parsing, which it does: it is twenty digits.
    const ListSettings defaults = *ParseListDefiLine(kDefaultListDefiLine);
    // The length is counted in characters after conversion. A twenty-character field that holds
    // non-ASCII characters is longer than twenty bytes, so ParseListDefiLine refuses it and the
    // defaults follow anyway.
    if (text::charCount(field) != 20)
        return defaults;
    const auto parsed = ParseListDefiLine(field);
    if (!parsed || !ListSettingsUsable(*parsed))
        return defaults;
    return *parsed;
}

}  // namespace wm
