// The list settings: how many headwords and entries a lookup lists and shows, the word
// book's size and the start-up scope, kept as one line of 20 digits in `ListDefi.dat`.
#pragma once

#include <optional>
#include <string>

namespace wm {

inline constexpr const char* kDefaultListDefiLine = "05015050005001503000";

struct ListSettings {
    int incListCount = 50;
    int incDisplayCount = 15;
    int condListCount = 50;
    int condMaxListCount = 500;
    int condDisplayCount = 15;
    int wordBookMax = 300;
    int startupScope = 0;
    bool operator==(const ListSettings&) const = default;
};

extern int IncListCount;
extern int IncDisplayCount;
extern int CondListCount;
extern int CondMaxListCount;
extern int CondDisplayCount;
extern int WordBookMax;
extern int StartupScope;

// The settings of a 20-character line read by position (nullopt when a group is not all digits).
std::optional<ListSettings> ParseListDefiLine(const std::string& line);
// The 20-digit line of the settings (each count with leading zeros to its width).
std::string FormatListDefiLine(const ListSettings& s);
// True when every count lies within the limits the settings dialog enforces (at least 1,
// lists not shorter than their pages, the maxima) and the scope is 0, 1 or 2.
bool ListSettingsUsable(const ListSettings& s);

// The module values as one record, and the other way round.
ListSettings CurrentListSettings();
void ApplyListSettings(const ListSettings& s, bool includingStartupScope);

// The first line of `ListDefi.dat` up to its first comma; nullopt when the file cannot be
// read. Throws SettingsFileTooLarge when the file is larger than kSettingsFileLimit,
// SettingsFileNotRegular when the path holds no regular file.
std::optional<std::string> ReadListDefiField();

// Reads `ListDefi.dat` as start-up does: writes the default line (and a line end) when the
// file is missing; a first field that is not exactly 20 characters, or that is not usable,
// gives the default settings in memory and leaves the file alone. Throws AppError when the
// file cannot be read, SettingsFileTooLarge when it is too large and SettingsFileNotRegular
// when the path holds no regular file (the defaults then hold; nothing is written).
ListSettings ReadListDefiFile();

}  // namespace wm
