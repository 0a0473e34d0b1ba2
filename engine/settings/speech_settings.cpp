/*
 * Keeps the read-aloud settings in module variables and reads and writes AgentDefi.dat. The file
 * is a fixed-length record of a one-byte switch, a folder field and a file field. The encode and
 * decode functions map the record to bytes in that field order, and ReadAgentDefiFile takes the
 * first record and trims its fields. AgentDefiFieldsRefusal checks the fields before they are
 * encoded. ListCharacterFiles and CheckCharacterFile look for .acs character files on disk and
 * report what they find.
 */
#include "engine/settings/speech_settings.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/settings/app_files.h"
#include "engine/settings/settings_file_size.h"
#include "platform/text/cp932.h"
#include "platform/text/file_io.h"
#include "platform/text/record_file.h"
#include "platform/text/utf8.h"

namespace wm {

int UseSpeech = 0;
std::string CharacterPath;
std::string CharacterID;
int CharacterPlaced = 0;
std::string AgentDefiPath;
int NoCharacterFile = 0;

// The field order and widths here must match decodeAgentDefiRec, since the file is read back by
// position.
std::string encodeAgentDefiRec(const AgentDefiRec& r)
{
    text::RecordWriter w;
    w.u8(r.UseSpeech).text(r.CharacterFolder, kAgentDefiFolderWidth).text(r.CharacterFile, kAgentDefiFileWidth);
    return w.bytes();
}

AgentDefiRec decodeAgentDefiRec(const std::string& bytes)
{
    text::RecordReader rd(bytes);
    AgentDefiRec r;
    r.UseSpeech = rd.u8();
    r.CharacterFolder = rd.text(kAgentDefiFolderWidth);
    r.CharacterFile = rd.text(kAgentDefiFileWidth);
    return r;
}

std::optional<AgentDefiRec> ReadAgentDefiFile(const std::string& path)
{
    // The size and kind exceptions pass through to the caller; only a file the system cannot read
    // gives nullopt.
    const auto bytes = ReadSettingsFile(path, kSettingsFileLimit);
    if (!bytes)
        return std::nullopt;
    // Only the first record is decoded; any bytes after it are ignored.
    AgentDefiRec r = decodeAgentDefiRec(text::recordAt(*bytes, kAgentDefiRecLength, 1));
    // The fields come back at their stored width, so they are trimmed after decoding.
    r.CharacterFolder = TrimFixedString(r.CharacterFolder);
    r.CharacterFile = TrimFixedString(r.CharacterFile);
    return r;
}

bool WriteAgentDefiFile(const std::string& path, const AgentDefiRec& r, std::string* error)
{
    return text::writeFileAtomic(path, encodeAgentDefiRec(r), error);
}

std::string DefaultCharacterFolder()
{
    return GetWindowsFolder() + "/msagent/Chars";
}

std::vector<std::string> ListCharacterFiles(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // An error opening the folder or advancing leaves `ec` set and ends the loop. An unreadable
    // folder therefore gives an empty or partial list rather than an exception.
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The extension test ignores ASCII case. A name that is exactly ".acs" is skipped, since
        // the name must be longer than four bytes.
        if (name.size() <= 4 || text::asciiLower(name.substr(name.size() - 4)) != ".acs")
            continue;
        std::error_code kindError;
        // An error while finding the entry's kind leaves the result false, and the entry is
        // skipped.
        if (it->is_regular_file(kindError))
            names.push_back(name);
    }
    // Sorting by byte order makes FirstCharacterFile pick the same file for the same folder
    // contents.
    std::sort(names.begin(), names.end());
    return names;
}

std::string FirstCharacterFile(const std::string& folder)
{
    const std::vector<std::string> names = ListCharacterFiles(folder);
    return names.empty() ? std::string() : names.front();
}

CharacterFileState CheckCharacterFile(const std::string& path, ErrInfo* error)
{
    // An empty path or one holding a NUL byte cannot name a file, so it counts as missing without
    // asking the file system.
    if (path.empty() || path.find('\0') != std::string::npos)
        return CharacterFileState::Missing;
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (!ec)
        return st.type() == std::filesystem::file_type::regular ? CharacterFileState::Exists : CharacterFileState::Missing;
    // Errors meaning the file is absent or the path is invalid count as Missing. Any other failure
    // is Failed, numbered kErrPermission for access errors and kErrFileAccess otherwise.
    const int e = ec.value();
    if (ec.category() == std::generic_category() || ec.category() == std::system_category()) {
        if (e == ENOENT || e == ENOTDIR || e == ENAMETOOLONG || e == EINVAL)
            return CharacterFileState::Missing;
    }
    if (error) {
        error->number = (e == EACCES || e == EPERM) ? kErrPermission : kErrFileAccess;
        error->source = "Wordmoor";
        error->description = "'" + path + "': " + ec.message();
    }
    return CharacterFileState::Failed;
}

std::optional<Notice> AgentDefiFieldsRefusal(const std::string& folderField, const std::string& fileName)
{
    auto refusal = [](std::string text) {
        return Notice{std::move(text), "キャラクタの設定", notice::Exclamation | notice::OKOnly, notice::NoBeep};
    };
    // Both fields are tested for characters without a Shift-JIS code before any length test, so a
    // bad character is reported even in an over-long name.
    for (const std::string* field : {&folderField, &fileName}) {
        const std::string bad = text::firstNonCp932Character(*field);
        if (!bad.empty())
            return refusal("「" + bad + "」を含むフォルダ名またはファイル名は使用できません！");
    }
    // Lengths are counted in Shift-JIS bytes, the units of the record's fixed fields.
    if (text::cp932Length(folderField) > kAgentDefiFolderWidth || text::cp932Length(fileName) > kAgentDefiFileWidth)
        return refusal("フォルダ名またはファイル名が長すぎます！");
    return std::nullopt;
}

}  // namespace wm
