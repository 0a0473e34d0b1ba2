// The reading-aloud settings: `AgentDefi.dat` (one 306-byte record), the listing of the
// character files, and the state the read-aloud commands share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/notice.h"

namespace wm {

inline constexpr std::size_t kAgentDefiRecLength = 306;
inline constexpr std::size_t kAgentDefiFolderWidth = 255;
inline constexpr std::size_t kAgentDefiFileWidth = 50;

struct AgentDefiRec {
    std::uint8_t UseSpeech = 0;            // 1 reading aloud on, 0 off
    std::string CharacterFolder = "default";  // or "default" for the system folder's characters
    std::string CharacterFile;             // "" for the first character file of the folder
};

std::string encodeAgentDefiRec(const AgentDefiRec& r);
AgentDefiRec decodeAgentDefiRec(const std::string& bytes);

// Record 1 of the settings file with its text fields cut as TrimFixedString does; nullopt
// when the file cannot be read. Throws SettingsFileTooLarge when the file is larger than
// kSettingsFileLimit, SettingsFileNotRegular when the path holds no regular file.
std::optional<AgentDefiRec> ReadAgentDefiFile(const std::string& path);
// Replaces the file by the one record; false (with the reason) when it cannot be written,
// and the old file is then left as it was.
bool WriteAgentDefiFile(const std::string& path, const AgentDefiRec& r, std::string* error = nullptr);

extern int UseSpeech;
extern std::string CharacterPath;
extern std::string CharacterID;
extern int CharacterPlaced;
extern std::string AgentDefiPath;
// 1 once a character file was found missing (nothing reads it).
extern int NoCharacterFile;

// The folder of the default speech characters: the system folder and "/msagent/Chars".
std::string DefaultCharacterFolder();

// The character files of a folder: the regular files whose names end in ".acs" in any letter
// case (and have a name before it), in name order. Empty when the folder cannot be read.
// Start-up and the settings dialog both list with it.
std::vector<std::string> ListCharacterFiles(const std::string& folder);

// The first of ListCharacterFiles, "" when there is none.
std::string FirstCharacterFile(const std::string& folder);

// The settings dialog's status line for a chosen character file that does not exist.
inline constexpr const char* kCharacterFileMissingText = "上記のファイルなし。発音機能は現在無効。";

enum class CharacterFileState { Exists, Missing, Failed };
// Whether a regular file exists at the path. A path that names nothing, passes through a
// non-folder or is too long is Missing; any other failure to look (a link loop, a folder
// that may not be searched) is Failed, with the error in `error`.
CharacterFileState CheckCharacterFile(const std::string& path, ErrInfo* error = nullptr);

// The settings dialog's refusal of a folder field or file name that the record cannot hold
// as given (title "キャラクタの設定"): a character Shift-JIS has no code for, or more bytes than
// the field has. nullopt when both fit.
std::optional<Notice> AgentDefiFieldsRefusal(const std::string& folderField, const std::string& fileName);

}  // namespace wm
