// The reading-aloud settings: `AgentDefi.dat` (one 306-byte record) and the state the
// read-aloud commands share.
#pragma once

#include <cstdint>
#include <string>

namespace wm {

inline constexpr std::size_t kAgentDefiRecLength = 306;

struct AgentDefiRec {
    std::uint8_t UseSpeech = 0;            // 1 reading aloud on, 0 off
    std::string CharacterFolder = "default";  // or "default" for the system folder's characters
    std::string CharacterFile;             // "" for the first character file of the folder
};

std::string encodeAgentDefiRec(const AgentDefiRec& r);
AgentDefiRec decodeAgentDefiRec(const std::string& bytes);

extern int UseSpeech;
extern std::string CharacterPath;
extern std::string CharacterID;
extern int CharacterPlaced;
extern std::string AgentDefiPath;

// The folder of the default speech characters: the system folder and "/msagent/Chars".
std::string DefaultCharacterFolder();

// The first character file (".acs") of a folder in name order, "" when there is none.
std::string FirstCharacterFile(const std::string& folder);

}  // namespace wm
