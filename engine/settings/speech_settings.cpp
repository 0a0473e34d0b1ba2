#include "engine/settings/speech_settings.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/settings/app_files.h"
#include "platform/text/record_file.h"

namespace wm {

int UseSpeech = 0;
std::string CharacterPath;
std::string CharacterID;
int CharacterPlaced = 0;
std::string AgentDefiPath;

std::string encodeAgentDefiRec(const AgentDefiRec& r)
{
    text::RecordWriter w;
    w.u8(r.UseSpeech).text(r.CharacterFolder, 255).text(r.CharacterFile, 50);
    return w.bytes();
}

AgentDefiRec decodeAgentDefiRec(const std::string& bytes)
{
    text::RecordReader rd(bytes);
    AgentDefiRec r;
    r.UseSpeech = rd.u8();
    r.CharacterFolder = rd.text(255);
    r.CharacterFile = rd.text(50);
    return r;
}

std::string DefaultCharacterFolder()
{
    return GetWindowsFolder() + "/msagent/Chars";
}

std::string FirstCharacterFile(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file(ec) && name.size() > 4 && name.compare(name.size() - 4, 4, ".acs") == 0)
            names.push_back(name);
    }
    if (names.empty())
        return "";
    return *std::min_element(names.begin(), names.end());
}

}  // namespace wm
